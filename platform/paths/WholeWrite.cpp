/*
 * Calls write in a loop until every byte is out, retrying on EINTR and going on from where a short
 * write stopped.
 */
#include "platform/paths/WholeWrite.h"

#include <cerrno>
#include <unistd.h>

namespace korv::platform {

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes would loop forever, so it ends the loop with EIO set.
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace korv::platform
