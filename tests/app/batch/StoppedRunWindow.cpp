// The main window of a program whose face crop run is stopped while one photo's face search
// never returns. Arguments: three photos, the destination folder, and the width of the photo
// whose search never ends. Once the other two photos are written the window is closed with
// Ctrl+Q, and again once the line under the bar says the run is stopping. The run is then to
// answer and end the program; coming back from the click means it did not.
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/faces/FaceDetector.h"
#include "platform/ui/Controls.h"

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

// One face in every picture but those `heldWidth` wide, whose search on a worker never comes back.
class HeldFaces final : public korv::platform::FaceDetector {
public:
    explicit HeldFaces(int heldWidth)
        : m_heldWidth(heldWidth)
    {
    }
    std::vector<korv::platform::Rect> features(const korv::platform::Image& image, int) override
    {
        if (image.width() == m_heldWidth && QThread::currentThread() != QCoreApplication::instance()->thread()) {
            held = true;
            std::unique_lock<std::mutex> lock(m_lock);
            m_never.wait(lock, [] { return false; });
        }
        return {{10, 10, 40, 40}};
    }
    std::atomic<bool> held{false};

private:
    const int m_heldWidth;
    std::mutex m_lock;
    std::condition_variable m_never;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "Usage: stopped_run_window PHOTO PHOTO PHOTO FOLDER HELD_WIDTH\n");
        return 3;
    }
    const QString folder = arguments.at(4);
    const auto faces = std::make_shared<HeldFaces>(arguments.at(5).toInt());
    korv::platform::FaceDetector::setShared(faces);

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
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const bool othersWritten = QDir(folder).entryList(QDir::Files).size() == 2;
        const bool stopping = gui.lbProgressStatus->text().contains(QStringLiteral("close the window again"));
        if ((closes == 0 && faces->held && othersWritten) || (closes == 1 && stopping)) {
            ++closes;
            QTest::keyClick(nib.window(), Qt::Key_Q, Qt::ControlModifier);
        }
    });
    watcher.start(20);
    QTest::mouseClick(gui.btnProcessPhotos, Qt::LeftButton);
    std::fprintf(stderr, "The run came back after %d closes of the window.\n", closes);
    return 2;
}
