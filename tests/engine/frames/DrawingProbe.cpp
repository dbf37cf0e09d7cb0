/*
 * Implements the pixel probes: engine Images are read and converted from premultiplied to straight
 * alpha, and files are read through pixelAt. regionWhere scans every pixel once, and the test
 * pictures are made with convert or drawn pixel by pixel.
 */
#include "DrawingProbe.h"

#include "support/Fixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>

namespace korv::test::drawing {

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << '(' << c.r << ',' << c.g << ',' << c.b << ',' << c.a << ')';
}

bool isNear(const Rgba& actual, const Rgba& expected, int tolerance)
{
    // Each channel, alpha included, may differ by at most tolerance, inclusive.
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
}

Rgba rgbaAt(const platform::Image& image, int x, int y)
{
    const std::uint32_t p = image.pixel(x, y);
    const int a = platform::alphaOf(p);
    // Fully transparent pixels read as all zero, which also keeps the division below off a zero
    // alpha.
    if (a == 0)
        return {0, 0, 0, 0};
    // Rounded unpremultiply: a stored 64 at alpha 128 gives (64 × 255 + 64) / 128 = 128.
    auto straight = [a](int c) { return (c * 255 + a / 2) / a; };
    return {straight(platform::redOf(p)), straight(platform::greenOf(p)), straight(platform::blueOf(p)), a};
}

Rgba rgbaAt(const QString& path, int x, int y)
{
    const QStringList parts = pixelAt(path, x, y).split(QLatin1Char(','));
    // Anything but four comma-separated numbers fails the test and reads as zero, so the caller
    // can go on.
    if (parts.size() != 4) {
        ADD_FAILURE() << "no pixel read from " << path.toStdString();
        return {};
    }
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
}

Region regionWhere(const platform::Image& image, const std::function<bool(const Rgba&)>& test)
{
    Region region;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(rgbaAt(image, x, y))) {
                ++region.count;
                // bounds starts null and uniting with a null rectangle yields the other one, so
                // the first hit sets it; with no hits the region keeps count 0 and a null
                // rectangle.
                region.bounds = region.bounds.united(QRect(x, y, 1, 1));
            }
    return region;
}

void makeFlatPicture(const QString& path, int width, int height, const QString& colour)
{
    convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("xc:") + colour,
             path});
}

QImage positionsPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 64));
    return picture;
}

}  // namespace korv::test::drawing
