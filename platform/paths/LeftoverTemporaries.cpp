#include "platform/paths/LeftoverTemporaries.h"

#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"
#include "platform/paths/ItemRemoval.h"
#include "platform/paths/WholeWrite.h"

#include <QFile>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

constexpr const char kPrefix[] = ".korv-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kDigits = 16;
// What follows a temporary folder's name while it is made, before it carries its mark.
constexpr const char kMaking[] = "-new";

bool isTemporaryName(const QByteArray& name)
{
    if (!name.startsWith(kPrefix) || size_t(name.size()) != kPrefixLength + kDigits)
        return false;
    for (size_t i = kPrefixLength; i < kPrefixLength + kDigits; ++i)
        if (!std::strchr("0123456789abcdef", name.at(qsizetype(i))))
            return false;
    return true;
}

bool isFolderBeingMade(const QByteArray& name)
{
    return name.endsWith(kMaking) && isTemporaryName(name.chopped(qsizetype(std::strlen(kMaking))));
}

constexpr const char kMark[] = "user.korvalume.temporary";

// The temporaries this process holds, by device and inode, each by a handle of its own that keeps
// the lock until the temporary is placed or removed (or the process ends, killed or not).
class HeldTemporaries {
public:
    static HeldTemporaries& instance()
    {
        static HeldTemporaries held;
        return held;
    }
    // Locks the item open at fd for this process; false (errno EWOULDBLOCK where another handle
    // holds it) when it cannot. Exclusive where the handle writes; shared on a folder's, which a
    // network file system locks only so, and which keeps every other clean-up's exclusive try out
    // all the same.
    bool hold(int fd)
    {
        struct stat st {};
        const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (own < 0 || ::fstat(own, &st) != 0) {
            if (own >= 0)
                ::close(own);
            return false;
        }
        const bool writes = (::fcntl(own, F_GETFL) & O_ACCMODE) != O_RDONLY;
        if (::flock(own, (writes ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int error = errno;
            ::close(own);
            errno = error;
            return false;
        }
        const std::lock_guard<std::mutex> guard(m_lock);
        if (!m_held.emplace(std::pair{st.st_dev, st.st_ino}, own).second)
            ::close(own);
        return true;
    }
    bool holds(int fd) { return holding(fd).has_value(); }
    // The hold on the item open at fd, by its identity and the handle that keeps it; nothing
    // where this process holds none.
    std::optional<TemporaryHold::Held> holding(int fd)
    {
        struct stat st {};
        const std::lock_guard<std::mutex> guard(m_lock);
        if (::fstat(fd, &st) != 0)
            return std::nullopt;
        const auto at = m_held.find({st.st_dev, st.st_ino});
        if (at == m_held.end())
            return std::nullopt;
        return TemporaryHold::Held{st.st_dev, st.st_ino, at->second};
    }
    void release(const struct stat& item)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto at = m_held.find({item.st_dev, item.st_ino});
        if (at == m_held.end())
            return;
        ::close(at->second);
        m_held.erase(at);
    }
    // Ends that very hold, never one taken since on an item of the same identity.
    void release(const TemporaryHold::Held& held)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto at = m_held.find({held.device, held.inode});
        if (at == m_held.end() || at->second != held.handle)
            return;
        ::close(at->second);
        m_held.erase(at);
    }

private:
    std::mutex m_lock;
    std::map<std::pair<dev_t, ino_t>, int> m_held;
};

// A new item the writer could not hold (another process's clean-up looks at it just then) goes
// again while it is still the one made, and its name counts as taken, so that another is tried.
int notHeld(int folder, const QByteArray& name, int fd, int flags)
{
    const int error = errno;
    struct stat made {};
    if (::fstat(fd, &made) == 0 && stillLeadsTo(folder, name, made))
        ::unlinkat(folder, name.constData(), flags);
    ::close(fd);
    errno = error == EWOULDBLOCK ? EEXIST : error;
    return -1;
}

// Holds the new item open at fd and marks it; an item on a file system that takes no lock stays
// unmarked, so that no clean-up ever takes it. False where another handle holds it.
bool holdAndMark(int fd, const QByteArray& name)
{
    if (!HeldTemporaries::instance().hold(fd))
        return errno != EWOULDBLOCK;
    markTemporary(fd, name);
    return true;
}

std::function<void(int, const QByteArray&)>& afterNamingHook()
{
    static std::function<void(int, const QByteArray&)> hook;
    return hook;
}

std::function<void(int, const QByteArray&)>& beforeMarkingFolderHook()
{
    static std::function<void(int, const QByteArray&)> hook;
    return hook;
}

std::function<void(int, const QByteArray&)>& beforeOpeningFolderHook()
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
// then nothing lies at the name and nothing of it is held. *unnamed false: the file system makes
// no unnamed files, or they cannot be linked here.
int placeUnnamed(int folder, const QByteArray& name, mode_t mode, const QByteArray* bytes, bool* unnamed)
{
    FileDescriptor file(createUnnamed(folder, mode));
    *unnamed = file.isOpen();
    if (!file.isOpen())
        return -1;
    // Nobody else can reach a file without a name: it is held before anyone may see it.
    holdAndMark(file.get(), name);
    TemporaryHold hold(file.get());
    if (bytes && (!writeAll(file.get(), *bytes) || ::fsync(file.get()) != 0))
        return -1;
    if (!linkUnnamed(file.get(), folder, name)) {
        *unnamed = errno == EEXIST;
        return -1;
    }
    hold.keep();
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
    if (!holdAndMark(created, name))
        return notHeld(folder, name, created, 0);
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
    TemporaryHold hold(file.get());
    struct stat made {};
    const bool known = ::fstat(file.get(), &made) == 0;
    if (known && writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close()) {
        hold.keep();
        return true;
    }
    const int error = errno;
    // Only the file made here goes, never one put at its name since.
    if (known && stillLeadsTo(folder, name, made))
        ::unlinkat(folder, name.constData(), 0);
    errno = error;
    return false;
}

