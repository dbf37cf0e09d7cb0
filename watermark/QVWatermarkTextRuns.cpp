// The text watermark's runs: one photo of a batch written, and the live preview.
#include "watermark/QVWatermark.h"

#include "engine/BatchCallArguments.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "services/BatchRun.h"

#include <QFileInfo>

using korv::platform::Image;
using korv::platform::ImageProperties;
using korv::platform::ImageSource;
using korv::services::BatchRun;

// Draws the text on the photo's own pixels and writes the result. Each refusal becomes the batch's
// answer: no text is logged here and answers "Failed"; an unreadable photo answers "Failed" with
// no line logged here; the size and length refusals take BatchRun's answer for their reason. Only
// a drawing with no refusal is saved.
QString QVWatermark::setWatermarkText(const TextWatermarkSettings& settings, const BatchCallArguments& photo)
{
    const ImageSource source(photo.sourcePath);
    // The name the output is written under, with the photo's own extension.
    QString fileName = QFileInfo(photo.outputBasePath).fileName();
    if (!photo.fileExtension.isEmpty())
        fileName += QLatin1Char('.') + photo.fileExtension;
    // false: the progress callback ignores every step, since the batch driver counts one step a
    // photo.
    const TextWatermarkDrawing drawing = hRenderTextWatermark(settings, source, fileName, false);
    switch (drawing.refusal) {
    case TextWatermarkRefusal::NoText:
        korv::platform::Log::line(QStringLiteral("no watermark text"));
        return QStringLiteral("Failed");
    case TextWatermarkRefusal::Unreadable:
        return QStringLiteral("Failed");
    case TextWatermarkRefusal::PartTooLarge:
        return BatchRun::answerFor(BatchRun::Reason::PartTooLarge);
    case TextWatermarkRefusal::SurfaceTooLarge:
        return BatchRun::answerFor(BatchRun::Reason::SurfaceTooLarge);
    case TextWatermarkRefusal::TextTooLong:
        return BatchRun::answerFor(BatchRun::Reason::TextTooLong);
    case TextWatermarkRefusal::None:
        break;
    }
    // The properties go in their upright form because the renderer decoded the canvas upright.
    return hSaveToNewImageFileMPR(photo.outputBasePath, photo.outputTypeIdentifier, photo.fileExtension,
                                  &drawing.canvas, source.properties().uprightCopy(), photo.jpegQualityString,
                                  photo.outputTypeTitle);
}

// Reading the panel may reset an empty font field to the default family. The bar starts only when
// there is text, but it is stopped either way.
Image QVWatermark::setWatermarkTextPreview(const QString& photoPath)
{
    const TextWatermarkSettings settings = panelTextWatermark();
    if (!settings.text.isEmpty()) {
        hInitialisePB();
        hProgressPB(2);
    }
    const Image layer = previewLayer(settings, photoPath, [this](double amount) { hProgressPB(amount); });
    hStopPB();
    return layer;
}

// The same layer as the preview, for settings given by the caller, without moving the progress
// bar.
Image QVWatermark::textWatermarkLayer(const TextWatermarkSettings& settings, const QString& photoPath) const
{
    return previewLayer(settings, photoPath, [](double) {});
}

Image QVWatermark::previewLayer(const TextWatermarkSettings& settings, const QString& photoPath,
                                const std::function<void(double)>& step) const
{
    // Empty text returns the null image before the photo is opened, so nothing is decoded.
    if (settings.text.isEmpty())
        return {};
    const ImageSource source(photoPath);
    // In preview mode the renderer draws on a clear layer of the photo's size. It decodes the
    // photo only when the text is filled with it.
    const TextWatermarkDrawing drawing =
        renderTextWatermark(settings, source, QFileInfo(photoPath).fileName(), true, step);
    if (drawing.refusal == TextWatermarkRefusal::TextTooLong)
        korv::platform::Log::line(
            QStringLiteral("%1: %2").arg(photoPath, BatchRun::describe(BatchRun::Reason::TextTooLong)));
    // On any refusal the canvas is the empty image, and the caller gets that.
    return drawing.canvas;
}

QString QVWatermark::hSaveToNewImageFileMPR(const QString& outputBasePath, const QString& myFileType,
                                            const QString& fileExtension, const Image* image,
                                            const ImageProperties& sourceProperties,
                                            const QString& jpegQualityString, const QString& outputTypeTitle)
{
    return QVImageHandling().hSaveToNewImageFileMPR(outputBasePath, myFileType, fileExtension, image,
                                                    sourceProperties, jpegQualityString, outputTypeTitle);
}
