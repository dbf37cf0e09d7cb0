#pragma once

#include "platform/graphics/Geometry.h"

#include <vector>

namespace korv::platform {

// How the inside of a path is decided when it is filled or clipped to.
enum class FillRule { Winding, EvenOdd };

// A shape made of straight lines and cubic Bézier curves, in drawing coordinates (y upwards).
// Arcs, ellipses and rounded corners are turned into curves as they are added; rectangles,
// ellipses and rounded rectangles run counter-clockwise.
class Path {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        // MoveTo and LineTo use points[0]; CurveTo: two control points, then the end point.
        Point points[3];
    };

    void moveTo(double x, double y);
    // Without a current point, a line or curve starts a new subpath at its first point.
    void lineTo(double x, double y);
    void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void quadCurveTo(double cx, double cy, double x, double y);
    void closeSubpath();

    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    // An arc around (cx, cy) from startAngle to endAngle (radians, 0 along +x, counter-clockwise
    // positive). clockwise chooses the direction of travel as seen with y upwards; a sweep of a
    // full turn or more draws the whole circle once. With a current point, a line joins it to the
    // arc's start; otherwise the arc starts a new subpath. A negative radius counts as 0.
    void addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
    // A rectangle with elliptical corners; each radius is limited to half of its side, and a
    // radius of 0 or less gives square corners.
    void addRoundedRect(const Rect& rect, double radiusX, double radiusY);
    void addPath(const Path& other);
    void addPath(const Path& other, const AffineTransform& transform);

    Path transformed(const AffineTransform& transform) const;

    bool isEmpty() const { return m_elements.empty(); }
    bool hasCurrentPoint() const { return m_hasCurrent; }
    Point currentPoint() const { return m_current; }
    const std::vector<Element>& elements() const { return m_elements; }
    // The smallest rectangle holding the drawn outline (curve extremes, not control points);
    // an empty rectangle at the origin for an empty path.
    Rect bounds() const;

private:
    void curveSegment(Point c1, Point c2, Point end);

    std::vector<Element> m_elements;
    Point m_current;
    Point m_subpathStart;
    bool m_hasCurrent = false;
};

}  // namespace korv::platform
