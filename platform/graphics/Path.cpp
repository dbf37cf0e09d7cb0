/*
 * Records a path as move, line, cubic-curve and close elements while tracking a current point, the
 * subpath's start and whether a current point exists. Line and curve calls with no current point
 * first insert an implicit move; shape helpers, arcs and appended paths all reduce to these calls,
 * with quadratics raised to cubics and round parts approximated by cubics. bounds() replays the
 * elements, using extendCubic for curve extremes.
 */
#include "platform/graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korv::platform {

namespace {

// Control-point distance of a cubic that approximates a quarter circle of radius 1.
constexpr double kQuarterArc = 0.5522847498307936;

// Widens [lo, hi] by the extremes of one coordinate of a cubic strictly inside its span; the end
// points are the caller's job. The derivative divided by 3 is a·t² + b·t + c.
void extendCubic(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    // Extremes of the cubic Bézier component lie at the roots of its derivative in (0, 1).
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto consider = [&](double t) {
        // Roots at or beyond the ends are skipped, since the values there are the end points
        // themselves.
        if (t <= 0 || t >= 1)
            return;
        const double u = 1 - t;
        const double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    // With no t² term the derivative is linear: for 0, 1, 1, 0, b is -2 and c is 1, so t = 0.5 and
    // the peak is 0.75. If b is also about 0, there is no inner extreme.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            consider(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return;
    const double root = std::sqrt(disc);
    consider((-b + root) / (2 * a));
    consider((-b - root) / (2 * a));
}

}  // namespace

void Path::moveTo(double x, double y)
{
    m_elements.push_back({ElementType::MoveTo, {{x, y}, {}, {}}});
    m_current = m_subpathStart = {x, y};
    m_hasCurrent = true;
}

void Path::lineTo(double x, double y)
{
    if (!m_hasCurrent) {
        moveTo(x, y);
        return;
    }
    m_elements.push_back({ElementType::LineTo, {{x, y}, {}, {}}});
    m_current = {x, y};
}

// Appends without the implicit-move check, so callers reach it only once a current point exists.
void Path::curveSegment(Point c1, Point c2, Point end)
{
    m_elements.push_back({ElementType::CurveTo, {c1, c2, end}});
    m_current = end;
}

void Path::curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (!m_hasCurrent)
        moveTo(c1x, c1y);
    curveSegment({c1x, c1y}, {c2x, c2y}, {x, y});
}

void Path::quadCurveTo(double cx, double cy, double x, double y)
{
    if (!m_hasCurrent)
        moveTo(cx, cy);
    const Point p0 = m_current;
    // Each cubic control point lies two thirds of the way from an end toward the quadratic
    // control: from (0, 0) via (3, 3) to (6, 0) they are (2, 2) and (4, 2).
    curveSegment({p0.x + 2.0 / 3.0 * (cx - p0.x), p0.y + 2.0 / 3.0 * (cy - p0.y)},
                 {x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y)}, {x, y});
}

void Path::closeSubpath()
{
    // Closing with no current point, on an empty path or straight after another close adds
    // nothing.
    if (!m_hasCurrent || m_elements.empty() || m_elements.back().type == ElementType::Close)
        return;
    m_elements.push_back({ElementType::Close, {}});
    m_current = m_subpathStart;
}

void Path::addRect(const Rect& rect)
{
    const Rect r = rect.standardized();
    moveTo(r.x, r.y);
    lineTo(r.x + r.width, r.y);
    lineTo(r.x + r.width, r.y + r.height);
    lineTo(r.x, r.y + r.height);
    closeSubpath();
}

