// Writes a comment, a title and two keywords into copies of a camera photo through the main
// window's process button (offscreen, the comment run), then has exiftool make the same writes
// in place on the same files, and prints wall and CPU time side by side: Korvalume from the click
// on the process button, and from the start (the photo list filled with its thumbnails, then the
// run), against `exiftool -overwrite_original` in one process and given every core. Korvalume
// flushes every photo to disk before it replaces the old file (and each folder once a run);
// exiftool leaves its writes to the system's cache, so a row adds `sync` of the same files to
// exiftool's time. Each file's pictures are checked to be byte for byte the photo's after the run.
// Usage: bench_metadata [copies]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo)
#include "bench/support/BenchSupport.h"
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/imageio/PictureData.h"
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
using korv::bench::ownCpuSeconds;
using korv::bench::Run;
using korv::bench::runTool;

namespace {

const QString kComment = QStringLiteral("Trip to the coast");
const QString kTitle = QStringLiteral("Elephants");
// The goals: at most exiftool's wall time and twice its CPU.
constexpr double kWallGoal = 1.0;
constexpr double kCpuGoal = 2.0;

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

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How many files do not hold the photo's pictures byte for byte.
int picturesChanged(const QByteArray& photo, const QStringList& files)
{
    int changed = 0;
    for (const QString& file : files)
        if (!korv::platform::PictureData::same(photo, contentOf(file)))
            ++changed;
    return changed;
}

// The scan data of a JPEG as jpegtran copies it without any metadata: an independent reader's
// view of the pictures.
QByteArray bareJpeg(const QString& path)
{
    QByteArray bare;
    runTool(QStringLiteral("jpegtran"), {QStringLiteral("-copy"), QStringLiteral("none"), path}, &bare);
    return bare;
}

QStringList exiftoolArguments()
{
    return {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-charset"),
            QStringLiteral("iptc=UTF8"), QStringLiteral("-IPTC:CodedCharacterSet=UTF8"),
            QStringLiteral("-UserComment=") + kComment, QStringLiteral("-IPTC:ObjectName=") + kTitle,
            QStringLiteral("-IPTC:Keywords=animals"), QStringLiteral("-IPTC:Keywords=savanna")};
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
    const QStringList files = korv::bench::copyPhoto(photo, in, copies);
    if (files.isEmpty()) {
        std::fprintf(stderr, "The copies could not be made in %s.\n", qPrintable(in));
        return 1;
    }
    const QByteArray original = contentOf(photo);

    korv::MainNib nib;
    nib.window()->show();
    cGUIcontrols& gui = nib.guiControls;
    gui.btnFileManagement->click();
    gui.pubFileManagementSelect->setCurrentIndex(1);
    Q_EMIT gui.pubFileManagementSelect->activated(1);

    // From the start: the list takes the photos and shows their thumbnails, then the click.
    QElapsedTimer fromStart;
    fromStart.start();
    const double cpuAtStart = ownCpuSeconds();
    nib.collectionViewController.hDroppedPhotos(files);
    while (nib.collectionViewController.isFilling())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double listSeconds = fromStart.nsecsElapsed() / 1e9;
    const double listCpu = ownCpuSeconds() - cpuAtStart;
    const long listPeak = korv::bench::ownPeakKilobytes();
    // Typed once the list stands: selecting a photo shows its own comment in the field.
    nib.meta.tfExifUserComment->setText(kComment);
    nib.meta.tfIPTCTitle->setText(kTitle);
    nib.meta.tfIPTCKeyWords->setText(QStringLiteral("animals;savanna"));

    QElapsedTimer fromClick;
    fromClick.start();
    const double cpuAtClick = ownCpuSeconds();
    gui.btnProcessPhotos->click();
    Run korv;
    korv.seconds = fromClick.nsecsElapsed() / 1e9;
    korv.cpuSeconds = ownCpuSeconds() - cpuAtClick;
    korv.peakKilobytes = korv::bench::ownPeakKilobytes();
    Run korvFromStart = korv;
    korvFromStart.seconds = fromStart.nsecsElapsed() / 1e9;
    korvFromStart.cpuSeconds = ownCpuSeconds() - cpuAtStart;
    const bool failures = gui.tfHTMLAlertTitle && gui.tfHTMLAlertTitle->text() == QLatin1String("Some photos were not processed.");
    const bool oursWritten = !failures && holdsTheWrites(files.first()) && holdsTheWrites(files.last());
    const int oursChanged = picturesChanged(original, files);
    const QByteArray bare = bareJpeg(photo);
    const bool oursBare = bareJpeg(files.first()) == bare && bareJpeg(files.last()) == bare;

    const Run exiftool = runTool(QStringLiteral("exiftool"), exiftoolArguments() + files);
    const bool theirsWritten = holdsTheWrites(files.first()) && holdsTheWrites(files.last());
    const int theirsChanged = picturesChanged(original, files);
    const Run flushed = runTool(QStringLiteral("sync"), files);
    Run exiftoolFlushed = exiftool;
    exiftoolFlushed.seconds += flushed.seconds;
    exiftoolFlushed.cpuSeconds += flushed.cpuSeconds;
    QString wideScript = QStringLiteral("exec exiftool");
    for (const QString& argument : exiftoolArguments())
        wideScript += QLatin1Char(' ') + korv::bench::shellQuoted(argument);
    const Run exiftoolWide = korv::bench::runWide(wideScript + QStringLiteral(" \"$@\""), files);

    std::printf("Comment, title and two keywords written in place into %d copies of %s%s%s%s\n", copies,
                qPrintable(photo), failures ? " (Korvalume named failures!)" : "",
                !failures && !oursWritten ? " (Korvalume's writes missing!)" : "",
                theirsWritten ? "" : " (exiftool's writes missing!)");
    std::printf("%-44s %9s %9s %14s %9s\n", "tool", "wall s", "CPU s", "photos/second", "peak MB");
    auto row = [&](const char* name, const Run& r) {
        std::printf("%-44s %9.2f %9.2f %14.2f %9.1f\n", name, r.seconds, r.cpuSeconds, copies / r.seconds,
                    r.peakKilobytes / 1024.0);
    };
    row("Korvalume process button, from the click", korv);
    row("Korvalume, from the start (list, then run)", korvFromStart);
    row("exiftool -overwrite_original", exiftool);
    row("exiftool, then sync of the files", exiftoolFlushed);
    row(qPrintable(QStringLiteral("exiftool -overwrite_original %1-wide").arg(korv::bench::cores())), exiftoolWide);
    std::printf("The window said: %s\n", gui.lbRunSummary ? qPrintable(gui.lbRunSummary->text()) : "");
    std::printf("The list of %d photos with its thumbnails: %.2f s wall, %.2f s CPU; peak %.1f MB before the click.\n",
                copies, listSeconds, listCpu, listPeak / 1024.0);
    const double wall = korv.seconds / exiftool.seconds;
    const double cpu = korv.cpuSeconds / exiftool.cpuSeconds;
    std::printf("Goal from the click: wall at most %.1f x exiftool: %.2f x (%s); CPU at most %.1f x: %.2f x (%s)\n",
                kWallGoal, wall, wall <= kWallGoal ? "met" : "not met", kCpuGoal, cpu, cpu <= kCpuGoal ? "met" : "not met");
    std::printf("From the start: wall %.2f x exiftool, CPU %.2f x\n", korvFromStart.seconds / exiftool.seconds,
                korvFromStart.cpuSeconds / exiftool.cpuSeconds);
    std::printf("Pictures byte for byte the photo's: Korvalume %s (jpegtran agrees: %s), exiftool %s\n",
                oursChanged == 0 ? "all" : qPrintable(QStringLiteral("%1 changed!").arg(oursChanged)),
                oursBare ? "yes" : "no!", theirsChanged == 0 ? "all" : qPrintable(QStringLiteral("%1 changed!").arg(theirsChanged)));
    return oursWritten && theirsWritten && oursChanged == 0 && oursBare ? 0 : 1;
}
