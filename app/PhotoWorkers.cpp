/*
 * Keeps one shared account of photo work. Worker count and memory budget come from the settings or
 * from the machine, and prepare() applies them. take() and giveBack() track the bytes and photos
 * in work and pass each new photo count to the filter kernels and libvips. Tasks counts the jobs
 * one caller hands to the shared threads, so that caller can wait for them.
 */
#include "app/PhotoWorkers.h"

#include "platform/filters/FilterThreads.h"
#include "platform/imageio/VipsRuntime.h"
#include "platform/ui/UserDefaults.h"

#include <QFile>

#include <algorithm>
#include <thread>

namespace korv {
namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kMostDefaultBudget = 4096 * kMiB;
// Where the kernel does not tell the available memory.
constexpr qint64 kAssumedAvailable = 2048 * kMiB;

// Reads MemAvailable, which is in kB: "MemAvailable: 8000000 kB" gives 8000000 × 1024 bytes. An
// unopenable file, a missing line or a non-positive number falls back to kAssumedAvailable.
qint64 availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return kAssumedAvailable;
    for (const QByteArray& line : meminfo.readAll().split('\n'))
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> words = line.simplified().split(' ');
            bool ok = false;
            const qint64 kib = words.value(1).toLongLong(&ok);
            if (ok && kib > 0)
                return kib * 1024;
        }
    return kAssumedAvailable;
}

// Floors the count at 1, so zero photos in work is reported as one.
void sharePhotoCores(int photos)
{
    platform::setPhotosAtOnce(std::max(1, photos));
    platform::setVipsPhotosAtOnce(std::max(1, photos));
}

}  // namespace

PhotoWorkers& PhotoWorkers::shared()
{
    static PhotoWorkers workers;
    return workers;
}

int PhotoWorkers::workerCount()
{
    // A setting above 256 is held to 256. hardware_concurrency() may return 0, hence the floor of
    // 1.
    const qint64 chosen = platform::UserDefaults::standard().integerForKey(QStringLiteral("BatchWorkers"));
    if (chosen > 0)
        return int(std::min<qint64>(chosen, 256));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

qint64 PhotoWorkers::memoryBudget()
{
    const qint64 chosen = platform::UserDefaults::standard().integerForKey(QStringLiteral("BatchMemoryBudget"));
    if (chosen > 0)
        return chosen * kMiB;
    // With 6 GiB available the budget is 3 GiB; with 10 GiB it stops at the 4096 MiB ceiling.
    return std::min(kMostDefaultBudget, availableMemory() / 2);
}

void PhotoWorkers::prepare()
{
    m_threads.setMaximum(workerCount());
    m_budget = memoryBudget();
}

bool PhotoWorkers::take(qint64 bytes, bool evenOver)
{
    // Negative sizes count as 0. Every successful take, even of 0 bytes, adds one photo, which
    // giveBack() takes off again.
    bytes = std::max<qint64>(0, bytes);
    if (!evenOver && m_taken + bytes > m_budget)
        return false;
    m_taken += bytes;
    sharePhotoCores(++m_photos);
    return true;
}

void PhotoWorkers::giveBack(qint64 bytes)
{
    // Both totals stop at zero, so a surplus giveBack() cannot make them negative.
    m_taken = std::max<qint64>(0, m_taken - std::max<qint64>(0, bytes));
    m_photos = std::max(0, m_photos - 1);
    sharePhotoCores(m_photos);
}

PhotoWorkers::Tasks::~Tasks() { wait(); }

void PhotoWorkers::Tasks::start(std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // Counted before the job is queued, so a wait() right after start() cannot return early.
        ++m_running;
    }
    shared().m_threads.run([this, task = std::move(task)]() mutable {
        task();
        // What the task captured goes before its caller may stop waiting.
        task = nullptr;
        finished();
    });
}

void PhotoWorkers::Tasks::wait()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_allDone.wait(lock, [this] { return m_running == 0; });
}

void PhotoWorkers::Tasks::finished()
{
    // Notified under the lock: the waiter cannot return, and the tasks object cannot go,
    // before this thread is done with it.
    const std::lock_guard<std::mutex> lock(m_lock);
    --m_running;
    m_allDone.notify_all();
}

}  // namespace korv
