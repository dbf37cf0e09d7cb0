#include "platform/filters/FullQualityJpeg.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace korv::platform::detail {
namespace {

// Eight blocks side by side go through every step at once: each value below is one per block
// ("lane"), so that the loops over the lanes vectorise.
constexpr int kLanes = 8;
using Block = std::int32_t[8][8][kLanes];  // [row][column][lane]

// libjpeg's fixed-point constants: 16 fraction bits for the colour conversion, 13 for the
// slow-but-accurate integer DCT with 2 extra bits kept between its passes.
constexpr int kScaleBits = 16;
constexpr std::int32_t kOneHalf = 1 << (kScaleBits - 1);
constexpr std::int32_t kChromaOffset = 128 << kScaleBits;
constexpr std::int32_t colourFix(double x) { return std::int32_t(x * (1 << kScaleBits) + 0.5); }

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr std::int32_t k0_298631336 = 2446;
constexpr std::int32_t k0_390180644 = 3196;
constexpr std::int32_t k0_541196100 = 4433;
constexpr std::int32_t k0_765366865 = 6270;
constexpr std::int32_t k0_899976223 = 7373;
constexpr std::int32_t k1_175875602 = 9633;
constexpr std::int32_t k1_501321110 = 12299;
constexpr std::int32_t k1_847759065 = 15137;
constexpr std::int32_t k1_961570560 = 16069;
constexpr std::int32_t k2_053119869 = 16819;
constexpr std::int32_t k2_562915447 = 20995;
constexpr std::int32_t k3_072711026 = 25172;

inline std::int32_t descale(std::int32_t x, int n) { return (x + (1 << (n - 1))) >> n; }

// The forward DCT of the eight values in(0..7) of one lane into out(0..7): the first pass keeps
// two more bits, the second takes them off again (its output is 8 times the transform).
template <class In, class Out>
inline void forward1D(In in, Out out, bool firstPass)
{
    const std::int32_t tmp0 = in(0) + in(7), tmp7 = in(0) - in(7);
    const std::int32_t tmp1 = in(1) + in(6), tmp6 = in(1) - in(6);
    const std::int32_t tmp2 = in(2) + in(5), tmp5 = in(2) - in(5);
    const std::int32_t tmp3 = in(3) + in(4), tmp4 = in(3) - in(4);
    const std::int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const std::int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    const int bits = firstPass ? kConstBits - kPass1Bits : kConstBits + kPass1Bits;
    if (firstPass) {
        out(0) = (tmp10 + tmp11) * (1 << kPass1Bits);
        out(4) = (tmp10 - tmp11) * (1 << kPass1Bits);
    } else {
        out(0) = descale(tmp10 + tmp11, kPass1Bits);
        out(4) = descale(tmp10 - tmp11, kPass1Bits);
    }
    const std::int32_t z1 = (tmp12 + tmp13) * k0_541196100;
    out(2) = descale(z1 + tmp13 * k0_765366865, bits);
    out(6) = descale(z1 - tmp12 * k1_847759065, bits);

    const std::int32_t z5 = (tmp4 + tmp6 + tmp5 + tmp7) * k1_175875602;
    const std::int32_t a1 = -(tmp4 + tmp7) * k0_899976223;
    const std::int32_t a2 = -(tmp5 + tmp6) * k2_562915447;
    const std::int32_t a3 = -(tmp4 + tmp6) * k1_961570560 + z5;
    const std::int32_t a4 = -(tmp5 + tmp7) * k0_390180644 + z5;
    out(7) = descale(tmp4 * k0_298631336 + a1 + a3, bits);
    out(5) = descale(tmp5 * k2_053119869 + a2 + a4, bits);
    out(3) = descale(tmp6 * k3_072711026 + a2 + a3, bits);
    out(1) = descale(tmp7 * k1_501321110 + a1 + a4, bits);
}

// The inverse DCT of in(0..7) into out(0..7), descaled by `bits`.
template <class In, class Out>
inline void inverse1D(In in, Out out, int bits)
{
    const std::int32_t z1 = (in(2) + in(6)) * k0_541196100;
    const std::int32_t even2 = z1 - in(6) * k1_847759065;
    const std::int32_t even3 = z1 + in(2) * k0_765366865;
    const std::int32_t even0 = (in(0) + in(4)) * (1 << kConstBits);
    const std::int32_t even1 = (in(0) - in(4)) * (1 << kConstBits);
    const std::int32_t tmp10 = even0 + even3, tmp13 = even0 - even3;
    const std::int32_t tmp11 = even1 + even2, tmp12 = even1 - even2;

    const std::int32_t o0 = in(7), o1 = in(5), o2 = in(3), o3 = in(1);
    const std::int32_t z5 = (o0 + o2 + o1 + o3) * k1_175875602;
    const std::int32_t a1 = -(o0 + o3) * k0_899976223;
    const std::int32_t a2 = -(o1 + o2) * k2_562915447;
    const std::int32_t a3 = -(o0 + o2) * k1_961570560 + z5;
    const std::int32_t a4 = -(o1 + o3) * k0_390180644 + z5;
    const std::int32_t tmp0 = o0 * k0_298631336 + a1 + a3;
    const std::int32_t tmp1 = o1 * k2_053119869 + a2 + a4;
    const std::int32_t tmp2 = o2 * k3_072711026 + a2 + a3;
    const std::int32_t tmp3 = o3 * k1_501321110 + a1 + a4;

    out(0) = descale(tmp10 + tmp3, bits);
    out(7) = descale(tmp10 - tmp3, bits);
    out(1) = descale(tmp11 + tmp2, bits);
    out(6) = descale(tmp11 - tmp2, bits);
    out(2) = descale(tmp12 + tmp1, bits);
    out(5) = descale(tmp12 - tmp1, bits);
    out(3) = descale(tmp13 + tmp0, bits);
    out(4) = descale(tmp13 - tmp0, bits);
}

// Samples centred on 0 → DCT → coefficients rounded to the quantiser step of quality 100 (1,
// which this DCT's output scale of 8 makes a division by 8, halves away from zero) → inverse
// DCT → samples centred on 0, masked to 10 bits as libjpeg's range limit reads them.
void codeBlocks(Block& block)
{
    Block work;
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < kLanes; ++b)
            forward1D([&](int k) { return block[r][k][b]; }, [&](int k) -> std::int32_t& { return work[r][k][b]; },
                      true);
    for (int c = 0; c < 8; ++c)
        for (int b = 0; b < kLanes; ++b)
            forward1D([&](int k) { return work[k][c][b]; }, [&](int k) -> std::int32_t& { return block[k][c][b]; },
                      false);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            for (int b = 0; b < kLanes; ++b) {
                const std::int32_t v = block[r][c][b];
                const std::int32_t q = (std::abs(v) + 4) >> 3;
                block[r][c][b] = v < 0 ? -q : q;
            }
    for (int c = 0; c < 8; ++c)
        for (int b = 0; b < kLanes; ++b)
            inverse1D([&](int k) { return block[k][c][b]; }, [&](int k) -> std::int32_t& { return work[k][c][b]; },
                      kConstBits - kPass1Bits);
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < kLanes; ++b)
            inverse1D([&](int k) { return work[r][k][b]; }, [&](int k) -> std::int32_t& { return block[r][k][b]; },
                      kConstBits + kPass1Bits + 3);
}

