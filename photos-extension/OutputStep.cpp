#include "photos-extension/OutputStep.h"

#include "photos-extension/PreviewRendering.h"
#include "photos-extension/SharedStores.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Thumbnailer.h"
#include "platform/log/Log.h"

#include <QFileInfo>

#include <cstring>

namespace korv::extension {

using platform::Image;
using platform::ImageDestination;
using platform::ImageSource;
using platform::Log;

namespace {

void emptyStores()
{
    storeVarOrigImage::sharedInstance().mySharedImage.take();
    storeVarEditedImage::sharedInstance().mySharedEditedImage.take();
    storeVarEditedImage::sharedInstance().myPreviewRecord.take();
}

// Why the photo gives no picture, for people.
QString photoProblem(const ImageSource& source)
{
    if (!QFileInfo::exists(source.path()))
        return QStringLiteral("%1: the file is missing").arg(source.path());
    switch (source.problem()) {
    case ImageSource::Problem::NotAnImage:
        return QStringLiteral("%1: not an image").arg(source.path());
    case ImageSource::Problem::SystemRefused:
        return QStringLiteral("%1: the file cannot be opened: %2")
            .arg(source.path(), QString::fromLocal8Bit(std::strerror(source.refusal())));
    case ImageSource::Problem::TooLarge:
        return QStringLiteral("%1: larger than the %2-megapixel limit")
            .arg(source.path(), QString::number(double(ImageSource::pixelLimit()) / 1e6, 'g', 12));
    default:
        return QStringLiteral("%1: damaged file").arg(source.path());
    }
}

// The recorded preview rendered again on the photo at full size (the square canvas on the
// photo reduced to its side), so that the edit keeps the photo's resolution. Null with the
// reason when the photo is gone or damaged, or the result would pass the pixel limit.
Image renderedAtFullSize(const QString& path, const PreviewRecord& record, QString& reason)
{
    const ImageSource source(path);
    if (!source.isValid()) {
        reason = photoProblem(source);
        return {};
    }
    Image photo;
    double lengthScale = 1.0;
    if (usesCanvas(record.values)) {
        // fullSizeBuffers: none, the photo comes in reduced to the canvas.
        const int side = canvasPhotoSide(std::get<CanvasRecord>(record.values));
        photo = platform::fittedPicture(source, QSize(side, side));
    } else {
        lengthScale = record.sourceWidth > 0 ? double(source.uprightWidth()) / record.sourceWidth : 1.0;
        reason = pixelLimitProblem(record.values, QSize(source.uprightWidth(), source.uprightHeight()), lengthScale);
        if (!reason.isEmpty())
            return {};
        photo = source.createImage(ImageSource::Orientation::Upright);
    }
    if (photo.isNull()) {
        reason = photoProblem(source);
        return {};
    }
    Image result = render(record.values, photo, lengthScale);
    if (result.isNull())
        reason = QStringLiteral("the edit could not be rendered at full size");
    return result;
}

}  // namespace

void runOutputStep(const platform::ContentEditingInput& input, const QString& formatIdentifier,
                   const platform::ContentEditingController::Completion& completion)
{
    Image edited = storeVarEditedImage::sharedInstance().mySharedEditedImage.get();
    if (edited.isNull()) {
        // Nothing was previewed: handing over an output would claim a rendering that never was.
        emptyStores();
        completion(std::nullopt, QString());
        return;
    }
    const std::optional<PreviewRecord> record = storeVarEditedImage::sharedInstance().myPreviewRecord.get();
    if (record && !input.fullSizeImagePath.isEmpty()) {
        QString reason;
        edited = renderedAtFullSize(input.fullSizeImagePath, *record, reason);
        if (edited.isNull()) {
            Log::line(reason);
            emptyStores();
            completion(std::nullopt, reason);
            return;
        }
    }

    platform::ContentEditingOutput output(input);
    output.setAdjustmentData({formatIdentifier, QString::fromLatin1(kAdjustmentFormatVersion), QByteArray(1, '\0')});

    ImageDestination destination(output.renderedContentPath(), ImageDestination::Format::Jpeg);
    destination.setQuality(0.9);
    const bool written = destination.write(edited);
    // A write that worked is told by the host's own line; only a failure goes to the log.
    if (!written)
        Log::line(QStringLiteral("Oei!"));

    emptyStores();
    if (written)
        completion(output, QString());
    else
        completion(std::nullopt, QStringLiteral("the edit could not be written: %1").arg(destination.errorString()));
}

}  // namespace korv::extension
