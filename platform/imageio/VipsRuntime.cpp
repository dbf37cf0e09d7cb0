#include "platform/imageio/VipsRuntime.h"

#include <QThread>

#include <vips/vips.h>

#include <algorithm>

#include <mutex>

namespace korv::platform {

void ensureVips()
{
    static std::once_flag once;
    std::call_once(once, [] {
        VIPS_INIT("korvalume");
        // Our pictures are decoded once and dropped: libvips' operation cache would only hold memory.
        vips_cache_set_max(0);
    });
}

void setVipsPhotosAtOnce(int photos)
{
    ensureVips();
    static const int cores = std::max(1, QThread::idealThreadCount());
    vips_concurrency_set(std::max(1, cores / std::max(1, photos)));
}

QString takeVipsError()
{
    QString text = QString::fromUtf8(vips_error_buffer()).trimmed();
    vips_error_clear();
    return text;
}

}  // namespace korv::platform
