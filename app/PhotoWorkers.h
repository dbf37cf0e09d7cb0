#pragma once

#include "app/WorkerThreads.h"

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace korv {

// What photos worked on side by side may take of the machine, shared by batch runs and the
// photo list's read-ahead so that the two together stay within it: one set of worker threads,
// and one account of the memory the photos in work hold (each photo's estimated working bytes).
// libvips and the filter kernels split each photo over the cores the photos in work leave it.
// Used on the GUI thread; only the tasks run elsewhere.
class PhotoWorkers {
public:
    static PhotoWorkers& shared();

    // "BatchWorkers": 0 or missing uses every core.
    static int workerCount();
    // "BatchMemoryBudget" in MB; 0 or missing: half the available memory, at most 4 GB.
    static qint64 memoryBudget();

    // Reads the settings again (threads and budget); a run or a fill calls it as it starts.
    void prepare();

    // Takes bytes for one photo from the budget when they fit beside those taken already, and
    // whatever their number with evenOver: a caller with no photo in work must be able to go on.
    bool take(qint64 bytes, bool evenOver);
    // Gives back what take() took for one photo.
    void giveBack(qint64 bytes);

    // The tasks one caller starts on the workers, in the order started. wait() returns once each
    // has returned and dropped what it captured, so that what they refer to may go; the
    // destructor waits.
    class Tasks {
    public:
        Tasks() = default;
        ~Tasks();
        Tasks(const Tasks&) = delete;
        Tasks& operator=(const Tasks&) = delete;

        void start(std::function<void()> task);
        void wait();

    private:
        friend class PhotoWorkers;
        void finished();

        std::mutex m_lock;
        std::condition_variable m_allDone;
        int m_running = 0;
    };

private:
    PhotoWorkers() = default;

    WorkerThreads m_threads;
    qint64 m_budget = 0;
    qint64 m_taken = 0;
    int m_photos = 0;
};

}  // namespace korv
