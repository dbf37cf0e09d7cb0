/*
 * Runs the large-PNG browser benchmark. The parent makes one 8-bit and one 16-bit picture, copies
 * each to six files, and for each depth starts this program again as a child for a listing step
 * and, optionally, a resize step, timing vipsthumbnail on the same files alongside. Each child
 * step prints its own seconds and then a "budget" line, which measuredStep pairs up. The step time
 * thus leaves out window start-up, while CPU time and peak memory remain the whole process's.
 * runLargePhotoStep picks out the child arguments and answers -1 for any others.
 */
#include "bench/browser/LargePhotos.h"

#include "bench/support/BenchSupport.h"
#include "bench/support/LargePngs.h"
#include "app/MainNib.h"
#include "app/PhotoWorkers.h"
#include "app/mainAppWindow.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace korv::bench {
namespace {

// Files per depth: the picture itself and five copies.
constexpr int kCopies = 6;

// The step's own time, for the parent to read: the process's time includes starting the window.
// Then the memory budget the window's photo workers had.
void reportSeconds(const QElapsedTimer& timer)
{
    // Seconds first, then the budget line, the order measuredStep expects. The budget in bytes
    // over 1024² gives MB. The flush sends the lines to the parent before the step goes on.
    std::printf("%.3f\nbudget %lld\n", timer.nsecsElapsed() / 1e9,
                static_cast<long long>(PhotoWorkers::memoryBudget() / (1024 * 1024)));
    std::fflush(stdout);
}

struct Step {
    Run run;
    // The step's own seconds; the run's are the whole process's.
    double seconds = 0;
    long budgetMegabytes = 0;
};

// Step timings come on the child's standard output.
Step measuredStep(const QString& program, const QStringList& arguments)
{
    QByteArray output;
    // step.seconds starts as the whole process's time and stays so when no budget line follows a
    // number.
    Step step{runTool(program, arguments, &output)};
    step.seconds = step.run.seconds;
    const QList<QByteArray> lines = output.trimmed().split('\n');
    // Starts at 1 so each budget line has a line before it: output "2.345\nbudget 812" gives
    // seconds 2.345 and budget 812. With several pairs, the last one wins.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (!line.startsWith("budget "))
            continue;
        bool number = false;
        const double seconds = lines.at(i - 1).trimmed().toDouble(&number);
        if (number)
            step.seconds = seconds;
        step.budgetMegabytes = line.mid(7).toLong();
    }
    return step;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // The first field of /proc/loadavg, the one-minute average; 0 when the file cannot be read.
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}

int listStep(const QStringList& files)
{
    // The scripted dialogs answer the file panel with the given files, so hChoosePhotos lists them
    // without anyone choosing.
    auto panels = std::make_shared<platform::ScriptedDialogs>();
    platform::Dialogs::setProvider(panels);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("resizePhotos"));
    MainNib nib;
    nib.window()->show();
    panels->answer(files);
    QElapsedTimer timer;
    timer.start();
    nib.collectionViewController.hChoosePhotos(nullptr);
    // The timer spans only hChoosePhotos.
    reportSeconds(timer);
    int thumbnails = 0;
    for (const cCollectionViewItem& item : nib.photoList.arrangedObjects())
        thumbnails += !item.myPhoto.isNull();
    // Exit 0 only when every file got a non-null thumbnail.
    return thumbnails == int(files.size()) ? 0 : 1;
}

int resizeStep(const QString& file, const QString& folder)
{
    MainNib nib;
    nib.window()->show();
    nib.collectionViewController.hDroppedPhotos({file});
    cGUIcontrols& gui = nib.guiControls;
    gui.pubEditPhoto->setCurrentIndex(8);
    // setCurrentIndex does not emit activated, which a combo box sends only for a user's choice,
    // so it is emitted by hand to run what is connected to it.
    Q_EMIT gui.pubEditPhoto->activated(8);
    platform::selectItemAtIndex(gui.pubScaleType, 0);
    platform::selectItemAtIndex(gui.pubScaleMaxType, 0);
    gui.tfScaleMaxVal->setText(QStringLiteral("1600"));
    platform::selectItemWithTitle(gui.pubFileType, QStringLiteral("jpeg"));
    platform::selectItemWithTitle(gui.pubJPEGCompressionLevel, QStringLiteral("8"));
    // The destination is given with a trailing slash.
    gui.tfImageDestinationFolder->setText(folder + QLatin1Char('/'));
    QElapsedTimer timer;
    timer.start();
    gui.btnProcessPhotos->click();
    reportSeconds(timer);
    // Exit 0 only when the folder holds exactly one file.
    return QDir(folder).entryList(QDir::Files).size() == 1 ? 0 : 1;
}

// An empty budget leaves its column blank; a failed run is marked at the end of the row.
void printRow(const QString& name, double seconds, const Run& r, const QString& budget = {})
{
    std::printf("%-62s %8.2f %8.2f %9.1f %10s%s\n", qPrintable(name), seconds, r.cpuSeconds,
                r.peakKilobytes / 1024.0, qPrintable(budget), r.succeeded ? "" : "  (failed!)");
}

