/*
 * Draws with Cairo onto a premultiplied ARGB bitmap whose coordinates run y upwards. It keeps a
 * stack of targets (the bitmap, then any open transparency layers) and a stack of graphics states
 * whose top holds the current settings. Each drawing call fills a DrawItem and hands it to the
 * private draw step, while transforms, clips and saves act on the topmost target's Cairo context.
 * Anything that cannot be drawn in full, such as a picture too large for a surface, sets leftOut.
 * The thread's count of incomplete drawings grows when an oversized bitmap is asked for, and on
 * each image taken from a context that left something out.
 */
#include "platform/graphics/BitmapContext.h"

#include "platform/graphics/BitmapContextPrivate.h"
#include "platform/graphics/ShadowBlur.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace korv::platform {

namespace {

// An 8-bit alpha surface the size of a target, used to build mask clips; Cairo creates it cleared.
CairoRef<cairo_surface_t> newMask(int width, int height)
{
    return CairoRef<cairo_surface_t>(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
}

// The bitmap's coordinates (y upwards) to a target's pixels (y downwards).
cairo_matrix_t baseMatrix(const BitmapContext::Private& p, const Target& t)
{
    cairo_matrix_t m;
    // Flips y and moves by the target's place: bitmap point (x, y) lands on column x - area.x and
    // row height - y - area.y. For the bitmap itself with height 100, y = 0 lands on row 100, the
    // bottom edge.
    cairo_matrix_init(&m, 1, 0, 0, -1, -t.area.x, p.height - t.area.y);
    return m;
}

// Cairo's own bound on an image surface's side.
constexpr int kCairoLargestSide = 32767;
// Shared by all threads; setLargestSide changes it, and fitsASurface and both constructors read
// it.
std::atomic<int> g_largestSide{kCairoLargestSide};
// Per thread, so each thread counts only the incomplete drawings it made.
thread_local quint64 t_incompleteDrawings = 0;

bool fitsASurface(const Image& image)
{
    return image.width() <= BitmapContext::largestSide() && image.height() <= BitmapContext::largestSide();
}

// The context's bitmap on the pixels; the context stays null when no surface can be made.
void startOn(BitmapContext::Private& p, Image pixels, cairo_format_t format)
{
    const int width = pixels.width();
    const int height = pixels.height();
    // A null bits() leaves the context null as well.
    if (pixels.isNull() || width > BitmapContext::largestSide() || height > BitmapContext::largestSide()
        || !pixels.bits())
        return;
    CairoRef<cairo_surface_t> surface = cairo::surfaceOwning(pixels, format);
    if (!surface)
        return;
    CairoRef<cairo_t> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return;
    p.width = width;
    p.height = height;
    // Only an RGB24 surface is without alpha; makeImage and takeImage then set every alpha byte to
    // 255.
    p.hasAlpha = format != CAIRO_FORMAT_RGB24;
    p.pixels = std::move(pixels);
    Target target;
    target.surface = std::move(surface);
    target.cr = std::move(cr);
    target.area = {0, 0, width, height};
    p.targets.push_back(std::move(target));
    // The bitmap is always the first target, and its matrix starts as the base flip, so user space
    // is the bitmap's y-up coordinates.
    const cairo_matrix_t base = baseMatrix(p, p.targets.back());
    cairo_set_matrix(p.targets.back().cr.get(), &base);
}

// The image as a pattern over rect; none for an empty rect. When no surface can be made for it
// (a side over the largest a surface may have), leftOut records that the drawing misses it.
CairoRef<cairo_pattern_t> imagePatternOf(const Image& image, const Rect& rect, cairo_filter_t filter,
                                         cairo_extend_t extend, bool& leftOut)
{
    // Pictures over the largest side get no surface at all and count as left out.
    const CairoRef<cairo_surface_t> surface =
        fitsASurface(image) ? cairo::surfaceFor(image) : CairoRef<cairo_surface_t>();
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        leftOut = true;
        return {};
    }
    return cairo::imagePattern(surface.get(), image.width(), image.height(), rect, filter, extend);
}

// How far, in the picture's own pixels, the copy of a repeated picture that a pattern starts
// from may lie from the target's origin: pixman reads a pattern through a 16.16 fixed-point
// transform, which cannot reach a copy about 32,768 pixels away (nothing is drawn then), so a
// copy further than this is replaced by a nearer one.
constexpr double kFarthestCopy = 16384;

// The repeated picture's rectangle moved by whole copies to the one covering the point of user
// space at the target's origin, when its own lies far from there; the same picture is repeated.
Rect nearestCopy(cairo_t* cr, const Image& image, const Rect& rect)
{
    if (rect.isEmpty() || !cairo::isDrawable(rect))
        return rect;
    double x = 0;
    double y = 0;
    cairo_device_to_user(cr, &x, &y);
    // How many copies, across and up, separate rect from the user-space point at the target's
    // origin. Example: a 10-wide rect at x = 0 of a 10-pixel picture, with the origin at user x =
    // 20000, gives across = 2000, which is 20000 picture pixels and past the limit, so rect moves
    // to x = 20000.
    const double across = (x - rect.x) / rect.width;
    const double up = (y - rect.y) / rect.height;
    // A zero-sized rect gives a non-finite ratio and is left alone.
    if (!std::isfinite(across) || !std::isfinite(up)
        || (std::abs(across * image.width()) <= kFarthestCopy && std::abs(up * image.height()) <= kFarthestCopy))
        return rect;
    // Moving by whole copies keeps every repeat where it was; only the copy the pattern starts
    // from changes.
    return Rect{rect.x + std::floor(across) * rect.width, rect.y + std::floor(up) * rect.height, rect.width,
                rect.height};
}

// Image pixels of the points of user space, as cairo::imagePattern maps them: x from the
// rectangle's left edge, rows down from its top edge.
cairo_matrix_t userToImage(const Image& image, const Rect& rect)
{
    // Example: a 100 × 50 picture over a 200 × 100 rect at (10, 20) gives sx = sy = 0.5, and the
    // user point (10, 120), the rect's top left in y-up terms, maps to image pixel (0, 0).
    const double sx = image.width() / rect.width;
    const double sy = image.height() / rect.height;
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.x * sx, (rect.y + rect.height) * sy);
    return m;
}

