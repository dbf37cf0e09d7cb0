/*
 * Three stylizing filters over premultiplied ARGB words. pixellate picks one source pixel per
 * square cell. heightFieldFromMask turns a thresholded mask into a rounded grey relief, using an
 * exact two-pass distance transform and a light blur. shadedMaterial reads the slopes of such a
 * relief to look up colours in a shading picture treated as a sphere map. The distance transform
 * works on one line at a time, with scratch vectors each thread allocates once for its range of
 * lines. The bilinear sampler serves only the shading lookup, and pixellate and shadedMaterial
 * fill a fresh picture row by row on several threads through mapRows.
 */
#include "platform/filters/StylizeFilters.h"

#include "platform/filters/BlurFilters.h"
#include "platform/filters/FilterThreads.h"
#include "platform/filters/PixelLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korv::platform {
namespace {

// Pixels of relief that a full white height stands for at scale 1; shadedMaterial divides it by
// 255 to turn grey steps into slope.
constexpr double kReliefHeight = 20.0;

// Squared distance of every sample to the nearest sample whose f is 0, where f holds 0, an
// infinite value or a squared distance found along the other axis: the lower envelope of
// parabolas (Felzenszwalb and Huttenlocher). Samples just beyond both ends count as 0.
void squaredDistances(std::vector<float>& f, int n, std::vector<int>& v, std::vector<double>& z,
                      std::vector<float>& d)
{
    const int count = n + 2;  // 0 and n + 1 are the samples beyond the ends
    // Index q counts from the padding sample before the start, so a real sample q reads f[q - 1].
    const auto at = [&](int q) { return q == 0 || q == count - 1 ? 0.0 : double(f[size_t(q - 1)]); };
    // Where the parabola rooted at q meets the one rooted at r: the s solving (s - q)² + at(q) =
    // (s - r)² + at(r). With at(q) = at(r) = 0, q = 3 and r = 1 this gives (9 - 1) / 4 = 2, the
    // midpoint.
    const auto crossing = [&](int q, int r) {
        return ((at(q) + double(q) * q) - (at(r) + double(r) * r)) / (2.0 * (q - r));
    };
    const double inf = std::numeric_limits<double>::infinity();
    // v holds the roots of the parabolas on the lower envelope, and z[k]..z[k + 1] is the stretch
    // where v[k] is lowest; the envelope starts with padding sample 0 covering everything.
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    // Runs to n + 1, so the padding at the far end also joins the envelope.
    for (int q = 1; q < count; ++q) {
        // An infinite sample (inside the mask and not yet reached along the other axis) roots no
        // parabola.
        if (std::isinf(at(q)))
            continue;
        double s = crossing(q, v[size_t(k)]);
        // Parabolas the new one undercuts before their stretch begins leave the envelope; the loop
        // always stops by k = 0, since z[0] is minus infinity.
        while (s <= z[size_t(k)]) {
            --k;
            s = crossing(q, v[size_t(k)]);
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        // k can reach n + 1, so z needs n + 3 slots and v needs n + 2, as the callers allocate.
        z[size_t(k) + 1] = inf;
    }
    k = 0;
    // Second sweep: each real sample walks forward to the stretch containing it and takes that
    // parabola's height there.
    for (int q = 1; q <= n; ++q) {
        while (z[size_t(k) + 1] < double(q))
            ++k;
        const int r = v[size_t(k)];
        d[size_t(q - 1)] = float(double(q - r) * (q - r) + at(r));
    }
    // Results go through d because f is still read through at(r) during the sweep.
    std::copy_n(d.begin(), n, f.begin());
}

// Bilinear sample of a premultiplied picture at (x, y), pixel centres at half steps from the
// top left, the edges carried on.
std::uint32_t sample(const Image& picture, double x, double y)
{
    // Moves to a lattice of pixel centres and holds the point inside it, so points beyond an edge
    // read the edge pixel.
    const double fx = std::clamp(x - 0.5, 0.0, double(picture.width() - 1));
    const double fy = std::clamp(y - 0.5, 0.0, double(picture.height() - 1));
    const int x0 = int(fx);
    const int y0 = int(fy);
    // On the last column or row the neighbour is the pixel itself, so the blend reads the edge
    // pixel alone.
    const int x1 = std::min(x0 + 1, picture.width() - 1);
    const int y1 = std::min(y0 + 1, picture.height() - 1);
    const double tx = fx - x0;
    const double ty = fy - y0;
    const std::uint32_t p00 = picture.pixel(x0, y0), p10 = picture.pixel(x1, y0);
    const std::uint32_t p01 = picture.pixel(x0, y1), p11 = picture.pixel(x1, y1);
    std::uint32_t result = 0;
    // Each of the four bytes, alpha included, is blended on its own with the same weights.
    for (int shift = 0; shift < 32; shift += 8) {
        const auto c = [shift](std::uint32_t p) { return double((p >> shift) & 0xff); };
        const double top = c(p00) + (c(p10) - c(p00)) * tx;
        const double bottom = c(p01) + (c(p11) - c(p01)) * tx;
        result |= std::uint32_t(std::clamp(top + (bottom - top) * ty + 0.5, 0.0, 255.0)) << shift;
    }
    return result;
}

}  // namespace

Image pixellate(const Image& image, Point center, double scale)
{
    // Cells are 1 to 1e7 pixels wide; a non-finite scale gives 8.
    const double cell = std::isfinite(scale) ? std::clamp(scale, 1.0, 1e7) : 8.0;
    const double cx = std::isfinite(center.x) ? center.x : 0.0;
    const double cy = std::isfinite(center.y) ? center.y : 0.0;
    const int height = image.height();
    return detail::mapRows(image, 1, [&](int row, const std::uint32_t*, std::uint32_t* out) {
        const int width = image.width();
        // The centre of top-down row r lies height - r - 0.5 above the bottom.
        const double y = double(height - row) - 0.5;
        // The centre of the cell holding y, on a grid with a corner at cy. Example: cy = 0, cell =
        // 8, y = 13.5 gives floor(1.6875) · 8 + 4 = 12.
        const double sampleY = std::floor((y - cy) / cell) * cell + cy + cell / 2;
        // Back to a top-down row (height - 12 in the example); cells cut by the picture's edge
        // take the nearest row inside.
        const int sourceRow = std::clamp(int(std::floor(double(height) - sampleY)), 0, height - 1);
        const std::uint32_t* source = image.constScanLine(sourceRow);
        for (int x = 0; x < width; ++x) {
            const double sampleX = std::floor((double(x) + 0.5 - cx) / cell) * cell + cx + cell / 2;
            out[x] = source[std::clamp(int(std::floor(sampleX)), 0, width - 1)];
        }
    });
}

Image heightFieldFromMask(const Image& mask, double radius)
{
    if (mask.isNull())
        return {};
    // A non-finite radius gives 10 pixels.
    const double reach = std::isfinite(radius) ? std::clamp(radius, 0.0, 100.0) : 10.0;
    const int width = mask.width();
    const int height = mask.height();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> distance(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = line[x];
            const float grey = 0.2125f * float((p >> 16) & 0xff) + 0.7154f * float((p >> 8) & 0xff)
                + 0.0721f * float(p & 0xff);
            // Light pixels (grey at least half of 255) start at infinity, to receive their
            // distance; dark ones are the outside at 0.
            distance[size_t(y) * size_t(width) + size_t(x)] = grey >= 127.5f ? inf : 0.0f;
        }
    }
    // Exact Euclidean distance to the outside: along the columns, then along the rows.
    const auto pass = [&](int lines, int length, qsizetype step, qsizetype lineStep) {
        // Each thread gets its own scratch vectors, reused for every line in its range.
        forEachRange(lines, length, [&](int first, int last) {
            std::vector<float> f(static_cast<size_t>(length));
            std::vector<float> d(static_cast<size_t>(length));
            std::vector<double> z(static_cast<size_t>(length) + 3);
            std::vector<int> v(static_cast<size_t>(length) + 2);
            for (int line = first; line < last; ++line) {
                float* base = distance.data() + qsizetype(line) * lineStep;
                for (int i = 0; i < length; ++i)
                    f[size_t(i)] = base[qsizetype(i) * step];
                squaredDistances(f, length, v, z, d);
                for (int i = 0; i < length; ++i)
                    base[qsizetype(i) * step] = f[size_t(i)];
            }
        });
    };
    // Columns first (width lines of height samples, one row apart), then rows over those results,
    // which makes the squared distances exact in two dimensions.
    pass(width, height, width, 1);
    pass(height, width, 1, width);

