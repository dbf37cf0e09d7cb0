/*
 * Checks the Gaussian blur and the unsharp mask against what they should produce. A slow
 * two-dimensional convolution in double precision is the oracle for the fast blur. The two are
 * compared at three sigmas and both edge modes, on a picture wide and tall enough to cross tiles,
 * and may differ by at most one level per channel. Further tests check that a flat picture keeps
 * its colour or fades at the edges, and that the unsharp mask steepens a step while leaving pixels
 * far from it alone.
 */
#include "TestImages.h"

#include "platform/filters/BlurFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korv::platform;
using namespace korv::test;

namespace {

// A direct two-dimensional Gaussian in double precision, the oracle for the separable one.
Image referenceBlur(const Image& image, double sigma, bool extend)
{
    // The kernel reaches three sigmas each way, rounded up. Sigma 2.0 gives a reach of 6 and
    // thirteen taps, and sigma 0.6 gives a reach of 2 and five taps.
    const int reach = int(std::ceil(3 * sigma));
    std::vector<double> w(size_t(2 * reach + 1));
    double total = 0;
    // Each tap holds the unnormalised Gaussian while the loop sums them all, so the division below
    // makes the weights add to one and a flat picture keeps its value.
    for (int k = -reach; k <= reach; ++k)
        total += w[size_t(k + reach)] = std::exp(-double(k * k) / (2 * sigma * sigma));
    for (double& v : w)
        v /= total;
    Image out = Image::uninitialized(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = -reach; j <= reach; ++j)
                for (int i = -reach; i <= reach; ++i) {
                    int xx = x + i, yy = y + j;
                    // A transparent-edge blur drops taps beyond the picture, so the weights that
                    // remain add to less than one and colour and alpha fall towards the border. An
                    // extending blur reuses the nearest edge pixel instead.
                    if (xx < 0 || yy < 0 || xx >= image.width() || yy >= image.height()) {
                        if (!extend)
                            continue;
                        xx = std::clamp(xx, 0, image.width() - 1);
                        yy = std::clamp(yy, 0, image.height() - 1);
                    }
                    // The two-dimensional weight is the product of two one-dimensional ones, the
                    // same kernel a separable filter applies in two passes.
                    const double weight = w[size_t(i + reach)] * w[size_t(j + reach)];
                    // Channel c is byte c of the packed pixel, counted from the lowest.
                    for (int c = 0; c < 4; ++c)
                        sum[c] += weight * double((image.pixel(xx, yy) >> (8 * c)) & 0xff);
                }
            std::uint32_t p = 0;
            // The weights add to at most one, so each rounded sum stays within 0 to 255 and the
            // shift never spills into the next channel.
            for (int c = 0; c < 4; ++c)
                p |= std::uint32_t(std::lround(sum[c])) << (8 * c);
            out.scanLine(y)[x] = p;
        }
    return out;
}

TEST(FilterGaussianBlur, MatchesADirectConvolution)
{
    const Image picture = photoLike(300, 270);  // more than one tile each way
    for (double sigma : {0.6, 2.0, 5.5}) {
        for (BlurEdges edges : {BlurEdges::Extend, BlurEdges::Transparent}) {
            SCOPED_TRACE(testing::Message() << "sigma " << sigma << (edges == BlurEdges::Extend ? " extend" : " clear"));
            const Image fast = gaussianBlur(picture, sigma, edges);
            const Image slow = referenceBlur(picture, sigma, edges == BlurEdges::Extend);
            ASSERT_EQ(fast.width(), 300);
            ASSERT_EQ(fast.height(), 270);
            EXPECT_LE(largestDifference(fast, slow), 1);
        }
    }
}

TEST(FilterGaussianBlur, EdgesCarryOnOrFadeOut)
{
    const Image flat = solid(50, 40, 0xff4080c0u);
    // Called without an edge mode, the blur must return a flat picture exactly, since every tap
    // sees the same colour.
    EXPECT_TRUE(samePixels(gaussianBlur(flat, 10), flat));
    const Image faded = gaussianBlur(flat, 10, BlurEdges::Transparent);
    // A corner sees about a quarter of its neighbourhood; the middle sees the picture.
    EXPECT_NEAR(alphaOf(faded.pixel(0, 0)), 64, 8);
    // Midway down the left edge about half the neighbourhood lies outside, so alpha must end well
    // below the 255 of the middle.
    EXPECT_LT(alphaOf(faded.pixel(0, 20)), 160);
    // Premultiplied colour never exceeds alpha.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            const std::uint32_t p = faded.pixel(x, y);
            ASSERT_LE(blueOf(p), alphaOf(p));
        }
}

TEST(FilterUnsharpMask, SteepensAnEdge)
{
    const Image step = makeImage(40, 4, [](int x, int) { return x < 20 ? 0xff404040u : 0xffc0c0c0u; });
    const Image sharp = unsharpMask(step, 2.5, 1.0);
    EXPECT_LT(redOf(sharp.pixel(19, 1)), 0x40);
    EXPECT_GT(redOf(sharp.pixel(20, 1)), 0xc0);
    // Columns 2 and 37 lie far enough from the step that the blur there equals the original, so
    // the mask adds nothing.
    EXPECT_EQ(sharp.pixel(2, 1), step.pixel(2, 1));
    EXPECT_EQ(sharp.pixel(37, 1), step.pixel(37, 1));
}

}  // namespace
