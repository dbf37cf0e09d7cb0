#include "services/FreedesktopTrash.h"

#include "platform/log/Log.h"
#include "platform/paths/AppFolders.h"
#include "services/FileSystemOps.h"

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

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += w;
    }
    return true;
}

// Puts the item into the trash under a free name beside its info record: renamed there, or,
// for the home trash of another file system, copied there (checked) and then removed.
bool trashInto(const TrashPlace& trash, const QString& absolute, bool copy, QString& why)
{
    const QString files = trash.folder + QStringLiteral("/files");
    const QString info = trash.folder + QStringLiteral("/info");
    if (!makePrivateFolder(files) || !makePrivateFolder(info)) {
        why = QStringLiteral("%1 cannot hold trashed items").arg(trash.folder);
        return false;
    }
    QString recordedPath = absolute;
    if (!trash.topDirectory.isEmpty())
        recordedPath = QDir(trash.topDirectory).relativeFilePath(absolute);
    const QByteArray record = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(recordedPath, "/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
        + "\n";

    std::optional<QString> copied;
    const std::optional<ItemState> before = itemState(absolute);
    if (copy) {
        // A source that cannot be removed would leave the item twice and a move that did not happen.
        if (::faccessat(AT_FDCWD, native(parentFolder(absolute)).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
            why = QStringLiteral("its folder does not let it go: %1").arg(errnoText(errno));
            return false;
        }
        copied = copyToTemporary(absolute, files);
        const std::optional<ItemState> after = itemState(absolute);
        const std::optional<ItemState> copyState = copied ? itemState(*copied) : std::nullopt;
        const bool complete = before && after && copyState && *after == *before
            && (!S_ISREG(before->mode) || copyState->size == before->size);
        if (!complete) {
            if (copied)
                removeItem(*copied);
            why = QStringLiteral("it could not be copied into %1").arg(files);
            return false;
        }
    }

    const QString name = QFileInfo(absolute).fileName();
    for (int n = 1; n < 10000; ++n) {
        const QString trashName = candidateName(name, n);
        const QString infoPath = info + QLatin1Char('/') + trashName + QStringLiteral(".trashinfo");
        // The info record is created exclusively: it reserves the name in this trash.
        const int fd = ::open(native(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        bool placed = false;
        int error = errno;
        if (fd >= 0) {
            const bool written = writeAll(fd, record) && ::fsync(fd) == 0;
            error = errno;
            placed = ::close(fd) == 0 && written && placeNew(copied.value_or(absolute), files + QLatin1Char('/') + trashName);
            if (!placed) {
                error = errno;
                ::unlink(native(infoPath).constData());
            }
        }
        // A file goes only while it is still the very file copied; a folder is trashed whole.
        const QByteArray trashed = native(files + QLatin1Char('/') + trashName);
        const LetGo letGo = !placed || !copy        ? LetGo::Done
                            : S_ISDIR(before->mode) ? (removeItem(absolute) ? LetGo::Done : LetGo::Failed)
                                                    : letGoOfMoved(absolute, *before, AT_FDCWD, trashed);
        if (letGo != LetGo::Done) {
            error = errno;
            removeItem(files + QLatin1Char('/') + trashName);
            ::unlink(native(infoPath).constData());
            placed = false;
            if (letGo == LetGo::Changed) {
                why = QStringLiteral("it changed while it was moved to the Trash");
                return false;
            }
        }
        if (placed)
            return true;
        if (error == EEXIST)
            continue;
        if (copied)
            removeItem(*copied);
        why = QStringLiteral("it could not be placed in %1: %2").arg(trash.folder, errnoText(error));
        return false;
    }
    if (copied)
        removeItem(*copied);
    why = QStringLiteral("%1 has no free name for it").arg(trash.folder);
    return false;
}

}  // namespace

bool moveToTrash(const QString& path, QString* why)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<dev_t> device = deviceOf(absolute);
    QStringList reasons;
    const auto refuse = [&](const QString& reason) {
        reasons << reason;
        const QString text = reasons.join(QStringLiteral("; "));
        platform::Log::line(QStringLiteral("%1: not moved to the Trash, %2").arg(absolute, text));
        if (why)
            *why = text;
        return false;
    };
    if (!device)
        return refuse(QStringLiteral("it is missing"));
    if (absolute == QLatin1String("/"))
        return refuse(QStringLiteral("the root folder is never trashed"));

    const QString home = platform::AppFolders::dataHome() + QStringLiteral("/Trash");
    const bool homeUsable = QDir().mkpath(platform::AppFolders::dataHome()) && makePrivateFolder(home);
    const std::optional<dev_t> homeDevice = homeUsable ? deviceOf(home) : std::nullopt;
    QString failure;
    if (homeDevice == device)
        return trashInto({home, QString()}, absolute, false, failure) || refuse(failure);

    if (const std::optional<TrashPlace> top = topTrashFor(absolute, *device, reasons))
        return trashInto(*top, absolute, false, failure) || refuse(failure);
    if (!homeUsable)
        return refuse(QStringLiteral("the home trash %1 cannot be made").arg(home));
    return trashInto({home, QString()}, absolute, true, failure) || refuse(failure);
}

}  // namespace korv::services
