#pragma once

#include "bench/support/BenchSupport.h"

#include <QStringList>

class cGUIcontrols;

namespace korv::bench {

struct BatchFunction;

// One batch run through the main window's process button, measured in a process of its own so
// that its time and peak memory are its own.
struct ButtonRun {
    // The whole process: start, window, listing the photos, the run, exit.
    Run process;
    // From the click to the end of the run, and the CPU time of every thread in that span.
    double clickSeconds = 0;
    double clickCpuSeconds = 0;
    // The process's peak before the click (start, window, listing), and what it held after the run.
    long listedPeakKilobytes = 0;
    long residentAfterKilobytes = 0;
    // The memory budget the run divided among the photos it worked on at once.
    long budgetKilobytes = 0;
    // The longest wait of a 10 ms timer on the window's thread during the run.
    long longestPauseMilliseconds = 0;
    // How far the progress bar came, 1 at its end.
    double progress = 0;
    // The run's lines in the run log that name a photo that was not processed.
    QStringList failures;
    // The text under the progress bar after the run.
    QString summary;
    // Files in the output folder after the run.
    int written = 0;
};

// Runs program (this benchmark) as "--run KEY INPUT OUTPUT" with a private home folder under
// home, and reads what that step prints.
ButtonRun measureButtonRun(const QString& program, const BatchFunction& function, const QString& input,
                           const QString& output, const QString& home);

// The step itself, in the child: adds every file of the input folder to the photo list, sets
// the function on the window, clicks the process button and waits for the end of the run, then
// prints its figures. Answers the exit status, or -1 when arguments name no step.
int runButtonStep(const QStringList& arguments);

// The run may end inside the click (one photo after the other on this thread) or later, with
// photos processed elsewhere and the window collecting the results: either way it is over
// when the window says no run is going on.
void waitForTheEnd(const cGUIcontrols& gui);

}  // namespace korv::bench
