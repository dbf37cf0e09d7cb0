#include "platform/filters/ScreenFilters.h"

#include "platform/filters/PixelLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace korv::platform {
namespace {

// 0.5 + 0.5 cos(2π t) over one period.
constexpr int kPeriodSteps = 4096;

const std::array<float, kPeriodSteps>& waveTable()
{
    static const std::array<float, kPeriodSteps> table = [] {
        std::array<float, kPeriodSteps> t{};
        for (int i = 0; i < kPeriodSteps; ++i)
            t[size_t(i)] = float(0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * i / kPeriodSteps));
        return t;
    }();
    return table;
}

// The table's value at the phase; the whole periods fall away in the mask (without a call to
// floor, which the baseline instruction set lacks). Phases are limited to ±2^40 periods.
inline float wave(const std::array<float, kPeriodSteps>& table, double periods)
{
    const auto step = std::int64_t(periods * kPeriodSteps);
    return table[size_t(step & (kPeriodSteps - 1))];
}

enum class Pattern { Dots, Lines, Rings };

struct Screen {
    double cx, cy, perWidth, cosA, sinA;
    float edge;  // half the width of the soft band between black and white
};

Screen screenOf(const ScreenSettings& s)
{
    const auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
    const double angle = finite(s.angle, 0.0);
    const double sharpness = std::clamp(finite(s.sharpness, 0.7), 0.0, 1.0);
    // Centres this far out already give straight bands; further out the phases lose precision.
    constexpr double kFarthest = 1e7;
    return {std::clamp(finite(s.center.x, 0.0), -kFarthest, kFarthest),
            std::clamp(finite(s.center.y, 0.0), -kFarthest, kFarthest),
            1.0 / std::clamp(finite(s.width, 1.0), 1.0, 1e7),
            std::cos(angle),
            std::sin(angle),
            float(std::max(0.5 * (1.0 - sharpness), 1e-3))};
}

template <Pattern kind>
Image screened(const Image& image, const ScreenSettings& settings)
{
    const Screen s = screenOf(settings);
    const auto& table = waveTable();
    const float inverseBand = 0.5f / s.edge;
    const int height = image.height();
    return detail::mapRows(image, 4, [&](int row, const std::uint32_t* in, std::uint32_t* out) {
        const int width = image.width();
        // Pixel centres in bottom-left coordinates, y upwards.
        const double dy = double(height - row) - 0.5 - s.cy;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) {
                out[x] = 0;
                continue;
            }
            const double dx = double(x) + 0.5 - s.cx;
            float pattern;
            if constexpr (kind == Pattern::Rings) {
                pattern = wave(table, std::sqrt(dx * dx + dy * dy) * s.perWidth);
            } else if constexpr (kind == Pattern::Lines) {
                pattern = wave(table, (dy * s.cosA - dx * s.sinA) * s.perWidth);
            } else {
                const double u = (dx * s.cosA + dy * s.sinA) * s.perWidth;
                const double v = (dy * s.cosA - dx * s.sinA) * s.perWidth;
                pattern = 0.5f * (wave(table, u) + wave(table, v));
            }
            const float weighted = 0.2125f * float((p >> 16) & 0xff) + 0.7154f * float((p >> 8) & 0xff)
                + 0.0721f * float(p & 0xff);
            const float luma = a == 255 ? weighted * (1.0f / 255.0f) : weighted / float(a);
            // The luminance is stretched by the soft band so that black and white stay pure.
            const float stretched = luma * (1.0f + 2.0f * s.edge) - s.edge;
            float t = detail::clamp01((stretched - pattern) * inverseBand + 0.5f);
            t = t * t * (3.0f - 2.0f * t);
            const std::uint32_t grey = std::uint32_t(t * float(a) + 0.5f);
            out[x] = (a << 24) | (grey * 0x010101u);
        }
    });
}

}  // namespace

Image dotScreen(const Image& image, const ScreenSettings& settings)
{
    return screened<Pattern::Dots>(image, settings);
}

Image lineScreen(const Image& image, const ScreenSettings& settings)
{
    return screened<Pattern::Lines>(image, settings);
}

Image circularScreen(const Image& image, const ScreenSettings& settings)
{
    return screened<Pattern::Rings>(image, settings);
}

}  // namespace korv::platform
