#include "app/BatchPool.h"

#include "platform/filters/FilterThreads.h"
#include "platform/imageio/VipsRuntime.h"
#include "platform/ui/UserDefaults.h"

#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <thread>
#include <vector>

namespace korv {
namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kMostDefaultBudget = 4096 * kMiB;
// Where the kernel does not tell the available memory.
constexpr qint64 kAssumedAvailable = 2048 * kMiB;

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

}  // namespace

int BatchPool::workerCount()
{
    const qint64 chosen = platform::UserDefaults::standard().integerForKey(QStringLiteral("BatchWorkers"));
    if (chosen > 0)
        return int(std::min<qint64>(chosen, 256));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

qint64 BatchPool::memoryBudget()
{
    const qint64 chosen = platform::UserDefaults::standard().integerForKey(QStringLiteral("BatchMemoryBudget"));
    if (chosen > 0)
        return chosen * kMiB;
    return std::min(kMostDefaultBudget, availableMemory() / 2);
}

int BatchPool::run(const Plan& plan)
{
    if (plan.count <= 0)
        return 0;
    const int workers = std::max(1, std::min({workerCount(), plan.count,
                                              plan.maxAtOnce > 0 ? plan.maxAtOnce : plan.count}));
    const qint64 budget = memoryBudget();

    QThreadPool threads;
    threads.setMaxThreadCount(workers);
    QEventLoop loop;
    // Lives on the GUI thread: the workers' news reaches the loop through it.
    QObject inbox;

    std::vector<qint64> bytes(size_t(plan.count), 0);
    std::vector<char> done(size_t(plan.count), 0);
    std::vector<int> freeSlots;
    for (int slot = workers - 1; slot >= 0; --slot)
        freeSlots.push_back(slot);
    int started = 0;
    int running = 0;
    int collected = 0;
    qint64 inUse = 0;
    bool stopped = false;
    bool collecting = false;

    std::function<void()> startMore;
    const auto over = [&] { return running == 0 && (stopped || started == plan.count); };
    // One photo per turn of the event loop, so that the window shows each step and answers
    // input between them; a finished photo's handler may turn the loop itself meanwhile.
    std::function<void()> collect = [&] {
        if (collecting)
            return;
        if (collected < started && done[size_t(collected)]) {
            collecting = true;
            plan.finished(collected++);
            collecting = false;
            if (collected < started && done[size_t(collected)])
                QMetaObject::invokeMethod(&inbox, [&collect] { collect(); }, Qt::QueuedConnection);
        }
        if (over() && collected == started)
            loop.quit();
    };
    const auto finishedOne = [&](int index, int slot) {
        done[size_t(index)] = 1;
        inUse -= bytes[size_t(index)];
        freeSlots.push_back(slot);
        --running;
        startMore();
        collect();
    };
    startMore = [&] {
        while (!stopped && started < plan.count && !freeSlots.empty()) {
            if (plan.stopRequested && plan.stopRequested()) {
                stopped = true;
                break;
            }
            const int index = started;
            const qint64 need = plan.workingBytes ? std::max<qint64>(0, plan.workingBytes(index)) : 0;
            if (running > 0 && inUse + need > budget)
                break;
            bytes[size_t(index)] = need;
            inUse += need;
            const int slot = freeSlots.back();
            freeSlots.pop_back();
            ++started;
            ++running;
            platform::setPhotosAtOnce(running);
            platform::setVipsPhotosAtOnce(running);
            threads.start([&plan, &inbox, &finishedOne, index, slot] {
                plan.work(index, slot);
                QMetaObject::invokeMethod(&inbox, [&finishedOne, index, slot] { finishedOne(index, slot); },
                                          Qt::QueuedConnection);
            });
        }
        platform::setPhotosAtOnce(std::max(1, running));
        platform::setVipsPhotosAtOnce(std::max(1, running));
    };

    // Started from the loop, so that what was asked of the window before the run is seen first.
    QMetaObject::invokeMethod(&inbox, [&] {
        startMore();
        collect();
    }, Qt::QueuedConnection);
    loop.exec();
    threads.waitForDone();
    platform::setPhotosAtOnce(1);
    platform::setVipsPhotosAtOnce(1);
    return collected;
}

}  // namespace korv
