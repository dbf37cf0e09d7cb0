#include "platform/paths/LeftoverTemporaries.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace korv::platform {
namespace {

// Set as the program loads, before any of its writes.
const std::chrono::system_clock::time_point g_started = std::chrono::system_clock::now();

bool isTemporaryName(const char* name)
{
    constexpr const char kPrefix[] = ".korv-";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    constexpr size_t kDigits = 16;
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0 || std::strlen(name) != kPrefixLength + kDigits)
        return false;
    for (size_t i = kPrefixLength; i < kPrefixLength + kDigits; ++i)
        if (!std::strchr("0123456789abcdef", name[i]))
            return false;
    return true;
}

constexpr const char kMark[] = "user.korvalume.temporary";

// The file at the name carries the mark of a temporary written under that very name.
bool carriesOwnMark(int folder, const char* name)
{
    // O_NONBLOCK: whatever lies there must not hang the clean-up.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char value[64];
    const ssize_t size = ::fgetxattr(fd, kMark, value, sizeof value);
    ::close(fd);
    return size > 0 && std::strlen(name) == size_t(size) && std::memcmp(value, name, size_t(size)) == 0;
}

}  // namespace

bool markTemporary(int fd, const QByteArray& name)
{
    return ::fsetxattr(fd, kMark, name.constData(), size_t(name.size()), 0) == 0;
}

void unmarkTemporary(int fd)
{
    // Only a file that carries the mark is ever touched, a person's file never.
    if (::fgetxattr(fd, kMark, nullptr, 0) < 0 || ::fremovexattr(fd, kMark) == 0 || errno != EACCES)
        return;
    // A copy takes its source's mode, which may deny its owner the change.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || ::fchmod(fd, (info.st_mode & 07777) | S_IWUSR) != 0)
        return;
    ::fremovexattr(fd, kMark);
    ::fchmod(fd, info.st_mode & 07777);
}

void unmarkPlaced(int folder, const QByteArray& name)
{
    // O_NONBLOCK: whatever lies there must not hang the placing.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        unmarkTemporary(fd);
    ::close(fd);
}

bool changedBeforeThisProcessStarted(const struct stat& info)
{
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return changed < g_started;
}

int removeLeftoverTemporaries(const QString& folder)
{
    static std::mutex lock;
    static QSet<QByteArray> lookedThrough;
    const QByteArray native = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (lookedThrough.contains(native))
            return 0;
        lookedThrough.insert(native);
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || !changedBeforeThisProcessStarted(info) || !carriesOwnMark(fd, entry->d_name))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(entries);
    return removed;
}

}  // namespace korv::platform
