/*
 * Cuts a picture to a rounded rectangle, a circle or an ellipse, either as an in-memory image or
 * as a file written next to a chosen folder. The in-memory path has two stages: layoutFor works
 * out the canvas, where the picture sits and an outer and an inner outline. roundedInMemory then
 * paints twice, once for the border band and once for the background. The file path uses
 * writeRoundedFile, which draws one outline on a canvas the size of the upright photo. Both paths
 * leave their rectangles and intermediate images in the engine's fields for other code to read.
 */
#include "engine/DrawingSupport.h"
#include "engine/PixelArithmetic.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "engine/ResultLimit.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/Controls.h"

#include <QFileInfo>
#include <QWidget>

#include <optional>

using namespace korv::platform;

namespace {

enum class Shape { RoundedRectangle, Circle, Ellipse };

// Only 0 and 1 are matched; any other number, negative ones included, gives an ellipse.
Shape shapeOf(int type)
{
    return type == 0 ? Shape::RoundedRectangle : type == 1 ? Shape::Circle : Shape::Ellipse;
}

// Passes the value through truncateToInt and back to double, so radii and offsets land on whole
// numbers.
double trunc32(double value)
{
    return double(truncateToInt(value));
}

// A rounded-rectangle outline; radii beyond half a side make it a circle or an ellipse.
struct Outline {
    // Radii larger than half the rect's side are left for addRoundedRect to handle.
    Rect rect;
    double radiusX = 0;
    double radiusY = 0;

    Path path() const
    {
        Path p;
        p.addRoundedRect(rect, radiusX, radiusY);
        return p;
    }
};

struct Layout {
    Size canvas;
    Rect placement;
    Outline outer;
    Outline inner;
};

// Canvas, placement and the two outlines of the in-memory operations. The inner outline is the
// outer one unless a border of some width is on.
Layout layoutFor(Shape shape, bool outside, double w, double h, double r, bool border, double b)
{
    // e is the margin added on every side. It is non-zero only when the border sits outside the
    // picture.
    const double e = outside && border ? b : 0;
    // A border that is switched on but has zero width counts as no band, and the inner outline
    // then collapses onto the outer one.
    const bool band = border && b != 0;
    // Both sides are truncated before comparing, so a square picture counts as portrait and keeps
    // its width as the shorter side.
    const bool landscape = truncateToInt(w) > truncateToInt(h);
    Layout l;
    switch (shape) {
    case Shape::RoundedRectangle:
        // Example, outside with b = 10 on a 200 × 100 picture with r = 20: canvas 220 × 120,
        // picture at (10, 10), outer radius 20, inner outline (10, 10, 200, 100) with radius 10.
        l.canvas = {w + 2 * e, h + 2 * e};
        l.placement = {e, e, w, h};
        l.outer = {{0, 0, l.canvas.width, l.canvas.height}, r, r};
        l.inner = outside ? Outline{{b, b, w, h}, r - b, r - b} : Outline{{b, b, w - 2 * b, h - 2 * b}, r - b, r - b};
        break;
    case Shape::Circle: {
        // The circle's square takes the shorter side, so the longer side overhangs the canvas.
        const double shorter = landscape ? h : w;
        const double s = shorter + 2 * e;
        l.canvas = {s, s};
        // A negative offset centres the longer side. For example, 400 × 300 with e = 0 puts the
        // picture at x = -50, so 50 pixels are cut from each end.
        l.placement = landscape ? Rect{trunc32(e - 0.5 * (w - h)), e, w, h} : Rect{e, trunc32(e - 0.5 * (h - w)), w, h};
        const double radius = trunc32(0.5 * s);
        l.outer = {{0, 0, s, s}, radius, radius};
        l.inner = outside ? Outline{{b, b, shorter, shorter}, radius - b, radius - b}
                          : Outline{{b, b, s - 2 * b, s - 2 * b}, radius, radius};
        break;
    }
    case Shape::Ellipse:
        l.canvas = {w + 2 * e, h + 2 * e};
        l.placement = {e, e, w, h};
        // The outer radii come from the picture's size, not the canvas's, so they stay the same
        // whether the border is outside or not.
        l.outer = {{0, 0, l.canvas.width, l.canvas.height}, trunc32(0.5 * w), trunc32(0.5 * h)};
        l.inner = outside ? Outline{{b, b, w, h}, trunc32(0.5 * (w + 2 * b)), trunc32(0.5 * (h + 2 * b))}
                          : Outline{{b, b, w - 2 * b, h - 2 * b}, trunc32(0.5 * w), trunc32(0.5 * h)};
        break;
    }
    if (!band)
        l.inner = l.outer;
    return l;
}

// The picture inside the inner outline over the border colour, all of it inside the outer
// outline over the background colour (or transparency). Null when a canvas cannot be made.
QVImageHandling::Image roundedInMemory(QVImageHandling& engine, const QVImageHandling::Image& picture, int shapeType,
                                       int radius, int backgroundSwitch, const QColor& backgroundColor,
                                       int borderSwitch, const QColor& borderColor, int borderWidth, bool outside)
{
    if (picture.isNull())
        return {};
    const Shape shape = shapeOf(shapeType);
    const bool border = borderSwitch == 1;
    const double b = borderWidth;
    const Layout l = layoutFor(shape, outside, picture.width(), picture.height(), radius, border, b);
    const int width = truncateToInt(l.canvas.width);
    const int height = truncateToInt(l.canvas.height);
    // Canvases that fail ResultLimit::fits give a null result before any engine field is touched.
    if (!ResultLimit::fits(width, height))
        return {};
    // origImgRect and newRCSize are overwritten on every call. They describe this call's placement
    // and canvas.
    engine.origImgRect = QRectF(l.placement.x, l.placement.y, l.placement.width, l.placement.height);
    engine.newRCSize = QSizeF(l.canvas.width, l.canvas.height);
    const Rect whole{0, 0, double(width), double(height)};
    const QVColorConversions colors;

    // The first pass fills the whole canvas with the border colour before clipping, so that colour
    // survives outside the inner outline. The picture is then drawn only inside it.
    BitmapContext framedCanvas(width, height);
    if (framedCanvas.isNull())
        return {};
    // Without a border width the inside circle shows no border colour at all.
    if (border && !(shape == Shape::Circle && !outside && b == 0)) {
        framedCanvas.setFillColor(colors.NSColorToCGColor(borderColor));
        framedCanvas.fillRect(whole);
    }
    // imageFrame is set here and then replaced at 136, so after the call it holds the outer
    // rectangle.
    engine.imageFrame = QRectF(l.inner.rect.x, l.inner.rect.y, l.inner.rect.width, l.inner.rect.height);
    framedCanvas.clipToPath(l.inner.path(), FillRule::EvenOdd);
    framedCanvas.drawImage(picture, l.placement);
    engine.composedMasked = framedCanvas.makeImage();

    // The second pass puts the background under everything. It then draws the first pass clipped
    // to the outer outline, which leaves only the band between the two outlines in border colour.
    BitmapContext shapeCanvas(width, height);
    if (shapeCanvas.isNull())
        return {};
    if (backgroundSwitch == 1) {
        shapeCanvas.setFillColor(colors.NSColorToCGColor(backgroundColor));
        shapeCanvas.fillRect(whole);
    }
    engine.imageFrame = QRectF(l.outer.rect.x, l.outer.rect.y, l.outer.rect.width, l.outer.rect.height);
    shapeCanvas.clipToPath(l.outer.path(), FillRule::EvenOdd);
    shapeCanvas.drawImage(engine.composedMasked, whole);
    // The picture's ICC profile is attached only to this final image, not to composedMasked.
    engine.composedMasked2 = shapeCanvas.makeImage().withIccProfile(picture.iccProfile());
    return engine.composedMasked2;
}

// The output formats by index: 0 PNG, 1 TIFF, 2 GIF, 3 JPEG; each written under "." and its
// name (".jpeg").
const ImageFormat& roundedFormat(int index)
{
    // The index is used unchecked. Both callers only pass 0 to 3.
    static const FileFormat kFormats[] = {FileFormat::Png, FileFormat::Tiff, FileFormat::Gif, FileFormat::Jpeg};
    return ImageFormats::of(kFormats[index]);
}

// The source's file name without its last extension.
QString nameWithoutExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // With dot > 0, a name that starts with its only dot, such as ".profile", is kept whole.
    // "a.b.png" becomes "a.b".
    return dot > 0 ? name.left(dot) : name;
}

