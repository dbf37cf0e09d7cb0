#include "platform/imageio/VipsRuntime.h"

#include <vips/vips.h>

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

QString takeVipsError()
{
    QString text = QString::fromUtf8(vips_error_buffer()).trimmed();
    vips_error_clear();
    return text;
}

}  // namespace korv::platform