void Path::addEllipseInRect(const Rect& rect)
{
    const Rect r = rect.standardized();
    const double rx = r.width / 2, ry = r.height / 2;
    const double cx = r.midX(), cy = r.midY();
    // Each quarter of the ellipse is one cubic, its control points kQuarterArc of the radius out
    // along the tangents.
    const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    moveTo(cx + rx, cy);
    curveSegment({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveSegment({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveSegment({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveSegment({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void Path::addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise)
{
    constexpr double fullTurn = 2 * std::numbers::pi;
    const double r = std::max(0.0, radius);
    // Sweeps of a full turn or more become exactly one turn, and negative ones wrap into a single
    // turn: counter-clockwise from 0 to -π/2 sweeps 3π/2.
    double sweep = clockwise ? startAngle - endAngle : endAngle - startAngle;
    if (sweep >= fullTurn) {
        sweep = fullTurn;
    } else if (sweep < 0) {
        sweep = std::fmod(sweep, fullTurn) + fullTurn;
    }
    if (clockwise)
        sweep = -sweep;

    const Point start{cx + r * std::cos(startAngle), cy + r * std::sin(startAngle)};
    if (m_hasCurrent)
        lineTo(start.x, start.y);
    else
        moveTo(start.x, start.y);
    if (sweep == 0 || r == 0)
        return;

    // One cubic per quarter turn or less; the small subtraction keeps an exact quarter turn that
    // rounds slightly high from needing two.
    const int segments = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // For a quarter-turn step this is 4/3·tan(π/8) ≈ 0.5523, matching kQuarterArc; its sign
    // follows the step, so clockwise arcs work alike.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double a1 = i + 1 == segments ? startAngle + sweep : a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        curveSegment({cx + r * (c0 - k * s0), cy + r * (s0 + k * c0)},
                     {cx + r * (c1 + k * s1), cy + r * (s1 - k * c1)}, {cx + r * c1, cy + r * s1});
        a0 = a1;
    }
}

void Path::addRoundedRect(const Rect& rect, double radiusX, double radiusY)
{
    const Rect r = rect.standardized();
    // Radii are limited to half the sides: a 10 × 4 rectangle with radius 3 uses rx 3 and ry 2.
    // Zero, negative or NaN radii fail the test below and give a plain rectangle.
    const double rx = std::min(radiusX, r.width / 2);
    const double ry = std::min(radiusY, r.height / 2);
    if (!(rx > 0) || !(ry > 0)) {
        addRect(r);
        return;
    }
    const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    moveTo(x0 + rx, y0);
    lineTo(x1 - rx, y0);
    curveSegment({x1 - rx + kx, y0}, {x1, y0 + ry - ky}, {x1, y0 + ry});
    lineTo(x1, y1 - ry);
    curveSegment({x1, y1 - ry + ky}, {x1 - rx + kx, y1}, {x1 - rx, y1});
    lineTo(x0 + rx, y1);
    curveSegment({x0 + rx - kx, y1}, {x0, y1 - ry + ky}, {x0, y1 - ry});
    lineTo(x0, y0 + ry);
    curveSegment({x0, y0 + ry - ky}, {x0 + rx - kx, y0}, {x0 + rx, y0});
    closeSubpath();
}

void Path::addPath(const Path& other)
{
    addPath(other, AffineTransform::identity());
}

void Path::addPath(const Path& other, const AffineTransform& t)
{
    // Replaying through the public calls keeps this path's current point and subpath start in
    // step; mapping control points is exact because Bézier curves keep their shape under affine
    // maps.
    for (const Element& e : other.m_elements) {
        switch (e.type) {
        case ElementType::MoveTo: {
            const Point p = t.map(e.points[0]);
            moveTo(p.x, p.y);
            break;
        }
        case ElementType::LineTo: {
            const Point p = t.map(e.points[0]);
            lineTo(p.x, p.y);
            break;
        }
        case ElementType::CurveTo: {
            const Point a = t.map(e.points[0]), b = t.map(e.points[1]), c = t.map(e.points[2]);
            curveTo(a.x, a.y, b.x, b.y, c.x, c.y);
            break;
        }
        case ElementType::Close:
            closeSubpath();
            break;
        }
    }
}

Path Path::transformed(const AffineTransform& transform) const
{
    Path result;
    result.addPath(*this, transform);
    return result;
}

Rect Path::bounds() const
{
    if (m_elements.empty())
        return {};
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    auto include = [&](Point p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    };
    // current is where the next curve starts; start restores it after a Close.
    Point current, start;
    for (const Element& e : m_elements) {
        switch (e.type) {
        case ElementType::MoveTo:
            start = e.points[0];
            [[fallthrough]];
        case ElementType::LineTo:
            include(e.points[0]);
            current = e.points[0];
            break;
        case ElementType::CurveTo:
            // Control points are left out: only the end point and the curve's real extremes count,
            // so the box is tight rather than the control hull.
            include(e.points[2]);
            extendCubic(current.x, e.points[0].x, e.points[1].x, e.points[2].x, x0, x1);
            extendCubic(current.y, e.points[0].y, e.points[1].y, e.points[2].y, y0, y1);
            current = e.points[2];
            break;
        case ElementType::Close:
            current = start;
            break;
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace korv::platform