// Tiles of the clip in the target's pixels, each drawn from the part of the image it shows
// (with a margin for the filter, so that every pixel is sampled as from the whole image). A
// tile is aligned to whole pixels, so the tiles together paint each pixel once, as one drawing
// would; only where the picture's own edge crosses from one tile into the next may an edge
// pixel be covered a step more or less.
void drawImageInTiles(BitmapContext::Private& p, const Image& image, const Rect& rect)
{
    cairo_t* cr = p.target().cr.get();
    cairo_matrix_t deviceToImage;
    // The context matrix maps user space to device pixels; inverted and followed by userToImage,
    // it takes target pixels to image pixels.
    cairo_get_matrix(cr, &deviceToImage);
    const cairo_matrix_t toImage = userToImage(image, rect);
    if (cairo_matrix_invert(&deviceToImage) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_matrix_multiply(&deviceToImage, &deviceToImage, &toImage);
    // Image pixels a step of one target pixel crosses, and what the filter reads around them.
    const double reach = std::max(std::abs(deviceToImage.xx) + std::abs(deviceToImage.xy),
                                  std::abs(deviceToImage.yx) + std::abs(deviceToImage.yy));
    if (!std::isfinite(reach))
        return;
    // Two pixels for the filter, plus twice the stretch of one target pixel, on each side of a
    // tile's part.
    const double margin = 2 + 2 * std::ceil(reach);
    // Target pixels per tile that keep a part, margins included, within the largest surface side.
    // Example: reach 1 and a largest side of 32767 give room = 32767 - 8 - 2 = 32757, capped at
    // 2048.
    const double room = (BitmapContext::largestSide() - 2 * margin - 2) / std::max(reach, 1e-9);
    const int tile = int(std::min(2048.0, std::floor(room)));
    // A magnification so strong that not even one target pixel fits counts as left out.
    if (tile < 1) {
        p.leftOut = true;
        return;
    }
    // Only tiles within the clip's pixel extents are drawn.
    const DeviceRect clip = p.clipExtents();
    for (int ty = clip.y; ty < clip.y + clip.height; ty += tile) {
        for (int tx = clip.x; tx < clip.x + clip.width; tx += tile) {
            const int tw = std::min(tile, clip.x + clip.width - tx);
            const int th = std::min(tile, clip.y + clip.height - ty);
            double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
            // The image area a tile shows is the bounding box of its four corners mapped back,
            // which covers it under any rotation or skew.
            const std::pair<int, int> corners[] = {{tx, ty}, {tx + tw, ty}, {tx, ty + th}, {tx + tw, ty + th}};
            for (const auto& [cx, cy] : corners) {
                double x = cx, y = cy;
                cairo_matrix_transform_point(&deviceToImage, &x, &y);
                x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
            }
            // Clamped to the picture; a tile that shows none of it is skipped.
            const int left = int(std::clamp(std::floor(x1 - margin), 0.0, double(image.width())));
            const int top = int(std::clamp(std::floor(y1 - margin), 0.0, double(image.height())));
            const int right = int(std::clamp(std::ceil(x2 + margin), 0.0, double(image.width())));
            const int bottom = int(std::clamp(std::ceil(y2 + margin), 0.0, double(image.height())));
            if (right <= left || bottom <= top)
                continue;
            // A view of the part: Cairo only reads it.
            auto* first = const_cast<unsigned char*>(image.constBits()) + qsizetype(top) * image.stride()
                + qsizetype(left) * 4;
            // The surface uses the picture's own stride, so the part reads the picture's rows in
            // place for the length of this call.
            const CairoRef<cairo_surface_t> part(cairo_image_surface_create_for_data(
                first, CAIRO_FORMAT_ARGB32, right - left, bottom - top, int(image.stride())));
            if (cairo_surface_status(part.get()) != CAIRO_STATUS_SUCCESS) {
                p.leftOut = true;
                continue;
            }
            const CairoRef<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(part.get()));
            cairo_matrix_t toPart;
            // toImage followed by a shift of (-left, -top), which gives the part's own pixel
            // coordinates.
            cairo_matrix_init_translate(&toPart, -left, -top);
            cairo_matrix_multiply(&toPart, &toImage, &toPart);
            cairo_pattern_set_matrix(pattern.get(), &toPart);
            cairo_pattern_set_filter(pattern.get(), p.filter());
            // Pad, as for a picture drawn whole; thanks to the margin, padding only shows where
            // the picture itself ends.
            cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
            cairo_matrix_t user;
            // The tile's clip is set in device pixels under an identity matrix, and the user
            // matrix is then put back, so the draw step sees the same transform as for an untiled
            // drawing.
            cairo_get_matrix(cr, &user);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, tx, ty, tw, th);
            cairo_clip(cr);
            cairo_set_matrix(cr, &user);
            DrawItem item;
            item.rect = rect;
            item.source = DrawItem::Source::Pattern;
            item.pattern = pattern.get();
            p.draw(&item, 1);
            // Drops the tile's clip before the next tile.
            cairo_restore(cr);
        }
    }
}

}  // namespace