// libjpeg's range limit after the inverse DCT, on a value masked to 10 bits: −128..127 give
// 0..255, 128..511 give 255 and −512..−129 give 0.
inline std::uint32_t rangeLimited(std::int32_t v)
{
    const std::int32_t i = v & 1023;
    return std::uint32_t(i < 128 ? i + 128 : i < 512 ? 255 : i < 896 ? 0 : i - 896);
}

inline std::int32_t clampByte(std::int32_t v) { return std::clamp(v, 0, 255); }

constexpr int kGroupWidth = 8 * kLanes;

// One row of a group of blocks, pixels in picture order.
struct GroupRow {
    std::int32_t y[kGroupWidth];
    std::int32_t cb[kGroupWidth];
    std::int32_t cr[kGroupWidth];
};

// libjpeg's RGB to YCbCr (its tables hold these products), centred on 0 for the DCT.
void toYCbCr(const std::uint32_t* pixels, GroupRow& row)
{
    for (int i = 0; i < kGroupWidth; ++i) {
        const std::uint32_t p = pixels[i];
        const std::int32_t red = std::int32_t((p >> 16) & 0xff);
        const std::int32_t green = std::int32_t((p >> 8) & 0xff);
        const std::int32_t blue = std::int32_t(p & 0xff);
        row.y[i] = ((colourFix(0.29900) * red + colourFix(0.58700) * green + colourFix(0.11400) * blue + kOneHalf)
                    >> kScaleBits)
            - 128;
        row.cb[i] = ((-colourFix(0.16874) * red - colourFix(0.33126) * green + colourFix(0.5) * blue
                      + kChromaOffset + kOneHalf - 1)
                     >> kScaleBits)
            - 128;
        row.cr[i] = ((colourFix(0.5) * red - colourFix(0.41869) * green - colourFix(0.08131) * blue + kChromaOffset
                      + kOneHalf - 1)
                     >> kScaleBits)
            - 128;
    }
}

