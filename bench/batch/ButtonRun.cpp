/*
 * Measures one batch run started from the main window's process button, with the program running
 * itself again as a child. The parent half builds a private home and runtime folder and starts the
 * child with an offscreen display. It then reads the keyword lines the child printed and counts
 * the files written. The child half lists the input photos, applies the batch function, points the
 * output field at the folder, clicks the button, waits until the window reports no run, and prints
 * its figures one per line as a keyword, a space and a value. The two halves share only that text,
 * so a keyword printed on one side must also be parsed on the other.
 */
#include "bench/batch/ButtonRun.h"

#include "app/PhotoWorkers.h"
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "bench/batch/BatchFunctions.h"
#include "platform/log/RunLog.h"
#include "platform/ui/ProgressIndicator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace korv::bench {
namespace {

// Interval of PauseWatch's timer; a gap between ticks well beyond this means the event loop was
// busy.
constexpr int kTickMilliseconds = 10;

// A timer on the window's thread that should fire every 10 ms: the longest time between two
// of its ticks is the longest the window went without answering input.
class PauseWatch {
public:
    PauseWatch()
    {
        m_tick.setInterval(kTickMilliseconds);
        // Each tick records the gap since the previous tick and restarts the clock: ticks at 10,
        // 20 and 95 ms leave m_longest at 75.
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        // Started before the timer, so the first gap is counted from construction.
        m_sinceTick.start();
        m_tick.start();
    }
    // Up to now, the wait for the next tick included.
    qint64 longest() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// The parent splits the child's output at newlines, so a newline inside a text would cut off its
// tail as a line with an unknown keyword, which is then ignored.
QString printable(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

void waitForTheEnd(const cGUIcontrols& gui)
{
    // A nested event loop keeps delivering events, such as results sent back to the window, while
    // isRunning is polled every millisecond.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!gui.isRunning())
            loop.quit();
    });
    poll.start();
    // When the run already ended inside the click, the loop is never entered.
    if (gui.isRunning())
        loop.exec();
}

ButtonRun measureButtonRun(const QString& program, const BatchFunction& function, const QString& input,
                           const QString& output, const QString& home)
{
    // Qt wants the runtime folder private to its owner.
    const QString runtime = home + QStringLiteral("/runtime");
    // The folder must exist before setPermissions can apply to it.
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QByteArray printed;
    ButtonRun run;
    // The XDG and HOME variables put the child's settings, data, cache and state under home
    // instead of the user's own folders.
    run.process = runTool(
        program, {QStringLiteral("--run"), QLatin1String(function.key), input, output}, &printed,
        {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("HOME=") + home,
         QStringLiteral("XDG_DATA_HOME=%1/data").arg(home), QStringLiteral("XDG_CONFIG_HOME=%1/config").arg(home),
         QStringLiteral("XDG_CACHE_HOME=%1/cache").arg(home), QStringLiteral("XDG_STATE_HOME=%1/state").arg(home),
         QStringLiteral("XDG_RUNTIME_DIR=") + runtime});
    // Each line is split at its first space: "click 1.234" gives word "click" and rest "1.234".
    // Unknown words and the empty last line are skipped, a value that does not parse reads as 0,
    // and repeated keywords overwrite except "failure", which appends.
    for (const QByteArray& line : printed.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QString word = text.section(QLatin1Char(' '), 0, 0);
        const QString rest = text.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("click"))
            run.clickSeconds = rest.toDouble();
        else if (word == QLatin1String("clickcpu"))
            run.clickCpuSeconds = rest.toDouble();
        else if (word == QLatin1String("listed"))
            run.listedPeakKilobytes = rest.toLong();
        else if (word == QLatin1String("after"))
            run.residentAfterKilobytes = rest.toLong();
        else if (word == QLatin1String("budget"))
            run.budgetKilobytes = rest.toLong();
        else if (word == QLatin1String("pause"))
            run.longestPauseMilliseconds = rest.toLong();
        else if (word == QLatin1String("progress"))
            run.progress = rest.toDouble();
        else if (word == QLatin1String("failure"))
            run.failures << rest;
        else if (word == QLatin1String("summary"))
            run.summary = rest;
    }
    // The web gallery writes into folders of its own.
    QDirIterator files(output, QDir::Files, QDirIterator::Subdirectories);
    // Counts every file at any depth below output.
    while (files.hasNext()) {
        files.next();
        ++run.written;
    }
    return run;
}

int runButtonStep(const QStringList& arguments)
{
    // Exactly "--run KEY INPUT OUTPUT"; any other argument list is not this step.
    if (arguments.size() != 4 || arguments.first() != QLatin1String("--run"))
        return -1;
    const BatchFunction* function = batchFunction(arguments.at(1));
    if (!function) {
        std::fprintf(stderr, "No function %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QDir input(arguments.at(2));
    QStringList files;
    // Only files, sorted by name, so the photos are listed in the same order on every run.
    for (const QString& name : input.entryList(QDir::Files, QDir::Name))
        files << input.filePath(name);

    MainNib nib;
    nib.window()->show();
    nib.collectionViewController.hDroppedPhotos(files);
    // Should the list fill after the call, it is waited for; not for ever, as a file the list
    // refuses would keep it short.
    const QDeadlineTimer listed(std::chrono::minutes(5));
    while (nib.photoList.count() < files.size() && !listed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    function->choose(nib);
    cGUIcontrols& gui = nib.guiControls;
    gui.tfImageDestinationFolder->setText(arguments.at(3) + QLatin1Char('/'));

    double progress = 0;
    platform::ProgressIndicator* bar = gui.myProgressBar;
    // Keeps the highest fraction the bar ever showed, so a bar that later drops back does not
    // lower it: a value of 30 out of 40 gives 0.75. Without a bar, progress stays 0.
    if (bar)
        QObject::connect(bar, &QProgressBar::valueChanged,
                         [&] { progress = std::max(progress, bar->doubleValue() / bar->maxValue()); });

    // Read before the click, so it holds start-up, window and listing only.
    const long listedPeak = ownPeakKilobytes();
    // As the run finds it when it starts.
    const qint64 budget = PhotoWorkers::memoryBudget();
    const double cpuBefore = ownCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    // Built just before the click. If the run finishes inside the click, no tick can fire during
    // it, and longest() then reports the whole blocked span as one pause.
    const PauseWatch pauses;
    gui.btnProcessPhotos->click();
    waitForTheEnd(gui);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = ownCpuSeconds() - cpuBefore;
    const qint64 longestPause = pauses.longest();

    // One keyword per line, as measureButtonRun parses them. Memory is printed in kilobytes, so
    // the budget in bytes is divided by 1024: 2147483648 prints as 2097152.
    std::printf("click %.3f\nclickcpu %.3f\npause %lld\nprogress %.4f\nlisted %ld\nafter %ld\nbudget %lld\n", seconds,
                cpu, static_cast<long long>(longestPause), progress, listedPeak,
                residentKilobytes(QCoreApplication::applicationPid()),
                static_cast<long long>(budget / 1024));
    // Only the last run in the log is read; an empty log gives no failure lines.
    const QList<QStringList> runs = platform::RunLog::runs();
    // Each line about a photo that was not processed starts with its path.
    for (const QString& line : runs.isEmpty() ? QStringList() : runs.last())
        if (line.startsWith(input.path() + QLatin1Char('/')))
            std::printf("failure %s\n", qPrintable(printable(line)));
    // A missing label prints an empty summary, so the line is always there.
    std::printf("summary %s\n", qPrintable(printable(gui.lbRunSummary ? gui.lbRunSummary->text() : QString())));
    return 0;
}

}  // namespace korv::bench
