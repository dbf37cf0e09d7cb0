/*
 * Checks how PNG rows are filtered and which compression settings a picture gets. The first test
 * runs `filterPngRow` on sample rows with 3 bytes a pixel. It rebuilds each row with `unfilter`,
 * as a reader would, and checks that no filter from `filterWith` leaves smaller signed
 * differences. The second test builds libvips pictures in memory from generated photo-like and
 * graphic-like samples. It checks the level and filter set that `pngCompressionFor` chooses,
 * including for a picture marked sequential.
 */
#include "platform/imageio/PngCompression.h"
#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/VipsRuntime.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

using namespace korv::platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Paeth predictor: whichever of left a, above b and upper-left c is nearest p = a + b - c, with
// ties going to a, then b. Example: a=10, b=20, c=15 gives p=15, distances 5, 5, 0, so c.
int paethOf(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG reader's reconstruction of a filtered row: the row the filtered bytes stand for.
Bytes unfilter(const Bytes& filtered, const Bytes& above, int bpp)
{
    const int type = filtered[0];
    Bytes row(filtered.size() - 1);
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Bytes of the first pixel have no left neighbour and use 0. An empty above row, as for a
        // picture's first row, counts as all zeros.
        const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0;
        const int b = above.empty() ? 0 : above[i];
        const int c = i >= std::size_t(bpp) && !above.empty() ? above[i - bpp] : 0;
        // Average takes the integer mean, and the sum of two bytes (at most 510) fits in int. Any
        // type above 3 falls to Paeth.
        const int predictor = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paethOf(a, b, c);
        // The cast to uint8 wraps modulo 256, undoing the wrapped subtraction in `filterWith`.
        // Example: 250 + 10 = 260 gives 4.
        row[i] = std::uint8_t(filtered[1 + i] + predictor);
    }
    return row;
}

// A row filtered with the given filter type, written out from the PNG filter definitions
// (None, Sub, Up, Average, Paeth).
Bytes filterWith(int type, const Bytes& row, const Bytes& above, int bpp)
{
    Bytes filtered{std::uint8_t(type)};
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0;
        const int b = above.empty() ? 0 : above[i];
        const int c = i >= std::size_t(bpp) && !above.empty() ? above[i - bpp] : 0;
        const int predictor = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paethOf(a, b, c);
        filtered.push_back(std::uint8_t(row[i] - predictor));
    }
    return filtered;
}

// Interleaved 8-bit samples, `bands` a pixel, as a libvips picture in memory.
GObjectRef<VipsImage> memoryImage(const Bytes& samples, int width, int height, int bands)
{
    ensureVips();
    return GObjectRef<VipsImage>(
        vips_image_new_from_memory_copy(samples.data(), samples.size(), width, height, bands, VIPS_FORMAT_UCHAR));
}

// A smooth gradient with sensor-like noise, as photos are.
Bytes photoLike(int width, int height, int bands)
{
    // The fixed seed gives the same samples every run, so the expected levels stay the same.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    Bytes samples;
    samples.reserve(std::size_t(width) * height * bands);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b)
                samples.push_back(b == 3 ? 255 : std::uint8_t(std::clamp(60 + x / 8 + y / 16 + 30 * b + noise(random), 0, 255)));
    return samples;
}

// Flat blocks of colour and thin lines, as a chart or a screenshot is.
Bytes graphicLike(int width, int height, int bands)
{
    Bytes samples;
    samples.reserve(std::size_t(width) * height * bands);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b)
                samples.push_back(y % 97 == 0 || x % 211 == 0 ? 0 : std::uint8_t(((x / 300 + y / 200) * 70 + 40 * b) % 256));
    return samples;
}

TEST(PngCompressionTest, EachRowTakesTheFilterWithTheSmallestDifferencesAndReadsBack)
{
    const Bytes above{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const struct {
        const char* name;
        Bytes row;
        Bytes above;
        int expectedType;
    } cases[] = {
        // Ties go to the lower filter type.
        {"pixels alternating under a zero row: none", {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0}, Bytes(12, 0), 0},
        {"a ramp along the row: sub", {200, 200, 200, 210, 210, 210, 220, 220, 220, 230, 230, 230}, Bytes(12, 90), 1},
        {"the row above again: up", above, above, 2},
        {"the first row of a picture", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 255, 254}, {}, -1},
        {"noise", {3, 250, 17, 99, 140, 2, 77, 201, 33, 180, 64, 5}, above, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes filtered(c.row.size() + 1);
        filterPngRow(c.row, c.above, 3, filtered.data());
        // The type byte must be one of the five PNG filters, even where a case leaves the expected
        // type open (-1).
        ASSERT_LE(filtered[0], 4);
        if (c.expectedType >= 0) {
            EXPECT_EQ(filtered[0], c.expectedType);
        }
        // Rebuilding from the same above row shows that a reader gets the original row back.
        EXPECT_EQ(unfilter(filtered, c.above, 3), c.row);
        // No other filter leaves a smaller sum of absolute differences.
        const auto sumOf = [](const Bytes& f) {
            long sum = 0;
            for (std::size_t i = 1; i < f.size(); ++i)
                sum += std::abs(int(std::int8_t(f[i])));
            return sum;
        };
        for (int type = 0; type < 5; ++type)
            EXPECT_LE(sumOf(filtered), sumOf(filterWith(type, c.row, c.above, 3))) << "filter " << type;
    }
}

TEST(PngCompressionTest, PhotosGetTheQuickSettingsAndEverythingElseLibvipsDefault)
{
    const int all = VIPS_FOREIGN_PNG_FILTER_ALL;
    const struct {
        const char* name;
        Bytes samples;
        int width;
        int height;
        int bands;
        int level;
    } cases[] = {
        {"a photo", photoLike(1400, 1100, 3), 1400, 1100, 3, 2},
        {"a photo with alpha", photoLike(1100, 1000, 4), 1100, 1000, 4, 3},
        {"a graphic", graphicLike(1400, 1100, 3), 1400, 1100, 3, 6},
        {"a small photo", photoLike(300, 200, 3), 300, 200, 3, 6},
        {"a photo one row high", photoLike(5000, 1, 3), 5000, 1, 3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GObjectRef<VipsImage> image = memoryImage(c.samples, c.width, c.height, c.bands);
        ASSERT_TRUE(image);
        const PngCompression settings = pngCompressionFor(image.get());
        // Expected levels are 2 for the photo and 3 for the photo with alpha. The graphic, the
        // small photo and the one-row photo all get 6.
        EXPECT_EQ(settings.level, c.level);
        if (c.level == 6) {
            EXPECT_EQ(settings.filters, all);
        } else {
            // Below level 6, only the Paeth filter's presence in the set is required.
            EXPECT_TRUE(settings.filters & VIPS_FOREIGN_PNG_FILTER_PAETH);
        }
    }
    // A picture that can be read only once, from top to bottom, is not sampled ahead.
    const GObjectRef<VipsImage> photo = memoryImage(photoLike(1400, 1100, 3), 1400, 1100, 3);
    // With the sequential flag set, the same 1400 × 1100 photo that got level 2 must get 6.
    vips_image_set_int(photo.get(), VIPS_META_SEQUENTIAL, 1);
    EXPECT_EQ(pngCompressionFor(photo.get()).level, 6);
}

}  // namespace
