#include "engine/PictureTurns.h"
#include "platform/imageio/PixelConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

using korv::platform::Image;

namespace {

// A picture of noise, each pixel different from its neighbours so that any misplaced pixel
// shows; translucent pictures carry every alpha, with colours premultiplied.
Image noise(int width, int height, bool translucent, unsigned seed)
{
    std::mt19937 random(seed);
    Image picture = Image::uninitialized(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t bits = random();
            const int a = translucent ? int(bits >> 24) : 255;
            row[x] = korv::platform::packARGB(a, int((bits >> 16) & 0xff) * a / 255, int((bits >> 8) & 0xff) * a / 255,
                                              int(bits & 0xff) * a / 255);
        }
    }
    return picture.withIccProfile(QByteArrayLiteral("profile"));
}

bool samePicture(const Image& a, const Image& b)
{
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height()
        || a.pointWidth() != b.pointWidth() || a.pointHeight() != b.pointHeight() || a.iccProfile() != b.iccProfile())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

struct Size {
    int width;
    int height;
};

constexpr Size kSizes[] = {{1, 1},   {2, 1},   {1, 3},     {2, 3},     {3, 2},     {4, 4},     {5, 7},
                           {33, 64}, {64, 33}, {100, 101}, {257, 129}, {130, 255}, {999, 1000}};
constexpr double kAngles[] = {0, 90, 180, 270, -90, -180, -270, 360, 450, -450, 720};

// The quarter turns moved on the grid come out exactly as Cairo draws them, on odd and even
// sides, opaque and translucent, whatever the orientation the photo is stored with.
TEST(PictureTurnsTest, QuarterTurnsMovedOnTheGridEqualTheDrawnTurns)
{
    unsigned seed = 1;
    for (const Size size : kSizes) {
        for (const bool translucent : {false, true}) {
            for (int orientation = 1; orientation <= 8; ++orientation) {
                const Image stored = noise(size.width, size.height, translucent, ++seed);
                const Image upright = korv::platform::applyOrientation(stored, orientation);
                for (const double degrees : kAngles) {
                    SCOPED_TRACE(testing::Message()
                                 << size.width << "x" << size.height << " translucent " << translucent
                                 << " orientation " << orientation << " turned " << degrees);
                    const auto code = quarterTurn(degrees);
                    ASSERT_TRUE(code.has_value());
                    const Image drawn = turnedOnCanvas(upright, degrees);
                    const Image moved = korv::platform::applyOrientation(stored, composedMove(orientation, *code));
                    EXPECT_TRUE(samePicture(drawn, moved.withPointSize(moved.width(), moved.height())));
                }
            }
        }
    }
}

// A photo's size, moved in its own memory where the turn allows (the half turn) and into a new
// picture where it does not.
TEST(PictureTurnsTest, PhotoSizedQuarterTurnsEqualTheDrawnTurns)
{
    const Image stored = noise(4001, 2999, false, 7);
    for (const double degrees : {90.0, 180.0, -90.0}) {
        SCOPED_TRACE(degrees);
        Image own = Image::fromARGB32Premultiplied(stored.width(), stored.height(), stored.constBits(), stored.stride())
                        .withIccProfile(stored.iccProfile());
        const Image moved = korv::platform::applyOrientation(std::move(own), *quarterTurn(degrees));
        EXPECT_TRUE(samePicture(turnedOnCanvas(stored, degrees), moved));
    }
}

TEST(PictureTurnsTest, OnlyWholeQuartersAreQuarterTurns)
{
    EXPECT_EQ(quarterTurn(90), 8);
    EXPECT_EQ(quarterTurn(-90), 6);
    EXPECT_EQ(quarterTurn(540), 3);
    EXPECT_FALSE(quarterTurn(45).has_value());
    EXPECT_FALSE(quarterTurn(90.5).has_value());
    EXPECT_FALSE(quarterTurn(std::nan("")).has_value());
}

}  // namespace
