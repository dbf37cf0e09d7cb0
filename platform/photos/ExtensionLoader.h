#pragma once

#include "platform/photos/EditingExtension.h"

#include <QPluginLoader>
#include <QString>
#include <QStringList>

namespace korv::platform {

// What an extension's manifest says about it.
struct ExtensionManifest {
    QString identifier;
    QString name;
    QStringList mediaTypes;
};

// Loads an editing extension from its shared library after checking its manifest: an
// identifier in reverse-DNS form, a display name, and "image" among the media types. Nothing
// of the library runs before the manifest has passed. The library stays loaded for the rest
// of the process (its classes live on in the controllers it made).
class ExtensionLoader {
public:
    explicit ExtensionLoader(const QString& libraryPath);

    // The extension, or null with errorString() naming the file, and the field where the
    // manifest is at fault ("...so: the manifest's identifier is missing").
    EditingExtension* load();
    ExtensionManifest manifest() const { return m_manifest; }
    QString errorString() const { return m_error; }

    // The check alone: empty when the manifest passes, else the field and why.
    static QString checkManifest(const QJsonObject& metaData, ExtensionManifest* manifest = nullptr);

private:
    QString m_path;
    QPluginLoader m_loader;
    ExtensionManifest m_manifest;
    QString m_error;
};

}  // namespace korv::platform
