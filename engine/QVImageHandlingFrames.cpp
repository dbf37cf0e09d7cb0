/*
 * Adds a frame to a photo, either as a band drawn over the picture at an inset or as a band on a
 * white margin grown around it. The panel's controls are read into FramingSettings, whose
 * frameType (0 inside, 1 outside) picks insideFrame or outsideFrame for batch writing and the
 * inside or outside preview for display. Both routes reach framedPhoto, which decodes the upright
 * photo and hands it to framed for drawing. Each route first stores the frame's alpha in
 * myFrameOpacityVal, and batch calls leave the writer's answer in storeResult.
 */
#include "engine/CanvasParts.h"
#include "engine/DrawingSupport.h"
#include "engine/PanelReads.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "engine/ResultLimit.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"

#include <QWidget>

#include <algorithm>
#include <limits>

using namespace korv::platform;

namespace {

using korv::FramingSettings;

// What a frame is drawn with: the panel's values, the alpha worked out from the opacity.
struct FrameDrawing {
    // Stroke colour, converted to the drawing colour in framed.
    QColor color;
    // Alpha for both the plain stroke and the gradient, already worked out from the opacity
    // percent by the callers.
    double alpha = 1;
    int thickness = 0;
    // Distance of the band's outer edge from the picture's edge; used only for inside frames, and
    // outside callers pass 0.
    int inset = 0;
    // Index handed to setRenderMethod with frameBlendModes.
    int renderMethod = 0;
    // Exactly 1 fills the band with a colour-to-clear gradient; any other value strokes it
    // plainly.
    int gradientFlag = 0;
    int gradientAngle = 0;
};

// The band as an open path of four sides whose first side starts at the outer edge, so that
// the butt cap there fills the corner the path leaves open.
Path frameBand(double offset, double thickness, double canvasWidth, double canvasHeight)
{
    // The stroke is centred on the path, so the path runs half a thickness inside the outer edge:
    // offset 0 and thickness 10 put it at 5, and the band covers 0 to 10.
    const double p = offset + thickness / 2;
    Path path;
    path.moveTo(p, offset);
    path.lineTo(p, canvasHeight - p);
    path.lineTo(canvasWidth - p, canvasHeight - p);
    path.lineTo(canvasWidth - p, p);
    path.lineTo(p, p);
    return path;
}

// The picture with its frame: inside, a band at the inset over the picture; outside, the
// picture at (t, t) on a white canvas grown by t on every side and the band over the margin.
// Null when the canvas cannot be made.
QVImageHandling::Image framed(QVImageHandling::Image picture, bool outside, const FrameDrawing& s)
{
    if (picture.isNull())
        return {};
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    // Example: a 400 × 300 picture with an outside frame of 20 gets a 440 × 340 canvas; inside
    // frames keep the picture's size.
    const qint64 grow = outside ? 2 * qint64(s.thickness) : 0;
    // The limit is checked before any canvas is made, in 64 bits so that doubling a large
    // thickness cannot overflow.
    if (!ResultLimit::fits(w + grow, h + grow))
        return {};
    // Read now so it can be attached to the outside result, which is a new image.
    const QByteArray profile = picture.iccProfile();
    const double cw = double(w + grow);
    const double ch = double(h + grow);
    const double t = s.thickness;
    const Color color = QVColorConversions().NSColorToCGColor(s.color);
    const double offset = outside ? 0 : s.inset;
    const Path band = frameBand(offset, t, cw, ch);
    // One drawing routine serves both the picture's own pixels and the grown canvas, in canvas
    // coordinates of cw × ch.
    const auto draw = [&](BitmapContext& canvas) {
        if (outside) {
            // The white fill goes first, so the margin is white under the band wherever the band's
            // alpha lets it show.
            canvas.setFillColor(Color::white());
            canvas.fillRect(Rect{0, 0, cw, ch});
            canvas.drawImage(picture, Rect{t, t, double(w), double(h)});
        }
        if (s.gradientFlag != 1) {
            canvas.setStrokeColor(color);
            canvas.setAlpha(s.alpha);
            QVImageHandling::setRenderMethod(canvas, QVImageHandling::frameBlendModes, s.renderMethod);
            canvas.setLineWidth(t);
            canvas.strokePath(band);
        } else {
            canvas.setAlpha(s.alpha);
            QVImageHandling::setRenderMethod(canvas, QVImageHandling::frameBlendModes, s.renderMethod);
            // The clip is set inside a saved state so that restoreGState at the end removes it;
            // without the pair the clip would stay on the canvas.
            canvas.saveGState();
            canvas.setLineWidth(t);
            // The clip is the band's stroked outline, so the gradient shows only within the band.
            canvas.clipToStrokedPath(band);
            // Outside, the gradient spans the whole canvas so that every margin band takes it.
            const Rect area =
                outside ? Rect{0, 0, cw, ch} : Rect{offset, offset, double(w) - offset, double(h) - offset};
            // Inside, the area runs from the inset to the picture's far edges: inset 10 on 400 ×
            // 300 gives an area at 10,10 of 390 × 290, while the span stays 400 × 300.
            const Size span = outside ? Size{cw, ch} : Size{double(w), double(h)};
            QVImageHandling::drawColorToClearGradient(canvas, color, s.gradientAngle, area, span);
            canvas.restoreGState();
        }
    };
    // A failed drawing gives a null picture, not the undrawn one.
    if (!outside) {
        // Inside, the band is drawn on the picture's own pixels: drawn over a clear canvas of its
        // size the picture would come out as it is.
        return korv::drawOnPicture(picture, draw) ? picture : QVImageHandling::Image();
    }
    // A canvas whose sides fit one drawing surface is made from the picture by
    // sourceMatchedContext with the growth passed for both sides; a larger one goes to
    // drawnOnClearCanvas.
    if (cw <= BitmapContext::largestSide() && ch <= BitmapContext::largestSide()) {
        BitmapContext canvas = QVImageHandling::sourceMatchedContext(picture, int(grow), int(grow));
        if (canvas.isNull())
            return {};
        draw(canvas);
        // The profile read before drawing is attached to the result.
        return canvas.takeImage().withIccProfile(profile);
    }
    return korv::drawnOnClearCanvas(int(cw), int(ch), draw).withIccProfile(profile);
}

// framedPhoto's answer; readable is false only when the source cannot be opened, which tells an
// unreadable file apart from a null image refused for size or failed in drawing.
struct FramedPhoto {
    QVImageHandling::Image image;
    QVImageHandling::ImageProperties properties;
    bool readable = false;
};

// The upright photo framed, with the properties to write with it (orientation 1).
FramedPhoto framedPhoto(const QString& path, bool outside, const FrameDrawing& settings)
{
    const ImageSource source(path);
    // Unreadable: everything empty and readable false.
    if (!source.isValid())
        return {};
    // A framed picture over the pixel limit is refused from the header, before the photo is decoded.
    const qint64 grow = outside ? 2 * qint64(settings.thickness) : 0;
    // Refused for size: a null image but readable true, and nothing is decoded.
    if (!ResultLimit::fits(qint64(source.uprightWidth()) + grow, qint64(source.uprightHeight()) + grow))
        return {{}, {}, true};
    // The upright copy of the properties matches the turned pixels, so the written file carries
    // orientation 1.
    return {framed(source.createImage(ImageSource::Orientation::Upright), outside, settings),
            source.properties().uprightCopy(), true};
}

// The batch frames: the framed photo through the writer, its result kept in storeResult.
QString writeFramed(QVImageHandling& engine, const BatchCallArguments& photo, bool outside,
                    const FrameDrawing& drawing)
{
    const FramedPhoto framedImage = framedPhoto(photo.sourcePath, outside, drawing);
    // Only the inside route logs an unreadable photo; both write Failed for any null image.
    if (!outside && !framedImage.readable)
        Log::line(QStringLiteral("no imageRef"));
    // storeResult holds Failed or the writer's answer, and the same string is returned.
    engine.storeResult = framedImage.image.isNull()
        ? QStringLiteral("Failed")
        : engine.hSaveToNewImageFileX(photo.outputBasePath, photo.outputTypeIdentifier, photo.fileExtension,
                                      &framedImage.image, framedImage.properties, photo.jpegQualityString,
                                      photo.outputTypeTitle);
    return engine.storeResult;
}

// Sets myFrameOpacityVal before drawing; the drawing values then read the alpha back from it.
QString insideFrame(QVImageHandling& engine, const BatchCallArguments& photo, const QColor& color, int opacity,
                    int thickness, int inset, int renderMethod, int gradientAngle, int gradientFlag)
{
    // Here a negative percent draws at full strength.
    engine.myFrameOpacityVal = opacity < 0 ? 1.0 : QVImageHandling::opacityAlpha(opacity);
    return writeFramed(engine, photo, false,
                       {color, engine.myFrameOpacityVal, thickness, inset, renderMethod, gradientFlag, gradientAngle});
}

QString outsideFrame(QVImageHandling& engine, const BatchCallArguments& photo, const QColor& color, int opacity,
                     int thickness, int renderMethod, int gradientAngle, int gradientFlag)
{
    // Unlike the inside frame, the opacity goes to opacityAlpha whatever its sign.
    engine.myFrameOpacityVal = QVImageHandling::opacityAlpha(opacity);
    // The inset is 0: outside frames always start at the canvas edge.
    return writeFramed(engine, photo, true,
                       {color, engine.myFrameOpacityVal, thickness, 0, renderMethod, gradientFlag, gradientAngle});
}

}  // namespace

