#include "platform/imageio/VipsFormatCalls.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/VipsRuntime.h"

#include <cstdarg>

namespace korv::platform {
namespace {

int missing(const ImageFormat& format, const char* what)
{
    vips_error("korvalume", "libvips has no %s for %s files", what, format.name.toUtf8().constData());
    return -1;
}

}  // namespace

int vipsLoad(const ImageFormat& format, const char* path, VipsImage** out, ...)
{
    if (format.loader.isEmpty())
        return missing(format, "loader");
    va_list options;
    va_start(options, out);
    const int result = vips_call_split(format.loader.constData(), options, path, out);
    va_end(options);
    return result;
}

int vipsLoadBuffer(const ImageFormat& format, const QByteArray& data, VipsImage** out, ...)
{
    if (format.loader.isEmpty())
        return missing(format, "loader");
    VipsBlob* blob = vips_blob_new(nullptr, data.constData(), size_t(data.size()));
    va_list options;
    va_start(options, out);
    const int result = vips_call_split((format.loader + "_buffer").constData(), options, blob, out);
    va_end(options);
    vips_area_unref(VIPS_AREA(blob));
    return result;
}

int vipsSaveBuffer(const ImageFormat& format, VipsImage* in, void** buffer, size_t* length, ...)
{
    *buffer = nullptr;
    *length = 0;
    if (format.saver.isEmpty())
        return missing(format, "saver");
    // The caller's image stays as it was; the encoder's threads are counted on a copy.
    GObjectRef<VipsImage> shared;
    if (vips_copy(in, shared.out(), nullptr))
        return -1;
    shareVipsCores(shared.get());
    VipsArea* area = nullptr;
    va_list options;
    va_start(options, length);
    const int result = vips_call_split((format.saver + "_buffer").constData(), options, shared.get(), &area);
    va_end(options);
    if (area) {
        if (!result) {
            // The bytes become the caller's.
            *buffer = area->data;
            *length = area->length;
            area->free_fn = nullptr;
        }
        vips_area_unref(area);
    }
    return result;
}

}  // namespace korv::platform