BitmapContext::Private::~Private()
{
    // Open layers go before the bitmap they lie on.
    while (!targets.empty())
        targets.pop_back();
}

int BitmapContext::largestSide() { return g_largestSide.load(); }

quint64 BitmapContext::incompleteDrawings() { return t_incompleteDrawings; }

// Held between 1 and Cairo's own bound.
void BitmapContext::setLargestSide(int pixels) { g_largestSide = std::clamp(pixels, 1, kCairoLargestSide); }

BitmapContext::BitmapContext(int width, int height, AlphaInfo alphaInfo)
    : d(std::make_unique<Private>())
{
    d->states.emplace_back();
    // An oversized request is counted here because it leaves the context null.
    if (width > largestSide() || height > largestSide())
        ++t_incompleteDrawings;
    // Zero or negative sides also give a null context, but they are not counted.
    if (width <= 0 || height <= 0 || width > largestSide() || height > largestSide())
        return;
    // NoneSkipFirst is the only alpha setting drawn without alpha.
    const cairo_format_t format = alphaInfo == AlphaInfo::NoneSkipFirst ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    startOn(*d, Image::uninitialized(width, height), format);
    if (isNull())
        return;
    // Cleared by Cairo, so that Cairo knows the bitmap is clear and draws the first picture on it
    // as it draws on a bitmap of its own making.
    cairo_t* cr = d->targets.front().cr.get();
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

BitmapContext::BitmapContext(Image picture)
    : d(std::make_unique<Private>())
{
    d->states.emplace_back();
    // A picture over the largest side leaves the context null and is counted.
    if (!fitsASurface(picture))
        ++t_incompleteDrawings;
    startOn(*d, std::move(picture), CAIRO_FORMAT_ARGB32);
}

BitmapContext::~BitmapContext() = default;
BitmapContext::BitmapContext(BitmapContext&&) noexcept = default;
BitmapContext& BitmapContext::operator=(BitmapContext&&) noexcept = default;

// True exactly when startOn made no bitmap target, because every later target is pushed after it.
bool BitmapContext::isNull() const { return d->targets.empty(); }
bool BitmapContext::leftSomethingOut() const { return d->leftOut; }
int BitmapContext::width() const { return d->width; }
int BitmapContext::height() const { return d->height; }
bool BitmapContext::hasAlpha() const { return d->hasAlpha; }

Image BitmapContext::makeImage() const
{
    if (isNull())
        return {};
    // Each call on a context that left something out adds one, so two calls count twice.
    if (d->leftOut)
        ++t_incompleteDrawings;
    // Reads the bitmap, the first target, even while layers are open, so open layers' contents are
    // not in the result.
    cairo_surface_t* surface = d->targets.front().surface.get();
    // Makes Cairo finish its writes before the pixels are read.
    cairo_surface_flush(surface);
    Image image = Image::fromARGB32Premultiplied(d->width, d->height, cairo_image_surface_get_data(surface),
                                                 cairo_image_surface_get_stride(surface));
    // Cairo leaves the top byte of RGB24 pixels unused, so it is set to opaque here.
    if (!d->hasAlpha && !image.isNull()) {
        for (int y = 0; y < image.height(); ++y) {
            std::uint32_t* row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xff000000u;
        }
    }
    return image;
}

Image BitmapContext::takeImage()
{
    // With a layer open the bitmap cannot be handed over; makeImage serves instead and the context
    // stays as it is.
    if (d->targets.size() != 1)
        return makeImage();
    if (d->leftOut)
        ++t_incompleteDrawings;
    cairo_surface_flush(d->targets.front().surface.get());
    // The context is null from here on, since isNull tests for targets.
    d->targets.clear();
    Image image = std::move(d->pixels);
    // The handed-over picture gets its pixel size as point size and no colour profile.
    image = image.withPointSize(d->width, d->height).withIccProfile({});
    if (!d->hasAlpha) {
        for (int y = 0; y < image.height(); ++y) {
            std::uint32_t* row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xff000000u;
        }
    }
    return image;
}

void BitmapContext::saveGState()
{
    if (isNull())
        return;
    cairo_save(d->target().cr.get());
    // Copies the current state onto the stack, paired with Cairo's own save on the same target.
    d->states.push_back(d->state());
}

void BitmapContext::restoreGState()
{
    // The state the current target began with, and every state below it, is never popped here.
    if (isNull() || d->states.size() <= d->target().stateDepth + 1)
        return;
    cairo_restore(d->target().cr.get());
    d->states.pop_back();
}

void BitmapContext::Private::applyTransform(const cairo_matrix_t& m)
{
    // Once degenerate, further transforms are ignored until a restore brings back an earlier
    // state.
    if (targets.empty() || state().degenerate)
        return;
    cairo_t* cr = target().cr.get();
    cairo_matrix_t current;
    cairo_get_matrix(cr, &current);
    cairo_matrix_t next;
    // m is applied first, then the current matrix, so the new transform acts in user space.
    cairo_matrix_multiply(&next, &m, &current);
    // cairo_matrix_invert overwrites its argument, so the test works on a copy.
    cairo_matrix_t check = next;
    const bool finite = std::isfinite(next.xx) && std::isfinite(next.yx) && std::isfinite(next.xy) &&
                        std::isfinite(next.yy) && std::isfinite(next.x0) && std::isfinite(next.y0);
    // Cairo stops working for good after a singular matrix, so such a transform only marks the
    // state as one in which nothing can be drawn.
    if (!finite || cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) {
        state().degenerate = true;
        return;
    }
    cairo_set_matrix(cr, &next);
}

void BitmapContext::translate(double dx, double dy)
{
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, dx, dy);
    d->applyTransform(m);
}

