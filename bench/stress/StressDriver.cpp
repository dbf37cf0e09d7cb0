// Stress runs of parallel decoding: the main window offscreen, in a process of its own with a
// private home each time, several processes at once beside busy threads that load the machine;
// the exit status of every run, and the backtrace of each crash.
// Usage:
//   bench_stress [--runs N] [--at-once K] [--load L] FOLDER
//       adds the photos of FOLDER (../shared/fixtures/damaged-jpegs) and resizes them at once
//   bench_stress --listing [--runs N] [--at-once K] [--load L] [--photos P]
//       lists P mixed photos (1,000 unless said) made with vips at the start
// Defaults: 100 runs, 4 at once, 4 busy threads. Crash reports are kept in a folder it names.
#include "bench/stress/MixedPhotos.h"
#include "bench/stress/StressChild.h"
#include "platform/graphics/PictureMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The figures the usage text names; folder is set only for a resize run and stays empty with
// --listing.
struct Options {
    bool listing = false;
    int runs = 100;
    int atOnce = 4;
    int load = 4;
    int photos = 1000;
    QString folder;
};

// Every "--" argument except --listing takes the next argument as a non-negative number, and
// --at-once and --photos are raised to at least 1. One bare argument at most becomes the folder.
// For example, "--runs 20 pics" gives 20 resize runs of pics, while "--runs" as the last argument
// or "--runs -3" fails.
std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--listing")) {
            options.listing = true;
            continue;
        }
        if (a.startsWith(QLatin1String("--"))) {
            bool number = false;
            // Past the end, value() gives an empty string, which is not a number.
            const int value = arguments.value(i + 1).toInt(&number);
            if (!number || value < 0)
                return std::nullopt;
            ++i;
            if (a == QLatin1String("--runs"))
                options.runs = value;
            else if (a == QLatin1String("--at-once"))
                options.atOnce = std::max(1, value);
            else if (a == QLatin1String("--load"))
                options.load = value;
            else if (a == QLatin1String("--photos"))
                options.photos = std::max(1, value);
            else
                return std::nullopt;
            continue;
        }
        if (!options.folder.isEmpty())
            return std::nullopt;
        options.folder = a;
    }
    // Exactly one of --listing and a folder is required: both, or neither, is an error.
    if (options.listing == !options.folder.isEmpty())
        return std::nullopt;
    return options;
}

// Threads that keep cores busy with arithmetic while the runs go on.
class Load {
public:
    explicit Load(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                // volatile keeps the arithmetic from being optimised away, so each thread really
                // keeps a core busy.
                volatile double x = 1;
                while (!m_stop.load(std::memory_order_relaxed))
                    for (int k = 0; k < 100000; ++k)
                        x = x * 1.0000001 + 1e-9;
            });
    }
    // The stop flag is set and every thread joined before the object goes, so no thread reads
    // m_stop after it is destroyed.
    ~Load()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// One child in flight. number runs from 1 and names its report file, and the temporary home is
// removed with the entry when it is erased.
struct Running {
    int number = 0;
    std::unique_ptr<QProcess> process;
    std::unique_ptr<QTemporaryDir> home;
};

