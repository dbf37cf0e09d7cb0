/*
 * Makes a large progressive JPEG with vips, opens it in the real, shown window with the text
 * watermark and live preview on, then sends keys to the watermark text in rounds while a 5 ms
 * timer on the window's thread records the longest stall of its event loop. makeProgressivePhoto
 * runs first; if it fails, no window is made. LoopProbe is restarted at the start of each round
 * and read once that round's last redraw has finished. A signal counter tallies preview calls, and
 * vipsthumbnail's time to read the same photo to the pane's size is printed beside the holds.
 */
#include "bench/watermark/TypingPauses.h"

#include "app/MainNib.h"
#include "app/PhotoEntryLoader.h"
#include "app/mainAppWindow.h"
#include "bench/support/BenchSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageView.h"
#include "services/cSelectedFunction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace korv::bench {
namespace {

// Only printed beside the result; the return value depends on the redraw count alone.
constexpr double kGoalSeconds = 0.3;
// 5640 × 3172 is 17,890,080 pixels, the 17.9 megapixels the report names.
constexpr int kWidth = 5640;
constexpr int kHeight = 3172;
// The probe's timer interval; a gap counts only beyond these 5 ms.
constexpr int kProbeMs = 5;
// A key every 80 ms, as a quick typist: the preview redraws every 0.3 s while typing.
constexpr int kKeyMs = 80;
const QString kTyped = QStringLiteral("Korvalume 2024 ");

// Each band noise over a wave pattern of its own, so that the photo holds detail everywhere, as a
// camera photo does; saved as a progressive JPEG at quality 100.
bool makeProgressivePhoto(const QString& folder, const QString& photo)
{
    const QDir dir(folder);
    // Runs the vips command line and keeps only whether it succeeded.
    const auto vips = [](const QStringList& arguments) {
        return runTool(QStringLiteral("/usr/bin/vips"), arguments).succeeded;
    };
    const QString w = QString::number(kWidth);
    const QString h = QString::number(kHeight);
    QStringList bands;
    // Per band: noise with mean 0 and sigma 14, plus sines whose frequencies differ per band
    // (hfreq 37, 48, 59; vfreq 23, 30, 37), scaled by 90 and offset by 100, 120 or 140, so the
    // three bands differ.
    for (int band = 0; band < 3; ++band) {
        const QString noise = dir.filePath(QStringLiteral("noise%1.v").arg(band));
        const QString waves = dir.filePath(QStringLiteral("waves%1.v").arg(band));
        const QString scaled = dir.filePath(QStringLiteral("scaled%1.v").arg(band));
        const QString sum = dir.filePath(QStringLiteral("band%1.v").arg(band));
        if (!vips({QStringLiteral("gaussnoise"), noise, w, h, QStringLiteral("--mean"), QStringLiteral("0"),
                   QStringLiteral("--sigma"), QStringLiteral("14")})
            || !vips({QStringLiteral("sines"), waves, w, h, QStringLiteral("--hfreq"), QString::number(37 + 11 * band),
                      QStringLiteral("--vfreq"), QString::number(23 + 7 * band)})
            || !vips({QStringLiteral("linear"), waves, scaled, QStringLiteral("90"), QString::number(100 + 20 * band)})
            || !vips({QStringLiteral("add"), scaled, noise, sum}))
            return false;
        // Each intermediate holds the photo's size in floats: they go as soon as they are used.
        for (const QString& used : {noise, waves, scaled})
            QFile::remove(used);
        bands << sum;
    }
    const QString joined = dir.filePath(QStringLiteral("joined.v"));
    const QString bytes = dir.filePath(QStringLiteral("bytes.v"));
    // bandjoin takes the three band files as one space-separated argument; the uchar cast gives
    // JPEG-ready bytes, and the save options ask for quality 100, interlaced (progressive) and
    // stripped of metadata.
    const bool made = vips({QStringLiteral("bandjoin"), bands.join(QLatin1Char(' ')), joined})
                      && vips({QStringLiteral("cast"), joined, bytes, QStringLiteral("uchar")})
                      && vips({QStringLiteral("copy"), bytes, photo + QStringLiteral("[Q=100,interlace,strip]")});
    // The intermediates are removed whether or not the photo was made.
    for (const QString& used : bands + QStringList{joined, bytes})
        QFile::remove(used);
    return made;
}

// The longest gap between turns of the window's loop beyond the probe's interval, since the last
// restart().
class LoopProbe {
public:
    LoopProbe()
    {
        m_timer.setInterval(kProbeMs);
        // Each tick's gap is the time since the previous tick minus the interval: a tick arriving
        // 250 ms late gives 0.245 s.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double gap = m_since.nsecsElapsed() / 1e9 - kProbeMs / 1000.0;
            m_longest = std::max(m_longest, gap);
            // Restarting at each tick makes every gap run from the last turn of the loop, not from
            // the probe's start.
            m_since.start();
        });
        m_since.start();
        m_timer.start();
    }
    void restart()
    {
        m_longest = 0;
        m_since.start();
    }
    // Also counts the gap still open, so a stall not yet ended by a tick is reported: read 40 ms
    // after the last tick, it offers 0.035 s.
    double longest() const { return std::max(m_longest, m_since.nsecsElapsed() / 1e9 - kProbeMs / 1000.0); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// Runs a nested event loop for ms, so timers, the probe and the preview's work keep going while
// the benchmark waits.
void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void press(QWidget* view, QChar character)
{
    // Key code 0 with the character as the event's text, so the text edit inserts it.
    QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    // sendEvent delivers synchronously to the text view, so each key is handled before the pause
    // that follows.
    QApplication::sendEvent(view, &down);
    QApplication::sendEvent(view, &up);
}

}  // namespace