void BitmapContext::rotate(double radians)
{
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, radians);
    d->applyTransform(m);
}

void BitmapContext::scale(double sx, double sy)
{
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    d->applyTransform(m);
}

void BitmapContext::concat(const AffineTransform& transform)
{
    d->applyTransform(cairo::toCairo(transform));
}

AffineTransform BitmapContext::ctm() const
{
    if (isNull())
        return {};
    cairo_matrix_t full;
    cairo_get_matrix(d->targets.back().cr.get(), &full);
    // The full matrix is user space followed by the base flip, and removing the base leaves the
    // transform built up by the caller. A layer's matrix is its parent's shifted by the layer's
    // area, which equals the layer's own base matrix, so the same removal holds there.
    cairo_matrix_t base = baseMatrix(*d, d->targets.back());
    cairo_matrix_invert(&base);
    cairo_matrix_t user;
    cairo_matrix_multiply(&user, &full, &base);
    return cairo::fromCairo(user);
}

std::vector<Rect> BitmapContext::reachableAreas() const
{
    if (isNull() || !d->canDraw())
        return {};
    const DeviceRect clip = d->clipExtents();
    if (clip.isEmpty())
        return {};
    // Antialiased edges reach into the next pixel; the shadow lands at its offset unrounded.
    std::vector<DeviceRect> areas{clip.expanded(2)};
    const GraphicsState& s = d->state();
    if (s.shadow && s.shadowColor.alpha > 0) {
        const Private::ShadowOffset offset = d->shadowOffset();
        // The shadow lands at an offset from its shape, so shapes casting into the clip lie at the
        // opposite offset, widened by the blur's reach and a margin.
        areas.push_back(clip.moved(-offset.x, -offset.y).expanded(ShadowBlur(s.shadowBlur).reach() + 3));
    }
    cairo_matrix_t toUser;
    cairo_get_matrix(d->target().cr.get(), &toUser);
    // A matrix that cannot be inverted reaches nothing.
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS)
        return {};
    const AffineTransform map = cairo::fromCairo(toUser);
    std::vector<Rect> reachable;
    for (const DeviceRect& r : areas)
        reachable.push_back(map.mapRect(Rect{double(r.x), double(r.y), double(r.width), double(r.height)}));
    return reachable;
}

