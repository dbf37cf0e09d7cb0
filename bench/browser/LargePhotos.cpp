#include "bench/browser/LargePhotos.h"

#include "bench/support/BenchSupport.h"
#include "bench/support/LargePngs.h"
#include "app/MainNib.h"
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

#include <cstdio>
#include <memory>

namespace korv::bench {
namespace {

constexpr int kCopies = 6;

// The step's own time, for the parent to read: the process's time includes starting the window.
void reportSeconds(const QElapsedTimer& timer)
{
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    std::fflush(stdout);
}

// Step timings come on the child's standard output.
Run measuredStep(const QString& program, const QStringList& arguments)
{
    QByteArray output;
    Run run = runTool(program, arguments, &output);
    const QList<QByteArray> lines = output.trimmed().split('\n');
    bool number = false;
    const double seconds = lines.last().trimmed().toDouble(&number);
    if (number)
        run.seconds = seconds;
    return run;
}

int listStep(const QStringList& files)
{
    auto panels = std::make_shared<platform::ScriptedDialogs>();
    platform::Dialogs::setProvider(panels);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("resizePhotos"));
    MainNib nib;
    nib.window()->show();
    panels->answer(files);
    QElapsedTimer timer;
    timer.start();
    nib.collectionViewController.hChoosePhotos(nullptr);
    reportSeconds(timer);
    int thumbnails = 0;
    for (const cCollectionViewItem& item : nib.photoList.arrangedObjects())
        thumbnails += !item.myPhoto.isNull();
    return thumbnails == int(files.size()) ? 0 : 1;
}

int resizeStep(const QString& file, const QString& folder)
{
    MainNib nib;
    nib.window()->show();
    nib.collectionViewController.hDroppedPhotos({file});
    cGUIcontrols& gui = nib.guiControls;
    gui.pubEditPhoto->setCurrentIndex(8);
    Q_EMIT gui.pubEditPhoto->activated(8);
    platform::selectItemAtIndex(gui.pubScaleType, 0);
    platform::selectItemAtIndex(gui.pubScaleMaxType, 0);
    gui.tfScaleMaxVal->setText(QStringLiteral("1600"));
    platform::selectItemWithTitle(gui.pubFileType, QStringLiteral("jpeg"));
    platform::selectItemWithTitle(gui.pubJPEGCompressionLevel, QStringLiteral("8"));
    gui.tfImageDestinationFolder->setText(folder + QLatin1Char('/'));
    QElapsedTimer timer;
    timer.start();
    gui.btnProcessPhotos->click();
    reportSeconds(timer);
    return QDir(folder).entryList(QDir::Files).size() == 1 ? 0 : 1;
}

void printRow(const char* name, const Run& r)
{
    std::printf("%-58s %10.2f %12.1f%s\n", name, r.seconds, r.peakKilobytes / 1024.0,
                r.succeeded ? "" : "  (failed!)");
}

// Lists six copies of the photo, then resizes it, each beside vipsthumbnail.
bool measure(const QString& program, const QString& folder, const QString& photo, const char* depth)
{
    QStringList files{photo};
    for (int i = 1; i < kCopies; ++i) {
        files << QStringLiteral("%1/copy%2_%3.png").arg(folder).arg(i).arg(QLatin1String(depth));
        QFile::copy(photo, files.last());
    }
    const QString resized = QStringLiteral("%1/resized_%2").arg(folder, QLatin1String(depth));
    const QString vipsOut = QStringLiteral("%1/vips_%2").arg(folder, QLatin1String(depth));
    QDir().mkpath(resized);
    QDir().mkpath(vipsOut);

    const Run list = measuredStep(program, QStringList{QStringLiteral("--list-large")} + files);
    const Run listVips = runWide(QStringLiteral("/usr/bin/vipsthumbnail -s 94 -o %1 \"$@\"")
                                     .arg(shellQuoted(vipsOut + QStringLiteral("/%s.jpg"))),
                                 files);
    const Run resize = measuredStep(program, {QStringLiteral("--resize-large"), photo, resized});
    const Run resizeVips = runTool(QStringLiteral("/usr/bin/vipsthumbnail"),
                                   {QStringLiteral("-s"), QStringLiteral("1600x"), QStringLiteral("-o"),
                                    vipsOut + QStringLiteral("/%s_1600.jpg[Q=80]"), photo});
    for (int i = 1; i < kCopies; ++i)
        QFile::remove(files.at(i));

    std::printf("%s RGB:\n", depth);
    printRow("  Korvalume photo list: six at once through the photo panel", list);
    printRow("  vipsthumbnail -s 94 of the six, one process each", listVips);
    printRow("  Korvalume process button: resize one to 1600 px wide", resize);
    printRow("  vipsthumbnail -s 1600x of one", resizeVips);
    return list.succeeded && resize.succeeded;
}

}  // namespace

int runLargePhotoStep(const QStringList& arguments)
{
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--list-large"))
        return listStep(arguments.mid(1));
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--resize-large"))
        return resizeStep(arguments.at(1), arguments.at(2));
    return -1;
}

bool benchLargePhotos(const QString& program)
{
    QTemporaryDir work;
    const QString eightBit = work.filePath(QStringLiteral("large8.png"));
    const QString sixteenBit = work.filePath(QStringLiteral("large16.png"));
    std::printf("\nMaking %d x %d PNGs with the vips tool...\n", kLargeSide, kLargeSide);
    std::fflush(stdout);
    if (!makeLargePngs(work.path(), eightBit, sixteenBit)) {
        std::fprintf(stderr, "The vips tool could not make the pictures.\n");
        return false;
    }
    std::printf("%d PNGs of %d x %d pixels (%.0f megapixels each). Seconds are the step's own; peak memory is\n"
                "the whole process's (starting the window, listing, the preview and the step).\n",
                kCopies, kLargeSide, kLargeSide, double(kLargeSide) * kLargeSide / 1e6);
    std::printf("%-58s %10s %12s\n", "step", "seconds", "peak MB");
    const bool eight = measure(program, work.path(), eightBit, "8-bit");
    const bool sixteen = measure(program, work.path(), sixteenBit, "16-bit");
    return eight && sixteen;
}

}  // namespace korv::bench