    Image field = Image::uninitialized(width, height);
    if (field.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        std::uint32_t* line = field.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double d = std::sqrt(double(distance[size_t(y) * size_t(width) + size_t(x)]));
            // h is the distance as a share of the radius, capped at 1; a zero radius makes every
            // inside pixel full height.
            const double h = reach > 0 ? std::min(d / reach, 1.0) : (d > 0 ? 1.0 : 0.0);
            // A quarter circle: steep at the edge, flat on top.
            const double loft = std::sqrt(1.0 - (1.0 - h) * (1.0 - h));
            // Opaque grey: the same byte in red, green and blue.
            line[x] = 0xff000000u | (detail::toByte(float(loft)) * 0x010101u);
        }
    }
    // Smooths the ridge where the distances from two edges meet.
    return gaussianBlur(field, 1.0, BlurEdges::Extend);
}

Image shadedMaterial(const Image& heightField, const Image& shading, double scale)
{
    if (heightField.isNull() || shading.isNull())
        return {};
    // Turns grey steps (0..255) into pixels of height, so a full step stands kReliefHeight high at
    // scale 1; a non-finite scale makes the ground flat.
    const double slope = (std::isfinite(scale) ? std::clamp(scale, -1000.0, 1000.0) : 0.0) * kReliefHeight / 255.0;
    const int width = heightField.width();
    const int height = heightField.height();
    const double centreX = shading.width() / 2.0;
    const double centreY = shading.height() / 2.0;
    // Radius of the ball within the shading picture; a normal straight up samples its centre.
    const double ball = std::min(shading.width(), shading.height()) / 2.0;
    const auto heightAt = [&](int x, int y) {
        // Height from the green byte, with the field's edges repeated.
        return double((heightField.pixel(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)) >> 8) & 0xff);
    };
    return detail::mapRows(heightField, 8, [&](int y, const std::uint32_t*, std::uint32_t* out) {
        for (int x = 0; x < width; ++x) {
            // Slopes with y upwards: the row above is higher up.
            const double gx = (heightAt(x + 1, y) - heightAt(x - 1, y)) / 2.0 * slope;
            const double gy = (heightAt(x, y - 1) - heightAt(x, y + 1)) / 2.0 * slope;
            // The surface normal is (-gx, -gy, 1) normalised; its x and y parts pick the spot on
            // the ball.
            const double length = std::sqrt(gx * gx + gy * gy + 1.0);
            const double nx = -gx / length;
            const double ny = -gy / length;
            // The shading's rows run down, so the normal's upward part is subtracted.
            out[x] = sample(shading, centreX + nx * ball, centreY - ny * ball);
        }
    });
}

}  // namespace korv::platform
