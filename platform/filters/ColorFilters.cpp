/*
 * Colour adjustments for premultiplied ARGB pictures, done in the picture's own pixels where
 * mapPixelsInPlace allows. Most filters express their change either as an affine colour matrix
 * with three tone curves, or as one byte curve for every component. makeGrade bakes the first into
 * a Grade: float matrix rows scaled to 4096 levels, plus a byte table per component. applyGrade
 * and applyByteCurve run through mapStraightChunks. It unpremultiplies any run of up to 256 pixels
 * that is not fully opaque, lets the filter work on straight colour, and premultiplies the result
 * again. colorInvert and blendWithMask work on premultiplied values directly.
 */
#include "platform/filters/ColorFilters.h"

#include "platform/filters/PixelLoops.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace korv::platform {

using detail::mapPixelsInPlace;
using detail::mapRows;
using detail::toByte;

namespace {

// Rec. 709 luma weights, shared by the grey grades.
constexpr double kLuma[3] = {0.2125, 0.7154, 0.0721};

// Every filter passes its parameters through this first, so NaN or infinity falls back to the
// value that means no change.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// --- Pixel loop ------------------------------------------------------------------------------

// Straight colour of a premultiplied component: c × 255 ÷ alpha, rounded, by 16-bit reciprocals.
struct Unpremultiply {
    std::uint32_t reciprocal[256];
    Unpremultiply()
    {
        // Alpha 0 has no straight colour; mapStraightChunks never unpremultiplies such pixels.
        reciprocal[0] = 0;
        for (std::uint32_t a = 1; a < 256; ++a)
            reciprocal[a] = ((255u << 16) + a / 2) / a;
    }
    std::uint32_t operator()(std::uint32_t c, std::uint32_t a) const
    {
        // A component above its alpha would map past 255, so the result is capped.
        return std::min<std::uint32_t>(255, (c * reciprocal[a] + 32768) >> 16);
    }
};

const Unpremultiply& unpremultiply()
{
    static const Unpremultiply table;
    return table;
}

// v × a ÷ 255, rounded.
inline std::uint32_t premultiply(std::uint32_t v, std::uint32_t a)
{
    const std::uint32_t t = v * a + 128;
    // Divides by 255 with rounding, without a division. v = a = 255 gives t = 65153, then (65153 +
    // 254) >> 8 = 255; v = a = 128 gives 64.
    return (t + (t >> 8)) >> 8;
}

// Runs chunk(straight, out, n) over runs of at most kChunk pixels given as straight (not
// premultiplied) ARGB; it writes straight results, alpha kept. Opaque runs, the common case, go
// to it as they are; others are unpremultiplied first and premultiplied afterwards.
constexpr int kChunk = 256;

// Works in the picture's own pixels when no one else holds them: chunks read a pixel before
// they write it, and the alpha a chunk writes is the one it read.
template <class Chunk>
Image mapStraightChunks(Image image, Chunk chunk)
{
    const Unpremultiply& straight = unpremultiply();
    const int width = image.width();
    return mapPixelsInPlace(std::move(image), 1, [&](int, const std::uint32_t* in, std::uint32_t* out) {
        std::uint32_t buffer[kChunk];
        for (int x0 = 0; x0 < width; x0 += kChunk) {
            const int n = std::min(kChunk, width - x0);
            const std::uint32_t* source = in + x0;
            std::uint32_t* target = out + x0;
            // ANDing every pixel keeps all alpha bits set only when every alpha in the run is 255.
            std::uint32_t opaque = 0xff000000u;
            for (int i = 0; i < n; ++i)
                opaque &= source[i];
            if (opaque == 0xff000000u) {
                chunk(source, target, n);
                continue;
            }
            for (int i = 0; i < n; ++i) {
                const std::uint32_t p = source[i];
                const std::uint32_t a = p >> 24;
                // Opaque pixels are already straight. Transparent ones have no colour to recover
                // and are copied as they are.
                buffer[i] = a == 255 || a == 0 ? p
                                               : (a << 24) | (straight((p >> 16) & 0xff, a) << 16)
                        | (straight((p >> 8) & 0xff, a) << 8) | straight(p & 0xff, a);
            }
            chunk(buffer, target, n);
            for (int i = 0; i < n; ++i) {
                // Source and target can be the same row, so this alpha is read after chunk has
                // written. That works only because chunks keep each pixel's alpha.
                const std::uint32_t a = source[i] >> 24;
                if (a == 255)
                    continue;
                const std::uint32_t c = target[i];
                // Fully transparent pixels come out as all zeros whatever the chunk wrote, keeping
                // premultiplied colour no larger than alpha.
                target[i] = a == 0 ? 0
                                   : (a << 24) | (premultiply((c >> 16) & 0xff, a) << 16)
                        | (premultiply((c >> 8) & 0xff, a) << 8) | premultiply(c & 0xff, a);
            }
        }
    });
}

// The three colour components of a run as floats, for loops the compiler vectorises.
struct Components {
    float r[kChunk];
    float g[kChunk];
    float b[kChunk];

