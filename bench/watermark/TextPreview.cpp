// One redraw of the live preview with the text watermark chosen, on the camera photo: the
// window's preview call as a change on the watermark panel makes it (the photo under the
// overlay and the text layer of the photo's size, with the bar's steps), timed several times.
// Usage: bench_text_preview [redraws]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names
// another photo)
#include "app/MainNib.h"
#include "bench/support/BenchSupport.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageView.h"
#include "services/cSelectedFunction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Median time a redraw may take; a median at or above it makes the run exit with 1.
constexpr double kGoalSeconds = 0.5;

}  // namespace

int main(int argc, char** argv)
{
    korv::platform::reusePictureMemory();
    // Offscreen unless the caller named a platform, so the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Seven redraws by default; atoi gives 0 for a non-number, which the check below rejects.
    const int redraws = argc > 1 ? std::atoi(argv[1]) : 7;
    const QString photo = korv::bench::benchPhoto();
    if (redraws < 1 || !QFile::exists(photo)) {
        std::fprintf(stderr, "Usage: bench_text_preview [redraws]; run bench/prepare-photos first.\n");
        return 1;
    }

    // The scripted panel answers the photo chooser with the photo; the answer is queued before
    // hChoosePhotos asks.
    auto panels = std::make_shared<korv::platform::ScriptedDialogs>();
    korv::platform::Dialogs::setProvider(panels);
    korv::MainNib nib;
    nib.appDelegate.applicationWillFinishLaunching();
    panels->answer({photo});
    nib.collectionViewController.hChoosePhotos(nullptr);
    // Selecting the first photo gives the preview a photo to draw on.
    nib.collectionViewController.myPhotoCollectionView->selectionModel()->select(
        nib.photoList.index(0), QItemSelectionModel::ClearAndSelect);

    QVWatermark& watermark = nib.watermark;
    // Tab 0 with "textWM" as the selected function picks the text watermark; segment 8 is the
    // position the printout calls bottom right.
    korv::platform::selectTabAtIndex(watermark.tbvWatermarkType, 0);
    watermark.tvWaterMarkText->setPlainText(QStringLiteral("Korvalume 2024"));
    korv::platform::selectItemWithTitle(watermark.cbFontList, QStringLiteral("DejaVu Sans"));
    korv::platform::setStringValue(watermark.tfFontSize, QStringLiteral("96"));
    korv::platform::setColor(watermark.cwFontColor, Qt::white);
    korv::platform::selectSegment(watermark.scWaterMarkPos, 8);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("textWM"));
    // Turns the live preview on before the timed calls.
    korv::platform::setState(nib.guiControls.cbShowPreview, 1);

    std::vector<double> seconds;
    for (int i = 0; i < redraws; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The timer covers this call alone; nothing waits for the picture to be shown.
        nib.collectionViewController.callForPreview();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    // Judged after the last redraw only: the overlay preview must hold a picture.
    const bool drawn = !korv::imageOf(nib.collectionViewController.myTemplateOverlayPreview).isNull();
    std::sort(seconds.begin(), seconds.end());
    // The middle of the sorted times: with 7 redraws index 3, the fourth; with 8, index 4, the
    // upper of the two middle ones.
    const double median = seconds[seconds.size() / 2];
    std::printf("Live preview of the text watermark (\"Korvalume 2024\", 96 pt, bottom right) on %s:\n"
                "%d redraws, median %.3f s, fastest %.3f s, slowest %.3f s; goal under %.1f s; peak %.0f MB\n",
                qPrintable(photo), redraws, median, seconds.front(), seconds.back(), kGoalSeconds,
                korv::bench::ownPeakKilobytes() / 1024.0);
    if (!drawn)
        std::printf("The preview showed no text layer.\n");
    // Success needs both a drawn layer and a median under the goal.
    return drawn && median < kGoalSeconds ? 0 : 1;
}
