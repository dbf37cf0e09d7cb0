// The stylesheet of a responsive tile page: a grid that fits as many columns as the window
// allows, tiles of one, four and nine cells, and the lightbox.
#include "gallery/CssText.h"
#include "gallery/cCssCreate.h"

using korv::gallery::CssText;
using korv::gallery::ResponsiveGridArguments;
using korv::gallery::emptyContent;

// Composes in a fixed order: reset, container, hover zoom, pattern, tile grid, captions,
// description and lightbox. The text is kept in myResponsiveGridCsscode before it is written.
StylesheetWrite cCssCreate::hCreateResponsiveGridCss(const ResponsiveGridArguments& a)
{
    // Set first, because font() in the description and lightbox caption below gives the
    // declaration of this call.
    myFontFamilyChoice = fontDeclaration(a.fontFamilyName);
    CssText css;
    resetRule(css);

    css.line(QStringLiteral("/* Responsive grid container */"));
    css.rule(QStringLiteral(".qvlmrResponsiveGrid-container"),
             {QStringLiteral("max-width: 1200px;"), QStringLiteral("margin: 0 auto;")});
    // css.open leaves the rule open, and the last declaration ends in ";}" to close it. The fixed
    // box behind the page, at z-index -1, paints pageBackgroundColor across the whole window.
    css.open(QStringLiteral(".qvlmrResponsiveGrid-container::after"),
             {emptyContent(), QStringLiteral("top: 0;"), QStringLiteral("left: 0;"), QStringLiteral("position: fixed;"),
              QStringLiteral("z-index: -1;"), QStringLiteral("width: 100%;"), QStringLiteral("height: 100%;"),
              QStringLiteral("background-color:") + a.pageBackgroundColor + QStringLiteral(";}")});
    css.line(QString());
    // The large tile's hover rule reuses hoverZoom(), with an empty entry put in at index 1 and
    // "}" appended to its last entry to close the rule that css.open leaves open. The insert at 1
    // and last() need hoverZoom() to give at least one entry.
    if (a.magnifyOnHover == 1) {
        css.rule(QStringLiteral(".qvlmrImage img:hover"), hoverZoom());
        QStringList large = hoverZoom();
        large.insert(1, QString());
        large.last() += QLatin1Char('}');
        css.open(QStringLiteral(".qvlmrImage4 img:hover"), large);
        css.line(QString());
        css.rule(QStringLiteral(".qvlmrImage img"), hoverLines());
        // Left open by css.open and closed by the brace line after it.
        css.open(QStringLiteral(".qvlmrImage4 img"), hoverLines());
        css.line(QStringLiteral("}"));
    }
    // The pattern goes behind the container only when patternEnabled is 1; the .qvSsPatternBox
    // rule below is written either way.
    if (a.pattern.patternEnabled == 1) {
        const QStringList pattern = patternLines(a.pattern);
        css.rule(QStringLiteral(".qvlmrResponsiveGrid-container::before"),
                 QStringList{emptyContent()} + pattern
                     + QStringList{QStringLiteral("top: 0;"), QStringLiteral("left: 0;"), QStringLiteral("position: fixed;"),
                                   QStringLiteral("width: 100%;"), QStringLiteral("height: 100%;")});
    }
    css.rule(QStringLiteral(".qvSsPatternBox"), patternBox());
    css.rule(QStringLiteral("body, html"), {QStringLiteral("height: 100%;")});
    css.rule(QStringLiteral("body.blurred > *"), {QStringLiteral("-webkit-filter: blur(2px);")});
    // auto-fill fits as many columns as the width allows. With the 1200 px container, a 200 px
    // minimum and the 6 px gap, 5 columns fit (5 × 200 + 4 × 6 = 1024, while 6 would need 1230).
    // Dense flow lets single tiles fill the holes left by the spanned ones.
    css.rule(QStringLiteral(".qvlmrGrid"),
             {QStringLiteral("display: grid;"),
              QStringLiteral("grid-template-columns: repeat(auto-fill, minmax(") + a.gridColumnMinWidth
                  + QStringLiteral("px, 1fr));"),
              QStringLiteral("grid-template-rows: repeat(auto-fill, minmax(") + a.gridRowMinHeight
                  + QStringLiteral("px, 1fr));"),
              QStringLiteral("grid-gap: 6px;"), QStringLiteral("grid-auto-flow: row dense;")});
    css.rule(QStringLiteral(".qvlmrImage"), {QStringLiteral("position: relative;")});
    // A vertical tile takes 2 × 2 cells, and .qvlmrImage4 below takes 3 × 3.
    css.rule(QStringLiteral(".qvlmrImageVertical"),
             {QStringLiteral("position: relative;"), QStringLiteral("grid-row: span 2;"), QStringLiteral("grid-column: span 2;")});
    css.rule(QStringLiteral(".qvlmrImageVertical, .qvlmrImageVertical img"),
             {QStringLiteral("width: 100%;"), QStringLiteral("height: 100%;")});
    css.rule(QStringLiteral(".qvlmrImageVertical img"), {QStringLiteral("object-fit: cover;")});
    css.rule(QStringLiteral(".qvlmrImage4"),
             {QStringLiteral("position: relative;"), QStringLiteral("grid-row: span 3;"), QStringLiteral("grid-column: span 3;")});
    css.rule(QStringLiteral(".qvlmrImage4, .qvlmrImage4 img"), {QStringLiteral("width: 100%;"), QStringLiteral("height: 100%;")});
    css.line(QStringLiteral("/* Caption text */"));
    css.rule(QStringLiteral(".qvSsText"), captionText(a.captionFontWeight, a.captionColor, a.captionFontSize, a.captionTextAlign));
    css.rule(QStringLiteral(".qvSsRef"),
             {QStringLiteral("position: absolute;"), QStringLiteral("bottom: -30px;"), QStringLiteral("right: 0;")});
    css.rule(QStringLiteral(".qvlmrRgDescription"),
             {QStringLiteral("padding: 8px 12px;"), font(), QStringLiteral("font-size:") + a.descriptionFontSize + ';',
              QStringLiteral("font-weight:") + a.descriptionFontWeight + ';',
              QStringLiteral("color:") + a.descriptionColor + ';',
              QStringLiteral("text-align:") + a.descriptionTextAlign + ';', QStringLiteral("position: relative;"),
              QStringLiteral("margin: auto;"), QStringLiteral("margin-top: 20px;"), QStringLiteral("margin-bottom: 20px;")});

    css.line(QStringLiteral("/***** BEGIN: light box *****/"));
    // The lightbox rule is written by hand around lightboxBox's lines, each on its own line, and
    // closed with a blank line after it.
    css.text += QStringLiteral(".qvLMlightbox{\n");
    // backdropColor turns the colour and opacity into the rgba() values that lightboxBox wraps.
    for (const QString& declaration : lightboxBox(backdropColor(a.lightboxBackgroundColor, a.lightboxBackgroundOpacity)))
        css.line(declaration);
    css.text += QStringLiteral("}\n\n");
    css.rule(QStringLiteral(".qvLMlightbox img"),
             {QStringLiteral("display: block;"), QStringLiteral("position: absolute;"),
              QStringLiteral("border: 4px solid #000000;"), QStringLiteral("box-shadow: 10px 10px 10px #000000;")});
    // The caption bar's declarations come from the caption alignment; the paragraph's come from
    // the caption's weight, colour and size.
    lightboxTail(css, lightboxCaption(a.captionTextAlign),
                 {QStringLiteral("margin: 0 auto;"), QStringLiteral("max-width: 70%;"),
                  QStringLiteral("display: inline-block;"), QStringLiteral("*display: inline;"), QStringLiteral("zoom: 1;"),
                  QStringLiteral("padding: 10px;"), QStringLiteral("font-weight:") + a.captionFontWeight + ';',
                  QStringLiteral("color: ") + a.captionColor + ';', QStringLiteral("font-size: ") + a.captionFontSize + ';',
                  QStringLiteral("line-height: 18px;"), font()});

    myResponsiveGridCsscode = css.text;
    // The folder is made, with its icon, when missing, and the file is then written into it.
    return writeIntoOwnFolder(a.galleryFolderPath + QStringLiteral("QVResponsiveGridCss/"),
                              QStringLiteral("qvlmrResponsiveGrid.css"), myResponsiveGridCsscode);
}
