#include "platform/ui/Desktop.h"

#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

#include <utility>

namespace korv::platform {
namespace {

std::shared_ptr<DesktopService>& installedService()
{
    static std::shared_ptr<DesktopService> service = std::make_shared<SystemDesktop>();
    return service;
}

bool openFolderOf(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace

bool SystemDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool SystemDesktop::revealFile(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openFolderOf(path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Asynchronous, so that a slow or missing file manager never holds up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) {
            Log::line(QStringLiteral("No file manager showed %1: %2").arg(path, finished->error().message()));
            openFolderOf(path);
        }
        finished->deleteLater();
    });
    return true;
}

bool RecordingDesktop::openUrl(const QUrl& url)
{
    m_urls << url;
    return true;
}

bool RecordingDesktop::revealFile(const QString& path)
{
    m_files << path;
    return true;
}

bool Desktop::openUrl(const QUrl& url) { return url.isValid() && !url.isEmpty() && service().openUrl(url); }

bool Desktop::revealFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return service().revealFile(QFileInfo(path).absoluteFilePath());
}

DesktopService& Desktop::service() { return *installedService(); }

std::shared_ptr<DesktopService> Desktop::setService(std::shared_ptr<DesktopService> service)
{
    std::shared_ptr<DesktopService> previous = std::move(installedService());
    installedService() = service ? std::move(service) : std::make_shared<SystemDesktop>();
    return previous;
}

}  // namespace korv::platform
