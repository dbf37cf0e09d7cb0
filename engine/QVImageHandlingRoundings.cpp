#include "engine/CanvasParts.h"
#include "engine/DrawingSupport.h"
#include "engine/PanelReads.h"
#include "engine/PixelArithmetic.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "engine/ResultLimit.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"
#include "platform/ui/Controls.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using namespace korv::platform;

namespace {

constexpr double pi = std::numbers::pi;

using korv::RoundingSettings;

// A rectangle of width × height whose sides lie `inset` inside the canvas, with corners of
// the radius, traced with the drawing layer's clockwise arcs (y upwards).
Path roundedOutline(double inset, double radius, double width, double height)
{
    Path path;
    path.moveTo(inset, inset + radius);
    path.lineTo(inset, height - inset - radius);
    path.addArc(inset + radius, height - inset - radius, radius, pi, pi / 2, true);
    path.lineTo(width - inset - radius, height - inset);
    path.addArc(width - inset - radius, height - inset - radius, radius, pi / 2, 0, true);
    path.lineTo(width - inset, inset + radius);
    path.addArc(width - inset - radius, inset + radius, radius, 0, -pi / 2, true);
    path.lineTo(inset + radius, inset);
    path.addArc(inset + radius, inset + radius, radius, -pi / 2, pi, true);
    return path;
}

Path ellipseIn(const Rect& rect)
{
    Path path;
    path.addEllipseInRect(rect);
    return path;
}

// Bands along the edges of a width × height canvas, apart from each other, that hold all of the
// ring of a rounded rectangle with corners of the radius stroked `b` wide along the edges (with
// a pixel of antialiasing to spare): the corners lie in the top and bottom bands. The whole
// canvas when the bands would meet or the radius is not a plain one.
std::vector<Rect> ringBands(int width, int height, double radius, double b)
{
    const double w = width;
    const double h = height;
    if (!(radius >= 0) || !(b >= 0) || !std::isfinite(radius + b))
        return {Rect{0, 0, w, h}};
    const double across = std::ceil(radius + b) + 2;
    const double along = std::ceil(b) + 2;
    if (2 * across >= h || 2 * along >= w)
        return {Rect{0, 0, w, h}};
    return {Rect{0, 0, w, across}, Rect{0, h - across, w, across}, Rect{0, across, along, h - 2 * across},
            Rect{w - along, across, along, h - 2 * across}};
}

// Whether a ring drawn with the render method comes out the same band by band as whole: true for
// the separable blend modes.
bool bandsKeepTheBlend(int renderMethod)
{
    const auto& modes = QVImageHandling::frameBlendModes;
    if (renderMethod < 0 || renderMethod >= int(modes.size()))
        return true;
    const auto mode = blendModeFromValue(modes[size_t(renderMethod)]);
    return !mode || (*mode != BlendMode::Hue && *mode != BlendMode::Saturation && *mode != BlendMode::Color
                     && *mode != BlendMode::Luminosity);
}

// The photo cut to the outline on its own pixels, as drawing it clipped on a clear canvas of its
// size would: every pixel outside the bands lies wholly inside the outline and stays as it is,
// and each band is drawn on a canvas of its own. The bands' pixels as they were before, or
// nothing when memory runs out. `bands` are in the canvas's coordinates (y upwards).
std::vector<QVImageHandling::Image> cutInBands(QVImageHandling::Image& picture, const std::vector<Rect>& bands,
                                               const Path& outline)
{
    std::vector<QVImageHandling::Image> before;
    for (const Rect& band : bands) {
        const QRect rows(int(band.x), int(picture.height() - band.y - band.height), int(band.width),
                         int(band.height));
        before.push_back(cropped(picture, rows));
        BitmapContext piece(rows.width(), rows.height());
        if (piece.isNull() || before.back().isNull())
            return {};
        piece.translate(-band.x, -band.y);
        piece.clipToPath(outline);
        piece.drawImage(before.back(), band);
        const QVImageHandling::Image drawn = piece.takeImage();
        for (int y = 0; y < rows.height(); ++y)
            std::memcpy(picture.scanLine(rows.y() + y) + rows.x(), drawn.constScanLine(y), size_t(rows.width()) * 4);
    }
    return before;
}

// Whether the rounded picture and its canvas may be made. The result (with its border and
// background) is asked first, so that a refusal names the size that would be written.
bool roundedSizesFit(const QVImageHandling::RoundedSizes& sizes)
{
    return ResultLimit::fits(sizes.result.width, sizes.result.height)
        && ResultLimit::fits(sizes.canvas.width, sizes.canvas.height);
}

// The photo cut to its outline with the ring, over the background colour on the enlarged
// canvas when the background flag is 1. Null when a canvas cannot be made.
QVImageHandling::Image roundedPicture(QVImageHandling& engine, QVImageHandling::Image picture,
                                      const RoundingSettings& s)
{
    if (picture.isNull())
        return {};
    const QByteArray profile = picture.iccProfile();
    const double b = s.borderFlag != 0 ? double(s.borderWidth) : 0.0;
    engine.myFrameOpacityVal = QVImageHandling::opacityAlpha(s.opacity);
    const bool outside = s.borderPosition == 1;
    const double w0 = picture.width();
    const double h0 = picture.height();
    const Rect whole{0, 0, w0, h0};

    int canvasWidth = 0;
    int canvasHeight = 0;
    Path pictureClip;
    Rect pictureRect;
    Path ring;
    Rect gradientArea;
    Size gradientSpan;
    const bool roundedRectangle = s.outline == 0;
    // The sizes are reckoned before anything is drawn: a result over the pixel limit is refused
    // before seconds and gigabytes are spent on its first stage.
    const QVImageHandling::RoundedSizes sizes = QVImageHandling::roundedSizes(s, picture.width(), picture.height());
    if (!roundedSizesFit(sizes))
        return {};
    if (s.outline == 1) {
        const bool landscape = picture.width() > picture.height();
        const double shorter = landscape ? h0 : w0;
        const int side = int(sizes.canvas.width);
        canvasWidth = canvasHeight = side;
        if (outside) {
            pictureClip = ellipseIn(Rect{b, b, shorter, shorter});
            pictureRect = landscape ? Rect{double(truncateToInt(b - (w0 - h0) / 2)), b, w0, h0}
                                    : Rect{b, double(truncateToInt(b - (h0 - w0) / 2)), w0, h0};
        } else {
            pictureClip = ellipseIn(Rect{0, 0, double(side), double(side)});
            pictureRect = landscape
                ? Rect{double(truncateToInt(double((float(side) - float(w0)) / 2.0f))), 0, w0, double(side)}
                : Rect{0, double(truncateToInt((w0 - h0) / 2)), w0, h0};
        }
        ring = ellipseIn(Rect{b / 2, b / 2, side - b, side - b});
        gradientArea = Rect{0, 0, double(side), double(side)};
        const double spanLength = landscape ? double(side) : (outside ? h0 + 2 * b : h0);
        gradientSpan = Size{spanLength, spanLength};
    } else {
        canvasWidth = int(sizes.canvas.width);
        canvasHeight = int(sizes.canvas.height);
        const double cw = canvasWidth;
        const double ch = canvasHeight;
        pictureRect = outside ? Rect{b, b, w0, h0} : whole;
        if (roundedRectangle) {
            pictureClip = roundedOutline(b, std::max(0.0, s.cornerSize - b / 2), cw, ch);
            ring = roundedOutline(b / 2, s.cornerSize, cw, ch);
        } else {
            pictureClip = ellipseIn(pictureRect);
            ring = ellipseIn(Rect{b / 2, b / 2, cw - b, ch - b});
        }
        gradientArea = Rect{0, 0, cw, ch};
        gradientSpan = Size{cw, ch};
    }

    // The ring is drawn through a layer as large as the clip around it; the ring of a rounded
    // rectangle of one colour lies in bands along the edges, so it is drawn band by band and the
    // layer never has the photo's size. A gradient is reckoned along each row from the layer's
    // first pixel, and Cairo composites the hue, saturation, colour and luminosity modes through
    // steps that depend on the clip, so the last bit could change with the band: those are
    // drawn whole.
    const std::vector<Rect> bands = roundedRectangle && s.gradientFlag != 1 && bandsKeepTheBlend(s.renderMethod)
        ? ringBands(canvasWidth, canvasHeight, s.cornerSize, b)
        : std::vector<Rect>{Rect{0, 0, double(canvasWidth), double(canvasHeight)}};
    // A ring inside a rounded rectangle drawn in bands needs of the photo only the bands again
    // (the picture is drawn there again under the ring), and the outline lies in the same bands:
    // the photo is cut on its own pixels instead of being drawn on a second picture.
    const bool onOwnPixels = QVImageHandling::roundsOnOwnPixels(s) && bands.size() > 1
        && canvasWidth == picture.width() && canvasHeight == picture.height()
        && canvasWidth <= BitmapContext::largestSide() && canvasHeight <= BitmapContext::largestSide();
    std::vector<QVImageHandling::Image> bandPictures;
    if (onOwnPixels) {
        bandPictures = cutInBands(picture, bands, pictureClip);
        if (bandPictures.empty())
            return {};
    }

    const Color border = QVColorConversions().NSColorToCGColor(s.borderColor);
    const Gradient ringColors =
        s.gradientFlag == 1 ? QVImageHandling::colorToClearGradient(border) : Gradient::evenlySpaced({border, border});
    const auto [start, end] = QVImageHandling::gradientLine(s.gradientAngle, gradientArea, gradientSpan);
    const auto drawRing = [&](BitmapContext& canvas) {
        canvas.setAlpha(engine.myFrameOpacityVal);
        QVImageHandling::setRenderMethod(canvas, QVImageHandling::frameBlendModes, s.renderMethod);
        canvas.saveGState();
        canvas.setLineWidth(b);
        canvas.clipToStrokedPath(ring);
        for (size_t i = 0; i < bands.size(); ++i) {
            canvas.saveGState();
            if (bands.size() > 1)
                canvas.clipToRect(bands[i]);
            // The inside ring of a rounded rectangle lies partly beyond the picture's clip: the
            // picture is drawn there again so that the ring lies over its edge.
            if (onOwnPixels)
                canvas.drawImage(bandPictures[i], bands[i]);
            else if (roundedRectangle && !outside)
                canvas.drawImage(picture, Rect{0, 0, double(canvasWidth), double(canvasHeight)});
            canvas.drawLinearGradient(ringColors, start, end, false);
            canvas.restoreGState();
        }
        canvas.restoreGState();
    };
    QVImageHandling::Image result;
    if (onOwnPixels) {
        result = std::move(picture);
        picture = {};
        if (!korv::drawOnPicture(result, drawRing))
            return {};
    } else {
        // A canvas larger than one drawing surface is drawn in parts, each reading only the part
        // of the photo it shows.
        result = korv::drawnOnClearCanvas(canvasWidth, canvasHeight, [&](BitmapContext& canvas) {
            canvas.saveGState();
            canvas.clipToPath(pictureClip);
            canvas.drawImage(picture, pictureRect);
            canvas.restoreGState();
            drawRing(canvas);
        });
        if (result.isNull())
            return {};
    }
    // The photo is not needed for the background: one full-size picture fewer from here on.
    picture = {};

    if (s.backgroundFlag == 1) {
        const double e = s.enlargement;
        const int width = int(sizes.result.width);
        const int height = int(sizes.result.height);
        const Color backgroundColor = QVColorConversions().NSColorToCGColor(s.backgroundColor);
        const QVImageHandling::Image cut = std::move(result);
        result = korv::drawnOnClearCanvas(width, height, [&](BitmapContext& background) {
            background.setFillColor(backgroundColor);
            background.fillRect(Rect{0, 0, double(width), double(height)});
            background.drawImage(cut, Rect{e, e, double(canvasWidth), double(canvasHeight)});
        });
        if (result.isNull())
            return {};
    }
    // The pixels are the photo's own, so they keep its colour profile.
    return result.withIccProfile(profile);
}

}  // namespace

