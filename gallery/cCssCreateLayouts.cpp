// The gallery layouts: float cells with width breakpoints, and one CSS grid with column
// breakpoints; each also as the variant with a pattern and breakpoints of its own.
#include "gallery/CssText.h"
#include "gallery/cCssCreate.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"

#include <array>
#include <span>
#include <utility>

using korv::gallery::CssArguments;
using korv::gallery::CssText;
using korv::gallery::PatternArguments;

namespace {

// A float band: up to its maximum width the cells take this item of the column widths.
struct FloatBand {
    // The max-width in pixels of the band's media rule.
    int maxWidth;
    // The index into a.columnWidths whose text sets the cells' width in this band.
    int item;
};
// Widest band first: a narrow window matches several max-width rules, and the one written last
// wins. At 1000 px the 8000, 1600, 1400 and 1100 bands all match, so the 1100 band's item 3 sets
// the width. Items 0 to 4 use the first five column widths.
constexpr std::array<FloatBand, 5> kFloatBands{{{8000, 0}, {1600, 1}, {1400, 2}, {1100, 3}, {900, 4}}};
// At this width and below one photo takes the row.
constexpr int kFloatNarrow = 700;
// The pattern variant gives item 0 to both of its widest bands, so it reads only the first four
// column widths, and one photo a row starts at 640 px.
constexpr std::array<FloatBand, 5> kPatternFloatBands{{{6000, 0}, {2000, 0}, {1242, 1}, {1000, 2}, {750, 3}}};
constexpr int kPatternFloatNarrow = 640;

// A grid band: from its minimum width on, this many of N columns.
struct GridBand {
    // The min-width in pixels from which the band's rule applies.
    int minWidth;
    // Maps the requested column count n to this band's count by integer division.
    int (*columns)(int n);
};
// Narrowest first, so on a wide window the last matching min-width rule wins. With columnCount 6
// the bands give 2, 3, 5, 5 and 6 columns; with 0 every band gives 0.
constexpr std::array<GridBand, 5> kGridBands{{
    {400, [](int n) { return n - 2 * (n / 3); }},
    {700, [](int n) { return n - n / 2; }},
    {1200, [](int n) { return n - n / 4; }},
    {1400, [](int n) { return n - n / 6; }},
    {1600, [](int n) { return n; }},
}};
// Two more steps than the plain bands; with columnCount 6 they give 2, 3, 4, 5, 5, 5 and 6
// columns.
constexpr std::array<GridBand, 7> kPatternGridBands{{
    {400, [](int n) { return n - 2 * (n / 3); }},
    {700, [](int n) { return n - n / 2; }},
    {1000, [](int n) { return n - n / 3; }},
    {1200, [](int n) { return n - n / 4; }},
    {1400, [](int n) { return n - n / 5; }},
    {1600, [](int n) { return n - n / 6; }},
    {1800, [](int n) { return n; }},
}};

// Joined to galleryFolderPath by plain concatenation, so that path has to end with its separator.
const QString kStylesheet = QStringLiteral("QVcss/qvGScss.css");

// @charset only counts as the very first text of a stylesheet, so both gallery builders call this
// before anything else.
void charset(CssText& css)
{
    css.line(QStringLiteral("@charset \"UTF-8\";"));
    css.line(QString());
}

// One media rule around the cells' declarations.
void floatBreakpoint(CssText& css, int maxWidth, const QStringList& cell)
{
    // css.open leaves its rule unclosed, so the first brace closes the .qvLMresponsive rule and
    // the second closes the media rule.
    css.line(QStringLiteral("@media only screen and (max-width: %1px){").arg(maxWidth));
    css.open(QStringLiteral(".qvLMresponsive"), cell);
    css.line(QStringLiteral("}"));
    css.line(QStringLiteral("}"));
    css.line(QString());
}

void floatBreakpoints(CssText& css, const CssArguments& a, std::span<const FloatBand> bands, int narrow)
{
    for (size_t i = 0; i < bands.size(); ++i) {
        // QStringList::value gives an empty text for an index past the list's end, which is then
        // written as "width: %;".
        const QString width = a.columnWidths.value(bands[i].item);
        QStringList cell{QStringLiteral("width: ") + width + QStringLiteral("%;")};
        // The widest band limits the height, the narrower ones its maximum.
        if (a.thumbnailAction == 1)
            cell << (i == 0 ? QStringLiteral("height: ") : QStringLiteral("max-height: ")) + width + QStringLiteral("%;");
        cell << QStringLiteral("margin: 1% 0;");
        floatBreakpoint(css, bands[i].maxWidth, cell);
    }
    // One photo takes the row, and the float is cleared.
    QStringList cell{QStringLiteral("width: 100%;")};
    if (a.thumbnailAction == 1)
        cell << QStringLiteral("max-height: 100%;");
    cell << QString() << QStringLiteral("content: \"\";") << QStringLiteral("display: table;")
         << QStringLiteral("clear: both;");
    // Written after all the bands so that, at 700 px and below (640 with a pattern), it overrides
    // them. It sets the full width and clears the floats.
    floatBreakpoint(css, narrow, cell);
}

void gridBreakpoints(CssText& css, std::span<const GridBand> bands, int columnCount)
{
    for (const GridBand& band : bands) {
        // The declaration line ends in "}}", which closes both the selector rule and the media
        // rule.
        css.line(QStringLiteral("@media (min-width: %1px) {").arg(band.minWidth));
        css.line(QStringLiteral(".qvLMimages { grid-template-columns: repeat(%1, 1fr); }}").arg(band.columns(columnCount)));
        css.line(QString());
    }
}

}  // namespace

