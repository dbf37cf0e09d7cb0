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

Run runTool(const QString& program, const QStringList& arguments)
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
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const Run run{timer.nsecsElapsed() / 1e9, usage.ru_maxrss};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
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
