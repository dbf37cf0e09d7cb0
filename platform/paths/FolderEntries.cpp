/*
 * Lists the names in a folder held by its descriptor, without "." and "..", answering nothing with
 * errno set when it cannot be opened or read.
 */
#include "platform/paths/FolderEntries.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace korv::platform {

std::optional<std::vector<QByteArray>> entriesIn(int folder)
{
    // A new descriptor for ".": closedir closes what fdopendir takes, so the caller's folder stays
    // open.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        errno = error;
        return std::nullopt;
    }
    std::vector<QByteArray> names;
    // readdir answers null both at the end and on failure; only errno cleared first tells them
    // apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return names;
}

}  // namespace korv::platform
