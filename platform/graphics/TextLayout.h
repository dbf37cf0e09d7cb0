#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Path.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korv::platform {

class BitmapContext;

enum class TextAlignment { Left, Center, Right, Justified };
// Underline styles by number: 0 none, 1 single, 2 thick.
enum class UnderlineStyle { None = 0, Single = 1, Thick = 2 };

// How a text looks. Sizes are points, which are pixels on a bitmap (72 dpi).
struct TextStyle {
    // A fontconfig family ("DejaVu Sans"), or a family followed by style words ("DejaVu Sans
    // Bold Oblique"); a name that matches no installed font falls back to fontconfig's choice.
    QString fontName = QStringLiteral("DejaVu Sans");
    double size = 12;
    bool bold = false;
    bool italic = false;
    Color color = Color::black();
    // Extra space after every character, the last one included.
    double kerning = 0;
    // Extra space between lines.
    double lineSpacing = 0;
    TextAlignment alignment = TextAlignment::Left;
    // Outline width in percent of the font size, with this sign convention: 0 fills the glyphs,
    // a positive width outlines them without filling, a negative one fills and outlines.
    double strokeWidth = 0;
    // Colour of the outline; the text colour when not given.
    std::optional<Color> strokeColor;
    // Slant: each point moves right by this factor times its height above the baseline.
    double obliqueness = 0;
    UnderlineStyle underline = UnderlineStyle::None;
};

// A text laid out with Pango: measured once, drawn as glyph outlines onto a BitmapContext, so
// the context's alpha, blend mode, shadow and clip apply to it as to any other drawing.
class TextLayout {
public:
    // A wrap width of 0 or less keeps every paragraph on one line.
    TextLayout(const QString& text, const TextStyle& style, double wrapWidth = 0);

    // Width of the widest line and height of all lines with their spacing; 0 × 0 for an empty
    // text or a size that is not positive.
    Size size() const { return m_size; }
    // The glyph outlines and underlines, with the bottom left of the layout box at the origin.
    Path path(Point origin) const;
    // The same, without the outlines (a glyph's contour, an underline) whose bounds, grown by
    // reach, meet none of the areas: filled, or stroked with lines reaching no further than
    // reach beyond the outline, it gives the same pixels within the areas as the whole path.
    Path path(Point origin, const std::vector<Rect>& areas, double reach) const;
    // Draws with the bottom left of the layout box at the point: only the outlines that can reach
    // the context's bitmap (BitmapContext::reachableAreas), so that a part of a long text costs
    // what that part holds. Fill and outline together cast one shadow.
    void draw(BitmapContext& context, Point origin) const;
    // How many outlines the last draw on this thread handed to its context (for tests).
    static size_t outlinesLastDrawn();
    // Draws with the top left of the layout box at the rectangle's top left corner.
    void drawInRect(BitmapContext& context, const Rect& rect) const;

    // Font families fontconfig knows, sorted, each once (a family two foundries offer is drawn
    // with the one fontconfig picks first).
    static QStringList availableFontFamilies();
    // The family a text of that font name is drawn with: the family itself when it is installed,
    // otherwise the one fontconfig puts in its place.
    static QString familyDrawnFor(const QString& fontName);
    // The family fontconfig gives for "sans-serif", as the text drawing resolves it.
    static QString sansSerifFamily();
    // Whether the font map lists the name as a family (case aside): an installed family, or one
    // of Pango's generic families ("Sans", "Serif", "Monospace", "System-ui"), which are drawn
    // with the family fontconfig gives for them.
    static bool isListedFamily(const QString& name);
    // Whether the family draws the Latin letters as letters: every one of A–Z and a–z has a
    // glyph, and where the font names its glyphs, the glyph is named for its letter. A symbol
    // font that puts dingbats or Greek at the Latin code points ("D050000L", "Standard Symbols
    // PS") does not.
    static bool drawsLatinLetters(const QString& family);

private:
    // One closed contour of m_path: its elements and the bounds of their points.
    struct Outline {
        size_t first = 0;
        size_t end = 0;
        Rect bounds;
    };

    TextStyle m_style;
    Size m_size;
    Path m_path;
    std::vector<Outline> m_outlines;
};

}  // namespace korv::platform