QVImageHandling::RoundedSizes QVImageHandling::roundedSizes(const RoundingSettings& s, qint64 width, qint64 height)
{
    // As the drawing reckons its sides: in single precision, truncated.
    const auto side = [](double length) { return qint64(double(float(length))); };
    const double b = s.borderFlag != 0 ? double(s.borderWidth) : 0.0;
    const bool outside = s.borderPosition == 1;
    RoundedSizes sizes;
    if (s.outline == 1) {
        const double shorter = double(std::min(width, height));
        sizes.canvas.width = sizes.canvas.height = side(outside ? shorter + 2 * b : shorter);
    } else {
        sizes.canvas = {side(outside ? double(width) + 2 * b : double(width)),
                        side(outside ? double(height) + 2 * b : double(height))};
    }
    sizes.result = sizes.canvas;
    if (s.backgroundFlag == 1)
        sizes.result = {side(double(sizes.canvas.width) + 2.0 * s.enlargement),
                        side(double(sizes.canvas.height) + 2.0 * s.enlargement)};
    return sizes;
}

bool QVImageHandling::roundsOnOwnPixels(const RoundingSettings& s)
{
    return s.outline == 0 && s.borderPosition != 1 && s.gradientFlag != 1 && bandsKeepTheBlend(s.renderMethod);
}

