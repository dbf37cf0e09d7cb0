// Copies the photos 1920 pixels wide out of a folder of generated JPEG and PNG photos (1 to 3
// megapixels) with the batch sort of the main window (offscreen: the criterion pixel width
// equals "1920", action copy, "Choose files & sort"), then has exiftool make the same selection
// and cp copy its matches, on the same files, and prints the times and peak memory side by side.
// Korvalume flushes every copy to disk before it renames it into place; cp leaves its copies
// to the system's cache, so a further row adds `sync` of the copies to exiftool and cp.
// Usage: bench_sort [photos]   (default 2000)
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
#include <cstdlib>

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
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const QString in = work.filePath(QStringLiteral("in"));
    const QString ours = work.filePath(QStringLiteral("korvalume"));
    const QString theirs = work.filePath(QStringLiteral("exiftool"));
    for (const QString& folder : {in, ours, theirs, work.filePath(QStringLiteral("models"))})
        QDir().mkpath(folder);
    QStringList models;
    if (count < 1 || !makeModels(work.filePath(QStringLiteral("models")), models)) {
        std::fprintf(stderr, "Could not make the photos (ImageMagick convert and exiftool are needed).\n");
        return 1;
    }
    QStringList files;
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        const Kind& kind = kKinds[i % std::size(kKinds)];
        const QString file = in + QStringLiteral("/photo%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(kind.extension));
        QFile::copy(models[i % models.size()], file);
        files << file;
        expected += kind.width == 1920 ? 1 : 0;
    }
    // The photos come from the disk cache for both, as they would after a first look at them.
    runTool(QStringLiteral("cat"), files, nullptr);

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
    korv::platform::selectItemAtIndex(sorter.puFileHandlingSelector, 0);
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

    QByteArray selection;
    const Run exiftool = runTool(QStringLiteral("exiftool"),
                                 {QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("-if"), QStringLiteral("$ImageWidth == 1920"),
                                  QStringLiteral("-p"), QStringLiteral("$Directory/$FileName"), in},
                                 &selection);
    const QStringList matches = QString::fromLocal8Bit(selection).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const Run cp = runTool(QStringLiteral("cp"), QStringList{QStringLiteral("-t"), theirs} + matches);
    QStringList theirCopies;
    for (const QString& name : QDir(theirs).entryList(QDir::Files))
        theirCopies << theirs + QLatin1Char('/') + name;
    const Run flushed = runTool(QStringLiteral("sync"), theirCopies);
    const int theirsCopied = int(theirCopies.size());

    const bool same = oursCopied == expected && theirsCopied == expected
        && QDir(ours).entryList(QDir::Files) == QDir(theirs).entryList(QDir::Files);
    std::printf("%d generated photos (JPEG and PNG, 1 to 3 megapixels), %d of them 1920 pixels wide, copied by width%s\n",
                count, expected, same ? "" : " (the selections differ!)");
    std::printf("%-40s %10s %14s %12s\n", "tool", "seconds", "photos/second", "peak MB");
    const auto row = [count](const char* name, double seconds, long peakKilobytes) {
        std::printf("%-40s %10.2f %14.1f %12.1f\n", name, seconds, count / seconds, peakKilobytes / 1024.0);
    };
    row("Korvalume batch sort", korv.seconds, korv.peakKilobytes);
    row("exiftool -if (selection only)", exiftool.seconds, exiftool.peakKilobytes);
    row("exiftool -if, then cp", exiftool.seconds + cp.seconds, exiftool.peakKilobytes);
    row("exiftool -if, cp, then sync of the copies", exiftool.seconds + cp.seconds + flushed.seconds,
        exiftool.peakKilobytes);
    std::printf("Peak MB of Korvalume before the run, with its window made: %.1f\n", before / 1024.0);
    std::printf("Korvalume copied %d, exiftool and cp %d.\n", oursCopied, theirsCopied);
    return same ? 0 : 1;
}
