/*
 * Tests each image kernel on its own, using small pictures built for the purpose: colour kernels,
 * photo effects, halftone screens, pixellate, height field, shaded material and the JPEG round
 * trip. Exact values are pinned wherever a kernel must keep or map known colours, and each neutral
 * setting must give back the picture. Zero, negative, NaN or huge settings must still return a
 * picture of the input's size, and null inputs must give null output. The last tests require a
 * moved-in picture to be filtered in its own buffer with the same result as a shared one, and
 * every result to be the same at one thread and at seven.
 */
#include "TestImages.h"

#include "platform/filters/BlurFilters.h"
#include "platform/filters/ColorFilters.h"
#include "platform/filters/FilterThreads.h"
#include "platform/filters/JpegRoundTrip.h"
#include "platform/filters/ScreenFilters.h"
#include "platform/filters/StylizeFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>

using namespace korv::platform;
using namespace korv::test;

namespace {

// Alpha 255 with no colour. OR-ed with a grey byte times 0x010101, it gives an opaque grey.
constexpr std::uint32_t kOpaque = 0xff000000u;

double saturationOf(std::uint32_t p)
{
    const int r = redOf(p), g = greenOf(p), b = blueOf(p);
    // Saturation is measured as the spread between the largest and smallest channel. For
    // 0xff996655 that is 0x99 minus 0x55, which is 68.
    return std::max({r, g, b}) - std::min({r, g, b});
}

TEST(FilterColorKernels, InvertTurnsAFifthIntoFourFifthsAndKeepsAlpha)
{
    // 0.2 is 51 of 255; half-transparent pixels invert their straight colour too.
    const Image opaque = colorInvert(solid(3, 2, 0xff336699u));
    // Each colour byte becomes 255 minus itself, so 0x33 turns into 0xcc and 0x99 into 0x66, while
    // alpha stays 0xff.
    EXPECT_EQ(opaque.pixel(1, 1), 0xffcc9966u) << describe(opaque.pixel(1, 1)).toStdString();

    const Image half = colorInvert(solid(3, 2, 0x80333333u));
    const std::uint32_t p = half.pixel(0, 0);
    EXPECT_EQ(alphaOf(p), 0x80);
    // The result is premultiplied, so red divided by the alpha of 128 gives the straight colour,
    // expected near 0.8.
    EXPECT_NEAR(redOf(p) / 128.0, 0.8, 0.01);

    const Image clear = colorInvert(solid(2, 2, 0x00000000u));
    // Fully transparent black must stay all zero.
    EXPECT_EQ(clear.pixel(0, 0), 0u);
}

TEST(FilterColorKernels, BlendWithMaskPicksBackgroundAtBlackAndImageAtWhite)
{
    const Image image = solid(4, 1, 0xffff0000u);
    const Image background = solid(4, 1, 0xff0000ffu);
    const Image mask = makeImage(4, 1, [](int x, int) {
        static const std::uint32_t greys[] = {0x00, 0xff, 0x80, 0x00};
        // The mask greys run 0, 255, 128 and 0 along the row, and multiplying by 0x010101 copies
        // each grey into red, green and blue.
        return kOpaque | greys[x] * 0x010101u;
    });
    const Image out = blendWithMask(image, background, mask);
    EXPECT_EQ(out.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(out.pixel(1, 0), 0xffff0000u);
    // A mask grey of 128 out of 255 mixes the two about half and half, so red lands near 128 and
    // blue near 127.
    EXPECT_NEAR(redOf(out.pixel(2, 0)), 128, 1);
    EXPECT_NEAR(blueOf(out.pixel(2, 0)), 127, 1);

    // A smaller mask reads as black beyond its edge.
    const Image beyond = blendWithMask(image, background, solid(2, 1, 0xffffffffu));
    // Column 1 lies under the two-pixel white mask and takes the image. Column 3 lies beyond the
    // mask and takes the background.
    EXPECT_EQ(beyond.pixel(1, 0), 0xffff0000u);
    EXPECT_EQ(beyond.pixel(3, 0), 0xff0000ffu);
}

TEST(FilterColorKernels, ZeroIntensityAndNeutralSettingsAreTheIdentity)
{
    const Image picture = photoLike(64, 48);
    const struct {
        const char* name;
        std::function<Image(const Image&)> filter;
    } neutral[] = {
        {"sepia 0", [](const Image& i) { return sepiaTone(i, 0.0); }},
        {"monochrome 0", [](const Image& i) { return colorMonochrome(i, {0.2, 0.9, 0.1, 1}, 0.0); }},
        {"colour controls", [](const Image& i) { return colorControls(i, 1.0, 0.0, 1.0); }},
        {"exposure 0", [](const Image& i) { return exposureAdjust(i, 0.0); }},
        {"gamma 1", [](const Image& i) { return gammaAdjust(i, 1.0); }},
        {"hue 0", [](const Image& i) { return hueAdjust(i, 0.0); }},
        {"gaussian 0", [](const Image& i) { return gaussianBlur(i, 0.0); }},
        {"unsharp intensity 0", [](const Image& i) { return unsharpMask(i, 2.5, 0.0); }},
        {"pixellate 1", [](const Image& i) { return pixellate(i, {150, 150}, 1.0); }},
    };
    for (const auto& c : neutral) {
        SCOPED_TRACE(c.name);
        // The check is exact: every neutral setting must reproduce each byte of the picture.
        EXPECT_TRUE(samePixels(c.filter(picture), picture));
    }
    // A full turn of the hue comes back within rounding.
    EXPECT_LE(largestDifference(hueAdjust(picture, 2 * std::numbers::pi), picture), 1);
}

TEST(FilterColorKernels, PhotoEffectsHaveTheirCharacter)
{
    const Image picture = photoLike(64, 48);
    // Noir and Mono must give pure greys and keep each pixel's alpha.
    for (PhotoEffect grey : {PhotoEffect::Noir, PhotoEffect::Mono}) {
        const Image out = photoEffect(picture, grey);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const std::uint32_t p = out.pixel(x, y);
                ASSERT_TRUE(redOf(p) == greenOf(p) && greenOf(p) == blueOf(p)) << x << "," << y;
                ASSERT_EQ(alphaOf(p), alphaOf(picture.pixel(x, y)));
            }
    }
    const Image muted = solid(2, 2, 0xff996655u);
    // The muted colour has a spread of 68. Chrome must widen it and Fade must narrow it.
    EXPECT_GT(saturationOf(photoEffect(muted, PhotoEffect::Chrome).pixel(0, 0)), saturationOf(muted.pixel(0, 0)));
    EXPECT_LT(saturationOf(photoEffect(muted, PhotoEffect::Fade).pixel(0, 0)), saturationOf(muted.pixel(0, 0)));
    // Fade lifts black and lowers white; Noir keeps black black and white white.
    EXPECT_GT(redOf(photoEffect(solid(1, 1, kOpaque), PhotoEffect::Fade).pixel(0, 0)), 20);
    EXPECT_LT(redOf(photoEffect(solid(1, 1, 0xffffffffu), PhotoEffect::Fade).pixel(0, 0)), 240);
    EXPECT_EQ(photoEffect(solid(1, 1, kOpaque), PhotoEffect::Noir).pixel(0, 0), kOpaque);
    EXPECT_EQ(photoEffect(solid(1, 1, 0xffffffffu), PhotoEffect::Noir).pixel(0, 0), 0xffffffffu);
    // Instant and Transfer are warm: a grey comes out with more red than blue.
    for (PhotoEffect warm : {PhotoEffect::Instant, PhotoEffect::Transfer}) {
        const std::uint32_t p = photoEffect(solid(1, 1, 0xff808080u), warm).pixel(0, 0);
        EXPECT_GT(redOf(p), blueOf(p)) << describe(p).toStdString();
    }
    // Process cools the shadows: a dark grey gains blue.
    const std::uint32_t shadow = photoEffect(solid(1, 1, 0xff202020u), PhotoEffect::Process).pixel(0, 0);
    EXPECT_GT(blueOf(shadow), redOf(shadow));
}

TEST(FilterColorKernels, SepiaMonochromePosterizeAndExposure)
{
    const std::uint32_t sepia = sepiaTone(solid(1, 1, 0xff808080u), 1.0).pixel(0, 0);
    // Sepia on a mid grey must put red above green and green above blue.
    EXPECT_GT(redOf(sepia), greenOf(sepia));
    EXPECT_GT(greenOf(sepia), blueOf(sepia));

    // Full intensity: a mid grey takes the colour itself, black stays black, white stays white.
    const Color tint{0.2, 0.4, 0.8, 1};
    const Image ramp = makeImage(3, 1, [](int x, int) {
        static const std::uint32_t greys[] = {0x00, 0x80, 0xff};
        return kOpaque | greys[x] * 0x010101u;
    });
    // The tint's red of 0.2 and blue of 0.8, times 255, give the 51 and 204 expected for the mid
    // grey.
    const Image mono = colorMonochrome(ramp, tint, 1.0);
    EXPECT_EQ(mono.pixel(0, 0), kOpaque);
    EXPECT_NEAR(redOf(mono.pixel(1, 0)), 51, 2);
    EXPECT_NEAR(blueOf(mono.pixel(1, 0)), 204, 2);
    EXPECT_EQ(mono.pixel(2, 0), 0xffffffffu);

    // Each column holds its own grey, so the row covers every value from 0 to 255 exactly once.
    const Image gradient = makeImage(256, 1, [](int x, int) { return kOpaque | std::uint32_t(x) * 0x010101u; });
    for (double levels : {2.0, 4.0, 6.0}) {
        const Image out = colorPosterize(gradient, levels);
        std::set<int> values;
        for (int x = 0; x < 256; ++x)
            values.insert(redOf(out.pixel(x, 0)));
        // The number of distinct outputs must equal the level count, and the outputs must reach
        // both 0 and 255, so two levels give only black and white.
        EXPECT_EQ(values.size(), size_t(levels));
        EXPECT_EQ(*values.begin(), 0);
        EXPECT_EQ(*values.rbegin(), 255);
    }
    // One stop up doubles the light: sRGB 128 (linear 0.216) becomes linear 0.432, sRGB 176.
    EXPECT_NEAR(redOf(exposureAdjust(solid(1, 1, 0xff808080u), 1.0).pixel(0, 0)), 176, 1);
    // Gamma 2 squares the normalised value: 128/255 is about 0.502, which squared is about 0.252,
    // and times 255 is about 64.
    EXPECT_NEAR(redOf(gammaAdjust(solid(1, 1, 0xff808080u), 2.0).pixel(0, 0)), 64, 1);
    // A half turn of the hue takes red to cyan-ish: red falls, green and blue rise together.
    const std::uint32_t turned = hueAdjust(solid(1, 1, 0xffff0000u), std::numbers::pi).pixel(0, 0);
    EXPECT_LT(redOf(turned), 100);
    // A half turn moves pure red to the hue midway between green and blue, so green and blue must
    // come out exactly equal.
    EXPECT_EQ(greenOf(turned), blueOf(turned));
}

TEST(FilterColorKernels, UncheckedSettingsAreLimitedNotFatal)
{
    const Image picture = photoLike(40, 30);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        // Each case must return a non-null picture of the input's size, whatever the setting.
        std::function<Image()> run;
    } cases[] = {
        {"posterize 0", [&] { return colorPosterize(picture, 0); }},
        {"posterize 1", [&] { return colorPosterize(picture, 1); }},
        {"posterize -3", [&] { return colorPosterize(picture, -3); }},
        {"posterize nan", [&] { return colorPosterize(picture, nan); }},
        {"dot width 0", [&] { return dotScreen(picture, {{0, 0}, 0, 0, 0.7}); }},
        {"line width -5", [&] { return lineScreen(picture, {{0, 0}, -5, 1, 0.7}); }},
        {"circle width nan", [&] { return circularScreen(picture, {{nan, nan}, nan, nan, nan}); }},
        {"screen width huge", [&] { return dotScreen(picture, {{0, 0}, 1e300, inf, 5}); }},
        {"pixellate 0", [&] { return pixellate(picture, {150, 150}, 0); }},
        {"pixellate -8", [&] { return pixellate(picture, {nan, inf}, -8); }},
        {"pixellate huge", [&] { return pixellate(picture, {0, 0}, 1e300); }},
        {"blur -4", [&] { return gaussianBlur(picture, -4); }},
        {"blur huge", [&] { return gaussianBlur(picture, 1e9); }},
        {"unsharp nan", [&] { return unsharpMask(picture, nan, nan); }},
        {"gamma 0", [&] { return gammaAdjust(picture, 0); }},
        {"exposure inf", [&] { return exposureAdjust(picture, inf); }},
        {"sepia nan", [&] { return sepiaTone(picture, nan); }},
        {"height field nan", [&] { return heightFieldFromMask(picture, nan); }},
        {"shaded nan", [&] { return shadedMaterial(picture, picture, nan); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT ends the case at a null result before the size checks run.
        const Image out = c.run();
        ASSERT_FALSE(out.isNull());
        EXPECT_EQ(out.width(), 40);
        EXPECT_EQ(out.height(), 30);
    }
    // Null inputs, by contrast, give null outputs, and for each two-image kernel tested here one
    // null input is enough.
    EXPECT_TRUE(colorInvert(Image()).isNull());
    EXPECT_TRUE(blendWithMask(Image(), picture, picture).isNull());
    EXPECT_TRUE(shadedMaterial(picture, Image(), 1).isNull());
    EXPECT_TRUE(jpegRoundTrip(Image(), 1.0).isNull());
}

TEST(FilterScreens, GreyPatternsThatFollowTheLuminance)
{
    // Centre at the origin, width 8, angle 0 and sharpness 0.7, in the same order as the
    // CIDotScreen values in the filter tests.
    const ScreenSettings settings{{0, 0}, 8, 0, 0.7};
    // The three screens share one signature, so a single loop runs all of them.
    for (const auto& screen : {dotScreen, lineScreen, circularScreen}) {
        // Pure black and pure white must pass through unchanged.
        EXPECT_TRUE(samePixels(screen(solid(32, 32, kOpaque), settings), solid(32, 32, kOpaque)));
        EXPECT_TRUE(samePixels(screen(solid(32, 32, 0xffffffffu), settings), solid(32, 32, 0xffffffffu)));
        const Image mid = screen(photoLike(64, 64), settings);
        int grey = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t p = mid.pixel(x, y);
                ASSERT_TRUE(redOf(p) == greenOf(p) && greenOf(p) == blueOf(p));
                // This counts pixels strictly between black and white. Fewer than all of them may
                // be grey, so the screen must make some pixels pure black or pure white.
                grey += redOf(p) > 0 && redOf(p) < 255;
            }
        EXPECT_LT(grey, 64 * 64);
    }
    // At angle 0 a line screen is constant along each row; at 90 degrees along each column.
    const Image midGrey = solid(40, 40, 0xff808080u);
    const Image across = lineScreen(midGrey, {{0, 0}, 8, 0, 0.9});
    const Image down = lineScreen(midGrey, {{0, 0}, 8, std::numbers::pi / 2, 0.9});
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(across.pixel(i, 5), across.pixel(0, 5));
        EXPECT_EQ(down.pixel(5, i), down.pixel(5, 0));
    }
    bool varies = false;
    for (int i = 0; i < 40; ++i)
        varies |= across.pixel(0, i) != across.pixel(0, 0);
    // Constant rows alone would also pass for a flat output, so the rows must also differ from one
    // another down column 0.
    EXPECT_TRUE(varies);
    // Rings are symmetric about their centre, given from the lower left.
    const Image rings = circularScreen(midGrey, {{20, 10}, 6, 0, 0.9});
    // Measured at pixel centres, the ring centre (20, 10) lies between columns 19 and 20 and,
    // counted up from the bottom of forty rows, between rows 29 and 30. Columns 9 and 30 are each
    // 10.5 from it along row 29, and rows 20 and 39 are each 9.5 from it along column 20.
    EXPECT_EQ(rings.pixel(9, 29), rings.pixel(30, 29));
    EXPECT_EQ(rings.pixel(20, 20), rings.pixel(20, 39));
}

