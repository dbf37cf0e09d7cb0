#include "bench/watermark/LongTextPhotos.h"

#include "app/MainNib.h"
#include "bench/batch/ButtonRun.h"
#include "bench/support/BenchSupport.h"
#include "platform/log/RunLog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace korv::bench {
namespace {

constexpr double kGoalSeconds = 2.0;
constexpr long kGoalKilobytes = 300 * 1024;

struct Measure {
    double seconds = 0;
    long aboveKilobytes = 0;
};

// A field of /proc/self/status in kilobytes ("VmHWM", the peak resident memory).
long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return 0;
}

// The step's wall time and its peak above the memory the process held when it began: the
// kernel's peak is reset first ("5" to clear_refs).
template <typename Step>
Measure measured(Step step)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    // Reset, the peak is what the process holds now.
    const long before = statusKilobytes("VmHWM");
    QElapsedTimer timer;
    timer.start();
    step();
    // The kernel counts resident pages a thread at a time, a few pages late: a step that holds
    // nothing more can read as a little below its start.
    return {timer.nsecsElapsed() / 1e9, std::max(0L, statusKilobytes("VmHWM") - before)};
}

bool exiftoolComment(const QString& photo, const QString& commentFile)
{
    return runTool(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                QStringLiteral("-UserComment<=") + commentFile, photo})
        .succeeded;
}

// A photo of the size and type with a comment of that many characters (a short sentence
// repeated), or empty when it could not be made.
QString longCommentPhoto(const QString& folder, const QString& name, int width, int height, int characters)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    const QString photo = folder + QLatin1Char('/') + name;
    const QString commentFile = folder + QStringLiteral("/comment.txt");
    QFile comment(commentFile);
    const QByteArray sentence = "A long day on the fjord. ";
    if (!picture.save(photo) || !comment.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || comment.write(sentence.repeated(characters / sentence.size() + 1).left(characters)) != characters)
        return {};
    comment.close();
    return exiftoolComment(photo, commentFile) ? photo : QString();
}

void chooseTaggedText(QVWatermark& watermark)
{
    platform::selectTabAtIndex(watermark.tbvWatermarkType, 0);
    watermark.tvWaterMarkText->setPlainText(QStringLiteral("<[IMGEUC]>"));
    platform::setStringValue(watermark.tfFontSize, QStringLiteral("24"));
    platform::selectSegment(watermark.scWaterMarkPos, 8);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("textWM"));
}

bool report(const char* what, const Measure& m, const QString& outcome)
{
    const bool met = m.seconds < kGoalSeconds && m.aboveKilobytes < kGoalKilobytes;
    std::printf("  %-8s %7.3f s  %6.1f MB above the start  %s  %s\n", what, m.seconds, m.aboveKilobytes / 1024.0,
                met ? "within 2 s and 300 MB" : "GOAL MISSED", qPrintable(outcome));
    return met;
}

// One photo in a window of its own: the run through the process button, then the live preview;
// drawn, the photo must be written and the layer shown, otherwise neither.
bool measurePhoto(const QString& photo, const QString& output, bool drawn)
{
    auto panels = std::make_shared<platform::ScriptedDialogs>();
    platform::Dialogs::setProvider(panels);
    MainNib nib;
    nib.appDelegate.applicationWillFinishLaunching();
    panels->answer({photo});
    nib.collectionViewController.hChoosePhotos(nullptr);
    nib.collectionViewController.myPhotoCollectionView->selectionModel()->select(
        nib.photoList.index(0), QItemSelectionModel::ClearAndSelect);
    chooseTaggedText(nib.watermark);
    cGUIcontrols& gui = nib.guiControls;
    gui.tfImageDestinationFolder->setText(output + QLatin1Char('/'));
    platform::selectItemWithTitle(gui.pubFileType, QStringLiteral("png"));
    std::printf("%s (%lld bytes):\n", qPrintable(photo), static_cast<long long>(QFileInfo(photo).size()));

    const Measure run = measured([&] {
        gui.btnProcessPhotos->click();
        waitForTheEnd(gui);
    });
    const QList<QStringList> runs = platform::RunLog::runs();
    QString reason = QStringLiteral("no reason logged");
    for (const QString& line : runs.isEmpty() ? QStringList() : runs.last())
        if (line.startsWith(photo))
            reason = line;
    const bool written = !QDir(output).entryList(QDir::Files).isEmpty();
    bool met = report("run", run, written ? QStringLiteral("written") : reason);

    platform::setState(gui.cbShowPreview, 1);
    const Measure preview = measured([&] { nib.collectionViewController.callForPreview(); });
    const bool empty = korv::imageOf(nib.collectionViewController.myTemplateOverlayPreview).isNull();
    met = report("preview", preview, empty ? QStringLiteral("no watermark layer shown")
                                           : QStringLiteral("the watermark layer shown"))
        && met;
    if (written != drawn || empty == drawn)
        std::printf("  EXPECTED %s\n", drawn ? "THE TEXT DRAWN" : "THE PHOTO TO FAIL");
    return met && written == drawn && empty != drawn;
}

}  // namespace

bool printLongTextRuns(const QString& folder)
{
    const QString jpeg = longCommentPhoto(folder, QStringLiteral("comment60k.jpg"), 160, 120, 60'000);
    const QString tiff = longCommentPhoto(folder, QStringLiteral("comment1m.tif"), 640, 480, 1'020'000);
    const QString drawn = longCommentPhoto(folder, QStringLiteral("comment4k.jpg"), 640, 480, 4'000);
    if (jpeg.isEmpty() || tiff.isEmpty() || drawn.isEmpty()) {
        std::fprintf(stderr, "The photos with long comments could not be made (is exiftool installed?).\n");
        return false;
    }
    std::printf("The text \"<[IMGEUC]>\" at 24 points on photos with long user comments:\n");
    bool met = true;
    int n = 0;
    for (const QString& photo : {jpeg, tiff, drawn}) {
        const QString output = folder + QStringLiteral("/out%1").arg(++n);
        QDir().mkpath(output);
        met = measurePhoto(photo, output, photo == drawn) && met;
    }
    return met;
}

}  // namespace korv::bench
