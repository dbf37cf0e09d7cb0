// The live preview's drawings off the window's thread: the window's loop runs meanwhile, a newer
// request takes the place of an older one, and only the newest picture is shown.
#include "app/PreviewWorker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korv {
namespace {

// Holds a drawing until it is opened.
class Gate {
public:
    void open()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_open = true;
        }
        m_wake.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_open = false;
};

// Drawings whose pictures are told apart by their width; what was drawn and shown is counted.
class PreviewWorkerTest : public ::testing::Test {
protected:
    PreviewWorker::Drawing drawing(int width, Gate* gate = nullptr)
    {
        return [this, width, gate] {
            started = true;
            if (gate)
                gate->pass();
            ++drawn;
            return platform::Image(width, 1);
        };
    }
    PreviewWorker::Shown show()
    {
        return [this](const platform::Image& picture) { shown << picture.width(); };
    }

    std::atomic<bool> started{false};
    std::atomic<int> drawn{0};
    QList<int> shown;
};

TEST_F(PreviewWorkerTest, TheWindowsLoopRunsWhileADrawingIsInHandAndOnlyTheNewestPictureIsShown)
{
    PreviewWorker worker;
    Gate gate;
    worker.request(drawing(1, &gate), show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }));
    EXPECT_TRUE(worker.pending());

    // Two more while the first is drawn: the second waits and the third takes its place.
    worker.request(drawing(2), show());
    worker.request(drawing(3), show());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.pending(); }));
    QTest::qWait(20);
    EXPECT_EQ(shown, QList<int>{3});
    EXPECT_EQ(drawn.load(), 2);
}

TEST_F(PreviewWorkerTest, ACancelDropsThePictureInHandAndTheOneWaiting)
{
    PreviewWorker worker;
    Gate gate;
    worker.request(drawing(1, &gate), show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    worker.request(drawing(2), show());
    worker.cancel();
    EXPECT_FALSE(worker.pending());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.load() == 1; }));
    QTest::qWait(50);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(drawn.load(), 1);

    // A request after the cancel is drawn and shown.
    worker.request(drawing(4), show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.pending(); }));
    EXPECT_EQ(shown, QList<int>{4});
}

TEST_F(PreviewWorkerTest, AWorkerGoingAwayLetsItsDrawingEndAndShowsNothing)
{
    Gate gate;
    {
        PreviewWorker worker;
        worker.request(drawing(1, &gate), show());
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
        worker.request(drawing(2), show());
        gate.open();
    }
    QTest::qWait(20);
    EXPECT_EQ(drawn.load(), 1);
    EXPECT_TRUE(shown.isEmpty());
}

// The drawing in hand ends before the worker goes away, and nothing turns the window's loop
// between: the request waiting then is never started.
TEST_F(PreviewWorkerTest, ARequestStillWaitingWhenTheWorkerGoesAwayIsNeverDrawn)
{
    Gate gate;
    {
        PreviewWorker worker;
        worker.request(drawing(1, &gate), show());
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
        worker.request(drawing(2), show());
        gate.open();
        while (drawn.load() < 1)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QTest::qWait(20);
    EXPECT_EQ(drawn.load(), 1);
    EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
}  // namespace korv
