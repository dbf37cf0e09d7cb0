/*
 * Re-renders a recorded preview on a given picture. std::visit dispatches each kind of record to
 * its engine call, scaling pixel lengths by lengthScale. The canvas kind goes through
 * squareCanvas, which can leave its intermediate images in a caller's CanvasWork. resultSize
 * predicts the output size without rendering, so pixelLimitProblem can refuse a full-size render
 * before it starts. fullSizeBuffers, growingField and usesCanvas answer per kind of record for
 * callers elsewhere.
 */
#include "photos-extension/PreviewRendering.h"

#include "engine/PixelArithmetic.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace korv::extension {

using platform::Image;

namespace {

// Merges the lambdas into one visitor, and std::visit fails to compile unless some lambda accepts
// every alternative.
template <class... Branches>
struct Overloaded : Branches... {
    using Branches::operator()...;
};

// A scale of exactly 1 returns the length untouched. Otherwise the product is rounded, for example
// thickness 20 at scale 4.0 gives 80, and 7 at 1.5 gives 10.5, which rounds to 11.
int scaled(int length, double lengthScale)
{
    return lengthScale == 1.0 ? length : truncateToInt(std::round(double(length) * lengthScale));
}

// Only thickness and inset are lengths and get scaled. Colour, opacity, method and gradient pass
// unchanged.
Image framed(const FramingRecord& r, const Image& picture, double s)
{
    QVImageHandling engine;
    return r.position == 0
               ? engine.peeAddBorderToImageInside(picture, r.color, scaled(r.thickness, s), r.opacity,
                                                  scaled(r.inset, s), r.renderMethod, r.gradientFlag, r.angleIndex)
               : engine.peeAddBorderToImageOutside(picture, r.color, scaled(r.thickness, s), r.opacity,
                                                   scaled(r.inset, s), r.renderMethod, r.gradientFlag, r.angleIndex);
}

// Position, size and pixel values are scaled. Percentages, flags and the size mode are not.
Image tinted(const TintRecord& r, const Image& picture, double s)
{
    return QVImageHandling().peeAddTintToImage2(picture, r.color, r.opacity, r.renderMethod, r.duotone, r.position,
                                                scaled(r.x, s), scaled(r.y, s), r.sizeMode, scaled(r.width, s),
                                                scaled(r.height, s), r.originalSize, r.percent, scaled(r.pixels, s),
                                                r.percentSide, r.gradientFlag, r.angleIndex);
}

// The border position chooses between the inside and outside engine calls. Only the radius and the
// border width are scaled, and the opacity is passed as text.
Image rounded(const RoundingRecord& r, const Image& picture, double s)
{
    QVImageHandling engine;
    return r.borderPosition == 0
               ? engine.peeRoundCornersOfImage(picture, r.type, scaled(r.radius, s), r.backgroundFlag,
                                               r.backgroundColor, r.borderFlag, r.borderColor, r.borderPosition,
                                               scaled(r.borderWidth, s), r.opacity, r.gradientFlag, r.angleIndex)
               : engine.peeRoundCornersOfImageOutside(picture, r.type, scaled(r.radius, s), r.backgroundFlag,
                                                      r.backgroundColor, r.borderFlag, r.borderColor,
                                                      r.borderPosition, scaled(r.borderWidth, s), r.opacity,
                                                      r.gradientFlag, r.angleIndex);
}

// Only the screen size is scaled. Angle, sharpness and, for item 0, the centre's percentages are
// not. Any item outside 0–7, 9 and 10 gives a null image.
Image screened(const ScreenRecord& r, const Image& picture, double s)
{
    QVColorConversions engine;
    const int size = scaled(r.size, s);
    switch (r.item) {
    case 0: return engine.hCircularScreenFilter(picture, size, r.sharpness, r.angle, r.centreY, r.mask, r.invert);
    case 1: return engine.hDotScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 2: return engine.hDottyScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 3: return engine.hDottyBWScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 4: return engine.hFabricScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 5: return engine.hFabric2ScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 6: return engine.hFabric3ScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 7: return engine.hLineScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 9: return engine.hStrokeScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    case 10: return engine.hStrokeBWScreenFilter(picture, size, r.sharpness, r.angle, r.mask, r.invert);
    default: return {};
    }
}

// An invalid colour becomes clear. Otherwise the colour is converted to RGB floats, including
// alpha.
platform::Color deviceColor(const QColor& colour)
{
    if (!colour.isValid())
        return platform::Color::clear();
    const QColor rgb = colour.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// The photo scaled so that its longer side fills the canvas (less a margin of 25 on each side
// for item 12), centred on a 1080 × 1080 canvas of the background colour, with the shadow under
// fill and photo when asked; item 12 then gets a frame 100 wide of the background colour.
Image squareCanvas(const CanvasRecord& r, const Image& picture, CanvasWork& work)
{
    const int longer = picture.isNull() ? 0 : (picture.width() > picture.height() ? picture.width() : picture.height());
    // A null or zero-sized picture returns null before the division below.
    if (longer <= 0)
        return {};  // no photo to place: nothing to divide the canvas by
    // For example, a 4000 × 3000 photo gives 1080/4000 = 0.27 for item 11 and 1030/4000 = 0.2575
    // for item 12.
    work.factor = double(canvasPhotoSide(r)) / longer;
    // The factor is handed to the engine as "%f" text with six decimals. Exactly the two texts
    // tested next leave the photo unscaled.
    work.factorText = QString::asprintf("%f", work.factor);
    QVImageHandling engine;
    // Sets the point size to the pixel size, so the point sizes read when drawing match the
    // pixels.
    const Image photo = picture.withPointSize(picture.width(), picture.height());
    if (work.factorText == QLatin1String("0.000000") || work.factorText == QLatin1String("100.000000")) {
        work.overlay = photo;
    } else {
        platform::Log::line(QStringLiteral("myImgScaleFactorNSStr: %1").arg(work.factorText));
        work.overlay = engine.hScalePictureBase(photo, work.factorText);
    }

    platform::BitmapContext canvas(kCanvasSide, kCanvasSide);
    if (canvas.isNull())
        return {};
    // The shadow is set before the fill, so it applies to the background fill and to the photo
    // drawn afterwards. It is applied only for the value 1.
    if (r.shadow == 1)
        canvas.setShadow(0, 0, 20, platform::Color::black().withAlpha(0.5));
    canvas.setFillColor(deviceColor(r.background));
    canvas.fillRect({0, 0, double(kCanvasSide), double(kCanvasSide)});
    if (!work.overlay.isNull()) {
        const double w = work.overlay.pointWidth();
        const double h = work.overlay.pointHeight();
        // Each offset is truncated and then halved with integer division, for example a 1080 × 810
        // overlay gives x = 0 and y = 135.
        const int x = truncateToInt(kCanvasSide - w) / 2;
        const int y = truncateToInt(kCanvasSide - h) / 2;
        canvas.drawImage(work.overlay, {double(x), double(y), w, h});
    }
    work.canvas = canvas.makeImage();
    // The frame is drawn inside the canvas, so the canvas stays 1080 square, and it covers the 25
    // margin left around the photo.
    if (r.item == 12)
        work.canvas = engine.peeAddBorderToImageInside(work.canvas, r.background, 100, 0.0, 0, 0, 0, 0);
    return work.canvas;
}

}  // namespace

int canvasPhotoSide(const CanvasRecord& record)
{
    // Item 12 leaves a 25 margin on each side, so its photo side is 1030; every other item gets
    // 1080.
    return record.item == 12 ? kCanvasSide - 50 : kCanvasSide;
}

// Without a caller's CanvasWork, a local one is filled and dropped. Only the canvas branch uses
// it.
Image render(const PreviewValues& values, const Image& picture, double lengthScale, CanvasWork* work)
{
    CanvasWork ownWork;
    return std::visit(
        Overloaded{
            [&](const FramingRecord& r) { return framed(r, picture, lengthScale); },
            [&](const TintRecord& r) { return tinted(r, picture, lengthScale); },
            [&](const RoundingRecord& r) { return rounded(r, picture, lengthScale); },
            [&](const ScreenRecord& r) { return screened(r, picture, lengthScale); },
            [&](const MonochromeRecord& r) { return QVColorConversions().hMakeMonochrome(picture, r.color, r.intensity); },
            [&](const CanvasRecord& r) { return squareCanvas(r, picture, work ? *work : ownWork); },
        },
        values);
}

// Outside framing grows each side by twice the scaled thickness, for example 4000 × 3000 with
// thickness 80 becomes 4160 × 3160. Type-1 rounding squares to the shorter side, and a border is
// added only for a non-zero position with flag 1 and a non-zero width. The canvas is always 1080
// square, and every other kind keeps the picture's size.
QSize resultSize(const PreviewValues& values, QSize picture, double lengthScale)
{
    const auto grown = [&](int by) { return QSize(picture.width() + 2 * by, picture.height() + 2 * by); };
    return std::visit(
        Overloaded{
            [&](const FramingRecord& r) { return r.position == 0 ? picture : grown(scaled(r.thickness, lengthScale)); },
            [&](const RoundingRecord& r) {
                const int shorter = std::min(picture.width(), picture.height());
                const QSize shape = r.type == 1 ? QSize(shorter, shorter) : picture;
                const int border = scaled(r.borderWidth, lengthScale);
                if (r.borderPosition == 0 || r.borderFlag != 1 || border == 0)
                    return shape;
                return QSize(shape.width() + 2 * border, shape.height() + 2 * border);
            },
            [&](const CanvasRecord&) { return QSize(kCanvasSide, kCanvasSide); },
            [&](const auto&) { return picture; },
        },
        values);
}

// Names the option field whose value enlarges the result, framing thickness or border width. It is
// empty for kinds that keep their size.
QString growingField(const PreviewValues& values)
{
    if (std::holds_alternative<FramingRecord>(values))
        return QStringLiteral("tfUiFramingThickness");
    if (std::holds_alternative<RoundingRecord>(values))
        return QStringLiteral("tfBorderWidth");
    return {};
}

// The 64-bit product cannot overflow for int sides. A size exactly at the limit passes, and a
// limit of 100,000,000 reads as "100-megapixel".
QString pixelLimitProblem(const PreviewValues& values, QSize picture, double lengthScale)
{
    const QSize size = resultSize(values, picture, lengthScale);
    const qint64 limit = platform::ImageSource::pixelLimit();
    if (qint64(size.width()) * qint64(size.height()) <= limit)
        return {};
    return QStringLiteral("the edited photo would be larger than the %1-megapixel limit")
        .arg(QString::number(double(limit) / 1e6, 'g', 12));
}

// The canvas returns 0 because its photo is read already reduced to the canvas.
int fullSizeBuffers(const PreviewValues& values)
{
    // The decoded photo, the engine's bitmap (the result is made from it without a copy), and
    // what each operation makes besides.
    return std::visit(Overloaded{
                          // The bitmap: a copy of the photo, or outside the photo grown by the
                          // frame, more than a photo's size; with the decoder's and the
                          // encoder's working memory, past two photos.
                          [](const FramingRecord&) { return 3; },
                          [](const TintRecord&) { return 3; },      // the black-and-white version for duotone
                          [](const RoundingRecord&) { return 3; },  // the clipped picture and the canvas
                          [](const ScreenRecord&) { return 4; },    // the screen, the blend, the JPEG pass
                          [](const MonochromeRecord&) { return 3; },
                          [](const CanvasRecord&) { return 0; },
                      },
                      values);
}

// True only for the canvas kind, whose photo is read reduced instead of at full size.
bool usesCanvas(const PreviewValues& values)
{
    return std::holds_alternative<CanvasRecord>(values);
}

}  // namespace korv::extension
