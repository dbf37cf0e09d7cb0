// How BitmapContext puts things on its target: straight through Cairo where Cairo's operators
// do what the blend mode asks, otherwise through a layer that gets a shadow, a mask clip,
// bounded compositing or a blend written by hand before it reaches the target.

#include "platform/graphics/BitmapContextPrivate.h"
#include "platform/graphics/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korv::platform {

// The overlap takes the larger left and top edges and the smaller right and bottom edges.
// {0,0,10,10} with {5,5,10,10} gives {5,5,5,5}. Rectangles that only touch or lie apart give the
// empty default rectangle.
DeviceRect DeviceRect::intersected(const DeviceRect& o) const
{
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

DeviceRect DeviceRect::united(const DeviceRect& o) const
{
    // An empty side is ignored, so the empty default rectangle at 0,0 never drags the union to the
    // origin: {10,10,5,5} united with {} stays {10,10,5,5}.
    if (isEmpty())
        return o;
    if (o.isEmpty())
        return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Floors the left and top and ceils the right and bottom, so every pixel the box partly touches is
// included: (1.2, 3.7) to (4.1, 5.0) becomes {1, 3, 4, 2}.
DeviceRect outward(double x1, double y1, double x2, double y2)
{
    // Limits keep absurd coordinates from overflowing; targets are far smaller.
    auto clampToInt = [](double v) { return std::clamp(v, -1e9, 1e9); };
    const int left = int(std::floor(clampToInt(x1))), top = int(std::floor(clampToInt(y1)));
    const int right = int(std::ceil(clampToInt(x2))), bottom = int(std::ceil(clampToInt(y2)));
    return {left, top, right - left, bottom - top};
}

// Both branches drop any earlier path, because setPath also begins with cairo_new_path. A path
// wins over the rectangle.
void buildShape(cairo_t* cr, const DrawItem& item)
{
    if (item.path) {
        cairo::setPath(cr, *item.path);
        return;
    }
    const Rect r = item.rect.standardized();
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
}

// Cairo's operators for these modes act on the destination beyond the drawn shape, so draw() keeps
// them off the direct route.
bool isUnbounded(BlendMode mode)
{
    return mode == BlendMode::SourceIn || mode == BlendMode::SourceOut || mode == BlendMode::DestinationIn ||
           mode == BlendMode::DestinationAtop;
}

}  // namespace

cairo_filter_t BitmapContext::Private::filter() const
{
    // Cairo's best filter costs several times more than its good one (seconds on a large
    // photo) for little gain, so every quality above low uses the good filter: averaged areas
    // when shrinking, bilinear when enlarging or turning.
    switch (states.back().interpolation) {
    case InterpolationQuality::None:
        return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::Low:
        return CAIRO_FILTER_BILINEAR;
    case InterpolationQuality::Default:
    case InterpolationQuality::Medium:
    case InterpolationQuality::High:
        break;
    }
    return CAIRO_FILTER_GOOD;
}

void BitmapContext::Private::applyStroke(cairo_t* cr) const
{
    const GraphicsState& s = states.back();
    // A negative width is raised to 0. Any cap or join other than the named ones falls back to
    // butt or miter.
    cairo_set_line_width(cr, std::max(0.0, s.lineWidth));
    cairo_set_line_cap(cr, s.lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : s.lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, s.lineJoin == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : s.lineJoin == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, s.miterLimit);
    // An empty dash list passes a count of 0, which turns dashing off.
    cairo_set_dash(cr, s.dashes.data(), int(s.dashes.size()), s.dashPhase);
}

// The identity matrix is set only for the query, so the extents come back in target pixels.
// Rounded outward and cut to the target, the result always lies within {0, 0, width, height}.
DeviceRect BitmapContext::Private::clipExtents()
{
    Target& t = target();
    cairo_t* cr = t.cr.get();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return outward(x1, y1, x2, y2).intersected({0, 0, t.area.width, t.area.height});
}

// Colour and gradient sources fold the alpha into their colours, but a picture's pattern hands the
// item to paintWithAlpha. deviceMatrix must map the target's pixels onto cr's surface and applies
// only to device-space items. With coverageOnly only the shape's antialiased coverage counts,
// which is what the shape mask in drawThroughLayer needs.
void BitmapContext::Private::emit(cairo_t* cr, const DrawItem& item, const cairo_matrix_t& deviceMatrix,
                                  double alpha, bool coverageOnly) const
{
    cairo_save(cr);
    if (item.deviceSpace)
        cairo_set_matrix(cr, &deviceMatrix);
    cairo_set_antialias(cr, states.back().antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (coverageOnly) {
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
    } else {
        switch (item.source) {
        case DrawItem::Source::Color: {
            const Color c = cairo::sanitized(item.color);
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
            break;
        }
        case DrawItem::Source::LinearGradient: {
            const CairoRef<cairo_pattern_t> p =
                cairo::linearGradient(*item.gradient, item.start, item.end, item.extend, alpha);
            cairo_set_source(cr, p.get());
            break;
        }
        case DrawItem::Source::RadialGradient: {
            const CairoRef<cairo_pattern_t> p = cairo::radialGradient(*item.gradient, item.start, item.startRadius,
                                                                      item.end, item.endRadius, item.extend, alpha);
            cairo_set_source(cr, p.get());
            break;
        }
        case DrawItem::Source::Pattern:
            cairo_set_source(cr, item.pattern);
            // A picture's alpha cannot be scaled in its pattern: it is painted with the alpha.
            if (alpha < 1) {
                paintWithAlpha(cr, item, alpha);
                // Balances the save above, which the early return would otherwise skip.
                cairo_restore(cr);
                return;
            }
            break;
        }
    }
    switch (item.shape) {
    case DrawItem::Shape::Paint:
        cairo_paint(cr);
        break;
    case DrawItem::Shape::Fill:
        buildShape(cr, item);
        cairo_set_fill_rule(cr, item.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        break;
    case DrawItem::Shape::Stroke:
        applyStroke(cr);
        buildShape(cr, item);
        cairo_stroke(cr);
        break;
    }
    cairo_restore(cr);
}

// Precondition: the source is already item.pattern. emit restores the context afterwards, so the
// clips added here end with the item.
void BitmapContext::Private::paintWithAlpha(cairo_t* cr, const DrawItem& item, double alpha) const
{
    switch (item.shape) {
    case DrawItem::Shape::Paint:
        cairo_paint_with_alpha(cr, alpha);
        return;
    case DrawItem::Shape::Fill:
        // Straight onto the target through the shape as a clip: no picture of the target's size
        // is made for a small one.
        buildShape(cr, item);
        cairo_set_fill_rule(cr, item.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
        return;
    case DrawItem::Shape::Stroke: {
        // A stroke cannot clip: its alpha goes in through a group only as large as the stroke.
        applyStroke(cr);
        buildShape(cr, item);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        // cairo_stroke_extents leaves the path in place, so it is cleared to make the clip the
        // bounding rectangle alone.
        cairo_new_path(cr);
        cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
        cairo_clip(cr);
        cairo_push_group(cr);
        // A pushed group starts transparent, so OVER makes it just the pattern at the alpha.
        // pop_group restores the operator that draw() chose for the stroke.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source(cr, item.pattern);
        cairo_paint_with_alpha(cr, alpha);
        cairo_pop_group_to_source(cr);
        // The rectangle replaced the path, so the shape is built again for the stroke that uses
        // the group as its source.
        buildShape(cr, item);
        cairo_stroke(cr);
        return;
    }
    }
}

// A Paint item covers the whole given clip, so the clip is returned at once. For the other items,
// the four corners of each user-space box are taken to device space, so a rotated box stays
// enclosed: a 10 by 10 box turned 45 degrees spans about 14.1 each way. Each box is then rounded
// outward and grown by one pixel. Boxes with no area add nothing.
DeviceRect BitmapContext::Private::extents(const DrawItem* items, size_t count, const DeviceRect& clip)
{
    cairo_t* cr = target().cr.get();
    DeviceRect total;
    for (size_t i = 0; i < count; ++i) {
        const DrawItem& item = items[i];
        if (item.shape == DrawItem::Shape::Paint)
            return clip;
        cairo_save(cr);
        if (item.deviceSpace)
            cairo_identity_matrix(cr);
        buildShape(cr, item);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (item.shape == DrawItem::Shape::Stroke) {
            // Width, joins and dashes change the stroke's extents, so they are applied before the
            // query.
            applyStroke(cr);
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        } else {
            cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
        }
        cairo_new_path(cr);
        if (x2 > x1 && y2 > y1) {
            double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
            double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
            for (int k = 0; k < 4; ++k) {
                cairo_user_to_device(cr, &xs[k], &ys[k]);
                left = std::min(left, xs[k]);
                right = std::max(right, xs[k]);
                top = std::min(top, ys[k]);
                bottom = std::max(bottom, ys[k]);
            }
            total = total.united(outward(left, top, right, bottom).expanded(1));
        }
        cairo_restore(cr);
    }
    return total;
}

// The shadow's y points up, so it is flipped: dx 2.6 and dy 3 give {3, -3}.
BitmapContext::Private::ShadowOffset BitmapContext::Private::shadowOffset() const
{
    const GraphicsState& s = states.back();
    return {int(std::lround(s.shadowDx)), int(std::lround(-s.shadowDy))};
}

// Returns without drawing when there is no target, the transform is degenerate or there are no
// items. On an open layer, the area the drawing may mark is recorded first. The items then go
// straight onto the target when one Cairo operator does the mode and there is no shadow, no mask
// clip and no unbounded mode.
void BitmapContext::Private::draw(const DrawItem* items, size_t count)
{
    if (!canDraw() || count == 0)
        return;
    const GraphicsState& s = state();
    // A shadow with a fully transparent colour counts as no shadow at all.
    const bool shadow = s.shadow && s.shadowColor.alpha > 0;
    if (targets.size() > 1) {
        // A layer is composited only as far as something was drawn on it, shadows included.
        const DeviceRect clip = clipExtents();
        DeviceRect ink = extents(items, count, clip);
        if (shadow) {
            const ShadowOffset offset = shadowOffset();
            // The shadow's box is the ink moved by the offset and grown by reach plus 2. Ink
            // {10,10,20,20}, offset (3,-3) and reach 4 give {7,1,32,32}.
            ink = ink.united(ink.moved(offset.x, offset.y).expanded(ShadowBlur(s.shadowBlur).reach() + 2));
        }
        target().drawn = target().drawn.united(ink.intersected(clip));
    }
    const std::optional<cairo_operator_t> op = cairo::operatorFor(s.blendMode);
    if (op && !shadow && !s.maskClip && !isUnbounded(s.blendMode)) {
        cairo_t* cr = target().cr.get();
        cairo_save(cr);
        cairo_set_operator(cr, *op);
        cairo_matrix_t device;
        // On the target, device space is its pixels, so device-space items use the identity
        // matrix.
        cairo_matrix_init_identity(&device);
        for (size_t i = 0; i < count; ++i)
            emit(cr, items[i], device, s.alpha, false);
        cairo_restore(cr);
        return;
    }
    drawThroughLayer(items, count, op);
}

// Draws on scratch surfaces that cover only the needed part of the clip, then adds a blurred
// shadow, shape or mask coverage and, for plus darker, a blend done by hand. The result is
// composited onto the target inside that part. If any surface cannot be made, leftOut is set and
// nothing reaches the target.
void BitmapContext::Private::drawThroughLayer(const DrawItem* items, size_t count, std::optional<cairo_operator_t> op)
{
    Target& t = target();
    const GraphicsState& s = state();
    const DeviceRect clip = clipExtents();
    if (clip.isEmpty())
        return;

    const bool shadow = s.shadow && s.shadowColor.alpha > 0;
    const ShadowBlur blur(shadow ? s.shadowBlur : 0);
    // Shadow offsets are in the bitmap's pixels with y upwards; the target's rows run down.
    const double shadowX = s.shadowDx, shadowY = -s.shadowDy;
    // One pixel more than the blur's reach, so the coverage surface holds the blur's whole spread.
    const int pad = blur.reach() + 1;
    const int shiftX = shadowOffset().x;
    const int shiftY = shadowOffset().y;

    // What lands in the clip, and what casts its shadow into it. Two areas that lie apart (a
    // shadow thrown far) are drawn apart, so that neither time nor memory grows with the distance
    // between them; areas that meet are drawn as one.
    const DeviceRect part = extents(items, count, clip).intersected(clip);
    DeviceRect source;
    if (shadow) {
        // This is where a shape must lie to cast a shadow into the clip. Clip {0,0,100,100}, shift
        // (50,0) and pad 5 give {-56,-6,112,112}.
        const DeviceRect window = clip.moved(-shiftX, -shiftY).expanded(pad + 1);
        source = extents(items, count, window).intersected(window);
    }
    if (part.isEmpty() && source.isEmpty())
        return;
    // Example: part {0,0,10,10} and source {500,0,10,10} stay apart, giving two 10 by 10 surfaces
    // instead of one 510 wide.
    const bool together = !part.isEmpty() && !source.isEmpty() && !part.intersected(source).isEmpty();
    const DeviceRect drawnArea = together ? part.united(source) : part;
    const DeviceRect castArea = together ? drawnArea : source;

    cairo_matrix_t full;
    cairo_get_matrix(t.cr.get(), &full);
    // Makes a fresh context whose origin is r's top-left: the target's matrix followed by a shift
    // of -r.x, -r.y. device receives the shift alone, for device-space items. The new context
    // composites with OVER and has no clip, so the mode and clip apply only when the result
    // reaches the target.
    auto contextFor = [&](cairo_surface_t* surface, const DeviceRect& r, cairo_matrix_t& device) {
        CairoRef<cairo_t> cr(cairo_create(surface));
        cairo_matrix_init_translate(&device, -r.x, -r.y);
        cairo_matrix_t m;
        cairo_matrix_multiply(&m, &full, &device);
        cairo_set_matrix(cr.get(), &m);
        return cr;
    };
    // The drawing alone, with its alpha, over an area; null when the surface cannot be made.
    auto drawnOver = [&](const DeviceRect& r) {
        CairoRef<cairo_surface_t> layer = cairo::clearSurface(r.width, r.height);
        if (cairo_surface_status(layer.get()) != CAIRO_STATUS_SUCCESS)
            return CairoRef<cairo_surface_t>();
        cairo_matrix_t device;
        const CairoRef<cairo_t> cr = contextFor(layer.get(), r, device);
        for (size_t i = 0; i < count; ++i)
            emit(cr.get(), items[i], device, s.alpha, false);
        return layer;
    };

    CairoRef<cairo_surface_t> layer;
    if (!drawnArea.isEmpty()) {
        layer = drawnOver(drawnArea);
        if (!layer) {
            leftOut = true;
            return;
        }
    }

    // The drawing over its shadow.
    CairoRef<cairo_surface_t> picture;
    DeviceRect out = drawnArea;
    if (!castArea.isEmpty()) {
        // Reuses the layer when the areas were merged. Otherwise the shapes are drawn again over
        // the cast area.
        const CairoRef<cairo_surface_t> caster = together ? layer : drawnOver(castArea);
        if (!caster) {
            leftOut = true;
            return;
        }
        // Combines the drawn area with the blurred shadow's area, inside the clip. The result is
        // empty only when just a shadow was in play and it falls outside.
        out = clip.intersected(drawnArea.united(castArea.moved(shiftX, shiftY).expanded(pad + 1)));
        if (out.isEmpty())
            return;
        // The coverage keeps a margin of pad pixels on every side for the blur. Cairo zero-fills a
        // new image surface, so the margin starts transparent.
        const CairoRef<cairo_surface_t> coverage(
            cairo_image_surface_create(CAIRO_FORMAT_A8, castArea.width + 2 * pad, castArea.height + 2 * pad));
        if (cairo_surface_status(coverage.get()) != CAIRO_STATUS_SUCCESS) {
            leftOut = true;
            return;
        }
        // Pending drawing is flushed before the raw bytes are touched, and the surfaces are marked
        // dirty after they are written.
        cairo_surface_flush(caster.get());
        cairo_surface_flush(coverage.get());
        const unsigned char* src = cairo_image_surface_get_data(caster.get());
        const int srcStride = cairo_image_surface_get_stride(caster.get());
        unsigned char* dst = cairo_image_surface_get_data(coverage.get());
        const int dstStride = cairo_image_surface_get_stride(coverage.get());
        // Copies each pixel's alpha, the top byte of the native word, into the coverage, pad rows
        // and columns in.
        for (int y = 0; y < castArea.height; ++y) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(src + size_t(y) * size_t(srcStride));
            unsigned char* row = dst + size_t(y + pad) * size_t(dstStride) + pad;
            for (int x = 0; x < castArea.width; ++x)
                row[x] = static_cast<unsigned char>(in[x] >> 24);
        }
        blur.apply(dst, castArea.width + 2 * pad, castArea.height + 2 * pad, dstStride);
        cairo_surface_mark_dirty(coverage.get());

        picture = cairo::clearSurface(out.width, out.height);
        if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
            leftOut = true;
            return;
        }
        const CairoRef<cairo_t> cr(cairo_create(picture.get()));
        const Color c = cairo::sanitized(s.shadowColor);
        cairo_set_source_rgba(cr.get(), c.red, c.green, c.blue, c.alpha);
        // Measured from out, with the unrounded offset: castArea.x 20, pad 5, shadowX 3.4 and
        // out.x 10 put the coverage at 8.4.
        cairo_mask_surface(cr.get(), coverage.get(), castArea.x - pad + shadowX - out.x,
                           castArea.y - pad + shadowY - out.y);
        // There is no layer when only the shadow reaches the clip.
        if (layer) {
            cairo_set_source_surface(cr.get(), layer.get(), drawnArea.x - out.x, drawnArea.y - out.y);
            cairo_paint(cr.get());
        }
    } else {
        std::swap(picture, layer);
    }

    // Coverage that limits the result: the drawn shape where the mode needs it, and mask clips.
    CairoRef<cairo_surface_t> shapeMask;
    cairo_surface_t* mask = s.maskClip.get();
    double maskX = 0, maskY = 0;
    // For these modes the result must be limited to the shape. Its coverage is drawn at full alpha
    // into A8 over out. Any target-sized mask clip is multiplied in with DEST_IN, shifted by -out.
    if (cairo::dependsOnCoverage(s.blendMode)) {
        shapeMask.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, out.width, out.height));
        if (cairo_surface_status(shapeMask.get()) != CAIRO_STATUS_SUCCESS) {
            leftOut = true;
            return;
        }
        cairo_matrix_t device;
        const CairoRef<cairo_t> cr = contextFor(shapeMask.get(), out, device);
        for (size_t i = 0; i < count; ++i)
            emit(cr.get(), items[i], device, 1, true);
        if (s.maskClip) {
            // The mask clip's offset is in pixels, so the user transform must not touch it.
            cairo_identity_matrix(cr.get());
            cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(cr.get(), s.maskClip.get(), -out.x, -out.y);
            cairo_paint(cr.get());
        }
        mask = shapeMask.get();
        maskX = out.x;
        maskY = out.y;
    }

    // Each picture row is blended with the target pixels under out, and the result goes back into
    // the picture.
    if (!op) {
        cairo_surface_flush(t.surface.get());
        cairo_surface_flush(picture.get());
        // An RGB24 target's top byte holds no alpha, so its row is copied with 0xff there and
        // counts as opaque.
        const bool opaque = cairo_image_surface_get_format(t.surface.get()) == CAIRO_FORMAT_RGB24;
        const unsigned char* dst = cairo_image_surface_get_data(t.surface.get());
        const int dstStride = cairo_image_surface_get_stride(t.surface.get());
        unsigned char* src = cairo_image_surface_get_data(picture.get());
        const int srcStride = cairo_image_surface_get_stride(picture.get());
        std::vector<std::uint32_t> solid(opaque ? size_t(out.width) : 0);
        for (int y = 0; y < out.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(src + size_t(y) * size_t(srcStride));
            const auto* under =
                reinterpret_cast<const std::uint32_t*>(dst + size_t(out.y + y) * size_t(dstStride)) + out.x;
            if (opaque) {
                for (int x = 0; x < out.width; ++x)
                    solid[size_t(x)] = under[x] | 0xff000000u;
                under = solid.data();
            }
            plusDarkerRow(row, under, out.width);
        }
        cairo_surface_mark_dirty(picture.get());
    }

    cairo_t* cr = t.cr.get();
    cairo_save(cr);
    // out, the picture and the mask are all in target pixels. The clip keeps SOURCE and other
    // unbounded operators inside out.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, out.x, out.y, out.width, out.height);
    cairo_clip(cr);
    // The plus darker picture already holds the blended result, so SOURCE puts it in place.
    cairo_set_operator(cr, op ? *op : CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, picture.get(), out.x, out.y);
    if (mask)
        cairo_mask_surface(cr, mask, maskX, maskY);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace korv::platform
