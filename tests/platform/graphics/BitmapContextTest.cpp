#include "support/PixelProbe.h"

#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

using namespace korv::platform;
using korv::test::inkCount;
using korv::test::near;
using korv::test::pixelUp;
using korv::test::Rgba;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kNone{0, 0, 0, 0};

// Two rows: red on top, blue below (rows from the top, as images are stored).
Image redOverBlue()
{
    Image image(2, 2);
    image.scanLine(0)[0] = image.scanLine(0)[1] = 0xffff0000u;
    image.scanLine(1)[0] = image.scanLine(1)[1] = 0xff0000ffu;
    return image;
}

}  // namespace

TEST(GraphicsBitmapContext, OriginIsTheBottomLeftCorner)
{
    BitmapContext context(100, 50);
    context.setFillColor({1, 0, 0, 1});
    context.fillRect({0, 0, 10, 10});
    const Image image = context.makeImage();
    ASSERT_EQ(image.width(), 100);
    ASSERT_EQ(image.height(), 50);
    // The last rows of memory hold the bottom of the picture.
    EXPECT_EQ(alphaOf(image.pixel(0, 49)), 255);
    EXPECT_EQ(alphaOf(image.pixel(9, 40)), 255);
    EXPECT_EQ(alphaOf(image.pixel(0, 39)), 0);
    EXPECT_EQ(alphaOf(image.pixel(0, 0)), 0);
    EXPECT_EQ(alphaOf(image.pixel(10, 49)), 0);
}

TEST(GraphicsBitmapContext, RotationTurnsCounterClockwise)
{
    BitmapContext context(100, 100);
    context.translate(50, 20);
    context.rotate(std::numbers::pi / 2);
    context.fillRect({0, 0, 10, 5});
    const Image image = context.makeImage();
    // The rectangle's long side now points up, and it lies left of the turning point.
    EXPECT_EQ(pixelUp(image, 47, 25), kBlack);
    EXPECT_EQ(pixelUp(image, 52, 25), kNone);
    EXPECT_EQ(pixelUp(image, 47, 18), kNone);

    const AffineTransform ctm = context.ctm();
    const Point p = ctm.map({10, 0});
    EXPECT_NEAR(p.x, 50, 1e-9);
    EXPECT_NEAR(p.y, 30, 1e-9);
}

TEST(GraphicsBitmapContext, ImagesAreDrawnUpright)
{
    for (const auto quality : {BitmapContext::InterpolationQuality::None, BitmapContext::InterpolationQuality::Low,
                               BitmapContext::InterpolationQuality::High}) {
        BitmapContext context(20, 20);
        context.setInterpolationQuality(quality);
        context.drawImage(redOverBlue(), {0, 0, 20, 20});
        const Image image = context.makeImage();
        EXPECT_TRUE(near(pixelUp(image, 10, 18), kRed, 2)) << int(quality) << " " << pixelUp(image, 10, 18);
        EXPECT_TRUE(near(pixelUp(image, 10, 1), kBlue, 2)) << int(quality) << " " << pixelUp(image, 10, 1);
    }

    // Without interpolation the two rows meet in a hard edge.
    BitmapContext sharp(20, 20);
    sharp.setInterpolationQuality(BitmapContext::InterpolationQuality::None);
    sharp.drawImage(redOverBlue(), {0, 0, 20, 20});
    EXPECT_EQ(pixelUp(sharp.makeImage(), 5, 10), kRed);
    EXPECT_EQ(pixelUp(sharp.makeImage(), 5, 9), kBlue);

    // Mirroring by the transform, as the flips do.
    BitmapContext flipped(20, 20);
    flipped.translate(0, 20);
    flipped.scale(1, -1);
    flipped.drawImage(redOverBlue(), {0, 0, 20, 20});
    EXPECT_TRUE(near(pixelUp(flipped.makeImage(), 10, 18), kBlue, 2));
}