int makeMarkedTemporaryFolder(int folder, const QByteArray& name)
{
    const QByteArray making = name + kMaking;
    if (::mkdirat(folder, making.constData(), 0700) != 0)
        return -1;
    if (beforeOpeningFolderHook())
        beforeOpeningFolderHook()(folder, making);
    FileDescriptor made(::openat(folder, making.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!made.isOpen()) {
        const int error = errno;
        ::unlinkat(folder, making.constData(), AT_REMOVEDIR);
        // Taken away by another program's clean-up before it could be opened: its name counts as
        // taken, another is tried.
        errno = error == ENOENT ? EEXIST : error;
        return -1;
    }
    const bool held = HeldTemporaries::instance().hold(made.get());
    if (!held && errno == EWOULDBLOCK)
        return notHeld(folder, making, made.release(), AT_REMOVEDIR);
    TemporaryHold hold(made.get());
    struct stat madeState {};
    // Taken away by a clean-up before it was held: its name counts as taken, another is tried.
    if (::fstat(made.get(), &madeState) != 0 || !stillLeadsTo(folder, making, madeState)) {
        errno = EEXIST;
        return -1;
    }
    if (beforeMarkingFolderHook())
        beforeMarkingFolderHook()(folder, making);
    if (held)
        markTemporary(made.get(), name);
    // Never in place of anything at the name: a file system without the flag is asked first.
    struct stat there {};
    const bool renamed = ::renameat2(folder, making.constData(), folder, name.constData(), RENAME_NOREPLACE) == 0
        || ((errno == EINVAL || errno == ENOSYS)
            && ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT
            && ::renameat(folder, making.constData(), folder, name.constData()) == 0);
    if (!renamed)
        return notHeld(folder, making, made.release(), AT_REMOVEDIR);
    hold.keep();
    named(folder, name);
    return made.release();
}

void setAfterNamingTemporaryForTesting(std::function<void(int folder, const QByteArray& name)> hook)
{
    afterNamingHook() = std::move(hook);
}

void setBeforeOpeningFolderForTesting(std::function<void(int folder, const QByteArray& name)> hook)
{
    beforeOpeningFolderHook() = std::move(hook);
}

void setBeforeMarkingFolderForTesting(std::function<void(int folder, const QByteArray& name)> hook)
{
    beforeMarkingFolderHook() = std::move(hook);
}

bool markTemporary(int fd, const QByteArray& name)
{
    return HeldTemporaries::instance().holds(fd)
        && ::fsetxattr(fd, kMark, name.constData(), size_t(name.size()), 0) == 0;
}

void releaseTemporary(int folder, const QByteArray& name)
{
    struct stat item {};
    if (::fstatat(folder, name.constData(), &item, AT_SYMLINK_NOFOLLOW) == 0)
        releaseTemporary(item);
}

void releaseTemporary(const struct stat& item) { HeldTemporaries::instance().release(item); }

TemporaryHold::TemporaryHold(int fd) : m_held(HeldTemporaries::instance().holding(fd)) {}

TemporaryHold::~TemporaryHold()
{
    if (m_held)
        HeldTemporaries::instance().release(*m_held);
}

void unmarkTemporary(int fd)
{
    // Placed: the temporary has its final name, and no clean-up looks at it any more.
    struct stat placed {};
    if (::fstat(fd, &placed) == 0)
        releaseTemporary(placed);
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

bool firstLookAt(int folder)
{
    static std::mutex lock;
    static std::set<std::tuple<quint64, quint64, qint64, quint32>> looked;
    struct statx st {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0)
        return false;
    // The birth time tells a folder made later on an inode number used before, where it is kept.
    const bool born = st.stx_mask & STATX_BTIME;
    const auto key = std::tuple{quint64(makedev(st.stx_dev_major, st.stx_dev_minor)), quint64(st.stx_ino),
                                born ? qint64(st.stx_btime.tv_sec) : 0, born ? st.stx_btime.tv_nsec : 0u};
    const std::lock_guard<std::mutex> guard(lock);
    return looked.insert(key).second;
}

int removeLeftoverTemporariesIn(int folder, const std::function<bool(const QByteArray& name)>& keep)
{
    struct stat held {};
    if (::fstat(folder, &held) != 0 || !S_ISDIR(held.st_mode) || !firstLookAt(folder))
        return 0;
    const std::optional<std::vector<QByteArray>> names = entriesIn(folder);
    if (!names)
        return 0;
    int removed = 0;
    for (const QByteArray& name : *names) {
        const bool beingMade = isFolderBeingMade(name);
        if ((!beingMade && !isTemporaryName(name)) || (keep && keep(name)))
            continue;
        // O_NONBLOCK: whatever lies there must not hang the clean-up.
        const FileDescriptor item(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!item.isOpen() || ::fstat(item.get(), &info) != 0)
            continue;
        const bool ours = beingMade ? S_ISDIR(info.st_mode)
                                    : (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) && carriesMarkOf(item.get(), name);
        // Held by a process still writing it; the lock taken here keeps every other clean-up out.
        if (!ours || ::flock(item.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // The mark looked at again under the lock: a writer marks only what it holds.
        if (!beingMade && !carriesMarkOf(item.get(), name))
            continue;
        // A folder left before its mark was made empty and stays so: only an empty one goes.
        if (beingMade ? stillLeadsTo(folder, name, info) && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0
                      : removeHeldItemIn(folder, name, item.get()))
            ++removed;
    }
    return removed;
}

}  // namespace korv::platform
