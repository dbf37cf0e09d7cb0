// Lists copies of a camera photo in the photo browser through the photo panel, then has
// vipsthumbnail, given every core (runWide), make 94-pixel thumbnails of the same files, and
// prints the times, peak memory and the longest pause of the window's event loop while the list
// filled. Then measures six 249-megapixel PNGs listed at once and one of them resized (see
// LargePhotos.h).
// Usage: bench_browser [copies]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names another
// photo; without the photo only the large PNGs are measured)
//        bench_browser --large-lists   (only the six large PNGs listed, 8-bit and 16-bit)
#include "bench/browser/LargePhotos.h"
#include "bench/support/BenchSupport.h"
#include "platform/graphics/PictureMemory.h"
#include "app/MainNib.h"
#include "platform/ui/Dialogs.h"
#include "services/cSelectedFunction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using korv::bench::benchPhoto;
using korv::bench::Run;
using korv::bench::runTool;

namespace {

bool benchCameraPhotos(const QString& photo, int copies)
{
    QTemporaryDir work;
    const QStringList files = korv::bench::copyPhoto(photo, work.filePath(QStringLiteral("in")), copies);

    auto panels = std::make_shared<korv::platform::ScriptedDialogs>();
    korv::platform::Dialogs::setProvider(panels);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("resizePhotos"));
    korv::MainNib nib;

    // A timer that should fire every 10 ms shows how long the window went without events.
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, sinceTick.restart());
    });

    panels->answer(files);
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    tick.start();
    nib.collectionViewController.hChoosePhotos(nullptr);
    tick.stop();
    const Run korv{.seconds = timer.nsecsElapsed() / 1e9, .peakKilobytes = korv::bench::ownPeakKilobytes()};
    int thumbnails = 0;
    for (const cCollectionViewItem& item : nib.photoList.arrangedObjects())
        thumbnails += !item.myPhoto.isNull() && item.myPhoto.width() <= 94 && item.myPhoto.height() <= 94;

    const QString vipsOut = work.filePath(QStringLiteral("vips"));
    QDir().mkpath(vipsOut);
    const Run vips = korv::bench::runWide(QStringLiteral("/usr/bin/vipsthumbnail -s 94 -o %1 \"$@\"")
                                              .arg(korv::bench::shellQuoted(vipsOut + QStringLiteral("/%s.jpg"))),
                                          files);

    std::printf("Photo list of %d copies of %s: %d entries, %d thumbnails of at most 94 x 94\n", copies,
                qPrintable(photo), nib.photoList.count(), thumbnails);
    std::printf("%-40s %10s %14s %12s\n", "tool", "seconds", "photos/second", "peak MB");
    auto row = [&](const char* name, const Run& r) {
        std::printf("%-40s %10.2f %14.2f %12.1f\n", name, r.seconds, copies / r.seconds, r.peakKilobytes / 1024.0);
    };
    row("Korvalume photo list (hChoosePhotos)", korv);
    row(qPrintable(QStringLiteral("vipsthumbnail -s 94, %1-wide").arg(korv::bench::cores())), vips);
    std::printf("ratio to vipsthumbnail: %.2f; longest event-loop pause while filling: %lld ms\n",
                korv.seconds / vips.seconds, static_cast<long long>(longestPause));
    return nib.photoList.count() == copies && thumbnails == copies;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program itself starts.
    korv::platform::reusePictureMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int step = korv::bench::runLargePhotoStep(app.arguments().mid(1));
    if (step >= 0)
        return step;
    if (app.arguments().value(1) == QLatin1String("--large-lists"))
        return korv::bench::benchLargePhotos(QCoreApplication::applicationFilePath(), false) ? 0 : 1;
    const int copies = argc > 1 ? std::atoi(argv[1]) : 200;
    if (copies < 1) {
        std::fprintf(stderr, "Usage: bench_browser [copies]\n");
        return 1;
    }
    const QString photo = benchPhoto();
    bool good = true;
    if (QFile::exists(photo))
        good = benchCameraPhotos(photo, copies);
    else
        std::fprintf(stderr, "No photo at %s: run bench/prepare-photos first to measure camera photos.\n",
                     qPrintable(photo));
    good = korv::bench::benchLargePhotos(QCoreApplication::applicationFilePath(), true) && good;
    return good ? 0 : 1;
}
