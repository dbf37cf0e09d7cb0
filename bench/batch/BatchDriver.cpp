// Resizes copies of a camera photo to 1600 pixels wide through the main window's process
// button (offscreen), then has vipsthumbnail and ImageMagick's mogrify do the same to the same
// files, and prints the times and peak memory side by side.
// Usage: bench_batch [copies]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo)
#include "bench/support/BenchSupport.h"
#include "platform/graphics/PictureMemory.h"
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/ui/Controls.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

using korv::bench::benchPhoto;
using korv::bench::Run;
using korv::bench::runTool;

int main(int argc, char** argv)
{
    // As the program itself starts.
    korv::platform::reusePictureMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int copies = argc > 1 ? std::atoi(argv[1]) : 20;
    const QString photo = benchPhoto();
    if (!QFile::exists(photo)) {
        std::fprintf(stderr, "No photo at %s: run bench/prepare-photos first.\n", qPrintable(photo));
        return 1;
    }
    QTemporaryDir work;
    const QString in = work.filePath(QStringLiteral("in"));
    QDir().mkpath(in);
    QStringList files;
    for (int i = 0; i < copies; ++i) {
        const QString file = in + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        QFile::copy(photo, file);
        files << file;
    }

    korv::MainNib nib;
    nib.window()->show();
    nib.collectionViewController.hDroppedPhotos(files);
    while (nib.photoList.count() < copies)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    cGUIcontrols& gui = nib.guiControls;
    gui.pubEditPhoto->setCurrentIndex(8);
    Q_EMIT gui.pubEditPhoto->activated(8);
    korv::platform::selectItemAtIndex(gui.pubScaleType, 0);
    korv::platform::selectItemAtIndex(gui.pubScaleMaxType, 0);
    gui.tfScaleMaxVal->setText(QStringLiteral("1600"));
    korv::platform::selectItemWithTitle(gui.pubFileType, QStringLiteral("jpeg"));
    korv::platform::selectItemWithTitle(gui.pubJPEGCompressionLevel, QStringLiteral("8"));
    const QString ours = work.filePath(QStringLiteral("korvalume")) + QLatin1Char('/');
    QDir().mkpath(ours);
    gui.tfImageDestinationFolder->setText(ours);

    QElapsedTimer timer;
    timer.start();
    gui.btnProcessPhotos->click();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const Run korv{seconds, korv::bench::ownPeakKilobytes()};
    const int written = int(QDir(ours).entryList(QDir::Files).size());

    const QString vipsOut = work.filePath(QStringLiteral("vips"));
    QDir().mkpath(vipsOut);
    const Run vips = runTool(QStringLiteral("vipsthumbnail"),
                             QStringList{QStringLiteral("-s"), QStringLiteral("1600x"), QStringLiteral("-o"),
                                         vipsOut + QStringLiteral("/%s.jpg[Q=80]")} + files);

    const QString magickOut = work.filePath(QStringLiteral("magick"));
    QDir().mkpath(magickOut);
    const Run magick = runTool(QStringLiteral("mogrify"),
                               QStringList{QStringLiteral("-path"), magickOut, QStringLiteral("-resize"),
                                           QStringLiteral("1600x"), QStringLiteral("-quality"), QStringLiteral("80")}
                                   + files);

    std::printf("Batch resize of %d copies of %s to 1600 px wide, JPEG quality 80%s\n", copies, qPrintable(photo),
                written == copies ? "" : " (some failed!)");
    std::printf("%-34s %10s %14s %12s\n", "tool", "seconds", "photos/second", "peak MB");
    auto row = [&](const char* name, const Run& r) {
        std::printf("%-34s %10.2f %14.2f %12.1f\n", name, r.seconds, copies / r.seconds, r.peakKilobytes / 1024.0);
    };
    row("Korvalume process button", korv);
    row("vipsthumbnail -s 1600x", vips);
    row("mogrify -resize 1600x -quality 80", magick);
    return written == copies ? 0 : 1;
}
