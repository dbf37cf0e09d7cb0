/*
 * For each target width, vipsthumbnail's output sets the size, and lanczosReference makes the
 * reference at exactly that size from the photo decoded whole. Each shrink in kShrinks that still
 * leaves at least that many pixels is decoded through ImageSource, resampled to the same size and
 * scored against the reference with likeness. The shrink ImageSource would choose itself is marked
 * with a star, and any failed step turns the result false.
 */
#include "bench/resize/DecodeScales.h"

#include "bench/resize/PictureCompare.h"
#include "bench/support/BenchSupport.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <span>

namespace korv::bench {
namespace {

using platform::Image;
using platform::ImageSource;

constexpr int kTargets[] = {1600, 1200, 800, 450};
constexpr int kShrinks[] = {1, 2, 4, 8};

// An opaque picture's samples as 8-bit RGB.
RgbPicture rgbOf(const Image& image)
{
    // Takes red, green and blue from bits 16–23, 8–15 and 0–7 of each 32-bit pixel and drops the
    // top byte: 0xFF336699 gives 0x33, 0x66, 0x99.
    RgbPicture picture{image.width(), image.height(), {}};
    picture.samples.reserve(size_t(image.width()) * size_t(image.height()) * 3);
    for (int y = 0; y < image.height(); ++y)
        for (const std::uint32_t pixel : std::span(image.constScanLine(y), size_t(image.width())))
            picture.samples.insert(picture.samples.end(),
                                   {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)});
    return picture;
}

void printRow(const QString& label, const std::optional<Likeness>& like, double cpuSeconds)
{
    if (!like) {
        std::printf("  %-44s  (failed!)\n", qPrintable(label));
        return;
    }
    std::printf("  %-44s %8.2f %8.4f %9.0f\n", qPrintable(label), like->psnr, like->ssim, cpuSeconds * 1000);
}

// vipsthumbnail's picture, written losslessly; its size is the size every other row makes.
std::optional<RgbPicture> vipsthumbnail(const QString& photo, const QString& folder, int width, double* cpuSeconds)
{
    // cpuSeconds is set even when the run fails; the PNG is read back only after a successful run.
    const QString out = folder + QStringLiteral("/vipsthumbnail%1.png").arg(width);
    const Run run = runTool(QStringLiteral("/usr/bin/vipsthumbnail"),
                            {QStringLiteral("-s"), QStringLiteral("%1x").arg(width), QStringLiteral("-o"), out, photo});
    *cpuSeconds = run.cpuSeconds;
    return run.succeeded ? readRgb(out) : std::nullopt;
}

}  // namespace

bool printDecodeScales(const QString& photo, const QString& folder)
{
    const ImageSource source(photo);
    std::printf("\nDecode scales, %s (%d x %d): PSNR dB, SSIM against the Lanczos 3 reference; CPU ms\n",
                qPrintable(QFileInfo(photo).fileName()), source.uprightWidth(), source.uprightHeight());
    bool good = source.isValid();
    for (const int target : kTargets) {
        double peerCpu = 0;
        const std::optional<RgbPicture> peer = vipsthumbnail(photo, folder, target, &peerCpu);
        const std::optional<RgbPicture> reference =
            peer ? lanczosReference(photo, peer->width, peer->height) : std::nullopt;
        if (!reference) {
            std::printf("  %d px: the peer or the reference failed!\n", target);
            good = false;
            continue;
        }
        const int chosen = source.shrinkFactorForResample(reference->width, reference->height);
        std::printf(" to %d x %d (the scale chosen: 1/%d)\n", reference->width, reference->height, chosen);
        printRow(QStringLiteral("vipsthumbnail -s %1x (whole process)").arg(target), likeness(*peer, *reference),
                 peerCpu);
        for (const int shrink : kShrinks) {
            // Integer sizes at this shrink: a 4000 × 3000 photo at 1/8 gives 500 × 375, skipped
            // for the 800 target but kept for 450 when the reference is at most 375 high.
            const int decodedWidth = source.uprightWidth() / shrink;
            const int decodedHeight = source.uprightHeight() / shrink;
            if (decodedWidth < reference->width || decodedHeight < reference->height)
                continue;
            // The CPU time of this process over the decode and resample alone, taken before the
            // picture is converted or scored.
            const double before = ownCpuSeconds();
            const Image made = platform::resample(source.createImage(ImageSource::Orientation::Upright, shrink),
                                                  reference->width, reference->height, source.reducedExtent(shrink));
            const double cpu = ownCpuSeconds() - before;
            const QString label = QStringLiteral("decode at 1/%1 (%2 x %3) + resample%4")
                                      .arg(shrink)
                                      .arg(decodedWidth)
                                      .arg(decodedHeight)
                                      .arg(shrink == chosen ? QStringLiteral(" *") : QString());
            printRow(label, made.isNull() ? std::nullopt : likeness(rgbOf(made), *reference), cpu);
            good = good && !made.isNull();
        }
    }
    std::fflush(stdout);
    return good;
}

}  // namespace korv::bench
