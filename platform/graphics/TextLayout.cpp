/*
 * Lays out a text with Pango once and keeps its glyph outlines and underlines as a Path, in y-up
 * coordinates with the layout box's bottom left at the origin. The path is then split into
 * contours, each with its bounds. At draw time, contours whose grown bounds meet none of the
 * context's reachable areas are dropped, and the rest are filled, stroked or both. The static
 * helpers resolve font names and families through the default Pango cairo font map, each with a
 * fresh, unhinted, 72 dpi context.
 */
#include "platform/graphics/TextLayout.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/CairoRef.h"
#include "platform/graphics/GObjectRef.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korv::platform {

namespace {

// Adapts a C free or unref function to std::unique_ptr.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};

using ContextPtr = GObjectRef<PangoContext>;
using LayoutPtr = GObjectRef<PangoLayout>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;
using MetricsPtr = std::unique_ptr<PangoFontMetrics, Deleter<PangoFontMetrics, pango_font_metrics_unref>>;
using IterPtr = std::unique_ptr<PangoLayoutIter, Deleter<PangoLayoutIter, pango_layout_iter_free>>;

// Font sizes beyond this are refused rather than laid out at absurd cost.
constexpr double kLargestFontSize = 10000;

ContextPtr newContext()
{
    ContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    // At 72 dpi an absolute size in points equals pixels on the bitmap.
    pango_cairo_context_set_resolution(context.get(), 72);
    // Unhinted outlines and metrics: measurements scale with the size and do not snap to pixels.
    const CairoRef<cairo_font_options_t> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options.get());
    // Keeps glyph positions fractional, so text widths do not snap to whole pixels.
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

bool isFamily(PangoFontMap* map, const QByteArray& name)
{
    PangoFontFamily** families = nullptr;
    int count = 0;
    // The array belongs to the caller and is freed below; the family objects stay with the map.
    pango_font_map_list_families(map, &families, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), name.constData()) == 0;
    g_free(families);
    return found;
}

FontDescriptionPtr fontDescription(const TextStyle& style)
{
    const QByteArray name = style.fontName.trimmed().toUtf8();
    FontDescriptionPtr description;
    // A listed family is set as a family, so words inside its name are not read as styles.
    if (isFamily(pango_cairo_font_map_get_default(), name)) {
        description.reset(pango_font_description_new());
        pango_font_description_set_family(description.get(), name.constData());
    } else {
        // Style words after the family ("Bold", "Italic"); a PostScript-like "Family-Bold" too.
        QByteArray words = name;
        // For example, "DejaVuSans-Bold" becomes "DejaVuSans Bold". A hyphenated name that is not
        // listed is split the same way.
        words.replace('-', ' ');
        description.reset(pango_font_description_from_string(words.constData()));
    }
    // In Pango units, so size 12 becomes 12 × 1024.
    pango_font_description_set_absolute_size(description.get(), style.size * PANGO_SCALE);
    // The bold and italic flags override any weight or style read from the name's words.
    if (style.bold)
        pango_font_description_set_weight(description.get(), PANGO_WEIGHT_BOLD);
    if (style.italic)
        pango_font_description_set_style(description.get(), PANGO_STYLE_ITALIC);
    return description;
}

// Appends Cairo's current path to `out`, mapped by `map`.
template <typename Map>
void appendCairoPath(cairo_t* cr, Path& out, Map map)
{
    const CairoRef<cairo_path_t> copy(cairo_copy_path(cr));
    const cairo_path_t* path = copy.get();
    // Each entry is a header followed by its points, and header.length counts both, so i steps
    // from one header to the next.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* data = &path->data[i];
        switch (data->header.type) {
        case CAIRO_PATH_MOVE_TO: {
            const Point p = map(data[1].point.x, data[1].point.y);
            out.moveTo(p.x, p.y);
            break;
        }
        case CAIRO_PATH_LINE_TO: {
            const Point p = map(data[1].point.x, data[1].point.y);
            out.lineTo(p.x, p.y);
            break;
        }
        case CAIRO_PATH_CURVE_TO: {
            const Point a = map(data[1].point.x, data[1].point.y);
            const Point b = map(data[2].point.x, data[2].point.y);
            const Point c = map(data[3].point.x, data[3].point.y);
            out.curveTo(a.x, a.y, b.x, b.y, c.x, c.y);
            break;
        }
        case CAIRO_PATH_CLOSE_PATH:
            out.closeSubpath();
            break;
        }
    }
}