TEST(FilterStylize, PixellateCellsHaveOneColour)
{
    const Image picture = photoLike(60, 40);
    const Image cells = pixellate(picture, {0, 0}, 10);
    // The grid starts at the lower left corner, so cells cover rows 0-9, 10-19, ... from the bottom.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // x / 10 * 10 rounds down to the cell's left column. Rows count from the bottom: row
            // 25 is 14 rows above row 39, so its cell's bottom row is 39 - 10 = 29.
            const int cellX = x / 10 * 10;
            const int cellBottomRow = 39 - (39 - y) / 10 * 10;
            ASSERT_EQ(cells.pixel(x, y), cells.pixel(cellX, cellBottomRow)) << x << "," << y;
        }
    // Each cell takes the picture's pixel at its centre.
    EXPECT_EQ(cells.pixel(0, 39), picture.pixel(5, 35));
}

TEST(FilterStylize, HeightFieldRisesFromTheEdgeAndShadingLightsItsSlopes)
{
    // A white disc of radius 30 on black.
    const Image disc = makeImage(100, 100, [](int x, int y) {
        const double d = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
        return kOpaque | (d < 30 ? 0xffffffu : 0u);
    });
    const Image field = heightFieldFromMask(disc, 10);
    EXPECT_EQ(field.pixel(5, 5), kOpaque);
    EXPECT_EQ(field.pixel(50, 50), 0xffffffffu);
    // Rows 21, 25 and 32 lie about 1.5, 5.5 and 12.5 pixels inside the rim, and the height, read
    // from green, must grow with that depth.
    EXPECT_LT(greenOf(field.pixel(50, 21)), greenOf(field.pixel(50, 25)));
    EXPECT_LT(greenOf(field.pixel(50, 25)), greenOf(field.pixel(50, 32)));
    // The field stays opaque even close to the rim.
    EXPECT_EQ(alphaOf(field.pixel(50, 21)), 255);

    // Shading: left red, right blue, top green, the middle row and column half of each.
    const Image shading = makeImage(65, 65, [](int x, int y) {
        // Column and row 32 are the middle of 65, so the centre pixel (32, 32) is 0x808080, half
        // of each side colour.
        const std::uint32_t side = x < 32 ? 0xff0000u : x > 32 ? 0x0000ffu : 0x800080u;
        const std::uint32_t height = y < 32 ? 0x00ff00u : y > 32 ? 0u : 0x008000u;
        return kOpaque | side | height;
    });
    // The field is 100 wide and the shading 65, and the output must follow the field's size.
    const Image lit = shadedMaterial(field, shading, 1.0);
    ASSERT_EQ(lit.width(), 100);
    // Flat ground and the flat top take the centre of the shading.
    EXPECT_EQ(lit.pixel(2, 2), shading.pixel(32, 32));
    EXPECT_EQ(lit.pixel(50, 50), shading.pixel(32, 32));
    // The disc's left flank faces left, its upper flank faces up.
    EXPECT_EQ(redOf(lit.pixel(24, 50)), 255);
    EXPECT_EQ(blueOf(lit.pixel(76, 50)), 255);
    EXPECT_EQ(greenOf(lit.pixel(50, 24)), 255);
    EXPECT_EQ(greenOf(lit.pixel(50, 76)), 0);
}

