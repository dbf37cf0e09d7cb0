/*
 * Links the engine's geometry, colours, images and blend modes to Cairo. It converts matrices,
 * maps modes to operators, checks values for finiteness, builds paths and makes gradient and image
 * patterns. surfaceOwning wraps an Image's memory in a surface and keeps a heap Image alive as the
 * surface's user data until Cairo destroys it. clearSurface builds on surfaceOwning and falls back
 * to memory Cairo allocates itself.
 */
#include "platform/graphics/CairoSupport.h"

#include <algorithm>
#include <cmath>

namespace korv::platform::cairo {

cairo_matrix_t toCairo(const AffineTransform& t)
{
    cairo_matrix_t m;
    // a, b, c, d, tx, ty go in the argument order of cairo_matrix_init (xx, yx, xy, yy, x0, y0).
    // fromCairo reads them back in the same order.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m)
{
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Only PlusDarker gets no operator; drawThroughLayer blends it by hand. PlusLighter becomes ADD.
std::optional<cairo_operator_t> operatorFor(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::XOR: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
    case BlendMode::PlusDarker: return std::nullopt;
    }
    // Reached only by a value outside the named modes.
    return CAIRO_OPERATOR_OVER;
}

// The modes whose result drawThroughLayer limits to the drawn shape through an A8 mask.
bool dependsOnCoverage(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Clear:
    case BlendMode::Copy:
    case BlendMode::SourceIn:
    case BlendMode::SourceOut:
    case BlendMode::DestinationIn:
    case BlendMode::DestinationAtop:
        return true;
    default:
        return false;
    }
}

bool isDrawable(const Path& path)
{
    for (const Path::Element& e : path.elements()) {
        // A curve carries three points, a close none and every other element one. An empty path
        // counts as drawable.
        const int count = e.type == Path::ElementType::CurveTo ? 3 : e.type == Path::ElementType::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            if (!std::isfinite(e.points[i].x) || !std::isfinite(e.points[i].y))
                return false;
        }
    }
    return true;
}