// Each contour of the path with the bounds of its points (control points included, so that
// the bounds hold the curve).
template <typename Outline>
std::vector<Outline> outlinesOf(const Path& path)
{
    std::vector<Outline> outlines;
    const std::vector<Path::Element>& elements = path.elements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const Path::Element& e = elements[i];
        // A contour begins at every MoveTo. A path that does not open with one still gets a first
        // contour at its first element.
        if (e.type == Path::ElementType::MoveTo || outlines.empty())
            outlines.push_back({i, i, Rect{e.points[0].x, e.points[0].y, 0, 0}});
        Outline& outline = outlines.back();
        outline.end = i + 1;
        // A CurveTo adds both control points and its end point; Close adds none.
        const int points = e.type == Path::ElementType::CurveTo ? 3 : e.type == Path::ElementType::Close ? 0 : 1;
        for (int k = 0; k < points; ++k) {
            Rect& b = outline.bounds;
            const double left = std::min(b.x, e.points[k].x), bottom = std::min(b.y, e.points[k].y);
            const double right = std::max(b.x + b.width, e.points[k].x);
            const double top = std::max(b.y + b.height, e.points[k].y);
            b = Rect{left, bottom, right - left, top - bottom};
        }
    }
    return outlines;
}

bool meets(const Rect& a, const Rect& b)
{
    // Closed intervals: rectangles that only touch at an edge or corner still meet.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// Per thread, so tests drawing on several threads each see their own count.
thread_local size_t t_outlinesLastDrawn = 0;

}  // namespace