TEST(FilterJpegRoundTrip, FullQualityKeepsThePictureCloseAndOpaque)
{
    const Image picture = photoLike(80, 60);
    const Image back = jpegRoundTrip(picture, 1.0);
    ASSERT_EQ(back.width(), 80);
    ASSERT_EQ(back.height(), 60);
    int worst = 0;
    // Only pixels from (20, 20) onwards are measured, and there the worst channel difference must
    // stay within 12 levels at quality 1.0.
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 80; ++x) {
            ASSERT_EQ(alphaOf(back.pixel(x, y)), 255);
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(int((back.pixel(x, y) >> shift) & 0xff)
                                                  - int((picture.pixel(x, y) >> shift) & 0xff)));
        }
    EXPECT_LE(worst, 12);
    // Transparency comes out as black.
    EXPECT_LE(redOf(jpegRoundTrip(solid(16, 16, 0x00ffffffu), 1.0).pixel(8, 8)), 2);
    EXPECT_EQ(alphaOf(jpegRoundTrip(solid(16, 16, 0x00ffffffu), 1.0).pixel(8, 8)), 255);
}

TEST(FilterColorKernels, AHandedOverPictureIsFilteredInItsOwnPixelsAsAHeldOneIs)
{
    const Image held = photoLike(301, 203);
    // before is built from held's bytes at the start, and each pass of the loop checks that held
    // still matches it.
    const Image before = Image::fromARGB32Premultiplied(held.width(), held.height(), held.constBits(), held.stride());
    const struct {
        const char* name;
        std::function<Image(Image)> run;
    } kernels[] = {
        {"noir", [](Image p) { return photoEffect(std::move(p), PhotoEffect::Noir); }},
        {"instant", [](Image p) { return photoEffect(std::move(p), PhotoEffect::Instant); }},
        {"invert", [](Image p) { return colorInvert(std::move(p)); }},
        {"monochrome", [](Image p) { return colorMonochrome(std::move(p), {0.6, 0.45, 0.3, 1}, 0.7); }},
        {"posterize", [](Image p) { return colorPosterize(std::move(p), 5); }},
        {"sepia", [](Image p) { return sepiaTone(std::move(p), 1.0); }},
        {"controls", [](Image p) { return colorControls(std::move(p), 1.4, 0.1, 1.2); }},
        {"exposure", [](Image p) { return exposureAdjust(std::move(p), 0.5); }},
        {"gamma", [](Image p) { return gammaAdjust(std::move(p), 0.75); }},
        {"hue", [](Image p) { return hueAdjust(std::move(p), 1.0); }},
    };
    for (const auto& k : kernels) {
        SCOPED_TRACE(k.name);
        const Image fromHeld = k.run(held);
        // own is built fresh for each kernel from held's bytes and given a point size of 100 by
        // 50. Its result must match the one from held in pixels and in point size.
        Image own = Image::fromARGB32Premultiplied(held.width(), held.height(), held.constBits(), held.stride())
                        .withPointSize(100, 50);
        const std::uint8_t* ownPixels = own.constBits();
        const Image fromOwn = k.run(std::move(own));
        // The moved-in result keeps own's buffer, while the result from the shared held must use a
        // buffer of its own.
        EXPECT_EQ(fromOwn.constBits(), ownPixels);
        EXPECT_NE(fromHeld.constBits(), held.constBits());
        EXPECT_TRUE(samePixels(fromOwn, fromHeld));
        EXPECT_EQ(fromOwn.pointWidth(), fromHeld.pointWidth());
        EXPECT_EQ(fromOwn.pointHeight(), fromHeld.pointHeight());
        EXPECT_TRUE(samePixels(held, before));
    }
}

