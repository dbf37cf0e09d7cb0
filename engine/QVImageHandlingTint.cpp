/*
 * Paints a coloured tint, either flat or fading to clear, onto a rectangle of a picture. It can
 * first turn the picture into a noir duotone. Settings come either from the panel's controls
 * (panelTint) or from call arguments packed into TintSettings, and tinted does the work for every
 * entry point. areaSize sizes the rectangle, and a 3 × 3 grid position plus offsets places it; the
 * offsets persist in the engine when the position is out of range. File entry points save the
 * result and record "OK" or "Failed" in storeResult, while the in-memory ones return the image.
 */
#include "engine/CanvasParts.h"
#include "engine/DrawingSupport.h"
#include "engine/PanelReads.h"
#include "engine/PixelArithmetic.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"

#include "platform/filters/ColorFilters.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>

using namespace korv::platform;

namespace {

using korv::TintSettings;

// 32-bit integer arithmetic: sums and differences wrap as they do in 32-bit registers.
int wrap32(qint64 value)
{
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

int percentOf(int percent, int side)
{
    // The product is divided by 100 in integer division, so any remainder is dropped.
    return wrappingProduct(percent, side) / 100;
}

struct Area {
    int width = 0;
    int height = 0;
};

// The tinted area's size on a w × h picture. withOrientation4 tells whether orientation 4
// (the percentage of both sides) is known; where it is not, it keeps the starting size.
Area areaSize(const TintSettings& s, int w, int h, bool withOrientation4)
{
    // fullSize == 1 starts from the whole picture; any other value starts from the typed width and
    // height.
    Area a = s.fullSize == 1 ? Area{w, h} : Area{s.width, s.height};
    if (s.sizeMode == QLatin1String("W x H")) {
        a.width = std::min(a.width, w);
        a.height = std::min(a.height, h);
    } else if (s.sizeMode == QLatin1String("%")) {
        const int p = s.percent;
        switch (s.percentOrientation) {
        case 0:
            a = {percentOf(p, w), h};
            break;
        case 1:
            a = {w, percentOf(p, h)};
            break;
        case 2:
            a.width = percentOf(p, w);
            // The height shrinks by as many pixels as the width lost, keeping the two margins
            // equal. On a 400 × 300 picture a width of 200 gives a height of 300 − 200 = 100.
            a.height = wrap32(qint64(h) - (qint64(w) - a.width));
            break;
        case 3:
            a.height = percentOf(p, h);
            a.width = wrap32(qint64(w) - (qint64(h) - a.height));
            break;
        case 4:
            if (withOrientation4)
                a = {percentOf(p, w), percentOf(p, h)};
            break;
        default:
            break;
        }
    } else {
        // Any size mode other than "W x H" and "%" takes the pixel count off both sides. Values
        // larger than a side give a negative size.
        a = {wrap32(qint64(w) - s.pixels), wrap32(qint64(h) - s.pixels)};
    }
    return a;
}

// The tint over the picture, the area placed by the engine's position fields. Null when the
// canvas cannot be made.
QVImageHandling::Image tinted(QVImageHandling& engine, QVImageHandling::Image photo, double alpha,
                              const TintSettings& s, bool withOrientation4)
{
    if (photo.isNull())
        return {};
    QVImageHandling::Image picture = std::move(photo);
    // The noir result is also kept in engine.outputImage. A failed effect ends the call with a
    // null image.
    if (s.duoTone == 1) {
        engine.outputImage = photoEffect(picture, PhotoEffect::Noir);
        picture = engine.outputImage;
        if (picture.isNull())
            return {};
    }
    const int w = picture.width();
    const int h = picture.height();
    // The picture's size is recorded after the duotone step, so it is the size of the image
    // actually tinted.
    engine.myOrigImageTintWidth = w;
    engine.myOrigImageTintHeight = h;

    const Area a = areaSize(s, w, h, withOrientation4);
    // Outside 0 to 8 the offsets from an earlier call are reused unchanged.
    if (s.position >= 0 && s.position <= 8) {
        // Grid cells run row by row from the top left; y grows upwards.
        const int column = s.position % 3;
        const int row = s.position / 3;
        const int spareWidth = wrap32(qint64(w) - a.width);
        const int spareHeight = wrap32(qint64(h) - a.height);
        const int x = column == 0 ? 0 : column == 1 ? spareWidth / 2 : spareWidth;
        // Row 0 takes the whole spare height because y is measured from the bottom. For example, a
        // 100 × 100 area at position 4 on 400 × 300 lands at x = 150, y = 100 before the offsets.
        const int y = row == 0 ? spareHeight : row == 1 ? spareHeight / 2 : 0;
        engine.myXWOffset = wrap32(qint64(x) + s.xOffset);
        engine.myYHOffset = wrap32(qint64(y) + s.yOffset);
    }
    const Rect area{double(engine.myXWOffset), double(engine.myYHOffset), double(a.width), double(a.height)};

    const Color color = QVColorConversions().NSColorToCGColor(s.color);
    // The tint is drawn on the picture's own pixels: drawn over a clear canvas of its size the
    // picture would come out as it is.
    const bool drawn = korv::drawOnPicture(picture, [&](BitmapContext& canvas) {
        // The flat tint fills the area directly. The gradient branch clips to the area first, so
        // the gradient cannot spill past it.
        if (s.gradientFlag != 1) {
            canvas.setFillColor(color);
            canvas.setAlpha(alpha);
            QVImageHandling::setRenderMethod(canvas, QVImageHandling::tintBlendModes, s.renderMethod);
            canvas.fillRect(area);
        } else {
            canvas.setAlpha(alpha);
            canvas.clipToRect(area);
            QVImageHandling::setRenderMethod(canvas, QVImageHandling::tintBlendModes, s.renderMethod);
            QVImageHandling::drawColorToClearGradient(canvas, color, s.gradientAngle, area,
                                                      Size{double(a.width), double(a.height)});
        }
    });
    // Returns null when drawOnPicture reports failure.
    return drawn ? picture : QVImageHandling::Image();
}

}  // namespace

TintSettings QVImageHandling::panelTint() const
{
    TintSettings s;
    // The colour is passed through opaqueColor; the separate opacity field supplies the alpha.
    s.color = opaqueColor(color(cwAddTint));
    s.renderMethod = korv::panelIndex(pubAddTintRenderMethod);
    s.duoTone = state(cbAddTintDuoTone);
    s.position = korv::panelSegment(scAddTintPosition);
    s.xOffset = int(integerValue(tfAddTintPosX));
    s.yOffset = int(integerValue(tfAddTintPosY));
    // The tab's label is the size mode that areaSize matches against "W x H" and "%".
    s.sizeMode = labelOfSelectedTab(tbvFrameType);
    s.width = int(integerValue(tfAddTintWidth));
    s.height = int(integerValue(tfAddTintHeight));
    s.fullSize = state(cbAddTintOrigSize);
    s.percent = int(integerValue(tfAddTintPercentage));
    s.pixels = int(integerValue(tfAddTintPixels));
    s.percentOrientation = korv::panelIndex(pubAddTintPercentageOrient);
    s.gradientFlag = state(cbAddTintGradient);
    s.gradientAngle = korv::panelIndex(pubAddTintAngle);
    s.opacity = int(integerValue(tfAddTintOpacity));
    return s;
}

QString QVImageHandling::addTintToImage2(const QString& sourcePath, const QString& outputBasePath,
                                         const QColor& color, int renderMethod, int duoTone, int position,
                                         int xOffset, int yOffset, const QString& sizeMode, int width, int height,
                                         int fullSize, int percent, int pixels, int percentOrientation,
                                         int gradientFlag, int gradientAngle, int opacity,
                                         const QString& outputTypeTitle, const QString& jpegQualityString,
                                         const QString& fileExtensionCF, const QString& fileExtension,
                                         const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier)
{
    // The braced lists follow the member order of TintSettings and BatchCallArguments, so
    // arguments must keep that order.
    const TintSettings s{color, renderMethod, duoTone, position, xOffset, yOffset, sizeMode, width, height,
                         fullSize, percent, pixels, percentOrientation, gradientFlag, gradientAngle, opacity};
    return addTintToImage2(s, {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF,
                               fileExtension, sourceTypeIdentifierCF, outputTypeIdentifier});
}

QString QVImageHandling::addTintToImage2(const TintSettings& settings, const BatchCallArguments& photo)
{
    // myFrameOpacityVal is set before the source is checked, so it changes even when the call
    // fails.
    myFrameOpacityVal = opacityAlpha(settings.opacity);
    const ImageSource source(photo.sourcePath);
    if (!source.isValid()) {
        Log::line(QStringLiteral("no imageRef"));
        storeResult = QStringLiteral("Failed");
        return storeResult;
    }
    const Image result =
        tinted(*this, source.createImage(ImageSource::Orientation::Upright), myFrameOpacityVal, settings, true);
    // The saved file carries the source's properties as an upright copy, matching the upright
    // image that was tinted.
    storeResult = result.isNull()
        ? QStringLiteral("Failed")
        : hSaveToNewImageFileX(photo.outputBasePath, photo.outputTypeIdentifier, photo.fileExtension, &result,
                               source.properties().uprightCopy(), photo.jpegQualityString, photo.outputTypeTitle);
    return storeResult;
}

QVImageHandling::Image QVImageHandling::addTintToImage2Preview(const QString& photoPath)
{
    return tintPreview(panelTint(), photoPath);
}

QVImageHandling::Image QVImageHandling::tintPreview(const TintSettings& s, const QString& photoPath)
{
    // Unlike the batch path, an unreadable source gives a null image without logging.
    myFrameOpacityVal = opacityAlpha(s.opacity);
    const ImageSource source(photoPath);
    if (!source.isValid())
        return {};
    return imageFromCGImageRef(
        tinted(*this, source.createImage(ImageSource::Orientation::Upright), myFrameOpacityVal, s, true));
}

QVImageHandling::Image QVImageHandling::peeAddTintToImage2(const Image& picture, const QColor& color, double opacity,
                                                           int renderMethod, int duoTone, int position, int xOffset,
                                                           int yOffset, const QString& sizeMode, int width,
                                                           int height, int fullSize, int percent, int pixels,
                                                           int percentOrientation, int gradientFlag,
                                                           int gradientAngle)
{
    // This entry point takes its alpha from the opacity argument. The settings' own opacity field
    // is filled with 0 and not used.
    myFrameOpacityVal = opacityAlpha(opacity);
    if (picture.isNull()) {
        Log::line(QStringLiteral("no imageRef"));
        return {};
    }
    const TintSettings s{color, renderMethod, duoTone, position, xOffset, yOffset, sizeMode, width, height,
                         fullSize, percent, pixels, percentOrientation, gradientFlag, gradientAngle, 0};
    // Passing false leaves the area at its starting size when orientation 4 is chosen.
    myNSImageToReturn = imageFromCGImageRef(tinted(*this, picture, myFrameOpacityVal, s, false));
    return myNSImageToReturn;
}
