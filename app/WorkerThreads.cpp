/*
 * A small thread pool. run() queues a job and wakes an idle thread, or starts a new one while
 * fewer than the maximum are live. Threads take jobs in queue order and wait when there are none.
 * A thread ends when surplus() holds, or when stopping with an empty queue.
 */
#include "app/WorkerThreads.h"

#include <algorithm>

namespace korv {

WorkerThreads::~WorkerThreads()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerThreads::setMaximum(int threads)
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_maximum = std::max(1, threads);
    }
    // Wakes the waiting threads so each checks surplus() again.
    m_wake.notify_all();
}

void WorkerThreads::run(std::function<void()> job)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_jobs.push_back(std::move(job));
    if (m_idle > 0) {
        m_wake.notify_one();
        return;
    }
    if (m_live < m_maximum) {
        ++m_live;
        m_threads.emplace_back([this] { serve(); });
    }
}

void WorkerThreads::serve()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // While stopping, a thread keeps draining the queue before it leaves.
        if (surplus() || (m_stopping && m_jobs.empty()))
            break;
        if (m_jobs.empty()) {
            ++m_idle;
            m_wake.wait(lock);
            --m_idle;
            continue;
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        // The job and what it captured are destroyed before the lock is taken again.
        job = nullptr;
        lock.lock();
    }
    --m_live;
}

}  // namespace korv
