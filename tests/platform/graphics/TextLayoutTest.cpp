/*
 * Checks TextLayout's measuring, wrapping, alignment and drawing in DejaVu Sans. It compares sizes
 * across styles and counts or locates inked pixels in BitmapContext renders. The style helper
 * fixes the font and size, so differences come only from the field a check changes. render sizes a
 * context to the layout's rounded-up size plus a margin on each side, so strokes and slants that
 * stray past the box still land in the image. Pixels are read through pixelUp, and the checks
 * treat its row 0 as the bottom of the image.
 */
#include "support/PixelProbe.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korv::platform;
using korv::test::inkCount;
using korv::test::pixelUp;

namespace {

TextStyle style(double size = 40)
{
    TextStyle s;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.size = size;
    return s;
}

Image render(const TextLayout& layout, int margin = 0)
{
    const Size size = layout.size();
    // Rounding up keeps a fractional layout size from clipping the last column or row; a margin of
    // 10 adds 20 pixels each way.
    BitmapContext context(int(std::ceil(size.width)) + 2 * margin, int(std::ceil(size.height)) + 2 * margin);
    layout.draw(context, {double(margin), double(margin)});
    return context.makeImage();
}

}  // namespace

TEST(GraphicsText, WidthGrowsWithLengthAndLetterSpacing)
{
    const double two = TextLayout(QStringLiteral("AB"), style()).size().width;
    const double four = TextLayout(QStringLiteral("ABAB"), style()).size().width;
    EXPECT_GT(two, 0);
    // Two copies of the same pair should be twice as wide, with 2 points of slack for rounding
    // between the letters.
    EXPECT_NEAR(four, 2 * two, 2.0);

    TextStyle spaced = style();
    spaced.kerning = 10;
    const double fourSpaced = TextLayout(QStringLiteral("ABAB"), spaced).size().width;
    // Ten points more for every letter, the last one included.
    EXPECT_NEAR(fourSpaced - four, 40, 0.5);
}

TEST(GraphicsText, SizeIsInPointsAtSeventyTwoDpi)
{
    const Size small = TextLayout(QStringLiteral("Harbour"), style(20)).size();
    const Size large = TextLayout(QStringLiteral("Harbour"), style(40)).size();
    // Doubling the point size doubles both extents within a pixel, so measurements scale linearly
    // with size.
    EXPECT_NEAR(large.width, 2 * small.width, 1.0);
    EXPECT_NEAR(large.height, 2 * small.height, 1.0);
    // A line of a 40-point font is somewhat more than 40 pixels high.
    EXPECT_GT(large.height, 40);
    EXPECT_LT(large.height, 60);
}

TEST(GraphicsText, LineSpacingAndWrapping)
{
    const double one = TextLayout(QStringLiteral("A"), style()).size().height;
    // An empty string measures zero high, not as one empty line.
    EXPECT_EQ(TextLayout(QString(), style()).size().height, 0);
    const double two = TextLayout(QStringLiteral("A\nB"), style()).size().height;
    // Two lines are exactly twice one line's height, so no gap is added by default. lineSpacing 15
    // adds 15 for the single gap between two lines.
    EXPECT_NEAR(two, 2 * one, 1.0);
    TextStyle spaced = style();
    spaced.lineSpacing = 15;
    EXPECT_NEAR(TextLayout(QStringLiteral("A\nB"), spaced).size().height, two + 15, 1.0);

    // The third argument is the wrap width. Six words at 40 points cannot fit in 150, so the
    // layout must stay within 150 wide and break into more than two lines.
    const TextLayout wrapped(QStringLiteral("one two three four five six"), style(), 150);
    EXPECT_LE(wrapped.size().width, 150);
    EXPECT_GT(wrapped.size().height, 2 * one);
}