// The handle is moved in, and later writes go through it instead of through galleryFolderPath.
cCssCreate::cCssCreate(korv::platform::HeldFolder galleryFolder) : m_galleryFolder(std::move(galleryFolder)) {}

// Writes myCsscode, so each caller sets it first. Without a held folder the path is opened as
// given through writeStylesheet. With one, writeBelow resolves the same path against the handle,
// and a failure is logged with its reason and returned in the result.
StylesheetWrite cCssCreate::writeGalleryStylesheet(const CssArguments& a) const
{
    const QString path = a.galleryFolderPath + kStylesheet;
    if (!m_galleryFolder.isOpen())
        return writeStylesheet(a.galleryFolderPath, path, myCsscode);
    StylesheetWrite result;
    result.path = path;
    result.written = korv::platform::AtomicFile::writeBelow(m_galleryFolder, path, myCsscode.toUtf8(), &result.reason);
    if (!result.written)
        korv::platform::Log::line(QStringLiteral("Cannot write %1: %2").arg(path, result.reason));
    return result;
}

// Each public builder forwards to one of the two layout builders. A null pattern selects the plain
// breakpoint tables; a pattern selects the variant's.
StylesheetWrite cCssCreate::hCreateCss9(const CssArguments& a) { return floatStylesheet(a, nullptr); }

StylesheetWrite cCssCreate::hCreateCss(const CssArguments& a, const PatternArguments& pattern)
{
    return floatStylesheet(a, &pattern);
}

StylesheetWrite cCssCreate::hCreateCssGridMod9(const CssArguments& a, int columnCount)
{
    return gridStylesheet(a, columnCount, nullptr);
}

StylesheetWrite cCssCreate::hCreateCssGridMod2(const CssArguments& a, const PatternArguments& pattern, int columnCount)
{
    return gridStylesheet(a, columnCount, &pattern);
}

