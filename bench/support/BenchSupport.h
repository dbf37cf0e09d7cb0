#pragma once

#include <QString>
#include <QStringList>

namespace korv::bench {

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
};

// The camera photo bench/prepare-photos makes, or the one KORV_BENCH_PHOTO names.
QString benchPhoto();

// Runs an outside tool to its end and measures its time and its own peak memory (wait4).
Run runTool(const QString& program, const QStringList& arguments);

// This process's peak memory so far, in kilobytes.
long ownPeakKilobytes();

}  // namespace korv::bench
