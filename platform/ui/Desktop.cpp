/*
 * Opens URLs and shows files in the file manager through one replaceable DesktopService, kept in a
 * function-local static and served by Desktop::service. SystemDesktop, the default, starts
 * programs through Launcher and asks the file manager over the freedesktop FileManager1 D-Bus
 * interface; RecordingDesktop only records each request. Desktop's static functions check their
 * input, hand it to the installed service and, when it fails, call noProgramFor, which logs the
 * failure and passes it to the handler installed with setNoProgramHandler, if any.
 */
#include "platform/ui/Desktop.h"

#include "platform/log/Log.h"
#include "platform/ui/Launcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>

#include <utility>

namespace korv::platform {
namespace {

std::shared_ptr<DesktopService>& installedService()
{
    // Function-local statics are built on first use, so any code may reach the service or handler
    // without depending on the order in which files initialise; SystemDesktop serves until
    // setService replaces it.
    static std::shared_ptr<DesktopService> service = std::make_shared<SystemDesktop>();
    return service;
}

std::function<void(const QString&, const QString&)>& noProgramHandler()
{
    static std::function<void(const QString&, const QString&)> handler;
    return handler;
}

QString shownName(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toDisplayString(); }

// False when no launcher is there; a launcher that fails later is told as no program for what.
bool launch(const QUrl& url, const QString& what)
{
    // The failure callback keeps its own copy of what, since a launcher can report failure after
    // this function has returned.
    return Launcher::open(url, [what](const QString& reason) { Desktop::noProgramFor(what, reason); });
}

bool launch(const QUrl& url) { return launch(url, shownName(url)); }

// What the person asked to see is the file or folder itself: a folder opens as itself, the one
// the answer names when nothing opens it; a file opens its folder.
bool openFolderOf(const QString& path)
{
    const QFileInfo item(path);
    // A folder is opened as itself and a file opens the folder that holds it: /home/x/a.txt opens
    // /home/x, and a failure names the original path.
    return launch(QUrl::fromLocalFile(item.isDir() ? item.absoluteFilePath() : item.absolutePath()), path);
}

}  // namespace

bool SystemDesktop::openUrl(const QUrl& url) { return launch(url); }

bool SystemDesktop::revealFile(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no file manager to ask, so the holding folder is opened
    // instead.
    if (!bus.isConnected())
        return openFolderOf(path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup identifier, sent empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Asynchronous, so that a slow or missing file manager never holds up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) {
            Log::line(QStringLiteral("No file manager showed %1: %2").arg(path, finished->error().message()));
            if (!openFolderOf(path))
                Desktop::noProgramFor(path);
        }
        finished->deleteLater();
    });
    // True as soon as the request is sent: a failure shows up only later, through the log and
    // noProgramFor, never in this result.
    return true;
}

bool RecordingDesktop::openUrl(const QUrl& url)
{
    m_urls << url;
    // Every request is recorded either way; m_noProgram alone decides whether it is reported as
    // handled.
    return !m_noProgram;
}

bool RecordingDesktop::revealFile(const QString& path)
{
    m_files << path;
    return !m_noProgram;
}

bool Desktop::openUrl(const QUrl& url)
{
    // An invalid or empty URL is turned down without reporting a missing program.
    if (!url.isValid() || url.isEmpty())
        return false;
    if (service().openUrl(url))
        return true;
    noProgramFor(shownName(url));
    return false;
}

bool Desktop::revealFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // The service always receives an absolute path, and a failure names that same path.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (service().revealFile(absolute))
        return true;
    noProgramFor(absolute);
    return false;
}

void Desktop::setNoProgramHandler(std::function<void(const QString& what, const QString& reason)> handler)
{
    noProgramHandler() = std::move(handler);
}

void Desktop::noProgramFor(const QString& what, const QString& reason)
{
    Log::line(reason.isEmpty() ? QStringLiteral("No program was found to open %1").arg(what)
                               : QStringLiteral("No program was found to open %1: %2").arg(what, reason));
    if (noProgramHandler())
        noProgramHandler()(what, reason);
}

DesktopService& Desktop::service() { return *installedService(); }

std::shared_ptr<DesktopService> Desktop::setService(std::shared_ptr<DesktopService> service)
{
    // The previous service is handed back so the caller can put it back later; passing null
    // installs a new SystemDesktop.
    std::shared_ptr<DesktopService> previous = std::move(installedService());
    installedService() = service ? std::move(service) : std::make_shared<SystemDesktop>();
    return previous;
}

}  // namespace korv::platform
