/*
 * Runs one stress run in a child process: it arms a crash report, builds the main window, hands it
 * every file of a folder and waits until the photo list holds them, and for a resize run first
 * sets the resize options and afterwards clicks the process button. armCrashReport runs before any
 * window exists, so a crash anywhere in the run is reported. The list is awaited before the button
 * is clicked, and the final count goes to standard output.
 */
#include "bench/stress/StressChild.h"

#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "bench/batch/BatchFunctions.h"
#include "bench/batch/ButtonRun.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <execinfo.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace korv::bench {
namespace {

// Only async-signal-safe calls: write, backtrace (loaded before, see armCrashReport) and raise.
void reportCrash(int signal)
{
    char line[64];
    const int length = std::snprintf(line, sizeof line, "crash: signal %d\n", signal);
    if (length > 0)
        static_cast<void>(::write(STDERR_FILENO, line, size_t(length)));
    // backtrace_symbols_fd writes the frames straight to the descriptor, so no memory is allocated
    // inside the handler.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // SA_RESETHAND has put back the default action, so raising the same signal ends the process by
    // it, and the parent sees a crash rather than an exit.
    std::raise(signal);
}

void armCrashReport()
{
    // backtrace() loads libgcc on its first call, which is not safe inside a signal handler.
    void* frame = nullptr;
    ::backtrace(&frame, 1);
    struct sigaction action {};
    action.sa_handler = reportCrash;
    // SA_RESETHAND restores the default action on entry, and SA_NODEFER keeps the signal unblocked
    // inside the handler, so the raise at its end takes effect at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        ::sigaction(signal, &action, nullptr);
}

// Regular files only, so subfolders such as "sources" are left out, sorted by name and given as
// full paths.
QStringList filesOf(const QString& folder)
{
    const QDir input(folder);
    QStringList files;
    for (const QString& name : input.entryList(QDir::Files, QDir::Name))
        files << input.filePath(name);
    return files;
}

// Pumps events, waiting up to 100 ms at a time, until the list holds count photos or five minutes
// pass. It returns in either case, so a short list is printed rather than hanging the run.
void waitForTheList(const MainNib& nib, qsizetype count)
{
    const QDeadlineTimer listed(std::chrono::minutes(5));
    while (nib.photoList.count() < count && !listed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

}  // namespace

int runStressChild(const QStringList& arguments)
{
    // The arguments exclude the program name: the run's flag and then one or two paths.
    const bool resize = arguments.size() == 3 && arguments.first() == QLatin1String("--resize");
    const bool list = arguments.size() == 2 && arguments.first() == QLatin1String("--list");
    if (!resize && !list)
        return -1;
    armCrashReport();
    const QStringList files = filesOf(arguments.at(1));
    MainNib nib;
    nib.window()->show();
    if (resize) {
        batchFunction(QStringLiteral("resize"))->choose(nib);
        nib.guiControls.tfScaleMaxVal->setText(QStringLiteral("160"));
        nib.guiControls.tfImageDestinationFolder->setText(arguments.at(2) + QLatin1Char('/'));
    }
    nib.collectionViewController.hDroppedPhotos(files);
    waitForTheList(nib, files.size());
    if (resize) {
        nib.guiControls.btnProcessPhotos->click();
        waitForTheEnd(nib.guiControls);
    }
    // The driver sends standard output to out.txt in the run's home.
    std::printf("listed %lld\n", static_cast<long long>(nib.photoList.count()));
    return 0;
}

}  // namespace korv::bench
