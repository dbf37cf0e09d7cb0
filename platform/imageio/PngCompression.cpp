#include "platform/imageio/PngCompression.h"

#include "platform/graphics/GObjectRef.h"

#include <vips/vips.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace korv::platform {
namespace {

// libvips' own level, and the quick ones photos get. With alpha, the constant alpha bytes between
// noisy colours leave short repeats that level 3's longer search finds: 0.6 % smaller files
// than at level 2 for a third more time.
constexpr int kDefaultLevel = 6;
constexpr int kQuickLevel = 2;
constexpr int kQuickLevelWithAlpha = 3;
// Below this many bytes of samples the default level costs too little to weigh.
constexpr std::size_t kSmallPicture = std::size_t(4) << 20;
// The rows looked at: this many bands of this many rows, evenly spread from top to bottom.
constexpr int kBands = 8;
constexpr int kRowsPerBand = 4;
// Compressed size over filtered size above which the picture counts as a photo: photos come out
// at 0.4 to 0.6 of their filtered size, graphics and text at a few hundredths.
constexpr double kPhotoLike = 0.2;

// The flag of each filter type, by its number in the file.
constexpr int kFilterFlags[5] = {VIPS_FOREIGN_PNG_FILTER_NONE, VIPS_FOREIGN_PNG_FILTER_SUB, VIPS_FOREIGN_PNG_FILTER_UP,
                                 VIPS_FOREIGN_PNG_FILTER_AVG, VIPS_FOREIGN_PNG_FILTER_PAETH};

inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The filtered byte of filter `type` at index i, from the byte itself, its left neighbour a,
// the byte above b and the one above-left c.
inline std::uint8_t filtered(int type, int x, int a, int b, int c)
{
    switch (type) {
    case 0: return std::uint8_t(x);
    case 1: return std::uint8_t(x - a);
    case 2: return std::uint8_t(x - b);
    case 3: return std::uint8_t(x - ((a + b) >> 1));
    default: return std::uint8_t(x - paeth(a, b, c));
    }
}

}  // namespace

void filterPngRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int bytesPerPixel,
                  std::uint8_t* out)
{
    const std::size_t n = row.size();
    const std::size_t bpp = std::size_t(bytesPerPixel);
    const auto up = [&](std::size_t i) { return above.empty() ? 0 : int(above[i]); };
    long best = -1;
    int bestType = 0;
    for (int type = 0; type < 5; ++type) {
        long sum = 0;
        for (std::size_t i = 0; i < n && (best < 0 || sum < best); ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int c = i >= bpp ? up(i - bpp) : 0;
            sum += std::abs(int(std::int8_t(filtered(type, row[i], a, up(i), c))));
        }
        if (best < 0 || sum < best) {
            best = sum;
            bestType = type;
        }
    }
    out[0] = std::uint8_t(bestType);
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int c = i >= bpp ? up(i - bpp) : 0;
        out[1 + i] = filtered(bestType, row[i], a, up(i), c);
    }
}

PngCompression pngCompressionFor(VipsImage* image)
{
    const PngCompression fallback{kDefaultLevel, VIPS_FOREIGN_PNG_FILTER_ALL};
    if (vips_image_get_typeof(image, VIPS_META_SEQUENTIAL))
        return fallback;
    const int width = vips_image_get_width(image);
    const int height = vips_image_get_height(image);
    const std::size_t pixel = VIPS_IMAGE_SIZEOF_PEL(image);
    const std::size_t rowBytes = pixel * std::size_t(width);
    if (rowBytes * std::size_t(height) < kSmallPicture || height < kBands * (kRowsPerBand + 1))
        return fallback;

    GObjectRef<VipsRegion> region(vips_region_new(image));
    std::vector<std::uint8_t> samples(std::size_t(kBands) * kRowsPerBand * (rowBytes + 1));
    std::uint8_t* out = samples.data();
    int chosen = 0;
    for (int band = 0; band < kBands; ++band) {
        // Each band with the row above its first, which that row is filtered against.
        const int top = (height - kRowsPerBand - 1) * band / (kBands - 1);
        VipsRect rect{0, top, width, kRowsPerBand + 1};
        if (vips_region_prepare(region.get(), &rect)) {
            vips_error_clear();
            return fallback;
        }
        for (int y = top + 1; y <= top + kRowsPerBand; ++y, out += rowBytes + 1) {
            const auto* row = reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(region.get(), 0, y));
            const auto* above = reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(region.get(), 0, y - 1));
            filterPngRow({row, rowBytes}, {above, rowBytes}, int(pixel), out);
            chosen |= kFilterFlags[out[0]];
        }
    }
    std::vector<Bytef> compressed(compressBound(uLong(samples.size())));
    uLongf length = uLongf(compressed.size());
    if (compress2(compressed.data(), &length, samples.data(), uLong(samples.size()), kQuickLevel) != Z_OK)
        return fallback;
    if (double(length) <= kPhotoLike * double(samples.size()))
        return fallback;
    // A PNG's grey or colour samples with alpha.
    const bool alpha = vips_image_get_bands(image) == 2 || vips_image_get_bands(image) == 4;
    return {alpha ? kQuickLevelWithAlpha : kQuickLevel,
            chosen | VIPS_FOREIGN_PNG_FILTER_PAETH};
}

}  // namespace korv::platform
