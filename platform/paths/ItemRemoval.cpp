/*
 * Removes items through folder handles. Each item is first taken by an O_PATH handle, and a folder
 * is emptied recursively through its own handle. Each name is unlinked only while fstatat still
 * shows the taken item's device and inode there.
 */
#include "platform/paths/ItemRemoval.h"

#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"
#include "platform/paths/LeftoverTemporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {

bool stillLeadsTo(int folder, const QByteArray& name, const struct stat& item)
{
    struct stat now {};
    return ::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == item.st_dev
        && now.st_ino == item.st_ino;
}

bool removeItemIn(int folder, const QByteArray& name)
{
    const FileDescriptor item(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    // A failed open or fstat counts as success only when nothing lay at the name.
    if (!item.isOpen() || ::fstat(item.get(), &st) != 0)
        return errno == ENOENT;
    // Any hold this process keeps on the item is dropped before the item goes.
    releaseTemporary(st);
    return removeHeldItemIn(folder, name, item.get());
}

bool removeHeldItemIn(int folder, const QByteArray& name, int item)
{
    struct stat st {};
    if (::fstat(item, &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        // Listed and emptied through the item's own handle, never through its name.
        const FileDescriptor inner(::openat(item, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (inner.isOpen()) {
            ::fchmod(inner.get(), (st.st_mode & 07777) | S_IRWXU);
            if (const std::optional<std::vector<QByteArray>> names = entriesIn(inner.get()))
                for (const QByteArray& each : *names)
                    removeItemIn(inner.get(), each);
        }
    }
    // Failures inside are ignored, so a folder that still holds entries is not removed, and false
    // is returned.
    return stillLeadsTo(folder, name, st)
        && ::unlinkat(folder, name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

}  // namespace korv::platform