RoundingSettings QVImageHandling::panelRoundings() const
{
    RoundingSettings s;
    s.cornerSize = intValue(tfRCDiameter);
    s.outline = korv::panelIndex(pubRCType);
    s.borderColor = opaqueColor(color(cwRCBorderColor));
    s.backgroundColor = opaqueColor(color(cwRCBackgroundColor));
    s.borderFlag = state(cbRCBorderColor);
    s.borderWidth = int(integerValue(tfRCBorderWidth));
    s.backgroundFlag = state(cbRCBackgroundColor);
    s.opacity = intValue(tfRCOpacity);
    s.gradientFlag = state(cbRCGradient);
    s.gradientAngle = korv::panelIndex(pubRCGradientAngle);
    s.renderMethod = korv::panelIndex(pubRCRenderMethod);
    s.borderPosition = korv::panelIndex(pubRCBorderPos);
    s.enlargement = int(integerValue(tfRCEnlargeCanvas));
    return s;
}

void QVImageHandling::hAddRoundings(const QString& sourcePath, const QString& outputBasePath,
                                    const QString& outputTypeTitle, const QString& jpegQualityString,
                                    const QString& fileExtensionCF, const QString& fileExtension,
                                    const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier)
{
    hAddRoundings(panelRoundings(), {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF,
                                     fileExtension, sourceTypeIdentifierCF, outputTypeIdentifier});
}

