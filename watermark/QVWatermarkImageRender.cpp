// The image watermark on one photo: measured, faded, filtered, scaled, turned and composited.
#include "watermark/QVWatermark.h"

#include "engine/DrawingSupport.h"
#include "engine/QVImageHandling.h"
#include "engine/SurfaceGuard.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/Resample.h"
#include "platform/log/Log.h"
#include "platform/ui/NumberText.h"
#include "watermark/ImagePlacement.h"
#include "watermark/ImageWatermarkCanvas.h"
#include "watermark/ImageWatermarkEffects.h"
#include "watermark/ImageWatermarkSettings.h"

#include <cmath>

using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::ImageSource;
using korv::platform::Log;
using korv::platform::Rect;
using Outcome = ImageWatermarkCanvas::Outcome;

namespace {

// The scale stage's layer, or why there is none.
struct Scaled {
    Image layer;
    // Stretch mode: the layer is the watermark stretched to the photo, also the canvas's
    // background beneath the photo.
    bool stretched = false;
    bool tooLarge = false;
};

Scaled scaleStage(const Image& watermark, const QString& factor, int Wp, int Hp)
{
    if (factor == QLatin1String("0.000000") || factor == QLatin1String("100.000000"))
        return {watermark};
    if (factor == QLatin1String("1000000.000000")) {
        if (!canvasFits(Wp, Hp))
            return {{}, true, true};
        return {korv::platform::resample(watermark, Wp, Hp).withPointSize(Wp, Hp), true};
    }
    const double f = std::abs(double(korv::platform::floatValueOfText(factor)));
    const double width = std::round(watermark.width() * f);
    const double height = std::round(watermark.height() * f);
    if (width > 0 && height > 0 && !canvasFits(qint64(std::min(width, 1e12)), qint64(std::min(height, 1e12))))
        return {{}, false, true};
    // A watermark scaled to less than a pixel draws nothing.
    return {QVImageHandling().hScalePictureBase(watermark, factor)};
}

// The canvas the watermark is drawn on, the photo on it and the shadow set. An opaque photo
// covers the whole canvas: it is the canvas itself, and its own shadow, which it would cover,
// is left out. Otherwise the photo is drawn over the stretched watermark (if any) with the
// shadow.
BitmapContext canvasWithPhoto(Image photo, const Image& background, const ImageWatermarkEffects& effects)
{
    const int Wp = photo.width();
    const int Hp = photo.height();
    const Rect whole{0, 0, double(Wp), double(Hp)};
    if (korv::platform::isOpaque(photo) || (background.isNull() && !effects.shadow)) {
        BitmapContext canvas(std::move(photo));
        setImageWatermarkShadow(canvas, effects);
        return canvas;
    }
    BitmapContext canvas(Wp, Hp);
    canvas.drawImage(background, whole);
    setImageWatermarkShadow(canvas, effects);
    canvas.drawImage(photo, whole);
    return canvas;
}

// The fade-out mask of the watermark's size onto the target; a mask that cannot be made
// leaves the target whole.
Image faded(Image target, const Image& watermark, const ImageWatermarkEffects& effects, bool tiledAndTurned,
            const QString& photoPath)
{
    const Image mask = fadeOutMask(watermark.width(), watermark.height(), effects, tiledAndTurned);
    if (mask.isNull()) {
        Log::line(QStringLiteral("%1: the fade-out mask could not be made; the watermark is not faded").arg(photoPath));
        return target;
    }
    return applyFadeOutMask(std::move(target), mask);
}

}  // namespace

