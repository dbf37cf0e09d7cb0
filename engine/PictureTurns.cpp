#include "engine/PictureTurns.h"

#include "engine/CanvasParts.h"
#include "engine/DrawingSupport.h"
#include "engine/PixelArithmetic.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Geometry.h"

#include <cmath>

using korv::platform::AffineTransform;
using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::Rect;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The eight ways to lay a picture on its grid, numbered like the EXIF orientations: code k is
// the transform that shows a picture stored with orientation k upright (2 mirrors left to
// right, 6 turns a quarter clockwise, 8 a quarter counter-clockwise, ...). As a matrix on
// coordinates about the centre, x to the right and y downwards.
struct GridMatrix {
    int a, b, c, d;  // x' = a·x + b·y, y' = c·x + d·y
};
constexpr GridMatrix kGrid[8] = {
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {-1, 0, 0, -1}, {1, 0, 0, -1},
    {0, 1, 1, 0}, {0, -1, 1, 0}, {0, -1, -1, 0}, {0, 1, -1, 0},
};

}  // namespace

std::optional<int> quarterTurn(double degrees)
{
    const double rest = std::fmod(degrees, 360.0);
    if (!std::isfinite(rest) || std::fmod(rest, 90.0) != 0)
        return std::nullopt;
    static constexpr int codes[] = {1, 8, 3, 6};
    return codes[(int(rest / 90.0) + 4) % 4];
}

int composedMove(int first, int then)
{
    const GridMatrix& f = kGrid[first - 1];
    const GridMatrix& t = kGrid[then - 1];
    const GridMatrix m{t.a * f.a + t.b * f.c, t.a * f.b + t.b * f.d, t.c * f.a + t.d * f.c, t.c * f.b + t.d * f.d};
    for (int k = 0; k < 8; ++k)
        if (kGrid[k].a == m.a && kGrid[k].b == m.b && kGrid[k].c == m.c && kGrid[k].d == m.d)
            return k + 1;
    return 1;
}

korv::platform::Size turnedBox(double w, double h, double radians)
{
    return AffineTransform::rotation(radians).mapRect(Rect{0, 0, w, h}).size();
}

ResultLimit::Size turnedCanvasSize(qint64 w, qint64 h, double degrees)
{
    if (const auto code = quarterTurn(degrees))
        return *code == 8 || *code == 6 ? ResultLimit::Size{h, w} : ResultLimit::Size{w, h};
    const auto box = turnedBox(double(w), double(h), degrees * kRadiansPerDegree);
    if (!std::isfinite(box.width) || !std::isfinite(box.height))
        return {w, h};
    return {qint64(box.width), qint64(box.height)};
}

Image turnedOnCanvas(const Image& picture, double degrees)
{
    const double radians = degrees * kRadiansPerDegree;
    const double w = picture.width();
    const double h = picture.height();
    const auto box = turnedBox(w, h, radians);
    const int width = truncateToInt(box.width);
    const int height = truncateToInt(box.height);
    if (!ResultLimit::fits(width, height))
        return {};
    const auto draw = [&](BitmapContext& context) {
        context.setShouldAntialias(true);
        context.setInterpolationQuality(BitmapContext::InterpolationQuality::High);
        context.translate(box.width / 2, box.height / 2);
        context.rotate(radians);
        context.drawImage(picture, Rect{-w / 2, -h / 2, w, h});
    };
    // A turned picture larger than one drawing surface is drawn in parts.
    if (width > BitmapContext::largestSide() || height > BitmapContext::largestSide())
        return korv::drawnOnClearCanvas(width, height, draw).withIccProfile(picture.iccProfile());
    BitmapContext context(width, height, BitmapContext::AlphaInfo::PremultipliedLast);
    if (context.isNull())
        context = BitmapContext(width, height, BitmapContext::AlphaInfo::NoneSkipFirst);
    if (context.isNull())
        return {};
    draw(context);
    return context.takeImage().withIccProfile(picture.iccProfile());
}