QString QVImageHandling::hAddRoundings(const RoundingSettings& settings, const BatchCallArguments& photo)
{
    const RoundingSettings& s = settings;
    return roundCornersOfImageInside(photo.sourcePath, s.cornerSize, s.outline, s.borderColor, s.backgroundColor,
                                     s.borderFlag, s.borderWidth, s.backgroundFlag, photo.outputBasePath,
                                     photo.outputTypeTitle, photo.jpegQualityString, photo.fileExtensionCF,
                                     photo.fileExtension, photo.sourceTypeIdentifierCF, photo.outputTypeIdentifier,
                                     s.opacity, s.gradientFlag, s.gradientAngle, s.renderMethod, s.borderPosition,
                                     s.enlargement);
}

QVImageHandling::Image QVImageHandling::hAddRoundingsPreview(const QString& photoPath)
{
    return roundingsPreview(panelRoundings(), photoPath);
}

QVImageHandling::Image QVImageHandling::roundingsPreview(const RoundingSettings& s, const QString& photoPath)
{
    return roundCornersOfImageInsidePreview(photoPath, s.cornerSize, s.outline, s.borderColor, s.backgroundColor,
                                            s.borderFlag, s.borderWidth, s.backgroundFlag, s.opacity,
                                            s.gradientFlag, s.gradientAngle, s.renderMethod, s.borderPosition,
                                            s.enlargement);
}

QString QVImageHandling::roundCornersOfImageInside(
    const QString& sourcePath, int cornerSize, int outline, const QColor& borderColor, const QColor& backgroundColor,
    int borderFlag, int borderWidth, int backgroundFlag, const QString& outputBasePath, const QString& outputTypeTitle,
    const QString& jpegQualityString, const QString& /*fileExtensionCF*/, const QString& fileExtension,
    const QString& /*sourceTypeIdentifierCF*/, const QString& outputTypeIdentifier, int opacity, int gradientFlag,
    int gradientAngle, int renderMethod, int borderPosition, int enlargement)
{
    const ImageSource source(sourcePath);
    const RoundingSettings settings{cornerSize, outline, borderColor, backgroundColor, borderFlag, borderWidth,
                                    backgroundFlag, opacity, gradientFlag, gradientAngle, renderMethod,
                                    borderPosition, enlargement};
    // A result over the pixel limit is refused from the header, before the photo is decoded.
    const RoundedSizes sizes = roundedSizes(settings, source.uprightWidth(), source.uprightHeight());
    if (source.isValid() && !roundedSizesFit(sizes)) {
        storeResult = QStringLiteral("Failed");
        return storeResult;
    }
    imageMasked = roundedPicture(*this, source.createImage(ImageSource::Orientation::Upright), settings);
    // The photo itself is not kept while the result is written: one full-size picture fewer.
    imageCIImage = Image();
    storeResult = imageMasked.isNull()
        ? QStringLiteral("Failed")
        : hSaveToNewImageFileX(outputBasePath, outputTypeIdentifier, fileExtension, &imageMasked,
                               source.properties().uprightCopy(), jpegQualityString, outputTypeTitle);
    imageMasked = Image();
    return storeResult;
}

QVImageHandling::Image QVImageHandling::roundCornersOfImageInsidePreview(
    const QString& photoPath, int cornerSize, int outline, const QColor& borderColor, const QColor& backgroundColor,
    int borderFlag, int borderWidth, int backgroundFlag, int opacity, int gradientFlag, int gradientAngle,
    int renderMethod, int borderPosition, int enlargement)
{
    const ImageSource source(photoPath);
    if (!source.isValid())
        return {};
    imageCIImage = source.createImage(ImageSource::Orientation::Upright);
    return imageFromCGImageRef(roundedPicture(*this, imageCIImage,
                                              {cornerSize, outline, borderColor, backgroundColor, borderFlag,
                                               borderWidth, backgroundFlag, opacity, gradientFlag, gradientAngle,
                                               renderMethod, borderPosition, enlargement}));
}
