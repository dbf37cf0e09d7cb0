/*
 * Tests the static drawing helpers that QVImageHandling uses for frames and tints, on small
 * BitmapContext canvases. They cover blend-mode lookup from the frame and tint tables, the opacity
 * rule, gradient angle indices, the gradient line through an area, and colour-to-clear gradients.
 * They also cover QColor conversion and building a context and image sized and profiled from a
 * source picture. Each check paints a known backdrop or area and reads single pixels back.
 */
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

using korv::platform::alphaOf;
using korv::platform::BitmapContext;
using korv::platform::BlendMode;
using korv::platform::Color;
using korv::platform::Image;
using korv::platform::Rect;
using korv::platform::redOf;
using korv::platform::Size;

namespace {

TEST(DrawingConventions, RenderMethodsOnFlatColours)
{
    const auto& frame = QVImageHandling::frameBlendModes;
    const auto& tint = QVImageHandling::tintBlendModes;
    // The backdrop is grey 0.6, with grey 0.5 painted over it in the chosen mode. Darken keeps
    // 0.5, Lighten 0.6, and Multiply gives 0.6*0.5 = 0.3. Overlay screens on a light backdrop,
    // 1-2*0.4*0.5 = 0.6, and Color keeps the backdrop's 0.6 luminosity. Plus Darker gives
    // 0.6+0.5-1 = 0.1, and Plus Lighter caps 1.1 at 1.0. Indices 6 and -1 lie outside the
    // six-entry tables and leave a fresh context's normal mode.
    const struct {
        const char* name;
        const std::array<int, 6>& table;
        int index;
        double expected;
    } cases[] = {
        {"Normal", frame, 0, 0.5},      {"Darken", frame, 1, 0.5},      {"Lighten", frame, 2, 0.6},
        {"Multiply", frame, 3, 0.3},    {"Overlay", frame, 4, 0.6},     {"Color", frame, 5, 0.6},
        {"Normal", tint, 0, 0.5},       {"Plus Darker", tint, 1, 0.1},  {"Plus Lighter", tint, 2, 1.0},
        {"Multiply", tint, 3, 0.3},     {"past the end", frame, 6, 0.5}, {"negative", tint, -1, 0.5},
    };
    for (const auto& c : cases) {
        BitmapContext context(4, 4);
        context.setFillColor(Color::grey(0.6));
        context.fillRect(Rect{0, 0, 4, 4});
        QVImageHandling::setRenderMethod(context, c.table, c.index);
        context.setFillColor(Color::grey(0.5));
        context.fillRect(Rect{0, 0, 4, 4});
        const auto pixel = context.makeImage().pixel(1, 1);
        // A tolerance of 2.5 levels allows for rounding to 8 bits.
        EXPECT_NEAR(redOf(pixel) / 255.0, c.expected, 2.5 / 255) << c.name << " at index " << c.index;
        EXPECT_EQ(alphaOf(pixel), 255) << c.name;
    }
}

TEST(DrawingConventions, AnIndexOutsideTheTableKeepsTheBlendMode)
{
    BitmapContext context(4, 4);
    context.setFillColor(Color::grey(0.6));
    context.fillRect(Rect{0, 0, 4, 4});
    // Multiply set beforehand survives an out-of-range index, so the result is 0.3, not 0.5.
    context.setBlendMode(BlendMode::Multiply);
    QVImageHandling::setRenderMethod(context, QVImageHandling::frameBlendModes, 6);
    context.setFillColor(Color::grey(0.5));
    context.fillRect(Rect{0, 0, 4, 4});
    EXPECT_NEAR(redOf(context.makeImage().pixel(1, 1)) / 255.0, 0.3, 2.5 / 255);
}

TEST(DrawingConventions, OpacityRule)
{
    const struct {
        double percent;
        double alpha;
    } cases[] = {{0, 1.0},   {150, 1.0}, {100.5, 1.0}, {100, 1.0}, {1, 0.01},
                 {50, 0.5},  {-5, 0.1},  {0.5, 0.1},   {99, 0.99}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(QVImageHandling::opacityAlpha(c.percent), c.alpha) << c.percent;
}

TEST(DrawingConventions, GradientAngles)
{
    const struct {
        int index;
        double degrees;
    } angles[] = {{0, 0}, {1, 90}, {2, 180}, {3, 270}, {4, 270}, {-1, 270}};
    for (const auto& a : angles)
        EXPECT_EQ(QVImageHandling::gradientAngleDegrees(a.index), a.degrees) << a.index;

    // The span runs through the centre of the area, whatever the area's own size.
    const auto [start, end] = QVImageHandling::gradientLine(0, Rect{10, 20, 100, 50}, Size{200, 40});
    EXPECT_DOUBLE_EQ(start.x, -40);
    EXPECT_DOUBLE_EQ(end.x, 160);
    EXPECT_NEAR(start.y, 45, 1e-9);
    EXPECT_NEAR(end.y, 45, 1e-9);
}

TEST(DrawingConventions, ColourToClearGradientDirections)
{
    enum Edge { Left, Right, Top, Bottom };
    const struct {
        int index;
        Edge coloured;
        Edge clear;
    } cases[] = {{0, Left, Right}, {1, Bottom, Top}, {2, Right, Left}, {3, Top, Bottom}, {-1, Top, Bottom},
                 {7, Top, Bottom}};
    // Pixels counted from the top left of the finished image.
    auto alphaAt = [](const Image& image, Edge edge) {
        switch (edge) {
        case Left: return alphaOf(image.pixel(0, 50));
        case Right: return alphaOf(image.pixel(99, 50));
        case Top: return alphaOf(image.pixel(50, 0));
        case Bottom: return alphaOf(image.pixel(50, 99));
        }
        return -1;
    };
    for (const auto& c : cases) {
        BitmapContext context(100, 100);
        QVImageHandling::drawColorToClearGradient(context, Color{1, 0, 0, 1}, c.index, Rect{0, 0, 100, 100},
                                                  Size{100, 100});
        const Image image = context.makeImage();
        EXPECT_GE(alphaAt(image, c.coloured), 250) << "index " << c.index;
        EXPECT_LE(alphaAt(image, c.clear), 5) << "index " << c.index;
        EXPECT_NEAR(alphaOf(image.pixel(50, 50)), 128, 4) << "index " << c.index;
    }
    // The gradient has two stops: the given colour, then clear.
    const auto stops = QVImageHandling::colorToClearGradient(Color{0, 1, 0, 1}).stops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(stops[1].color, Color::clear());
}

TEST(DrawingConventions, GradientPaintsNothingBeyondItsEnds)
{
    // A gradient over the middle band of a wider area leaves the outer parts untouched.
    BitmapContext context(100, 10);
    // Only the 50-wide area from x 25 to 75 gets the gradient. Pixels at x 10 and 90 must stay
    // fully transparent, so the end colours are not extended past the area.
    QVImageHandling::drawColorToClearGradient(context, Color{1, 0, 0, 1}, 0, Rect{25, 0, 50, 10}, Size{50, 10});
    const Image image = context.makeImage();
    EXPECT_EQ(alphaOf(image.pixel(10, 5)), 0);
    EXPECT_EQ(alphaOf(image.pixel(90, 5)), 0);
    EXPECT_GE(alphaOf(image.pixel(26, 5)), 240);
}

TEST(DrawingConventions, ColourConversionKeepsAlpha)
{
    const QVColorConversions conversions;
    // Alpha carries through as 0.25.
    const Color translucent = conversions.NSColorToCGColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_NEAR(translucent.red, 0.2, 1e-4);
    EXPECT_NEAR(translucent.green, 0.4, 1e-4);
    EXPECT_NEAR(translucent.blue, 0.6, 1e-4);
    EXPECT_NEAR(translucent.alpha, 0.25, 1e-4);
    // An HSV colour is converted to RGB components; hue 120 at full saturation and value is pure
    // green.
    const Color fromHsv = conversions.NSColorToCGColor(QColor::fromHsv(120, 255, 255));
    EXPECT_NEAR(fromHsv.green, 1.0, 1e-4);
    EXPECT_NEAR(fromHsv.red, 0.0, 1e-4);
    // An invalid QColor converts to clear.
    EXPECT_EQ(conversions.NSColorToCGColor(QColor()), Color::clear());
}

TEST(DrawingConventions, SourceMatchedContext)
{
    const Image source = Image(30, 20).withIccProfile(QByteArray("icc"));
    // The context adds the extra width and height to the source's, 30+10 = 40 and 20+6 = 26, and
    // has an alpha channel. The matching image keeps the source's ICC profile.
    BitmapContext context = QVImageHandling::sourceMatchedContext(source, 10, 6);
    ASSERT_FALSE(context.isNull());
    EXPECT_EQ(context.width(), 40);
    EXPECT_EQ(context.height(), 26);
    EXPECT_TRUE(context.hasAlpha());
    EXPECT_EQ(QVImageHandling::sourceMatchedImage(context, source).iccProfile(), QByteArray("icc"));

    // A null source, a non-positive total width (30-30 = 0) or a width that overflows int
    // (INT_MAX+30) gives a null context.
    EXPECT_TRUE(QVImageHandling::sourceMatchedContext(Image(), 10, 10).isNull());
    EXPECT_TRUE(QVImageHandling::sourceMatchedContext(source, -30, 0).isNull());
    EXPECT_TRUE(QVImageHandling::sourceMatchedContext(source, INT_MAX, 0).isNull());
}

}  // namespace
