// The image watermark's effects as pictures: the screen filter's call, the fade-out masks and
// their application.
#include "support/PixelProbe.h"
#include "watermark/ImageWatermarkEffects.h"

#include <QImage>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

using korv::platform::Image;
using korv::test::pixelUp;
using Kind = ScreenFilterCall::Kind;

namespace {

// Builds effects with the fade-out switched on and only its length, shape flags and angle set.
// Every other field keeps its default-constructed value, so each case below differs from the
// others only in its fade settings.
ImageWatermarkEffects fade(float length, bool circular = false, bool inverted = false, double angle = 0)
{
    ImageWatermarkEffects e;
    e.fadeOut = true;
    e.fadeOutLength = length;
    e.circularFade = circular;
    e.invertedFade = inverted;
    e.fadeOutAngle = angle;
    return e;
}

// The mask's grey at (x, y), y up.
int grey(const Image& mask, int x, int y) { return pixelUp(mask, x, y).g; }

}  // namespace

// Filter types are text. "1" to "5" select Noir, Invert, DotScreen, LineScreen and CircularScreen.
// "-1", "0" and "6" all fall back to None. Only the dot and line screens take an angle, each from
// its own radians field; every other kind reports 0.
TEST(ScreenFilterCall, TypesAndTheirParameters)
{
    ImageWatermarkEffects e;
    e.screenWidth = 2.5;
    e.screenSharpness = 1;
    e.dotScreenRadians = std::numbers::pi / 2;
    e.lineScreenRadians = -std::numbers::pi / 2;
    e.centerWidthPercentage = QStringLiteral("50");
    e.centerHeightPercentage = QStringLiteral("25");
    struct Case {
        const char* type;
        Kind kind;
        double angle;
    };
    const Case cases[] = {
        {"-1", Kind::None, 0}, {"0", Kind::None, 0}, {"6", Kind::None, 0}, {"1", Kind::Noir, 0},
        {"2", Kind::Invert, 0}, {"3", Kind::DotScreen, std::numbers::pi / 2},
        {"4", Kind::LineScreen, -std::numbers::pi / 2}, {"5", Kind::CircularScreen, 0},
    };
    for (const Case& c : cases) {
        e.filterType = QLatin1String(c.type);
        const ScreenFilterCall call = screenFilterCall(e, 200, 80);
        EXPECT_EQ(call.kind, c.kind) << c.type;
        EXPECT_NEAR(call.screen.angle, c.angle, 1e-6) << c.type;
        // This relies on the enum order: DotScreen, LineScreen and CircularScreen come last, so
        // only the three screen kinds are checked for the panel's width and sharpness.
        if (c.kind >= Kind::DotScreen) {
            EXPECT_DOUBLE_EQ(call.screen.width, 2.5) << c.type;
            EXPECT_DOUBLE_EQ(call.screen.sharpness, 1) << c.type;
        }
    }
    // The circular centre comes from the percentages of the size passed in. 50 % of width 200
    // gives 100, and 25 % of height 80 gives 20.
    e.filterType = QStringLiteral("5");
    const ScreenFilterCall circular = screenFilterCall(e, 200, 80);
    EXPECT_DOUBLE_EQ(circular.screen.center.x, 100);
    EXPECT_DOUBLE_EQ(circular.screen.center.y, 20);
    // The dot screen keeps the filter's default centre.
    e.filterType = QStringLiteral("3");
    EXPECT_DOUBLE_EQ(screenFilterCall(e, 200, 80).screen.center.x, korv::platform::ScreenSettings{}.center.x);
}

// A default call (no filter kind) still passes the watermark through the stage. The pixels come
// back equal, but the point width is 4, the pixel width, not the 8 set on the input.
TEST(ScreenFilterCall, NoFilterRebuildsTheWatermarkItself)
{
    QImage picture(4, 3, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(10, 20, 30));
    const Image watermark = Image::fromQImage(picture).withPointSize(8, 6);
    const Image rebuilt = screenFilterStage(watermark, ScreenFilterCall{});
    EXPECT_EQ(rebuilt.toQImage(), watermark.toQImage());
    EXPECT_EQ(rebuilt.pointWidth(), 4);
}