TextLayout::TextLayout(const QString& text, const TextStyle& style, double wrapWidth)
    : m_style(style)
{
    // `!(size > 0)` also refuses NaN. A refused text keeps a 0 × 0 size and an empty path.
    if (text.isEmpty() || !(style.size > 0) || style.size > kLargestFontSize)
        return;
    ContextPtr context = newContext();
    LayoutPtr layout(pango_layout_new(context.get()));
    const QByteArray utf8 = text.toUtf8();
    pango_layout_set_text(layout.get(), utf8.constData(), int(utf8.size()));
    FontDescriptionPtr description = fontDescription(style);
    pango_layout_set_font_description(layout.get(), description.get());

    // In Pango units; kerning 1.5 becomes lround(1536) = 1536.
    if (style.kerning != 0 && std::isfinite(style.kerning)) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(int(std::lround(style.kerning * PANGO_SCALE))));
        pango_layout_set_attributes(layout.get(), attributes);
        // The layout keeps its own reference, so dropping ours here does not free the list.
        pango_attr_list_unref(attributes);
    }
    if (std::isfinite(style.lineSpacing))
        pango_layout_set_spacing(layout.get(), int(std::lround(style.lineSpacing * PANGO_SCALE)));
    switch (style.alignment) {
    case TextAlignment::Left:
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::Center:
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::Right:
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
        break;
    // Left alignment with justify: the last line of a paragraph stays flush left.
    case TextAlignment::Justified:
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout.get(), TRUE);
        break;
    }
    if (wrapWidth > 0 && std::isfinite(wrapWidth)) {
        // Capped at 1e6 so the product, at most 1.024e9 Pango units, fits in an int. Words too
        // long for a line are broken between characters.
        pango_layout_set_width(layout.get(), int(std::min(wrapWidth, 1e6) * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }

    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    m_size = {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    // Pango spaces letters apart between them; our layout also after the last one.
    if (std::isfinite(style.kerning))
        m_size.width = std::max(0.0, m_size.width + style.kerning);
    // The logical rectangle can start off zero; its left and top are subtracted in the mapping
    // below.
    const double left = double(logical.x) / PANGO_SCALE;
    const double top = double(logical.y) / PANGO_SCALE;
    const double height = m_size.height;

    // Pango measures the underline position upwards from the baseline, usually negative, so in
    // Pango's y-down space the underline's top sits at baseline minus that position.
    MetricsPtr metrics(pango_context_get_metrics(context.get(), description.get(), nullptr));
    const double underlinePosition = double(pango_font_metrics_get_underline_position(metrics.get())) / PANGO_SCALE;
    double underlineThickness = double(pango_font_metrics_get_underline_thickness(metrics.get())) / PANGO_SCALE;
    if (style.underline == UnderlineStyle::Thick)
        underlineThickness *= 2;
    // A NaN or infinite obliqueness draws upright.
    const double slant = std::isfinite(style.obliqueness) ? style.obliqueness : 0;

    // An unbounded surface: Pango leaves out glyphs that fall outside the surface's clip, even
    // when it only makes a path of them.
    const CairoRef<cairo_surface_t> scratch(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
    const CairoRef<cairo_t> drawing(cairo_create(scratch.get()));
    cairo_t* cr = drawing.get();
    IterPtr iter(pango_layout_get_iter(layout.get()));
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
        PangoRectangle lineLogical;
        // Line extents and baselines are in layout coordinates, so every line maps with the same
        // left and top.
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &lineLogical);
        const double x = double(lineLogical.x) / PANGO_SCALE;
        const double baseline = double(pango_layout_iter_get_baseline(iter.get())) / PANGO_SCALE;

        // Clears the previous line's path, so each copy holds only this line.
        cairo_new_path(cr);
        // pango_cairo_layout_line_path draws from the current point, which must be at the line's
        // baseline.
        cairo_move_to(cr, x, baseline);
        pango_cairo_layout_line_path(cr, line);
        // Lines of zero width, such as empty paragraphs, get no underline.
        if (style.underline != UnderlineStyle::None && lineLogical.width > 0) {
            cairo_rectangle(cr, x, baseline - underlinePosition, double(lineLogical.width) / PANGO_SCALE,
                            underlineThickness);
        }
        // Pango lays out with y downwards from the layout's top; the path has y upwards from
        // the bottom of the layout box, and slants about each line's baseline.
        appendCairoPath(cr, m_path, [&](double px, double py) {
            // With height 20, top 0, baseline 15 and slant 0.2, a point at py 5 (10 above the
            // baseline) moves right by 2 and lands at y 15.
            return Point{px - left + slant * (baseline - py), height - (py - top)};
        });
    } while (pango_layout_iter_next_line(iter.get()));
    // The contours are split only once every line has been appended.
    m_outlines = outlinesOf<Outline>(m_path);
}

Path TextLayout::path(Point origin) const
{
    return m_path.transformed(AffineTransform::translation(origin.x, origin.y));
}

Path TextLayout::path(Point origin, const std::vector<Rect>& areas, double reach) const
{
    Path drawn;
    const std::vector<Path::Element>& elements = m_path.elements();
    for (const Outline& outline : m_outlines) {
        // Bounds grown by reach on every side; with reach 0 they are the contour's own point
        // bounds.
        const Rect grown{origin.x + outline.bounds.x - reach, origin.y + outline.bounds.y - reach,
                         outline.bounds.width + 2 * reach, outline.bounds.height + 2 * reach};
        // With no areas at all, every contour is dropped and the path is empty.
        if (std::none_of(areas.begin(), areas.end(), [&](const Rect& area) { return meets(grown, area); }))
            continue;
        // Contours are copied whole, so each still begins with its MoveTo and keeps its Close.
        for (size_t i = outline.first; i < outline.end; ++i) {
            const Path::Element& e = elements[i];
            const auto at = [&](int k) { return Point{e.points[k].x + origin.x, e.points[k].y + origin.y}; };
            switch (e.type) {
            case Path::ElementType::MoveTo:
                drawn.moveTo(at(0).x, at(0).y);
                break;
            case Path::ElementType::LineTo:
                drawn.lineTo(at(0).x, at(0).y);
                break;
            case Path::ElementType::CurveTo:
                drawn.curveTo(at(0).x, at(0).y, at(1).x, at(1).y, at(2).x, at(2).y);
                break;
            case Path::ElementType::Close:
                drawn.closeSubpath();
                break;
            }
        }
    }
    return drawn;
}

size_t TextLayout::outlinesLastDrawn() { return t_outlinesLastDrawn; }

void TextLayout::draw(BitmapContext& context, Point origin) const
{
    // Reset first, so that every early return reports 0.
    t_outlinesLastDrawn = 0;
    if (m_path.isEmpty())
        return;
    const double width = std::isfinite(m_style.strokeWidth) ? m_style.strokeWidth : 0;
    // Width 0 fills only, a positive width outlines only, and a negative width does both. A NaN or
    // infinite width fills.
    const bool fill = width <= 0;
    const bool outline = width != 0;
    // Percent of the font size; strokeWidth -3 at size 20 gives a 0.6-pixel line.
    const double lineWidth = std::abs(width) / 100 * m_style.size;
    // A mitred stroke reaches at most half its width times the miter limit beyond the outline.
    constexpr double kMiterLimit = 10;
    const std::vector<Rect> areas = context.reachableAreas();
    // A mitred stroke can reach lineWidth / 2 × kMiterLimit past the outline, so 0.6 gives 3. Fill
    // alone needs no margin.
    const Path glyphs = path(origin, areas, outline ? lineWidth / 2 * kMiterLimit : 0);
    if (glyphs.isEmpty())
        return;
    // Counts contours, one per MoveTo in the culled path.
    t_outlinesLastDrawn = size_t(std::count_if(glyphs.elements().begin(), glyphs.elements().end(),
                                               [](const Path::Element& e) { return e.type == Path::ElementType::MoveTo; }));
    // Fill and stroke go into one layer so that, as the header states, they cast a single shadow.
    if (fill && outline)
        context.beginTransparencyLayer();
    // Saved and restored, so the colours, width, cap, join and dash set below do not leak into the
    // caller's later drawing.
    context.saveGState();
    if (fill) {
        context.setFillColor(m_style.color);
        context.fillPath(glyphs);
    }
    if (outline) {
        context.setStrokeColor(m_style.strokeColor.value_or(m_style.color));
        context.setLineWidth(lineWidth);
        context.setLineCap(BitmapContext::LineCap::Butt);
        context.setLineJoin(BitmapContext::LineJoin::Miter);
        context.setMiterLimit(kMiterLimit);
        // Clears any dash the caller left set, so the outline is solid.
        context.setLineDash(0, {});
        context.strokePath(glyphs);
    }
    context.restoreGState();
    if (fill && outline)
        context.endTransparencyLayer();
}

void TextLayout::drawInRect(BitmapContext& context, const Rect& rect) const
{
    const Rect r = rect.standardized();
    // Standardizing allows negative sizes. With rect y 10, height 100 and layout height 20, the
    // origin y is 90, which puts the layout's top at 110, the rectangle's top.
    draw(context, {r.x, r.y + r.height - m_size.height});
}

QStringList TextLayout::availableFontFamilies()
{
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(pango_font_family_get_name(families[i]));
    g_free(families);
    // Sorted without regard to case before removeDuplicates, which drops only names that match
    // exactly.
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    return names;
}

}  // namespace korv::platform

