#pragma once

// Reading colours back from drawn pictures and written files, and making plain test pictures.

#include "platform/graphics/Image.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <ostream>

// Its own namespace: tests/support/PixelProbe has an Rgba of other conventions in the same
// support library.
namespace korv::test::drawing {

// A colour with straight alpha, 0 to 255 each.
struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// Every channel within the tolerance.
bool isNear(const Rgba& actual, const Rgba& expected, int tolerance = 2);

// Pixel (x, y) counted from the top left.
Rgba rgbaAt(const platform::Image& image, int x, int y);
// The same read from a file by ImageMagick.
Rgba rgbaAt(const QString& path, int x, int y);

// The pixels for which the test holds: how many and the rectangle around them (top-left origin).
struct Region {
    int count = 0;
    QRect bounds;
};
Region regionWhere(const platform::Image& image, const std::function<bool(const Rgba&)>& test);

// A one-colour picture file made by ImageMagick (colour as "rgb(128,128,128)" or a name).
void makeFlatPicture(const QString& path, int width, int height, const QString& colour);
// A picture whose pixels tell where they are: red = x % 256, green = y % 256, blue 64.
QImage positionsPicture(int width, int height);

}  // namespace korv::test::drawing