// Reads the framing panel's controls into one FramingSettings; nothing is checked here, so each
// caller tests frameType itself.
FramingSettings QVImageHandling::panelFraming() const
{
    FramingSettings s;
    s.frameType = korv::panelIndex(pubFramingType);
    s.thickness = intValue(tfFramingThickness);
    // The inset is read as a wider integer, which framePreview clamps and hAddFrame truncates.
    s.inset = integerValue(tfFramingInset);
    // The well's colour is made opaque; transparency comes only from the opacity field.
    s.color = opaqueColor(color(myNSColorWellObjFraming));
    s.opacity = intValue(tfFramingOpacity);
    s.renderMethod = korv::panelIndex(pubFramingRenderMethod);
    s.gradientAngle = korv::panelIndex(pubFramingGradientAngle);
    s.gradientFlag = state(cbFramingGradient);
    return s;
}

QVImageHandling::Image QVImageHandling::hAddFramePreview(const QString& photoPath)
{
    return framePreview(panelFraming(), photoPath);
}

QVImageHandling::Image QVImageHandling::framePreview(const FramingSettings& s, const QString& photoPath)
{
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    // Clamped to the int range: an inset of 5,000,000,000 becomes 2,147,483,647.
    const int inset = int(std::clamp(s.inset, lowest, highest));
    if (s.frameType == 0)
        return addFrameToImageInsidePreview(photoPath, s.thickness, s.opacity, inset, s.color, s.renderMethod,
                                            s.gradientAngle, s.gradientFlag);
    if (s.frameType == 1)
        return addFrameToImageOutsidePreview(photoPath, s.thickness, s.opacity, inset, s.color, s.renderMethod,
                                             s.gradientAngle, s.gradientFlag);
    // Any other frame type has no preview: a null image.
    return {};
}

