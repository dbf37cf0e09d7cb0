/*
 * Checks the screen and monochrome effects of QVColorConversions in two ways: by comparing their
 * images with the platform filters they should equal, and by reading the filter chain each effect
 * runs through a FilterTrace. picture() supplies a 240 by 160 input by default, and same()
 * compares two images pixel for pixel. Screen names the signature the screen effects share, so
 * several can be driven from one loop. The tests cover equality after one JPEG pass, the order of
 * chain steps, the centres and angles handed to each screen, arguments that must have no effect,
 * and size, opacity and null handling across every effect.
 */
#include "FilterTrace.h"

#include "engine/QVColorConversions.h"
#include "platform/filters/ColorFilters.h"
#include "platform/filters/JpegRoundTrip.h"
#include "platform/filters/ScreenFilters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace korv::test;
using korv::platform::Image;
namespace ui = korv::platform;

namespace {

// A colourful picture with soft gradients and hard shapes.
Image picture(int width = 240, int height = 160)
{
    // Premultiplied ARGB with a corner-to-corner gradient and a white ellipse; at the default size
    // a centre given as 50, 50 reaches the screens as the pixel centre 120, 80.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(250, 40, 20));
    gradient.setColorAt(0.5, QColor(30, 220, 90));
    gradient.setColorAt(1, QColor(20, 40, 240));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(width / 3, height / 2), width / 8, height / 5);
    painter.end();
    return Image::fromQImage(image);
}