// A repeated picture whose first copy lies far from the part drawn (a layer's part tens of
// thousands of pixels from its origin) is drawn there all the same, each pixel the copy's own.
TEST(GraphicsBitmapContext, ARepeatedPictureIsDrawnHoweverFarItsFirstCopyLies)
{
    for (const double shift : {60000.0, 100000.0}) {
        SCOPED_TRACE(shift);
        BitmapContext context(20, 20);
        context.setInterpolationQuality(BitmapContext::InterpolationQuality::None);
        context.translate(-shift, -shift);
        context.drawTiledImage(redOverBlue(), {0, 0, 2, 20});
        const Image image = context.makeImage();
        EXPECT_EQ(pixelUp(image, 3, 18), kRed);
        EXPECT_EQ(pixelUp(image, 3, 2), kBlue);
        EXPECT_FALSE(context.leftSomethingOut());
    }
}

TEST(GraphicsBitmapContext, ClipToStrokedOutline)
{
    BitmapContext context(100, 100);
    Path frame;
    frame.addRect({20, 20, 60, 60});
    context.setLineWidth(10);
    context.clipToStrokedPath(frame);
    context.fillRect({0, 0, 100, 100});
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 20, 50), kBlack);  // on the line
    EXPECT_EQ(pixelUp(image, 16, 50), kBlack);  // half the width outside it
    EXPECT_EQ(pixelUp(image, 24, 50), kBlack);  // half the width inside it
    EXPECT_EQ(pixelUp(image, 10, 50), kNone);
    EXPECT_EQ(pixelUp(image, 50, 50), kNone);
    EXPECT_EQ(pixelUp(image, 5, 5), kNone);
}

TEST(GraphicsBitmapContext, ClipsNarrowUntilRestored)
{
    BitmapContext context(100, 100);
    context.saveGState();
    context.clipToRect({0, 0, 50, 100});
    context.clipToRect({25, 0, 75, 100});
    context.fillRect({0, 0, 100, 100});
    context.restoreGState();
    context.setFillColor({1, 0, 0, 1});
    context.fillRect({90, 0, 10, 10});
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 10, 50), kNone);
    EXPECT_EQ(pixelUp(image, 30, 50), kBlack);
    EXPECT_EQ(pixelUp(image, 60, 50), kNone);
    EXPECT_EQ(pixelUp(image, 95, 5), kRed);
}

TEST(GraphicsBitmapContext, ClipToMaskImage)
{
    // Left half white, right half black: the grey value keeps the left half only.
    Image mask(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            mask.scanLine(y)[x] = x < 5 ? 0xffffffffu : 0xff000000u;
    }
    BitmapContext context(40, 20);
    context.clipToMask({0, 0, 20, 20}, mask, BitmapContext::MaskKind::Luminance);
    context.fillRect({0, 0, 40, 20});
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 5, 10), kBlack);
    EXPECT_EQ(pixelUp(image, 15, 10), kNone);
    EXPECT_EQ(pixelUp(image, 30, 10), kNone);  // outside the mask's rectangle

    // By alpha, the opaque black half is what remains.
    BitmapContext byAlpha(20, 20);
    Image halfOpaque(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 5; x < 10; ++x)
            halfOpaque.scanLine(y)[x] = 0xff000000u;
    }
    byAlpha.clipToMask({0, 0, 20, 20}, halfOpaque, BitmapContext::MaskKind::Alpha);
    byAlpha.fillRect({0, 0, 20, 20});
    EXPECT_EQ(pixelUp(byAlpha.makeImage(), 5, 10), kNone);
    EXPECT_EQ(pixelUp(byAlpha.makeImage(), 15, 10), kBlack);
}

