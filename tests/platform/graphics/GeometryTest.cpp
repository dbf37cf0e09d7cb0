/*
 * Checks AffineTransform's rotation direction with y pointing up, bounding boxes of rotated
 * rectangles, the order concatenation applies its maps in, inversion, and Rect::standardized for
 * negative sides.
 */
#include "platform/graphics/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace korv::platform;

TEST(GraphicsGeometry, RotatedRectangleBoundingBox)
{
    // For 30°, the width is 4000 cos 30° + 3000 sin 30° = 3464.10 + 1500, and the height is 4000
    // sin 30° + 3000 cos 30° = 2000 + 2598.08.
    const struct {
        double degrees;
        Rect rect;
        double width, height;
    } cases[] = {
        {90, {0, 0, 100, 50}, 50, 100},
        {-90, {0, 0, 4000, 3000}, 3000, 4000},
        {45, {0, 0, 1000, 1000}, 1414.2135623730951, 1414.2135623730951},
        {30, {0, 0, 4000, 3000}, 4964.1016151377544, 4598.0762113533165},
        {0, {10, 20, 30, 40}, 30, 40},
    };
    for (const auto& c : cases) {
        const Rect box = AffineTransform::rotation(c.degrees * std::numbers::pi / 180).mapRect(c.rect);
        EXPECT_NEAR(box.width, c.width, 1e-6) << c.degrees;
        EXPECT_NEAR(box.height, c.height, 1e-6) << c.degrees;
    }
}

TEST(GraphicsGeometry, RotationIsCounterClockwiseWithYUp)
{
    const Point p = AffineTransform::rotation(std::numbers::pi / 2).map({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(GraphicsGeometry, ConcatenationAppliesThisMapFirst)
{
    const AffineTransform t =
        AffineTransform::translation(10, 0).concatenated(AffineTransform::rotation(std::numbers::pi / 2));
    // The translation comes first, taking the origin to (10, 0), and the quarter turn then takes
    // that to (0, 10).
    const Point p = t.map({0, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);

    const AffineTransform back = t.inverted();
    const Point q = back.map(t.map({3, 7}));
    EXPECT_NEAR(q.x, 3, 1e-9);
    EXPECT_NEAR(q.y, 7, 1e-9);
}

TEST(GraphicsGeometry, NegativeSidesAreStandardized)
{
    // The origin moves to the other corner: 10 - 4 = 6 and 10 - 6 = 4.
    const Rect r = Rect{10, 10, -4, -6}.standardized();
    EXPECT_EQ(r.x, 6);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 6);
}
