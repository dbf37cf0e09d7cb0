/*
 * Builds small premultiplied test pictures from per-pixel straight colour functions and compares
 * them. makeImage calls the callback once per pixel, premultiplies its three colour channels by
 * its alpha and stores the result. solid and photoLike just supply such callbacks. samePixels and
 * largestDifference compare two results, and describe formats one stored pixel for failure
 * messages.
 */
#pragma once

// Small synthetic pictures for the filter tests.

#include "platform/graphics/Image.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace korv::test {

using platform::Image;

// A picture whose straight colour and alpha (0..255) come from f(x, y).
inline Image makeImage(int width, int height, const std::function<std::uint32_t(int x, int y)>& straightArgb)
{
    // The loops below write every pixel, so nothing has to be cleared first.
    Image image = Image::uninitialized(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = straightArgb(x, y);
            const std::uint32_t a = p >> 24;
            // Premultiplies one channel by alpha with rounding to nearest: c 100 at a 128 gives
            // (12800 + 127) / 255 = 50. Results stay within 0..255 because both c and a do.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            image.scanLine(y)[x] =
                (a << 24) | (pre((p >> 16) & 0xff) << 16) | (pre((p >> 8) & 0xff) << 8) | pre(p & 0xff);
        }
    return image;
}

inline Image solid(int width, int height, std::uint32_t straightArgb)
{
    return makeImage(width, height, [straightArgb](int, int) { return straightArgb; });
}

// A colourful, detailed picture: gradients, stripes and a half-transparent corner.
inline Image photoLike(int width, int height)
{
    return makeImage(width, height, [width, height](int x, int y) {
        // Red ramps from 0 in the first column to 255 in the last, for example x 3 of width 8
        // gives 765 / 7 = 109. The max keeps a one-pixel width from dividing by zero.
        const std::uint32_t r = std::uint32_t(x * 255 / std::max(1, width - 1));
        const std::uint32_t g = std::uint32_t(y * 255 / std::max(1, height - 1));
        // Blue alternates between 220 and 30 in cells 7 columns wide and 5 rows tall.
        const std::uint32_t b = std::uint32_t(((x / 7 + y / 5) % 2) ? 220 : 30);
        // Only the first eighth of rows and columns is half transparent, so pictures narrower or
        // shorter than 8 have no translucent pixel.
        const std::uint32_t a = (x < width / 8 && y < height / 8) ? 128 : 255;
        return (a << 24) | (r << 16) | (g << 8) | b;
    });
}

inline bool samePixels(const Image& a, const Image& b)
{
    // A null picture or a size mismatch counts as different, even for two null pictures.
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Largest difference of one channel between two pictures of the same size.
inline int largestDifference(const Image& a, const Image& b)
{
    // Walks a's size only, so b must be at least as large. All four bytes are compared, alpha
    // included.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = int((a.pixel(x, y) >> shift) & 0xff) - int((b.pixel(x, y) >> shift) & 0xff);
                worst = std::max(worst, std::abs(d));
            }
    return worst;
}

inline QString describe(std::uint32_t p)
{
    // Prints the channels as stored, so the colour values are premultiplied.
    return QStringLiteral("a%1 r%2 g%3 b%4")
        .arg(p >> 24)
        .arg((p >> 16) & 0xff)
        .arg((p >> 8) & 0xff)
        .arg(p & 0xff);
}

}  // namespace korv::test
