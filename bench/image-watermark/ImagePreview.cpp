// One redraw of the live preview with the image watermark chosen, on the camera photo: the
// window's preview call as a change on the watermark panel makes it (the panel read with the
// watermark file decoded, the photo composed with the logo at the bottom right, the bar's
// steps), timed several times.
// Usage: bench_image_preview [redraws]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names
// another photo)
#include "app/MainNib.h"
#include "bench/support/BenchSupport.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "services/cSelectedFunction.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kGoalSeconds = 0.5;

}  // namespace

int main(int argc, char** argv)
{
    korv::platform::reusePictureMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int redraws = argc > 1 ? std::atoi(argv[1]) : 7;
    const QString photo = korv::bench::benchPhoto();
    QTemporaryDir folder;
    if (redraws < 1 || !QFile::exists(photo) || !folder.isValid()) {
        std::fprintf(stderr, "Usage: bench_image_preview [redraws]; run bench/prepare-photos first.\n");
        return 1;
    }
    // A 600 × 300 logo, half transparent.
    QImage logo(600, 300, QImage::Format_ARGB32);
    logo.fill(QColor(255, 255, 255, 128));
    const QString logoPath = folder.filePath(QStringLiteral("logo.png"));
    if (!logo.save(logoPath))
        return 1;

    auto panels = std::make_shared<korv::platform::ScriptedDialogs>();
    korv::platform::Dialogs::setProvider(panels);
    korv::MainNib nib;
    nib.appDelegate.applicationWillFinishLaunching();
    panels->answer({photo});
    nib.collectionViewController.hChoosePhotos(nullptr);
    nib.collectionViewController.myPhotoCollectionView->selectionModel()->select(
        nib.photoList.index(0), QItemSelectionModel::ClearAndSelect);

    QVWatermark& watermark = nib.watermark;
    korv::platform::selectTabAtIndex(watermark.tbvWatermarkType, 1);
    korv::platform::setStringValue(watermark.tfWaterMarkImageFilePath, logoPath);
    korv::platform::setStringValue(watermark.tfImageScalePC, QStringLiteral("100"));
    korv::platform::setStringValue(watermark.tfImageTransparancy, QStringLiteral("50"));
    korv::platform::selectSegment(watermark.scImageWaterMarkPos, 8);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("imageWM"));
    korv::platform::setState(nib.guiControls.cbShowPreview, 1);

    std::vector<double> seconds;
    for (int i = 0; i < redraws; ++i) {
        QElapsedTimer timer;
        timer.start();
        nib.collectionViewController.callForPreview();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    const bool drawn = !korv::imageOf(nib.collectionViewController.myTemplateOverlayPreview).isNull();
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("Live preview of the image watermark (600 x 300 logo, bottom right, opacity 50) on %s:\n"
                "%d redraws, median %.3f s, fastest %.3f s, slowest %.3f s; goal under %.1f s; peak %.0f MB\n",
                qPrintable(photo), redraws, median, seconds.front(), seconds.back(), kGoalSeconds,
                korv::bench::ownPeakKilobytes() / 1024.0);
    return drawn ? 0 : 1;
}
