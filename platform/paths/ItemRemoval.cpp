#include "platform/paths/ItemRemoval.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
        std::vector<QByteArray> names;
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        for (const QByteArray& inner : names)
            removeItemIn(::dirfd(dir), inner);
        ::closedir(dir);
    } else if (fd >= 0) {
        ::close(fd);
    }
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
}

}  // namespace korv::platform
