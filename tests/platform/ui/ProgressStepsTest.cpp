// The start, step and stop that every class with a loop of its own drives its bar with.
#include "platform/ui/ProgressIndicator.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

TEST(ProgressSteps, StartStepAndStopFollowTheClassesRange)
{
    // maximum, spinBefore and spinAfter configure the steps; step is added steps times, and
    // reached is the value expected afterwards.
    struct Case {
        double maximum;
        double spinBefore;
        double spinAfter;
        double step;
        int steps;
        double reached;
    };
    // In the first case three steps of 333 reach 999, below the maximum; in the second, three
    // steps of 40 stop at the maximum of 100; in the third, two steps of 0 leave the bar at 0.
    for (const Case& c : {Case{1000, 0.01, 0.01, 333, 3, 999}, Case{100, 0.001, 0.001, 40, 3, 100},
                          Case{100, 0.001, 0, 0, 2, 0}}) {
        SCOPED_TRACE(c.maximum);
        const ProgressSteps steps(c.maximum, c.spinBefore, c.spinAfter);
        ProgressIndicator bar;
        // The bar starts with another range, a value and hidden, so start has to reset all three.
        bar.setMinValue(-5);
        bar.setDoubleValue(3);
        bar.hide();

        steps.start(&bar);
        EXPECT_FALSE(bar.isHidden());
        EXPECT_DOUBLE_EQ(bar.minValue(), 0);
        EXPECT_DOUBLE_EQ(bar.maxValue(), c.maximum);
        EXPECT_DOUBLE_EQ(bar.doubleValue(), 0);

        for (int i = 0; i < c.steps; ++i)
            steps.advance(&bar, c.step);
        EXPECT_DOUBLE_EQ(bar.doubleValue(), c.reached);

        steps.stop(&bar);
        EXPECT_TRUE(bar.isHidden());
        EXPECT_DOUBLE_EQ(bar.doubleValue(), 0);
        // A second start after stop shows the bar again, at 0.
        steps.start(&bar);
        EXPECT_FALSE(bar.isHidden());
        EXPECT_DOUBLE_EQ(bar.doubleValue(), 0);
    }
}

TEST(ProgressSteps, CountedStepsFillTheBarExactlyAfterTheLastItemWhateverTheCount)
{
    for (const double maximum : {1000.0, 100.0}) {
        for (const int count : {1, 3, 300, 1001, 100000}) {
            SCOPED_TRACE(testing::Message() << count << " of " << maximum);
            const ProgressSteps steps(maximum, 0, 0);
            ProgressIndicator bar;
            steps.start(&bar);
            // As the runs collected from the workers move it, without a turn of the event loop.
            double before = 0;
            // Each value before the last item must rise and keep the integer position below the
            // maximum, so the bar reads full only after the last item, even with 100000 items on a
            // range of 100.
            for (int done = 1; done < count; ++done) {
                bar.setDoubleValue(steps.valueAfter(done, count));
                ASSERT_GT(bar.doubleValue(), before);
                ASSERT_LT(bar.value(), bar.maximum());
                before = bar.doubleValue();
            }
            // The last step as a run with its own loop takes it.
            steps.advanceTo(&bar, count, count);
            EXPECT_EQ(bar.doubleValue(), maximum);
            EXPECT_EQ(bar.value(), bar.maximum());
        }
    }
    // A count of zero is expected to give 0.
    EXPECT_EQ(ProgressSteps(1000, 0, 0).valueAfter(0, 0), 0);
}

TEST(ProgressSteps, AStepHandlesWhatWaitsAlsoWithoutABar)
{
    const ProgressSteps steps(100, 0.001, 0);
    steps.start(nullptr);
    bool handled = false;
    // The zero timer is already waiting when advance runs, and it must fire within advance even
    // with a null bar.
    QTimer::singleShot(0, [&handled] { handled = true; });
    steps.advance(nullptr, 10);
    EXPECT_TRUE(handled);
    steps.stop(nullptr);
}

}  // namespace