    void load(const std::uint32_t* pixels, int n)
    {
        for (int i = 0; i < n; ++i) {
            r[i] = float((pixels[i] >> 16) & 0xff);
            g[i] = float((pixels[i] >> 8) & 0xff);
            b[i] = float(pixels[i] & 0xff);
        }
    }
};

// --- Affine colour maps with tone curves -------------------------------------------------------

// rgb' = matrix · rgb + offset, components 0..1.
struct Affine {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double offset[3] = {0, 0, 0};
};

// Each row mixes the luma weights with the identity. s = 1 gives the identity; s = 0 makes every
// component the luma, i.e. grey; s above 1 pushes colours away from grey.
Affine saturationMatrix(double s)
{
    Affine a;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            a.m[row][col] = (1.0 - s) * kLuma[col] + (row == col ? s : 0.0);
    return a;
}

// The affine map onto kSteps levels, then an 8-bit tone curve per component.
constexpr int kSteps = 4096;

struct Grade {
    float m[3][3];
    float offset[3];
    // The three 4096-entry tables make a Grade over 12 KiB, so makeGrade allocates it on the heap.
    std::uint8_t curve[3][kSteps];
};

template <class Tone>
std::unique_ptr<Grade> makeGrade(const Affine& a, const Tone (&tones)[3])
{
    auto grade = std::make_unique<Grade>();
    // The matrix is applied to bytes 0..255 and must yield levels 0..4095, so every coefficient is
    // scaled by 4095 ÷ 255.
    const double perByte = double(kSteps - 1) / 255.0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            grade->m[row][col] = float(a.m[row][col] * perByte);
        // Half a level more, so that truncation rounds.
        grade->offset[row] = float(a.offset[row] * (kSteps - 1) + 0.5);
        for (int i = 0; i < kSteps; ++i)
            grade->curve[row][i] = std::uint8_t(toByte(float(tones[row](double(i) / (kSteps - 1)))));
    }
    return grade;
}

Image applyGrade(Image image, const Grade& g)
{
    return mapStraightChunks(std::move(image), [&g](const std::uint32_t* in, std::uint32_t* out, int n) {
        Components colour;
        colour.load(in, n);
        std::int32_t level[3][kChunk];
        for (int c = 0; c < 3; ++c) {
            const float m0 = g.m[c][0], m1 = g.m[c][1], m2 = g.m[c][2], o = g.offset[c];
            for (int i = 0; i < n; ++i) {
                const float v = m0 * colour.r[i] + m1 * colour.g[i] + m2 * colour.b[i] + o;
                // Clamped to the table's range, then truncated; the half level already in the
                // offset makes this round. A byte of 51 under the identity gives 819 + 0.5, level
                // 819.
                level[c][i] = std::int32_t(std::min(std::max(v, 0.0f), float(kSteps - 1)));
            }
        }
        // Alpha comes straight from the input pixel; only the three colour bytes go through the
        // tables.
        for (int i = 0; i < n; ++i)
            out[i] = (in[i] & 0xff000000u) | (std::uint32_t(g.curve[0][level[0][i]]) << 16)
                | (std::uint32_t(g.curve[1][level[1][i]]) << 8) | g.curve[2][level[2][i]];
    });
}

double unchanged(double t)
{
    return t;
}

