#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace korv::bench {

// 8-bit sRGB samples, three a pixel, rows top to bottom.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> samples;
};

// The file decoded by libvips as 8-bit sRGB, its alpha dropped; nothing when it does not decode.
std::optional<RgbPicture> readRgb(const QString& path);

// The reference a resize is judged by: the photo decoded at full size and scaled with libvips'
// Lanczos 3 kernel, no box pre-shrink, to exactly width × height.
std::optional<RgbPicture> lanczosReference(const QString& photo, int width, int height);

struct Likeness {
    // Over the three channels, in dB (higher is closer; identical pictures give infinity).
    double psnr = 0;
    // Mean structural similarity of the luma (BT.601), 11 × 11 Gaussian window of σ 1.5.
    double ssim = 0;
};

// How close two pictures of the same size are; nothing when their sizes differ.
std::optional<Likeness> likeness(const RgbPicture& a, const RgbPicture& b);

}  // namespace korv::bench
