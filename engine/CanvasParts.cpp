#include "engine/CanvasParts.h"

#include "platform/imageio/Resample.h"

#include <algorithm>
#include <cstring>

using korv::platform::BitmapContext;
using korv::platform::Image;

namespace korv {
namespace {

// Parts stay well under a surface's largest side so that each holds a small share of the photo.
constexpr int kLargestPart = 4096;

int partSide()
{
    return std::min(BitmapContext::largestSide(), kLargestPart);
}

// The part's pixels; none when its drawing left something out, which ends the drawing: the
// other parts cannot make the picture whole.
Image wholePart(BitmapContext& context)
{
    Image pixels = context.takeImage();
    return context.leftSomethingOut() ? Image() : pixels;
}

bool fitsOneSurface(int width, int height)
{
    return width <= BitmapContext::largestSide() && height <= BitmapContext::largestSide();
}

// Each part of the canvas, top row first: `drawPart` draws it on a context moved to its place and
// answers its pixels, which go into the canvas at the part's place.
bool drawInParts(Image& canvas, const std::function<Image(const QRect& part, const DrawOnCanvas& draw)>& drawPart,
                 const DrawOnCanvas& draw)
{
    const int side = partSide();
    for (int top = 0; top < canvas.height(); top += side) {
        for (int left = 0; left < canvas.width(); left += side) {
            const QRect part(left, top, std::min(side, canvas.width() - left), std::min(side, canvas.height() - top));
            const Image drawn = drawPart(part, [&](BitmapContext& context) {
                // The part's bottom-left corner in the whole canvas's coordinates (y upwards).
                context.translate(-part.x(), -(canvas.height() - part.y() - part.height()));
                draw(context);
            });
            if (drawn.isNull() || drawn.width() != part.width() || drawn.height() != part.height())
                return false;
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(canvas.scanLine(part.y() + y) + part.x(), drawn.constScanLine(y), size_t(part.width()) * 4);
        }
    }
    return true;
}

}  // namespace

qint64 partPixels(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || (width <= BitmapContext::largestSide() && height <= BitmapContext::largestSide()))
        return 0;
    return std::min<qint64>(partSide(), width) * std::min<qint64>(partSide(), height);
}

Image drawnOnClearCanvas(int width, int height, const DrawOnCanvas& draw)
{
    if (width <= 0 || height <= 0)
        return {};
    if (fitsOneSurface(width, height)) {
        BitmapContext context(width, height);
        if (context.isNull())
            return {};
        draw(context);
        return context.takeImage();
    }
    Image canvas(width, height);
    if (canvas.isNull())
        return {};
    const bool drawn = drawInParts(
        canvas,
        [](const QRect& part, const DrawOnCanvas& drawPart) {
            BitmapContext context(part.width(), part.height());
            if (context.isNull())
                return Image();
            drawPart(context);
            return wholePart(context);
        },
        draw);
    return drawn ? canvas : Image();
}

bool drawOnPicture(Image& picture, const DrawOnCanvas& draw)
{
    if (picture.isNull())
        return false;
    const QByteArray profile = picture.iccProfile();
    if (fitsOneSurface(picture.width(), picture.height())) {
        BitmapContext context(std::move(picture));
        if (context.isNull())
            return false;
        draw(context);
        picture = context.takeImage().withIccProfile(profile);
        return true;
    }
    // Each part is read before it is written back, and parts never overlap: the picture itself
    // is the only full-size copy.
    picture = picture.withPointSize(picture.width(), picture.height());
    return drawInParts(
        picture,
        [&picture](const QRect& part, const DrawOnCanvas& drawPart) {
            BitmapContext context(platform::cropped(picture, part));
            if (context.isNull())
                return Image();
            drawPart(context);
            return wholePart(context);
        },
        draw);
}

}  // namespace korv