Image applyAffine(Image image, const Affine& a)
{
    using Curve = double (*)(double);
    // Identity tone curves, so the grade is the matrix alone, quantised to 4096 levels and then
    // rounded to bytes.
    const Curve curves[3] = {unchanged, unchanged, unchanged};
    return applyGrade(std::move(image), *makeGrade(a, curves));
}

// The same 8-bit curve on every colour component.
template <class Function>
Image applyByteCurve(Image image, Function f)
{
    std::uint8_t curve[256];
    // The curve is evaluated at the 256 byte values once, so each pixel costs three table lookups.
    for (int i = 0; i < 256; ++i)
        curve[i] = std::uint8_t(toByte(float(f(double(i) / 255.0))));
    return mapStraightChunks(std::move(image), [&curve](const std::uint32_t* in, std::uint32_t* out, int n) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t p = in[i];
            out[i] = (p & 0xff000000u) | (std::uint32_t(curve[(p >> 16) & 0xff]) << 16)
                | (std::uint32_t(curve[(p >> 8) & 0xff]) << 8) | curve[p & 0xff];
        }
    });
}

// --- Photo effects -----------------------------------------------------------------------------

// Tone curve of a photo effect: gamma, then an S-curve of the contrast about the middle, then
// the output range from lift (black) to gain (white).
struct Tone {
    double lift = 0;
    double gain = 1;
    double gamma = 1;
    double contrast = 1;

    double operator()(double t) const
    {
        t = std::pow(std::clamp(t, 0.0, 1.0), gamma);
        // Both branches give 0.5 at t = 0.5, so the curve is continuous. Contrast 2 turns t = 0.25
        // into 0.5 × 0.5² = 0.125, darkening below the middle and brightening above it.
        const double s = t < 0.5 ? 0.5 * std::pow(2 * t, contrast) : 1 - 0.5 * std::pow(2 * (1 - t), contrast);
        // Maps 0..1 onto lift..gain. Lift 0.12 and gain 0.92 give a black of 0.12 and a white of
        // 0.92, the washed-out range of Fade.
        return lift + (gain - lift) * s;
    }
};

struct Look {
    double saturation;
    Tone tones[3];
};

Look lookOf(PhotoEffect effect)
{
    switch (effect) {
    case PhotoEffect::Noir: {
        // Saturation 0 makes the picture grey before the curve, so Noir is a hard-contrast black
        // and white.
        const Tone hard{0.0, 1.0, 1.1, 1.6};
        return {0.0, {hard, hard, hard}};
    }
    case PhotoEffect::Mono: {
        const Tone even{0.0, 1.0, 1.0, 1.0};
        return {0.0, {even, even, even}};
    }
    case PhotoEffect::Chrome: {
        const Tone crisp{0.0, 1.0, 1.0, 1.12};
        return {1.35, {crisp, crisp, crisp}};
    }
    case PhotoEffect::Process:
        // Different tones per component give a colour cast, here a lifted blue channel with less
        // gain.
        return {0.9, {{0.02, 1.0, 1.0, 1.2}, {0.05, 0.98, 0.95, 1.1}, {0.18, 0.85, 1.0, 0.9}}};
    case PhotoEffect::Fade: {
        const Tone faded{0.12, 0.92, 1.0, 0.9};
        return {0.65, {faded, faded, faded}};
    }
    case PhotoEffect::Instant:
        return {0.85, {{0.07, 1.0, 0.92, 1.0}, {0.05, 0.96, 0.97, 1.0}, {0.10, 0.85, 1.05, 1.0}}};
    case PhotoEffect::Transfer:
        return {1.1, {{0.0, 1.0, 0.92, 1.25}, {0.0, 0.97, 1.0, 1.2}, {0.04, 0.88, 1.1, 1.15}}};
    }
    // Only reached for a value outside the enumerators. Saturation 1 and default tones make the
    // grade the identity.
    return {1.0, {}};
}

double sRGBToLinear(double c)
{
    // The sRGB decoding curve, linear near black and a 2.4 power above.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double linearToSRGB(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    // Clamped first, since exposure gains can push linear values past 1.
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

}  // namespace

Image photoEffect(Image image, PhotoEffect effect)
{
    const Look look = lookOf(effect);
    // The saturation matrix is applied before the per-component tone curves.
    return applyGrade(std::move(image), *makeGrade(saturationMatrix(look.saturation), look.tones));
}