TEST(FilterThreads, ResultsDoNotDependOnTheThreadCount)
{
    // 701 and 503 are both prime, so seven threads cannot split the rows or columns evenly.
    const Image picture = photoLike(701, 503);
    const Image shading = photoLike(64, 64);
    const struct {
        const char* name;
        std::function<Image()> run;
    } kernels[] = {
        {"noir", [&] { return photoEffect(picture, PhotoEffect::Noir); }},
        {"transfer", [&] { return photoEffect(picture, PhotoEffect::Transfer); }},
        {"invert", [&] { return colorInvert(picture); }},
        {"blend", [&] { return blendWithMask(picture, colorInvert(picture), picture); }},
        {"monochrome", [&] { return colorMonochrome(picture, {0.6, 0.45, 0.3, 1}, 0.7); }},
        {"posterize", [&] { return colorPosterize(picture, 5); }},
        {"sepia", [&] { return sepiaTone(picture, 0.6); }},
        {"blur", [&] { return gaussianBlur(picture, 7.5); }},
        {"blur transparent", [&] { return gaussianBlur(picture, 3, BlurEdges::Transparent); }},
        {"unsharp", [&] { return unsharpMask(picture, 2.5, 0.5); }},
        {"controls", [&] { return colorControls(picture, 1.4, 0.1, 1.2); }},
        {"hue", [&] { return hueAdjust(picture, 1.0); }},
        {"pixellate", [&] { return pixellate(picture, {150, 150}, 9); }},
        {"dots", [&] { return dotScreen(picture, {{150, 150}, 6, 0.4, 0.7}); }},
        {"rings", [&] { return circularScreen(picture, {{300, 200}, 9, 0, 0.5}); }},
        {"height field", [&] { return heightFieldFromMask(picture, 10); }},
        {"shaded", [&] { return shadedMaterial(picture, shading, 0.5); }},
    };
    for (const auto& k : kernels) {
        SCOPED_TRACE(k.name);
        // Each kernel runs at one thread and then at seven, and the limit goes back to 0 before
        // the next kernel.
        setFilterThreadLimit(1);
        const Image single = k.run();
        setFilterThreadLimit(7);
        const Image several = k.run();
        setFilterThreadLimit(0);
        EXPECT_TRUE(samePixels(single, several));
    }
}

}  // namespace
