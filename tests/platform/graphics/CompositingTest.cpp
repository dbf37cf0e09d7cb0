/*
 * Checks how a second fill blends over a first for each blend mode by probing one pixel against an
 * expected grey or colour. The blend-mode tables run twice: once drawn directly, and once after a
 * full-coverage mask clip, which routes drawing through a layer. Both routes must give the same
 * pixels. Further cases cover PlusDarker with translucent sources, empty destinations, rectangle
 * clips and bitmaps without alpha. The last test checks how mode values and compositing operation
 * numbers map to BlendMode.
 */
#include "support/PixelProbe.h"

#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

using namespace korv::platform;
using korv::test::near;
using korv::test::pixelUp;
using korv::test::Rgba;

namespace {

Image whiteImage(int width, int height)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = 0xffffffffu;
    }
    return image;
}

Rgba grey(double value, double alpha = 1)
{
    // Rounds to the nearest byte: 0.5 gives 128 and 0.6 gives 153.
    const int v = int(value * 255 + 0.5), a = int(alpha * 255 + 0.5);
    return {v, v, v, a};
}

// How a blend reaches the bitmap: straight, or through the layer a mask clip needs.
enum class Route { Direct, MaskClip };

}  // namespace

TEST(GraphicsCompositing, FlatGreyTable)
{
    // Expected results for opaque grey 0.5 over opaque grey 0.6. Multiply is 0.5 × 0.6 = 0.3.
    // Screen is 1 - 0.5 × 0.4 = 0.8. PlusDarker is 0.5 + 0.6 - 1 = 0.1. PlusLighter's 1.1 is held
    // at 1. DestinationOver keeps the opaque 0.6.
    const struct {
        BlendMode mode;
        double expected;
    } table[] = {
        {BlendMode::Normal, 0.5},      {BlendMode::Darken, 0.5},     {BlendMode::Lighten, 0.6},
        {BlendMode::Multiply, 0.3},    {BlendMode::PlusDarker, 0.1}, {BlendMode::PlusLighter, 1.0},
        {BlendMode::Screen, 0.8},      {BlendMode::Difference, 0.1}, {BlendMode::Copy, 0.5},
        {BlendMode::SourceAtop, 0.5},  {BlendMode::DestinationOver, 0.6},
    };
    for (const Route route : {Route::Direct, Route::MaskClip}) {
        for (const auto& row : table) {
            BitmapContext context(8, 8);
            context.setFillColor(Color::grey(0.6));
            context.fillRect({0, 0, 8, 8});
            // An all-white mask read by luminance lets everything through, so any difference
            // between routes comes from the layer alone.
            if (route == Route::MaskClip)
                context.clipToMask({0, 0, 8, 8}, whiteImage(8, 8), BitmapContext::MaskKind::Luminance);
            context.setBlendMode(row.mode);
            context.setFillColor(Color::grey(0.5));
            context.fillRect({0, 0, 8, 8});
            // The centre pixel, away from any edge of the 8 × 8 bitmap.
            const Rgba p = pixelUp(context.makeImage(), 4, 4);
            EXPECT_TRUE(near(p, grey(row.expected))) << "mode " << int(row.mode) << " route " << int(route) << " " << p;
        }
    }
}

TEST(GraphicsCompositing, PlusDarkerHandlesTranslucentSourcesAndEmptyDestinations)
{
    // For the translucent row, the result is 0.6 - 0.4 × (1 - 0.5) = 0.4.
    const struct {
        const char* name;
        Color base;
        Color effect;
        double alpha;
        Rgba expected;
    } table[] = {
        // Opaque photo, translucent tint: darker by alpha × (1 - tint), and still opaque.
        {"alpha 0.4 over opaque", Color::grey(0.6), Color::grey(0.5), 0.4, grey(0.4)},
        // Nothing underneath: the source as it is.
        {"over transparent", Color::clear(), Color::grey(0.5), 1, grey(0.5)},
        // White adds nothing.
        {"white effect", Color::grey(0.6), Color::white(), 1, grey(0.6)},
        // Black over black stays black, never below 0.
        {"black on black", Color::black(), Color::black(), 1, grey(0)},
    };
    for (const auto& row : table) {
        BitmapContext context(4, 4);
        context.setFillColor(row.base);
        context.fillRect({0, 0, 4, 4});
        context.setBlendMode(BlendMode::PlusDarker);
        context.setAlpha(row.alpha);
        context.setFillColor(row.effect);
        context.fillRect({0, 0, 4, 4});
        const Rgba p = pixelUp(context.makeImage(), 1, 1);
        EXPECT_TRUE(near(p, row.expected)) << row.name << " " << p;
    }
}