// libjpeg's YCbCr to RGB (its tables hold these values), opaque.
void toPixels(const GroupRow& row, std::uint32_t* pixels)
{
    for (int i = 0; i < kGroupWidth; ++i) {
        const std::int32_t luma = std::int32_t(rangeLimited(row.y[i]));
        const std::int32_t blueDifference = std::int32_t(rangeLimited(row.cb[i])) - 128;
        const std::int32_t redDifference = std::int32_t(rangeLimited(row.cr[i])) - 128;
        const std::int32_t red = clampByte(luma + ((colourFix(1.40200) * redDifference + kOneHalf) >> kScaleBits));
        const std::int32_t green = clampByte(
            luma + ((-colourFix(0.34414) * blueDifference + kOneHalf - colourFix(0.71414) * redDifference) >> kScaleBits));
        const std::int32_t blue = clampByte(luma + ((colourFix(1.77200) * blueDifference + kOneHalf) >> kScaleBits));
        pixels[i] = 0xff000000u | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | std::uint32_t(blue);
    }
}

}  // namespace

void fullQualityJpegRows(const std::uint32_t* source, std::uint32_t* target, int width, int height, int top,
                         int rows)
{
    const int lastSourceRow = std::min(top + rows, height) - 1;
    Block y, cb, cr;
    GroupRow row;
    std::uint32_t pixels[kGroupWidth];
    for (int row0 = top; row0 < top + rows; row0 += 8) {
        for (int x0 = 0; x0 < width; x0 += kGroupWidth) {
            const int inside = std::min(kGroupWidth, width - x0);
            // Past the picture's last row and column, blocks repeat them as libjpeg pads.
            for (int r = 0; r < 8; ++r) {
                const std::uint32_t* line = source + qsizetype(std::min(row0 + r, lastSourceRow)) * width + x0;
                if (inside == kGroupWidth) {
                    toYCbCr(line, row);
                } else {
                    for (int i = 0; i < kGroupWidth; ++i)
                        pixels[i] = line[std::min(i, inside - 1)];
                    toYCbCr(pixels, row);
                }
                for (int b = 0; b < kLanes; ++b)
                    for (int c = 0; c < 8; ++c) {
                        y[r][c][b] = row.y[b * 8 + c];
                        cb[r][c][b] = row.cb[b * 8 + c];
                        cr[r][c][b] = row.cr[b * 8 + c];
                    }
            }
            codeBlocks(y);
            codeBlocks(cb);
            codeBlocks(cr);
            const int rowsOut = std::min(8, top + rows - row0);
            for (int r = 0; r < rowsOut; ++r) {
                for (int b = 0; b < kLanes; ++b)
                    for (int c = 0; c < 8; ++c) {
                        row.y[b * 8 + c] = y[r][c][b];
                        row.cb[b * 8 + c] = cb[r][c][b];
                        row.cr[b * 8 + c] = cr[r][c][b];
                    }
                toPixels(row, pixels);
                std::copy(pixels, pixels + inside, target + qsizetype(row0 + r) * width + x0);
            }
        }
    }
}

}  // namespace korv::platform::detail
