#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/ImageDestination.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace korv::platform;
using namespace korv::test;

namespace {

// The plain arithmetic the converted bytes must equal: straight colour c × 255 ÷ a to the
// nearest, at most 255, by division; colours of opaque and fully transparent pixels as stored.
int straightColour(int c, int a)
{
    if (a == 0 || a == 255)
        return c;
    return std::min(255, (c * 255 + a / 2) / a);
}

std::vector<std::uint8_t> referenceBytes(const std::vector<std::uint32_t>& row, bool withAlpha)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t p : row) {
        const int a = withAlpha ? alphaOf(p) : 255;
        bytes.push_back(std::uint8_t(straightColour(redOf(p), a)));
        bytes.push_back(std::uint8_t(straightColour(greenOf(p), a)));
        bytes.push_back(std::uint8_t(straightColour(blueOf(p), a)));
        if (withAlpha)
            bytes.push_back(std::uint8_t(alphaOf(p)));
    }
    return bytes;
}

// Every alpha with every value in every channel, including colours above their alpha, which
// premultiplied pixels should not hold but damaged or hand-made ones may.
std::vector<std::uint32_t> everyAlphaAndChannel()
{
    std::vector<std::uint32_t> row;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            row.push_back(packARGB(a, c, (c + 85) & 255, (c + 170) & 255));
    return row;
}

TEST(PixelConversionTest, RowsConvertToTheBytesOfThePlainArithmetic)
{
    const std::vector<std::uint32_t> all = everyAlphaAndChannel();
    for (bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha ? "RGBA" : "RGB");
        const int bands = withAlpha ? 4 : 3;
        // Short rows too: the last pixel of a row is written apart from the others, and rows
        // go four pixels a step where they can.
        for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, int(all.size())}) {
            SCOPED_TRACE(width);
            const std::vector<std::uint32_t> row(all.end() - width, all.end());
            const std::uint8_t guard = 0xa5;
            std::vector<std::uint8_t> converted(size_t(width) * bands + 4, guard);
            convertRowFromARGB(row.data(), converted.data(), width, withAlpha);
            const std::vector<std::uint8_t> expected = referenceBytes(row, withAlpha);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), converted.begin()));
            // Nothing is written past the row.
            EXPECT_TRUE(std::all_of(converted.end() - 4, converted.end(), [&](std::uint8_t b) { return b == guard; }));
        }
    }
}

TEST(PixelConversionTest, OpaqueTransparentAndPartialPixelsSideBySideConvertAlike)
{
    // Every mixture of the three kinds in each group of four neighbours.
    const std::uint32_t kinds[] = {packARGB(255, 200, 100, 50), packARGB(0, 0, 0, 0), packARGB(128, 100, 50, 25)};
    std::vector<std::uint32_t> row;
    for (int i = 0; i < 81 * 4; ++i)
        row.push_back(kinds[(i / 4) / (i % 4 == 0 ? 1 : i % 4 == 1 ? 3 : i % 4 == 2 ? 9 : 27) % 3]);
    for (bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha ? "RGBA" : "RGB");
        std::vector<std::uint8_t> converted(row.size() * (withAlpha ? 4 : 3));
        convertRowFromARGB(row.data(), converted.data(), int(row.size()), withAlpha);
        EXPECT_EQ(converted, referenceBytes(row, withAlpha));
    }
}

TEST(PixelConversionTest, EdgeAlphasGiveTheExpectedStraightColours)
{
    const struct {
        int alpha;
        int stored;
        int straight;
    } cases[] = {
        {0, 0, 0},       // fully transparent: nothing to recover
        {0, 9, 9},       // a stray colour under alpha 0 is kept, not invented
        {1, 0, 0},   {1, 1, 255},   {1, 2, 255},        // above its alpha: at most 255
        {128, 64, 128},  {128, 1, 2},   {128, 200, 255},
        {254, 253, 254}, {254, 254, 255}, {254, 1, 1},
        {255, 0, 0},     {255, 17, 17},  {255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " colour " << c.stored);
        const std::uint32_t pixel = packARGB(c.alpha, c.stored, c.stored, c.stored);
        std::uint8_t rgba[4] = {};
        convertRowFromARGB(&pixel, rgba, 1, true);
        EXPECT_EQ(rgba[0], c.straight);
        EXPECT_EQ(rgba[1], c.straight);
        EXPECT_EQ(rgba[2], c.straight);
        EXPECT_EQ(rgba[3], c.alpha);
        std::uint8_t rgb[3] = {};
        convertRowFromARGB(&pixel, rgb, 1, false);
        EXPECT_EQ(rgb[0], c.stored);  // over black, as stored
    }
}

TEST(PixelConversionTest, ASingleNonOpaquePixelAnywhereMakesThePictureNonOpaque)
{
    EXPECT_TRUE(isOpaque(Image()));
    const int width = 37;
    const int height = 5;
    Image opaque(width, height);
    for (int y = 0; y < height; ++y)
        std::fill_n(opaque.scanLine(y), width, packARGB(255, 10, 20, 30));
    EXPECT_TRUE(isOpaque(opaque));
    const struct {
        int x;
        int y;
        int alpha;
    } cases[] = {{0, 0, 254}, {width - 1, height - 1, 254}, {17, 2, 0}, {width - 1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Image image = opaque;
        image.scanLine(c.y)[c.x] = packARGB(c.alpha, 0, 0, 0);
        EXPECT_FALSE(isOpaque(image));
    }
}

TEST(PixelConversionTest, LosslessFilesReadBackAsTheConvertedBytes)
{
    // 256 × 256 pixels: every alpha with every channel value, and the same picture opaque.
    const std::vector<std::uint32_t> all = everyAlphaAndChannel();
    Image translucent(256, 256);
    std::copy(all.begin(), all.end(), translucent.scanLine(0));
    Image opaque = translucent;
    std::uint32_t* pixels = opaque.scanLine(0);
    std::transform(pixels, pixels + all.size(), pixels, [](std::uint32_t p) { return p | 0xff000000u; });

    QTemporaryDir dir;
    const struct {
        ImageDestination::Format format;
        const char* name;
    } formats[] = {{ImageDestination::Format::Png, "png"},
                   {ImageDestination::Format::Tiff, "tiff"},
                   {ImageDestination::Format::Bmp, "bmp"}};
    for (const auto& f : formats) {
        for (bool withAlpha : {true, false}) {
            const QString path = dir.filePath(QLatin1String(withAlpha ? "alpha." : "opaque.") + QLatin1String(f.name));
            SCOPED_TRACE(path.toStdString());
            const Image& picture = withAlpha ? translucent : opaque;
            ImageDestination destination(path, f.format);
            ASSERT_TRUE(destination.write(picture)) << destination.errorString().toStdString();
            // An opaque picture is written without an alpha channel.
            EXPECT_EQ(identify(path, QStringLiteral("%A")), withAlpha ? QStringLiteral("True") : QStringLiteral("False"));
            const QString raw = withAlpha ? QStringLiteral("rgba:-") : QStringLiteral("rgb:-");
            const ToolResult read = runTool(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"), raw});
            ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
            const std::vector<std::uint32_t> row(picture.constScanLine(0), picture.constScanLine(0) + all.size());
            const std::vector<std::uint8_t> expected = referenceBytes(row, withAlpha);
            ASSERT_EQ(size_t(read.out.size()), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const std::uint8_t*>(read.out.constData())));
        }
    }
}

}  // namespace