TEST(GraphicsText, DrawnInsideItsBoxFromTheBottomLeft)
{
    const TextLayout layout(QStringLiteral("Hg"), style());
    BitmapContext context(200, 200);
    layout.draw(context, {50, 20});
    const Image image = context.makeImage();
    int inside = 0, outside = 0;
    const Size size = layout.size();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool ink = pixelUp(image, x, y).a > 0;
            // The box is widened by a pixel on each side for rounding. (50, 20) is its lower left
            // corner with y up, and no ink may fall outside it.
            const bool inBox = x >= 49 && x <= 51 + size.width && y >= 19 && y <= 21 + size.height;
            (inBox ? inside : outside) += ink;
        }
    }
    // More than 200 inked pixels inside shows the text was actually drawn.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST(GraphicsText, LongLinesAreDrawnToTheirEnd)
{
    // Every glyph of a long line is in the outline, the last ones included.
    const TextLayout layout(QStringLiteral("The harbour at dawn, seen from the old pier, 2024"), style(40));
    // path gives the outline placed at the given origin. Its right edge must land within 6 of the
    // measured width, so glyphs at the end of a line over 900 wide are still present.
    const Rect ink = layout.path({0, 0}).bounds();
    EXPECT_GT(layout.size().width, 900);
    EXPECT_NEAR(ink.x + ink.width, layout.size().width, 6);

    TextStyle justified = style(20);
    justified.alignment = TextAlignment::Justified;
    const TextLayout paragraph(QStringLiteral("a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iii"), justified, 300);
    // Justified text wrapped at 300 spreads its lines to the full width, so the outline is within
    // 4 of 300 wide.
    EXPECT_NEAR(paragraph.path({0, 0}).bounds().width, 300, 4);
}

TEST(GraphicsText, AlignmentMovesShortLines)
{
    auto firstInkColumnOfLastLine = [](TextAlignment alignment) {
        TextStyle s = style(30);
        s.alignment = alignment;
        // With y up, the short second line "I" lies in the lower half of the image. Scanning only
        // that half, column by column, finds where that line starts.
        const Image image = render(TextLayout(QStringLiteral("WWWWWW\nI"), s));
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height() / 2; ++y) {
                if (pixelUp(image, x, y).a > 0)
                    return x;
            }
        }
        return -1;
    };
    const int left = firstInkColumnOfLastLine(TextAlignment::Left);
    const int centre = firstInkColumnOfLastLine(TextAlignment::Center);
    const int right = firstInkColumnOfLastLine(TextAlignment::Right);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);

    // Justified lines of a wrapped paragraph reach the wrap width; the last line does not.
    auto firstLineRightEdge = [](TextAlignment alignment) {
        TextStyle s = style(20);
        s.alignment = alignment;
        const TextLayout layout(QStringLiteral("a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iii"), s, 300);
        // drawInRect is given a rectangle exactly the layout's height, so the first line sits at
        // the top. With y up, its rows are the last 22 of the image, which is where the scan below
        // looks.
        BitmapContext context(300, int(std::ceil(layout.size().height)));
        layout.drawInRect(context, {0, 0, 300, double(context.height())});
        const Image image = context.makeImage();
        int edge = -1;
        for (int y = image.height() - 22; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (pixelUp(image, x, y).a > 0)
                    edge = std::max(edge, x);
            }
        }
        return edge;
    };
    // The justified first line must reach column 294 of 300, and a left-aligned one must stop more
    // than 5 pixels short of it.
    EXPECT_GE(firstLineRightEdge(TextAlignment::Justified), 294);
    EXPECT_LT(firstLineRightEdge(TextAlignment::Left), firstLineRightEdge(TextAlignment::Justified) - 5);
}

