/*
 * Benchmarks one very large JPEG, made from the camera photo with the vips tool. Each of
 * setting.repeat rounds runs a button run of the resize function in a child process, then
 * vipsthumbnail on the same file, each into a freshly emptied folder. The medians of wall time,
 * CPU time and peak memory are printed with the median click time, and each tool's single output
 * is scored against a Lanczos reference at the output's size. All three folders are removed at the
 * end. Success needs the last button run to have written one file with no failures, and every run
 * of both tools to have succeeded.
 */
#include "bench/batch/HugeJpegRun.h"

#include "bench/batch/BatchFunctions.h"
#include "bench/batch/BatchReports.h"
#include "bench/batch/ButtonRun.h"
#include "bench/resize/PictureCompare.h"
#include "bench/support/BenchSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace korv::bench {
namespace {

// 5640 × 3172 enlarged 2.36 times: 13310 × 7486, the size of a 100-megapixel camera's photos.
constexpr double kEnlargement = 2.36;
// Kilobytes per megabyte, for printing peaks in MB.
constexpr double kMegabyte = 1024.0;

// Seconds, CPU seconds and peak memory, each the median of the runs.
Run medianOf(const std::vector<Run>& runs)
{
    std::vector<double> seconds, cpu, peak;
    for (const Run& r : runs) {
        seconds.push_back(r.seconds);
        cpu.push_back(r.cpuSeconds);
        peak.push_back(double(r.peakKilobytes));
    }
    // True only if every run succeeded; with no runs all_of is true.
    const bool succeeded = std::all_of(runs.cbegin(), runs.cend(), [](const Run& r) { return r.succeeded; });
    // long() drops the fraction of a median peak that falls between two runs: 412345.5 becomes
    // 412345.
    return {median(seconds), median(cpu), long(median(peak)), succeeded};
}

// The only file in folder, as likeness to the Lanczos reference of the photo at its size.
std::optional<Likeness> quality(const QString& photo, const QString& folder)
{
    // Any break in the chain (not exactly one file, an unreadable file, no reference) yields
    // nullopt, which printRow shows as no output. The reference is built at the output's own width
    // and height so the two compare pixel for pixel.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    const std::optional<RgbPicture> made =
        files.size() == 1 ? readRgb(QDir(folder).filePath(files.first())) : std::nullopt;
    const std::optional<RgbPicture> reference =
        made ? lanczosReference(photo, made->width, made->height) : std::nullopt;
    return reference ? likeness(*made, *reference) : std::nullopt;
}

void printRow(const char* label, const Run& run, const QString& click, const std::optional<Likeness>& like)
{
    // Peak kilobytes over 1024 gives MB: 524288 prints as 512.
    std::printf("%-40s %8.2f %8s %8.2f %8.0f", label, run.seconds, qPrintable(click), run.cpuSeconds,
                run.peakKilobytes / kMegabyte);
    if (like)
        std::printf(" %8.2f %8.4f\n", like->psnr, like->ssim);
    else
        std::printf("  (no output!)\n");
}

}  // namespace

bool printHugeJpegRun(const BenchSetting& setting)
{
    const QString input = setting.work + QStringLiteral("/huge");
    const QString photo = input + QStringLiteral("/huge.jpg");
    QDir().mkpath(input);
    std::printf("Making the 100-megapixel JPEG with the vips tool...\n");
    std::fflush(stdout);
    // The bracketed options after the file name are vips save options; the last argument is the
    // scale factor.
    if (!runTool(QStringLiteral("/usr/bin/vips"), {QStringLiteral("resize"), setting.photo,
                                                   photo + QStringLiteral("[Q=92,subsample-mode=on]"),
                                                   QString::number(kEnlargement)})
             .succeeded) {
        std::fprintf(stderr, "The vips tool could not make the large photo in %s\n", qPrintable(input));
        return false;
    }
    const BatchFunction& resize = *batchFunction(QStringLiteral("resize"));
    const QString ours = setting.work + QStringLiteral("/huge-korvalume");
    const QString theirs = setting.work + QStringLiteral("/huge-vipsthumbnail");
    std::vector<ButtonRun> runs;
    std::vector<Run> peers;
    // Both output folders are emptied at the start of each round, so quality() later finds only
    // the file made by the last round.
    for (int i = 0; i < setting.repeat; ++i) {
        QDir(ours).removeRecursively();
        QDir().mkpath(ours);
        runs.push_back(measureButtonRun(setting.program, resize, input, ours,
                                        setting.work + QStringLiteral("/huge-home")));
        QDir(theirs).removeRecursively();
        QDir().mkpath(theirs);
        // "-s 1600x" bounds only the width; vipsthumbnail replaces %s with the input's base name,
        // and [Q=80] sets the JPEG quality.
        peers.push_back(runTool(QStringLiteral("/usr/bin/vipsthumbnail"),
                                {QStringLiteral("-s"), QStringLiteral("1600x"), QStringLiteral("-o"),
                                 theirs + QStringLiteral("/%s.jpg[Q=80]"), photo}));
    }
    std::vector<Run> processes;
    std::vector<double> clicks;
    for (const ButtonRun& r : runs) {
        processes.push_back(r.process);
        clicks.push_back(r.clickSeconds);
    }
    const Run korvalume = medianOf(processes);
    const Run peer = medianOf(peers);
    std::printf("One JPEG of 13310 x 7486 (99.6 megapixels) to 1600 px wide, JPEG quality 80; median of %d; load "
                "average %.1f.\n",
                setting.repeat, loadAverage());
    std::printf("%-40s %8s %8s %8s %8s %8s %8s\n", "", "wall s", "click s", "CPU s", "peak MB", "PSNR dB", "SSIM");
    // The click column is the median of click times taken on its own, so it may come from a
    // different round than the wall-time median.
    printRow("Korvalume process button", korvalume, QString::number(median(clicks), 'f', 2), quality(photo, ours));
    // The peer has no click, so its column shows a dash.
    printRow("vipsthumbnail -s 1600x (its own threads)", peer, QStringLiteral("-"), quality(photo, theirs));
    // Ratios above 1 mean the button run took longer than vipsthumbnail.
    std::printf("Wall time %.2f x vipsthumbnail's, CPU %.2f x. PSNR and SSIM against the photo decoded whole and\n"
                "scaled with Lanczos 3. Load average %.1f at the end.\n",
                korvalume.seconds / peer.seconds, korvalume.cpuSeconds / peer.cpuSeconds, loadAverage());
    // Only the last round's file count and failures are checked.
    const bool written = runs.back().written == 1 && runs.back().failures.isEmpty();
    QDir(input).removeRecursively();
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
    return written && korvalume.succeeded && peer.succeeded;
}

}  // namespace korv::bench
