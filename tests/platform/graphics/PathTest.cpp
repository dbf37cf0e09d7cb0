/*
 * Checks Path geometry in two ways: by filling paths into small bitmaps with antialiasing off and
 * probing single pixels for full alpha, or by reading bounds, the current point and the element
 * list directly. With antialiasing off, an edge pixel is either covered or not. So a probe a few
 * pixels inside a region gives a stable yes-or-no answer. The checks cover arc direction, arc
 * joins, full turns, rounded-rectangle radius limits, fill rules, and the bounds of curves under a
 * transform.
 */
#include "support/PixelProbe.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Path.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace korv::platform;
using korv::test::pixelUp;
using korv::test::Rgba;

namespace {

constexpr double pi = std::numbers::pi;

// The fill rule defaults to winding; only the nested-rectangle check asks for even-odd.
Image filled(const Path& path, int width, int height, FillRule rule = FillRule::Winding)
{
    BitmapContext context(width, height);
    context.setShouldAntialias(false);
    context.fillPath(path, rule);
    return context.makeImage();
}

// A pixel counts as inked only at alpha 255, which is why filled turns antialiasing off: a partly
// covered pixel would read as empty.
bool inked(const Image& image, int x, int y) { return pixelUp(image, x, y).a == 255; }

}  // namespace

TEST(GraphicsPath, ArcDirectionFollowsTheClockwiseFlagWithYUp)
{
    // A pie from angle 0 to pi/2 around (50, 50): counter-clockwise covers the upper right
    // quarter only, clockwise the other three quarters.
    struct Case {
        bool clockwise;
        bool upperRight, upperLeft, lowerLeft, lowerRight;
    };
    // Each Case lists which of the four quadrant probes should be inked for its direction flag.
    // The two cases are exact complements, so a reversed flag fails every probe.
    for (const Case c : {Case{false, true, false, false, false}, Case{true, false, true, true, true}}) {
        Path pie;
        // Starting at the centre means addArc joins the centre to the arc's start with a line, and
        // closeSubpath returns there. The result is a pie slice rather than a chord.
        pie.moveTo(50, 50);
        pie.addArc(50, 50, 40, 0, pi / 2, c.clockwise);
        pie.closeSubpath();
        const Image image = filled(pie, 100, 100);
        // The probes sit 20 pixels from the centre on each diagonal, well inside the radius of 40,
        // so edge pixels never decide the result.
        EXPECT_EQ(inked(image, 70, 70), c.upperRight) << c.clockwise;
        EXPECT_EQ(inked(image, 30, 70), c.upperLeft) << c.clockwise;
        EXPECT_EQ(inked(image, 30, 30), c.lowerLeft) << c.clockwise;
        EXPECT_EQ(inked(image, 70, 30), c.lowerRight) << c.clockwise;
    }
}

TEST(GraphicsPath, ArcFromPiToHalfPiClockwiseIsTheTopLeftCorner)
{
    // The corner arcs of the engine's rounded outlines: from the left point up to the top point.
    Path arc;
    // Going clockwise from pi to pi/2 with y up sweeps the quarter from (-10, 0) to (0, 10). The
    // box therefore spans x from -10 to 0 and y from 0 to 10, and the current point ends at the
    // top, (0, 10).
    arc.addArc(0, 0, 10, pi, pi / 2, true);
    const Rect box = arc.bounds();
    EXPECT_NEAR(box.x, -10, 1e-9);
    EXPECT_NEAR(box.y, 0, 1e-9);
    EXPECT_NEAR(box.width, 10, 1e-9);
    EXPECT_NEAR(box.height, 10, 1e-9);
    EXPECT_NEAR(arc.currentPoint().x, 0, 1e-9);
    EXPECT_NEAR(arc.currentPoint().y, 10, 1e-9);
}

TEST(GraphicsPath, FullTurnsDrawOneCircle)
{
    // 6 pi asks for three turns; the expected element count of 5 shows the extra turns are not
    // drawn again.
    for (const double end : {2 * pi, 6 * pi}) {
        Path circle;
        circle.addArc(0, 0, 5, 0, end, false);
        const Rect box = circle.bounds();
        EXPECT_NEAR(box.width, 10, 1e-9) << end;
        EXPECT_NEAR(box.height, 10, 1e-9) << end;
        // Four quarter curves after the move, however many turns were asked for.
        EXPECT_EQ(circle.elements().size(), 5u) << end;
    }
}

