/*
 * Works on the gallery folder through the descriptor a HeldFolder keeps, so each look, make and
 * open below it is an *at call relative to that handle that does not follow a link. makeSubFolders
 * checks every name with refusalIn before it makes any. galleryFilesIn and headOfFileIn list and
 * read what an earlier gallery left there, and stampBelow walks a spelled path down from the
 * handle one folder at a time. freeFolderBeside and makeOwnFolder work by plain path instead, to
 * find and create a new folder beside one. pageNamesRefusal compares a page name's byte length
 * with the folder's name limit.
 */
#include "gallery/GalleryFolder.h"

#include "gallery/GalleryPages.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using korv::platform::FileDescriptor;
using korv::platform::HeldFolder;
using korv::services::FileStamp;

namespace korv::gallery {
namespace {

QString systemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Sub-folder names end in "/", and only one trailing slash is removed before a name reaches a
// system call.
QString withoutSlash(const QString& name) { return name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name; }

// The folder's path with a "/" ensured at its end: the F that error texts and stampBelow's prefix
// test are spelled from.
QString spelled(const HeldFolder& folder)
{
    return folder.path().endsWith(QLatin1Char('/')) ? folder.path() : folder.path() + QLatin1Char('/');
}

// The first name in the held folder where something other than a folder stands, with what it is.
QString refusalIn(const HeldFolder& folder, const QStringList& names)
{
    // A name whose look fails for any reason is passed over like a missing one, so only an entry
    // that exists and is not a directory stops the loop. The link test can come first because
    // AT_SYMLINK_NOFOLLOW reports the link itself.
    for (const QString& name : names) {
        struct stat info {};
        if (::fstatat(folder.fd(), QFile::encodeName(withoutSlash(name)).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || S_ISDIR(info.st_mode))
            continue;
        const QString what = S_ISLNK(info.st_mode)   ? QStringLiteral("it is a link, not a folder")
                             : S_ISREG(info.st_mode) ? QStringLiteral("it is a file, not a folder")
                                                     : QStringLiteral("it is not a folder");
        return QStringLiteral("%1%2: %3").arg(spelled(folder), withoutSlash(name), what);
    }
    return {};
}

}  // namespace

QString subFoldersRefusal(const HeldFolder& folder, const QStringList& names)
{
    // A closed folder yields no refusal here; makeSubFolders reports it instead.
    return folder.isOpen() ? refusalIn(folder, names) : QString();
}

QString makeSubFolders(const HeldFolder& folder, const QStringList& names, QStringList* made)
{
    if (!folder.isOpen())
        return QStringLiteral("%1: it is not open").arg(spelled(folder));
    const QString refusal = refusalIn(folder, names);
    if (!refusal.isEmpty())
        return refusal;
    for (const QString& name : names) {
        const QByteArray native = QFile::encodeName(withoutSlash(name));
        // The mode 0777 is narrowed by the umask. EEXIST counts as already present and is not
        // added to `made`, so `made` lists only the folders this call created.
        if (::mkdirat(folder.fd(), native.constData(), 0777) == 0) {
            if (made)
                *made << name;
        } else if (errno != EEXIST) {
            return QStringLiteral("%1%2: %3").arg(spelled(folder), name, systemText(errno));
        }
        // Something swapped in since the look above stops the run here instead of leading it out.
        const FileDescriptor made(
            ::openat(folder.fd(), native.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // O_NOFOLLOW gives ELOOP for a link at the name, and O_DIRECTORY gives ENOTDIR for a
        // non-folder. The descriptor is closed at the end of the iteration, since only the open's
        // success matters.
        if (!made.isOpen())
            return QStringLiteral("%1%2: %3")
                .arg(spelled(folder), name,
                     errno == ELOOP || errno == ENOTDIR ? QStringLiteral("it is not a folder") : systemText(errno));
    }
    return {};
}

QStringList galleryFilesIn(const HeldFolder& folder, const QStringList& subFolders)
{
    QStringList files;
    // Lists one directory's regular, unhidden entries with the given ending, sorted within that
    // folder and prefixed. The empty ending passed for sub-folders matches every name, and an
    // unreadable folder adds nothing. For example, prefix "QVcss/" and entry "qvGScss.css" give
    // "QVcss/qvGScss.css".
    const auto add = [&files](int handle, const QString& prefix, const QString& ending) {
        const std::optional<std::vector<QByteArray>> names = korv::platform::entriesIn(handle);
        if (!names)
            return;
        QStringList found;
        for (const QByteArray& native : *names) {
            const QString name = QFile::decodeName(native);
            struct stat info {};
            if (name.startsWith(QLatin1Char('.')) || !name.endsWith(ending)
                || ::fstatat(handle, native.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
                continue;
            found << prefix + name;
        }
        found.sort();
        files << found;
    };
    if (!folder.isOpen())
        return files;
    add(folder.fd(), QString(), QStringLiteral(".html"));
    for (const QString& name : subFolders) {
        // A sub-folder that is missing or a link fails to open and contributes no files.
        const FileDescriptor sub(::openat(folder.fd(), QFile::encodeName(withoutSlash(name)).constData(),
                                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub.isOpen())
            add(sub.get(), name, QString());
    }
    return files;
}

QByteArray headOfFileIn(const HeldFolder& folder, const QString& name, qsizetype count)
{
    if (!folder.isOpen())
        return {};
    // O_NONBLOCK keeps the open from waiting on a fifo, and the fstat below then rejects anything
    // that is not a regular file.
    const FileDescriptor file(::openat(folder.fd(), QFile::encodeName(name).constData(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    QByteArray head(count, Qt::Uninitialized);
    qsizetype got = 0;
    // Reads until count bytes or end of file. EINTR is retried, and any other error keeps what was
    // read so far.
    while (got < count) {
        const ssize_t n = ::read(file.get(), head.data() + got, size_t(count - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    head.truncate(got);
    return head;
}

QString freeFolderBeside(const QString& folder)
{
    const QString base = withoutSlash(folder);
    // Tries the numbers 2 through 9999 by plain path. lstat sees a dangling link as taken, and a
    // failure other than ENOENT also skips the number. For example, "/p/Gal/" is first tried as
    // "/p/Gal_2".
    for (int number = 2; number < 10000; ++number) {
        const QString candidate = base + QLatin1Char('_') + QString::number(number);
        struct stat info {};
        if (::lstat(QFile::encodeName(candidate).constData(), &info) != 0 && errno == ENOENT)
            return candidate + QLatin1Char('/');
    }
    return {};
}

// reason is written through without a check when the folder cannot be made, so callers must pass
// one.
HeldFolder makeOwnFolder(const QString& path, QString* reason)
{
    // mkdir never takes a name that anything holds, a dangling link included.
    if (::mkdir(QFile::encodeName(withoutSlash(path)).constData(), 0777) != 0) {
        *reason = errno == EEXIST ? QStringLiteral("another program took the name meanwhile") : systemText(errno);
        return {};
    }
    // Opened right after it was made: a link put at its name in between is refused, not followed.
    return HeldFolder(path, HeldFolder::LastName::NoFollow, reason);
}

FileStamp stampBelow(const HeldFolder& folder, const QString& path)
{
    const QString top = spelled(folder);
    if (!folder.isOpen() || !path.startsWith(top))
        return {};
    // For example, folder "/g/" and path "/g/QVimages_s/a.jpg" split into "QVimages_s" and
    // "a.jpg". The walk starts from a duplicate, so closing each step never closes the held
    // descriptor. Every name but the last is opened O_PATH without following a link, ".." is
    // refused, and an empty name from a doubled slash fails its open.
    const QStringList names = path.mid(top.size()).split(QLatin1Char('/'));
    int current = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; current >= 0 && i + 1 < names.size(); ++i) {
        const int next = names[i] == QLatin1String("..")
                             ? -1
                             : ::openat(current, QFile::encodeName(names[i]).constData(),
                                        O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        current = next;
    }
    const FileDescriptor reached(current);
    struct stat info {};
    if (!reached.isOpen() || names.last().isEmpty()
        || ::fstatat(reached.get(), QFile::encodeName(names.last()).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(info.st_mode))
        return {};
    // The modification time in nanoseconds: 2 s and 5 ns give 2000000005.
    return {true, quint64(info.st_dev), quint64(info.st_ino),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QString pageNamesRefusal(const HeldFolder& folder, const QString& pageName, int pageCount)
{
    // A pageCount below 1 counts as 1, whose file name carries no number. For example, "g" with 12
    // pages measures "g12.html", 8 bytes in the file-name encoding. A negative longestName means
    // no limit is known.
    const QString longest = pageFileName(pageName, std::max(pageCount, 1));
    const qsizetype bytes = QFile::encodeName(longest).size();
    const long most = folder.longestName();
    if (most < 0 || bytes <= most)
        return {};
    return QStringLiteral("The page name is too long for the folder %1: the last page, \"%2\", would need a file name "
                          "of %3 bytes, and the folder takes names of at most %4 bytes. No file was written.")
        .arg(folder.path(), longest, QString::number(bytes), QString::number(most));
}

}  // namespace korv::gallery
