#include "photos-extension/KorvalumeForPhotos.h"

#include "photos-extension/PhotoEditingViewController.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/UserDefaults.h"

std::unique_ptr<korv::platform::ContentEditingController> KorvalumeForPhotos::createController()
{
    // The plug-in carries its own copy of the image reader's settings: the host's do not reach
    // it. Read for every edit, so that a changed setting holds from the next one on.
    const qint64 pixelLimit =
        korv::platform::UserDefaults::standard().integerForKey(QStringLiteral("MaxPixels"));
    korv::platform::ImageSource::setPixelLimit(pixelLimit > 0 ? pixelLimit : m_builtInPixelLimit);
    return std::make_unique<PhotoEditingViewController>(identifier());
}

QString KorvalumeForPhotos::identifier()
{
    return QStringLiteral(KORV_EXTENSION_IDENTIFIER);
}
