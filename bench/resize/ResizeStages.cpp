/*
 * Resizes each photo to 1600 pixels wide stage by stage: the header read, the decode and resample,
 * and the JPEG write, each timed alone, then the whole resize in one call. Every stage keeps one
 * wall and one CPU sample per photo, taken by timed around a lambda, and medians of these are
 * printed. One vipsthumbnail run on the first photo, limited to one thread, gives a row to compare
 * against.
 */
#include "bench/resize/ResizeStages.h"

#include "bench/support/BenchSupport.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Thumbnailer.h"
#include "platform/imageio/VipsRuntime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace korv::bench {
namespace {

constexpr int kWidth = 1600;

double processCpuSeconds()
{
    timespec t{};
    // Counts the CPU time of every thread in the process, so a stage's CPU ms can exceed its wall
    // ms when libvips works on several threads.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// wall and cpu gain one entry per photo, in the same order, so each vector holds files.size()
// samples for median.
struct Stage {
    const char* name;
    std::vector<double> wall;
    std::vector<double> cpu;
};

void timed(Stage& stage, const std::function<void()>& step)
{
    const double cpu = processCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    step();
    stage.wall.push_back(timer.nsecsElapsed() / 1e9);
    stage.cpu.push_back(processCpuSeconds() - cpu);
}

}  // namespace

void printResizeStages(const QStringList& files, const QString& folder)
{
    using korv::platform::ImageSource;
    // One photo at a time on one libvips thread, as when every core has a photo of its own.
    korv::platform::setVipsPhotosAtOnce(1 << 16);
    std::vector<Stage> stages{{"header and metadata (ImageSource)", {}, {}},
                              {"decode and resample (scaledPicture)", {}, {}},
                              {"JPEG q80 with metadata (hSaveToNewImageFileX)", {}, {}},
                              {"the whole photo (hScalePhotos)", {}, {}}};
    QDir().mkpath(folder);
    QVImageHandling engine;
    for (const QString& file : files) {
        const QString base = folder + QLatin1Char('/') + QFileInfo(file).completeBaseName();
        const auto args = BatchCallArguments::make(file, base, QStringLiteral("jpeg"), QStringLiteral("8"));
        std::optional<ImageSource> source;
        // The source is an optional so that its construction can be timed inside the lambda; the
        // later stages dereference it.
        timed(stages[0], [&] { source.emplace(file); });
        // Keeps the aspect ratio and truncates: an upright 6000 x 4000 photo gives 4000 * 1600 /
        // 6000 = 1066.67, so 1066.
        const int height = int(double(source->uprightHeight()) * kWidth / source->uprightWidth());
        QVImageHandling::Image picture;
        timed(stages[1], [&] { picture = korv::platform::scaledPicture(*source, kWidth, height); });
        timed(stages[2], [&] {
            engine.hSaveToNewImageFileX(args.outputBasePath, args.outputTypeIdentifier, args.fileExtension, &picture,
                                        source->properties().uprightCopy(), args.jpegQualityString,
                                        args.outputTypeTitle);
        });
        korv::ResizeSettings settings;
        settings.value = kWidth;
        settings.mode = 0;
        // This stage does the header, decode and write again in one call, so its time is not the
        // sum of the rows above it.
        timed(stages[3], [&] { engine.hScalePhotos(settings, args); });
    }
    korv::platform::setVipsPhotosAtOnce(1);

    std::printf("\nWhere a photo's time goes: one photo at a time on one libvips thread, medians of %lld\n",
                static_cast<long long>(files.size()));
    std::printf("%-52s %10s %10s\n", "stage", "wall ms", "CPU ms");
    for (const Stage& stage : stages)
        std::printf("%-52s %10.1f %10.1f\n", stage.name, median(stage.wall) * 1e3, median(stage.cpu) * 1e3);
    // Only the first photo is resized, and the time includes the start of a separate process.
    const Run peer = runTool(QStringLiteral("/usr/bin/vipsthumbnail"),
                             {QStringLiteral("-s"), QStringLiteral("1600x"), QStringLiteral("-o"),
                              folder + QStringLiteral("/%s_peer.jpg[Q=80]"), files.first()},
                             nullptr, {QStringLiteral("VIPS_CONCURRENCY=1")});
    std::printf("%-52s %10.1f %10.1f\n", "vipsthumbnail -s 1600x of one (a process of its own)", peer.seconds * 1e3,
                peer.cpuSeconds * 1e3);
}

}  // namespace korv::bench
