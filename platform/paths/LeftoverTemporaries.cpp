#include "platform/paths/LeftoverTemporaries.h"

#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"
#include "platform/paths/ItemRemoval.h"
#include "platform/paths/WholeWrite.h"

#include <QFile>
#include <QList>
#include <QSet>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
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

// The item at the name carries the mark of a temporary written under that very name.
bool carriesOwnMark(int folder, const char* name)
{
    // O_NONBLOCK: whatever lies there must not hang the clean-up.
    const FileDescriptor item(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return item.isOpen() && carriesMarkOf(item.get(), QByteArray(name));
}

std::function<void(int, const QByteArray&)>& afterNamingHook()
{
    static std::function<void(int, const QByteArray&)> hook;
    return hook;
}

void named(int folder, const QByteArray& name)
{
    if (afterNamingHook())
        afterNamingHook()(folder, name);
}

// A new file without a name in the folder, open for writing; -1 where the file system makes none.
int createUnnamed(int folder, mode_t mode)
{
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Gives the unnamed file open at fd the name in the folder, never in place of anything there.
bool linkUnnamed(int fd, int folder, const QByteArray& name)
{
    if (::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0)
        return true;
    // Without the right to link by handle, the kernel's own entry for the handle does it.
    if (errno != ENOENT && errno != EPERM)
        return false;
    char entry[64];
    std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, entry, folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

// The unnamed file, marked and filled, linked at the name; -1 with errno where it cannot be, and
// then nothing lies at the name. *unnamed false: the file system makes no unnamed files, or they
// cannot be linked here.
int placeUnnamed(int folder, const QByteArray& name, mode_t mode, const QByteArray* bytes, bool* unnamed)
{
    FileDescriptor file(createUnnamed(folder, mode));
    *unnamed = file.isOpen();
    if (!file.isOpen())
        return -1;
    markTemporary(file.get(), name);
    if (bytes && (!writeAll(file.get(), *bytes) || ::fsync(file.get()) != 0))
        return -1;
    if (!linkUnnamed(file.get(), folder, name)) {
        *unnamed = errno == EEXIST;
        return -1;
    }
    named(folder, name);
    return file.release();
}

}  // namespace

bool carriesMarkOf(int fd, const QByteArray& name)
{
    char value[64];
    const ssize_t size = ::fgetxattr(fd, kMark, value, sizeof value);
    return size > 0 && name.size() == size && std::memcmp(value, name.constData(), size_t(size)) == 0;
}

int createMarkedTemporary(int folder, const QByteArray& name, mode_t mode)
{
    bool unnamed = false;
    const int fd = placeUnnamed(folder, name, mode, nullptr, &unnamed);
    if (fd >= 0 || unnamed)
        return fd;
    const int created = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (created < 0)
        return -1;
    markTemporary(created, name);
    named(folder, name);
    return created;
}

bool createMarkedWhole(int folder, const QByteArray& name, mode_t mode, const QByteArray& bytes)
{
    bool unnamed = false;
    {
        FileDescriptor placed(placeUnnamed(folder, name, mode, &bytes, &unnamed));
        if (placed.isOpen())
            return placed.close();
        if (unnamed)
            return false;
    }
    FileDescriptor file(createMarkedTemporary(folder, name, mode));
    if (!file.isOpen())
        return false;
    if (writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close())
        return true;
    const int error = errno;
    ::unlinkat(folder, name.constData(), 0);
    errno = error;
    return false;
}

int makeMarkedTemporaryFolder(int folder, const QByteArray& name)
{
    if (::mkdirat(folder, name.constData(), 0700) != 0)
        return -1;
    const int made = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (made < 0) {
        const int error = errno;
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        errno = error;
        return -1;
    }
    markTemporary(made, name);
    named(folder, name);
    return made;
}

void setAfterNamingTemporaryForTesting(std::function<void(int folder, const QByteArray& name)> hook)
{
    afterNamingHook() = std::move(hook);
}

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
    if (::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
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
    const QByteArray native = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const FileDescriptor held(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return held.isOpen() ? removeLeftoverTemporariesIn(held.get()) : 0;
}

int removeLeftoverTemporariesIn(int folder)
{
    static std::mutex lock;
    static QSet<std::pair<dev_t, ino_t>> lookedThrough;
    struct stat held {};
    if (::fstat(folder, &held) != 0 || !S_ISDIR(held.st_mode))
        return 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (lookedThrough.contains({held.st_dev, held.st_ino}))
            return 0;
        lookedThrough.insert({held.st_dev, held.st_ino});
    }
    const std::optional<std::vector<QByteArray>> names = entriesIn(folder);
    if (!names)
        return 0;
    QList<QByteArray> leftovers;
    for (const QByteArray& name : *names) {
        if (!isTemporaryName(name.constData()))
            continue;
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) || !changedBeforeThisProcessStarted(info)
            || !carriesOwnMark(folder, name.constData()))
            continue;
        leftovers << name;
    }
    for (const QByteArray& name : leftovers)
        removeItemIn(folder, name);
    return int(leftovers.size());
}

}  // namespace korv::platform
