// bench_photo_edit: one camera photo edited in the edit host's window with the real plug-in
// (Framing outside, white, 20 px; Add tint over the whole photo, multiply, 50 %), Preview, then
// Done, timed from the click on Done to the edit beside the photo, and the whole process with
// its peak memory; beside ImageMagick doing the like with every core.
//
//     bench_photo_edit            (run bench/prepare-photos first)

#include "bench/support/BenchSupport.h"
#include "photos-extension/PreviewRendering.h"
#include "photos-extension/host/PhotoEditHost.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/ui/Alerts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace korv::bench;

namespace {

// One row of the table: key is passed to the child as its --edit argument and names the row's work
// folder and home, name is the printed label, and declaredBuffers × 72 MB fills the goal column.
struct Edit {
    const char* key;
    const char* name;
    // The full-size pictures the branch declares.
    int declaredBuffers;
    // ImageMagick's like of it, the output last.
    QStringList peer;
};

// 20 px on the 1024-pixel placeholder of the 5640-pixel photo: 110 px at full size.
const Edit kEdits[] = {
    {"framing", "Framing outside, white, 20 px", korv::extension::fullSizeBuffers(FramingRecord{}),
     {QStringLiteral("-bordercolor"), QStringLiteral("white"), QStringLiteral("-border"), QStringLiteral("110"),
      QStringLiteral("-quality"), QStringLiteral("90")}},
    {"tint", "Add tint, whole photo, multiply, 50 %", korv::extension::fullSizeBuffers(TintRecord{}),
     {QStringLiteral("-fill"), QStringLiteral("#2F6FD6"), QStringLiteral("-colorize"), QStringLiteral("50"),
      QStringLiteral("-quality"), QStringLiteral("90")}},
};

// ---- The measured step: the window, in a process of its own ------------------------------

template <class T>
T* control(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

// A check box's rectangle includes its label, so it is clicked near its left edge, halfway down,
// rather than at the centre of that rectangle.
void click(QWidget* widget)
{
    QPoint where = widget->rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        where = QPoint(8, box->height() / 2);
    QTest::mouseClick(widget, Qt::LeftButton, {}, where);
}

// Chooses an entry as a user would: opens the list with a click, waits for its window to show,
// steps down with the arrow key and confirms with Return; if the list never shows, nothing is
// chosen.
void pick(QComboBox* popUp, int index)
{
    QTest::mouseClick(popUp, Qt::LeftButton);
    QAbstractItemView* items = popUp->view();
    if (!QTest::qWaitForWindowExposed(items->window()))
        return;
    // Counts from the current entry, or from 0 when there is none (-1): from entry 0 to index 3 is
    // three Down presses, and an index at or below the current entry gets none.
    for (int i = std::max(popUp->currentIndex(), 0); i < index; ++i)
        QTest::keyClick(items, Qt::Key_Down);
    QTest::keyClick(items, Qt::Key_Return);
}

// Ctrl+A selects what the field already holds, so the typed text replaces it: "20" leaves 20, not
// the old value followed by 20.
void type(QWidget* window, const char* field, const QString& text)
{
    auto* edit = control<QLineEdit>(window, field);
    click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// The child process's whole run: sets the controls for the edit named by key, clicks Preview and
// then Done, and prints the "before", "done" and "status" lines that measureEdit reads; returns 1
// when the photo or the window fails to open.
int editStep(const QString& key, const QString& photo)
{
    korv::platform::Alerts::setSink(std::make_shared<korv::platform::RecordingAlertSink>());
    korv::host::PhotoEditHost host(QStringLiteral(KORV_EXTENSION_PLUGIN));
    if (!host.open(photo))
        return 1;
    host.resize(1100, 900);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host))
        return 1;
    // Any key other than framing is treated as tint: function type entry 1, render method entry 3,
    // opacity 50, and the check box toggled once.
    if (key == QLatin1String("framing")) {
        pick(control<QComboBox>(&host, "pubUiFramingPosition"), 1);
        type(&host, "tfUiFramingThickness", QStringLiteral("20"));
    } else {
        pick(control<QComboBox>(&host, "qvUiFunctionType"), 1);
        pick(control<QComboBox>(&host, "pubRenderMethodAddTint"), 3);
        type(&host, "tfUiTintOpacity", QStringLiteral("50"));
        click(control<QCheckBox>(&host, "btnFramingSizeCheck"));
    }
    click(control<QPushButton>(&host, "btnPreview"));
    QCoreApplication::processEvents();
    // The peak so far, covering the window and the preview; the parent subtracts it from the final
    // peak to get what Done adds.
    std::printf("before %ld\n", ownPeakKilobytes());
    QElapsedTimer clock;
    clock.start();
    click(control<QPushButton>(&host, "btnDone"));
    while (!host.hasEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("done %.3f\n", clock.nsecsElapsed() / 1e9);
    std::printf("status %d\n", host.exitStatus());
    return host.exitStatus();
}

// ---- The table ---------------------------------------------------------------------------

struct Measured {
    Run process;
    double doneSeconds = 0;
    long beforeKilobytes = 0;
    bool written = false;
};

// Runs this same program as the child on the offscreen platform, with HOME and the XDG folders
// inside home, so each edit keeps its settings and data apart from the others.
Measured measureEdit(const Edit& edit, const QString& photo, const QString& home)
{
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QByteArray printed;
    Measured measured;
    measured.process = runTool(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--edit"), QLatin1String(edit.key), photo}, &printed,
        {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("HOME=") + home,
         QStringLiteral("XDG_DATA_HOME=%1/data").arg(home), QStringLiteral("XDG_CONFIG_HOME=%1/config").arg(home),
         QStringLiteral("XDG_RUNTIME_DIR=") + runtime});
    // Only two-word lines are read: "before 412345" sets beforeKilobytes to 412345; "status 0"
    // also has two words but is ignored, and a missing line leaves its field 0.
    for (const QByteArray& line : printed.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "before")
            measured.beforeKilobytes = words[1].toLong();
        else if (words[0] == "done")
            measured.doneSeconds = words[1].toDouble();
    }
    // The edit counts as written when a file named after the photo with "_edited.jpg" lies beside
    // it: for IMG_1.jpg that is IMG_1_edited.jpg.
    measured.written = QFile::exists(QFileInfo(photo).dir().filePath(QFileInfo(photo).completeBaseName()
                                                                     + QStringLiteral("_edited.jpg")));
    return measured;
}

// Each edit gets its own copy of the photo and its own home, so one edit's output never reaches
// the next. Returns 0 only when every edit wrote its file and every peer run succeeded.
int printTable(const QString& photo)
{
    QTemporaryDir work;
    std::printf("Photo: %s; peers with %d cores (ImageMagick's own threads)\n", qPrintable(photo), cores());
    std::printf("%-40s %9s %9s %9s %12s %9s %9s %9s\n", "edit", "Done s", "process s", "peak MB", "Done peak MB",
                "goal MB", "peer s", "peer MB");
    bool good = true;
    for (const Edit& edit : kEdits) {
        const QString folder = work.filePath(QLatin1String(edit.key));
        QDir().mkpath(folder);
        const QString copy = copyPhoto(photo, folder, 1).value(0);
        const Measured ours = measureEdit(edit, copy, work.filePath(QStringLiteral("home-") + QLatin1String(edit.key)));
        const Run peer = runTool(QStringLiteral("/usr/bin/convert"),
                                 QStringList{photo} + edit.peer + QStringList{work.filePath(QLatin1String(edit.key) + QStringLiteral("-peer.jpg"))});
        // 17.9 megapixels at 4 bytes: 72 MB a picture.
        const double overWindow = (ours.process.peakKilobytes - ours.beforeKilobytes) / 1024.0;
        std::printf("%-40s %9.2f %9.2f %9.0f %12.0f %9d %9.2f %9.0f%s\n", edit.name, ours.doneSeconds,
                    ours.process.seconds, ours.process.peakKilobytes / 1024.0, overWindow, edit.declaredBuffers * 72,
                    peer.seconds, peer.peakKilobytes / 1024.0, ours.written ? "" : "  (no edit written)");
        good = good && ours.written && peer.succeeded;
    }
    return good ? 0 : 1;
}

}  // namespace

// The role is chosen before any application object exists: the child needs a QApplication for its
// widgets, the table only a QCoreApplication.
int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--edit") == 0) {
        // As the program itself starts.
        korv::platform::reusePictureMemory();
        QApplication app(argc, argv);
        const QStringList arguments = app.arguments();
        return arguments.size() == 4 ? editStep(arguments[2], arguments[3]) : 1;
    }
    QCoreApplication app(argc, argv);
    const QString photo = benchPhoto();
    if (!QFile::exists(photo)) {
        std::fprintf(stderr, "No photo at %s: run bench/prepare-photos first.\n", qPrintable(photo));
        return 1;
    }
    return printTable(photo);
}
