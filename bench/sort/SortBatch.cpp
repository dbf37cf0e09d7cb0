// Copies the photos 1920 pixels wide out of a folder of generated JPEG and PNG photos (1 to 3
// megapixels) with the batch sort of the main window (offscreen: the criterion pixel width
// equals "1920", action copy, "Choose files & sort"), then has exiftool make the same selection
// and cp copy its matches, on the same files, and prints the times and peak memory side by side.
// Korvalume flushes every copy to disk before it renames it into place; cp leaves its copies
// to the system's cache, so a further row adds `sync` of the copies to exiftool and cp.
// With --move the sort moves its selection instead, out of a folder on another file system
// (/dev/shm unless named), beside exiftool and mv on a second set of the same photos there: each
// photo is copied, and let go of only while it still holds what was copied.
// Usage: bench_sort [--move] [photos] [folder to move from]   (default 2000 photos)
#include "bench/support/BenchSupport.h"
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

using korv::bench::Run;
using korv::bench::runTool;

namespace {

struct Kind {
    int width;
    int height;
    const char* extension;
};

// Sizes from 1 to 3 megapixels, three of eight 1920 pixels wide, in both types.
const Kind kKinds[] = {
    {1920, 1080, "jpg"}, {1280, 960, "png"},  {1920, 1440, "png"}, {1600, 1200, "jpg"},
    {2048, 1365, "png"}, {1200, 1600, "jpg"}, {1920, 1200, "jpg"}, {1000, 1000, "png"},
    {1920, 1080, "png"}, {1280, 960, "jpg"},  {1920, 1440, "jpg"}, {1600, 1200, "png"},
    {2048, 1365, "jpg"}, {1200, 1600, "png"}, {1920, 1200, "png"}, {1000, 1000, "jpg"},
};

// One photo of each kind, with camera metadata in the JPEGs as cameras write it.
bool makeModels(const QString& folder, QStringList& models)
{
    int n = 0;
    for (const Kind& kind : kKinds) {
        const QString path = folder + QStringLiteral("/model%1.%2").arg(n++).arg(QLatin1String(kind.extension));
        const QString size = QStringLiteral("%1x%2").arg(kind.width).arg(kind.height);
        // Camera-like grain in the JPEGs; the PNGs smoother, as photos kept as PNG are edited ones.
        const bool jpeg = QLatin1String(kind.extension) == QLatin1String("jpg");
        if (!runTool(QStringLiteral("convert"),
                     {QStringLiteral("-size"), size, QStringLiteral("gradient:#2060a0-#e0c080"), QStringLiteral("-attenuate"),
                      jpeg ? QStringLiteral("0.3") : QStringLiteral("0.05"), QStringLiteral("+noise"),
                      QStringLiteral("Gaussian"), QStringLiteral("-depth"), QStringLiteral("8"), path})
                 .succeeded)
            return false;
        if (jpeg
            && !runTool(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                     QStringLiteral("-Make=KorvCam"), QStringLiteral("-Model=K1"),
                                                     QStringLiteral("-DateTimeOriginal=2024:05:06 07:08:09"),
                                                     QStringLiteral("-GPSLatitude=59.9"), QStringLiteral("-IPTC:Keywords=boat"),
                                                     path})
                    .succeeded)
            return false;
        models << path;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    korv::platform::reusePictureMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    // The sort's run log stays with the benchmark's files.
    qputenv("XDG_STATE_HOME", work.filePath(QStringLiteral("state")).toUtf8());
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool move = !arguments.isEmpty() && arguments.first() == QLatin1String("--move");
    if (move)
        arguments.removeFirst();
    const int count = arguments.isEmpty() ? 2000 : arguments.first().toInt();
    // Moved photos come from another file system, in a folder of their own that goes with the run.
    QTemporaryDir away((arguments.size() > 1 ? arguments.at(1) : QStringLiteral("/dev/shm"))
                       + QStringLiteral("/bench-sort-XXXXXX"));
    if (move && !away.isValid()) {
        std::fprintf(stderr, "Could not make a folder to move the photos from.\n");
        return 1;
    }
    const QString in = move ? away.filePath(QStringLiteral("in")) : work.filePath(QStringLiteral("in"));
    // mv moves a second set of the same photos, as the sort's are gone once moved.
    const QString theirsIn = move ? away.filePath(QStringLiteral("in-mv")) : in;
    const QString ours = work.filePath(QStringLiteral("korvalume"));
    const QString theirs = work.filePath(QStringLiteral("exiftool"));
    for (const QString& folder : {in, theirsIn, ours, theirs, work.filePath(QStringLiteral("models"))})
        QDir().mkpath(folder);
    QStringList models;
    if (count < 1 || !makeModels(work.filePath(QStringLiteral("models")), models)) {
        std::fprintf(stderr, "Could not make the photos (ImageMagick convert and exiftool are needed).\n");
        return 1;
    }
    QStringList files;
    QStringList theirFiles;
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        const Kind& kind = kKinds[i % std::size(kKinds)];
        const QString name =
            QStringLiteral("/photo%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(kind.extension));
        QFile::copy(models[i % models.size()], in + name);
        files << in + name;
        if (move) {
            QFile::copy(models[i % models.size()], theirsIn + name);
            theirFiles << theirsIn + name;
        }
        expected += kind.width == 1920 ? 1 : 0;
    }
    // The photos come from the disk cache for both, as they would after a first look at them.
    runTool(QStringLiteral("cat"), files + theirFiles, nullptr);

    korv::MainNib nib;
    nib.window()->show();
    cGUIcontrols& gui = nib.guiControls;
    QVFileSorterRoutine& sorter = nib.fileSorterRoutine;
    gui.btnFileManagement->click();
    korv::platform::selectTabWithIdentifier(gui.mySortTabView, QStringLiteral("2"));
    sorter.btnImagePropChoice->click();
    korv::platform::selectItemAtIndex(sorter.puImageProp, 1);
    korv::platform::selectItemAtIndex(sorter.puImagePropSelector, 3);
    sorter.tfImagePropVar->setText(QStringLiteral("1920"));
    korv::platform::selectItemAtIndex(sorter.puFileHandlingSelector, move ? 1 : 0);
    sorter.tfDestFolder->setText(ours + QLatin1Char('/'));
    auto panels = std::make_shared<korv::platform::ScriptedDialogs>();
    panels->answer(files);
    korv::platform::Dialogs::setProvider(panels);
    const long before = korv::bench::ownPeakKilobytes();

    QElapsedTimer timer;
    timer.start();
    sorter.btnChooseFiles->click();
    Run korv;
    korv.seconds = timer.nsecsElapsed() / 1e9;
    korv.peakKilobytes = korv::bench::ownPeakKilobytes();
    const int oursCopied = int(QDir(ours).entryList(QDir::Files).size());
    // A moved photo is gone from where it was.
    const int oursLeft = int(QDir(in).entryList(QDir::Files).size());

    QByteArray selection;
    const Run exiftool = runTool(QStringLiteral("exiftool"),
                                 {QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("-if"), QStringLiteral("$ImageWidth == 1920"),
                                  QStringLiteral("-p"), QStringLiteral("$Directory/$FileName"), theirsIn},
                                 &selection);
    const QStringList matches = QString::fromLocal8Bit(selection).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const char* const peer = move ? "mv" : "cp";
    const Run cp = runTool(QLatin1String(peer), QStringList{QStringLiteral("-t"), theirs} + matches);
    QStringList theirCopies;
    for (const QString& name : QDir(theirs).entryList(QDir::Files))
        theirCopies << theirs + QLatin1Char('/') + name;
    const Run flushed = runTool(QStringLiteral("sync"), theirCopies);
    const int theirsCopied = int(theirCopies.size());

    const bool same = oursCopied == expected && theirsCopied == expected
        && QDir(ours).entryList(QDir::Files) == QDir(theirs).entryList(QDir::Files)
        && (!move || (oursLeft == count - expected && int(QDir(theirsIn).entryList(QDir::Files).size()) == oursLeft));
    const QString how = move ? QStringLiteral("moved out of ") + away.path() : QStringLiteral("copied");
    std::printf("%d generated photos (JPEG and PNG, 1 to 3 megapixels), %d of them 1920 pixels wide, %s by width%s\n",
                count, expected, qPrintable(how), same ? "" : " (the selections differ!)");
    std::printf("%-40s %10s %14s %12s\n", "tool", "seconds", "photos/second", "peak MB");
    const auto row = [count](const QString& name, double seconds, long peakKilobytes) {
        std::printf("%-40s %10.2f %14.1f %12.1f\n", qPrintable(name), seconds, count / seconds, peakKilobytes / 1024.0);
    };
    const QString tool = QLatin1String(peer);
    row(QStringLiteral("Korvalume batch sort"), korv.seconds, korv.peakKilobytes);
    row(QStringLiteral("exiftool -if (selection only)"), exiftool.seconds, exiftool.peakKilobytes);
    row(QStringLiteral("exiftool -if, then ") + tool, exiftool.seconds + cp.seconds, exiftool.peakKilobytes);
    row(QStringLiteral("exiftool -if, %1, then sync of the copies").arg(tool),
        exiftool.seconds + cp.seconds + flushed.seconds, exiftool.peakKilobytes);
    std::printf("Peak MB of Korvalume before the run, with its window made: %.1f\n", before / 1024.0);
    std::printf("Korvalume %s %d, exiftool and %s %d.\n", move ? "moved" : "copied", oursCopied, peer, theirsCopied);
    return same ? 0 : 1;
}
