#pragma once

// Conversions between this library's drawing types and Cairo's. Internal to the graphics library.

#include "platform/graphics/BlendMode.h"
#include "platform/graphics/CairoRef.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"

#include <cairo.h>

#include <optional>

namespace korv::platform::cairo {

cairo_matrix_t toCairo(const AffineTransform& t);
AffineTransform fromCairo(const cairo_matrix_t& m);

// The Cairo operator of a blend mode; nothing for the modes written by hand (plus darker).
std::optional<cairo_operator_t> operatorFor(BlendMode mode);
// Operators whose result outside the drawn shape would differ from the destination if the
// shape's coverage were folded into the source (bounded compositing leaves such pixels alone).
bool dependsOnCoverage(BlendMode mode);

// False when a coordinate is not a finite number; such a path, rectangle or point is not drawn
// (Cairo stops working for good after some invalid values).
bool isDrawable(const Path& path);
bool isDrawable(const Rect& rect);
bool isDrawable(Point point);
// Components limited to 0 to 1, a component that is not a number read as 0.
Color sanitized(const Color& color);
// Replaces the context's current path by the given one.
void setPath(cairo_t* cr, const Path& path);

// A Cairo surface reading the image's pixels (no copy); the image must outlive it.
CairoRef<cairo_surface_t> surfaceFor(const Image& image);
// A surface drawing on the picture's pixels, which it keeps alive as long as it lives; the
// caller has made them its own (Image::bits()). Null when it cannot be made.
CairoRef<cairo_surface_t> surfaceOwning(const Image& pixels, cairo_format_t format);
// A clear ARGB32 surface in picture memory, which a batch run reuses from photo to photo; Cairo
// knows it is clear, as it knows of a surface of its own making, and draws on it alike. An
// error surface when there is no memory.
CairoRef<cairo_surface_t> clearSurface(int width, int height);
// An A8 surface of the image's luminance (premultiplied pixels, so transparent reads as black).
CairoRef<cairo_surface_t> luminanceSurface(const Image& image);

// A pattern drawing the image into `rect` of user space (y upwards, first row at the top).
// Null for an empty rectangle or one too small to map onto the image.
CairoRef<cairo_pattern_t> imagePattern(cairo_surface_t* image, int width, int height, const Rect& rect,
                                       cairo_filter_t filter, cairo_extend_t extend);

// Gradient patterns with every stop's alpha multiplied by `alpha`.
CairoRef<cairo_pattern_t> linearGradient(const Gradient& gradient, Point start, Point end, bool extend,
                                         double alpha);
CairoRef<cairo_pattern_t> radialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                         Point endCenter, double endRadius, bool extend, double alpha);

}  // namespace korv::platform::cairo
