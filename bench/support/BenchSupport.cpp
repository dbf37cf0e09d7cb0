#include "bench/support/BenchSupport.h"

#include <QElapsedTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace korv::bench {

QString benchPhoto()
{
    if (const char* path = std::getenv("KORV_BENCH_PHOTO"))
        return QString::fromLocal8Bit(path);
    return QStringLiteral(KORV_SOURCE_DIR "/build/bench-photos/camera.jpg");
}

Run runTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QList<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& a : arguments)
        storage << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    int pipeEnds[2] = {-1, -1};
    if (output && pipe(pipeEnds) != 0)
        output = nullptr;
    const pid_t pid = fork();
    if (pid == 0) {
        if (output) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (output) {
        close(pipeEnds[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, got);
        close(pipeEnds[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const Run run{timer.nsecsElapsed() / 1e9, usage.ru_maxrss, succeeded};
    if (!succeeded)
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return run;
}

long ownPeakKilobytes()
{
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    return self.ru_maxrss;
}

}  // namespace korv::bench
