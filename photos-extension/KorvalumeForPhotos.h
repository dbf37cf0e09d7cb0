#pragma once

#include "platform/imageio/ImageSource.h"
#include "platform/photos/EditingExtension.h"

#include <QObject>

// The entry of the Korvalume-for-Photos plug-in. Its manifest (manifest.json, made by the
// build) names the extension; the same identifier is the adjustment data's format identifier.
class KorvalumeForPhotos : public QObject, public korv::platform::EditingExtension {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorvEditingExtension_iid FILE "manifest.json")
    Q_INTERFACES(korv::platform::EditingExtension)

public:
    // Applies the person's pixel limit ("MaxPixels") to the plug-in's own image reading first.
    std::unique_ptr<korv::platform::ContentEditingController> createController() override;

    // The identifier the build gave the extension.
    static QString identifier();

private:
    // The limit without the setting.
    const qint64 m_builtInPixelLimit = korv::platform::ImageSource::pixelLimit();
};