TEST(GraphicsBitmapContext, GradientWithoutExtensionPaintsNothingBeyondItsEnds)
{
    const Gradient blackToWhite = Gradient::evenlySpaced({Color::black(), Color::white()});
    for (const bool extend : {false, true}) {
        BitmapContext context(100, 10);
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({0, 0, 100, 10});
        context.drawLinearGradient(blackToWhite, {20, 5}, {80, 5}, extend);
        const Image image = context.makeImage();
        EXPECT_EQ(pixelUp(image, 10, 5), extend ? kBlack : kRed) << extend;
        EXPECT_EQ(pixelUp(image, 90, 5), extend ? (Rgba{255, 255, 255, 255}) : kRed) << extend;
        EXPECT_TRUE(near(pixelUp(image, 50, 5), {128, 128, 128, 255}, 3)) << extend << pixelUp(image, 50, 5);
    }

    // A radial gradient without extension leaves everything outside its outer circle alone.
    BitmapContext radial(100, 100);
    radial.drawRadialGradient(blackToWhite, {50, 50}, 0, {50, 50}, 30);
    const Image image = radial.makeImage();
    EXPECT_TRUE(near(pixelUp(image, 50, 50), kBlack, 8)) << pixelUp(image, 50, 50);
    EXPECT_EQ(pixelUp(image, 50, 85), kNone);
    EXPECT_EQ(pixelUp(image, 5, 5), kNone);
}

TEST(GraphicsBitmapContext, ColourToClearGradientInterpolatesColourAndAlphaSeparately)
{
    // Red fading to the clear colour (transparent black) passes through dark red (colour and alpha interpolated apart).
    const Gradient fade = Gradient::evenlySpaced({{1, 0, 0, 1}, Color::clear()});
    BitmapContext context(101, 4);
    context.drawLinearGradient(fade, {0, 2}, {101, 2});
    const Rgba middle = pixelUp(context.makeImage(), 50, 2);
    // Straight red 0.5 at alpha 0.5: premultiplied 0.25.
    EXPECT_TRUE(near(middle, {64, 0, 0, 128}, 3)) << middle;
}

TEST(GraphicsBitmapContext, ShadowIsDrawnUnderAndIgnoresTheTransform)
{
    for (const double zoom : {1.0, 2.0}) {
        BitmapContext context(100, 100);
        context.scale(zoom, zoom);
        context.setShadow(10, -10, 0, Color::black());
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({20 / zoom, 40 / zoom, 30 / zoom, 30 / zoom});
        const Image image = context.makeImage();
        EXPECT_EQ(pixelUp(image, 30, 50), kRed) << zoom;    // the drawing stays on top
        EXPECT_EQ(pixelUp(image, 55, 35), kBlack) << zoom;  // the shadow, 10 right and 10 down
        EXPECT_EQ(pixelUp(image, 15, 75), kNone) << zoom;
        EXPECT_EQ(pixelUp(image, 55, 65), kNone) << zoom;
    }
}

// A shadow thrown far from what casts it: the drawing where it lands and the shadow where it
// falls, however far apart, with the pixels a context holding both gets.
TEST(GraphicsBitmapContext, AShadowThrownFarIsDrawnWithWhatCastsItApart)
{
    // Two squares of one path: the first lands on the bitmap, the second casts its shadow onto
    // it from 40,000 pixels away (one box over both would pass the largest surface).
    const double far = 40000;
    Path squares;
    squares.addRect({10, 10, 20, 20});
    squares.addRect({60 + far, 60 - far, 20, 20});
    BitmapContext context(100, 100);
    context.setShadow(-far, far, 4, Color::black());
    context.setFillColor({1, 0, 0, 1});
    context.fillPath(squares);
    EXPECT_FALSE(context.leftSomethingOut());
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 20, 20), kRed);
    EXPECT_EQ(pixelUp(image, 70, 70), kBlack);
    EXPECT_EQ(pixelUp(image, 20, 70), kNone);
    EXPECT_EQ(pixelUp(image, 70, 20), kNone);

    // Apart on a small context or together on one wide enough for both: the same pixels.
    const auto drawn = [](int width) {
        Path shapes;
        shapes.addRect({10, 10, 20, 20});
        shapes.addEllipseInRect({210, 40, 30, 40});
        BitmapContext c(width, 100);
        c.setShadow(-150, 5, 3, Color{0, 0, 1, 0.8});
        c.setAlpha(0.7);
        c.setFillColor({1, 0, 0, 1});
        c.fillPath(shapes);
        return c.makeImage().toQImage();
    };
    EXPECT_EQ(drawn(100), drawn(300).copy(0, 0, 100, 100));
}