bool printTypingPauses(const QString& folder, int rounds)
{
    const QString photo = QDir(folder).filePath(QStringLiteral("progressive.jpg"));
    if (!makeProgressivePhoto(folder, photo)) {
        std::fprintf(stderr, "The progressive photo could not be made with vips.\n");
        return false;
    }

    // The scripted panel answers the photo chooser with the made photo; the answer must be queued
    // before hChoosePhotos asks.
    auto panels = std::make_shared<platform::ScriptedDialogs>();
    platform::Dialogs::setProvider(panels);
    MainNib nib;
    nib.appDelegate.applicationWillFinishLaunching();
    nib.window()->resize(1024, 700);
    // The window is shown and activated, and the loop runs 200 ms, before the text view is given
    // focus.
    nib.window()->show();
    nib.window()->activateWindow();
    runLoopFor(200);
    panels->answer({photo});
    nib.collectionViewController.hChoosePhotos(nullptr);
    nib.collectionViewController.myPhotoCollectionView->selectionModel()->select(
        nib.photoList.index(0), QItemSelectionModel::ClearAndSelect);
    QVWatermark& watermark = nib.watermark;
    platform::selectTabAtIndex(watermark.tbvWatermarkType, 0);
    platform::selectItemWithTitle(watermark.cbFontList, QStringLiteral("DejaVu Sans"));
    platform::setStringValue(watermark.tfFontSize, QStringLiteral("96"));
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("textWM"));
    platform::setState(nib.guiControls.cbShowPreview, 1);
    // A first preview is drawn and waited for, so the timed rounds start with the photo already
    // shown.
    nib.collectionViewController.callForPreview();
    while (nib.collectionViewController.previewBeingDrawn())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    QPlainTextEdit* view = watermark.tvWaterMarkText;
    view->setFocus(Qt::MouseFocusReason);
    runLoopFor(100);
    // Without focus the typing would not match a user's, so the run stops here.
    if (!view->hasFocus()) {
        std::fprintf(stderr, "The watermark text did not take the keys' focus.\n");
        return false;
    }
    int redraws = 0;
    // The counter object is the connection's context: it is destroyed before redraws, which ends
    // the connection before the captured reference goes.
    QObject counter;
    QObject::connect(&nib.collectionViewController, &cCollectionViewController::previewCalled, &counter,
                     [&redraws] { ++redraws; });

    // vipsthumbnail reads the same photo to the preview pane's size as a point of comparison; its
    // time and CPU time are printed below.
    const QSize room = pictureRoomOf(nib.collectionViewController.myTemplatePreview);
    const Run peer = runTool(QStringLiteral("/usr/bin/vipsthumbnail"),
                             {photo, QStringLiteral("--size"), QStringLiteral("%1x%2").arg(room.width()).arg(room.height()),
                              QStringLiteral("-o"), QDir(folder).filePath(QStringLiteral("peer.jpg"))});

    LoopProbe probe;
    std::vector<double> held;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts its own measurement, so each held value covers just that round.
        probe.restart();
        for (const QChar character : kTyped) {
            press(view, character);
            runLoopFor(kKeyMs);
        }
        // The redraw after the last key, and time for it to be shown.
        runLoopFor(1500);
        while (nib.collectionViewController.previewBeingDrawn())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Read only once no preview is being drawn, so the hold includes the final redraw.
        held.push_back(probe.longest());
    }
    const double longest = *std::max_element(held.begin(), held.end());
    std::printf("Typing into the text watermark with %s (%d x %d, progressive, quality 100) selected, "
                "preview pane %d x %d:\n",
                qPrintable(photo), kWidth, kHeight, room.width(), room.height());
    std::printf("  %d rounds of %d keys every %d ms, %d redraws; the window's loop held at most %.3f s "
                "(goal under %.1f s), each round's longest:",
                rounds, int(kTyped.size()), kKeyMs, redraws, longest, kGoalSeconds);
    for (const double seconds : held)
        std::printf(" %.3f", seconds);
    std::printf("\n  vipsthumbnail reading the photo to the pane's size: %.3f s (CPU %.3f s)%s\n", peer.seconds,
                peer.cpuSeconds, peer.succeeded ? "" : ", failed");
    // The scripted panel is removed while the window still exists.
    platform::Dialogs::setProvider(nullptr);
    return redraws > 0;
}

}  // namespace korv::bench
