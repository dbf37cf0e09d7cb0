#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

namespace korv {

// Runs the photos of a batch side by side on the photo workers (PhotoWorkers), as many at once as
// the workers and the memory budget they share with the photo list allow, and hands each finished
// photo back to the GUI thread in list order. The GUI thread keeps turning its event loop
// meanwhile: it only starts photos and collects them.
class BatchPool {
public:
    struct Plan {
        int count = 0;
        // Bytes photo i needs while it is worked on; read on the GUI thread just before it starts.
        std::function<qint64(int index)> workingBytes;
        // The work of photo i on a worker; slot (0 to workers - 1) is the worker's own, no
        // other photo uses it at the same time.
        std::function<void(int index, int slot)> work;
        // On the GUI thread, in list order, after photo i's work.
        std::function<void(int index)> finished;
        // Asked on the GUI thread before each photo starts: true starts no further photo.
        std::function<bool()> stopRequested;
        // Asked on the GUI thread a few times a second while photos are in work: true stops
        // waiting for them, for work that may never return (a library call that hangs). Unset:
        // the run waits for every photo it started.
        std::function<bool()> leaveUnfinished;
        // On the GUI thread once the run stopped waiting: the photos whose work had not returned,
        // in list order (finished() came for each other started photo). Their work still refers
        // to what the plan refers to, so this answers and ends the program; should it return,
        // the run waits for them after all.
        std::function<void(const std::vector<int>& unfinished)> leftUnfinished;
        // At most this many photos at once (0: the workers' number).
        int maxAtOnce = 0;
    };

    // Runs the plan and answers how many photos were finished; the photos not started after a
    // stop are left out. A photo starts whatever its size when none of the run's is in work.
    static int run(const Plan& plan);
};

}  // namespace korv
