// The small window helpers: a window that fills the screen and comes back, the slide-show bar,
// the string look-up.
#include "app/QVFFullScreen.h"
#include "app/WindowHelpers.h"
#include "platform/ui/ProgressIndicator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A second enable while the window is already full screen must not record the full-screen frame as
// the one to return to.
TEST(FullScreen, ASecondEnableKeepsTheFirstFrame)
{
    QVFFullScreen window;
    const QRect first(40, 50, 320, 240);
    window.setGeometry(first);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Geometry of the first screen, whose size the full-screen window is expected to take.
    const QRect screen = QGuiApplication::screens().first()->geometry();

    window.setFullscreenEnabled(true);
    EXPECT_EQ(window.fullscreenState(), 1);
    EXPECT_EQ(window.geometry().size(), screen.size());
    window.setFullscreenEnabled(true);
    // Still the frame from before the first enable.
    EXPECT_EQ(window.originalRect(), first);
    window.setFullscreenEnabled(false);
    EXPECT_EQ(window.fullscreenState(), 0);
    EXPECT_EQ(window.geometry(), first);

    // toggleFullscreen makes the same round trip, starting from the normal state.
    window.toggleFullscreen();
    EXPECT_EQ(window.fullscreenState(), 1);
    window.toggleFullscreen();
    EXPECT_EQ(window.geometry(), first);
}

TEST(SlideShowBar, OnlyItsOwnIdentifierDrivesIt)
{
    korv::platform::ProgressIndicator bar;
    cProgressbar progress;
    progress.progBarSlideShow = &bar;
    // An identifier other than the bar's own is ignored, so the maximum stays at 100.
    progress.hInitializeProgressbar(QStringLiteral("other"), 10);
    EXPECT_EQ(bar.maxValue(), 100.0);
    progress.hInitializeProgressbar(QStringLiteral("progBarSlideShow"), 10);
    EXPECT_EQ(bar.maxValue(), 10.0);
    progress.hUpdateProgressbar(QStringLiteral("progBarSlideShow"));
    // Also ignored: the value stays at 1, from the single matching update.
    progress.hUpdateProgressbar(QStringLiteral("other"));
    EXPECT_EQ(bar.doubleValue(), 1.0);
    // A reset hides the bar and returns its value and maximum to 0 and 100.
    progress.hResetProgressbar(nullptr);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.doubleValue(), 0.0);
    EXPECT_EQ(bar.maxValue(), 100.0);
}

TEST(Messenger, AKeyWithoutTextGivesTheValue)
{
    // For a key with no text, the fallback passed as the second argument comes back.
    EXPECT_EQ(Messenger().getLangStr(QStringLiteral("no such key here"), QStringLiteral("fallback"), QString()),
              QStringLiteral("fallback"));
}

}  // namespace
