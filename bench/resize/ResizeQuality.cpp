// How sharp a large photo comes out when it is resized to 1600 pixels wide: the engine's resize
// (the process button's call), the engine's other reduced-decode path (a shrink-on-load decode
// resampled by the engine, as the gallery pages and prints make their pictures) and
// vipsthumbnail, each compared with the photo decoded at full size and scaled with a Lanczos 3
// kernel to the same size. Every output is a JPEG of quality 80.
// Usage: bench_resize_quality [scale]   (run bench/prepare-photos first; KORV_BENCH_PHOTO names
// another photo). The camera photo is enlarged by scale (2.36: 100 megapixels) with vips; the
// camera photo as it is follows. For each, every libjpeg decode scale that leaves at least a few
// target widths, resampled by the engine, beside vipsthumbnail (DecodeScales).
#include "bench/resize/DecodeScales.h"
#include "bench/resize/PictureCompare.h"
#include "bench/support/BenchSupport.h"
#include "engine/QVImageHandling.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using korv::bench::likeness;
using korv::bench::RgbPicture;
using korv::platform::ImageSource;

namespace {

constexpr int kWidth = 1600;

struct Output {
    QString label;
    QString file;
};

// The engine's resize of the photo to 1600 pixels wide, as the process button asks for it.
QString engineResize(const QString& photo, const QString& folder)
{
    const QString base = folder + QStringLiteral("/engine");
    const auto args = BatchCallArguments::make(photo, base, QStringLiteral("jpeg"), QStringLiteral("8"));
    korv::ResizeSettings settings;
    settings.value = kWidth;
    settings.mode = 0;
    QVImageHandling engine;
    return engine.hScalePhotos(settings, args) == QLatin1String("OK") ? base + QStringLiteral(".jpg") : QString();
}

// The picture made as the engine makes its gallery and print pictures: a reduced decode chosen
// by ImageSource, then the engine's own Lanczos resample; written as the batch writes.
QString reducedDecode(const QString& photo, const QString& folder, int* shrink)
{
    const ImageSource source(photo);
    const int height = int(double(source.uprightHeight()) * kWidth / source.uprightWidth());
    *shrink = source.shrinkFactorForResample(kWidth, height);
    const QVImageHandling::Image picture = korv::platform::resample(
        source.createImage(ImageSource::Orientation::Upright, *shrink), kWidth, height, source.reducedExtent(*shrink));
    const QString base = folder + QStringLiteral("/reduced");
    const auto args = BatchCallArguments::make(photo, base, QStringLiteral("jpeg"), QStringLiteral("8"));
    QVImageHandling engine;
    const QString result = engine.hSaveToNewImageFileX(args.outputBasePath, args.outputTypeIdentifier,
                                                       args.fileExtension, &picture, source.properties().uprightCopy(),
                                                       args.jpegQualityString, args.outputTypeTitle);
    return result == QLatin1String("OK") ? base + QStringLiteral(".jpg") : QString();
}

QString vipsthumbnail(const QString& photo, const QString& folder)
{
    const korv::bench::Run run = korv::bench::runTool(
        QStringLiteral("/usr/bin/vipsthumbnail"),
        {QStringLiteral("-s"), QStringLiteral("%1x").arg(kWidth), QStringLiteral("-o"),
         folder + QStringLiteral("/vipsthumbnail.jpg[Q=80]"), photo});
    return run.succeeded ? folder + QStringLiteral("/vipsthumbnail.jpg") : QString();
}

bool compare(const QString& photo, const QString& folder)
{
    const ImageSource source(photo);
    std::printf("\n%s: %d x %d (%.1f megapixels) to %d px wide\n", qPrintable(QFileInfo(photo).fileName()),
                source.uprightWidth(), source.uprightHeight(),
                double(source.uprightWidth()) * source.uprightHeight() / 1e6, kWidth);
    int shrink = 1;
    const std::vector<Output> outputs{
        {QStringLiteral("Korvalume resize (hScalePhotos, Thumbnailer)"), engineResize(photo, folder)},
        {QString(), reducedDecode(photo, folder, &shrink)},
        {QStringLiteral("vipsthumbnail -s %1x").arg(kWidth), vipsthumbnail(photo, folder)},
    };
    std::printf("%-62s %10s %8s %8s\n", "resize", "size", "PSNR dB", "SSIM");
    bool good = true;
    for (const Output& output : outputs) {
        const QString label = output.label.isEmpty()
            ? QStringLiteral("Korvalume decode at 1/%1 + resample (gallery, print)").arg(shrink)
            : output.label;
        const std::optional<RgbPicture> picture = korv::bench::readRgb(output.file);
        const std::optional<RgbPicture> reference =
            picture ? korv::bench::lanczosReference(photo, picture->width, picture->height) : std::nullopt;
        const auto like = reference ? likeness(*picture, *reference) : std::nullopt;
        if (!like) {
            std::printf("%-62s %10s  (failed!)\n", qPrintable(label), "-");
            good = false;
            continue;
        }
        std::printf("%-62s %4d x %-4d %8.2f %8.4f\n", qPrintable(label), picture->width, picture->height, like->psnr,
                    like->ssim);
    }
    std::fflush(stdout);
    return good;
}

}  // namespace

int main(int argc, char** argv)
{
    korv::platform::reusePictureMemory();
    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? std::atof(argv[1]) : 2.36;
    const QString photo = korv::bench::benchPhoto();
    if (!QFile::exists(photo) || scale <= 1) {
        std::fprintf(stderr, "Usage: bench_resize_quality [scale > 1]; run bench/prepare-photos first.\n");
        return 1;
    }
    QTemporaryDir work;
    const QString large = work.filePath(QStringLiteral("large.jpg"));
    // Written as the camera photo was: quality 92, 4:2:0.
    if (!korv::bench::runTool(QStringLiteral("/usr/bin/vips"),
                              {QStringLiteral("resize"), photo, large + QStringLiteral("[Q=92,subsample-mode=on]"),
                               QString::number(scale)})
             .succeeded) {
        std::fprintf(stderr, "The vips tool could not make the large photo.\n");
        return 1;
    }
    std::printf("Resize quality against the photo decoded whole and scaled with Lanczos 3 (libvips, no box\n"
                "pre-shrink) to the same size; every output a JPEG of quality 80. Goal: PSNR within 1 dB of\n"
                "vipsthumbnail's.\n");
    const QString folder = work.filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    const bool large100 = compare(large, folder) && korv::bench::printDecodeScales(large, folder);
    QFile::remove(large);
    const bool camera = compare(photo, folder) && korv::bench::printDecodeScales(photo, folder);
    return large100 && camera ? 0 : 1;
}
