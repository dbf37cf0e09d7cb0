#include "platform/imageio/ShrinkOnLoad.h"

#include "platform/imageio/VipsFormatCalls.h"

#include <QSize>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace korv::platform {
namespace {

GObjectRef<VipsImage> opened(const ImageFormat& format, VipsSource* source)
{
    GObjectRef<VipsImage> out;
    if (vipsLoadSource(format, source, out.out(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR,
                       nullptr))
        out.reset();
    return out;
}

// With one integer (or boolean) option of the loader.
GObjectRef<VipsImage> openedWith(const ImageFormat& format, VipsSource* source, const char* option, int value)
{
    GObjectRef<VipsImage> out;
    if (vipsLoadSource(format, source, out.out(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR,
                       option, value, nullptr))
        out.reset();
    return out;
}

GObjectRef<VipsImage> openedAtScale(const ImageFormat& format, VipsSource* source, double scale)
{
    GObjectRef<VipsImage> out;
    if (vipsLoadSource(format, source, out.out(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR,
                       "scale", scale, nullptr))
        out.reset();
    return out;
}

QSize sizeOf(VipsImage* image)
{
    return {vips_image_get_width(image), vips_image_get_height(image)};
}

// By how much both sides of a picture of size go down to width × height, at most to one pixel.
double commonShrink(const QSize& size, int width, int height)
{
    const double across = std::min(double(size.width()) / width, double(size.width()));
    const double down = std::min(double(size.height()) / height, double(size.height()));
    return std::min(across, down);
}

// libjpeg's block shrink sharpens: it leaves at least a factor of two to the resampler.
int jpegShrink(double shrink)
{
    return shrink >= 16 ? 8 : shrink >= 8 ? 4 : shrink >= 4 ? 2 : 1;
}

// The sizes of levels 0 to count - 1 that the loader opens by option, when each is about whole /
// (firstDivisor · 2^level); empty when the file is no such pyramid.
std::vector<QSize> pyramid(const ImageFormat& format, VipsSource* source, const char* option, int count,
                           const QSize& whole, int firstDivisor)
{
    std::vector<QSize> levels;
    for (int level = 0; level < count; ++level) {
        const GObjectRef<VipsImage> opening = openedWith(format, source, option, level);
        if (!opening)
            return {};
        const QSize size = sizeOf(opening.get());
        const int divisor = firstDivisor << level;
        if (std::abs(size.width() - whole.width() / divisor) > 5 || size.width() < 2
            || std::abs(size.height() - whole.height() / divisor) > 5 || size.height() < 2)
            return {};
        levels.push_back(size);
    }
    return levels;
}

// The smallest level at least width × height; the first when none is.
int pyramidLevel(const std::vector<QSize>& levels, int width, int height)
{
    for (int level = int(levels.size()) - 1; level >= 0; --level)
        if (commonShrink(levels[size_t(level)], width, height) >= 1.0)
            return level;
    return 0;
}

// A pyramid of pages each half the one before, or the first page.
GObjectRef<VipsImage> pageLevel(const ImageFormat& format, VipsSource* source, VipsImage* header, int width, int height)
{
    const int pages = vips_image_get_n_pages(header);
    const std::vector<QSize> levels = pages < 2 ? std::vector<QSize>()
                                                : pyramid(format, source, "page", pages, sizeOf(header), 1);
    return levels.empty() ? opened(format, source)
                          : openedWith(format, source, "page", pyramidLevel(levels, width, height));
}

}  // namespace

GObjectRef<VipsImage> shrunkOnLoad(const ImageFormat& format, VipsSource* source, int width, int height)
{
    GObjectRef<VipsImage> header;
    if (vipsLoadSource(format, source, header.out(), "fail_on", VIPS_FAIL_ON_ERROR, nullptr))
        return {};
    const QSize whole = sizeOf(header.get());
    switch (format.format) {
    case FileFormat::Jpeg:
        return openedWith(format, source, "shrink", jpegShrink(commonShrink(whole, width, height)));
    case FileFormat::WebP: {
        const QSize page(whole.width(), vips_image_get_page_height(header.get()));
        return openedAtScale(format, source, 1.0 / std::max(1.0, commonShrink(page, width, height)));
    }
    case FileFormat::Heic: {
        const GObjectRef<VipsImage> stored = openedWith(format, source, "thumbnail", TRUE);
        const bool smaller = stored && vips_image_get_width(stored.get()) < whole.width();
        return openedWith(format, source, "thumbnail",
                          smaller && commonShrink(sizeOf(stored.get()), width, height) > 1.0);
    }
    case FileFormat::Tiff: {
        const std::vector<QSize> levels = pyramid(format, source, "subifd", vips_image_get_n_subifds(header.get()),
                                                  whole, 2);
        if (!levels.empty())
            return openedWith(format, source, "subifd", pyramidLevel(levels, width, height));
        return pageLevel(format, source, header.get(), width, height);
    }
    case FileFormat::Jpeg2000:
        return pageLevel(format, source, header.get(), width, height);
    default:
        return opened(format, source);
    }
}

}  // namespace korv::platform
