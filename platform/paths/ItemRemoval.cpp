#include "platform/paths/ItemRemoval.h"

#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {

void removeItemIn(int folder, const QByteArray& name)
{
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(folder, name.constData(), 0);
        return;
    }
    const FileDescriptor inner(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (inner.isOpen()) {
        ::fchmod(inner.get(), (st.st_mode & 07777) | S_IRWXU);
        if (const std::optional<std::vector<QByteArray>> names = entriesIn(inner.get()))
            for (const QByteArray& each : *names)
                removeItemIn(inner.get(), each);
    }
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
}

}  // namespace korv::platform
