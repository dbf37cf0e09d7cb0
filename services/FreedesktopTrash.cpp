#include "services/FreedesktopTrash.h"

#include "platform/log/Log.h"
#include "platform/log/RunLog.h"
#include "platform/paths/AppFolders.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "services/FileSystemOps.h"
#include "services/FolderLetGo.h"
#include "services/TrashLeftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::services {
namespace {

using korv::platform::FileDescriptor;
using korv::platform::RunLog;

// The items that stay in a folder an answer names; the run log names every one.
constexpr qsizetype kNamedInAnswer = 10;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

std::optional<dev_t> deviceOf(const QString& path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_dev;
}

// A folder made here, or one that lies there already (never a link to one). Used inside a
// trash folder that is the user's own, where nobody else can put an item first.
bool makePrivateFolder(const QString& path)
{
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isRealDirectory(path);
}

// Why the folder may not hold the user's trashed items; empty when it may: a real folder (not a
// link) that the user owns and nobody else may enter (mode 0700). Made so when missing.
QString unusableTrash(const QString& folder)
{
    if (::mkdir(native(folder).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1 cannot be made: %2").arg(folder, errnoText(errno));
    struct stat st {};
    if (::lstat(native(folder).constData(), &st) != 0)
        return QStringLiteral("%1 cannot be examined: %2").arg(folder, errnoText(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a link").arg(folder);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (st.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("%1 is open to others (mode %2, not 0700)")
            .arg(folder, QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return {};
}

struct TrashPlace {
    QString folder;
    QString topDirectory;  // empty for the home trash, whose records hold absolute paths
};

// The highest folder above the item that is still on the item's file system.
QString topDirectoryOf(const QString& absolutePath, dev_t device)
{
    QString top = parentFolder(absolutePath);
    while (top != QLatin1String("/")) {
        const QString up = parentFolder(top);
        if (deviceOf(up) != device)
            break;
        top = up;
    }
    return top;
}

// The trash at the top of the item's file system; nothing, with the reasons in why, when
// neither top-level trash may be used.
std::optional<TrashPlace> topTrashFor(const QString& absolutePath, dev_t device, QStringList& why)
{
    const QString top = topDirectoryOf(absolutePath, device);
    const QString base = top == QLatin1String("/") ? QString() : top;
    const QString uid = QString::number(::getuid());
    const QString shared = base + QStringLiteral("/.Trash");
    struct stat st {};
    // An administrator's shared trash is only trusted when it is a real, sticky folder.
    if (::lstat(native(shared).constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX)) {
            why << QStringLiteral("%1 is no sticky folder").arg(shared);
        } else {
            const QString own = shared + QLatin1Char('/') + uid;
            const QString problem = unusableTrash(own);
            if (problem.isEmpty() && deviceOf(own) == device)
                return TrashPlace{own, top};
            if (!problem.isEmpty())
                why << problem;
        }
    }
    const QString own = base + QStringLiteral("/.Trash-") + uid;
    const QString problem = unusableTrash(own);
    if (problem.isEmpty() && deviceOf(own) == device)
        return TrashPlace{own, top};
    why << (problem.isEmpty() ? QStringLiteral("%1 lies on another file system").arg(own) : problem);
    return std::nullopt;
}

QString candidateName(const QString& name, int n)
{
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QStringLiteral(".%1").arg(n);
    return name.left(dot) + QStringLiteral(".%1").arg(n) + name.mid(dot);
}

QString stayedItem(const FolderLetGo::Stayed& item)
{
    return QStringLiteral("%1 (%2)").arg(item.path.isEmpty() ? QStringLiteral("the folder itself") : item.path,
                                         item.reason);
}

// The items that stay in a folder, each with its reason, for the answer whose first words about
// the folder are `about`: where more stay than an answer names, the run log (which the answer
// points to) holds a run of its own naming every one, and the answer names the first ones.
QString stayedText(const QList<FolderLetGo::Stayed>& stayed, const QString& about)
{
    QStringList named;
    for (const FolderLetGo::Stayed& item : stayed.mid(0, kNamedInAnswer))
        named << stayedItem(item);
    if (stayed.size() > kNamedInAnswer) {
        QStringList lines{about + QStringLiteral(" these stay in it:")};
        for (const FolderLetGo::Stayed& item : stayed)
            lines << stayedItem(item);
        const bool logged = RunLog::appendRun(QStringLiteral("Move to the Trash"), lines);
        if (!logged)
            platform::Log::line(lines.join(QLatin1Char('\n')));
        named << (logged ? QStringLiteral("%1 more (the log %2 names each)")
                         : QStringLiteral("%1 more (the log %2 could not be written)"))
                     .arg(QString::number(stayed.size() - kNamedInAnswer), RunLog::path());
    }
    const QString last = named.takeLast();
    return named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Lets go of a folder whose copy is in the trash as inTrash, with its record at recordName in the
// info folder. Once anything of the folder went, its copy and record stay, whatever else stays in
// the folder.
Trashed letGoOfFolder(FolderLetGo& folder, const CopiedItems& copied, const QString& absolute, int files,
                      const QString& inTrash, int info, const QByteArray& recordName, QString& why)
{
    folder.letGo(copied, files, native(QFileInfo(inTrash).fileName()));
    if (folder.gone())
        return Trashed::Whole;
    const QList<FolderLetGo::Stayed>& stayed = folder.stayed();
    if (folder.lostAnything() && stayed.size() == 1 && stayed.first().path.isEmpty()) {
        why = QStringLiteral("everything in it went to the Trash, as %1, but the folder itself stays: %2")
                  .arg(inTrash, stayed.first().reason);
        return Trashed::InPart;
    }
    const QString verb = stayed.size() == 1 ? QStringLiteral("stays") : QStringLiteral("stay");
    if (folder.lostAnything()) {
        why = QStringLiteral("only part of it went to the Trash: %1 %2 in it; the rest is in the Trash as %3")
                  .arg(stayedText(stayed,
                                  QStringLiteral("%1: only part of it went to the Trash, the rest is in the Trash as "
                                                 "%2;")
                                      .arg(absolute, inTrash)),
                       verb, inTrash);
        platform::Log::line(absolute + QStringLiteral(": ") + why);
        return Trashed::InPart;
    }
    // Nothing left the folder: it stays whole, and its copy goes before its record, so that the
    // trash never holds an item without one; whatever lies at the copy's name once the copy went
    // missing is nothing of this Trash's, and keeps the record.
    const QByteArray copyName = native(QFileInfo(inTrash).fileName());
    const auto written = copied.written.find(QByteArray());
    const std::optional<ItemState> there = itemStateIn(files, copyName);
    if (written != copied.written.end() && isVeryItem(there, written->second))
        removeIn(files, copyName);
    if (!itemStateIn(files, copyName))
        ::unlinkat(info, recordName.constData(), 0);
    why = QStringLiteral("none of its items could be taken out of it: %1")
              .arg(stayedText(stayed, QStringLiteral("%1: not moved to the Trash, as none of its items could be taken "
                                                     "out of it;")
                                          .arg(absolute)));
    return Trashed::Not;
}

// Puts the item into the trash under a free name beside its info record: renamed there, or,
// for the home trash of another file system, copied there (checked) and then let go: a file
// while it is still the very file copied, a folder item by item.
Trashed trashInto(const TrashPlace& trash, const QString& absolute, bool copy, QString& why)
{
    const QString files = trash.folder + QStringLiteral("/files");
    const QString info = trash.folder + QStringLiteral("/info");
    if (!makePrivateFolder(files) || !makePrivateFolder(info)) {
        why = QStringLiteral("%1 cannot hold trashed items").arg(trash.folder);
        return Trashed::Not;
    }
    // The program's own copies and records in it are written and removed through its handles.
    const FileDescriptor filesFolder(::open(native(files).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const FileDescriptor infoFolder(::open(native(info).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!filesFolder.isOpen() || !infoFolder.isOpen()) {
        why = QStringLiteral("%1 cannot be opened: %2").arg(trash.folder, errnoText(errno));
        return Trashed::Not;
    }
    // What a Trash killed earlier left in this trash goes before anything is added.
    removeTrashLeftovers(filesFolder.get(), infoFolder.get());
    const auto discard = [&filesFolder](const QString& copy) {
        removeIn(filesFolder.get(), native(QFileInfo(copy).fileName()));
    };
    QString recordedPath = absolute;
    if (!trash.topDirectory.isEmpty())
        recordedPath = QDir(trash.topDirectory).relativeFilePath(absolute);
    const QByteArray record = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(recordedPath, "/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
        + "\n";

    const std::optional<ItemState> before = itemState(absolute);
    const bool isFolder = copy && before && S_ISDIR(before->mode);
    // A folder is held from before its copy until its last item went.
    std::optional<FolderLetGo> folder;
    CopiedItems items;
    std::optional<QString> copied;
    // The copy as it was made: only while that very item lies in the trash does the source go.
    std::optional<ItemState> copyState;
    if (copy) {
        // A source that cannot be removed would leave the item twice and a move that did not happen.
        if (::faccessat(AT_FDCWD, native(parentFolder(absolute)).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
            why = QStringLiteral("its folder does not let it go: %1").arg(errnoText(errno));
            return Trashed::Not;
        }
        if (before && !S_ISREG(before->mode) && !S_ISDIR(before->mode) && !S_ISLNK(before->mode)) {
            why = QStringLiteral("it is %1").arg(notCopiedText(before->mode));
            return Trashed::Not;
        }
        if (isFolder)
            folder.emplace(absolute);
        errno = 0;
        const std::optional<QByteArray> made = !folder || folder->holds(before)
                                                   ? copyToTemporaryIn(filesFolder.get(), absolute, items)
                                                   : std::nullopt;
        const int copyError = errno;
        if (made)
            copied = files + QLatin1Char('/') + QFile::decodeName(*made);
        copyState = copied ? itemState(*copied) : std::nullopt;
        // A folder's items are checked one by one as they go; the folder must still be the one held.
        const bool complete = folder ? copyState && folder->holds(itemState(absolute))
                                     : isCompleteCopy(before, itemState(absolute), copyState);
        if (!complete) {
            if (copied)
                discard(*copied);
            why = made || copyError == 0
                ? QStringLiteral("it changed while it was copied into %1").arg(files)
                : QStringLiteral("it could not be copied into %1: %2").arg(files, errnoText(copyError));
            return Trashed::Not;
        }
    }

    const QString name = QFileInfo(absolute).fileName();
    for (int n = 1; n < 10000; ++n) {
        const QString trashName = candidateName(name, n);
        const QString inTrash = files + QLatin1Char('/') + trashName;
        const QByteArray recordName = native(trashName + QStringLiteral(".trashinfo"));
        // The info record is made whole under its name exclusively: it reserves the name in this
        // trash, and it is in place before anything of the item may go. It carries the mark of a
        // temporary until the item is placed, so that a Trash killed in between leaves only what
        // the next one removes.
        const bool recorded = korv::platform::createMarkedWhole(infoFolder.get(), recordName, 0600, record);
        int error = errno;
        if (!recorded && error == EEXIST)
            continue;
        const bool placed = recorded && placeNew(copied.value_or(absolute), inTrash);
        if (recorded && !placed) {
            error = errno;
            korv::platform::releaseTemporary(infoFolder.get(), recordName);
            ::unlinkat(infoFolder.get(), recordName.constData(), 0);
        }
        if (!placed && error == EEXIST)
            continue;
        if (!placed) {
            if (copied)
                discard(*copied);
            why = QStringLiteral("it could not be placed in %1: %2").arg(trash.folder, errnoText(error));
            return Trashed::Not;
        }
        korv::platform::unmarkPlaced(infoFolder.get(), recordName);
        if (!copy)
            return Trashed::Whole;
        if (folder)
            return letGoOfFolder(*folder, items, absolute, filesFolder.get(), inTrash, infoFolder.get(), recordName, why);
        // Where the file's times cannot tell a change, what it holds is compared with its copy.
        const LetGo letGo = letGoOfMoved(absolute, *before, filesFolder.get(), native(trashName), *copyState);
        const int letGoError = errno;
        // Gone meanwhile by another hand, the file is held by its copy alone, which stays.
        if (letGo == LetGo::Done || (letGo != LetGo::CopyMissing && !itemExists(absolute)))
            return Trashed::Whole;
        why = letGo == LetGo::Changed       ? QStringLiteral("it changed while it was moved to the Trash")
            : letGo == LetGo::CopyMissing ? copyMissingText(inTrash)
                                          : QStringLiteral("it could not be taken out of its folder: %1").arg(errnoText(letGoError));
        // The file stays where it was: its copy goes before its record, and whatever lies at the
        // copy's name once its copy went missing is nothing of this Trash's.
        if (letGo != LetGo::CopyMissing)
            discard(inTrash);
        if (!itemExists(inTrash))
            ::unlinkat(infoFolder.get(), recordName.constData(), 0);
        return Trashed::Not;
    }
    if (copied)
        discard(*copied);
    why = QStringLiteral("%1 has no free name for it").arg(trash.folder);
    return Trashed::Not;
}

}  // namespace

Trashed moveToTrash(const QString& path, QString* why)
{
    if (path.isEmpty())
        return Trashed::Not;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<dev_t> device = deviceOf(absolute);
    QStringList reasons;
    const auto refuse = [&](const QString& reason) {
        reasons << reason;
        const QString text = reasons.join(QStringLiteral("; "));
        platform::Log::line(QStringLiteral("%1: not moved to the Trash, %2").arg(absolute, text));
        if (why)
            *why = text;
        return Trashed::Not;
    };
    if (!device)
        return refuse(QStringLiteral("it is missing"));
    if (absolute == QLatin1String("/"))
        return refuse(QStringLiteral("the root folder is never trashed"));

    const QString home = platform::AppFolders::dataHome() + QStringLiteral("/Trash");
    const bool homeUsable = QDir().mkpath(platform::AppFolders::dataHome()) && makePrivateFolder(home);
    const std::optional<dev_t> homeDevice = homeUsable ? deviceOf(home) : std::nullopt;
    QString failure;
    const auto answer = [&](Trashed trashed) {
        if (trashed == Trashed::Not)
            return refuse(failure);
        if (why && trashed == Trashed::InPart)
            *why = failure;
        return trashed;
    };
    if (homeDevice == device)
        return answer(trashInto({home, QString()}, absolute, false, failure));

    if (const std::optional<TrashPlace> top = topTrashFor(absolute, *device, reasons))
        return answer(trashInto(*top, absolute, false, failure));
    if (!homeUsable)
        return refuse(QStringLiteral("the home trash %1 cannot be made").arg(home));
    return answer(trashInto({home, QString()}, absolute, true, failure));
}

}  // namespace korv::services
