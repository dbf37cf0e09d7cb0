// Reveal in the file manager and custom icons: the desktop's own services where it offers
// them.
#include "services/cNSFileHandling.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/paths/AppFolders.h"
#include "services/FileSystemOps.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include <gio/gio.h>

namespace {

// The file-manager service of the freedesktop.org desktops selects the item in a window.
bool showInFileManager(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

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

void cNSFileHandling::hShowInFinder(const QString& path)
{
    if (path.isEmpty() || !korv::services::itemExists(path))
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (showInFileManager(absolute))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(korv::services::parentFolder(absolute)));
}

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