TEST(GraphicsPath, ArcJoinsTheCurrentPointWithALine)
{
    Path path;
    path.moveTo(0, 0);
    // The arc starts at angle pi, the point (15, 0). Since the current point (0, 0) differs, the
    // second element must be a LineTo ending at x 15.
    path.addArc(20, 0, 5, pi, 0, true);
    ASSERT_GE(path.elements().size(), 2u);
    EXPECT_EQ(path.elements()[1].type, Path::ElementType::LineTo);
    EXPECT_NEAR(path.elements()[1].points[0].x, 15, 1e-9);
}

TEST(GraphicsPath, RoundedRectangleRadiiAreLimitedToHalfTheSides)
{
    const Rect rect{0, 0, 100, 40};
    Path clamped;
    // For a 100 × 40 rectangle the radii are limited to 50 across and 20 down, so asking for 80,
    // 80 must produce exactly the elements that 50, 20 does.
    clamped.addRoundedRect(rect, 80, 80);
    Path exact;
    exact.addRoundedRect(rect, 50, 20);
    ASSERT_EQ(clamped.elements().size(), exact.elements().size());
    for (size_t i = 0; i < exact.elements().size(); ++i) {
        // All three point slots are compared for every element, so even slots a move or line does
        // not use must match.
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(clamped.elements()[i].points[k].x, exact.elements()[i].points[k].x);
            EXPECT_DOUBLE_EQ(clamped.elements()[i].points[k].y, exact.elements()[i].points[k].y);
        }
    }

    // A radius of half the side or more on a square gives the inscribed circle.
    Path square;
    square.addRoundedRect({10, 10, 80, 80}, 1000, 1000);
    Path circle;
    circle.addEllipseInRect({10, 10, 80, 80});
    const Image a = filled(square, 100, 100);
    const Image b = filled(circle, 100, 100);
    // (12, 12) lies about 54 pixels from the centre (50, 50), outside the inscribed circle of
    // radius 40, so it must stay empty.
    EXPECT_FALSE(inked(a, 12, 12));
    EXPECT_TRUE(inked(a, 50, 50));
    int differing = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            differing += inked(a, x, y) != inked(b, x, y);
    }
    // Eight pixels of slack let the two outlines round to different pixels along their edges.
    EXPECT_LE(differing, 8);
}

TEST(GraphicsPath, RoundedRectangleWithoutPositiveRadiusHasSquareCorners)
{
    // Zero and negative radii both give square corners, so the very corner pixels (10, 10) and
    // (89, 89) must be inked.
    for (const double radius : {0.0, -5.0}) {
        Path path;
        path.addRoundedRect({10, 10, 80, 80}, radius, radius);
        const Image image = filled(path, 100, 100);
        EXPECT_TRUE(inked(image, 10, 10)) << radius;
        EXPECT_TRUE(inked(image, 89, 89)) << radius;
    }
}

TEST(GraphicsPath, EvenOddFillOfNestedRectanglesLeavesAHole)
{
    Path nested;
    nested.addRect({10, 10, 80, 80});
    nested.addRect({30, 30, 40, 40});
    // Under even-odd, the centre is inside two rectangles and becomes a hole. Winding is expected
    // to fill it, which holds when both rectangles are added in the same direction.
    const Image evenOdd = filled(nested, 100, 100, FillRule::EvenOdd);
    EXPECT_TRUE(inked(evenOdd, 20, 20));
    EXPECT_FALSE(inked(evenOdd, 50, 50));
    const Image winding = filled(nested, 100, 100, FillRule::Winding);
    EXPECT_TRUE(inked(winding, 50, 50));
}

TEST(GraphicsPath, BoundsFollowCurvesNotControlPoints)
{
    Path ellipse;
    ellipse.addEllipseInRect({0, 0, 40, 20});
    const Rect box = ellipse.bounds();
    EXPECT_NEAR(box.x, 0, 1e-9);
    EXPECT_NEAR(box.width, 40, 1e-9);
    EXPECT_NEAR(box.height, 20, 1e-9);

    // A quarter turn swaps the extents, so 40 × 20 becomes 20 × 40. Bounds taken from Bézier
    // control points would come out larger, because an ellipse's control points lie outside the
    // curve.
    const Rect turned = ellipse.transformed(AffineTransform::rotation(pi / 2)).bounds();
    EXPECT_NEAR(turned.width, 20, 1e-9);
    EXPECT_NEAR(turned.height, 40, 1e-9);
}
