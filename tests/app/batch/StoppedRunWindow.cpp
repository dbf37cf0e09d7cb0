// The main window of a program whose face crop run is stopped while photos' face searches never
// return. Arguments: three photos, the destination folder, the width of the photos whose search
// never ends and, optionally, the width of a photo whose search waits for the first close.
// Without that photo: once the others are written the window is closed with Ctrl+Q, and again
// once the line under the bar says the run is stopping. With it: the window is closed once every
// search has begun; once the line says the run is stopping, the waiting photo goes on, and once
// it has come back the line is told on standard error ("Beside the bar: ...") and the window
// closed again. The run is then to answer and end the program; coming back from the click means
// it did not.
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/faces/FaceDetector.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// One face in every picture; the search of a picture `heldWidth` wide never comes back on a
// worker, that of one `gateWidth` wide not before open() is called.
class HeldFaces final : public korv::platform::FaceDetector {
public:
    HeldFaces(int heldWidth, int gateWidth)
        : m_heldWidth(heldWidth)
        , m_gateWidth(gateWidth)
    {
    }
    std::vector<korv::platform::Rect> features(const korv::platform::Image& image, int) override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return {{10, 10, 40, 40}};
        std::unique_lock<std::mutex> lock(m_lock);
        if (image.width() == m_heldWidth) {
            ++held;
            m_changed.wait(lock, [] { return false; });
        }
        if (image.width() == m_gateWidth) {
            waiting = true;
            m_changed.wait(lock, [this] { return m_open; });
        }
        return {{10, 10, 40, 40}};
    }
    void open()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    std::atomic<int> held{0};
    std::atomic<bool> waiting{false};

private:
    const int m_heldWidth;
    const int m_gateWidth;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 6 && arguments.size() != 7) {
        std::fprintf(stderr, "Usage: stopped_run_window PHOTO PHOTO PHOTO FOLDER HELD_WIDTH [GATE_WIDTH]\n");
        return 3;
    }
    const QString folder = arguments.at(4);
    const bool gated = arguments.size() == 7;
    const auto faces = std::make_shared<HeldFaces>(arguments.at(5).toInt(), gated ? arguments.at(6).toInt() : 0);
    korv::platform::FaceDetector::setShared(faces);
    // Every photo of the run is in the works at once.
    korv::platform::UserDefaults::standard().setInteger(3, QStringLiteral("BatchWorkers"));

    korv::MainNib nib;
    cGUIcontrols& gui = nib.guiControls;
    nib.window()->show();
    nib.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(nib.window()))
        return 4;
    nib.collectionViewController.hDroppedPhotos(arguments.mid(1, 3));
    gui.pubEditPhoto->setCurrentIndex(5);
    Q_EMIT gui.pubEditPhoto->activated(5);
    gui.tfImageDestinationFolder->setText(folder);
    korv::platform::selectItemWithTitle(gui.pubFileType, QStringLiteral("png"));

    int closes = 0;
    double barWhenTold = -1;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const bool stopping = gui.lbProgressStatus->text().contains(QStringLiteral("close the window again"));
        bool close = false;
        if (!gated) {
            const bool othersWritten = QDir(folder).entryList(QDir::Files).size() == 2;
            close = (closes == 0 && faces->held == 1 && othersWritten) || (closes == 1 && stopping);
        } else if (closes == 0) {
            close = faces->held == 2 && faces->waiting;
        } else if (closes == 1 && barWhenTold < 0 && stopping) {
            barWhenTold = gui.myProgressBar->doubleValue();
            faces->open();
        } else if (closes == 1 && barWhenTold >= 0 && gui.myProgressBar->doubleValue() > barWhenTold) {
            std::fprintf(stderr, "Beside the bar: %s\n", qPrintable(gui.lbProgressStatus->text()));
            close = true;
        }
        if (close) {
            ++closes;
            QTest::keyClick(nib.window(), Qt::Key_Q, Qt::ControlModifier);
        }
    });
    watcher.start(20);
    QTest::mouseClick(gui.btnProcessPhotos, Qt::LeftButton);
    std::fprintf(stderr, "The run came back after %d closes of the window.\n", closes);
    return 2;
}