Image colorInvert(Image image)
{
    // On premultiplied values 1 − c is alpha − c.
    const int width = image.width();
    return mapPixelsInPlace(std::move(image), 1, [&](int, const std::uint32_t* in, std::uint32_t* out) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t a = p >> 24;
            // min keeps a component above its alpha from wrapping around in unsigned arithmetic.
            const auto inverse = [a](std::uint32_t c) { return a - std::min(c, a); };
            out[x] = (a << 24) | (inverse((p >> 16) & 0xff) << 16) | (inverse((p >> 8) & 0xff) << 8)
                | inverse(p & 0xff);
        }
    });
}

Image blendWithMask(const Image& image, const Image& background, const Image& mask)
{
    if (image.isNull())
        return {};
    // Null when the picture is null or has no row y, so missing parts act as a transparent
    // background and a zero mask.
    const auto rowOf = [](const Image& picture, int y) -> const std::uint32_t* {
        return !picture.isNull() && y < picture.height() ? picture.constScanLine(y) : nullptr;
    };
    return mapRows(image, 2, [&](int y, const std::uint32_t* in, std::uint32_t* out) {
        const int width = image.width();
        const std::uint32_t* back = rowOf(background, y);
        const std::uint32_t* weights = rowOf(mask, y);
        const int backWidth = back ? std::min(width, background.width()) : 0;
        const int maskWidth = weights ? std::min(width, mask.width()) : 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t fore = in[x];
            const std::uint32_t behind = x < backWidth ? back[x] : 0;
            // The mask weight comes from bits 8..15 of the mask pixel. 255 keeps the foreground
            // and 0 takes the background.
            const std::uint32_t m = x < maskWidth ? (weights[x] >> 8) & 0xff : 0;
            std::uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // All four bytes, alpha included, are mixed with the same weight, so premultiplied
                // pixels stay premultiplied. Weight 128 with foreground 200 and background 0 gives
                // 100.
                const std::uint32_t v = ((fore >> shift) & 0xff) * m + ((behind >> shift) & 0xff) * (255 - m) + 128;
                result |= ((v + (v >> 8)) >> 8) << shift;
            }
            out[x] = result;
        }
    });
}

Image colorMonochrome(Image image, const Color& color, double intensity)
{
    const double tint[3] = {std::clamp(finiteOr(color.red, 0.0), 0.0, 1.0),
                            std::clamp(finiteOr(color.green, 0.0), 0.0, 1.0),
                            std::clamp(finiteOr(color.blue, 0.0), 0.0, 1.0)};
    const double amount = std::clamp(finiteOr(intensity, 0.0), 0.0, 1.0);
    // out = (1 − amount) × c + amount × overlay(luma, tint); the overlay part comes from a
    // table over kSteps levels of the luma.
    struct Tables {
        float shade[3][kSteps];
    };
    auto tables = std::make_unique<Tables>();
    for (int i = 0; i < kSteps; ++i) {
        const double luma = double(i) / (kSteps - 1);
        for (int c = 0; c < 3; ++c) {
            // Overlay blend of the luma with the tint: it multiplies below mid-grey and screens
            // above it. A tint of 0.5 returns the luma itself.
            const double shade = luma < 0.5 ? 2 * luma * tint[c] : 1 - 2 * (1 - luma) * (1 - tint[c]);
            // The amount, the scale to bytes and the rounding half are baked into the table,
            // leaving one multiply-add per component for each pixel.
            tables->shade[c][i] = float(amount * shade * 255.0 + 0.5);
        }
    }
    const float keep = float(1.0 - amount);
    const float perByte = float(kSteps - 1) / 255.0f;
    const float lumaR = float(kLuma[0]) * perByte, lumaG = float(kLuma[1]) * perByte,
                lumaB = float(kLuma[2]) * perByte;
    const Tables& t = *tables;
    return mapStraightChunks(std::move(image), [&](const std::uint32_t* in, std::uint32_t* out, int n) {
        Components colour;
        colour.load(in, n);
        std::int32_t level[kChunk];
        for (int i = 0; i < n; ++i) {
            // All luma weights are positive, so the level is never negative; adding 0.5 rounds,
            // and a white pixel lands on the top level.
            const float v = lumaR * colour.r[i] + lumaG * colour.g[i] + lumaB * colour.b[i] + 0.5f;
            level[i] = std::int32_t(std::min(v, float(kSteps - 1)));
        }
        const auto mixed = [&](int c, float v, int i) {
            // Truncation after the table's half rounds the sum, then the value is kept within
            // 0..255.
            return std::uint32_t(std::min(std::max(keep * v + t.shade[c][level[i]], 0.0f), 255.0f));
        };
        for (int i = 0; i < n; ++i)
            out[i] = (in[i] & 0xff000000u) | (mixed(0, colour.r[i], i) << 16) | (mixed(1, colour.g[i], i) << 8)
                | mixed(2, colour.b[i], i);
    });
}