// The upright photo cut to one outline on a canvas of its own size and written without
// metadata. fillColor, when given, fills everything outside the outline.
QString writeRoundedFile(QVImageHandling& engine, const QString& sourcePath, const QString& outputFolder,
                         int radius, Shape shape, const ImageFormat& format, int borderWidth,
                         const std::optional<QColor>& fillColor)
{
    // The folder is joined as it is, so it must end with a separator.
    const QString outputPath = outputFolder + nameWithoutExtension(sourcePath) + QLatin1Char('.') + format.name;
    // Writing the result over the photo it came from would destroy the photo.
    const QFileInfo target(outputPath);
    // canonicalFilePath is only compared when the target exists, since for a missing file it is
    // empty and would never match.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath())
        return QStringLiteral("Failed");

    const ImageSource source(sourcePath);
    const QVImageHandling::Image picture = source.createImage(ImageSource::Orientation::Upright);
    if (picture.isNull())
        return QStringLiteral("Failed");
    const double w = picture.width();
    const double h = picture.height();
    const double b = borderWidth;
    Rect rect;
    double radiusX = radius;
    double radiusY = radius;
    if (shape == Shape::Circle) {
        // The circle's square sits at the top-left corner of the photo, with no centring, and its
        // radius ignores the border width.
        const double side = picture.width() > picture.height() ? h : w;
        rect = b != 0 ? Rect{b, b, side - 2 * b, side - 2 * b} : Rect{0, 0, side, side};
        radiusX = radiusY = trunc32(0.5 * side);
    } else {
        // For both the rounded rectangle and the ellipse a border width insets the outline by b on
        // every side. Only the ellipse replaces the given radius with half of each side.
        rect = b != 0 ? Rect{b, b, w - 2 * b, h - 2 * b} : Rect{0, 0, w, h};
        if (shape == Shape::Ellipse) {
            radiusX = trunc32(0.5 * w);
            radiusY = trunc32(0.5 * h);
        }
    }
    engine.origImgRect = QRectF(0, 0, w, h);
    engine.imageFrame = QRectF(rect.x, rect.y, rect.width, rect.height);

    // The canvas has the photo's own size, so the border here is an inset and the result never
    // grows.
    BitmapContext canvas(picture.width(), picture.height());
    if (canvas.isNull())
        return QStringLiteral("Failed");
    // Without a fill colour nothing is painted outside the outline before the clip.
    if (fillColor) {
        canvas.setFillColor(QVColorConversions().NSColorToCGColor(*fillColor));
        canvas.fillRect(Rect{0, 0, w, h});
    }
    const Outline outline{rect, radiusX, radiusY};
    canvas.clipToPath(outline.path(), FillRule::EvenOdd);
    canvas.drawImage(picture, Rect{0, 0, w, h});
    engine.composedMasked = canvas.makeImage().withIccProfile(picture.iccProfile());
    engine.imageMasked = engine.composedMasked;

    ImageDestination destination(outputPath, format.format);
    const bool written = destination.write(engine.imageMasked);
    // Both engine images are cleared after writing, whether or not the write succeeded.
    engine.composedMasked = QVImageHandling::Image();
    engine.imageMasked = QVImageHandling::Image();
    return written ? QStringLiteral("OK") : QStringLiteral("Failed");
}

}  // namespace