// Lists six copies of the photo, then resizes it, each beside vipsthumbnail.
bool measure(const QString& program, const QString& folder, const QString& photo, const char* depth, bool withResize)
{
    // The picture itself is the first of six files; the five copies are removed at the end, and
    // the picture stays.
    QStringList files{photo};
    for (int i = 1; i < kCopies; ++i) {
        files << QStringLiteral("%1/copy%2_%3.png").arg(folder).arg(i).arg(QLatin1String(depth));
        QFile::copy(photo, files.last());
    }
    const QString resized = QStringLiteral("%1/resized_%2").arg(folder, QLatin1String(depth));
    const QString vipsOut = QStringLiteral("%1/vips_%2").arg(folder, QLatin1String(depth));
    QDir().mkpath(resized);
    QDir().mkpath(vipsOut);

    // One child lists all six files at once.
    const Step list = measuredStep(program, QStringList{QStringLiteral("--list-large")} + files);
    const Run listVips = runWide(QStringLiteral("/usr/bin/vipsthumbnail -s 94 -o %1 \"$@\"")
                                     .arg(shellQuoted(vipsOut + QStringLiteral("/%s.jpg"))),
                                 files);
    std::printf("%s RGB (load average %.1f):\n", depth, loadAverage());
    printRow(QStringLiteral("  Korvalume photo list: six at once through the photo panel"), list.seconds, list.run,
             QString::number(list.budgetMegabytes));
    // The label shows the core count, capped at six, the number of files.
    printRow(QStringLiteral("  vipsthumbnail -s 94 of the six, %1-wide").arg(std::min(cores(), kCopies)),
             listVips.seconds, listVips);
    // Three ratios: the step's own seconds, the whole child process's seconds, and CPU time.
    std::printf("  ratio to vipsthumbnail: %.2f wall (step), %.2f wall (whole process), %.2f CPU\n",
                list.seconds / listVips.seconds, list.run.seconds / listVips.seconds,
                list.run.cpuSeconds / listVips.cpuSeconds);
    bool good = list.run.succeeded;
    if (withResize) {
        const Step resize = measuredStep(program, {QStringLiteral("--resize-large"), photo, resized});
        const Run resizeVips = runTool(QStringLiteral("/usr/bin/vipsthumbnail"),
                                       {QStringLiteral("-s"), QStringLiteral("1600x"), QStringLiteral("-o"),
                                        vipsOut + QStringLiteral("/%s_1600.jpg[Q=80]"), photo});
        printRow(QStringLiteral("  Korvalume process button: resize one to 1600 px wide"), resize.seconds, resize.run,
                 QString::number(resize.budgetMegabytes));
        printRow(QStringLiteral("  vipsthumbnail -s 1600x of one"), resizeVips.seconds, resizeVips);
        good = good && resize.run.succeeded;
    }
    std::fflush(stdout);
    // Starts at 1 so the source picture is kept for the other depth's run or for removal with the
    // work folder.
    for (int i = 1; i < kCopies; ++i)
        QFile::remove(files.at(i));
    return good;
}

}  // namespace

int runLargePhotoStep(const QStringList& arguments)
{
    // --list-large needs at least one file and --resize-large exactly a file and a folder; -1 lets
    // the caller go on with its own arguments.
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--list-large"))
        return listStep(arguments.mid(1));
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--resize-large"))
        return resizeStep(arguments.at(1), arguments.at(2));
    return -1;
}

bool benchLargePhotos(const QString& program, bool withResize)
{
    // QTemporaryDir removes the folder and everything in it when work goes out of scope.
    QTemporaryDir work;
    const QString eightBit = work.filePath(QStringLiteral("large8.png"));
    const QString sixteenBit = work.filePath(QStringLiteral("large16.png"));
    std::printf("\nMaking %d x %d PNGs with the vips tool...\n", kLargeSide, kLargeSide);
    std::fflush(stdout);
    if (!makeLargePngs(work.path(), eightBit, sixteenBit)) {
        std::fprintf(stderr, "The vips tool could not make the pictures.\n");
        return false;
    }
    std::printf("%d PNGs of %d x %d pixels (%.0f megapixels each). Korvalume's seconds are the step's own;\n"
                "its CPU time and peak memory the whole process's (starting the window, listing, the preview and\n"
                "the step), beside the memory budget its photo workers had.\n",
                kCopies, kLargeSide, kLargeSide, double(kLargeSide) * kLargeSide / 1e6);
    std::printf("%-62s %8s %8s %9s %10s\n", "step", "seconds", "CPU s", "peak MB", "budget MB");
    // Both depths are measured even when the 8-bit one fails.
    const bool eight = measure(program, work.path(), eightBit, "8-bit", withResize);
    const bool sixteen = measure(program, work.path(), sixteenBit, "16-bit", withResize);
    return eight && sixteen;
}

}  // namespace korv::bench
