/*
 * Fills a buffer from a file descriptor at an explicit offset with pread, looping until all bytes
 * arrive.
 */
#include "platform/imageio/ReadAt.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace korv::platform {

bool readAt(int fd, char* to, qint64 at, qint64 count, QString* why)
{
    while (count > 0) {
        const ssize_t got = ::pread(fd, to, size_t(count), off_t(at));
        // An interrupted call is retried with the same buffer, offset and count.
        if (got < 0 && errno == EINTR)
            continue;
        // A zero return means the file ended before count bytes arrived; a negative one reports
        // errno.
        if (got <= 0) {
            *why = got == 0 ? QStringLiteral("the file got shorter while its metadata was read")
                            : QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        to += got;
        at += got;
        count -= got;
    }
    return true;
}

}  // namespace korv::platform
