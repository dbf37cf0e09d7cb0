/*
 * Blurs premultiplied 32-bit pictures with a separable Gaussian. The picture is cut into fixed
 * 256×256 tiles, numbered row by row, and forEachRange hands out ranges of tile numbers. Each
 * range gets its own TileBlur with private float buffers. For one tile, TileBlur first blurs along
 * each row of a band that reaches `reach` rows above and below the tile. It then blurs down that
 * band column by column and rounds back to bytes. unsharpMask calls gaussianBlur and then combines
 * the original and blurred pixels row by row.
 */
#include "platform/filters/BlurFilters.h"

#include "platform/filters/FilterThreads.h"
#include "platform/filters/PixelLoops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korv::platform {
namespace {

// Upper limit of sigma. It keeps the kernel at most 301 weights and the band buffers bounded.
constexpr double kLargestRadius = 100.0;
// Tiles keep a pass's working rows in the processor's cache; their size is fixed, so the result
// does not depend on how many threads share them.
constexpr int kTileWidth = 256;
constexpr int kTileHeight = 256;

// Half of a normalised sampled Gaussian: weights[0] at the centre, weights[k] at ±k.
std::vector<float> gaussianWeights(double sigma)
{
    // Three standard deviations. Sigma 1.5 gives reach 5 and six weights; weights beyond 3σ are
    // under about 1% of the centre one and are dropped.
    const int reach = int(std::ceil(3.0 * sigma));
    std::vector<double> w(size_t(reach) + 1);
    double total = 0;
    for (int k = 0; k <= reach; ++k) {
        w[size_t(k)] = std::exp(-double(k) * k / (2.0 * sigma * sigma));
        // Every weight past the centre is used on both sides, so it counts twice in the total.
        // Dividing by that total makes the whole kernel sum to 1, so flat areas keep their value.
        total += k == 0 ? w[0] : 2.0 * w[size_t(k)];
    }
    std::vector<float> weights(w.size());
    for (size_t k = 0; k < w.size(); ++k)
        weights[k] = float(w[k] / total);
    return weights;
}

class TileBlur {
public:
    // Buffers are sized for a full tile plus the reach on each side. A narrower last tile uses
    // only the start of each row, and the band's row stride stays kTileWidth × 4 floats either
    // way.
    TileBlur(const Image& source, Image& target, const std::vector<float>& weights, BlurEdges edges)
        : m_in(reinterpret_cast<const std::uint32_t*>(source.constBits()))
        , m_out(reinterpret_cast<std::uint32_t*>(target.bits()))
        , m_width(source.width())
        , m_height(source.height())
        , m_weights(weights)
        , m_reach(int(weights.size()) - 1)
        , m_extend(edges == BlurEdges::Extend)
        , m_segment(size_t(kTileWidth + 2 * m_reach) * 4)
        , m_rows(size_t(kTileHeight + 2 * m_reach) * kTileWidth * 4)
        , m_sum(size_t(kTileWidth) * 4)
    {
    }

    void run(int x0, int x1, int y0, int y1)
    {
        const int count = (x1 - x0) * 4;
        // The vertical pass needs `reach` extra rows on each side. A 256-row tile with reach 5
        // fills 266 band rows.
        const int bufferRows = (y1 - y0) + 2 * m_reach;
        for (int j = 0; j < bufferRows; ++j)
            horizontal(x0, x1, y0 - m_reach + j, m_rows.data() + size_t(j) * kTileWidth * 4);
        for (int y = y0; y < y1; ++y) {
            // The band row of output row y: band row 0 is source row y0 − reach.
            const float* centre = m_rows.data() + size_t(y - y0 + m_reach) * kTileWidth * 4;
            float* sum = m_sum.data();
            const float w0 = m_weights[0];
            for (int i = 0; i < count; ++i)
                sum[i] = w0 * centre[i];
            for (int k = 1; k <= m_reach; ++k) {
                const float wk = m_weights[size_t(k)];
                const float* above = centre - size_t(k) * kTileWidth * 4;
                const float* below = centre + size_t(k) * kTileWidth * 4;
                for (int i = 0; i < count; ++i)
                    sum[i] += wk * (above[i] + below[i]);
            }
            // Output row y starts y × width pixels in, and a tile writes only its own columns, so
            // ranges on other threads never write the same pixels.
            store(sum, m_out + qsizetype(y) * m_width + x0, x1 - x0);
        }
    }

private:
    // Row yy of the source between x0 − reach and x1 + reach, as floats, blurred along the row
    // into row[0 .. (x1 − x0) × 4).
    void horizontal(int x0, int x1, int yy, float* row)
    {
        const int count = (x1 - x0) * 4;
        // Rows above or below the picture: transparent edges give a row of zeros, and extended
        // edges reuse the nearest edge row.
        if (yy < 0 || yy >= m_height) {
            if (!m_extend) {
                std::fill_n(row, count, 0.0f);
                return;
            }
            yy = std::clamp(yy, 0, m_height - 1);
        }
        const std::uint32_t* line = m_in + qsizetype(yy) * m_width;
        float* segment = m_segment.data();
        const int span = (x1 - x0) + 2 * m_reach;
        for (int i = 0; i < span; ++i) {
            int xx = x0 - m_reach + i;
            std::uint32_t p = 0;
            // Columns outside the picture follow the same rule: zero for transparent edges, the
            // nearest edge pixel for extended ones.
            if (xx >= 0 && xx < m_width)
                p = line[xx];
            else if (m_extend)
                p = line[std::clamp(xx, 0, m_width - 1)];
            // Floats are laid out blue, green, red, alpha per pixel, matching the byte order;
            // store reads them back in the same order.
            segment[4 * i] = float(p & 0xff);
            segment[4 * i + 1] = float((p >> 8) & 0xff);
            segment[4 * i + 2] = float((p >> 16) & 0xff);
            segment[4 * i + 3] = float(p >> 24);
        }
        // The segment starts `reach` pixels left of x0, so centre is pixel x0 and left/right reach
        // k pixels either way.
        const float* centre = segment + 4 * m_reach;
        const float w0 = m_weights[0];
        for (int i = 0; i < count; ++i)
            row[i] = w0 * centre[i];
        for (int k = 1; k <= m_reach; ++k) {
            const float wk = m_weights[size_t(k)];
            const float* left = centre - 4 * k;
            const float* right = centre + 4 * k;
            for (int i = 0; i < count; ++i)
                row[i] += wk * (left[i] + right[i]);
        }
    }