Image colorPosterize(Image image, double levels)
{
    // Rounded to a whole count within 2..256. NaN or infinity gives 2.
    const double count = std::clamp(std::round(finiteOr(levels, 2.0)), 2.0, 256.0);
    // Floors onto `count` bands spread evenly over 0..1. With 4 levels, t = 0.3 gives 1/3; t = 1
    // would be band 4 and is held at 3, i.e. 1.
    return applyByteCurve(std::move(image), [count](double t) { return std::min(std::floor(t * count), count - 1) / (count - 1); });
}

Image sepiaTone(Image image, double intensity)
{
    // Rows give red, green and blue from the input's red, green and blue; the sums exceed 1, so
    // bright pixels clip in the tables.
    static constexpr double kSepia[3][3] = {{0.393, 0.769, 0.189}, {0.349, 0.686, 0.168}, {0.272, 0.534, 0.131}};
    const double amount = std::clamp(finiteOr(intensity, 0.0), 0.0, 1.0);
    Affine a;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            a.m[row][col] = (row == col ? 1.0 - amount : 0.0) + amount * kSepia[row][col];
    return applyAffine(std::move(image), a);
}

Image colorControls(Image image, double saturation, double brightness, double contrast)
{
    const double s = std::clamp(finiteOr(saturation, 1.0), 0.0, 4.0);
    const double light = std::clamp(finiteOr(brightness, 0.0), -1.0, 1.0);
    const double k = std::clamp(finiteOr(contrast, 1.0), 0.0, 4.0);
    Affine a = saturationMatrix(s);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            a.m[row][col] *= k;
        // With the matrix scaled by k this gives out = k × (saturated + brightness − 0.5) + 0.5:
        // brightness is added first, then contrast spreads values about mid-grey. k = 2 and grey
        // 0.75 give 1.0.
        a.offset[row] = k * (light - 0.5) + 0.5;
    }
    return applyAffine(std::move(image), a);
}

Image exposureAdjust(Image image, double ev)
{
    // The gain is applied in linear light: +1 EV doubles it. A byte level of 0.5 becomes linear
    // 0.214, then 0.428, then about 0.69 in sRGB.
    const double gain = std::exp2(std::clamp(finiteOr(ev, 0.0), -16.0, 16.0));
    return applyByteCurve(std::move(image), [gain](double t) { return linearToSRGB(sRGBToLinear(t) * gain); });
}

Image gammaAdjust(Image image, double power)
{
    // Powers above 1 darken the mid-tones, and those below 1 brighten them. The limits keep pow
    // finite for every byte.
    const double p = std::clamp(finiteOr(power, 1.0), 1e-3, 1e3);
    return applyByteCurve(std::move(image), [p](double t) { return std::pow(t, p); });
}

Image hueAdjust(Image image, double radians)
{
    const double angle = finiteOr(radians, 0.0);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Rodrigues' rotation about the grey axis (1, 1, 1) / √3.
    const double n = 1.0 / std::sqrt(3.0);
    // The cross-product matrix of the unit grey axis. With cos, sin and the axis' outer product
    // (every entry n² = 1/3) it builds the rotation, which leaves greys unchanged; angle 0 gives
    // the identity.
    const double cross[3][3] = {{0, -n, n}, {n, 0, -n}, {-n, n, 0}};
    Affine a;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            a.m[row][col] = (row == col ? c : 0.0) + (1 - c) * n * n + s * cross[row][col];
    return applyAffine(std::move(image), a);
}

}  // namespace korv::platform
