#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korv {

// Threads that run jobs in the order given, at most a set number at once; a thread is started
// when a job finds none waiting, and stays for the next. Jobs and threads are handed over
// through a standard mutex and condition variable, which ThreadSanitizer follows (Qt's thread
// pool hands its jobs over under locks it cannot see, as Qt is built without it). The
// destructor lets the queued jobs finish.
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Threads beyond a lowered maximum leave once their job is done.
    void setMaximum(int threads);
    void run(std::function<void()> job);

private:
    void serve();
    bool surplus() const { return m_live > m_maximum; }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    int m_maximum = 1;
    int m_live = 0;
    int m_idle = 0;
    bool m_stopping = false;
};

}  // namespace korv
