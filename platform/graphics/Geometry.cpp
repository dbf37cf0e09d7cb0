/*
 * Rectangle extents that allow negative sides, and the affine-map arithmetic behind drawing
 * coordinates; points act as row vectors, so composing multiplies this matrix by the next one on
 * the right.
 */
#include "platform/graphics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace korv::platform {

// Taking the min and max of both edges handles negative sides: {10, 0, -4, 3} spans x from 6 to
// 10.
double Rect::minX() const { return std::min(x, x + width); }
double Rect::maxX() const { return std::max(x, x + width); }
double Rect::minY() const { return std::min(y, y + height); }
double Rect::maxY() const { return std::max(y, y + height); }

Rect Rect::standardized() const
{
    return {minX(), minY(), std::abs(width), std::abs(height)};
}

AffineTransform AffineTransform::rotation(double radians)
{
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concatenated(const AffineTransform& n) const
{
    // A point goes through this map first, then through next: translation(5, 0) followed by
    // scaling(2, 2) gives tx = 5·2 = 10.
    return {a * n.a + b * n.c,        a * n.b + b * n.d,        c * n.a + d * n.c,
            c * n.b + d * n.d,        tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

AffineTransform AffineTransform::inverted() const
{
    const double det = a * d - b * c;
    // A zero, infinite or NaN determinant leaves no usable inverse.
    if (det == 0 || !std::isfinite(det))
        return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

bool AffineTransform::isIdentity() const
{
    return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0;
}

Point AffineTransform::map(Point p) const
{
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect AffineTransform::mapRect(const Rect& r) const
{
    // All four corners are mapped because a rotation or shear can move any of them to an extreme;
    // rotating {0, 0, 2, 1} by a quarter turn yields about {-1, 0, 1, 2}.
    const Rect s = r.standardized();
    const Point corners[4] = {map({s.x, s.y}), map({s.x + s.width, s.y}), map({s.x, s.y + s.height}),
                              map({s.x + s.width, s.y + s.height})};
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace korv::platform
