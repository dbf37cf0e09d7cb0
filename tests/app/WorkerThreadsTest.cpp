/*
 * Checks a job pool whose number of jobs running at once is capped by setMaximum. Every queued job
 * must run, no more jobs than the cap may overlap, and with a cap of one the jobs run in the order
 * they were queued. Overlap is the shared probe: it counts the jobs running and keeps the peak.
 * The first two tests end the pool's block before checking, so they expect its destruction to have
 * finished every job. The last test keeps one pool alive and spins until a counter reaches the job
 * count before it lowers the cap.
 */
#include "app/WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace korv {
namespace {

// Counts the jobs that run at the same moment; each job stays a while so that the others can
// start beside it if the threads let them.
struct Overlap {
    std::atomic<int> now{0};
    std::atomic<int> most{0};

    void job()
    {
        // ++now returns the count that includes this job.
        const int running = ++now;
        int seen = most.load();
        // Raises most to running only when running is larger; a failed compare-exchange reloads
        // seen, and a spurious failure just retries.
        while (running > seen && !most.compare_exchange_weak(seen, running)) {
        }
        // The pause keeps this job running long enough for others to start beside it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --now;
    }
};

class WorkerThreadsMaximum : public testing::TestWithParam<int> {};

TEST_P(WorkerThreadsMaximum, RunsEveryJobAndNoMoreAtOnceThanAllowed)
{
    Overlap overlap;
    std::atomic<int> done{0};
    {
        WorkerThreads threads;
        threads.setMaximum(GetParam());
        for (int i = 0; i < 40; ++i)
            threads.run([&] {
                overlap.job();
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 40);
    EXPECT_LE(overlap.most.load(), GetParam());
    // At least one job must have been recorded as running, which shows the probe ran at all.
    EXPECT_GE(overlap.most.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkerThreadsMaximum, testing::Values(1, 3, 8));

TEST(WorkerThreads, OneThreadRunsJobsInTheOrderGiven)
{
    std::mutex lock;
    std::vector<int> order;
    {
        WorkerThreads threads;
        threads.setMaximum(1);
        for (int i = 0; i < 20; ++i)
            threads.run([&, i] {
                // The vector is shared across jobs, so each push happens under the lock.
                const std::lock_guard<std::mutex> guard(lock);
                order.push_back(i);
            });
    }
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(order, expected);
}

TEST(WorkerThreads, LoweredMaximumHoldsForLaterJobs)
{
    Overlap overlap;
    WorkerThreads threads;
    threads.setMaximum(6);
    std::atomic<int> done{0};
    for (int i = 0; i < 12; ++i)
        threads.run([&] { ++done; });
    // The pool stays alive here, so the test spins until all 12 jobs have reported before it
    // lowers the cap.
    while (done.load() < 12)
        std::this_thread::yield();
    threads.setMaximum(2);
    std::atomic<int> later{0};
    for (int i = 0; i < 30; ++i)
        threads.run([&] {
            overlap.job();
            ++later;
        });
    while (later.load() < 30)
        std::this_thread::yield();
    EXPECT_LE(overlap.most.load(), 2);
}

}  // namespace
}  // namespace korv
