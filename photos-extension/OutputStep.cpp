#include "photos-extension/OutputStep.h"

#include "photos-extension/SharedStores.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/log/Log.h"

namespace korv::extension {

using platform::ImageDestination;
using platform::Log;

namespace {

void emptyStores()
{
    storeVarOrigImage::sharedInstance().mySharedImage.take();
    storeVarEditedImage::sharedInstance().mySharedEditedImage.take();
}

}  // namespace

void runOutputStep(const platform::ContentEditingInput& input, const QString& formatIdentifier,
                   const platform::ContentEditingController::Completion& completion)
{
    const platform::Image edited = storeVarEditedImage::sharedInstance().mySharedEditedImage.get();
    if (edited.isNull()) {
        // Nothing was previewed: handing over an output would claim a rendering that never was.
        emptyStores();
        completion(std::nullopt, QString());
        return;
    }

    platform::ContentEditingOutput output(input);
    output.setAdjustmentData({formatIdentifier, QString::fromLatin1(kAdjustmentFormatVersion), QByteArray(1, '\0')});

    ImageDestination destination(output.renderedContentPath(), ImageDestination::Format::Jpeg);
    destination.setQuality(0.9);
    const bool written = destination.write(edited);
    Log::line(written ? QStringLiteral("success to write") : QStringLiteral("Oei!"));

    emptyStores();
    if (written)
        completion(output, QString());
    else
        completion(std::nullopt, QStringLiteral("the edit could not be written: %1").arg(destination.errorString()));
}

}  // namespace korv::extension