StylesheetWrite cCssCreate::floatStylesheet(const CssArguments& a, const PatternArguments* pattern)
{
    // Set before any rule is composed, since the rules below carry font().
    myFontFamilyChoice = fontDeclaration(a.fontFamilyName);
    CssText css;
    charset(css);
    headBlock(css, a, Layout::Float, pattern);

    css.rule(QStringLiteral("div.qvLMimg img"),
             QStringList{font(), QStringLiteral("max-width: 100%;"),
                         QStringLiteral("max-height: %1px;").arg(a.thumbnailHeight),
                         QStringLiteral("border-radius:") + a.thumbnailBorderRadius + QStringLiteral("px;")}
                 + thumbnailBorder(a) + QStringList{QStringLiteral("display:block;"), QStringLiteral("margin:auto;")});
    // With magnify on hover, the thumbnail keeps auto sizes and gets the hover lines and the zoom
    // rule. Otherwise it fills its cell's width at its own height ratio.
    if (a.magnifyOnHover == 1) {
        css.rule(QStringLiteral(".qvLMimg img"),
                 QStringList{font(), QStringLiteral("max-width: auto;"), QStringLiteral("max-height: auto;")}
                     + thumbnailBorder(a) + QStringList{thumbnailShadow(a)} + hoverLines());
        css.rule(QStringLiteral(".qvLMimg img:hover"), hoverZoom());
    } else {
        css.rule(QStringLiteral(".qvLMimg img"),
                 QStringList{font(), QStringLiteral("width: 100%;"), QStringLiteral("height: auto;")}
                     + thumbnailBorder(a) + QStringList{thumbnailShadow(a)});
    }
    firstCaptionBlock(css, a);
    css.rule(QStringLiteral(".qvLMimg"), QStringList{font()} + thumbnailBackground(a));
    cellRule(css, a);
    if (pattern)
        floatBreakpoints(css, a, kPatternFloatBands, kPatternFloatNarrow);
    else
        floatBreakpoints(css, a, kFloatBands, kFloatNarrow);
    tailBlock(css, a);

    // Kept for the caller, and read by writeGalleryStylesheet, which writes this text.
    myCsscode = css.text;
    return writeGalleryStylesheet(a);
}

StylesheetWrite cCssCreate::gridStylesheet(const CssArguments& a, int columnCount, const PatternArguments* pattern)
{
    myFontFamilyChoice = fontDeclaration(a.fontFamilyName);
    CssText css;
    charset(css);
    headBlock(css, a, Layout::Grid, pattern);

    css.rule(QStringLiteral(".qvLMimg"), {QStringLiteral("display: block;"), QStringLiteral("width: 90%;"),
                                          QStringLiteral("margin-left: auto;"), QStringLiteral("margin-right: auto;")});
    css.rule(QStringLiteral("img"), {QStringLiteral("display:block;"), QStringLiteral("max-width: 100%;"),
                                     QStringLiteral("max-height: 100%;")});
    // There is no grid-template-columns here: the media rules from gridBreakpoints add them, so
    // below 400 px the grid has only its implicit single column.
    css.rule(QStringLiteral(".qvLMimages"),
             {QStringLiteral("max-width: 100%;"), QStringLiteral("margin: 0 auto;"), QStringLiteral("display: grid;"),
              QStringLiteral("grid-gap: 1rem;"), QStringLiteral("align-items: center;")});
    css.line(QString());
    // Without magnify, the cell itself gets the background and a fixed height of thumbnailHeight
    // pixels.
    if (a.magnifyOnHover == 1) {
        css.rule(QStringLiteral(".qvLMimg img"),
                 QStringList{font()} + thumbnailBorder(a) + QStringList{thumbnailShadow(a)} + hoverLines());
        css.rule(QStringLiteral(".qvLMimg img:hover"), hoverZoom());
    } else {
        css.rule(QStringLiteral(".qvLMimg"), QStringList{font()} + thumbnailBackground(a)
                                                 + QStringList{QStringLiteral("height: %1px;").arg(a.thumbnailHeight)});
        css.rule(QStringLiteral(".qvLMimg img"), QStringList{font()} + thumbnailBorder(a) + QStringList{thumbnailShadow(a)});
    }
    firstCaptionBlock(css, a);
    cellRule(css, a);
    if (pattern)
        gridBreakpoints(css, kPatternGridBands, columnCount);
    else
        gridBreakpoints(css, kGridBands, columnCount);
    tailBlock(css, a);

    myCsscode = css.text;
    return writeGalleryStylesheet(a);
}