TEST(GraphicsBitmapContext, ShadowBlurSoftensTheEdge)
{
    BitmapContext context(100, 100);
    context.setShadow(0, 0, 10, Color::black());
    context.setFillColor({1, 0, 0, 1});
    context.fillRect({30, 30, 40, 40});
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 50, 50), kRed);
    const int edge = pixelUp(image, 30 - 3, 50).a;
    EXPECT_GT(edge, 10);
    EXPECT_LT(edge, 200);
    EXPECT_EQ(pixelUp(image, 5, 50).a, 0);
}

TEST(GraphicsBitmapContext, GlobalAlphaScalesEverythingDrawn)
{
    BitmapContext context(30, 10);
    context.setFillColor(Color::black());
    context.fillRect({0, 0, 10, 10});
    context.setAlpha(0.5);
    context.setFillColor(Color::white());
    context.fillRect({0, 0, 20, 10});
    Image white(1, 1);
    white.scanLine(0)[0] = 0xffffffffu;
    context.drawImage(white, {20, 0, 10, 10});
    const Image image = context.makeImage();
    EXPECT_TRUE(near(pixelUp(image, 5, 5), {128, 128, 128, 255})) << pixelUp(image, 5, 5);
    EXPECT_TRUE(near(pixelUp(image, 15, 5), {128, 128, 128, 128})) << pixelUp(image, 15, 5);
    EXPECT_TRUE(near(pixelUp(image, 25, 5), {128, 128, 128, 128})) << pixelUp(image, 25, 5);
}

TEST(GraphicsBitmapContext, TransparencyLayerIsCompositedAsOnePicture)
{
    BitmapContext context(30, 10);
    context.setAlpha(0.5);
    context.beginTransparencyLayer();
    context.fillRect({0, 0, 20, 10});
    context.fillRect({10, 0, 20, 10});
    context.endTransparencyLayer();
    const Image image = context.makeImage();
    // The overlap is no darker than the rest: the alpha applied once, to the whole layer.
    EXPECT_TRUE(near(pixelUp(image, 5, 5), {0, 0, 0, 128})) << pixelUp(image, 5, 5);
    EXPECT_TRUE(near(pixelUp(image, 15, 5), {0, 0, 0, 128})) << pixelUp(image, 15, 5);
    // The state of the begin is back.
    context.fillRect({0, 0, 1, 1});
    EXPECT_TRUE(near(pixelUp(context.makeImage(), 0, 0), {0, 0, 0, 191})) << pixelUp(context.makeImage(), 0, 0);

    // A shadow cast inside a layer reaches the bitmap with it, beyond what was drawn.
    BitmapContext shadowed(60, 60);
    shadowed.beginTransparencyLayer();
    shadowed.setShadow(20, -20, 4, Color::black());
    shadowed.setFillColor({1, 0, 0, 1});
    shadowed.fillRect({10, 30, 20, 20});
    shadowed.endTransparencyLayer();
    EXPECT_EQ(pixelUp(shadowed.makeImage(), 40, 20), kBlack);
    EXPECT_EQ(pixelUp(shadowed.makeImage(), 20, 40), kRed);
}

TEST(GraphicsBitmapContext, StrokesWithDashes)
{
    BitmapContext context(100, 10);
    context.setShouldAntialias(false);
    context.setLineWidth(4);
    context.setLineDash(0, {10, 10});
    Path line;
    line.moveTo(0, 5);
    line.lineTo(100, 5);
    context.strokePath(line);
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 5, 5), kBlack);
    EXPECT_EQ(pixelUp(image, 15, 5), kNone);
    EXPECT_EQ(pixelUp(image, 25, 5), kBlack);
    EXPECT_EQ(pixelUp(image, 5, 1), kNone);

    // An invalid dash pattern draws a solid line and leaves the context usable.
    context.setLineDash(0, {-1, 4});
    context.setStrokeColor({1, 0, 0, 1});
    context.strokePath(line);
    EXPECT_EQ(pixelUp(context.makeImage(), 15, 5), kRed);
}