// The mask is 100 × 10 pixels, and the length is a fraction of the width. With length 0.5, white
// at x 0 runs down to about half grey at x 25 and reaches black at x 50. An angle of 180 runs the
// fade from the right edge instead.
TEST(FadeOutMask, SamplesOnAWideWatermark)
{
    struct Sample {
        int x, y, low, high;
    };
    struct Case {
        const char* name;
        ImageWatermarkEffects effects;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"linear 0.5", fade(0.5f), {{0, 5, 250, 255}, {25, 5, 120, 135}, {50, 5, 0, 0}, {99, 5, 0, 0}}},
        {"linear 0.01", fade(0.01f), {{0, 5, 100, 255}, {1, 5, 0, 0}, {60, 5, 0, 0}}},
        {"linear 1 at 180", fade(1.0f, false, false, 180), {{0, 5, 0, 5}, {99, 5, 250, 255}}},
        // Radius min(48, 3) = 3 about (50, 5): white in the middle, nothing outside.
        {"circular 1", fade(1.0f, true), {{50, 5, 150, 255}, {50, 8, 0, 0}, {54, 5, 0, 0}, {0, 0, 0, 0}}},
        // Only the corners beyond the inscribed circle (radius 5) remain.
        {"inverted 1", fade(1.0f, true, true), {{50, 5, 0, 0}, {53, 5, 0, 0}, {0, 0, 255, 255}, {57, 5, 255, 255}}},
    };
    for (const Case& c : cases) {
        // The last argument is false: the mask for a placed watermark, not a tiled and turned one.
        const Image mask = fadeOutMask(100, 10, c.effects, false);
        ASSERT_EQ(mask.width(), 100) << c.name;
        ASSERT_EQ(mask.height(), 10) << c.name;
        for (const Sample& s : c.samples) {
            const int g = grey(mask, s.x, s.y);
            EXPECT_GE(g, s.low) << c.name << " at " << s.x << "," << s.y;
            EXPECT_LE(g, s.high) << c.name << " at " << s.x << "," << s.y;
        }
    }
}

// The last argument picks the radius. For a 100 × 100 mask, placed gives 48 and tiled and turned
// gives 32, two-thirds of it. So x 50 + 40 lies inside the placed disc, 50 + 33 lies outside the
// smaller one and 50 + 30 lies inside it.
TEST(FadeOutMask, TiledAndTurnedRadiiAreTwoThirds)
{
    // Placed: r = 48 about (50, 50); tiled and turned: 32.
    const Image placed = fadeOutMask(100, 100, fade(1.0f, true), false);
    const Image turned = fadeOutMask(100, 100, fade(1.0f, true), true);
    EXPECT_GT(grey(placed, 50 + 40, 50), 0);
    EXPECT_EQ(grey(turned, 50 + 33, 50), 0);
    EXPECT_GT(grey(turned, 50 + 30, 50), 0);
    // The inverted disc shrinks the same way.
    EXPECT_EQ(grey(fadeOutMask(100, 100, fade(1.0f, true, true), true), 50 + 32, 50), 0);
    EXPECT_GT(grey(fadeOutMask(100, 100, fade(1.0f, true, true), true), 50 + 45, 50), 0);
}

// A 100 × 10 mask meets a 200 × 20 red picture, so each mask pixel covers two. The mask's black
// from x 50 becomes zero alpha from x 100. The mask's grey becomes the picture's alpha, not its
// colour.
TEST(FadeOutMask, AppliedAsCoverageStretchedToTheTarget)
{
    QImage picture(200, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(255, 0, 0));
    const Image target = Image::fromQImage(picture);
    const Image masked = applyFadeOutMask(target, fadeOutMask(100, 10, fade(0.5f), false));
    ASSERT_EQ(masked.width(), 200);
    EXPECT_GT(pixelUp(masked, 0, 10).a, 240);
    EXPECT_EQ(pixelUp(masked, 100, 10).a, 0);
    EXPECT_EQ(pixelUp(masked, 199, 10).a, 0);
    // The caller's picture is not changed.
    EXPECT_EQ(pixelUp(target, 199, 10).a, 255);
}

TEST(FadeOutMask, AWatermarkWithoutAreaHasNoMaskAndStaysWhole)
{
    // Zero width gives a null mask.
    EXPECT_TRUE(fadeOutMask(0, 10, fade(0.5f), false).isNull());
    // A height of half a pixel also counts as no area.
    EXPECT_TRUE(fadeOutMask(10, 0.5, fade(0.5f), false).isNull());
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(1, 2, 3));
    const Image whole = Image::fromQImage(picture);
    // A null mask leaves the picture as it was.
    EXPECT_EQ(applyFadeOutMask(whole, Image()).toQImage(), whole.toQImage());
}