void BitmapContext::setAlpha(double alpha)
{
    // NaN is ignored; other values, infinities included, are held to 0..1.
    if (std::isnan(alpha))
        return;
    d->state().alpha = std::clamp(alpha, 0.0, 1.0);
}

void BitmapContext::setBlendMode(BlendMode mode) { d->state().blendMode = mode; }
void BitmapContext::setShouldAntialias(bool antialias) { d->state().antialias = antialias; }
void BitmapContext::setInterpolationQuality(InterpolationQuality quality) { d->state().interpolation = quality; }

void BitmapContext::setShadow(double dx, double dy, double blur, const Color& color)
{
    GraphicsState& s = d->state();
    // A clear colour or a non-finite offset turns the shadow off, though the other values are
    // still stored.
    s.shadow = color.alpha > 0 && std::isfinite(dx) && std::isfinite(dy);
    // Farther than this a shadow lands outside any bitmap.
    s.shadowDx = std::clamp(dx, -1e6, 1e6);
    s.shadowDy = std::clamp(dy, -1e6, 1e6);
    s.shadowBlur = blur;
    s.shadowColor = color;
}

void BitmapContext::setShadow(double dx, double dy, double blur)
{
    // Black at a third of full opacity.
    setShadow(dx, dy, blur, Color{0, 0, 0, 1.0 / 3.0});
}

