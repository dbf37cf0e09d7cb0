/*
 * Benchmarks a batch function on wide panoramas. One 33000 × 1500 JPEG is stretched from the
 * camera photo with the vips tool and hard-linked until there are count files. medianButtonRun
 * then measures the button runs, and an optional peer runs once through runWide. Here the peak
 * beside the budget is only reported, over or under; it does not decide the result, which needs
 * every file written, no failures and a good peer. The input folder is removed on every way out.
 */
#include "bench/batch/PanoramaRun.h"

#include "bench/batch/BatchFunctions.h"
#include "bench/batch/BatchReports.h"
#include "bench/batch/ButtonRun.h"
#include "bench/support/BenchSupport.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace korv::bench {
namespace {

constexpr int kWidth = 33000;
constexpr int kHeight = 1500;
constexpr double kMegabyte = 1024.0;

// One panorama made with the vips tool, then hard links of it: the copies take no disk.
QStringList panoramas(const QString& photo, const QString& folder, int count)
{
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/panorama1.jpg");
    // Each axis gets its own scale from a 5640 × 3172 source: 33000/5640 gives 5.851064 across and
    // 1500/3172 gives 0.472888 down. The second is passed as --vscale.
    const QString across = QString::number(double(kWidth) / 5640, 'f', 6);
    const QString down = QString::number(double(kHeight) / 3172, 'f', 6);
    if (!runTool(QStringLiteral("/usr/bin/vips"), {QStringLiteral("resize"), photo,
                                                   first + QStringLiteral("[Q=92,subsample-mode=on]"), across,
                                                   QStringLiteral("--vscale"), down})
             .succeeded)
        return {};
    QStringList files{first};
    // The links are named panorama2 to panoramaN next to panorama1.
    for (int i = 2; i <= count; ++i) {
        files << QStringLiteral("%1/panorama%2.jpg").arg(folder).arg(i);
        // Any failed link returns an empty list, so the caller sees the whole set as not made.
        if (::link(QFile::encodeName(first).constData(), QFile::encodeName(files.last()).constData()) != 0)
            return {};
    }
    return files;
}

}  // namespace

bool printPanoramaRun(const BenchSetting& setting, const BatchFunction& function, int count)
{
    std::printf("Making a %d x %d panorama with the vips tool...\n", kWidth, kHeight);
    std::fflush(stdout);
    const QString input = setting.work + QStringLiteral("/panoramas");
    const QStringList files = panoramas(setting.photo, input, count);
    // Empty means the vips tool or a link failed.
    if (files.isEmpty()) {
        std::fprintf(stderr, "The panoramas could not be made in %s\n", qPrintable(input));
        QDir(input).removeRecursively();
        return false;
    }
    std::printf("%s on %d JPEGs of about %d x %d (%.1f megapixels); median of %d; load average %.1f.\n",
                function.title, count, kWidth, kHeight, double(kWidth) * kHeight / 1e6, setting.repeat,
                loadAverage());
    const ButtonRun ours = medianButtonRun(setting, function, input);
    std::printf("%-46s %8s %8s %8s %8s %9s %9s %6s\n", "", "wall s", "click s", "CPU s", "peak MB", "listed MB",
                "budget MB", "files");
    std::printf("%-46s %8.2f %8.2f %8.2f %8.0f %9.0f %9.0f %6d\n", "Korvalume process button", ours.process.seconds,
                ours.clickSeconds, ours.process.cpuSeconds, ours.process.peakKilobytes / kMegabyte,
                ours.listedPeakKilobytes / kMegabyte, ours.budgetKilobytes / kMegabyte, ours.written);
    for (const QString& failure : ours.failures)
        std::printf("    not processed: %s\n", qPrintable(failure));
    std::fflush(stdout);
    bool peerGood = true;
    if (function.peerScript) {
        PeerSetting peer{kWidth, kHeight, setting.work + QStringLiteral("/peer-panoramas"), {}, {}};
        QDir().mkpath(peer.output);
        const Run theirs = runWide(function.peerScript(peer), files);
        const int written = int(QDir(peer.output).entryList(QDir::Files).size());
        QDir(peer.output).removeRecursively();
        std::printf("%-46s %8.2f %8s %8.2f %8.0f %9s %9s %6d%s\n", function.peerTitle, theirs.seconds, "-",
                    theirs.cpuSeconds, theirs.peakKilobytes / kMegabyte, "-", "-", written,
                    theirs.succeeded ? "" : "  (failed!)");
        peerGood = theirs.succeeded;
    }
    QDir(input).removeRecursively();
    // A signed figure in MB: a peak of 3,000,000 kB against a budget of 2,000,000 kB gives 976.6,
    // printed as "977 MB over". An equal peak prints "0 MB under".
    const double over = (ours.process.peakKilobytes - ours.budgetKilobytes) / kMegabyte;
    std::printf("Peak: the whole process (window, listing, run); listed: its peak before the click.\n"
                "Written %d of %d; peak %.0f MB %s the budget. Load average %.1f at the end.\n",
                ours.written, count, std::abs(over), over > 0 ? "over" : "under", loadAverage());
    // Unlike the large-PNG run, the budget is not part of the result.
    return peerGood && ours.written == count && ours.failures.isEmpty();
}

}  // namespace korv::bench
