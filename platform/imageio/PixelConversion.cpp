#include "platform/imageio/PixelConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace korv::platform {
namespace {

// The conversions below store a pixel's bytes with one 32-bit write each.
static_assert(std::endian::native == std::endian::little);

inline std::uint8_t premultiply(int c, int a) { return std::uint8_t((c * a + 127) / 255); }

// ceil(2^32 / a) for each alpha: n × it >> 32 is n / a rounded down for every n below 2^16
// (the excess over n / a stays under 2^-16, and n / a falls at least 1 / a short of the next
// whole number), so un-premultiplying needs no division per pixel.
constexpr std::array<std::uint64_t, 256> kReciprocals = [] {
    std::array<std::uint64_t, 256> r{};
    for (std::uint64_t a = 1; a < 256; ++a)
        r[a] = ((std::uint64_t(1) << 32) + a - 1) / a;
    return r;
}();

// Straight colour of a premultiplied channel c under alpha a (0 < a < 255): c × 255 / a to
// the nearest, at most 255.
inline std::uint32_t unpremultiply(std::uint32_t c, std::uint32_t a)
{
    const std::uint64_t q = (std::uint64_t(c * 255 + a / 2) * kReciprocals[a]) >> 32;
    return std::uint32_t(std::min<std::uint64_t>(q, 255));
}

// A pixel's R, G and B as the low three bytes of a word, in memory order R, G, B, with its
// alpha byte above.
inline std::uint32_t swapRedAndBlue(std::uint32_t p)
{
    return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

}  // namespace

void convertRowToARGB(const std::uint8_t* s, std::uint32_t* d, int width, int bands)
{
    switch (bands) {
    case 1:
        for (int x = 0; x < width; ++x)
            d[x] = packARGB(255, s[x], s[x], s[x]);
        break;
    case 2:
        for (int x = 0; x < width; ++x) {
            const int a = s[2 * x + 1];
            const int g = premultiply(s[2 * x], a);
            d[x] = packARGB(a, g, g, g);
        }
        break;
    case 3:
        for (int x = 0; x < width; ++x)
            d[x] = packARGB(255, s[3 * x], s[3 * x + 1], s[3 * x + 2]);
        break;
    default:
        for (int x = 0; x < width; ++x) {
            const int a = s[4 * x + 3];
            d[x] = a == 255 ? packARGB(255, s[4 * x], s[4 * x + 1], s[4 * x + 2])
                            : packARGB(a, premultiply(s[4 * x], a), premultiply(s[4 * x + 1], a),
                                       premultiply(s[4 * x + 2], a));
        }
    }
}

void convertRowFromARGB(const std::uint32_t* s, std::uint8_t* d, int width, bool withAlpha)
{
    if (!withAlpha) {
        // Each pixel as one 4-byte store of R, G, B and a spare byte the next pixel overwrites;
        // the last pixel byte by byte, so nothing is written past the row.
        int x = 0;
        for (; x + 1 < width; ++x, d += 3) {
            const std::uint32_t rgb = swapRedAndBlue(s[x]);
            std::memcpy(d, &rgb, 4);
        }
        if (x < width) {
            d[0] = std::uint8_t(s[x] >> 16);
            d[1] = std::uint8_t(s[x] >> 8);
            d[2] = std::uint8_t(s[x]);
        }
        return;
    }
    for (int x = 0; x < width; ++x, d += 4) {
        const std::uint32_t p = s[x];
        const std::uint32_t a = p >> 24;
        std::uint32_t rgba;
        if (a == 255 || a == 0)
            rgba = swapRedAndBlue(p);
        else
            rgba = unpremultiply((p >> 16) & 0xff, a) | (unpremultiply((p >> 8) & 0xff, a) << 8)
                | (unpremultiply(p & 0xff, a) << 16) | (a << 24);
        std::memcpy(d, &rgba, 4);
    }
}

bool isOpaque(const Image& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // A branch-free pass over the row: it runs at memory speed, where stopping at the first
        // transparent pixel would cost a test per pixel in the common, opaque case.
        const std::uint32_t* s = image.constScanLine(y);
        std::uint32_t all = 0xffffffffu;
        for (int x = 0; x < image.width(); ++x)
            all &= s[x];
        if ((all >> 24) != 0xff)
            return false;
    }
    return true;
}

Image applyOrientation(const Image& image, int orientation)
{
    if (image.isNull() || orientation <= 1 || orientation > 8)
        return image;
    const int w = image.width();
    const int h = image.height();
    const bool swap = orientation >= 5;
    const int ow = swap ? h : w;
    const int oh = swap ? w : h;
    Image out = Image::uninitialized(ow, oh);
    if (out.isNull())
        return {};
    // For each displayed pixel (x, y), the stored pixel it shows.
    auto sourceOf = [&](int x, int y, int& sx, int& sy) {
        switch (orientation) {
        case 2: sx = w - 1 - x; sy = y; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sx = x; sy = h - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = h - 1 - x; break;
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;
        default: sx = w - 1 - y; sy = x; break;
        }
    };
    // Work in tiles so that column-wise reads of the rotations stay in cache.
    constexpr int kTile = 64;
    for (int ty = 0; ty < oh; ty += kTile) {
        for (int tx = 0; tx < ow; tx += kTile) {
            for (int y = ty; y < std::min(oh, ty + kTile); ++y) {
                std::uint32_t* d = out.scanLine(y);
                for (int x = tx; x < std::min(ow, tx + kTile); ++x) {
                    int sx = 0;
                    int sy = 0;
                    sourceOf(x, y, sx, sy);
                    d[x] = image.constScanLine(sy)[sx];
                }
            }
        }
    }
    return out.withPointSize(swap ? image.pointHeight() : image.pointWidth(),
                             swap ? image.pointWidth() : image.pointHeight())
        .withIccProfile(image.iccProfile());
}

}  // namespace korv::platform