void QVImageHandling::hAddFrame(const QString& sourcePath, const QString& outputBasePath,
                                const QString& outputTypeTitle, const QString& jpegQualityString,
                                const QString& fileExtensionCF, const QString& fileExtension,
                                const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier)
{
    const FramingSettings s = panelFraming();
    // Other frame types write nothing and leave storeResult as it was.
    if (s.frameType == 0 || s.frameType == 1)
        hAddFrame(s, {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF, fileExtension,
                      sourceTypeIdentifierCF, outputTypeIdentifier});
}

QString QVImageHandling::hAddFrame(const FramingSettings& settings, const BatchCallArguments& photo)
{
    const FramingSettings& s = settings;
    // The inside frame takes the inset's low 32 bits, as it always read the field.
    if (s.frameType == 0)
        return insideFrame(*this, photo, s.color, s.opacity, s.thickness, int(s.inset), s.renderMethod,
                           s.gradientAngle, s.gradientFlag);
    if (s.frameType == 1)
        return outsideFrame(*this, photo, s.color, s.opacity, s.thickness, s.renderMethod, s.gradientAngle,
                            s.gradientFlag);
    // An unknown frame type writes nothing and returns Failed without touching storeResult.
    return QStringLiteral("Failed");
}

QString QVImageHandling::addFrameToImageInside(const QString& sourcePath, const QString& outputBasePath,
                                               const QColor& color, int opacity, int thickness, int renderMethod,
                                               const QString& outputTypeTitle, const QString& jpegQualityString,
                                               const QString& fileExtensionCF, const QString& fileExtension,
                                               const QString& sourceTypeIdentifierCF,
                                               const QString& outputTypeIdentifier, int gradientAngle,
                                               int gradientFlag)
{
    // The inset comes from the panel's field, not from any argument, and is truncated to int.
    return insideFrame(*this,
                       {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF,
                        fileExtension, sourceTypeIdentifierCF, outputTypeIdentifier},
                       color, opacity, thickness, int(integerValue(tfFramingInset)), renderMethod, gradientAngle,
                       gradientFlag);
}

