#include "platform/imageio/PixelConversion.h"

#include <algorithm>

namespace korv::platform {
namespace {

inline std::uint8_t premultiply(int c, int a) { return std::uint8_t((c * a + 127) / 255); }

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

QByteArray interleavedFromImage(const Image& image, bool withAlpha)
{
    const int w = image.width();
    const int h = image.height();
    const int bands = withAlpha ? 4 : 3;
    QByteArray out(qsizetype(w) * h * bands, Qt::Uninitialized);
    auto* d = reinterpret_cast<std::uint8_t*>(out.data());
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = image.constScanLine(y);
        for (int x = 0; x < w; ++x, d += bands) {
            const std::uint32_t p = s[x];
            const int a = alphaOf(p);
            if (!withAlpha || a == 255 || a == 0) {
                d[0] = std::uint8_t(redOf(p));
                d[1] = std::uint8_t(greenOf(p));
                d[2] = std::uint8_t(blueOf(p));
            } else {
                d[0] = std::uint8_t(std::min(255, (redOf(p) * 255 + a / 2) / a));
                d[1] = std::uint8_t(std::min(255, (greenOf(p) * 255 + a / 2) / a));
                d[2] = std::uint8_t(std::min(255, (blueOf(p) * 255 + a / 2) / a));
            }
            if (withAlpha)
                d[3] = std::uint8_t(a);
        }
    }
    return out;
}

bool isOpaque(const Image& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* s = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if ((s[x] >> 24) != 0xff)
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