void BitmapContext::clearShadow() { d->state().shadow = false; }

void BitmapContext::setFillColor(const Color& color) { d->state().fillColor = color; }
void BitmapContext::setStrokeColor(const Color& color) { d->state().strokeColor = color; }
// Non-finite widths become 0, which strokePath and clipToStrokedPath treat as nothing to stroke.
void BitmapContext::setLineWidth(double width) { d->state().lineWidth = std::isfinite(width) ? width : 0; }
void BitmapContext::setLineCap(LineCap cap) { d->state().lineCap = cap; }
void BitmapContext::setLineJoin(LineJoin join) { d->state().lineJoin = join; }

void BitmapContext::setMiterLimit(double limit)
{
    if (std::isfinite(limit))
        d->state().miterLimit = limit;
}

void BitmapContext::setLineDash(double phase, const std::vector<double>& lengths)
{
    double total = 0;
    bool valid = std::isfinite(phase);
    for (double length : lengths) {
        // The phase must be finite and every length finite and non-negative.
        valid = valid && std::isfinite(length) && length >= 0;
        total += length;
    }
    GraphicsState& s = d->state();
    // Invalid input, an empty list or all-zero lengths give a solid line.
    if (!valid || !(total > 0)) {
        s.dashes.clear();
        s.dashPhase = 0;
        return;
    }
    s.dashes = lengths;
    s.dashPhase = phase;
}

void BitmapContext::fillRect(const Rect& rect)
{
    if (!cairo::isDrawable(rect))
        return;
    DrawItem item;
    item.rect = rect;
    item.color = d->state().fillColor;
    d->draw(&item, 1);
}

void BitmapContext::strokeRect(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    strokePath(path);
}

