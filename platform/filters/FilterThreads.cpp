/*
 * Keeps the thread limit and the number of photos processed at once in atomics, and
 * filterThreadLimit divides the one by the other. forEachRange decides from the total work how
 * many contiguous parts to make, runs part 0 on the caller and the others on new threads, joins
 * them all and then rethrows the first exception a part raised.
 */
#include "platform/filters/FilterThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korv::platform {
namespace {

// 0 means the machine's hardware thread count.
std::atomic<int> g_limit{0};
std::atomic<int> g_photosAtOnce{1};

// Below this much work (roughly pixels) a thread costs more than it saves.
constexpr qint64 kWorkPerThread = 1 << 16;

}  // namespace

int filterThreadLimit()
{
    const int limit = g_limit.load();
    // hardware_concurrency may return 0, hence the floor of 1. Example: 8 hardware threads and 3
    // photos give 8 / 3 = 2 threads per call.
    const int threads = limit > 0 ? limit : std::max(1, int(std::thread::hardware_concurrency()));
    return std::max(1, threads / std::max(1, g_photosAtOnce.load()));
}

void setFilterThreadLimit(int threads)
{
    g_limit.store(std::max(0, threads));
}

void setPhotosAtOnce(int photos) { g_photosAtOnce.store(std::max(1, photos)); }

void forEachRange(int count, qint64 costPerItem, const std::function<void(int, int)>& body)
{
    if (count <= 0)
        return;
    // Example: 1000 rows costing 1000 each give 1,000,000 / 65,536 = 15 parts, capped by an
    // 8-thread limit to 8; 100 items costing 100 give 0, raised to 1, so the call runs inline.
    const qint64 work = qint64(count) * std::max<qint64>(1, costPerItem);
    const int parts = int(std::min<qint64>({qint64(filterThreadLimit()), qint64(count),
                                            std::max<qint64>(1, work / kWorkPerThread)}));
    if (parts <= 1) {
        body(0, count);
        return;
    }
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&](int part) {
        // Part p covers [count·p/parts, count·(p+1)/parts), computed in 64 bits to avoid overflow;
        // count 10 in 3 parts gives [0,3), [3,6), [6,10).
        const int first = int(qint64(count) * part / parts);
        const int last = int(qint64(count) * (part + 1) / parts);
        try {
            body(first, last);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            // Only the first exception recorded is kept; later ones are dropped.
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(parts - 1));
    // If starting a thread throws, parts 1 to workers.size() already have threads and the
    // remaining parts run on the caller.
    try {
        for (int part = 1; part < parts; ++part)
            workers.emplace_back(run, part);
    } catch (...) {
        // No thread to be had: the parts without one run here.
        for (int part = int(workers.size()) + 1; part < parts; ++part)
            run(part);
    }
    run(0);
    // All threads are joined before rethrowing, because they refer to this frame's locals.
    for (std::thread& worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace korv::platform
