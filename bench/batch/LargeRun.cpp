/*
 * Benchmarks a batch function on many very large PNGs. One 8-bit and one 16-bit picture are made
 * once with makeLargePngs, and twenty hard links to them, alternating, fill the input folder.
 * medianButtonRun then measures the button runs. If the function has a peer script, the peer runs
 * once through runWide into its own folder and gets its own row. Every way out removes the input
 * folder and both source PNGs. Success needs all twenty files written, no failures, a peak below
 * the budget and a peer that succeeded.
 */
#include "bench/batch/LargeRun.h"

#include "bench/batch/BatchFunctions.h"
#include "bench/batch/BatchReports.h"
#include "bench/batch/ButtonRun.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/LargePngs.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstdio>

namespace korv::bench {
namespace {

constexpr int kLargeCopies = 20;
constexpr double kMegabyte = 1024.0;

// Hard links take no disk of their own: twenty pictures of 0.7 and 1.5 GB fit in 2.3 GB.
QStringList linkedCopies(const QString& eightBit, const QString& sixteenBit, const QString& folder)
{
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < kLargeCopies; ++i) {
        // Odd indexes link the 16-bit picture and even ones the 8-bit, ten of each.
        const QString& original = i % 2 ? sixteenBit : eightBit;
        // Two-digit, zero-padded numbers (large00.png to large19.png) make name order match index
        // order.
        files << QStringLiteral("%1/large%2.png").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
        // link fails when the name already exists or the folder is on another file system; any
        // failure returns an empty list, which the caller takes as not made.
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(files.last()).constData()) != 0)
            return {};
    }
    return files;
}

}  // namespace

bool printLargeRun(const BenchSetting& setting, const BatchFunction& function)
{
    const QString eightBit = setting.work + QStringLiteral("/large8.png");
    const QString sixteenBit = setting.work + QStringLiteral("/large16.png");
    std::printf("Making %d x %d PNGs (8-bit and 16-bit noise) with the vips tool...\n", kLargeSide, kLargeSide);
    std::fflush(stdout);
    const QString input = setting.work + QStringLiteral("/large");
    // A failed makeLargePngs also gives an empty list, so one check below covers both failures.
    const QStringList files = makeLargePngs(setting.work, eightBit, sixteenBit)
        ? linkedCopies(eightBit, sixteenBit, input)
        : QStringList();
    if (files.isEmpty()) {
        std::fprintf(stderr, "The large pictures could not be made in %s\n", qPrintable(setting.work));
        QDir(input).removeRecursively();
        QFile::remove(eightBit);
        QFile::remove(sixteenBit);
        return false;
    }
    std::printf("%s on %d PNGs of %d x %d (%.0f megapixels; every other one 16-bit); median of %d; load average "
                "%.1f.\n",
                function.title, kLargeCopies, kLargeSide, kLargeSide, double(kLargeSide) * kLargeSide / 1e6,
                setting.repeat, loadAverage());
    const ButtonRun ours = medianButtonRun(setting, function, input);
    std::printf("%-46s %8s %8s %8s %9s %8s %9s %9s %6s\n", "", "wall s", "click s", "CPU s", "click CPU", "peak MB",
                "listed MB", "budget MB", "files");
    std::printf("%-46s %8.2f %8.2f %8.2f %9.2f %8.0f %9.0f %9.0f %6d\n", "Korvalume process button",
                ours.process.seconds, ours.clickSeconds, ours.process.cpuSeconds, ours.clickCpuSeconds,
                ours.process.peakKilobytes / kMegabyte, ours.listedPeakKilobytes / kMegabyte,
                ours.budgetKilobytes / kMegabyte, ours.written);
    for (const QString& failure : ours.failures)
        std::printf("    not processed: %s\n", qPrintable(failure));
    std::fflush(stdout);
    bool peerGood = true;
    if (function.peerScript) {
        // Only the size and output folder are set; the last two fields stay empty.
        PeerSetting peer{kLargeSide, kLargeSide, setting.work + QStringLiteral("/peer-large"), {}, {}};
        QDir().mkpath(peer.output);
        const Run theirs = runWide(function.peerScript(peer), files);
        // Counts files directly in the folder, not in subfolders as the button run's count does.
        const int written = int(QDir(peer.output).entryList(QDir::Files).size());
        QDir(peer.output).removeRecursively();
        std::printf("%-46s %8.2f %8s %8.2f %9s %8.0f %9s %9s %6d%s\n", function.peerTitle, theirs.seconds, "-",
                    theirs.cpuSeconds, "-", theirs.peakKilobytes / kMegabyte, "-", "-", written,
                    theirs.succeeded ? "" : "  (failed!)");
        peerGood = theirs.succeeded;
    }
    QDir(input).removeRecursively();
    QFile::remove(eightBit);
    QFile::remove(sixteenBit);
    // Strictly below: a peak equal to the budget counts as over. Both figures are in kilobytes.
    const bool underBudget = ours.process.peakKilobytes < ours.budgetKilobytes;
    std::printf("Peak: the whole process (window, listing, run); listed: its peak before the click.\n"
                "Written %d of %d; peak under the budget: %s. Load average %.1f at the end.\n",
                ours.written, kLargeCopies, underBudget ? "yes" : "no", loadAverage());
    // The peer counts as good when the function has no peer script.
    return peerGood && ours.written == kLargeCopies && ours.failures.isEmpty() && underBudget;
}

}  // namespace korv::bench
