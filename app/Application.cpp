/*
 * Starts the program. It either hands the file arguments to a copy that is already running, or
 * builds the main window and runs the delegate's launch set-up. It then ties the last window's
 * close to quitting, listens for later starts and opens its own files once the event loop turns.
 */
#include "app/Application.h"

#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/UserDefaults.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace korv {

Application::Application(const QStringList& files)
{
    // Made absolute here, so a running copy with another working folder finds the same files.
    for (const QString& file : files)
        m_files << QFileInfo(file).absoluteFilePath();
}

Application::~Application() = default;

bool Application::start()
{
    // True means another copy took the files, and no window is made.
    if (m_instance.handOver(m_files))
        return false;
    // Pictures with more pixels than this are refused as damaged or hostile files.
    const qint64 pixelLimit = platform::UserDefaults::standard().integerForKey(QStringLiteral("MaxPixels"));
    if (pixelLimit > 0)
        platform::ImageSource::setPixelLimit(pixelLimit);
    m_nib = std::make_unique<MainNib>();
    AppDelegate& delegate = m_nib->appDelegate;
    delegate.applicationWillFinishLaunching();
    // The delegate lives in m_nib, which this object owns, so the captured reference holds while
    // the program runs.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &delegate, [&delegate] {
        if (delegate.applicationShouldTerminateAfterLastWindowClosed())
            QCoreApplication::quit();
    });
    mainAppWindow* window = m_nib->window();
    // A second start brings this window forward, with the files it was given.
    m_instance.listen([&delegate, window](const QStringList& paths) {
        delegate.applicationOpenFiles(paths);
        window->raise();
        window->activateWindow();
    });
    window->show();
    if (!m_files.isEmpty()) {
        const QStringList files = m_files;
        // Deferred until the window is shown; the list is copied into the lambda.
        QTimer::singleShot(0, &delegate, [&delegate, files] { delegate.applicationOpenFiles(files); });
    }
    return true;
}

}  // namespace korv
