/*
 * Scales and crops Images. resample wraps the pixel buffer as a four-band 8-bit libvips image and
 * resizes it with a Lanczos 3 kernel by width and height over the extent. It then copies libvips'
 * output into a new Image of exactly the asked size, clamping each colour channel to its alpha.
 * cropped copies the rows of the clipped rectangle directly. Both give the result the source's ICC
 * profile.
 */
#include "platform/imageio/Resample.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/VipsRuntime.h"

#include <vips/vips.h>

#include <algorithm>
#include <cstring>

namespace korv::platform {

Image resample(const Image& image, int width, int height)
{
    // An extent equal to the picture's own size makes the scale exactly width over the picture's
    // width.
    return resample(image, width, height, QSizeF(image.width(), image.height()));
}

Image resample(const Image& image, int width, int height, const QSizeF& extent)
{
    if (image.isNull() || width <= 0 || height <= 0 || extent.isEmpty())
        return {};
    // Same size and extent: the picture is returned as it is, skipping libvips and the alpha
    // clamp.
    if (width == image.width() && height == image.height() && extent == QSizeF(image.width(), image.height()))
        return image;
    ensureVips();
    // Premultiplied pixels resample without dark fringes at transparent edges.
    const GObjectRef<VipsImage> in(vips_image_new_from_memory(image.constBits(),
                                                              size_t(image.stride()) * size_t(image.height()),
                                                              image.width(), image.height(), 4, VIPS_FORMAT_UCHAR));
    // On failure the pending libvips error is taken and a null picture returned.
    if (!in) {
        takeVipsError();
        return {};
    }
    GObjectRef<VipsImage> out;
    // For example, width 250 from an extent 1000 wide gives hscale 0.25, even when the decoded
    // picture is 1003 pixels wide.
    const double hscale = width / extent.width();
    const double vscale = height / extent.height();
    if (vips_resize(in.get(), out.out(), hscale, "vscale", vscale, "kernel", VIPS_KERNEL_LANCZOS3, nullptr)) {
        takeVipsError();
        return {};
    }
    shareVipsCores(out.get());
    size_t size = 0;
    void* memory = vips_image_write_to_memory(out.get(), &size);
    const int outWidth = vips_image_get_width(out.get());
    const int outHeight = vips_image_get_height(out.get());
    // The resized image is dropped once its size is known; the written block stays owned here
    // until g_free.
    out.reset();
    if (!memory) {
        takeVipsError();
        return {};
    }
    // Always exactly width × height, even though libvips' rounded size may differ by a pixel.
    Image result = Image::uninitialized(width, height);
    if (result.isNull()) {
        g_free(memory);
        return {};
    }
    const auto* src = static_cast<const std::uint32_t*>(memory);
    for (int y = 0; y < height; ++y) {
        // libvips rounds the output size; repeat the last row or column where it came out short.
        const std::uint32_t* row = src + size_t(std::min(y, outHeight - 1)) * size_t(outWidth);
        std::uint32_t* d = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[std::min(x, outWidth - 1)];
            // Each pixel is a 32-bit word with alpha in the top byte. Opaque pixels cannot exceed
            // their alpha and are copied unchanged; for example, alpha 100 with red 120 from
            // ringing becomes red 100.
            const std::uint32_t a = p >> 24;
            if (a == 255) {
                d[x] = p;
                continue;
            }
            // The kernel's overshoot must not leave a colour brighter than its alpha allows.
            d[x] = (a << 24) | (std::min<std::uint32_t>((p >> 16) & 0xff, a) << 16)
                 | (std::min<std::uint32_t>((p >> 8) & 0xff, a) << 8) | std::min<std::uint32_t>(p & 0xff, a);
        }
    }
    g_free(memory);
    // The colour profile of the input is carried over unchanged.
    return result.withIccProfile(image.iccProfile());
}

Image cropped(const Image& image, const QRect& rect)
{
    // For example, a 20×20 rect at (-10,-10) keeps only the picture's 10×10 top-left corner.
    const QRect area = rect.intersected(QRect(0, 0, image.width(), image.height()));
    if (image.isNull() || area.isEmpty())
        return {};
    Image result = Image::uninitialized(area.width(), area.height());
    if (result.isNull())
        return {};
    // Rows are copied as four-byte pixels, starting area.x() pixels into each source line.
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(result.scanLine(y), image.constScanLine(area.y() + y) + area.x(), size_t(area.width()) * 4);
    return result.withIccProfile(image.iccProfile());
}

}  // namespace korv::platform
