/*
 * Measures batch functions run through the window's process button in a process of its own, and
 * prints them beside a command-line peer. medianButtonRun repeats measureButtonRun on a cleared
 * output folder and merges the runs into medians. printTable copies the photo, writes the peer's
 * mask and sepia matrix with peerSetting, then measures each function and its peer script through
 * runWide on the same files. printGrowth compares 20 copies with a larger count, and
 * printDamagedRun truncates one copy to check how the failure is reported. Copies, outputs, the
 * window's home and the peer files all live under setting.work.
 */
#include "bench/batch/BatchReports.h"

#include "bench/batch/BatchFunctions.h"
#include "bench/batch/ButtonRun.h"
#include "bench/support/BenchSupport.h"
#include "platform/imageio/ImageSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace korv::bench {
namespace {

// The smaller count in printGrowth and the whole count in printDamagedRun; there the damaged copy
// is index 20 / 2 = 10, the 11th file.
constexpr int kBaseCopies = 20;
// Divides kilobytes into megabytes, e.g. 2048000 KB prints as 2000 MB.
constexpr double kMegabyte = 1024.0;

// Pulls one figure out of each run and hands the list to median(). The field function lets Run and
// ButtonRun share this code.
template <typename T> double medianOf(const std::vector<T>& runs, const std::function<double(const T&)>& field)
{
    std::vector<double> values;
    for (const T& r : runs)
        values.push_back(field(r));
    return median(values);
}

// Each figure's median is taken on its own, so the result can pair the time of one run with the
// memory of another. It counts as succeeded only if every run did; with no runs, all_of gives
// true.
Run medianRun(const std::vector<Run>& runs)
{
    Run m;
    m.seconds = medianOf<Run>(runs, [](const Run& r) { return r.seconds; });
    m.cpuSeconds = medianOf<Run>(runs, [](const Run& r) { return r.cpuSeconds; });
    m.peakKilobytes = long(medianOf<Run>(runs, [](const Run& r) { return double(r.peakKilobytes); }));
    m.succeeded = std::all_of(runs.cbegin(), runs.cend(), [](const Run& r) { return r.succeeded; });
    return m;
}

// A fresh output folder for each run, emptied afterwards: PNGs of twenty photos fill a disk fast.
std::vector<Run> measured(int repeat, const QString& folder, const std::function<Run()>& measure)
{
    std::vector<Run> runs;
    for (int i = 0; i < repeat; ++i) {
        // Clearing before each run keeps one run's files out of the next one's count. The last
        // run's outputs stay, and printTable counts them before removing them.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        runs.push_back(measure());
    }
    return runs;
}

}  // namespace