namespace korv::platform {

namespace {

// May yield a null font, which drawnFamily turns into an empty string.
GObjectRef<PangoFont> loadedFont(const PangoFontDescription* description)
{
    const ContextPtr context = newContext();
    return GObjectRef<PangoFont>(pango_context_load_font(context.get(), description));
}

GObjectRef<PangoFont> loadedFont(const QString& fontName)
{
    TextStyle style;
    style.fontName = fontName;
    // Goes through the same fontDescription as the layout does, so the answer matches what a
    // layout with that name draws.
    return loadedFont(fontDescription(style).get());
}

QString drawnFamily(const GObjectRef<PangoFont>& font)
{
    if (!font)
        return {};
    // A new description owned by the caller, freed by the deleter.
    const FontDescriptionPtr drawn(pango_font_describe(font.get()));
    return QString::fromUtf8(pango_font_description_get_family(drawn.get()));
}

// Whether a glyph name stands for the letter: the letter itself ("A", "A.alt", "A_1") or its
// code point ("uni0041", "u0041").
bool namedFor(const char* name, char letter)
{
    const QByteArray glyph(name);
    // Four uppercase hex digits: 'A' (65) gives "0041".
    const QByteArray code = QByteArray::number(int(letter), 16).toUpper().rightJustified(4, '0');
    return glyph == QByteArray(1, letter) || glyph.startsWith(QByteArray(1, letter) + '.')
        || glyph.startsWith(QByteArray(1, letter) + '_') || glyph == "uni" + code || glyph == "u" + code;
}

}  // namespace

QString TextLayout::familyDrawnFor(const QString& fontName) { return drawnFamily(loadedFont(fontName)); }

QString TextLayout::sansSerifFamily()
{
    // Set as a family: as a font name the hyphen would read as a style separator.
    const FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), "sans-serif");
    // Loads the sans-serif family at size 12.
    pango_font_description_set_absolute_size(description.get(), 12 * PANGO_SCALE);
    return drawnFamily(loadedFont(description.get()));
}

bool TextLayout::isListedFamily(const QString& name)
{
    // Trimmed, as fontDescription trims a style's font name.
    return isFamily(pango_cairo_font_map_get_default(), name.trimmed().toUtf8());
}

bool TextLayout::drawsLatinLetters(const QString& family)
{
    const GObjectRef<PangoFont> font = loadedFont(family);
    // Pango's HarfBuzz font belongs to the Pango font.
    hb_font_t* shaping = font ? pango_font_get_hb_font(font.get()) : nullptr;
    if (!shaping)
        return false;
    for (const char* letters : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"}) {
        for (const char* letter = letters; *letter; ++letter) {
            hb_codepoint_t glyph = 0;
            // Any Latin letter without a glyph fails the whole family.
            if (!hb_font_get_nominal_glyph(shaping, hb_codepoint_t(*letter), &glyph))
                return false;
            char name[64] = {};
            // Glyphs with no name, or an empty one, pass; only a name that belongs to something
            // other than the letter fails.
            if (hb_font_get_glyph_name(shaping, glyph, name, sizeof name) && name[0] && !namedFor(name, *letter))
                return false;
        }
    }
    return true;
}

}  // namespace korv::platform