bool isDrawable(const Rect& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

bool isDrawable(Point point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

Color sanitized(const Color& color)
{
    // NaN becomes 0 and anything else is clamped: alpha 1.5 gives 1 and -0.2 gives 0.
    auto limit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    return {limit(color.red), limit(color.green), limit(color.blue), limit(color.alpha)};
}

void setPath(cairo_t* cr, const Path& path)
{
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        switch (e.type) {
        case Path::ElementType::MoveTo:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Path::ElementType::LineTo:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Path::ElementType::CurveTo:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case Path::ElementType::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

// Nothing here keeps the Image's memory alive, so the surface must not outlive the image.
CairoRef<cairo_surface_t> surfaceFor(const Image& image)
{
    // Cairo only reads a source surface; the cast does not lead to writes into the shared pixels.
    auto* data = const_cast<unsigned char*>(image.constBits());
    return CairoRef<cairo_surface_t>(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width(),
                                                                         image.height(), int(image.stride())));
}

CairoRef<cairo_surface_t> surfaceOwning(const Image& pixels, cairo_format_t format)
{
    const int width = pixels.width();
    const int height = pixels.height();
    // Only pixels laid out with Cairo's own stride for the width are accepted. Otherwise, or on
    // failure, the result is a null reference.
    if (pixels.isNull() || cairo_format_stride_for_width(format, width) != pixels.stride())
        return CairoRef<cairo_surface_t>();
    // Written only through the surface, on pixels the caller made its own.
    auto* data = const_cast<unsigned char*>(pixels.constBits());
    CairoRef<cairo_surface_t> surface(
        cairo_image_surface_create_for_data(data, format, width, height, int(pixels.stride())));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return CairoRef<cairo_surface_t>();
    // The static's address alone names the user-data slot.
    static cairo_user_data_key_t memoryKey;
    // The destroy callback deletes this Image with the surface. If attaching it fails, it is
    // deleted here and the surface is released by its holder.
    auto* kept = new Image(pixels);
    if (cairo_surface_set_user_data(surface.get(), &memoryKey, kept,
                                    [](void* memory) { delete static_cast<Image*>(memory); })
        != CAIRO_STATUS_SUCCESS) {
        delete kept;
        return CairoRef<cairo_surface_t>();
    }
    return surface;
}

CairoRef<cairo_surface_t> clearSurface(int width, int height)
{
    Image pixels = Image::uninitialized(width, height);
    if (!pixels.isNull())
        pixels.bits();
    CairoRef<cairo_surface_t> surface = surfaceOwning(pixels, CAIRO_FORMAT_ARGB32);
    if (!surface)
        return CairoRef<cairo_surface_t>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    const CairoRef<cairo_t> cr(cairo_create(surface.get()));
    // The Image's memory is uninitialized, so CLEAR sets every byte to zero.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr.get());
    return surface;
}

CairoRef<cairo_surface_t> luminanceSurface(const Image& image)
{
    CairoRef<cairo_surface_t> owned(cairo_image_surface_create(CAIRO_FORMAT_A8, image.width(), image.height()));
    cairo_surface_t* surface = owned.get();
    // A surface in an error state is returned as is, for the caller to check.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return owned;
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* in = image.constScanLine(y);
        unsigned char* row = out + size_t(y) * size_t(stride);
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t p = in[x];
            // The weights 77, 150 and 29 sum to 256, so white gives 256 * 255 >> 8 = 255. The
            // pixel's alpha is ignored.
            row[x] = static_cast<unsigned char>((77 * ((p >> 16) & 0xff) + 150 * ((p >> 8) & 0xff) + 29 * (p & 0xff)) >> 8);
        }
    }
    cairo_surface_mark_dirty(surface);
    return owned;
}

CairoRef<cairo_pattern_t> imagePattern(cairo_surface_t* image, int width, int height, const Rect& rect,
                                       cairo_filter_t filter, cairo_extend_t extend)
{
    if (rect.isEmpty() || !isDrawable(rect) || width <= 0 || height <= 0)
        return {};
    // User space to image pixels: x from the rectangle's left edge, rows down from its top edge.
    const double sx = width / rect.width;
    const double sy = height / rect.height;
    // A tiny width or height can make the scale infinite. In that case no pattern is made.
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(rect.x * sx) ||
        !std::isfinite((rect.y + rect.height) * sy))
        return {};
    cairo_matrix_t m;
    // The pattern matrix maps user space to image pixels with y flipped. Rect {10,20,50,25} over a
    // 100 by 50 image gives sx = sy = 2, so user (10, 45) lands on pixel (0, 0) and user y 20 on
    // row 50.
    cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.x * sx, (rect.y + rect.height) * sy);
    CairoRef<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(image));
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(), filter);
    cairo_pattern_set_extend(pattern.get(), extend);
    return pattern;
}

namespace {

// Pixman interpolates colour and alpha separately between stops.
void addStops(cairo_pattern_t* pattern, const Gradient& gradient, double alpha)
{
    for (const Gradient::Stop& stop : gradient.stops()) {
        const Color c = sanitized(stop.color);
        // The draw alpha multiplies each stop's alpha.
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, c.red, c.green, c.blue, c.alpha * alpha);
    }
}

}  // namespace

CairoRef<cairo_pattern_t> linearGradient(const Gradient& gradient, Point start, Point end, bool extend,
                                         double alpha)
{
    CairoRef<cairo_pattern_t> pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    addStops(pattern.get(), gradient, alpha);
    // PAD carries the end colours on past the gradient, while NONE leaves it transparent there.
    cairo_pattern_set_extend(pattern.get(), extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    return pattern;
}

CairoRef<cairo_pattern_t> radialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                         Point endCenter, double endRadius, bool extend, double alpha)
{
    // Negative radii are raised to 0.
    CairoRef<cairo_pattern_t> pattern(cairo_pattern_create_radial(startCenter.x, startCenter.y,
                                                                  std::max(0.0, startRadius), endCenter.x,
                                                                  endCenter.y, std::max(0.0, endRadius)));
    addStops(pattern.get(), gradient, alpha);
    cairo_pattern_set_extend(pattern.get(), extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    return pattern;
}

}  // namespace korv::platform::cairo