QString QVImageHandling::addFrameToImageOutside(const QString& sourcePath, const QString& outputBasePath,
                                                const QColor& color, int opacity, int thickness, int renderMethod,
                                                const QString& outputTypeTitle, const QString& jpegQualityString,
                                                const QString& fileExtensionCF, const QString& fileExtension,
                                                const QString& sourceTypeIdentifierCF,
                                                const QString& outputTypeIdentifier, int gradientAngle,
                                                int gradientFlag)
{
    return outsideFrame(*this,
                        {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF,
                         fileExtension, sourceTypeIdentifierCF, outputTypeIdentifier},
                        color, opacity, thickness, renderMethod, gradientAngle, gradientFlag);
}

QVImageHandling::Image QVImageHandling::addFrameToImageInsidePreview(const QString& photoPath, int thickness,
                                                                     int opacity, int inset, const QColor& color,
                                                                     int renderMethod, int gradientAngle,
                                                                     int gradientFlag)
{
    // The preview passes any percent to opacityAlpha, with no full-strength rule for negatives.
    myFrameOpacityVal = opacityAlpha(opacity);
    // Null when the photo is unreadable, over the limit or fails to draw; otherwise given a point
    // size equal to its pixel size.
    return imageFromCGImageRef(
        framedPhoto(photoPath, false,
                    {color, myFrameOpacityVal, thickness, inset, renderMethod, gradientFlag, gradientAngle})
            .image);
}

QVImageHandling::Image QVImageHandling::addFrameToImageOutsidePreview(const QString& photoPath, int thickness,
                                                                      int opacity, int /*inset*/,
                                                                      const QColor& color, int renderMethod,
                                                                      int gradientAngle, int gradientFlag)
{
    myFrameOpacityVal = opacityAlpha(opacity);
    // The inset argument is ignored; outside frames start at the edge.
    return imageFromCGImageRef(
        framedPhoto(photoPath, true, {color, myFrameOpacityVal, thickness, 0, renderMethod, gradientFlag, gradientAngle})
            .image);
}

QVImageHandling::Image QVImageHandling::peeAddBorderToImageInside(const Image& picture, const QColor& color,
                                                                  int thickness, double opacity, int inset,
                                                                  int renderMethod, int gradientFlag,
                                                                  int gradientAngle)
{
    // The alpha is stored before the null check, so it changes even when nothing is drawn.
    myFrameOpacityVal = opacityAlpha(opacity);
    if (picture.isNull()) {
        Log::line(QStringLiteral("no imageRef"));
        // myNSImageToReturn keeps its earlier value for a null picture.
        return {};
    }
    // The result is kept in myNSImageToReturn as well as returned; it is null when the size check
    // or drawing fails.
    myNSImageToReturn = imageFromCGImageRef(
        framed(picture, false, {color, myFrameOpacityVal, thickness, inset, renderMethod, gradientFlag, gradientAngle}));
    return myNSImageToReturn;
}

QVImageHandling::Image QVImageHandling::peeAddBorderToImageOutside(const Image& picture, const QColor& color,
                                                                   int thickness, double opacity, int /*inset*/,
                                                                   int renderMethod, int gradientFlag,
                                                                   int gradientAngle)
{
    // As for the inside border, the alpha is stored even when the picture is null.
    myFrameOpacityVal = opacityAlpha(opacity);
    if (picture.isNull()) {
        Log::line(QStringLiteral("no imageRef"));
        return {};
    }
    // The inset argument is ignored; the band is drawn on the margin grown around the picture.
    myNSImageToReturn = imageFromCGImageRef(
        framed(picture, true, {color, myFrameOpacityVal, thickness, 0, renderMethod, gradientFlag, gradientAngle}));
    return myNSImageToReturn;
}