TEST(GraphicsText, OutlineFillAndStroke)
{
    TextStyle filled = style(80);
    filled.color = {1, 0, 0, 1};
    TextStyle outlined = filled;
    outlined.strokeWidth = 3;
    TextStyle both = filled;
    // A negative strokeWidth both fills and strokes the letter, with strokeColor for the outline.
    // A positive one only strokes, leaving less ink than the filled letter.
    both.strokeWidth = -3;
    both.strokeColor = Color{0, 0, 1, 1};

    const Image f = render(TextLayout(QStringLiteral("O"), filled), 10);
    const Image o = render(TextLayout(QStringLiteral("O"), outlined), 10);
    const Image b = render(TextLayout(QStringLiteral("O"), both), 10);
    EXPECT_LT(inkCount(o), inkCount(f));
    EXPECT_GT(inkCount(b), inkCount(f));

    // Filled and outlined: red inside the stroke of the letter, blue along its edges.
    int red = 0, blue = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const auto p = pixelUp(b, x, y);
            // Only fully opaque pure red or pure blue pixels count, so blended edge pixels are
            // left out.
            red += p.r == 255 && p.a == 255;
            blue += p.b == 255 && p.a == 255;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

TEST(GraphicsText, SlantUnderlineAndShadow)
{
    TextStyle plain = style(60);
    TextStyle slanted = plain;
    slanted.obliqueness = 0.3;
    // A slanted "l" leans right: its top edge lies further right than its foot.
    auto lean = [](const Image& image) {
        // top and bottom start past the image's ends, so the first inked row replaces them; with y
        // up, top is the highest inked row.
        int top = -1, bottom = image.height();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (pixelUp(image, x, y).a > 0) {
                    top = std::max(top, y);
                    bottom = std::min(bottom, y);
                }
            }
        }
        auto rightmost = [&](int y) {
            int best = -1;
            for (int x = 0; x < image.width(); ++x) {
                if (pixelUp(image, x, y).a > 0)
                    best = x;
            }
            return best;
        };
        // Rows two pixels inside the extremes avoid the ends of the letter; the difference is how
        // far the top sits right of the foot.
        return rightmost(top - 2) - rightmost(bottom + 2);
    };
    EXPECT_NEAR(lean(render(TextLayout(QStringLiteral("l"), plain), 20)), 0, 1);
    // 0.3 of the letter's height (about 44 pixels) is some 13 pixels.
    EXPECT_NEAR(lean(render(TextLayout(QStringLiteral("l"), slanted), 20)), 13, 3);

    TextStyle underlined = plain;
    underlined.underline = UnderlineStyle::Single;
    TextStyle thick = plain;
    thick.underline = UnderlineStyle::Thick;
    // Adding a single underline adds ink, and Thick adds more than Single.
    const int base = inkCount(render(TextLayout(QStringLiteral("ooo"), plain)));
    const int single = inkCount(render(TextLayout(QStringLiteral("ooo"), underlined)));
    const int doubled = inkCount(render(TextLayout(QStringLiteral("ooo"), thick)));
    EXPECT_GT(single, base);
    EXPECT_GT(doubled, single);

    // The context's shadow falls under text like under any drawing.
    const TextLayout text(QStringLiteral("I"), style(60));
    BitmapContext context(100, 100);
    // Offsetting the shadow 8 right and 8 down puts a copy of the letter where the letter itself
    // has no ink, so the total ink grows.
    context.setShadow(8, -8, 0, Color::black());
    text.draw(context, {20, 20});
    BitmapContext noShadow(100, 100);
    text.draw(noShadow, {20, 20});
    EXPECT_GT(inkCount(context.makeImage()), inkCount(noShadow.makeImage()));
}

