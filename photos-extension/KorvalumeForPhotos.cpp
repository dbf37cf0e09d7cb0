#include "photos-extension/KorvalumeForPhotos.h"

#include "photos-extension/PhotoEditingViewController.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/UserDefaults.h"

KorvalumeForPhotos::KorvalumeForPhotos()
{
    // The plug-in carries its own copy of the image reader's settings: the host's do not reach it.
    const qint64 pixelLimit =
        korv::platform::UserDefaults::standard().integerForKey(QStringLiteral("MaxPixels"));
    if (pixelLimit > 0)
        korv::platform::ImageSource::setPixelLimit(pixelLimit);
}

std::unique_ptr<korv::platform::ContentEditingController> KorvalumeForPhotos::createController()
{
    return std::make_unique<PhotoEditingViewController>(identifier());
}

QString KorvalumeForPhotos::identifier()
{
    return QStringLiteral(KORV_EXTENSION_IDENTIFIER);
}
