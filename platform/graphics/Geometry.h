#pragma once

namespace korv::platform {

// Points, sizes and rectangles in drawing coordinates: origin at the bottom left, y growing
// upwards, one unit a pixel unless a transform says otherwise.
struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

// A rectangle as origin and size; a negative side extends it to the left or downwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    bool isEmpty() const { return width == 0 || height == 0; }
    // The same area with non-negative sides.
    Rect standardized() const;
};

// An affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by the angle in radians (with y upwards).
    static AffineTransform rotation(double radians);

    // This map followed by `next`.
    AffineTransform concatenated(const AffineTransform& next) const;
    // The inverse; a map that cannot be inverted is returned unchanged.
    AffineTransform inverted() const;
    bool isIdentity() const;

    Point map(Point p) const;
    // The smallest upright rectangle holding the mapped corners of the rectangle.
    Rect mapRect(const Rect& r) const;
};

}  // namespace korv::platform