TEST(GraphicsCompositing, PlusDarkerRespectsTheClip)
{
    BitmapContext context(20, 10);
    context.setFillColor(Color::grey(0.6));
    context.fillRect({0, 0, 20, 10});
    // Only the left half takes the blend. The right half must keep its 0.6.
    context.clipToRect({0, 0, 10, 10});
    context.setBlendMode(BlendMode::PlusDarker);
    context.setFillColor(Color::grey(0.5));
    context.fillRect({0, 0, 20, 10});
    const Image image = context.makeImage();
    EXPECT_TRUE(near(pixelUp(image, 5, 5), grey(0.1))) << pixelUp(image, 5, 5);
    EXPECT_TRUE(near(pixelUp(image, 15, 5), grey(0.6))) << pixelUp(image, 15, 5);
}

TEST(GraphicsCompositing, PlusDarkerOnABitmapWithoutAlpha)
{
    // Without an alpha channel the bitmap is opaque, and PlusDarker must still give 0.5 + 0.6 - 1
    // = 0.1 in the two filled columns.
    BitmapContext context(4, 4, BitmapContext::AlphaInfo::NoneSkipFirst);
    context.setFillColor(Color::grey(0.6));
    context.fillRect({0, 0, 4, 4});
    context.setBlendMode(BlendMode::PlusDarker);
    context.setFillColor(Color::grey(0.5));
    context.fillRect({0, 0, 2, 4});
    const Image image = context.makeImage();
    EXPECT_TRUE(near(pixelUp(image, 0, 0), grey(0.1))) << pixelUp(image, 0, 0);
    EXPECT_TRUE(near(pixelUp(image, 3, 0), grey(0.6))) << pixelUp(image, 3, 0);
}

TEST(GraphicsCompositing, OperatorsReplaceOnlyInsideTheShape)
{
    // Bounded compositing stays within what is drawn: copy, clear and source-in leave
    // the rest of the bitmap alone, also when a mask clip sends them through a layer.
    const struct {
        BlendMode mode;
        Rgba inside;
    } table[] = {
        {BlendMode::Copy, {0, 0, 128, 128}},
        {BlendMode::Clear, {0, 0, 0, 0}},
        {BlendMode::SourceIn, {0, 0, 128, 128}},
        {BlendMode::DestinationIn, {128, 0, 0, 128}},
    };
    for (const Route route : {Route::Direct, Route::MaskClip}) {
        for (const auto& row : table) {
            BitmapContext context(20, 10);
            context.setFillColor({1, 0, 0, 1});
            context.fillRect({0, 0, 20, 10});
            if (route == Route::MaskClip)
                context.clipToMask({0, 0, 20, 10}, whiteImage(20, 10), BitmapContext::MaskKind::Alpha);
            context.setBlendMode(row.mode);
            // Half-transparent blue, premultiplied {0, 0, 128, 128}. Over opaque red, Copy and
            // SourceIn yield it unchanged, DestinationIn keeps red scaled by 0.5, and Clear leaves
            // nothing.
            context.setFillColor({0, 0, 1, 0.5});
            context.fillRect({0, 0, 10, 10});
            const Image image = context.makeImage();
            EXPECT_TRUE(near(pixelUp(image, 5, 5), row.inside))
                << "mode " << int(row.mode) << " route " << int(route) << " " << pixelUp(image, 5, 5);
            // Outside the filled rectangle, every mode on both routes must leave the opaque red.
            EXPECT_EQ(pixelUp(image, 15, 5), (Rgba{255, 0, 0, 255})) << "mode " << int(row.mode) << " route " << int(route);
        }
    }
}

TEST(GraphicsCompositing, ModeNumbersAndCompositingOperations)
{
    EXPECT_EQ(blendModeFromValue(26), BlendMode::PlusDarker);
    EXPECT_EQ(blendModeFromValue(14), BlendMode::Color);
    // Values past the last mode and negative values give no mode.
    EXPECT_EQ(blendModeFromValue(28), std::nullopt);
    EXPECT_EQ(blendModeFromValue(-1), std::nullopt);

    EXPECT_EQ(blendModeForCompositingOperation(1), BlendMode::Copy);
    EXPECT_EQ(blendModeForCompositingOperation(2), BlendMode::Normal);
    EXPECT_EQ(blendModeForCompositingOperation(11), BlendMode::PlusDarker);
    EXPECT_EQ(blendModeForCompositingOperation(13), BlendMode::PlusLighter);
    EXPECT_EQ(blendModeForCompositingOperation(14), BlendMode::Multiply);
    EXPECT_EQ(blendModeForCompositingOperation(28), BlendMode::Luminosity);
    // An unknown operation number falls back to Normal, unlike blendModeFromValue, which gives
    // nullopt.
    EXPECT_EQ(blendModeForCompositingOperation(99), BlendMode::Normal);
}
