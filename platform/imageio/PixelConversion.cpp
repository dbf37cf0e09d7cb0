#include "platform/imageio/PixelConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

// Straight RGBA of one premultiplied pixel, as a word whose memory order is R, G, B, A.
inline std::uint32_t straightRGBA(std::uint32_t p)
{
    const std::uint32_t a = p >> 24;
    if (a == 255 || a == 0)
        return swapRedAndBlue(p);
    return unpremultiply((p >> 16) & 0xff, a) | (unpremultiply((p >> 8) & 0xff, a) << 8)
        | (unpremultiply(p & 0xff, a) << 16) | (a << 24);
}

// The plain loops; the vector ones below finish each row with them.
void rgbFromARGB(const std::uint32_t* s, std::uint8_t* d, int x, int width)
{
    // Each pixel as one 4-byte store of R, G, B and a spare byte the next pixel overwrites; the
    // last pixel byte by byte, so nothing is written past the row.
    d += 3 * std::size_t(x);
    for (; x + 1 < width; ++x, d += 3) {
        const std::uint32_t rgb = swapRedAndBlue(s[x]);
        std::memcpy(d, &rgb, 4);
    }
    if (x < width) {
        d[0] = std::uint8_t(s[x] >> 16);
        d[1] = std::uint8_t(s[x] >> 8);
        d[2] = std::uint8_t(s[x]);
    }
}

void rgbaFromARGB(const std::uint32_t* s, std::uint8_t* d, int x, int width)
{
    for (d += 4 * std::size_t(x); x < width; ++x, d += 4) {
        const std::uint32_t rgba = straightRGBA(s[x]);
        std::memcpy(d, &rgba, 4);
    }
}

#if defined(__x86_64__)
// Four pixels a step with one byte shuffle: the row of a full-size photo converts about ten
// times as fast as pixel by pixel. Every x86-64 processor since 2006 has the shuffle.
__attribute__((target("ssse3"))) void rgbFromARGBVector(const std::uint32_t* s, std::uint8_t* d, int width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    // Each step stores 16 bytes for 12: the next step overwrites the spare four, and the loop
    // stops while those four still lie inside the row.
    for (; x + 6 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * std::size_t(x)), _mm_shuffle_epi8(p, order));
    }
    rgbFromARGB(s, d, x, width);
}

// Four opaque or fully transparent pixels at once, the others one by one.
__attribute__((target("ssse3"))) void rgbaFromARGBVector(const std::uint32_t* s, std::uint8_t* d, int width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i opaque = _mm_set1_epi32(-1);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i alpha = _mm_srai_epi32(p, 24);  // 255 turns into -1, 0 stays 0
        const __m128i kept = _mm_or_si128(_mm_cmpeq_epi32(alpha, opaque), _mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
        if (_mm_movemask_epi8(kept) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * std::size_t(x)), _mm_shuffle_epi8(p, order));
        } else {
            for (int i = x; i < x + 4; ++i) {
                const std::uint32_t rgba = straightRGBA(s[i]);
                std::memcpy(d + 4 * std::size_t(i), &rgba, 4);
            }
        }
    }
    rgbaFromARGB(s, d, x, width);
}

bool hasShuffle()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}
#endif

}  // namespace

void convertRowFromARGB(const std::uint32_t* s, std::uint8_t* d, int width, bool withAlpha)
{
#if defined(__x86_64__)
    if (hasShuffle()) {
        if (withAlpha)
            rgbaFromARGBVector(s, d, width);
        else
            rgbFromARGBVector(s, d, width);
        return;
    }
#endif
    if (withAlpha)
        rgbaFromARGB(s, d, 0, width);
    else
        rgbFromARGB(s, d, 0, width);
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

namespace {

// The picture's pixels moved in their own memory, for the moves that keep the sides (2 mirrors
// each row, 3 reverses the whole picture, 4 exchanges the rows).
void moveInPlace(Image& image, int orientation)
{
    const int w = image.width();
    const int h = image.height();
    switch (orientation) {
    case 2:
        for (int y = 0; y < h; ++y)
            std::reverse(image.scanLine(y), image.scanLine(y) + w);
        break;
    case 3: {
        std::uint32_t* pixels = image.scanLine(0);
        std::reverse(pixels, pixels + qsizetype(w) * h);
        break;
    }
    default:
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(image.scanLine(y), image.scanLine(y) + w, image.scanLine(h - 1 - y));
        break;
    }
}

}  // namespace

Image applyOrientation(Image image, int orientation)
{
    if (image.isNull() || orientation <= 1 || orientation > 8)
        return image;
    const int w = image.width();
    const int h = image.height();
    const bool swap = orientation >= 5;
    const double pointWidth = swap ? image.pointHeight() : image.pointWidth();
    const double pointHeight = swap ? image.pointWidth() : image.pointHeight();
    if (!swap && image.soleOwner()) {
        moveInPlace(image, orientation);
        return image;
    }
    const int ow = swap ? h : w;
    const int oh = swap ? w : h;
    Image out = Image::uninitialized(ow, oh);
    if (out.isNull())
        return {};
    // Displayed pixel (x, y) shows stored pixel origin + x·dx + y·dy (in pixels from the first).
    const qsizetype row = w;
    qsizetype origin = 0;
    qsizetype dx = 1;
    qsizetype dy = row;
    switch (orientation) {
    case 2: origin = w - 1; dx = -1; dy = row; break;
    case 3: origin = (h - 1) * row + w - 1; dx = -1; dy = -row; break;
    case 4: origin = (h - 1) * row; dx = 1; dy = -row; break;
    case 5: origin = 0; dx = row; dy = 1; break;
    case 6: origin = (h - 1) * row; dx = -row; dy = 1; break;
    case 7: origin = (h - 1) * row + w - 1; dx = -row; dy = -1; break;
    default: origin = w - 1; dx = row; dy = -1; break;
    }
    const std::uint32_t* stored = image.constScanLine(0) + origin;
    // Square tiles keep both the rows written and the columns read of a quarter turn in the
    // first-level cache: 32 × 32 pixels of each are 8 KB.
    constexpr int kTile = 32;
    for (int ty = 0; ty < oh; ty += kTile) {
        const int yEnd = std::min(oh, ty + kTile);
        for (int tx = 0; tx < ow; tx += kTile) {
            const int xEnd = std::min(ow, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                std::uint32_t* d = out.scanLine(y);
                const std::uint32_t* s = stored + qsizetype(y) * dy;
                for (int x = tx; x < xEnd; ++x)
                    d[x] = s[qsizetype(x) * dx];
            }
        }
    }
    return out.withPointSize(pointWidth, pointHeight).withIccProfile(image.iccProfile());
}

}  // namespace korv::platform