ImageWatermarkCanvas QVWatermark::hRenderImageWatermark(const QString& photoPath,
                                                        const ImageWatermarkSettings& s) const
{
    if (s.path.isEmpty() || s.watermark.isNull())
        return {Outcome::NoWatermarkFile, {}};
    const ImageSource source(photoPath);
    if (!source.isValid())
        return {Outcome::UnreadablePhoto, {}};
    const int Wp = source.uprightWidth();
    const int Hp = source.uprightHeight();
    if (Wp < 1 || Hp < 1)
        return {Outcome::UnreadablePhoto, {}};
    // The photo is composed on one surface of its own size: a photo wider or taller than a surface
    // can be fails for that, whatever the watermark, before anything is decoded or drawn.
    if (Wp > BitmapContext::largestSide() || Hp > BitmapContext::largestSide())
        return {Outcome::SurfaceTooLarge, {}};

    QVImageHandling engine;
    const double photoDpi = *engine.hGetImgResolution(photoPath);
    const Image& watermark = s.watermark;
    const QString factor =
        imageScaleFactorText(s.scalePercent, s.scaleRow, Wp, Hp, watermark.width(), watermark.height());
    const ScreenFilterCall filter = screenFilterCall(s.effects, watermark.width(), watermark.height());
    const ImageWatermarkEffects& effects = s.effects;

    Image layer;
    Scaled scaled;
    if (!s.tiled) {
        Image resolved = matchWatermarkResolution(watermark, photoDpi, s.watermarkDpi);
        if (effects.fadeOut)
            resolved = faded(std::move(resolved), watermark, effects, false, photoPath);
        scaled = scaleStage(screenFilterStage(resolved, filter), factor, Wp, Hp);
        if (scaled.tooLarge)
            return {Outcome::LayerTooLarge, {}};
        const SurfaceGuard turnedSurface;
        layer = s.angle == 0 || scaled.layer.isNull() ? scaled.layer
                                                      : engine.hRotatePictureBase(scaled.layer, s.angleText());
        if (layer.isNull() && !scaled.layer.isNull())
            return {turnedSurface.sawMissingSurface() ? Outcome::PartTooLarge : Outcome::LayerTooLarge, {}};
    } else {
        scaled = scaleStage(screenFilterStage(watermark, filter), factor, Wp, Hp);
        if (scaled.tooLarge)
            return {Outcome::LayerTooLarge, {}};
        TiledLayerRefusal refusal = TiledLayerRefusal::None;
        layer = tiledImageLayer(scaled.layer, Wp, Hp, s.xOffset, s.yOffset, s.angle, &refusal);
        switch (refusal) {
        case TiledLayerRefusal::PixelLimit:
            return {Outcome::LayerTooLarge, {}};
        // The photo fits a surface: what does not is the watermark's cell or its tiled layer.
        case TiledLayerRefusal::Surface:
            return {Outcome::PartTooLarge, {}};
        case TiledLayerRefusal::NotMade:
            return {Outcome::NotMade, {}};
        case TiledLayerRefusal::None:
            break;
        }
        if (effects.fadeOut)
            layer = faded(std::move(layer), watermark, effects, s.angle != 0, photoPath);
    }

    Image photo = source.createImage(ImageSource::Orientation::Upright);
    if (photo.isNull() || photo.width() < 1 || photo.height() < 1)
        return {Outcome::UnreadablePhoto, {}};
    const QByteArray profile = photo.iccProfile();
    BitmapContext canvas =
        canvasWithPhoto(std::move(photo), scaled.stretched ? scaled.layer : Image(), effects);
    if (canvas.isNull())
        return {Outcome::NotMade, {}};
    if (s.tiled)
        drawTiledImageLayer(canvas, layer, s.renderIndex, s.fraction);
    else
        drawPlacedImageLayer(canvas, layer, layer.pointWidth(), layer.pointHeight(), s.xOffset, s.yOffset,
                             s.position, s.renderIndex, s.fraction);
    if (canvas.leftSomethingOut())
        return {Outcome::PartTooLarge, {}};
    return {Outcome::Composed, canvas.takeImage().withIccProfile(profile)};
}

Image QVWatermark::hFlattenWatermarkCanvas(const Image& canvas) const
{
    if (canvas.isNull())
        return {};
    return canvas.withPointSize(canvas.width(), canvas.height());
}
