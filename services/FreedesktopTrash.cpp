#include "services/FreedesktopTrash.h"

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

bool makePrivateFolder(const QString& path)
{
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isRealDirectory(path);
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

std::optional<TrashPlace> trashFor(const QString& absolutePath, dev_t device)
{
    const QString home = platform::AppFolders::dataHome() + QStringLiteral("/Trash");
    if (QDir().mkpath(platform::AppFolders::dataHome()) && makePrivateFolder(home) && deviceOf(home) == device)
        return TrashPlace{home, QString()};

    const QString top = topDirectoryOf(absolutePath, device);
    const QString uid = QString::number(::getuid());
    const QString shared = (top == QLatin1String("/") ? QString() : top) + QStringLiteral("/.Trash");
    struct stat st {};
    // An administrator's shared trash is only trusted when it is a real, sticky folder.
    if (::lstat(native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QString own = shared + QLatin1Char('/') + uid;
        if (makePrivateFolder(own) && deviceOf(own) == device)
            return TrashPlace{own, top};
    }
    const QString own = (top == QLatin1String("/") ? QString() : top) + QStringLiteral("/.Trash-") + uid;
    if (makePrivateFolder(own) && deviceOf(own) == device)
        return TrashPlace{own, top};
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

}  // namespace

bool moveToTrash(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<dev_t> device = deviceOf(absolute);
    if (!device || absolute == QLatin1String("/"))
        return false;
    const std::optional<TrashPlace> trash = trashFor(absolute, *device);
    if (!trash)
        return false;
    const QString files = trash->folder + QStringLiteral("/files");
    const QString info = trash->folder + QStringLiteral("/info");
    if (!makePrivateFolder(files) || !makePrivateFolder(info))
        return false;

    QString recordedPath = absolute;
    if (!trash->topDirectory.isEmpty())
        recordedPath = QDir(trash->topDirectory).relativeFilePath(absolute);
    const QByteArray record = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(recordedPath, "/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
        + "\n";

    const QString name = QFileInfo(absolute).fileName();
    for (int n = 1; n < 10000; ++n) {
        const QString trashName = candidateName(name, n);
        const QString infoPath = info + QLatin1Char('/') + trashName + QStringLiteral(".trashinfo");
        // The info record is created exclusively: it reserves the name in this trash.
        const int fd = ::open(native(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = writeAll(fd, record) && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written) {
            ::unlink(native(infoPath).constData());
            return false;
        }
        if (placeNew(absolute, files + QLatin1Char('/') + trashName))
            return true;
        const int error = errno;
        ::unlink(native(infoPath).constData());
        if (error != EEXIST)
            return false;
    }
    return false;
}

}  // namespace korv::services