    static void store(const float* sum, std::uint32_t* out, int pixels)
    {
        // Adds half and truncates, which rounds, and keeps the value inside 0..255.
        const auto byte = [](float v) { return std::uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
        for (int x = 0; x < pixels; ++x) {
            const std::uint32_t a = byte(sum[4 * x + 3]);
            // Colour is capped at the rounded alpha, so the output stays valid premultiplied data
            // even when float rounding lands a component just above alpha.
            const std::uint32_t b = std::min(a, byte(sum[4 * x]));
            const std::uint32_t g = std::min(a, byte(sum[4 * x + 1]));
            const std::uint32_t r = std::min(a, byte(sum[4 * x + 2]));
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }

    const std::uint32_t* m_in;
    std::uint32_t* m_out;
    int m_width;
    int m_height;
    // A reference: the weights vector belongs to gaussianBlur and outlives the whole forEachRange
    // call.
    const std::vector<float>& m_weights;
    int m_reach;
    bool m_extend;
    std::vector<float> m_segment;
    std::vector<float> m_rows;
    std::vector<float> m_sum;
};

}  // namespace

Image gaussianBlur(const Image& image, double radius, BlurEdges edges)
{
    if (image.isNull())
        return {};
    // NaN or an infinite radius counts as 0, and a negative one is clamped to 0, so both return
    // the picture unchanged.
    const double sigma = std::isfinite(radius) ? std::clamp(radius, 0.0, kLargestRadius) : 0.0;
    if (sigma <= 0.0)
        return image;
    const std::vector<float> weights = gaussianWeights(sigma);
    Image result = detail::blankLike(image);
    if (result.isNull())
        return {};
    // Rounded up so partial tiles are covered. A 1000×600 picture gives 4 × 3 = 12 tiles, the last
    // column 232 wide and the last row 88 high.
    const int tilesAcross = (image.width() + kTileWidth - 1) / kTileWidth;
    const int tilesDown = (image.height() + kTileHeight - 1) / kTileHeight;
    // The work estimate passed to forEachRange grows with kernel length, since each pass costs one
    // multiply-add per weight.
    const qint64 costPerTile = qint64(kTileWidth) * kTileHeight * qint64(weights.size());
    forEachRange(tilesAcross * tilesDown, costPerTile, [&](int first, int last) {
        // One TileBlur per range. Its buffers are reused tile after tile within the range and
        // never shared with another range.
        TileBlur blur(image, result, weights, edges);
        for (int tile = first; tile < last; ++tile) {
            const int x0 = (tile % tilesAcross) * kTileWidth;
            const int y0 = (tile / tilesAcross) * kTileHeight;
            blur.run(x0, std::min(x0 + kTileWidth, image.width()), y0, std::min(y0 + kTileHeight, image.height()));
        }
    });
    return result;
}

// With radius 0 the blur returns the picture itself, so v − blur is 0 and the result equals the
// input.
Image unsharpMask(const Image& image, double radius, double intensity)
{
    const Image blurred = gaussianBlur(image, radius, BlurEdges::Extend);
    if (blurred.isNull())
        return {};
    // NaN or infinite intensity counts as 0. A negative intensity moves pixels toward the blur,
    // which softens instead.
    const float amount = float(std::isfinite(intensity) ? std::clamp(intensity, -10.0, 10.0) : 0.0);
    const std::uint32_t* soft = reinterpret_cast<const std::uint32_t*>(blurred.constBits());
    return detail::mapRows(image, 2, [&](int y, const std::uint32_t* in, std::uint32_t* out) {
        const int width = image.width();
        const std::uint32_t* blur = soft + qsizetype(y) * width;
        // v + amount × (v − blurred). With v = 200, blurred 180 and amount 0.5 this gives 210.
        const auto sharpened = [amount](std::uint32_t p, std::uint32_t q, int shift) {
            const float v = float((p >> shift) & 0xff);
            return v + amount * (v - float((q >> shift) & 0xff));
        };
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t q = blur[x];
            // Alpha is sharpened and clamped first. Each colour component is then clamped to that
            // alpha, so the output stays premultiplied.
            const float a = std::clamp(sharpened(p, q, 24), 0.0f, 255.0f);
            const auto component = [&](int shift) {
                return std::uint32_t(std::clamp(sharpened(p, q, shift), 0.0f, a) + 0.5f);
            };
            out[x] = (std::uint32_t(a + 0.5f) << 24) | (component(16) << 16) | (component(8) << 8) | component(0);
        }
    });
}

}  // namespace korv::platform
