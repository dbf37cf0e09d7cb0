/*
 * Checks HorizontalLanczos, which reduces one row of 8-bit interleaved samples from one width to a
 * narrower or equal width. It is held to three properties: a flat row stays exactly flat; a
 * detailed row matches libvips' own Lanczos-3 horizontal reduction within small per-sample and
 * mean errors; and equal widths return the row unchanged. The libvips answer comes from wrapping
 * the row as a one-pixel-high image, running vips_reduceh with the width ratio as the shrink
 * factor, and copying the result out.
 */
#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/HorizontalLanczos.h"
#include "platform/imageio/VipsRuntime.h"

#include <gtest/gtest.h>

#include <vips/vips.h>

#include <cstdlib>
#include <vector>

using namespace korv::platform;

namespace {

// A row with detail everywhere: a fixed pseudo-random sequence.
std::vector<std::uint8_t> detailedRow(int width, int bands)
{
    std::vector<std::uint8_t> row(size_t(width) * size_t(bands));
    std::uint32_t state = 12345;
    for (std::uint8_t& sample : row) {
        // A linear congruential step from the fixed seed 12345, so every run sees the same row;
        // the sample is taken from the top byte, whose bits vary most.
        state = state * 1103515245u + 12345u;
        sample = std::uint8_t(state >> 24);
    }
    return row;
}

// libvips' own reduction across, as the independent answer.
std::vector<std::uint8_t> vipsReduced(const std::vector<std::uint8_t>& row, int width, int bands, int outWidth)
{
    ensureVips();
    const GObjectRef<VipsImage> in(
        vips_image_new_from_memory(row.data(), row.size(), width, 1, bands, VIPS_FORMAT_UCHAR));
    GObjectRef<VipsImage> out;
    // A failed image or reduction clears libvips' error and returns an empty vector, which the
    // caller's size check then reports.
    if (!in
        || vips_reduceh(in.get(), out.out(), double(width) / outWidth, "kernel", VIPS_KERNEL_LANCZOS3, nullptr)) {
        takeVipsError();
        return {};
    }
    size_t bytes = 0;
    void* memory = vips_image_write_to_memory(out.get(), &bytes);
    if (!memory)
        return {};
    const auto* first = static_cast<const std::uint8_t*>(memory);
    std::vector<std::uint8_t> reduced(first, first + bytes);
    // The buffer belongs to the caller and is released with g_free once copied.
    g_free(memory);
    return reduced;
}

struct Widths {
    int in, out, bands;
};

}  // namespace

TEST(HorizontalLanczosTest, FlatRowsStayFlatWhateverTheWidths)
{
    // Rows narrower than the kernel included: every pixel of them is a tap.
    for (const Widths& w : {Widths{5640, 1600, 3}, Widths{1331, 160, 3}, Widths{997, 31, 1}, Widths{7, 3, 1},
                            Widths{3, 2, 4}, Widths{2, 1, 2}, Widths{1, 1, 3}, Widths{100, 100, 3},
                            Widths{1000, 1, 3}}) {
        for (const std::uint8_t value : {std::uint8_t(0), std::uint8_t(37), std::uint8_t(255)}) {
            SCOPED_TRACE(testing::Message() << w.in << " to " << w.out << ", " << w.bands << " bands, value "
                                            << int(value));
            const std::vector<std::uint8_t> row(size_t(w.in) * size_t(w.bands), value);
            // The output starts filled with 1, and none of the tested values is 1, so any sample
            // the reduction leaves unwritten fails.
            std::vector<std::uint8_t> out(size_t(w.out) * size_t(w.bands), 1);
            HorizontalLanczos(w.in, w.out, w.bands).reduce(row.data(), out.data());
            for (const std::uint8_t sample : out)
                ASSERT_EQ(sample, value);
        }
    }
}

TEST(HorizontalLanczosTest, ARowComesOutAsLibvipsReducesIt)
{
    for (const Widths& w : {Widths{997, 300, 3}, Widths{997, 283, 1}, Widths{997, 100, 3}, Widths{997, 31, 4},
                            Widths{997, 900, 3}, Widths{997, 498, 2}}) {
        SCOPED_TRACE(testing::Message() << w.in << " to " << w.out << ", " << w.bands << " bands");
        const std::vector<std::uint8_t> row = detailedRow(w.in, w.bands);
        const std::vector<std::uint8_t> expected = vipsReduced(row, w.in, w.bands, w.out);
        ASSERT_EQ(expected.size(), size_t(w.out) * size_t(w.bands));
        std::vector<std::uint8_t> out(expected.size());
        HorizontalLanczos(w.in, w.out, w.bands).reduce(row.data(), out.data());
        long total = 0;
        int largest = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const int difference = std::abs(int(out[i]) - int(expected[i]));
            total += difference;
            largest = std::max(largest, difference);
        }
        // No sample may differ by more than 2. The mean error may reach 1.2 only when the row
        // shrinks more than tenfold, as 997 to 31 does, and 0.5 otherwise.
        EXPECT_LE(largest, 2);
        // Over many taps libvips' 12-bit weights round off a little more.
        EXPECT_LE(double(total) / double(out.size()), w.in > 10 * w.out ? 1.2 : 0.5);
    }
}

TEST(HorizontalLanczosTest, TheSameWidthGivesTheRowBack)
{
    const std::vector<std::uint8_t> row = detailedRow(640, 3);
    std::vector<std::uint8_t> out(row.size());
    // Equal widths must return every byte exactly, not merely within rounding.
    HorizontalLanczos(640, 640, 3).reduce(row.data(), out.data());
    EXPECT_EQ(out, row);
}
