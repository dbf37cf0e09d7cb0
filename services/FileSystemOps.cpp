#include "services/FileSystemOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::services {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

std::optional<struct stat> statOf(const QString& path, bool followLinks)
{
    struct stat st {};
    const int rc = followLinks ? ::stat(native(path).constData(), &st) : ::lstat(native(path).constData(), &st);
    if (rc != 0)
        return std::nullopt;
    return st;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QString temporaryName(const QString& folder)
{
    return folder + QStringLiteral("/.korv-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

bool copyTimesAndMode(int fd, const struct stat& st)
{
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::fchmod(fd, st.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
}

bool copyFileContents(const QString& source, const QString& target, const struct stat& st)
{
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ok = ok && copyTimesAndMode(out, st) && ::fsync(out) == 0;
    const int error = errno;
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok) {
        ::unlink(native(target).constData());
        errno = error;
    }
    return ok;
}

// Copies source to target, which must not exist yet.
bool copyItemTo(const QString& source, const QString& target)
{
    const std::optional<struct stat> st = statOf(source, false);
    if (!st)
        return false;
    if (S_ISLNK(st->st_mode)) {
        std::error_code error;
        const std::filesystem::path linkTarget = std::filesystem::read_symlink(native(source).toStdString(), error);
        if (error) {
            errno = error.value();
            return false;
        }
        return ::symlink(linkTarget.c_str(), native(target).constData()) == 0;
    }
    if (S_ISREG(st->st_mode))
        return copyFileContents(source, target, *st);
    if (!S_ISDIR(st->st_mode)) {
        errno = ENOTSUP;
        return false;
    }
    if (::mkdir(native(target).constData(), 0700) != 0)
        return false;
    const QStringList entries = QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                       | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!copyItemTo(source + QLatin1Char('/') + entry, target + QLatin1Char('/') + entry)) {
            const int error = errno;
            removeItem(target);
            errno = error;
            return false;
        }
    }
    const int fd = ::open(native(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && copyTimesAndMode(fd, *st);
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        removeItem(target);
    return ok;
}

bool renameNoReplace(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: the small window between test and rename is accepted.
    if (itemExists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

}  // namespace

bool itemExists(const QString& path) { return !path.isEmpty() && statOf(path, false).has_value(); }

bool isRealDirectory(const QString& path)
{
    const std::optional<struct stat> st = statOf(path, false);
    return st && S_ISDIR(st->st_mode);
}

bool isSameItem(const QString& source, const QString& destination)
{
    const std::optional<struct stat> target = statOf(destination, false);
    if (!target)
        return false;
    const std::optional<struct stat> entry = statOf(source, false);
    const std::optional<struct stat> data = statOf(source, true);
    return (entry && sameInode(*entry, *target)) || (data && sameInode(*data, *target));
}

std::optional<QString> copyToTemporary(const QString& source, const QString& folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = temporaryName(folder);
        if (copyItemTo(source, candidate))
            return candidate;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> linkToTemporary(const QString& target, const QString& folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = temporaryName(folder);
        if (::symlink(native(target).constData(), native(candidate).constData()) == 0)
            return candidate;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool placeOver(const QString& from, const QString& to)
{
    if (::rename(native(from).constData(), native(to).constData()) == 0)
        return true;
    // A folder cannot be renamed over a file: set the file aside, put the folder in place,
    // and only then let the old file go.
    if (errno != ENOTDIR || !itemExists(to) || isRealDirectory(to))
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString aside = temporaryName(parentFolder(to));
        if (!renameNoReplace(to, aside)) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(native(from).constData(), native(to).constData()) != 0) {
            const int error = errno;
            ::rename(native(aside).constData(), native(to).constData());
            errno = error;
            return false;
        }
        removeItem(aside);
        return true;
    }
    return false;
}

bool placeNew(const QString& from, const QString& to) { return renameNoReplace(from, to); }

bool removeItem(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(native(path).toStdString()), error);
    return !error;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString temporaryPathIn(const QString& folder)
{
    QString candidate = temporaryName(folder);
    while (itemExists(candidate))
        candidate = temporaryName(folder);
    return candidate;
}

QString parentFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace korv::services
