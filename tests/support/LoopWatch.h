#pragma once

// Watches the running process while it lives: how long its event loop at most took to get to an
// event that arrived (a thread of the watch's own posts one every few milliseconds), and the
// most memory it held. The wait is counted in the processor time the loop's thread spent
// meanwhile, so that a machine busy with other work, which keeps the thread waiting for a
// processor, does not count as a loop held up by the program's own work.

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

#include <time.h>

namespace korv::test {

class LoopWatch : public QObject {
public:
    LoopWatch();
    ~LoopWatch() override;
    LoopWatch(const LoopWatch&) = delete;
    LoopWatch& operator=(const LoopWatch&) = delete;

    // The most processor time the loop's thread spent before it took an event posted to it,
    // in milliseconds.
    qint64 longestPause() const { return m_longestPause / 1000000; }
    // The most memory the process held since the watch started, beyond what it held then, in bytes.
    qint64 memoryGrowth() const { return m_highestMemory - m_startMemory; }

    // The memory the process holds now (its resident set), in bytes.
    static qint64 residentMemory();
    // Runs an event loop as the program's own runs, turning without pause (QTest::qWait and
    // qWaitFor sleep between turns), until done answers true or timeout milliseconds passed;
    // answers done's last answer.
    static bool runUntil(const std::function<bool()>& done, int timeout);

protected:
    bool event(QEvent* event) override;

private:
    // Nanoseconds of processor time the loop's thread has spent.
    qint64 loopThreadTime() const;

    clockid_t m_loopClock{};
    std::atomic<qint64> m_longestPause{0};
    const qint64 m_startMemory;
    std::atomic<qint64> m_highestMemory;
    std::atomic<bool> m_stop{false};
    std::thread m_prober;
};

}  // namespace korv::test
