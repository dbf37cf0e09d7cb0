#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korv::bench {

struct Run {
    // Wall time from the start of the process to its end.
    double seconds = 0;
    // User and system time of the process and of every process it waited for.
    double cpuSeconds = 0;
    long peakKilobytes = 0;
    bool succeeded = true;
};

// The camera photo bench/prepare-photos makes, or the one KORV_BENCH_PHOTO names.
QString benchPhoto();

// Copies photo into folder as photo000.jpg, photo001.jpg, ... (the photo's own extension);
// the copies' paths in order, or none when a copy failed.
QStringList copyPhoto(const QString& photo, const QString& folder, int copies);

// The text in single quotes for /bin/sh.
QString shellQuoted(const QString& text);

// The cores the peers are given: the machine's, as `nproc` counts them.
int cores();

// The middle of the values (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// Runs an outside tool to its end and measures it. peakKilobytes is the largest resident
// memory of the tool and its descendants at once (sampled every 10 ms, shared pages counted
// in each process), and never less than the peak of its largest single process (wait4).
// succeeded tells whether it exited with status 0. With output, its standard output is
// collected there instead of shown; environment entries ("NAME=value") are set for the tool
// alone.
Run runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
            const QStringList& environment = {});

// A peer given every core, as a person runs it over many photos: the files (all in one folder)
// are split into groups of ceil(files / cores), and `xargs -P<cores>` starts one /bin/sh per
// group in that folder, which runs script with the group's file names (no folder) as "$@".
// Each process keeps to one thread (VIPS_CONCURRENCY=1, OMP_NUM_THREADS=1,
// MAGICK_THREAD_LIMIT=1), so the tool starts once per group rather than once per file, and the
// cores are not over-booked.
Run runWide(const QString& script, const QStringList& files);

// The script for runWide that runs command once per file: in command, "$f" is the file's name
// and "$o" the output folder's path joined with the name without its extension.
QString eachFile(const QString& outputFolder, const QString& command);

// This process's peak memory so far, in kilobytes.
long ownPeakKilobytes();

// The user and system time of every thread of this process so far, in seconds.
double ownCpuSeconds();

// The memory a process holds now (resident, shared pages included), in kilobytes; 0 when it
// has gone.
long residentKilobytes(long pid);

}  // namespace korv::bench
