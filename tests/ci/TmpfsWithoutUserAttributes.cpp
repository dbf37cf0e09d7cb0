// Preloaded into a test program (LD_PRELOAD), it answers every user.* extended attribute call on a
// tmpfs or a ramfs as Linux before 6.6 does, Debian 12's own kernel among them: setting, reading
// or removing one is not supported, and a listing names none. What the program and the tools it
// starts do on any other file system, and with any other attribute, goes to the C library as
// asked.

#include <dlfcn.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool isUserAttribute(const char* name) { return name && std::strncmp(name, "user.", 5) == 0; }

bool keepsNone(const struct statfs& disk) { return disk.f_type == TMPFS_MAGIC || disk.f_type == RAMFS_MAGIC; }

// Whether the item lies on a file system that keeps no user attributes; a look that fails leaves
// the answer to the call itself.
bool keepsNone(const char* path)
{
    struct statfs disk{};
    const int saved = errno;
    const bool none = ::statfs(path, &disk) == 0 && keepsNone(disk);
    errno = saved;
    return none;
}

bool keepsNone(int fd)
{
    struct statfs disk{};
    const int saved = errno;
    const bool none = ::fstatfs(fd, &disk) == 0 && keepsNone(disk);
    errno = saved;
    return none;
}

template <typename Call>
Call next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

int unsupported()
{
    errno = EOPNOTSUPP;
    return -1;
}

// The listing the C library gives, less its user attributes, in the caller's buffer of size bytes
// (none: only its length).
template <typename List>
ssize_t withoutUserAttributes(List list, char* names, size_t size)
{
    std::vector<char> all;
    ssize_t got;
    do {
        got = list(nullptr, 0);
        if (got <= 0)
            return got;
        all.resize(size_t(got));
        got = list(all.data(), all.size());
    } while (got < 0 && errno == ERANGE);
    if (got < 0)
        return got;
    std::vector<char> kept;
    for (size_t at = 0; at < size_t(got); at += std::strlen(all.data() + at) + 1) {
        if (!isUserAttribute(all.data() + at))
            kept.insert(kept.end(), all.data() + at, all.data() + at + std::strlen(all.data() + at) + 1);
    }
    if (size == 0)
        return ssize_t(kept.size());
    if (kept.size() > size) {
        errno = ERANGE;
        return -1;
    }
    std::memcpy(names, kept.data(), kept.size());
    return ssize_t(kept.size());
}

}  // namespace

extern "C" {

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags)
{
    if (isUserAttribute(name) && keepsNone(path))
        return unsupported();
    return next<decltype(&setxattr)>("setxattr")(path, name, value, size, flags);
}

int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags)
{
    if (isUserAttribute(name) && keepsNone(path))
        return unsupported();
    return next<decltype(&lsetxattr)>("lsetxattr")(path, name, value, size, flags);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    if (isUserAttribute(name) && keepsNone(fd))
        return unsupported();
    return next<decltype(&fsetxattr)>("fsetxattr")(fd, name, value, size, flags);
}

ssize_t getxattr(const char* path, const char* name, void* value, size_t size)
{
    if (isUserAttribute(name) && keepsNone(path))
        return unsupported();
    return next<decltype(&getxattr)>("getxattr")(path, name, value, size);
}

ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size)
{
    if (isUserAttribute(name) && keepsNone(path))
        return unsupported();
    return next<decltype(&lgetxattr)>("lgetxattr")(path, name, value, size);
}

ssize_t fgetxattr(int fd, const char* name, void* value, size_t size)
{
    if (isUserAttribute(name) && keepsNone(fd))
        return unsupported();
    return next<decltype(&fgetxattr)>("fgetxattr")(fd, name, value, size);
}

int removexattr(const char* path, const char* name)
{
    if (isUserAttribute(name) && keepsNone(path))
        return unsupported();
    return next<decltype(&removexattr)>("removexattr")(path, name);
}

int lremovexattr(const char* path, const char* name)
{
    if (isUserAttribute(name) && keepsNone(path))
        return unsupported();
    return next<decltype(&lremovexattr)>("lremovexattr")(path, name);
}

int fremovexattr(int fd, const char* name)
{
    if (isUserAttribute(name) && keepsNone(fd))
        return unsupported();
    return next<decltype(&fremovexattr)>("fremovexattr")(fd, name);
}

ssize_t listxattr(const char* path, char* names, size_t size)
{
    const auto list = next<decltype(&listxattr)>("listxattr");
    if (!keepsNone(path))
        return list(path, names, size);
    return withoutUserAttributes([&](char* to, size_t room) { return list(path, to, room); }, names, size);
}

ssize_t llistxattr(const char* path, char* names, size_t size)
{
    const auto list = next<decltype(&llistxattr)>("llistxattr");
    if (!keepsNone(path))
        return list(path, names, size);
    return withoutUserAttributes([&](char* to, size_t room) { return list(path, to, room); }, names, size);
}

ssize_t flistxattr(int fd, char* names, size_t size)
{
    const auto list = next<decltype(&flistxattr)>("flistxattr");
    if (!keepsNone(fd))
        return list(fd, names, size);
    return withoutUserAttributes([&](char* to, size_t room) { return list(fd, to, room); }, names, size);
}

}  // extern "C"
