/*
 * Helpers the benchmarks share: they find and copy the test photo, build /bin/sh scripts for
 * runWide, and measure this process's own cost. None of them keeps state between calls.
 */
#include "bench/support/BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

namespace korv::bench {

QString benchPhoto()
{
    // The environment variable, when set, overrides the photo built into the source tree.
    if (const char* path = std::getenv("KORV_BENCH_PHOTO"))
        return QString::fromLocal8Bit(path);
    return QStringLiteral(KORV_SOURCE_DIR "/build/bench-photos/camera.jpg");
}

QStringList copyPhoto(const QString& photo, const QString& folder, int copies)
{
    QDir().mkpath(folder);
    const QString extension = QFileInfo(photo).suffix();
    QStringList files;
    for (int i = 0; i < copies; ++i) {
        // Three digits padded with zeros, so that i = 7 gives photo007, and names sort in order up
        // to 1000 copies.
        files << QStringLiteral("%1/photo%2.%3").arg(folder).arg(i, 3, 10, QLatin1Char('0')).arg(extension);
        // QFile::copy fails when the target already exists, so the folder must not already hold
        // these names.
        if (!QFile::copy(photo, files.last()))
            return {};
    }
    return files;
}

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    // Each ' becomes '\'' (close the quotes, an escaped quote, reopen), so it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

int cores()
{
    return std::max(1, QThread::idealThreadCount());
}

QString eachFile(const QString& outputFolder, const QString& command)
{
    // "for f" walks "$@". For f = b.jpg, s = b.jpg and o = OUT/b. The first failing command ends
    // the group with status 1.
    return QStringLiteral("for f; do s=${f##*/}; o=%1/${s%.*}; %2 || exit 1; done")
        .arg(shellQuoted(outputFolder), command);
}

long ownPeakKilobytes()
{
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    // On Linux, ru_maxrss is already in kilobytes.
    return self.ru_maxrss;
}

double ownCpuSeconds()
{
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // For {9, 1, 4, 3}, sorting gives {1, 3, 4, 9} and middle 2, so the result is (3 + 4) / 2 =
    // 3.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace korv::bench