// A long outlined line drawn on a small context: only the glyphs that reach it, where they fall
// or by their shadow, are handed to the context, and the pixels are the whole outline's.
TEST(GraphicsText, OnlyTheGlyphsThatReachTheContextAreOutlined)
{
    TextStyle outlined = style(100);
    outlined.strokeWidth = 5;
    // Two thousand W at 100 points run far past a 200-wide context; the origin at -50000 puts the
    // visible window somewhere inside the line.
    const TextLayout text(QStringLiteral("W").repeated(2000), outlined);
    const Point origin{-50000, 30};
    const struct {
        const char* name;
        bool shadow;
    } cases[] = {{"plain", false}, {"with a shadow from 30,000 pixels away", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto context = [&] {
            BitmapContext drawing(200, 150);
            if (c.shadow)
                drawing.setShadow(-30000, 0, 2, Color{0, 0, 1, 1});
            return drawing;
        };
        BitmapContext part = context();
        text.draw(part, origin);
        EXPECT_GT(TextLayout::outlinesLastDrawn(), 0u);
        // Out of 2000 glyphs, the last draw must hand the context more than none but fewer than
        // 20, or fewer than 40 when the shadow brings in a second group.
        EXPECT_LT(TextLayout::outlinesLastDrawn(), c.shadow ? 40u : 20u);
        BitmapContext whole = context();
        whole.setLineWidth(5);
        // The reference strokes the whole line's path at the same width. Identical images show
        // that the glyphs left out would not have touched a single pixel.
        whole.strokePath(text.path(origin));
        EXPECT_FALSE(part.leftSomethingOut());
        EXPECT_GT(inkCount(part.makeImage()), 1000);
        EXPECT_EQ(part.makeImage().toQImage(), whole.makeImage().toQImage());
    }
}

TEST(GraphicsText, FontNamesWithStylesAndUnknownFonts)
{
    TextStyle bold = style();
    bold.bold = true;
    TextStyle boldByName = style();
    boldByName.fontName = QStringLiteral("DejaVu Sans Bold");
    const double regularWidth = TextLayout(QStringLiteral("Harbour"), style()).size().width;
    const double boldWidth = TextLayout(QStringLiteral("Harbour"), bold).size().width;
    EXPECT_GT(boldWidth, regularWidth);
    // Naming the bold face in fontName gives the same width, within 0.5, as setting bold on the
    // family.
    EXPECT_NEAR(TextLayout(QStringLiteral("Harbour"), boldByName).size().width, boldWidth, 0.5);

    TextStyle unknown = style();
    unknown.fontName = QStringLiteral("No Such Font 7");
    // An unknown family still measures wider than zero, while size 0 measures exactly zero.
    EXPECT_GT(TextLayout(QStringLiteral("Harbour"), unknown).size().width, 0);

    TextStyle empty = style(0);
    EXPECT_EQ(TextLayout(QStringLiteral("Harbour"), empty).size().width, 0);

    EXPECT_TRUE(TextLayout::availableFontFamilies().contains(QStringLiteral("DejaVu Sans")));
}

TEST(GraphicsText, SymbolFontsDoNotDrawLatinLetters)
{
    const struct {
        const char* family;
        bool latin;
    } families[] = {{"DejaVu Sans", true},  {"DejaVu Serif", true},       {"C059", true},
                    {"Nimbus Sans", true},  {"D050000L", false},          {"Standard Symbols PS", false},
                    {"Sans", true},         {"No Such Font 7", true}};
    // A generic family and an unknown name draw with what fontconfig gives for them.
    for (const auto& f : families) {
        SCOPED_TRACE(f.family);
        // drawsLatinLetters is false only for the two symbol families listed. A generic name and
        // an unknown name count as drawing Latin letters.
        EXPECT_EQ(TextLayout::drawsLatinLetters(QLatin1String(f.family)), f.latin);
    }
    // isListedFamily accepts the generic name serif and an installed symbol family, but not an
    // unknown name.
    EXPECT_TRUE(TextLayout::isListedFamily(QStringLiteral("serif")));
    EXPECT_TRUE(TextLayout::isListedFamily(QStringLiteral("D050000L")));
    EXPECT_FALSE(TextLayout::isListedFamily(QStringLiteral("No Such Font 7")));
    EXPECT_EQ(TextLayout::sansSerifFamily(), QStringLiteral("DejaVu Sans"));
}