// Cuts the picture with the border inside its own bounds and stores the result in
// myNSImageToReturn; the commented-out parameters are not used.
QVImageHandling::Image QVImageHandling::peeRoundCornersOfImage(const Image& picture, int shape, int radius,
                                                               int backgroundSwitch, const QColor& backgroundColor,
                                                               int borderSwitch, const QColor& borderColor,
                                                               int /*borderPosition*/, int borderWidth,
                                                               const QString& /*opacity*/, int /*gradientSwitch*/,
                                                               int /*gradientAngle*/)
{
    myNSImageToReturn = imageFromCGImageRef(roundedInMemory(*this, picture, shape, radius, backgroundSwitch,
                                                            backgroundColor, borderSwitch, borderColor, borderWidth,
                                                            false));
    return myNSImageToReturn;
}

// Same as the inside variant but with outside set, so an active border enlarges the canvas by its
// width on every side.
QVImageHandling::Image QVImageHandling::peeRoundCornersOfImageOutside(
    const Image& picture, int shape, int radius, int backgroundSwitch, const QColor& backgroundColor,
    int borderSwitch, const QColor& borderColor, int /*borderPosition*/, int borderWidth, const QString& /*opacity*/,
    int /*gradientSwitch*/, int /*gradientAngle*/)
{
    myNSImageToReturn = imageFromCGImageRef(roundedInMemory(*this, picture, shape, radius, backgroundSwitch,
                                                            backgroundColor, borderSwitch, borderColor, borderWidth,
                                                            true));
    return myNSImageToReturn;
}

QString QVImageHandling::roundCornersOfImageN(const QString& sourcePath, const QString& outputFolder, int radius,
                                              const QString& shape, const QString& formatIndex)
{
    // "0", "1" and "2" pick PNG, TIFF and GIF; any other string, empty included, gives JPEG.
    const int format = formatIndex == QLatin1String("0")   ? 0
                       : formatIndex == QLatin1String("1") ? 1
                       : formatIndex == QLatin1String("2") ? 2
                                                           : 3;
    const Shape outline = shape == QLatin1String("0")   ? Shape::RoundedRectangle
                          : shape == QLatin1String("1") ? Shape::Circle
                                                        : Shape::Ellipse;
    // The border width is read from the panel's tfBorderWidth field rather than passed in. No fill
    // colour is given, so nothing is painted outside the outline.
    return writeRoundedFile(*this, sourcePath, outputFolder, radius, outline, roundedFormat(format),
                            int(integerValue(tfBorderWidth)), std::nullopt);
}

QString QVImageHandling::roundCornersOfLightBoxImageN(const QString& sourcePath, const QString& outputFolder,
                                                      int radius, const QString& shape, const QString& formatName,
                                                      int borderWidth, const QColor& fillColor)
{
    // Only indices 0 to 2 are searched, so the JPEG name and any unknown name both fall back to
    // index 3.
    int format = 3;
    for (int index = 0; index < 3; ++index)
        if (formatName == roundedFormat(index).name)
            format = index;
    const Shape outline = shape == QLatin1String("0")   ? Shape::RoundedRectangle
                          : shape == QLatin1String("1") ? Shape::Circle
                                                        : Shape::Ellipse;
    return writeRoundedFile(*this, sourcePath, outputFolder, radius, outline, roundedFormat(format), borderWidth,
                            fillColor);
}
