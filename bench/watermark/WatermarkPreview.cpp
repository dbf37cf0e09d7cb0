// One redraw of the live preview with a watermark chosen, on the camera photo: the window's
// preview call as a change on the watermark panel makes it, until its picture is shown, timed
// several times.
//   text:  "Korvalume 2024", 96 points, white, bottom right (the text layer of the photo's size
//          drawn off the window's thread, over the photo);
//   image: a 600 × 300 logo, half transparent, bottom right, opacity 50 (the panel read with
//          the watermark file decoded, the photo composed with the logo, the bar's steps).
// Usage: bench_watermark_preview text|image [redraws]   (run bench/prepare-photos first;
// KORV_BENCH_PHOTO names another photo)
//        bench_watermark_preview long-text   photos whose comments fill the text far past what
//                                            they show, in a run and the preview (LongTextPhotos.h)
//        bench_watermark_preview typing [rounds]   how long typing holds the window with a large
//                                            progressive JPEG selected (TypingPauses.h)
#include "app/MainNib.h"
#include "bench/support/BenchSupport.h"
#include "bench/watermark/LongTextPhotos.h"
#include "bench/watermark/TypingPauses.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "services/cSelectedFunction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kGoalSeconds = 0.5;

void chooseText(QVWatermark& watermark)
{
    korv::platform::selectTabAtIndex(watermark.tbvWatermarkType, 0);
    watermark.tvWaterMarkText->setPlainText(QStringLiteral("Korvalume 2024"));
    korv::platform::selectItemWithTitle(watermark.cbFontList, QStringLiteral("DejaVu Sans"));
    korv::platform::setStringValue(watermark.tfFontSize, QStringLiteral("96"));
    korv::platform::setColor(watermark.cwFontColor, Qt::white);
    korv::platform::selectSegment(watermark.scWaterMarkPos, 8);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("textWM"));
}

bool chooseImage(QVWatermark& watermark, const QTemporaryDir& folder)
{
    QImage logo(600, 300, QImage::Format_ARGB32);
    logo.fill(QColor(255, 255, 255, 128));
    const QString logoPath = folder.filePath(QStringLiteral("logo.png"));
    if (!logo.save(logoPath))
        return false;
    korv::platform::selectTabAtIndex(watermark.tbvWatermarkType, 1);
    korv::platform::setStringValue(watermark.tfWaterMarkImageFilePath, logoPath);
    korv::platform::setStringValue(watermark.tfImageScalePC, QStringLiteral("100"));
    korv::platform::setStringValue(watermark.tfImageTransparancy, QStringLiteral("50"));
    korv::platform::selectSegment(watermark.scImageWaterMarkPos, 8);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("imageWM"));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    korv::platform::reusePictureMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("long-text")) {
        const QTemporaryDir photos;
        return photos.isValid() && korv::bench::printLongTextRuns(photos.path()) ? 0 : 1;
    }
    if (mode == QLatin1String("typing")) {
        const QTemporaryDir photos;
        const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
        return photos.isValid() && rounds > 0 && korv::bench::printTypingPauses(photos.path(), rounds) ? 0 : 1;
    }
    const int redraws = argc > 2 ? std::atoi(argv[2]) : 7;
    const QString photo = korv::bench::benchPhoto();
    QTemporaryDir folder;
    if ((mode != QLatin1String("text") && mode != QLatin1String("image")) || redraws < 1 || !QFile::exists(photo)
        || !folder.isValid()) {
        std::fprintf(stderr,
                     "Usage: bench_watermark_preview text|image [redraws]; run bench/prepare-photos first.\n"
                     "       bench_watermark_preview long-text\n"
                     "       bench_watermark_preview typing [rounds]\n");
        return 1;
    }

    auto panels = std::make_shared<korv::platform::ScriptedDialogs>();
    korv::platform::Dialogs::setProvider(panels);
    korv::MainNib nib;
    nib.appDelegate.applicationWillFinishLaunching();
    panels->answer({photo});
    nib.collectionViewController.hChoosePhotos(nullptr);
    nib.collectionViewController.myPhotoCollectionView->selectionModel()->select(
        nib.photoList.index(0), QItemSelectionModel::ClearAndSelect);

    if (mode == QLatin1String("text"))
        chooseText(nib.watermark);
    else if (!chooseImage(nib.watermark, folder))
        return 1;
    korv::platform::setState(nib.guiControls.cbShowPreview, 1);

    std::vector<double> seconds;
    for (int i = 0; i < redraws; ++i) {
        QElapsedTimer timer;
        timer.start();
        nib.collectionViewController.callForPreview();
        // The text's picture, drawn off the window's thread, counts once it is shown.
        while (nib.collectionViewController.previewBeingDrawn())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    const bool drawn = !korv::imageOf(nib.collectionViewController.myTemplateOverlayPreview).isNull();
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("Live preview of the %s watermark on %s:\n"
                "%d redraws, median %.3f s, fastest %.3f s, slowest %.3f s; goal under %.1f s; peak %.0f MB\n",
                qPrintable(mode), qPrintable(photo), redraws, median, seconds.front(), seconds.back(), kGoalSeconds,
                korv::bench::ownPeakKilobytes() / 1024.0);
    if (!drawn)
        std::printf("The preview showed no watermark layer.\n");
    return drawn ? 0 : 1;
}