// Each child gets its own home and XDG folders inside the temporary folder, so runs share no
// settings, data or caches.
std::unique_ptr<QProcess> startRun(const Options& options, const QString& folder, const QTemporaryDir& home)
{
    auto process = std::make_unique<QProcess>();
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // Owner-only access, which the XDG runtime folder requires.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process->setProcessEnvironment(environment);
    // Both streams go to files in the home, which are read once the child has ended.
    process->setStandardOutputFile(home.filePath(QStringLiteral("out.txt")));
    process->setStandardErrorFile(home.filePath(QStringLiteral("err.txt")));
    QStringList arguments;
    if (options.listing) {
        arguments << QStringLiteral("--list") << folder;
    } else {
        const QString output = home.filePath(QStringLiteral("output"));
        QDir().mkpath(output);
        arguments << QStringLiteral("--resize") << folder << output;
    }
    // The same program is started again; main sees --list or --resize and becomes the child. start
    // returns at once, and a failure to start shows later as FailedToStart.
    process->start(QCoreApplication::applicationFilePath(), arguments);
    return process;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps up to atOnce children running, collects each one's outcome as it ends and prints a
// summary. It returns 1 when the photos could not be made, 0 when every run exited with status 0,
// and 2 otherwise.
int drive(const Options& options)
{
    QTemporaryDir work;
    QString folder = options.folder;
    if (options.listing) {
        std::printf("Making %d mixed photos with vips...\n", options.photos);
        std::fflush(stdout);
        folder = work.filePath(QStringLiteral("photos"));
        if (!korv::bench::makeMixedPhotos(folder, options.photos))
            return 1;
    }
    // Named by this process's id, so drivers running side by side keep their reports apart.
    const QString reports = QDir::temp().filePath(QStringLiteral("korv-stress-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(reports);
    std::printf("%s of %s: %d runs, %d at once, %d busy threads\n", options.listing ? "Listing" : "Resize",
                qPrintable(folder), options.runs, options.atOnce, options.load);
    std::fflush(stdout);

    // The busy threads start before the first run and are joined when drive returns.
    const Load load(options.load);
    QElapsedTimer timer;
    timer.start();
    std::vector<Running> running;
    int started = 0;
    int finished = 0;
    int crashes = 0;
    std::map<QString, int> outcomes;
    while (finished < options.runs) {
        while (started < options.runs && int(running.size()) < options.atOnce) {
            // started is raised before use, so runs are numbered 1 to runs.
            Running run{++started, nullptr, std::make_unique<QTemporaryDir>()};
            run.process = startRun(options, folder, *run.home);
            running.push_back(std::move(run));
        }
        for (auto it = running.begin(); it != running.end();) {
            QProcess& process = *it->process;
            // A child still running keeps its place. The 20 ms wait is also what paces the loop:
            // at most 20 ms per running child per pass.
            if (process.state() != QProcess::NotRunning && !process.waitForFinished(20)) {
                ++it;
                continue;
            }
            ++finished;
            // A child that never started counts as a crash; its exit code then means nothing.
            const bool crashed = process.exitStatus() == QProcess::CrashExit || process.error() == QProcess::FailedToStart;
            const QByteArray errors = readFile(it->home->filePath(QStringLiteral("err.txt")));
            QString outcome = crashed ? QStringLiteral("crashed") : QStringLiteral("exit %1").arg(process.exitCode());
            // A nonzero exit counts as a failure as well, for example 1 from a child that rejected
            // its arguments. Its standard error is kept as run<number>.txt.
            if (crashed || process.exitCode() != 0) {
                ++crashes;
                const QString report = QDir(reports).filePath(QStringLiteral("run%1.txt").arg(it->number));
                QFile file(report);
                if (file.open(QIODevice::WriteOnly))
                    file.write(errors);
                std::printf("run %d: %s, backtrace in %s\n", it->number, qPrintable(outcome), qPrintable(report));
            }
            // The map orders outcomes by their text, so the summary reads for example "crashed 2;
            // exit 0 98;".
            ++outcomes[outcome];
            it = running.erase(it);
            // Progress after every 50th run that ends.
            if (finished % 50 == 0) {
                std::printf("%d runs, %d failed, %.0f s\n", finished, crashes, timer.elapsed() / 1000.0);
                std::fflush(stdout);
            }
        }
    }
    std::printf("\n%d runs in %.0f s:", finished, timer.elapsed() / 1000.0);
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %s %d;", qPrintable(outcome), count);
    std::printf(" %d crashed or failed\n", crashes);
    // The reports folder stays only when some run failed.
    if (crashes == 0)
        QDir(reports).removeRecursively();
    return crashes == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The role is chosen from the first argument alone, before any application object is made.
    const bool child = argc > 1 && (std::strcmp(argv[1], "--resize") == 0 || std::strcmp(argv[1], "--list") == 0);
    if (child) {
        // As the program starts.
        korv::platform::reusePictureMemory();
        // A full QApplication for the window, with the organisation and application names that Qt
        // uses for settings and standard paths.
        QApplication app(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("TessvikAppCom"));
        QApplication::setApplicationName(QStringLiteral("Korvalume"));
        const int status = korv::bench::runStressChild(QApplication::arguments().mid(1));
        // -1 (no run named) becomes exit status 1.
        return status < 0 ? 1 : status;
    }
    // The driver shows no window, so a core application is enough.
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(QCoreApplication::arguments().mid(1));
    if (!options) {
        std::fprintf(stderr, "Usage: bench_stress [--runs N] [--at-once K] [--load L] FOLDER\n"
                             "       bench_stress --listing [--runs N] [--at-once K] [--load L] [--photos P]\n");
        return 1;
    }
    return drive(*options);
}