void BitmapContext::clearRect(const Rect& rect)
{
    if (!d->canDraw() || !cairo::isDrawable(rect))
        return;
    cairo_t* cr = d->target().cr.get();
    // Standardized so that negative widths or heights cover the same area.
    const Rect r = rect.standardized();
    cairo_save(cr);
    cairo_set_antialias(cr, d->state().antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Inside a mask clip only the masked part is cleared, in proportion to the mask; the mask is
    // in target pixels, so it is applied under the identity matrix.
    if (d->state().maskClip) {
        cairo_identity_matrix(cr);
        cairo_mask_surface(cr, d->state().maskClip.get(), 0, 0);
    } else {
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void BitmapContext::fillPath(const Path& path, FillRule rule)
{
    if (path.isEmpty() || !cairo::isDrawable(path))
        return;
    DrawItem item;
    item.path = &path;
    item.rule = rule;
    item.color = d->state().fillColor;
    d->draw(&item, 1);
}

void BitmapContext::strokePath(const Path& path)
{
    // The test turns away NaN widths as well as zero and negative ones.
    if (path.isEmpty() || !cairo::isDrawable(path) || !(d->state().lineWidth > 0))
        return;
    DrawItem item;
    item.shape = DrawItem::Shape::Stroke;
    item.path = &path;
    item.color = d->state().strokeColor;
    d->draw(&item, 1);
}

void BitmapContext::drawImage(const Image& image, const Rect& rect)
{
    if (image.isNull() || !d->canDraw())
        return;
    if (!fitsASurface(image)) {
        // A shadow is cast by the picture as a whole, not tile by tile.
        if (d->state().shadow)
            d->leftOut = true;
        else if (!rect.isEmpty() && cairo::isDrawable(rect))
            drawImageInTiles(*d, image, rect);
        return;
    }
    // leftOut is passed by reference, so a picture whose surface fails marks the context.
    const CairoRef<cairo_pattern_t> pattern = imagePatternOf(image, rect, d->filter(), CAIRO_EXTEND_PAD, d->leftOut);
    if (!pattern)
        return;
    DrawItem item;
    item.rect = rect;
    item.source = DrawItem::Source::Pattern;
    item.pattern = pattern.get();
    d->draw(&item, 1);
}

void BitmapContext::drawTiledImage(const Image& image, const Rect& rect)
{
    if (image.isNull() || !d->canDraw())
        return;
    // Paints the whole clip with the repeat, with its start moved near the target's origin so
    // pixman's fixed-point reach holds.
    const CairoRef<cairo_pattern_t> pattern = imagePatternOf(image, nearestCopy(d->target().cr.get(), image, rect),
                                                             d->filter(), CAIRO_EXTEND_REPEAT, d->leftOut);
    if (!pattern)
        return;
    DrawItem item;
    item.shape = DrawItem::Shape::Paint;
    item.source = DrawItem::Source::Pattern;
    item.pattern = pattern.get();
    d->draw(&item, 1);
}

void BitmapContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extend)
{
    if (gradient.isEmpty() || !cairo::isDrawable(start) || !cairo::isDrawable(end))
        return;
    DrawItem item;
    item.shape = DrawItem::Shape::Paint;
    item.source = DrawItem::Source::LinearGradient;
    item.gradient = &gradient;
    item.start = start;
    item.end = end;
    item.extend = extend;
    d->draw(&item, 1);
}

void BitmapContext::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                       Point endCenter, double endRadius, bool extend)
{
    if (gradient.isEmpty() || !cairo::isDrawable(startCenter) || !cairo::isDrawable(endCenter) ||
        !std::isfinite(startRadius) || !std::isfinite(endRadius))
        return;
    DrawItem item;
    item.shape = DrawItem::Shape::Paint;
    item.source = DrawItem::Source::RadialGradient;
    item.gradient = &gradient;
    item.start = startCenter;
    item.end = endCenter;
    item.startRadius = startRadius;
    item.endRadius = endRadius;
    item.extend = extend;
    d->draw(&item, 1);
}

void BitmapContext::clipToRect(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    clipToPath(path);
}

void BitmapContext::clipToPath(const Path& path, FillRule rule)
{
    if (isNull())
        return;
    cairo_t* cr = d->target().cr.get();
    cairo_new_path(cr);
    // A state that cannot draw, or an undrawable path, clips with an empty path, which clips
    // everything away.
    if (d->canDraw() && cairo::isDrawable(path))
        cairo::setPath(cr, path);
    cairo_set_antialias(cr, d->state().antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

void BitmapContext::Private::setMaskClip(const CairoRef<cairo_surface_t>& mask)
{
    // A mask whose surface failed is dropped, and the earlier clip stays.
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS)
        return;
    GraphicsState& s = state();
    // Intersects with the existing mask clip: DEST_IN scales the new mask by the old one's alpha,
    // so the result covers only where both do.
    if (s.maskClip) {
        const CairoRef<cairo_t> cr(cairo_create(mask.get()));
        cairo_set_source_surface(cr.get(), s.maskClip.get(), 0, 0);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_IN);
        cairo_paint(cr.get());
    }
    // The new surface replaces the state's mask; the old one was only read.
    s.maskClip = mask;
}

void BitmapContext::clipToStrokedPath(const Path& path)
{
    if (isNull())
        return;
    const Target& t = d->target();
    // Starts clear, so when nothing is stroked the clip removes everything.
    auto mask = newMask(t.area.width, t.area.height);
    if (d->canDraw() && cairo::isDrawable(path) && d->state().lineWidth > 0 && !path.isEmpty()) {
        const CairoRef<cairo_t> cr(cairo_create(mask.get()));
        cairo_matrix_t m;
        // Drawn with the target's current matrix, so the mask lines up with the target's pixels.
        cairo_get_matrix(t.cr.get(), &m);
        cairo_set_matrix(cr.get(), &m);
        cairo_set_antialias(cr.get(), d->state().antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        d->applyStroke(cr.get());
        cairo::setPath(cr.get(), path);
        cairo_stroke(cr.get());
    }
    d->setMaskClip(mask);
}

void BitmapContext::clipToMask(const Rect& rect, const Image& image, MaskKind kind)
{
    if (isNull())
        return;
    const Target& t = d->target();
    auto mask = newMask(t.area.width, t.area.height);
    if (d->canDraw() && !image.isNull()) {
        // Luminance masks go through cairo::luminanceSurface; alpha masks use the picture itself.
        const CairoRef<cairo_surface_t> source =
            kind == MaskKind::Luminance ? cairo::luminanceSurface(image) : cairo::surfaceFor(image);
        const CairoRef<cairo_pattern_t> pattern =
            cairo::imagePattern(source.get(), image.width(), image.height(), rect, d->filter(), CAIRO_EXTEND_PAD);
        if (pattern) {
            const CairoRef<cairo_t> cr(cairo_create(mask.get()));
            cairo_matrix_t m;
            cairo_get_matrix(t.cr.get(), &m);
            cairo_set_matrix(cr.get(), &m);
            cairo_set_antialias(cr.get(), d->state().antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
            const Rect r = rect.standardized();
            // Only the rect is filled; outside it the mask stays clear.
            cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
            cairo_set_source(cr.get(), pattern.get());
            cairo_fill(cr.get());
        }
    }
    d->setMaskClip(mask);
}

void BitmapContext::beginTransparencyLayer()
{
    if (isNull())
        return;
    Target& parent = d->target();
    // The layer covers only the clip's pixel extents; an empty clip gives a zero-sized surface.
    const DeviceRect area = d->clipExtents();
    Target layer;
    layer.surface.reset(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(area.width, 0), std::max(area.height, 0)));
    // A failed surface is still pushed, so the layer stack stays balanced for
    // endTransparencyLayer.
    if (cairo_surface_status(layer.surface.get()) != CAIRO_STATUS_SUCCESS)
        d->leftOut = true;
    layer.cr.reset(cairo_create(layer.surface.get()));
    layer.area = area;
    cairo_matrix_t full;
    cairo_get_matrix(parent.cr.get(), &full);
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, -area.x, -area.y);
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &full, &shift);
    // The same user space as the parent, shifted so the clip's top left becomes the layer's pixel
    // (0, 0).
    cairo_set_matrix(layer.cr.get(), &m);
    layer.outerState = d->state();
    // The parent's state and the stack height are kept, so endTransparencyLayer can restore both.
    layer.stateDepth = d->states.size();
    GraphicsState inner = layer.outerState;
    d->targets.push_back(std::move(layer));

    // Inside the layer, drawing starts without the outer alpha, blend mode, shadow or mask clip;
    // the outer state is restored before the layer is drawn back.
    inner.alpha = 1;
    inner.blendMode = BlendMode::Normal;
    inner.shadow = false;
    inner.maskClip.reset();
    d->states.push_back(inner);
}