TEST(GraphicsBitmapContext, SingularTransformDrawsNothingUntilRestored)
{
    BitmapContext context(20, 20);
    context.saveGState();
    context.scale(0, 0);
    context.fillRect({0, 0, 20, 20});
    context.restoreGState();
    EXPECT_EQ(inkCount(context.makeImage()), 0);
    context.fillRect({0, 0, 20, 20});
    EXPECT_EQ(inkCount(context.makeImage()), 400);
}

TEST(GraphicsBitmapContext, BitmapWithoutAlphaIsOpaque)
{
    BitmapContext context(10, 10, BitmapContext::AlphaInfo::NoneSkipFirst);
    EXPECT_FALSE(context.hasAlpha());
    context.setAlpha(0.5);
    context.setFillColor(Color::white());
    context.fillRect({0, 0, 5, 10});
    const Image image = context.makeImage();
    EXPECT_TRUE(near(pixelUp(image, 2, 2), {128, 128, 128, 255})) << pixelUp(image, 2, 2);
    EXPECT_EQ(pixelUp(image, 8, 2), kBlack);
}

TEST(GraphicsBitmapContext, ClearRectIgnoresModeAndAlpha)
{
    BitmapContext context(20, 10);
    context.fillRect({0, 0, 20, 10});
    context.setAlpha(0.2);
    context.setBlendMode(BlendMode::Multiply);
    context.clearRect({0, 0, 10, 10});
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 5, 5), kNone);
    EXPECT_EQ(pixelUp(image, 15, 5), kBlack);
}

TEST(GraphicsBitmapContext, UnusableSizesGiveANullContext)
{
    for (const auto& size : {std::pair{0, 10}, std::pair{10, -1}, std::pair{40000, 10}}) {
        BitmapContext context(size.first, size.second);
        EXPECT_TRUE(context.isNull());
        context.fillRect({0, 0, 10, 10});
        EXPECT_TRUE(context.makeImage().isNull());
    }
}

TEST(GraphicsBitmapContext, TiledImageRepeatsOverTheClip)
{
    BitmapContext context(40, 40);
    context.clipToRect({0, 0, 40, 20});
    context.setInterpolationQuality(BitmapContext::InterpolationQuality::None);
    context.drawTiledImage(redOverBlue(), {0, 0, 10, 10});
    const Image image = context.makeImage();
    EXPECT_EQ(pixelUp(image, 35, 8), kRed);
    EXPECT_EQ(pixelUp(image, 35, 2), kBlue);
    EXPECT_EQ(pixelUp(image, 35, 18), kRed);
    EXPECT_EQ(pixelUp(image, 35, 30), kNone);
}

TEST(GraphicsBitmapContext, InvalidNumbersAreIgnoredAndTheContextKeepsWorking)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    BitmapContext context(20, 20);
    context.fillRect({nan, 0, 10, 10});
    context.fillRect({0, 0, inf, 10});
    context.clearRect({0, nan, 5, 5});
    context.drawImage(redOverBlue(), {0, 0, 1e-320, 1e-320});
    context.drawImage(redOverBlue(), {nan, 0, 10, 10});
    context.drawLinearGradient(Gradient::evenlySpaced({Color::black(), Color::white()}), {nan, 0}, {10, 0});
    context.drawRadialGradient(Gradient::evenlySpaced({Color::black(), Color::white()}), {5, 5}, inf, {5, 5}, 1);
    Path bad;
    bad.moveTo(0, 0);
    bad.lineTo(nan, 5);
    bad.lineTo(5, 5);
    context.fillPath(bad);
    context.setLineDash(nan, {1, 2});
    context.setLineWidth(nan);
    context.strokePath(bad);
    context.setShadow(inf, 0, 3, Color::black());
    context.setFillColor({nan, 2, -1, 1});
    context.fillRect({0, 0, 20, 20});
    EXPECT_EQ(pixelUp(context.makeImage(), 10, 10), (Rgba{0, 255, 0, 255}));
}
