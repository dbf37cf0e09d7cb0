#include "platform/imageio/HorizontalLanczos.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv::platform {
namespace {

constexpr int kLobes = 3;
constexpr int kPrecision = 14;
constexpr int kOne = 1 << kPrecision;

double lanczos(double x)
{
    if (x == 0)
        return 1;
    if (x <= -kLobes || x >= kLobes)
        return 0;
    const double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// The sum of w[k] × p[k] for k below taps, a multiple of 8: eight products a step.
int dot(const std::int16_t* w, const std::int16_t* p, int taps)
{
#if defined(__SSE2__)
    __m128i sums = _mm_setzero_si128();
    for (int k = 0; k < taps; k += 8) {
        const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k));
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        sums = _mm_add_epi32(sums, _mm_madd_epi16(weights, samples));
    }
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sums);
#else
    int sum = 0;
    for (int k = 0; k < taps; ++k)
        sum += int(w[k]) * int(p[k]);
    return sum;
#endif
}

}  // namespace

HorizontalLanczos::HorizontalLanczos(int inWidth, int outWidth, int bands)
    : HorizontalLanczos(inWidth, outWidth, bands, double(inWidth) / outWidth)
{
}

HorizontalLanczos::HorizontalLanczos(int inWidth, int outWidth, int bands, double shrink)
    : m_inWidth(inWidth), m_outWidth(outWidth), m_bands(bands)
{
    const double stretch = std::max(shrink, 1.0);
    const double support = kLobes * stretch;
    // The input pixels under the kernel; a row narrower than that gives every pixel a tap.
    const int span = int(std::ceil(2 * support)) + 1;
    const int taps = std::min(span, inWidth);
    m_taps = (taps + 7) / 8 * 8;
    m_first.resize(size_t(outWidth));
    m_weights.assign(size_t(outWidth) * size_t(m_taps), 0);
    std::vector<double> weights(static_cast<size_t>(taps));
    for (int x = 0; x < outWidth; ++x) {
        const double centre = (x + 0.5) * shrink - 0.5;
        const int first = int(std::floor(centre - support)) + 1;
        // The taps read inside the row: beyond an edge the edge pixel stands in.
        const int start = std::clamp(first, 0, inWidth - taps);
        m_first[size_t(x)] = start;
        std::fill(weights.begin(), weights.end(), 0.0);
        double sum = 0;
        for (int k = 0; k < span; ++k) {
            const int at = first + k;
            const double w = lanczos((at - centre) / stretch);
            weights[size_t(std::clamp(at, 0, inWidth - 1) - start)] += w;
            sum += w;
        }
        // Fixed point, the rounding error put on the largest weight so that flat rows stay flat.
        std::int16_t* fixed = &m_weights[size_t(x) * size_t(m_taps)];
        int total = 0;
        int largest = 0;
        for (int k = 0; k < taps; ++k) {
            fixed[k] = std::int16_t(std::lround(weights[size_t(k)] / sum * kOne));
            total += fixed[k];
            if (fixed[k] > fixed[largest])
                largest = k;
        }
        fixed[largest] = std::int16_t(fixed[largest] + kOne - total);
    }
}

void HorizontalLanczos::reduce(const std::uint8_t* in, std::uint8_t* out) const
{
    // Each band on its own, as 16-bit samples: every output sample is then one dot product of
    // two runs of 16-bit numbers, done with vector multiply-adds. The runs
    // may reach past the row by less than m_taps; those samples are 0 and their weights too.
    const size_t stride = size_t(m_inWidth) + size_t(m_taps);
    std::vector<std::int16_t> planes(stride * size_t(m_bands), 0);
    for (int b = 0; b < m_bands; ++b) {
        std::int16_t* plane = &planes[size_t(b) * stride];
        const std::uint8_t* from = in + b;
        for (int i = 0; i < m_inWidth; ++i, from += m_bands)
            plane[i] = *from;
    }
    constexpr int kHalf = 1 << (kPrecision - 1);
    for (int x = 0; x < m_outWidth; ++x) {
        const std::int16_t* w = &m_weights[size_t(x) * size_t(m_taps)];
        for (int b = 0; b < m_bands; ++b) {
            const std::int16_t* p = &planes[size_t(b) * stride + size_t(m_first[size_t(x)])];
            const int sum = dot(w, p, m_taps);
            out[size_t(x) * size_t(m_bands) + size_t(b)] = std::uint8_t(std::clamp((sum + kHalf) >> kPrecision, 0, 255));
        }
    }
}

}  // namespace korv::platform
