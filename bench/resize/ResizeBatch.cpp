// Resizes copies of a camera photo to 1600 pixels wide through the engine's batch operation,
// then has vipsthumbnail and ImageMagick's mogrify, given every core, do the same to the same
// files, and prints the times and peak memory side by side; then where one photo's time goes.
// Usage: bench_resize [copies]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo)
#include "bench/resize/ResizeStages.h"
#include "bench/support/BenchSupport.h"
#include "platform/graphics/PictureMemory.h"
#include "engine/QVImageHandling.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using korv::bench::benchPhoto;
using korv::bench::Run;
using korv::bench::runWide;
using korv::bench::shellQuoted;

int main(int argc, char** argv)
{
    // As the program itself starts.
    korv::platform::reusePictureMemory();
    QCoreApplication app(argc, argv);
    const int copies = argc > 1 ? std::atoi(argv[1]) : 20;
    const QString photo = benchPhoto();
    if (!QFile::exists(photo)) {
        std::fprintf(stderr, "No photo at %s: run bench/prepare-photos first.\n", qPrintable(photo));
        return 1;
    }
    QTemporaryDir work;
    const QStringList files = korv::bench::copyPhoto(photo, work.filePath(QStringLiteral("in")), copies);

    const QString ours = work.filePath(QStringLiteral("korvalume"));
    QDir().mkpath(ours);
    QElapsedTimer timer;
    timer.start();
    int failures = 0;
    QVImageHandling engine;
    for (const QString& file : files) {
        const auto args = BatchCallArguments::make(file, ours + QLatin1Char('/') + QFileInfo(file).completeBaseName(),
                                                   QStringLiteral("jpeg"), QStringLiteral("8"));
        const QString result = engine.hScalePhotosWidthAndHeight(
            args.sourcePath, args.outputBasePath, 1600, 900, 1, args.outputTypeTitle, args.jpegQualityString,
            args.fileExtensionCF, args.fileExtension, args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        failures += result != QLatin1String("OK");
    }
    const Run korv{.seconds = timer.nsecsElapsed() / 1e9, .peakKilobytes = korv::bench::ownPeakKilobytes()};

    // The peers are given every core, as the engine's own threads are.
    const QString vipsOut = work.filePath(QStringLiteral("vips"));
    QDir().mkpath(vipsOut);
    const Run vips = runWide(QStringLiteral("/usr/bin/vipsthumbnail -s 1600x -o %1 \"$@\"")
                                 .arg(shellQuoted(vipsOut + QStringLiteral("/%s.jpg[Q=80]"))),
                             files);

    const QString magickOut = work.filePath(QStringLiteral("magick"));
    QDir().mkpath(magickOut);
    const Run magick = runWide(
        QStringLiteral("/usr/bin/mogrify -path %1 -resize 1600x -quality 80 \"$@\"").arg(shellQuoted(magickOut)),
        files);

    std::printf("Resize of %d copies of %s to 1600 px wide, JPEG quality 80%s\n", copies, qPrintable(photo),
                failures ? " (some failed!)" : "");
    std::printf("%-34s %10s %14s %12s\n", "tool", "seconds", "photos/second", "peak MB");
    auto row = [&](const char* name, const Run& r) {
        std::printf("%-34s %10.2f %14.2f %12.1f\n", name, r.seconds, copies / r.seconds, r.peakKilobytes / 1024.0);
    };
    row("Korvalume hScalePhotosWidthAndHeight", korv);
    row("vipsthumbnail -s 1600x, every core", vips);
    row("mogrify -resize 1600x, every core", magick);

    korv::bench::printResizeStages(files, work.filePath(QStringLiteral("stages")));
    return failures ? 1 : 0;
}
