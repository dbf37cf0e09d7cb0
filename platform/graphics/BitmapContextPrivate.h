#pragma once

// The inside of BitmapContext: its graphics state, its drawing targets and the items it draws.
// Internal to the graphics library.

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/CairoRef.h"
#include "platform/graphics/CairoSupport.h"

#include <cairo.h>

#include <memory>
#include <vector>

namespace korv::platform {

struct DeviceRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    DeviceRect intersected(const DeviceRect& o) const;
    DeviceRect united(const DeviceRect& o) const;
    DeviceRect moved(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
    DeviceRect expanded(int by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
};

struct GraphicsState {
    double alpha = 1;
    BlendMode blendMode = BlendMode::Normal;
    bool antialias = true;
    BitmapContext::InterpolationQuality interpolation = BitmapContext::InterpolationQuality::Default;
    Color fillColor = Color::black();
    Color strokeColor = Color::black();
    double lineWidth = 1;
    BitmapContext::LineCap lineCap = BitmapContext::LineCap::Butt;
    BitmapContext::LineJoin lineJoin = BitmapContext::LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dashes;
    double dashPhase = 0;
    bool shadow = false;
    double shadowDx = 0;
    double shadowDy = 0;
    double shadowBlur = 0;
    Color shadowColor;
    // Coverage of clips Cairo cannot express as paths (stroked outlines, mask images): A8, the
    // size of the target it was made on.
    CairoRef<cairo_surface_t> maskClip;
    // The transform cannot be inverted: nothing is drawn until the state is restored.
    bool degenerate = false;
};

// Where drawing goes: the bitmap itself, or a transparency layer over part of it. Device
// coordinates of a target are its pixels; `area` is where it lies in its parent's pixels.
struct Target {
    CairoRef<cairo_surface_t> surface;
    CairoRef<cairo_t> cr;
    DeviceRect area;
    // What has been drawn on a transparency layer, in its pixels.
    DeviceRect drawn;
    size_t stateDepth = 0;
    GraphicsState outerState;
};

// One thing to draw: a shape filled, stroked or (for Paint) the whole clip, with a source.
struct DrawItem {
    enum class Shape { Fill, Stroke, Paint };
    enum class Source { Color, LinearGradient, RadialGradient, Pattern };

    Shape shape = Shape::Fill;
    const Path* path = nullptr;
    Rect rect;  // filled when there is no path
    FillRule rule = FillRule::Winding;

    Source source = Source::Color;
    Color color;
    const Gradient* gradient = nullptr;
    Point start, end;
    double startRadius = 0, endRadius = 0;
    bool extend = false;
    cairo_pattern_t* pattern = nullptr;  // not owned

    // Shape and pattern are in the target's pixels rather than in user space.
    bool deviceSpace = false;
};

struct BitmapContext::Private {
    ~Private();

    int width = 0;
    int height = 0;
    bool hasAlpha = true;
    // The bitmap's memory; its surface keeps a copy of it as well.
    Image pixels;
    std::vector<Target> targets;  // the bitmap first, open transparency layers after it
    std::vector<GraphicsState> states;
    // Something drawn was left out: a surface it needed could not be made.
    bool leftOut = false;

    Target& target() { return targets.back(); }
    GraphicsState& state() { return states.back(); }
    bool canDraw() const { return !targets.empty() && !states.back().degenerate; }

    cairo_filter_t filter() const;
    void applyStroke(cairo_t* cr) const;
    void applyTransform(const cairo_matrix_t& m);
    DeviceRect clipExtents();
    void setMaskClip(const CairoRef<cairo_surface_t>& mask);

    // Draws the items as one unit with the current state.
    void draw(const DrawItem* items, size_t count);

    // The shadow's offset in the target's whole pixels (rows downwards).
    struct ShadowOffset {
        int x = 0;
        int y = 0;
    };
    ShadowOffset shadowOffset() const;

private:
    void emit(cairo_t* cr, const DrawItem& item, const cairo_matrix_t& deviceMatrix, double alpha,
              bool coverageOnly) const;
    // A picture's item with the alpha folded in, drawn with the source set to its pattern.
    void paintWithAlpha(cairo_t* cr, const DrawItem& item, double alpha) const;
    DeviceRect extents(const DrawItem* items, size_t count, const DeviceRect& clip);
    void drawThroughLayer(const DrawItem* items, size_t count, std::optional<cairo_operator_t> op);
};

}  // namespace korv::platform