bool same(const Image& a, const Image& b)
{
    // Two null images, or images of different size, never count as the same, so a null result
    // cannot pass a comparison by accident.
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

using Screen = Image (QVColorConversions::*)(const Image&, int, double, int, int, int);

TEST(ScreenEffects, PlainScreensAreTheScreenOfTheirInputAfterOneJpegPass)
{
    const Image input = picture();
    QVColorConversions engine;
    // The engine takes the angle in degrees (30 here); the platform settings carry it negated and
    // in radians.
    const ui::ScreenSettings settings{{150, 150}, 8, -30 * std::numbers::pi / 180, 0.7};
    // The engine's output must equal, exactly, the platform filter followed by one JPEG round trip
    // at quality 1.0.
    EXPECT_TRUE(same(engine.hDotScreenFilter(input, 8, 0.7, 30, 0, 0),
                     ui::jpegRoundTrip(ui::dotScreen(input, settings), 1.0)));
    EXPECT_TRUE(same(engine.hLineScreenFilter(input, 8, 0.7, 30, 0, 0),
                     ui::jpegRoundTrip(ui::lineScreen(input, settings), 1.0)));
    const ui::ScreenSettings rings{{120, 80}, 8, 0, 0.7};
    EXPECT_TRUE(same(engine.hCircularScreenFilter(input, 8, 0.7, 50, 50, 0, 0),
                     ui::jpegRoundTrip(ui::circularScreen(input, rings), 1.0)));
    // QColor channels of 0 to 255 become fractions of 1 for the platform call.
    EXPECT_TRUE(same(engine.hMakeMonochrome(input, QColor(200, 120, 40), 0.8),
                     ui::jpegRoundTrip(ui::colorMonochrome(input, {200 / 255.0, 120 / 255.0, 40 / 255.0, 1}, 0.8),
                                       1.0)));
}

TEST(ScreenEffects, InversionComesBeforeTheMaskBlend)
{
    QVColorConversions engine;
    FilterTrace trace;
    ASSERT_FALSE(engine.hDotScreenFilter(picture(), 6, 0.7, 0, 1, 1).isNull());
    // With both trailing flags set the chain records three filters, with the inversion before the
    // mask blend.
    EXPECT_EQ(trace.names(), QStringList({QStringLiteral("CIDotScreen"), QStringLiteral("CIColorInvert"),
                                          QStringLiteral("CIBlendWithMask")}));
    EXPECT_EQ(engine.filter, QStringLiteral("CIBlendWithMask"));
}

TEST(ScreenEffects, CentresAndAnglesReachTheScreens)
{
    QVColorConversions engine;
    {
        FilterTrace trace;
        engine.hCircularScreenFilter(picture(), 6, 0.7, 50, 50, 0, 0);
        engine.hCircularScreenFilter(picture(), 6, 0.7, 0, 0, 0, 0);
        ASSERT_EQ(trace.steps().size(), 2u);
        EXPECT_EQ(trace.steps()[0].point("inputCenter"), QPointF(120, 80));
        EXPECT_EQ(trace.steps()[1].point("inputCenter"), QPointF(0, 0));
    }
    {
        FilterTrace trace;
        engine.hDotScreenFilter(picture(), 6, 0.7, 30, 0, 0);
        engine.hFabricScreenFilter(picture(), 6, 0.7, 30, 0, 0);
        // The dot screen records one step and the fabric screen two, hence three. Angle 30 gives
        // -π/6 for the dot screen; the fabric's second screen sits at 30 + 90 = 120 degrees,
        // stored as -2π/3.
        ASSERT_EQ(trace.steps().size(), 3u);
        EXPECT_FLOAT_EQ(trace.steps()[0].number("inputAngle"), float(-std::numbers::pi / 6));
        EXPECT_FLOAT_EQ(trace.steps()[2].number("inputAngle"), float(-2 * std::numbers::pi / 3));
    }
    const struct {
        int angle;
        std::vector<double> degrees;
    } fabric4[] = {{10, {10, 100, 20, 110, 40, 130, 80, 170}}, {0, {0, 90, 0, 90, 0, 90, 0, 90}}};
    for (const auto& c : fabric4) {
        SCOPED_TRACE(c.angle);
        FilterTrace trace;
        ASSERT_FALSE(engine.hFabric4ScreenFilter(picture(), 6, 0.7, c.angle, 1, 0).isNull());
        const auto screens = trace.named("CILineScreen");
        ASSERT_EQ(screens.size(), 8u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(screens[i].degrees(), c.degrees[i], 1e-4);
    }
}

TEST(ScreenEffects, SettingsThatPlayNoPartChangeNothing)
{
    const Image input = picture();
    QVColorConversions engine;
    // Fabric 3 ignores its angle: 0 and 77 give the same image.
    EXPECT_TRUE(same(engine.hFabric3ScreenFilter(input, 6, 0.7, 0, 1, 0),
                     engine.hFabric3ScreenFilter(input, 6, 0.7, 77, 1, 0)));
    EXPECT_TRUE(same(engine.hFabricScreenFilter(input, 6, 0.7, 22, 1, 1),
                     engine.hFabric2ScreenFilter(input, 6, 0.7, 22, 1, 1)));
    for (Screen screen : {&QVColorConversions::hDottyScreenFilter, &QVColorConversions::hDottyBWScreenFilter,
                          &QVColorConversions::hStrokeScreenFilter, &QVColorConversions::hStrokeBWScreenFilter}) {
        const Image withoutMask = (engine.*screen)(input, 6, 0.7, 15, 0, 0);
        // For these four effects the fifth argument changes nothing, while the sixth changes the
        // image.
        EXPECT_TRUE(same(withoutMask, (engine.*screen)(input, 6, 0.7, 15, 1, 0)));
        EXPECT_FALSE(same(withoutMask, (engine.*screen)(input, 6, 0.7, 15, 0, 1)));
    }
}

TEST(ScreenEffects, BlendedScreensMixTheirTwoRenderings)
{
    QVColorConversions engine;
    FilterTrace trace;
    engine.hDottyBWScreenFilter(picture(), 6, 0.7, 0, 1, 0);
    // Two grey photo effects, then the dot screen, then the mask blend that mixes the renderings.
    EXPECT_EQ(trace.names(), QStringList({QStringLiteral("CIPhotoEffectMono"), QStringLiteral("CIPhotoEffectNoir"),
                                          QStringLiteral("CIDotScreen"), QStringLiteral("CIBlendWithMask")}));
    // Both renderings are grey, so the mix is grey; the plain dotty screen keeps colour.
    const Image bw = engine.hStrokeBWScreenFilter(picture(), 6, 0.7, 0, 1, 0);
    const Image colour = engine.hStrokeScreenFilter(picture(), 6, 0.7, 0, 1, 0);
    int colourful = 0;
    // Sampling every third pixel gives 80 by 54 samples; in the colour result more than 100 of
    // them must differ by over 40 between red and blue.
    for (int y = 0; y < bw.height(); y += 3)
        for (int x = 0; x < bw.width(); x += 3) {
            const std::uint32_t p = bw.pixel(x, y);
            ASSERT_NEAR(ui::redOf(p), ui::blueOf(p), 3);
            const std::uint32_t q = colour.pixel(x, y);
            colourful += std::abs(ui::redOf(q) - ui::blueOf(q)) > 40;
        }
    EXPECT_GT(colourful, 100);
}

TEST(ScreenEffects, ResultsKeepThePictureSizeAndNullGivesNull)
{
    QVColorConversions engine;
    const Image input = picture(97, 61);
    // Edge arguments are included: size 0, a negative size, an angle of 2000000000 and an invalid
    // QColor. Each must still give a full-size, opaque result on the odd 97 by 61 picture.
    const std::function<Image(const Image&)> operations[] = {
        [&](const Image& i) { return engine.hCircularScreenFilter(i, 0, 0.7, 50, 50, 1, 1); },
        [&](const Image& i) { return engine.hDotScreenFilter(i, -4, 2, 45, 1, 1); },
        [&](const Image& i) { return engine.hLineScreenFilter(i, 6, 0.7, 45, 0, 1); },
        [&](const Image& i) { return engine.hFabricScreenFilter(i, 6, 0.7, 22, 1, 0); },
        [&](const Image& i) { return engine.hFabric2ScreenFilter(i, 6, 0.7, 22, 1, 0); },
        [&](const Image& i) { return engine.hFabric3ScreenFilter(i, 6, 0.7, 22, 1, 0); },
        [&](const Image& i) { return engine.hFabric4ScreenFilter(i, 6, 0.7, 2000000000, 1, 0); },
        [&](const Image& i) { return engine.hDottyScreenFilter(i, 6, 0.7, 0, 1, 0); },
        [&](const Image& i) { return engine.hDottyBWScreenFilter(i, 6, 0.7, 0, 1, 1); },
        [&](const Image& i) { return engine.hStrokeScreenFilter(i, 6, 0.7, 0, 1, 0); },
        [&](const Image& i) { return engine.hStrokeBWScreenFilter(i, 6, 0.7, 0, 1, 1); },
        [&](const Image& i) { return engine.hMakeMonochrome(i, QColor(), 1.0); },
    };
    for (const auto& operation : operations) {
        const Image result = operation(input);
        ASSERT_FALSE(result.isNull());
        EXPECT_EQ(result.width(), 97);
        EXPECT_EQ(result.height(), 61);
        EXPECT_EQ(ui::alphaOf(result.pixel(5, 5)), 255);
        // A default Image is null, and every effect must hand back null for it rather than an
        // empty picture.
        EXPECT_TRUE(operation(Image()).isNull());
    }
}

}  // namespace
