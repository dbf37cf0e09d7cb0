// The start, step and stop that every class with a loop of its own drives its bar with.
#include "platform/ui/ProgressIndicator.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

TEST(ProgressSteps, StartStepAndStopFollowTheClassesRange)
{
    struct Case {
        double maximum;
        double spinBefore;
        double spinAfter;
        double step;
        int steps;
        double reached;
    };
    for (const Case& c : {Case{1000, 0.01, 0.01, 333, 3, 999}, Case{100, 0.001, 0.001, 40, 3, 100},
                          Case{100, 0.001, 0, 0, 2, 0}}) {
        SCOPED_TRACE(c.maximum);
        const ProgressSteps steps(c.maximum, c.spinBefore, c.spinAfter);
        ProgressIndicator bar;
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
        steps.start(&bar);
        EXPECT_FALSE(bar.isHidden());
        EXPECT_DOUBLE_EQ(bar.doubleValue(), 0);
    }
}

TEST(ProgressSteps, AStepHandlesWhatWaitsAlsoWithoutABar)
{
    const ProgressSteps steps(100, 0.001, 0);
    steps.start(nullptr);
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    steps.advance(nullptr, 10);
    EXPECT_TRUE(handled);
    steps.stop(nullptr);
}

}  // namespace
