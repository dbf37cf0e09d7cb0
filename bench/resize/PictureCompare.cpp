/*
 * Turns pictures loaded with libvips into packed 8-bit RGB and scores pairs of them. readRgb and
 * lanczosReference both load through opened and convert through rgbOf. likeness takes PSNR over
 * every sample and mean SSIM over luma, with luma, gaussian and blurred supplying the per-pixel
 * values and their local Gaussian means.
 */
#include "bench/resize/PictureCompare.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/VipsFormatCalls.h"
#include "platform/imageio/VipsRuntime.h"

#include <QFile>

#include <vips/vips.h>

#include <array>
#include <cmath>
#include <limits>

namespace korv::bench {
namespace {

using platform::GObjectRef;

// Keeps bands 0–2 after sRGB conversion, so an alpha band is dropped and a grey picture becomes
// three bands; the first failing step clears the vips error and gives nullopt.
std::optional<RgbPicture> rgbOf(VipsImage* image)
{
    GObjectRef<VipsImage> srgb;
    GObjectRef<VipsImage> narrow;
    GObjectRef<VipsImage> three;
    if (vips_colourspace(image, srgb.out(), VIPS_INTERPRETATION_sRGB, nullptr)
        || vips_cast(srgb.get(), narrow.out(), VIPS_FORMAT_UCHAR, nullptr)
        || vips_extract_band(narrow.get(), three.out(), 0, "n", 3, nullptr)) {
        platform::takeVipsError();
        return std::nullopt;
    }
    platform::shareVipsCores(three.get());
    size_t bytes = 0;
    // Band-interleaved bytes, width × height × 3 of them (800 × 600 gives 1,440,000); the caller
    // owns the buffer and frees it with g_free after copying.
    void* memory = vips_image_write_to_memory(three.get(), &bytes);
    if (!memory) {
        platform::takeVipsError();
        return std::nullopt;
    }
    RgbPicture picture{vips_image_get_width(three.get()), vips_image_get_height(three.get()), {}};
    const auto* first = static_cast<const std::uint8_t*>(memory);
    picture.samples.assign(first, first + bytes);
    g_free(memory);
    return picture;
}

GObjectRef<VipsImage> opened(const QString& path)
{
    platform::ensureVips();
    GObjectRef<VipsImage> image;
    const platform::ImageFormat* format = platform::ImageFormats::ofFile(path);
    if (!format || platform::vipsLoad(*format, QFile::encodeName(path).constData(), image.out(), nullptr)) {
        platform::takeVipsError();
        image.reset();
    }
    return image;
}

std::vector<double> luma(const RgbPicture& p)
{
    std::vector<double> y(size_t(p.width) * size_t(p.height));
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = 0.299 * p.samples[3 * i] + 0.587 * p.samples[3 * i + 1] + 0.114 * p.samples[3 * i + 2];
    return y;
}

constexpr int kRadius = 5;

// An 11-tap Gaussian with sigma 1.5, scaled to sum to 1; before scaling the centre weight is 1 and
// each end weight about 0.0039.
std::array<double, 2 * kRadius + 1> gaussian()
{
    std::array<double, 2 * kRadius + 1> weights{};
    double sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i)
        sum += weights[size_t(i + kRadius)] = std::exp(-double(i * i) / (2 * 1.5 * 1.5));
    for (double& w : weights)
        w /= sum;
    return weights;
}

// The Gaussian-weighted mean of values around each pixel at least kRadius from the edges.
std::vector<double> blurred(const std::vector<double>& values, int width, int height)
{
    // Separable: a horizontal pass over every row, then a vertical pass over its result; entries
    // within kRadius of any edge stay 0, and meanSsim never reads them.
    static const auto weights = gaussian();
    std::vector<double> across(values.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = kRadius; x < width - kRadius; ++x) {
            double sum = 0;
            for (int k = -kRadius; k <= kRadius; ++k)
                sum += weights[size_t(k + kRadius)] * values[size_t(y) * size_t(width) + size_t(x + k)];
            across[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    std::vector<double> both(values.size(), 0);
    for (int y = kRadius; y < height - kRadius; ++y)
        for (int x = kRadius; x < width - kRadius; ++x) {
            double sum = 0;
            for (int k = -kRadius; k <= kRadius; ++k)
                sum += weights[size_t(k + kRadius)] * across[size_t(y + k) * size_t(width) + size_t(x)];
            both[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    return both;
}

double meanSsim(const RgbPicture& a, const RgbPicture& b)
{
    const int w = a.width;
    const int h = a.height;
    // A picture 10 px or less in either direction has no full window and scores 0.
    if (w <= 2 * kRadius || h <= 2 * kRadius)
        return 0;
    const std::vector<double> x = luma(a);
    const std::vector<double> y = luma(b);
    std::vector<double> xx(x.size());
    std::vector<double> yy(x.size());
    std::vector<double> xy(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        xx[i] = x[i] * x[i];
        yy[i] = y[i] * y[i];
        xy[i] = x[i] * y[i];
    }
    const std::vector<double> mx = blurred(x, w, h);
    const std::vector<double> my = blurred(y, w, h);
    const std::vector<double> mxx = blurred(xx, w, h);
    const std::vector<double> myy = blurred(yy, w, h);
    const std::vector<double> mxy = blurred(xy, w, h);
    // For 8-bit values: c1 = 2.55² = 6.5025 and c2 = 7.65² = 58.5225.
    constexpr double c1 = (0.01 * 255) * (0.01 * 255);
    constexpr double c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    long count = 0;
    for (int row = kRadius; row < h - kRadius; ++row)
        for (int col = kRadius; col < w - kRadius; ++col) {
            const size_t i = size_t(row) * size_t(w) + size_t(col);
            const double vx = mxx[i] - mx[i] * mx[i];
            const double vy = myy[i] - my[i] * my[i];
            const double cov = mxy[i] - mx[i] * my[i];
            sum += ((2 * mx[i] * my[i] + c1) * (2 * cov + c2))
                / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
            ++count;
        }
    return sum / double(count);
}

}  // namespace

std::optional<RgbPicture> readRgb(const QString& path)
{
    const GObjectRef<VipsImage> image = opened(path);
    return image ? rgbOf(image.get()) : std::nullopt;
}

std::optional<RgbPicture> lanczosReference(const QString& photo, int width, int height)
{
    const GObjectRef<VipsImage> image = opened(photo);
    if (!image)
        return std::nullopt;
    GObjectRef<VipsImage> scaled;
    // Separate horizontal and vertical factors aim at the exact size asked; gap 0 turns off vips's
    // reducing gap, so all of the scaling is Lanczos 3.
    if (vips_resize(image.get(), scaled.out(), double(width) / vips_image_get_width(image.get()), "vscale",
                    double(height) / vips_image_get_height(image.get()), "kernel", VIPS_KERNEL_LANCZOS3, "gap", 0.0,
                    nullptr)) {
        platform::takeVipsError();
        return std::nullopt;
    }
    std::optional<RgbPicture> picture = rgbOf(scaled.get());
    // A resize that rounds a pixel off the size asked gives nullopt rather than a picture likeness
    // would refuse.
    if (picture && (picture->width != width || picture->height != height))
        return std::nullopt;
    return picture;
}

std::optional<Likeness> likeness(const RgbPicture& a, const RgbPicture& b)
{
    if (a.width != b.width || a.height != b.height || a.samples.size() != b.samples.size() || a.samples.empty())
        return std::nullopt;
    double squares = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        const double d = double(a.samples[i]) - double(b.samples[i]);
        squares += d * d;
    }
    const double mse = squares / double(a.samples.size());
    // Over all samples, three per pixel: an mse of 1 gives 10·log10(65025) ≈ 48.13 dB, and
    // identical pictures give infinity.
    const double psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : std::numeric_limits<double>::infinity();
    return Likeness{psnr, meanSsim(a, b)};
}

}  // namespace korv::bench
