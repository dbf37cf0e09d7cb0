#include "bench/browser/LargePhotos.h"

#include "bench/support/BenchSupport.h"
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

constexpr int kSide = 15780;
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

// A noisy RGB picture: noise neither compresses nor decodes quickly, so it is a hard case.
bool makePng(const QString& folder, const QString& png)
{
    const QString noise = folder + QStringLiteral("/noise.v");
    const QString grey = folder + QStringLiteral("/grey.v");
    const QString rgb = folder + QStringLiteral("/rgb.v");
    const QString side = QString::number(kSide);
    const bool made =
        runTool(QStringLiteral("vips"), {QStringLiteral("gaussnoise"), noise, side, side, QStringLiteral("--mean"),
                                         QStringLiteral("128"), QStringLiteral("--sigma"), QStringLiteral("40")})
            .succeeded
        && runTool(QStringLiteral("vips"), {QStringLiteral("cast"), noise, grey, QStringLiteral("uchar")}).succeeded
        && runTool(QStringLiteral("vips"), {QStringLiteral("bandjoin"), grey + QLatin1Char(' ') + grey + QLatin1Char(' ') + grey, rgb})
               .succeeded
        && runTool(QStringLiteral("vips"),
                   {QStringLiteral("pngsave"), rgb, png, QStringLiteral("--compression"), QStringLiteral("1")})
               .succeeded;
    for (const QString& file : {noise, grey, rgb})
        QFile::remove(file);
    return made;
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
    const QString first = work.filePath(QStringLiteral("large0.png"));
    std::printf("\nMaking a %d x %d PNG with the vips tool...\n", kSide, kSide);
    std::fflush(stdout);
    if (!makePng(work.path(), first)) {
        std::fprintf(stderr, "The vips tool could not make the picture.\n");
        return false;
    }
    QStringList files{first};
    for (int i = 1; i < kCopies; ++i) {
        files << work.filePath(QStringLiteral("large%1.png").arg(i));
        QFile::copy(first, files.last());
    }
    const QString resized = work.filePath(QStringLiteral("resized"));
    const QString vipsOut = work.filePath(QStringLiteral("vips"));
    QDir().mkpath(resized);
    QDir().mkpath(vipsOut);

    const Run list = measuredStep(program, QStringList{QStringLiteral("--list-large")} + files);
    const Run listVips = runTool(QStringLiteral("vipsthumbnail"),
                                 QStringList{QStringLiteral("-s"), QStringLiteral("94"), QStringLiteral("-o"),
                                             vipsOut + QStringLiteral("/%s.jpg")} + files);
    const Run resize = measuredStep(program, {QStringLiteral("--resize-large"), first, resized});
    const Run resizeVips = runTool(QStringLiteral("vipsthumbnail"),
                                   {QStringLiteral("-s"), QStringLiteral("1600x"), QStringLiteral("-o"),
                                    vipsOut + QStringLiteral("/%s_1600.jpg[Q=80]"), first});

    std::printf("%d PNGs of %d x %d pixels (%.0f megapixels each, 8-bit RGB)\n", kCopies, kSide, kSide,
                double(kSide) * kSide / 1e6);
    std::printf("%-52s %10s %12s\n", "step", "seconds", "peak MB");
    auto row = [](const char* name, const Run& r) {
        std::printf("%-52s %10.2f %12.1f%s\n", name, r.seconds, r.peakKilobytes / 1024.0, r.succeeded ? "" : "  (failed!)");
    };
    row("Korvalume photo list: all six through the photo panel", list);
    row("vipsthumbnail -s 94 of the six", listVips);
    row("Korvalume process button: resize one to 1600 px wide", resize);
    row("vipsthumbnail -s 1600x of one", resizeVips);
    return list.succeeded && resize.succeeded;
}

}  // namespace korv::bench
