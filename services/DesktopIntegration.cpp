// Reveal in the file manager and custom icons: the desktop's own services where it offers
// them.
#include "services/cNSFileHandling.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/paths/AppFolders.h"
#include "platform/ui/Desktop.h"
#include "services/FileSystemOps.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QUrl>
#include <QDir>
#include <QFileInfo>

#include <gio/gio.h>

namespace {

bool canKeepCustomIcon(GFile* file)
{
    GFileAttributeInfoList* namespaces = g_file_query_writable_namespaces(file, nullptr, nullptr);
    if (!namespaces)
        return false;
    bool found = false;
    for (int i = 0; i < namespaces->n_infos; ++i)
        found = found || g_strcmp0(namespaces->infos[i].name, "metadata") == 0;
    g_file_attribute_info_list_unref(namespaces);
    return found;
}

}  // namespace

QString cNSFileHandling::hShowInFinder(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("No folder is chosen.");
    if (!korv::services::itemExists(path))
        return noLongerExists(path);
    // The desktop's file manager selects the item, or its folder opens where none answers.
    korv::platform::Desktop::revealFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return QString();
}

QString cNSFileHandling::noLongerExists(const QString& path) { return QStringLiteral("%1 no longer exists.").arg(path); }

void cNSFileHandling::hAddIconToFile(const QString& path, const QImage& icon)
{
    if (path.isEmpty() || icon.isNull() || !korv::services::itemExists(path))
        return;
    const korv::platform::GObjectRef<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    if (canKeepCustomIcon(file.get())) {
        // The desktop keeps a reference to an image file, so the icon is stored in the
        // application's own folder, once per distinct image.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        const QString folder = korv::platform::AppFolders::containerHome() + QStringLiteral("/Icons");
        const QString iconPath = folder + QLatin1Char('/')
            + QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()) + ".png";
        if (QDir().mkpath(folder) && (QFileInfo::exists(iconPath) || korv::services::writeFileAtomically(iconPath, png))) {
            const QByteArray uri = QUrl::fromLocalFile(iconPath).toEncoded();
            g_file_set_attribute_string(file.get(), "metadata::custom-icon", uri.constData(), G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
        }
    }
}
