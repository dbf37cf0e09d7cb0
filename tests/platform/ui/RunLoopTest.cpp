/*
 * Checks that RunLoop::spin delivers queued calls and zero-delay timers that are waiting when it
 * is called, for short, zero, negative and NaN durations, and that spin may be called again from
 * inside a call it delivers.
 */
#include "platform/ui/RunLoop.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

using namespace korv::platform;

TEST(RunLoop, SpinningDeliversWaitingEvents)
{
    for (double seconds : {0.01, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        int queued = 0;
        int timers = 0;
        QObject receiver;
        QMetaObject::invokeMethod(&receiver, [&queued] { ++queued; }, Qt::QueuedConnection);
        QTimer::singleShot(0, &receiver, [&timers] { ++timers; });
        RunLoop::spin(seconds);
        EXPECT_EQ(queued, 1);
        EXPECT_EQ(timers, 1);
    }
}

TEST(RunLoop, SpinsInsideASpin)
{
    QObject receiver;
    bool inner = false;
    bool after = false;
    // The outer spin delivers this call, which spins again; the timer must still fire in one of
    // the two spins, and the inner spin must return so inner gets set.
    QMetaObject::invokeMethod(&receiver, [&] {
        RunLoop::spin(0.01);
        inner = true;
    }, Qt::QueuedConnection);
    QTimer::singleShot(0, &receiver, [&after] { after = true; });
    RunLoop::spin(0.01);
    EXPECT_TRUE(inner);
    EXPECT_TRUE(after);
}
