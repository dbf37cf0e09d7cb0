// The watermark runs' progress on the main window's one bar.
#include "WatermarkWindow.h"

#include "platform/ui/ProgressIndicator.h"

#include <QTimer>

namespace {

using WatermarkProgress = korv::test::WatermarkWindow;

TEST_F(WatermarkProgress, TheRunsDriveTheMainBar)
{
    korv::platform::ProgressIndicator* bar = wm().myProgressBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, gui().myProgressBar);
    EXPECT_TRUE(nib->form(QStringLiteral("mainContent"))->isAncestorOf(bar));

    wm().hInitialisePB();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_DOUBLE_EQ(bar->minValue(), 0.0);
    EXPECT_DOUBLE_EQ(bar->maxValue(), 1000.0);
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 0.0);

    // A step of 0 leaves the bar where it is and still lets the window take its events.
    bool delivered = false;
    QTimer::singleShot(0, bar, [&delivered] { delivered = true; });
    wm().hProgressPB(0);
    EXPECT_TRUE(delivered);
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 0.0);
    // Steps are not checked: the bar keeps within its range.
    wm().hProgressPB(1000.0 / 3);
    wm().hProgressPB(1000.0 / 3);
    EXPECT_NEAR(bar->doubleValue(), 2000.0 / 3, 1e-9);
    wm().hProgressPB(5000);
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 1000.0);

    wm().hStopPB();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 0.0);
    // A step on the hidden bar still moves it.
    wm().hProgressPB(10);
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 10.0);
}

}  // namespace
