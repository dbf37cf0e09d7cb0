/*
 * Helpers for pixel checks in tests: pixelUp maps a drawing-coordinate point to a stored row and
 * splits the packed pixel into an Rgba, and near compares two such values channel by channel.
 */
#include "support/PixelProbe.h"

#include <cstdlib>

namespace korv::test {

std::ostream& operator<<(std::ostream& os, const Rgba& p)
{
    return os << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Rgba pixelUp(const platform::Image& image, int x, int y)
{
    // Rows are stored top first, so y is flipped: in a 10-row image, y = 0 reads row 9.
    const std::uint32_t p = image.pixel(x, image.height() - 1 - y);
    return {platform::redOf(p), platform::greenOf(p), platform::blueOf(p), platform::alphaOf(p)};
}

bool near(const Rgba& actual, const Rgba& expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
}

int inkCount(const platform::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            count += (row[x] >> 24) != 0;
    }
    return count;
}

}  // namespace korv::test
