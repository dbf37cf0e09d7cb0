#pragma once

#include "bench/batch/ButtonRun.h"

#include <QString>

#include <vector>

namespace korv::bench {

struct BatchFunction;

struct BenchSetting {
    // This benchmark, started again for each measured run of the window.
    QString program;
    QString photo;
    // A temporary folder for the copies, the outputs and the window's home.
    QString work;
    // Each measurement this many times; the median is printed.
    int repeat = 1;
    // "BatchMemoryBudget" for the window in MB; 0 leaves its default.
    int budgetMegabytes = 0;
};

// The function through the process button on the files in input, setting.repeat times: the
// median of the times, the last run's other figures.
ButtonRun medianButtonRun(const BenchSetting& setting, const BatchFunction& function, const QString& input);

// The machine's load average over the last minute.
double loadAverage();

// Each function on copies of the photo through the process button, beside its peer given every
// core on the same files. False when a run failed.
bool printTable(const BenchSetting& setting, int copies, const std::vector<const BatchFunction*>& functions);

// The function on 20 copies and on copies: time per photo and peak memory side by side.
bool printGrowth(const BenchSetting& setting, int copies, const BatchFunction& function);

// The function on 20 copies of which the 11th is damaged: what was written, counted and named,
// how far the progress bar came and how long the window went without answering.
bool printDamagedRun(const BenchSetting& setting, const BatchFunction& function);

}  // namespace korv::bench
