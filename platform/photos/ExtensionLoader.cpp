/*
 * Loads an editing extension in two stages: load() reads the library's plug-in metadata, passes it
 * to checkManifest(), and only when that answers empty asks the plug-in loader for the instance
 * and casts it to EditingExtension. Each failing stage leaves the path and its reason in m_error
 * and returns null, and a passing manifest is kept in m_manifest. checkManifest() is static, so
 * the same rules can be applied to metadata without a loader.
 */
#include "platform/photos/ExtensionLoader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace korv::platform {

ExtensionLoader::ExtensionLoader(const QString& libraryPath)
    : m_path(libraryPath)
{
    // Only names the file; no code of the library runs until instance() is asked for.
    m_loader.setFileName(libraryPath);
}

QString ExtensionLoader::checkManifest(const QJsonObject& metaData, ExtensionManifest* manifest)
{
    // The interface id must match the whole string, including its "/1", so a library built against
    // another id is refused here.
    if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(KorvEditingExtension_iid))
        return QStringLiteral("it is no editing extension");
    const QJsonObject fields = metaData.value(QStringLiteral("MetaData")).toObject();
    ExtensionManifest read;
    read.identifier = fields.value(QStringLiteral("identifier")).toString();
    read.name = fields.value(QStringLiteral("name")).toString();
    for (const QJsonValue& type : fields.value(QStringLiteral("mediaTypes")).toArray())
        read.mediaTypes << type.toString();

    // At least two dot-separated parts, the first starting with a letter: "com.example.Extension"
    // passes, while "Extension" alone fails for want of a dot.
    static const QRegularExpression reverseDns(
        QStringLiteral("^[A-Za-z][A-Za-z0-9-]*(\\.[A-Za-z0-9][A-Za-z0-9-]*)+$"));
    if (read.identifier.isEmpty())
        return QStringLiteral("the manifest's identifier is missing");
    if (!reverseDns.match(read.identifier).hasMatch())
        return QStringLiteral("the manifest's identifier \"%1\" is no reverse-DNS name").arg(read.identifier);
    if (read.name.trimmed().isEmpty())
        return QStringLiteral("the manifest's name is missing");
    if (!read.mediaTypes.contains(QStringLiteral("image")))
        return QStringLiteral("the manifest's mediaTypes do not include \"image\"");
    // The out-parameter is written only after every check has passed, so a failed check leaves the
    // caller's manifest as it was.
    if (manifest)
        *manifest = read;
    return {};
}

EditingExtension* ExtensionLoader::load()
{
    const QString& file = m_path;
    if (!QFileInfo::exists(file)) {
        m_error = QStringLiteral("%1: the plug-in is missing").arg(file);
        return nullptr;
    }
    const QJsonObject metaData = m_loader.metaData();
    if (metaData.isEmpty()) {
        m_error = QStringLiteral("%1: it is no plug-in (%2)").arg(file, m_loader.errorString());
        return nullptr;
    }
    const QString fault = checkManifest(metaData, &m_manifest);
    if (!fault.isEmpty()) {
        m_error = QStringLiteral("%1: %2").arg(file, fault);
        return nullptr;
    }
    // Only here does the library's code run; the cast answers null when the root object does not
    // implement this interface id.
    auto* extension = qobject_cast<EditingExtension*>(m_loader.instance());
    if (!extension) {
        m_error = QStringLiteral("%1: the plug-in does not load (%2)").arg(file, m_loader.errorString());
        return nullptr;
    }
    return extension;
}

}  // namespace korv::platform
