// Writes a comment, a title and two keywords into copies of a camera photo through the main
// window's process button (offscreen, the comment run), then has exiftool make the same writes
// in place on the same files, and prints the times and peak memory side by side. Korvalume
// flushes every photo to disk before it replaces the old file; exiftool leaves its writes to the
// system's cache, so a second row adds `sync` of the same files to exiftool's time.
// Usage: bench_metadata [copies]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo)
#include "bench/support/BenchSupport.h"
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/ui/Controls.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using korv::bench::benchPhoto;
using korv::bench::Run;
using korv::bench::runTool;

namespace {

const QString kComment = QStringLiteral("Trip to the coast");
const QString kTitle = QStringLiteral("Elephants");

// The tags one file holds, as exiftool reads them.
QJsonObject tagsOf(const QString& path)
{
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-UserComment"),
                                                QStringLiteral("-IPTC:ObjectName"), QStringLiteral("-IPTC:Keywords"), path});
    exiftool.waitForFinished(60000);
    const QJsonArray all = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array();
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

bool holdsTheWrites(const QString& path)
{
    const QJsonObject tags = tagsOf(path);
    return tags.value(QStringLiteral("UserComment")).toString() == kComment
        && tags.value(QStringLiteral("ObjectName")).toString() == kTitle
        && tags.value(QStringLiteral("Keywords")).toArray() == QJsonArray{QStringLiteral("animals"), QStringLiteral("savanna")};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int copies = argc > 1 ? std::atoi(argv[1]) : 500;
    const QString photo = benchPhoto();
    if (!QFile::exists(photo) || copies < 1) {
        std::fprintf(stderr, "No photo at %s: run bench/prepare-photos first.\n", qPrintable(photo));
        return 1;
    }
    QTemporaryDir work;
    const QString in = work.filePath(QStringLiteral("in"));
    QDir().mkpath(in);
    QStringList files;
    for (int i = 0; i < copies; ++i) {
        const QString file = in + QStringLiteral("/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        QFile::copy(photo, file);
        files << file;
    }

    korv::MainNib nib;
    nib.window()->show();
    nib.collectionViewController.hDroppedPhotos(files);
    cGUIcontrols& gui = nib.guiControls;
    gui.btnFileManagement->click();
    gui.pubFileManagementSelect->setCurrentIndex(1);
    Q_EMIT gui.pubFileManagementSelect->activated(1);
    nib.meta.tfExifUserComment->setText(kComment);
    nib.meta.tfIPTCTitle->setText(kTitle);
    nib.meta.tfIPTCKeyWords->setText(QStringLiteral("animals;savanna"));
    const long listPeak = korv::bench::ownPeakKilobytes();

    QElapsedTimer timer;
    timer.start();
    gui.btnProcessPhotos->click();
    Run korv;
    korv.seconds = timer.nsecsElapsed() / 1e9;
    korv.peakKilobytes = korv::bench::ownPeakKilobytes();
    const bool failures = gui.tfHTMLAlertTitle && gui.tfHTMLAlertTitle->text() == QLatin1String("Some photos were not processed.");
    const bool oursWritten = !failures && holdsTheWrites(files.first()) && holdsTheWrites(files.last());

    const Run exiftool = runTool(QStringLiteral("exiftool"),
                                 QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                             QStringLiteral("-charset"), QStringLiteral("iptc=UTF8"),
                                             QStringLiteral("-IPTC:CodedCharacterSet=UTF8"),
                                             QStringLiteral("-UserComment=") + kComment,
                                             QStringLiteral("-IPTC:ObjectName=") + kTitle,
                                             QStringLiteral("-IPTC:Keywords=animals"), QStringLiteral("-IPTC:Keywords=savanna")}
                                     + files);
    const bool theirsWritten = holdsTheWrites(files.first()) && holdsTheWrites(files.last());
    const Run flushed = runTool(QStringLiteral("sync"), files);
    Run exiftoolFlushed = exiftool;
    exiftoolFlushed.seconds += flushed.seconds;

    std::printf("Comment, title and two keywords written in place into %d copies of %s%s\n", copies, qPrintable(photo),
                oursWritten && theirsWritten ? "" : " (some writes missing!)");
    std::printf("%-36s %10s %14s %12s\n", "tool", "seconds", "photos/second", "peak MB");
    auto row = [&](const char* name, const Run& r) {
        std::printf("%-36s %10.2f %14.2f %12.1f\n", name, r.seconds, copies / r.seconds, r.peakKilobytes / 1024.0);
    };
    row("Korvalume process button", korv);
    row("exiftool -overwrite_original", exiftool);
    row("exiftool, then sync of the files", exiftoolFlushed);
    std::printf("The window's progress bar spins the event loop 0.02 s per photo: %.2f s of Korvalume's time.\n",
                copies * 0.02);
    std::printf("Peak MB of Korvalume before the run, with the photo list filled: %.1f\n", listPeak / 1024.0);
    return oursWritten && theirsWritten ? 0 : 1;
}
