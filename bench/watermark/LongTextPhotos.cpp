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
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace korv::bench {
namespace {

constexpr double kGoalSeconds = 2.0;
constexpr long kGoalKilobytes = 300 * 1024;
// The longest the live preview may hold the window's thread.
constexpr double kWindowPause = 0.5;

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

// A photo of the size, a smooth gradient, as JPEG, or empty when it could not be written.
QString gradientPhoto(const QString& folder, const QString& name, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(int(qint64(x) * 255 / width), int(qint64(y) * 255 / height), 128);
    }
    const QString photo = folder + QLatin1Char('/') + name;
    return picture.save(photo, "JPEG", 90) ? photo : QString();
}

// The Text tab as the case sets it; the controls the case leaves alone keep the form's values.
struct TextCase {
    QString text;
    int size = 24;
    int shadowX = 0;
    int shadowY = 0;
    bool outline = false;
    int angle = 0;
    int effect = 0;
    int position = 8;
};

void chooseText(QVWatermark& watermark, const TextCase& c)
{
    platform::selectTabAtIndex(watermark.tbvWatermarkType, 0);
    watermark.tvWaterMarkText->setPlainText(c.text);
    platform::setStringValue(watermark.tfFontSize, QString::number(c.size));
    platform::selectSegment(watermark.scWaterMarkPos, c.position);
    const bool shadow = c.shadowX != 0 || c.shadowY != 0;
    platform::setState(watermark.cbShadowCheck, shadow ? 1 : 0);
    if (shadow) {
        platform::setStringValue(watermark.tfTextShadowXOffset, QString::number(c.shadowX));
        platform::setStringValue(watermark.tfTextShadowYOffset, QString::number(c.shadowY));
    }
    platform::setState(watermark.cbOutlineCheck, c.outline ? 1 : 0);
    if (c.outline)
        platform::selectItemAtIndex(watermark.pubOutlineThickness, 2);
    platform::setStringValue(watermark.tfWMAngle, QString::number(c.angle));
    platform::selectItemAtIndex(watermark.pubWatermarkTextEffect, c.effect);
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("textWM"));
}

void chooseTaggedText(QVWatermark& watermark) { chooseText(watermark, {QStringLiteral("<[IMGEUC]>")}); }

// The figures of a step, weighed against the goal of 2 s and 300 MB where there is one.
bool report(const char* what, const Measure& m, const QString& outcome, bool goal)
{
    const bool met = !goal || (m.seconds < kGoalSeconds && m.aboveKilobytes < kGoalKilobytes);
    std::printf("  %-8s %7.3f s  %6.1f MB above the start  %s  %s\n", what, m.seconds, m.aboveKilobytes / 1024.0,
                !goal ? "" : met ? "within 2 s and 300 MB" : "GOAL MISSED", qPrintable(outcome));
    return met;
}

// One photo in a window of its own: the run through the process button, then the live preview
// (how long the window's thread was held, and until the layer was shown); drawn, the photo must
// be written and the layer shown, otherwise neither. The text is the tagged one unless given.
bool measurePhoto(const QString& photo, const QString& output, bool drawn,
                  const std::optional<TextCase>& text = std::nullopt)
{
    auto panels = std::make_shared<platform::ScriptedDialogs>();
    platform::Dialogs::setProvider(panels);
    MainNib nib;
    nib.appDelegate.applicationWillFinishLaunching();
    panels->answer({photo});
    nib.collectionViewController.hChoosePhotos(nullptr);
    nib.collectionViewController.myPhotoCollectionView->selectionModel()->select(
        nib.photoList.index(0), QItemSelectionModel::ClearAndSelect);
    if (text)
        chooseText(nib.watermark, *text);
    else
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
    bool met = report("run", run, written ? QStringLiteral("written") : reason, !text);

    platform::setState(gui.cbShowPreview, 1);
    cCollectionViewController& browser = nib.collectionViewController;
    double held = 0;
    const Measure preview = measured([&] {
        QElapsedTimer call;
        call.start();
        browser.callForPreview();
        held = call.nsecsElapsed() / 1e9;
        // The picture drawn off the window's thread is shown by a queued call.
        while (browser.previewBeingDrawn()) {
            call.restart();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            held = std::max(held, call.nsecsElapsed() / 1e9);
        }
    });
    const bool empty = korv::imageOf(browser.myTemplateOverlayPreview).isNull();
    met = report("preview", preview, empty ? QStringLiteral("no watermark layer shown")
                                           : QStringLiteral("the watermark layer shown"),
                 !text)
        && met;
    const bool steady = held < kWindowPause;
    std::printf("  window   %7.3f s  the longest the window's thread was held  %s\n", held,
                steady ? "under 0.5 s" : "GOAL MISSED");
    met = steady && met;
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

    // Texts whose part on the photo lies far from what casts its shadow, or whose outline runs
    // far past the photo: their cost is the photo's, not the text's.
    const QString wide = QStringLiteral("W").repeated(60);
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << wide;
    // From the top left the text runs right and down past the photo, and the shadow falls from
    // 22,000 pixels right and 25,000 down in it.
    const TextCase farShadow{lines.join(QLatin1Char('\n')), 400, -22000, 25000, false, 0, 0, 0};
    const QString caption = QStringLiteral("A long day on the fjord. ").repeated(160).left(3999);
    const TextCase outlined{caption, 200, 0, 0, true};
    const TextCase turned{caption, 200, 30, -30, true, 45, 3};
    const struct {
        const char* title;
        TextCase text;
        int width;
        int height;
    } cases[] = {
        {"3,659 characters (60 lines of 60 \"W\") at 400 points, top left, shadow (-22000, 25000)", farShadow, 640, 480},
        {"3,659 characters (60 lines of 60 \"W\") at 400 points, top left, shadow (-22000, 25000)", farShadow, 1, 1},
        {"3,659 characters (60 lines of 60 \"W\") at 400 points, top left, shadow (-22000, 25000)", farShadow, 10000, 8000},
        {"a caption of 3,999 characters at 200 points, outlined", outlined, 640, 480},
        {"the caption turned 45 degrees, embossed (texture 3), outlined, shadow (30, -30)", turned, 6000, 4000},
        {"the caption turned 45 degrees, embossed (texture 3), outlined, shadow (30, -30)", turned, 10000, 8000},
    };
    for (const auto& c : cases) {
        const QString photo = gradientPhoto(folder, QStringLiteral("photo%1x%2.jpg").arg(c.width).arg(c.height),
                                            c.width, c.height);
        if (photo.isEmpty()) {
            std::fprintf(stderr, "The %d x %d photo could not be made.\n", c.width, c.height);
            return false;
        }
        std::printf("%s on a %d x %d photo:\n", c.title, c.width, c.height);
        const QString output = folder + QStringLiteral("/out%1").arg(++n);
        QDir().mkpath(output);
        met = measurePhoto(photo, output, true, c.text) && met;
        QFile::remove(photo);
    }
    return met;
}

}  // namespace korv::bench