// The memory budget goes into the window's config file once, before any run. The result copies the
// last run and replaces only process, click times and the longest pause with medians. So written,
// failures, progress, summary and the listed and after figures all come from the last run.
ButtonRun medianButtonRun(const BenchSetting& setting, const BatchFunction& function, const QString& input)
{
    const QString output = setting.work + QStringLiteral("/korvalume-") + QLatin1String(function.key);
    const QString home = setting.work + QStringLiteral("/home");
    // A budget of 0 or less leaves the config file untouched.
    if (setting.budgetMegabytes > 0) {
        // Where the window's settings are, its XDG_CONFIG_HOME being in that home.
        QSettings settings(home + QStringLiteral("/config/TessvikAppCom/Korvalume.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("BatchMemoryBudget"), setting.budgetMegabytes);
    }
    std::vector<ButtonRun> runs;
    std::vector<Run> processes;
    for (int i = 0; i < setting.repeat; ++i) {
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        runs.push_back(
            measureButtonRun(setting.program, function, input, output, home));
        processes.push_back(runs.back().process);
    }
    // The folder is gone on return, so callers take the written count from the ButtonRun and not
    // from the disk.
    QDir(output).removeRecursively();
    ButtonRun m = runs.back();
    m.process = medianRun(processes);
    m.clickSeconds = medianOf<ButtonRun>(runs, [](const ButtonRun& r) { return r.clickSeconds; });
    m.clickCpuSeconds = medianOf<ButtonRun>(runs, [](const ButtonRun& r) { return r.clickCpuSeconds; });
    m.longestPauseMilliseconds = long(
        medianOf<ButtonRun>(runs, [](const ButtonRun& r) { return double(r.longestPauseMilliseconds); }));
    return m;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // The first space-separated field of /proc/loadavg is read. A file that can't be opened, or
    // text that isn't a number, gives 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}

namespace {

// The files a peer needs beside the photos: the rounded mask and the sepia matrix.
std::optional<PeerSetting> peerSetting(const BenchSetting& setting)
{
    // The photo's stored size sets the mask's size. output stays empty here; printTable sets it
    // for each function.
    const platform::ImageSource source(setting.photo);
    PeerSetting peer{source.storedWidth(),
                     source.storedHeight(),
                     {},
                     setting.work + QStringLiteral("/mask.png"),
                     setting.work + QStringLiteral("/sepia.mat")};
    QFile matrix(peer.sepiaMatrix);
    // A matrix file that can't be opened or written gives nullopt, and printTable then stops
    // before measuring anything.
    if (!matrix.open(QIODevice::WriteOnly)
        || matrix.write("3 3\n0.393 0.769 0.189\n0.349 0.686 0.168\n0.272 0.534 0.131\n") < 0)
        return std::nullopt;
    // The mask is a black canvas the size of the photo with a white rounded rectangle of corner
    // radius 30 drawn edge to edge. For a 4000 x 3000 photo the rectangle runs from 0,0 to
    // 3999,2999. A failed run of the tool gives nullopt.
    const Run mask = runTool(QStringLiteral("/usr/bin/convert"),
                             {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(peer.width).arg(peer.height),
                              QStringLiteral("xc:black"), QStringLiteral("-fill"), QStringLiteral("white"),
                              QStringLiteral("-draw"),
                              QStringLiteral("roundrectangle 0,0 %1,%2 30,30").arg(peer.width - 1).arg(peer.height - 1),
                              QStringLiteral("-depth"), QStringLiteral("8"), peer.mask});
    if (!mask.succeeded)
        return std::nullopt;
    return peer;
}

void printHeading()
{
    // The widths match printOurs and the peer row. The 58-wide label column equals the peer rows'
    // two-space indent plus 56.
    std::printf("%-58s %8s %8s %8s %9s %8s %9s %6s\n", "function / command", "wall s", "click s", "CPU s",
                "click CPU", "peak MB", "pause ms", "files");
}

void printOurs(const char* label, const ButtonRun& r)
{
    // Peak memory is printed in MB; pause and files print as whole numbers.
    std::printf("%-58s %8.2f %8.2f %8.2f %9.2f %8.0f %9ld %6d\n", label, r.process.seconds, r.clickSeconds,
                r.process.cpuSeconds, r.clickCpuSeconds, r.process.peakKilobytes / kMegabyte,
                r.longestPauseMilliseconds, r.written);
}

void printFailures(const ButtonRun& r)
{
    for (const QString& failure : r.failures)
        std::printf("    not processed: %s\n", qPrintable(failure));
}

}  // namespace

// An empty list from copyPhoto means the copies failed.
bool printTable(const BenchSetting& setting, int copies, const std::vector<const BatchFunction*>& functions)
{
    const QString input = setting.work + QStringLiteral("/in");
    const QStringList files = copyPhoto(setting.photo, input, copies);
    std::optional<PeerSetting> peer = peerSetting(setting);
    if (files.isEmpty() || !peer) {
        std::fprintf(stderr, "The copies or the peers' files could not be made in %s\n", qPrintable(setting.work));
        return false;
    }
    // Peers take files in groups of ceil(copies / cores). For example, 20 copies on 8 cores give
    // (20 + 7) / 8 = 3 files per group.
    std::printf("%d copies of %s (%d x %d); JPEG quality 80 unless said; median of %d; load average %.1f at the "
                "start.\nKorvalume: the process button in a process of its own (wall: start, window, listing, run, "
                "exit;\nclick: from the click to the end of the run; click CPU: every thread's in that span).\n"
                "Peers: xargs -P%d, files in groups of %d, one thread each.\n\n",
                copies, qPrintable(setting.photo), peer->width, peer->height, setting.repeat, loadAverage(), cores(),
                (copies + cores() - 1) / cores());
    printHeading();
    bool good = true;
    for (const BatchFunction* function : functions) {
        std::printf("%s\n", function->title);
        const ButtonRun ours = medianButtonRun(setting, *function, input);
        printOurs("  Korvalume process button", ours);
        printFailures(ours);
        // A failed function marks the table as bad but doesn't stop the later ones.
        good = good && ours.process.succeeded && ours.failures.isEmpty();
        // Flushing prints each row before the next measurement, which can take long.
        std::fflush(stdout);
        if (!function->peerScript) {
            std::printf("  (no close peer)\n");
            continue;
        }
        // Each function's peer writes to its own folder, which measured clears before every run.
        peer->output = setting.work + QStringLiteral("/peer-") + QLatin1String(function->key);
        const QString script = function->peerScript(*peer);
        const std::vector<Run> peerRuns = measured(setting.repeat, peer->output,
                                                   [&] { return runWide(script, files); });
        const Run theirs = medianRun(peerRuns);
        // Only the last peer run's files are counted, and they are counted before the folder is
        // removed.
        const int written = int(QDir(peer->output).entryList(QDir::Files).size());
        QDir(peer->output).removeRecursively();
        std::printf("  %-56s %8.2f %8s %8.2f %9s %8.0f %9s %6d%s\n", function->peerTitle, theirs.seconds, "-",
                    theirs.cpuSeconds, "-", theirs.peakKilobytes / kMegabyte, "-", written,
                    theirs.succeeded ? "" : "  (failed!)");
        // Above 1 means Korvalume took more. The peer has no click, so the click columns are
        // divided by the peer's whole wall and CPU times.
        std::printf("  %-56s %8.2f %8.2f %8.2f %9.2f %8.2f\n", "Korvalume / peer",
                    ours.process.seconds / theirs.seconds, ours.clickSeconds / theirs.seconds,
                    ours.process.cpuSeconds / theirs.cpuSeconds, ours.clickCpuSeconds / theirs.cpuSeconds,
                    double(ours.process.peakKilobytes) / double(theirs.peakKilobytes));
        std::fflush(stdout);
        good = good && theirs.succeeded;
    }
    std::printf("\nLoad average %.1f at the end.\n", loadAverage());
    QDir(input).removeRecursively();
    return good;
}

bool printGrowth(const BenchSetting& setting, int copies, const BatchFunction& function)
{
    std::printf("%s on %d and on %d copies of %s; median of %d; load average %.1f at the start.\n", function.title,
                kBaseCopies, copies, qPrintable(setting.photo), setting.repeat, loadAverage());
    std::printf("%8s %8s %8s %12s %8s %10s %9s %9s %6s\n", "copies", "wall s", "click s", "click/photo", "peak MB",
                "listed MB", "after MB", "pause ms", "files");
    std::vector<ButtonRun> runs;
    // Each input folder is removed right after its measurement, so the two sizes never sit on disk
    // together.
    for (const int count : {kBaseCopies, copies}) {
        const QString input = setting.work + QStringLiteral("/growth%1").arg(count);
        if (copyPhoto(setting.photo, input, count).isEmpty()) {
            std::fprintf(stderr, "The copies could not be made in %s\n", qPrintable(input));
            return false;
        }
        runs.push_back(medianButtonRun(setting, function, input));
        QDir(input).removeRecursively();
        const ButtonRun& r = runs.back();
        std::printf("%8d %8.2f %8.2f %12.3f %8.0f %10.0f %9.0f %9ld %6d\n", count, r.process.seconds, r.clickSeconds,
                    r.clickSeconds / count, r.process.peakKilobytes / kMegabyte, r.listedPeakKilobytes / kMegabyte,
                    r.residentAfterKilobytes / kMegabyte, r.longestPauseMilliseconds, r.written);
        printFailures(r);
        std::fflush(stdout);
    }
    // Compares time per photo, e.g. 4 s on 20 (0.2 s) against 44 s on 200 (0.22 s) gives 1.1,
    // which still counts as linear.
    const double perPhoto = (runs[1].clickSeconds / copies) / (runs[0].clickSeconds / kBaseCopies);
    const double peak = double(runs[1].process.peakKilobytes) / double(runs[0].process.peakKilobytes);
    std::printf("Peak: the whole process; listed: its peak before the click; after: what it held after the run.\n"
                "Time per photo at %d / at %d: %.3f (linear within 10 %%: %s); peak memory at %d / at %d: %.3f.\n"
                "Load average %.1f at the end.\n",
                copies, kBaseCopies, perPhoto, perPhoto <= 1.1 ? "yes" : "no", copies, kBaseCopies, peak,
                loadAverage());
    // Only the failure lists decide the result. Process success, linearity and the peak ratio are
    // printed but not checked.
    return runs[0].failures.isEmpty() && runs[1].failures.isEmpty();
}

bool printDamagedRun(const BenchSetting& setting, const BatchFunction& function)
{
    const QString input = setting.work + QStringLiteral("/damaged");
    const QStringList files = copyPhoto(setting.photo, input, kBaseCopies);
    const int damagedIndex = kBaseCopies / 2;
    // The header stays, the picture is gone.
    if (files.isEmpty() || !QFile::resize(files.at(damagedIndex), 600)) {
        std::fprintf(stderr, "The copies could not be made in %s\n", qPrintable(input));
        return false;
    }
    std::printf("%s on %d copies of %s, %s cut to 600 bytes; load average %.1f.\n", function.title, kBaseCopies,
                qPrintable(setting.photo), qPrintable(QFileInfo(files.at(damagedIndex)).fileName()), loadAverage());
    const ButtonRun r = medianButtonRun(setting, function, input);
    QDir(input).removeRecursively();
    // The damaged file counts as named only if it is the single failure and that failure's text
    // starts with its full path.
    const bool named = r.failures.size() == 1 && r.failures.first().startsWith(files.at(damagedIndex));
    std::printf("  written: %d (goal %d)\n", r.written, kBaseCopies - 1);
    std::printf("  not processed: %lld, named: %s\n", static_cast<long long>(r.failures.size()),
                r.failures.isEmpty() ? "-" : qPrintable(r.failures.join(QStringLiteral("; "))));
    std::printf("  under the bar: %s\n", qPrintable(r.summary));
    std::printf("  progress bar reached: %.0f %%\n", r.progress * 100);
    std::printf("  longest wait of a 10 ms timer on the window's thread: %ld ms (goal: at most 100 ms)\n",
                r.longestPauseMilliseconds);
    std::printf("  wall %.2f s, click %.2f s, peak %.0f MB\n", r.process.seconds, r.clickSeconds,
                r.process.peakKilobytes / kMegabyte);
    // Success needs 19 files written and the damaged one named. Summary, progress and pause are
    // only printed.
    return r.written == kBaseCopies - 1 && named;
}

}  // namespace korv::bench
