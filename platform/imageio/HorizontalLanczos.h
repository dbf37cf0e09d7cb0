#pragma once

#include <cstdint>
#include <vector>

namespace korv::platform {

// Reduces rows of interleaved 8-bit samples (1 to 4 bands) from one width to a smaller one with
// a Lanczos 3 kernel stretched over the reduction, pixel centres aligned as libvips aligns them.
// libvips 8.14 does the same across a row some five times slower than down a column; a photo
// reduced in both directions spends most of its resampling there.
class HorizontalLanczos {
public:
    // inWidth ≥ outWidth ≥ 1, bands 1 to 4.
    HorizontalLanczos(int inWidth, int outWidth, int bands);
    // The same with shrink input pixels to an output pixel rather than inWidth ÷ outWidth, for a
    // row that stands for a wider one (a reduced decode, its last partial pixel dropped).
    HorizontalLanczos(int inWidth, int outWidth, int bands, double shrink);

    // One row: inWidth × bands samples in, outWidth × bands samples out.
    void reduce(const std::uint8_t* in, std::uint8_t* out) const;

private:
    int m_inWidth;
    int m_outWidth;
    int m_bands;
    // Weights per output pixel, a multiple of 8 so that each sum runs in whole vector steps.
    int m_taps;
    // For each output pixel, the first input pixel its taps read.
    std::vector<int> m_first;
    // m_taps weights for each output pixel, in 1/16384, summing to 16384; zero past its kernel.
    std::vector<std::int16_t> m_weights;
};

}  // namespace korv::platform
