// The two gallery layouts: float cells with width breakpoints, and one CSS grid with column
// breakpoints.
#include "gallery/CssText.h"
#include "gallery/cCssCreate.h"

#include <array>

using korv::gallery::CssArguments;
using korv::gallery::CssText;

namespace {

// The float layout's bands, widest first: the widths come from the column widths' items 0 to 4.
constexpr std::array<int, 5> kFloatBreakpoints{8000, 1600, 1400, 1100, 900};

// The grid layout's bands: from each minimum width on, this many of N columns.
struct GridBand {
    int minWidth;
    int (*columns)(int n);
};
constexpr std::array<GridBand, 5> kGridBands{{
    {400, [](int n) { return n - 2 * (n / 3); }},
    {700, [](int n) { return n - n / 2; }},
    {1200, [](int n) { return n - n / 4; }},
    {1400, [](int n) { return n - n / 6; }},
    {1600, [](int n) { return n; }},
}};

}  // namespace

StylesheetWrite cCssCreate::hCreateCss9(const CssArguments& a)
{
    myFontFamilyChoice = fontDeclaration(a.fontFamilyName);
    CssText css;
    css.line(QStringLiteral("@charset \"UTF-8\";"));
    css.line(QString());
    headBlock(css, a, false);

    css.rule(QStringLiteral("div.qvLMimg img"),
             QStringList{font(), QStringLiteral("max-width: 100%;"),
                         QStringLiteral("max-height: %1px;").arg(a.thumbnailHeight),
                         QStringLiteral("border-radius:") + a.thumbnailBorderRadius + QStringLiteral("px;")}
                 + thumbnailBorder(a) + QStringList{QStringLiteral("display:block;"), QStringLiteral("margin:auto;")});
    if (a.magnifyOnHover == 1) {
        css.rule(QStringLiteral(".qvLMimg img"),
                 QStringList{font(), QStringLiteral("max-width: auto;"), QStringLiteral("max-height: auto;")}
                     + thumbnailBorder(a) + QStringList{thumbnailShadow(a)} + hoverLines());
        hoverZoomRule(css);
    } else {
        css.rule(QStringLiteral(".qvLMimg img"),
                 QStringList{font(), QStringLiteral("width: 100%;"), QStringLiteral("height: auto;")}
                     + thumbnailBorder(a) + QStringList{thumbnailShadow(a)});
    }
    firstCaptionBlock(css, a);
    css.rule(QStringLiteral(".qvLMimg"), QStringList{font()} + thumbnailBackground(a));
    cellRule(css, a);

    for (size_t i = 0; i < kFloatBreakpoints.size(); ++i) {
        const QString width = a.columnWidths.value(qsizetype(i));
        css.line(QStringLiteral("@media only screen and (max-width: %1px){").arg(kFloatBreakpoints[i]));
        QStringList cell{QStringLiteral("width: ") + width + QStringLiteral("%;")};
        if (a.thumbnailAction == 1)
            cell << (i == 0 ? QStringLiteral("height: ") : QStringLiteral("max-height: ")) + width + QStringLiteral("%;");
        cell << QStringLiteral("margin: 1% 0;");
        css.open(QStringLiteral(".qvLMresponsive"), cell);
        css.line(QStringLiteral("}"));
        css.line(QStringLiteral("}"));
        css.line(QString());
    }
    // At 700 px and below one photo takes the row, and the float is cleared.
    css.line(QStringLiteral("@media only screen and (max-width: 700px){"));
    QStringList narrow{QStringLiteral("width: 100%;")};
    if (a.thumbnailAction == 1)
        narrow << QStringLiteral("max-height: 100%;");
    narrow << QString() << QStringLiteral("content: \"\";") << QStringLiteral("display: table;")
           << QStringLiteral("clear: both;");
    css.open(QStringLiteral(".qvLMresponsive"), narrow);
    css.line(QStringLiteral("}"));
    css.line(QStringLiteral("}"));
    css.line(QString());

    tailBlock(css, a);
    myCsscode = css.text;
    return writeGalleryStylesheet(a.galleryFolderPath);
}

StylesheetWrite cCssCreate::hCreateCssGridMod9(const CssArguments& a, int columnCount)
{
    myFontFamilyChoice = fontDeclaration(a.fontFamilyName);
    CssText css;
    css.line(QStringLiteral("@charset \"UTF-8\";"));
    css.line(QString());
    headBlock(css, a, true);

    css.rule(QStringLiteral(".qvLMimg"), {QStringLiteral("display: block;"), QStringLiteral("width: 90%;"),
                                          QStringLiteral("margin-left: auto;"), QStringLiteral("margin-right: auto;")});
    css.rule(QStringLiteral("img"), {QStringLiteral("display:block;"), QStringLiteral("max-width: 100%;"),
                                     QStringLiteral("max-height: 100%;")});
    css.rule(QStringLiteral(".qvLMimages"),
             {QStringLiteral("max-width: 100%;"), QStringLiteral("margin: 0 auto;"), QStringLiteral("display: grid;"),
              QStringLiteral("grid-gap: 1rem;"), QStringLiteral("align-items: center;")});
    css.line(QString());
    if (a.magnifyOnHover == 1) {
        css.rule(QStringLiteral(".qvLMimg img"),
                 QStringList{font()} + thumbnailBorder(a) + QStringList{thumbnailShadow(a)} + hoverLines());
        hoverZoomRule(css);
    } else {
        css.rule(QStringLiteral(".qvLMimg"), QStringList{font()} + thumbnailBackground(a)
                                                 + QStringList{QStringLiteral("height: %1px;").arg(a.thumbnailHeight)});
        css.rule(QStringLiteral(".qvLMimg img"), QStringList{font()} + thumbnailBorder(a) + QStringList{thumbnailShadow(a)});
    }
    firstCaptionBlock(css, a);
    cellRule(css, a);

    for (const GridBand& band : kGridBands) {
        css.line(QStringLiteral("@media (min-width: %1px) {").arg(band.minWidth));
        css.line(QStringLiteral(".qvLMimages { grid-template-columns: repeat(%1, 1fr); }}").arg(band.columns(columnCount)));
        css.line(QString());
    }

    tailBlock(css, a);
    myCsscode = css.text;
    return writeGalleryStylesheet(a.galleryFolderPath);
}
