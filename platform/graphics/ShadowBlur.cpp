/*
 * Blurs 8-bit coverage with three box passes along the rows, then three along the columns, which
 * together approximate a Gaussian. The constructor turns the blur radius into three odd box widths
 * once. apply then runs running-sum passes in place. Each pass reads from a copy, of the row or of
 * the whole buffer, because its output would otherwise overwrite samples its window still needs.
 */
#include "platform/graphics/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace korv::platform {

namespace {

// One box pass along a line of `count` samples `step` apart, from `in` to `out`.
void boxLine(const std::uint8_t* in, std::uint8_t* out, int count, int step, int radius)
{
    const int width = 2 * radius + 1;
    // A fixed-point reciprocal: sum times scale, plus half of 2^32, shifted right by 32, is sum /
    // width rounded. For example, width 3 and sum 200 give 67.
    const std::uint64_t scale = (std::uint64_t(1) << 32) / std::uint64_t(width);
    std::uint32_t sum = 0;
    // Primes the window for i = 0 with samples 0 to radius-1, since samples before the line count
    // as 0; the loop then adds sample i + radius before each output.
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += in[i * step];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum += in[(i + radius) * step];
        out[i * step] = std::uint8_t((std::uint64_t(sum) * scale + (std::uint64_t(1) << 31)) >> 32);
        // Drops the sample leaving the window, so the window for the next output is i+1-radius to
        // i+1+radius.
        if (i - radius >= 0)
            sum -= in[(i - radius) * step];
    }
}

}  // namespace

ShadowBlur::ShadowBlur(double blurRadius)
{
    // Non-positive, NaN or infinite radii give sigma 0, and radii above 2000 are capped at 2000.
    const double sigma = blurRadius > 0 && std::isfinite(blurRadius) ? std::min(blurRadius, 2000.0) / 2 : 0;
    // Below a quarter pixel every box comes out one pixel wide, so the radii stay 0 and apply does
    // nothing.
    if (sigma < 0.25)
        return;
    // Box widths whose three passes give the Gaussian's variance.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // How many of the three boxes take the lower width. For blur radius 4: sigma 2, ideal √17 ≈
    // 4.12, lower 3, upper 5, m = lround(-24 / -16) = 2, which gives radii 1, 1, 2 and reach 4.
    const int m = int(std::lround((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4)));
    for (int i = 0; i < 3; ++i) {
        m_radii[i] = ((i < m ? lower : upper) - 1) / 2;
        m_reach += m_radii[i];
    }
}

void ShadowBlur::apply(std::uint8_t* data, int width, int height, int stride) const
{
    if (m_reach == 0 || width <= 0 || height <= 0)
        return;
    std::vector<std::uint8_t> line(size_t(std::max(width, height)));
    for (int radius : m_radii) {
        // A box of width 1 would leave the line unchanged.
        if (radius == 0)
            continue;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = data + size_t(y) * size_t(stride);
            // boxLine reads ahead of where it writes, so it reads a copy of the row. Bytes between
            // width and stride are left as they are.
            std::memcpy(line.data(), row, size_t(width));
            boxLine(line.data(), row, width, 1, radius);
        }
    }
    // Columns are blurred with running sums kept per column, so memory is walked row by row.
    std::vector<std::uint8_t> copy(size_t(stride) * size_t(height));
    std::vector<std::uint32_t> sums(static_cast<size_t>(width));
    for (int radius : m_radii) {
        if (radius == 0)
            continue;
        // Rows above y are already overwritten by the time their samples leave the window, so
        // every read comes from this copy.
        std::memcpy(copy.data(), data, copy.size());
        const int boxWidth = 2 * radius + 1;
        const std::uint64_t scale = (std::uint64_t(1) << 32) / std::uint64_t(boxWidth);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = 0; y < std::min(radius, height); ++y) {
            const std::uint8_t* row = copy.data() + size_t(y) * size_t(stride);
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] += row[x];
        }
        for (int y = 0; y < height; ++y) {
            if (y + radius < height) {
                const std::uint8_t* add = copy.data() + size_t(y + radius) * size_t(stride);
                for (int x = 0; x < width; ++x)
                    sums[size_t(x)] += add[x];
            }
            std::uint8_t* out = data + size_t(y) * size_t(stride);
            for (int x = 0; x < width; ++x)
                out[x] = std::uint8_t((std::uint64_t(sums[size_t(x)]) * scale + (std::uint64_t(1) << 31)) >> 32);
            if (y - radius >= 0) {
                const std::uint8_t* remove = copy.data() + size_t(y - radius) * size_t(stride);
                for (int x = 0; x < width; ++x)
                    sums[size_t(x)] -= remove[x];
            }
        }
    }
}

}  // namespace korv::platform
