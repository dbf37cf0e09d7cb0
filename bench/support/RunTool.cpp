// Outside tools run and measured alike: wall and CPU time, and the memory of the whole process
// tree, so that a peer spread over several processes is weighed as a whole.
#include "bench/support/BenchSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The process's own environment, which environmentWith starts from.
extern char** environ;

namespace korv::bench {
namespace {

constexpr int kSampleMilliseconds = 10;

// A process and its descendants now; each thread keeps the list of the children it started.
long treeResidentKilobytes(pid_t pid)
{
    // The process's resident memory plus, recursively, that of every child listed by each of its
    // threads. A process that has gone adds 0, and the error code keeps the iterator from throwing
    // on a missing folder.
    long sum = residentKilobytes(pid);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        while (children >> child)
            sum += treeResidentKilobytes(child);
    }
    return sum;
}

// This process's environment with the entries set, replacing entries of the same names.
std::vector<QByteArray> environmentWith(const QStringList& entries)
{
    std::vector<QByteArray> result;
    const auto named = [&entries](const QByteArray& entry) {
        // The name keeps its '=', so a given PATH=... replaces PATH but not PATHX.
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        return std::any_of(entries.cbegin(), entries.cend(),
                           [&name](const QString& e) { return e.toLocal8Bit().startsWith(name); });
    };
    for (char** e = environ; *e; ++e)
        if (!named(QByteArray(*e)))
            result.emplace_back(*e);
    // The given entries are appended after the inherited ones.
    for (const QString& e : entries)
        result.push_back(e.toLocal8Bit());
    return result;
}

bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped, so wait4 below can still collect its status and usage.
    // While the child runs, WNOHANG returns 0 with si_pid left at 0, hence the pid check.
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

}  // namespace

long residentKilobytes(long pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    // statm counts pages, and its second field is the resident ones; 1000 pages of 4 KiB give 4000
    // kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Run runTool(const QString& program, const QStringList& arguments, QByteArray* output, const QStringList& environment)
{
    // The byte arrays must outlive argv, whose pointers point into them until exec.
    QList<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& a : arguments)
        storage << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environmentStorage = environmentWith(environment);
    std::vector<char*> envp;
    for (QByteArray& e : environmentStorage)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    // When the pipe cannot be made, output is not captured.
    if (output && pipe2(pipeEnds, O_CLOEXEC) != 0)
        output = nullptr;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        if (output)
            dup2(pipeEnds[1], STDOUT_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        // 127 when exec fails, which the parent reads as a failed run.
        _exit(127);
    }
    // The parent closes its copy of the write end, so reads reach end of file once the tool and
    // its descendants close theirs.
    if (output)
        close(pipeEnds[1]);
    if (pid < 0) {
        if (output)
            close(pipeEnds[0]);
        std::fprintf(stderr, "%s could not be started\n", qPrintable(program));
        return Run{.succeeded = false};
    }

    // Readable the moment the process ends, so its end is timed between two samples.
    const int endSignal = int(syscall(SYS_pidfd_open, pid, 0));
    // If pidfd_open failed, endSignal is -1, and poll ignores negative descriptors, so the loop
    // simply samples on its timeout.
    int outputEnd = output ? pipeEnds[0] : -1;
    long sampledPeak = 0;
    double seconds = 0;
    // A read of 0 (end of file) or an error closes the pipe and stops further reads.
    const auto readOutput = [&] {
        char buffer[4096];
        const ssize_t got = read(outputEnd, buffer, sizeof buffer);
        if (got > 0) {
            output->append(buffer, got);
            return;
        }
        close(outputEnd);
        outputEnd = -1;
    };
    for (;;) {
        sampledPeak = std::max(sampledPeak, treeResidentKilobytes(pid));
        pollfd watched[2] = {{endSignal, POLLIN, 0}, {outputEnd, POLLIN, 0}};
        poll(watched, 2, kSampleMilliseconds);
        if (outputEnd >= 0 && watched[1].revents)
            readOutput();
        // The end is checked with waitid, not with the pidfd's event, so the loop also ends
        // without a pidfd.
        if (hasEnded(pid)) {
            seconds = timer.nsecsElapsed() / 1e9;
            break;
        }
    }
    // Output still buffered in the pipe after the end is read to end of file.
    while (outputEnd >= 0)
        readOutput();
    if (endSignal >= 0)
        close(endSignal);

    int status = 0;
    rusage usage{};
    // Reaps the child. rusage covers it and every descendant it waited for.
    wait4(pid, &status, 0, &usage);
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                       + usage.ru_stime.tv_usec / 1e6;
    if (!succeeded)
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return Run{.seconds = seconds,
               .cpuSeconds = cpu,
               .peakKilobytes = std::max(sampledPeak, usage.ru_maxrss),
               .succeeded = succeeded};
}

// Writes the files' bare names, one per line, to a temporary list for xargs. With 10 files on 4
// cores, perGroup is 3, so the groups hold 3, 3, 3 and 1 names. Each /bin/sh first changes into
// the first file's folder; the trailing "sh" is its $0, so the names arrive as "$@". An empty list
// or a list file that cannot be opened returns a failed Run.
Run runWide(const QString& script, const QStringList& files)
{
    QTemporaryFile list;
    if (files.isEmpty() || !list.open())
        return Run{.succeeded = false};
    for (const QString& file : files)
        list.write(QFileInfo(file).fileName().toLocal8Bit() + '\n');
    list.flush();
    const int groups = cores();
    const int perGroup = int((files.size() + groups - 1) / groups);
    const QString inFolder =
        QStringLiteral("cd %1 || exit 1\n%2").arg(shellQuoted(QFileInfo(files.first()).absolutePath()), script);
    return runTool(QStringLiteral("/usr/bin/xargs"),
                   {QStringLiteral("-a"), list.fileName(), QStringLiteral("-d"), QStringLiteral("\\n"),
                    QStringLiteral("-P"), QString::number(groups), QStringLiteral("-n"), QString::number(perGroup),
                    QStringLiteral("/bin/sh"), QStringLiteral("-c"), inFolder, QStringLiteral("sh")},
                   nullptr,
                   {QStringLiteral("VIPS_CONCURRENCY=1"), QStringLiteral("OMP_NUM_THREADS=1"),
                    QStringLiteral("MAGICK_THREAD_LIMIT=1")});
}

}  // namespace korv::bench
