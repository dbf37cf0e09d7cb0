#pragma once

// Row loops shared by the filter kernels (not part of the library's interface).

#include "platform/filters/FilterThreads.h"
#include "platform/graphics/Image.h"

#include <cstdint>

namespace korv::platform::detail {

// Limited to 0..1; not a number gives 0.
inline float clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// 0..1 (limited to that range) as 0..255, rounded.
inline std::uint32_t toByte(float v)
{
    return std::uint32_t(clamp01(v) * 255.0f + 0.5f);
}

// A picture of the same size and colour profile for a kernel to fill; null on no memory.
inline Image blankLike(const Image& source)
{
    Image result = Image::uninitialized(source.width(), source.height());
    if (result.isNull())
        return {};
    return result.withIccProfile(source.iccProfile());
}

// Calls rowBody(y, in, out) for every row, rows split over threads.
template <class RowBody>
Image mapRows(const Image& source, qint64 costPerPixel, RowBody rowBody)
{
    if (source.isNull())
        return {};
    Image result = blankLike(source);
    if (result.isNull())
        return {};
    const int width = source.width();
    auto* out = reinterpret_cast<std::uint32_t*>(result.bits());
    const auto* in = reinterpret_cast<const std::uint32_t*>(source.constBits());
    forEachRange(source.height(), qint64(width) * costPerPixel, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            rowBody(y, in + qsizetype(y) * width, out + qsizetype(y) * width);
    });
    return result;
}

// Like mapRows, but a source no one else holds receives the results in its own pixels, so the
// filter needs no second picture: rowBody(y, in, out) may then get in == out, and must read each
// pixel before it writes it and write no other.
template <class RowBody>
Image mapPixelsInPlace(Image source, qint64 costPerPixel, RowBody rowBody)
{
    if (!source.soleOwner())
        return mapRows(source, costPerPixel, rowBody);
    const int width = source.width();
    auto* pixels = reinterpret_cast<std::uint32_t*>(source.bits());
    forEachRange(source.height(), qint64(width) * costPerPixel, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            rowBody(y, pixels + qsizetype(y) * width, pixels + qsizetype(y) * width);
    });
    // A new picture has its pixel size as its point size; so has this one.
    return source.withPointSize(width, source.height());
}

}  // namespace korv::platform::detail
