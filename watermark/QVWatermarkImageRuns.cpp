// The image watermark's runs: one photo of a batch written, and the live preview.
#include "watermark/QVWatermark.h"

#include "engine/BatchCallArguments.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "services/BatchRun.h"
#include "watermark/ImageWatermarkCanvas.h"
#include "watermark/ImageWatermarkSettings.h"

#include <optional>

using korv::platform::Image;
using korv::platform::ImageSource;
using korv::services::BatchRun;
using Outcome = ImageWatermarkCanvas::Outcome;

namespace {

// The reason a refused drawing names; nothing for an outcome that is no refusal.
std::optional<BatchRun::Reason> refusalOf(Outcome outcome)
{
    // Only the three size outcomes name a reason. Every other outcome, Composed included, gives
    // nullopt.
    switch (outcome) {
    case Outcome::LayerTooLarge:
        return BatchRun::Reason::LayerTooLarge;
    case Outcome::PartTooLarge:
        return BatchRun::Reason::PartTooLarge;
    case Outcome::SurfaceTooLarge:
        return BatchRun::Reason::SurfaceTooLarge;
    case Outcome::NoWatermarkFile:
    case Outcome::UnreadablePhoto:
    case Outcome::NotMade:
    case Outcome::Composed:
        break;
    }
    return std::nullopt;
}

}  // namespace

// Size refusals return the batch's answer for their reason. Other non-composed outcomes, or a null
// flattened canvas, return "Failed". Otherwise the answer is whatever saving the flattened canvas
// with the photo's upright properties returns.
QString QVWatermark::setWatermarkImage(const ImageWatermarkSettings& settings, const BatchCallArguments& photo)
{
    const ImageWatermarkCanvas drawn = hRenderImageWatermark(photo.sourcePath, settings);
    if (const std::optional<BatchRun::Reason> reason = refusalOf(drawn.outcome))
        return BatchRun::answerFor(*reason);
    if (drawn.outcome != Outcome::Composed)
        return QStringLiteral("Failed");
    const Image flat = hFlattenWatermarkCanvas(drawn.canvas);
    if (flat.isNull())
        return QStringLiteral("Failed");
    // The canvas is upright: the copied properties say so.
    const ImageSource source(photo.sourcePath);
    return QVImageHandling().hSaveToNewImageFileMPR(photo.outputBasePath, photo.outputTypeIdentifier, photo.fileExtension, &flat,
                                                    source.properties().uprightCopy(), photo.jpegQualityString,
                                                    photo.outputTypeTitle);
}

// Reads the panel as a preview run, so a zero filter width becomes 10. The bar is stopped once the
// layer is drawn.
Image QVWatermark::setWatermarkImagePreview(const QString& photoPath)
{
    hInitialisePB();
    hProgressPB(5);
    const Image layer = imageWatermarkLayer(panelImageWatermark(ImageWatermarkRun::Preview), photoPath);
    hStopPB();
    return layer;
}

// Without a usable watermark, returns the photo as decoded, or a null image when it cannot be
// read. Refusals are logged by photo path and yield the empty canvas.
Image QVWatermark::imageWatermarkLayer(const ImageWatermarkSettings& settings, const QString& photoPath) const
{
    const ImageWatermarkCanvas drawn = hRenderImageWatermark(photoPath, settings);
    if (drawn.outcome == Outcome::NoWatermarkFile) {
        // No usable watermark: the photo as read.
        const ImageSource source(photoPath);
        return source.isValid() ? source.createImage(ImageSource::Orientation::Upright) : Image();
    }
    if (const std::optional<BatchRun::Reason> reason = refusalOf(drawn.outcome))
        korv::platform::Log::line(QStringLiteral("%1: %2").arg(photoPath, BatchRun::describe(*reason)));
    // Null for every outcome except Composed, which carries the finished canvas.
    return drawn.canvas;
}