void BitmapContext::endTransparencyLayer()
{
    // Only the bitmap target remains, so there is no layer to end.
    if (d->targets.size() < 2)
        return;
    const Target layer = std::move(d->targets.back());
    d->targets.pop_back();
    // Drops any states saved inside the layer without a matching restore, then puts back the
    // parent's state as it was when the layer began.
    d->states.resize(layer.stateDepth);
    d->states.back() = layer.outerState;

    // Only the drawn part, held to the layer's bounds, is drawn onto the parent; an empty part
    // draws nothing.
    const DeviceRect drawn = layer.drawn.intersected({0, 0, layer.area.width, layer.area.height});
    if (!drawn.isEmpty() && cairo_surface_status(layer.surface.get()) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(layer.surface.get());
        const CairoRef<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(layer.surface.get()));
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, -layer.area.x, -layer.area.y);
        // Maps the parent's pixels to the layer's pixels by the layer's offset; the item's rect is
        // in the parent's pixels too.
        cairo_pattern_set_matrix(pattern.get(), &m);
        DrawItem item;
        item.rect = {double(layer.area.x + drawn.x), double(layer.area.y + drawn.y), double(drawn.width),
                     double(drawn.height)};
        item.source = DrawItem::Source::Pattern;
        item.pattern = pattern.get();
        item.deviceSpace = true;
        d->draw(&item, 1);
    }
}

}  // namespace korv::platform
