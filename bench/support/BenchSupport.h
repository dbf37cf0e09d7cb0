#pragma once

#include <QString>
#include <QStringList>

namespace korv::bench {

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    bool succeeded = true;
};

// The camera photo bench/prepare-photos makes, or the one KORV_BENCH_PHOTO names.
QString benchPhoto();

// Runs an outside tool to its end and measures its time and its own peak memory (wait4);
// succeeded tells whether it exited with status 0. With output, its standard output is
// collected there instead of shown.
Run runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// This process's peak memory so far, in kilobytes.
long ownPeakKilobytes();

}  // namespace korv::bench
