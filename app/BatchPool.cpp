#include "app/BatchPool.h"

#include "app/PhotoWorkers.h"

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace korv {
namespace {

// How often a run with photos in work asks whether to stop waiting for them.
constexpr int kGiveUpPollMilliseconds = 100;

// The photos the workers have finished. A worker adds its photo under the lock and wakes the GUI
// thread through an event counter; the GUI thread takes the photos under the same lock. Nothing
// of Qt's is made or touched on the workers, and each photo's results pass through a lock of
// ours, which a checking build (ThreadSanitizer) follows, as it cannot follow Qt's own.
class FinishedPhotos {
public:
    explicit FinishedPhotos(std::function<void(int index, int slot)> take)
        : m_take(std::move(take))
        , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (m_wake >= 0) {
            m_notifier.emplace(m_wake, QSocketNotifier::Read);
            QObject::connect(&*m_notifier, &QSocketNotifier::activated, [this] { deliver(); });
        } else {
            // Without a counter to spare, the GUI thread looks every few milliseconds.
            QObject::connect(&m_poll, &QTimer::timeout, [this] { deliver(); });
            m_poll.start(kPollMilliseconds);
        }
    }
    ~FinishedPhotos()
    {
        m_notifier.reset();
        if (m_wake >= 0)
            close(m_wake);
    }
    FinishedPhotos(const FinishedPhotos&) = delete;
    FinishedPhotos& operator=(const FinishedPhotos&) = delete;

    // On the worker, once the photo's work is done.
    void add(int index, int slot)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_finished.emplace_back(index, slot);
        if (m_wake >= 0)
            eventfd_write(m_wake, 1);
    }

private:
    static constexpr int kPollMilliseconds = 5;

    void deliver()
    {
        std::vector<std::pair<int, int>> finished;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            eventfd_t count = 0;
            if (m_wake >= 0)
                eventfd_read(m_wake, &count);
            finished.swap(m_finished);
        }
        for (const auto& [index, slot] : finished)
            m_take(index, slot);
    }

    std::function<void(int, int)> m_take;
    std::mutex m_lock;
    std::vector<std::pair<int, int>> m_finished;
    int m_wake;
    std::optional<QSocketNotifier> m_notifier;
    QTimer m_poll;
};

}  // namespace

int BatchPool::run(const Plan& plan)
{
    if (plan.count <= 0)
        return 0;
    PhotoWorkers& shared = PhotoWorkers::shared();
    shared.prepare();
    const int workers = std::max(1, std::min({PhotoWorkers::workerCount(), plan.count,
                                              plan.maxAtOnce > 0 ? plan.maxAtOnce : plan.count}));

    QEventLoop loop;
    // Lives on the GUI thread: the run posts its own next steps to it.
    QObject inbox;

    std::vector<qint64> bytes(size_t(plan.count), 0);
    std::vector<char> done(size_t(plan.count), 0);
    std::vector<int> freeSlots;
    for (int slot = workers - 1; slot >= 0; --slot)
        freeSlots.push_back(slot);
    int started = 0;
    int running = 0;
    int collected = 0;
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
    FinishedPhotos news([&](int index, int slot) {
        done[size_t(index)] = 1;
        shared.giveBack(bytes[size_t(index)]);
        freeSlots.push_back(slot);
        --running;
        startMore();
        collect();
    });
    // Waited for before what the tasks refer to goes.
    PhotoWorkers::Tasks tasks;
    // Photos left in work when the run stopped waiting for them.
    std::vector<int> unfinished;
    QTimer giveUp;
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (collecting || running == 0 || !plan.leaveUnfinished())
            return;
        giveUp.stop();
        stopped = true;
        // The photos that came back are answered in list order; the others are named as left.
        collecting = true;
        for (int index = collected; index < started; ++index) {
            if (done[size_t(index)])
                plan.finished(index);
            else
                unfinished.push_back(index);
        }
        collecting = false;
        collected = started;
        loop.quit();
    });
    if (plan.leaveUnfinished && plan.leftUnfinished)
        giveUp.start(kGiveUpPollMilliseconds);
    startMore = [&] {
        while (!stopped && started < plan.count && !freeSlots.empty()) {
            if (plan.stopRequested && plan.stopRequested()) {
                stopped = true;
                break;
            }
            const int index = started;
            const qint64 need = plan.workingBytes ? std::max<qint64>(0, plan.workingBytes(index)) : 0;
            if (!shared.take(need, running == 0))
                break;
            bytes[size_t(index)] = need;
            const int slot = freeSlots.back();
            freeSlots.pop_back();
            ++started;
            ++running;
            tasks.start([&plan, &news, index, slot] {
                plan.work(index, slot);
                news.add(index, slot);
            });
        }
    };

    // Started from the loop, so that what was asked of the window before the run is seen first.
    QMetaObject::invokeMethod(&inbox, [&] {
        startMore();
        collect();
    }, Qt::QueuedConnection);
    loop.exec();
    if (!unfinished.empty())
        plan.leftUnfinished(unfinished);
    tasks.wait();
    for (const int index : unfinished)
        if (!done[size_t(index)])
            shared.giveBack(bytes[size_t(index)]);
    return collected - int(unfinished.size());
}

}  // namespace korv
