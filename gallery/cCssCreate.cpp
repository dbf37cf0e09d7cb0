// The pieces the stylesheets share: the web-font table, the head block, the caption blocks, the
// cell rule, the thumbnail pieces, the tail block with the lightbox, and the writes.
#include "gallery/cCssCreate.h"

#include "gallery/CssNumbers.h"
#include "gallery/CssText.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "services/cNSFileHandling.h"

#include <QImage>

#include <array>

using korv::gallery::ComponentColor;
using korv::gallery::CssArguments;
using korv::gallery::CssText;
using korv::gallery::emptyContent;
using korv::gallery::PatternArguments;

namespace {

// The fonts the pages link from the web-font service; Trirong is the one serif face.
constexpr std::array<const char*, 9> kSansSerifFonts{"Catamaran", "Exo",     "Exo 2", "Kanit", "Libre Franklin",
                                                    "Raleway",   "Roboto",  "Rubik", "Taviraj"};


}  // namespace

// Looks the name up in the sans-serif table; any other name, empty or misspelled, falls back to
// Trirong as a serif face. E.g. "Exo 2" gives "font-family: 'Exo 2', sans-serif;" followed by a
// line feed.
QString cCssCreate::fontDeclaration(const QString& fontFamilyName)
{
    for (const char* name : kSansSerifFonts)
        if (fontFamilyName == QLatin1String(name))
            return QStringLiteral("font-family: '%1', sans-serif;\n").arg(fontFamilyName);
    return QStringLiteral("font-family: 'Trirong', serif;\n");
}

// myFontFamilyChoice is used without its last character; when it holds a declaration as
// fontDeclaration builds it, that character is the line feed, so each rule takes it as one line.
QString cCssCreate::font() const { return myFontFamilyChoice.chopped(1); }

// Writes the container rules, the page backdrop, the pattern rules when a pattern is passed, then
// the body and cell rules. A pattern is drawn only when patternEnabled is 1, but for the float
// layout the .qvSsPatternBox rule is written whenever a pattern is passed at all.
void cCssCreate::headBlock(CssText& css, const CssArguments& a, Layout layout, const PatternArguments* pattern) const
{
    const bool patterned = pattern && pattern->patternEnabled == 1;
    css.open(QStringLiteral(".QVlmTableBased-container"), {QStringLiteral("height: 100%;"), QStringLiteral("z-index: 2;")});
    // The brace is written by hand after css.open; the backdrop rule below carries its brace
    // inside its last declaration instead.
    css.line(QStringLiteral("}"));
    // The grid lays the pattern into the page's backdrop; the float layout lays it behind.
    QStringList backdrop{emptyContent()};
    if (patterned && layout == Layout::Grid)
        backdrop << patternLines(*pattern);
    // The backdrop takes z-index -10 only when a float-layout pattern is drawn in ::before; in
    // every other case it is -1.
    backdrop << QStringLiteral("top: 0;") << QStringLiteral("left: 0;") << QStringLiteral("position: fixed;")
             << (patterned && layout == Layout::Float ? QStringLiteral("z-index: -10;") : QStringLiteral("z-index: -1;"))
             << QStringLiteral("width: 100%;") << QStringLiteral("height: 100%;")
             << QStringLiteral("background-color:") + a.pageBackgroundColor + QStringLiteral(";}");
    css.open(QStringLiteral(".QVlmTableBased-container::after"), backdrop);
    css.line(QString());
    if (pattern && layout == Layout::Float) {
        if (patterned) {
            QStringList behind{emptyContent(),          QStringLiteral("top: 0;"),     QStringLiteral("left: 0;"),
                               QStringLiteral("position: fixed;"), QStringLiteral("width: 100%;"),
                               QStringLiteral("height: 100%;")};
            behind << patternLines(*pattern);
            // The pattern's last line, its opacity, gets the closing brace, as the backdrop's last
            // line does above.
            behind.last() += QLatin1Char('}');
            css.open(QStringLiteral(".QVlmTableBased-container::before"), behind);
            css.line(QString());
        }
        css.rule(QStringLiteral(".qvSsPatternBox"), patternBox());
    }
    QStringList page{QStringLiteral("height: 100%;")};
    // Only the grid layout pads the page.
    if (layout == Layout::Grid)
        page << QStringLiteral("padding: 1rem;");
    css.rule(QStringLiteral("body, html"), page);
    // The cell background is inserted as given, without the "#" that the thumbnail colours below
    // get.
    css.rule(QStringLiteral("div.qvLMimg"), {font(), QStringLiteral("background-color:") + a.cellBackgroundColor + ';'});
}

// The pattern file is addressed relative to the stylesheet, in QVlmPatterns one folder up; scale
// is written as a percentage and opacity as given.
QStringList cCssCreate::patternLines(const PatternArguments& pattern)
{
    return {QStringLiteral("background-image: url(../QVlmPatterns/") + pattern.patternFileName + QStringLiteral(");"),
            QStringLiteral("background-repeat: repeat;"),
            QStringLiteral("background-size: ") + pattern.patternScale + QStringLiteral("%;"),
            QStringLiteral("opacity: ") + pattern.patternOpacity + ';'};
}

// The same full-size box as the ::before layer, but placed absolutely and without the pattern.
QStringList cCssCreate::patternBox()
{
    return {emptyContent(),          QStringLiteral("top: 0;"),      QStringLiteral("left: 0;"),
            QStringLiteral("position: absolute;"), QStringLiteral("display: block;"), QStringLiteral("width: 100%;"),
            QStringLiteral("height: 100%;")};
}

// These div-qualified rules give the photo name no colour or size and the description its colour;
// the universal box-sizing rule follows them.
void cCssCreate::firstCaptionBlock(CssText& css, const CssArguments& a) const
{
    css.rule(QStringLiteral("div.qvLMphotoname"),
             {font(), QStringLiteral("padding: 1%;"), QStringLiteral("text-align:") + a.photoNameTextAlign + ';',
              QStringLiteral("font-weight:") + a.photoNameFontWeight + ';'});
    css.rule(QStringLiteral("div.qvLMdescription"),
             {font(), QStringLiteral("padding: 1%;"), QStringLiteral("color:") + a.descriptionColor + ';',
              QStringLiteral("text-align:") + a.descriptionTextAlign + ';',
              QStringLiteral("font-weight:") + a.descriptionFontWeight + ';'});
    css.rule(QStringLiteral("*"), {QStringLiteral("box-sizing: border-box;")});
}

// Each cell floats at a quarter of its row's width; thumbnailAction 1 also sets its height to a
// quarter.
void cCssCreate::cellRule(CssText& css, const CssArguments& a) const
{
    QStringList cell{font(), QStringLiteral("padding: 0.5%;"), QStringLiteral("float: left;"),
                     QStringLiteral("width: 24.99999%;")};
    if (a.thumbnailAction == 1)
        cell << QStringLiteral("height: 24.99999%;");
    css.rule(QStringLiteral(".qvLMresponsive"), cell);
}

// No declaration for an empty or "0" thickness; e.g. thickness "2" and colour "FF0000" give
// "border:2px solid #FF0000;".
QStringList cCssCreate::thumbnailBorder(const CssArguments& a)
{
    if (a.thumbnailBorderThickness.isEmpty() || a.thumbnailBorderThickness == QLatin1String("0"))
        return {};
    return {QStringLiteral("border:") + a.thumbnailBorderThickness + QStringLiteral("px solid #") + a.thumbnailColor + ';'};
}

// Written whatever the values, even all zero; the four arguments fill %1 to %4 in order.
QString cCssCreate::thumbnailShadow(const CssArguments& a)
{
    return QStringLiteral("box-shadow: %1px %2px %3px #%4;")
        .arg(a.thumbnailShadowXOffset, a.thumbnailShadowYOffset, a.thumbnailShadowThickness, a.thumbnailShadowColor);
}

// Shares thumbnailColor with the border; an empty colour writes no background.
QStringList cCssCreate::thumbnailBackground(const CssArguments& a)
{
    if (a.thumbnailColor.isEmpty())
        return {};
    return {QStringLiteral("background-color:#") + a.thumbnailColor + ';'};
}

QStringList cCssCreate::hoverLines()
{
    return {QStringLiteral("object-fit: cover;"), QStringLiteral("opacity: 1;"), QStringLiteral("transition: 0.5s;"),
            QStringLiteral("-webkit-transition: 0.3s;"), QStringLiteral("-moz-transition: 0.3s;")};
}

QStringList cCssCreate::hoverZoom()
{
    return {QStringLiteral("transform: scale(1.5);"), QStringLiteral("border-top-left-radius: 5px;"),
            QStringLiteral("border-top-right-radius: 5px;"), QStringLiteral("border-bottom-left-radius: 5px;"),
            QStringLiteral("border-bottom-right-radius: 5px;")};
}

QString cCssCreate::backdropColor(const ComponentColor& color, const QString& opacity)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(korv::gallery::sixDecimals(color.red * 255.0), korv::gallery::sixDecimals(color.green * 255.0),
             korv::gallery::sixDecimals(color.blue * 255.0), opacity);
}

// Writes the page-navigation, title, photo-name and description rules without the div qualifier,
// then the navigation links, then the lightbox rules through lightboxBox and lightboxTail.
void cCssCreate::tailBlock(CssText& css, const CssArguments& a) const
{
    const QStringList pageNav{font(), QStringLiteral("font-weight:900;"), QStringLiteral("color:#9595BA;"),
                              QStringLiteral("font-size:medium;"), QStringLiteral("color:#000000;")};
    css.rule(QStringLiteral(".qvLMpageNav"), pageNav);
    css.rule(QStringLiteral("div.qvLMpageNav"), pageNav);
    css.rule(QStringLiteral(".qvLMtitle"),
             {font(), QStringLiteral("font-size:") + a.titleFontSize + ';',
              QStringLiteral("font-weight:") + a.titleFontWeight + ';', QStringLiteral("color:") + a.titleColor + ';',
              QStringLiteral("text-align:") + a.titleTextAlign + ';'});
    // The top margin takes the thumbnail shadow thickness in px, so a thicker shadow moves the
    // name further down.
    css.rule(QStringLiteral(".qvLMphotoname"),
             {font(), QStringLiteral("padding: 1%;"), QStringLiteral("color:") + a.photoNameColor + ';',
              QStringLiteral("text-align:") + a.photoNameTextAlign + ';',
              QStringLiteral("font-size:") + a.photoNameFontSize + ';',
              QStringLiteral("font-weight:") + a.photoNameFontWeight + ';', QStringLiteral("display:block;"),
              QStringLiteral("margin-top:") + a.thumbnailShadowThickness + QStringLiteral("px;")});
    css.rule(QStringLiteral(".qvLMdescription"),
             {font(), QStringLiteral("padding: 1%;"), QStringLiteral("color:") + a.descriptionColor + ';',
              QStringLiteral("text-align:") + a.descriptionTextAlign + ';',
              QStringLiteral("font-size:") + a.descriptionFontSize + ';',
              QStringLiteral("font-weight:") + a.descriptionFontWeight + ';'});
    css.rule(QStringLiteral("#navBar a"),
             {QStringLiteral("display: inline-block;"), QStringLiteral("padding: 1px 4px;"),
              QStringLiteral("border: 1px solid #CCCCCC;"), QStringLiteral("border-radius: 4px 4px 4px 4px;"),
              QStringLiteral("color: #111111;"), QStringLiteral("background-color:#FFFFFF;")});

    css.line(QStringLiteral("/* light box */"));
    // This rule is built by hand: an opening line, one css.line per declaration, then the brace
    // and an empty line.
    css.text += QStringLiteral(".qvLMlightbox{\n");
    for (const QString& declaration : lightboxBox(backdropColor(a.lightboxBackgroundColor, a.lightboxBackgroundOpacity)))
        css.line(declaration);
    css.text += QStringLiteral("}\n\n");
    // Border and shadow colours get a "#" prefix; thickness, offsets and radius are written as
    // pixels.
    css.rule(QStringLiteral(".qvLMlightbox img"),
             {QStringLiteral("display: block;"), QStringLiteral("position: absolute;"),
              QStringLiteral("border: %1px solid #%2;").arg(a.lightboxBorderThickness, a.lightboxBorderColor),
              QStringLiteral("box-shadow: %1px %2px %3px #%4;")
                  .arg(a.lightboxShadowXOffset, a.lightboxShadowYOffset, a.lightboxShadowThickness, a.lightboxShadowColor),
              QStringLiteral("border-radius: ") + a.lightboxBorderRadius + QStringLiteral("px;")});
    // The lightbox rule's "-webkit-filter: none !important" overrides this blur for the lightbox
    // element.
    css.rule(QStringLiteral("body.blurred > *"), {QStringLiteral("-webkit-filter: blur(2px);")});
    // The caption paragraph keeps Roboto whatever font the gallery uses.
    lightboxTail(css, lightboxCaption(QStringLiteral("center")),
                 {QStringLiteral("margin: 0 auto;"), QStringLiteral("max-width: 70%;"),
                  QStringLiteral("display: inline-block;"), QStringLiteral("*display: inline;"), QStringLiteral("zoom: 1;"),
                  QStringLiteral("padding: 10px;"), QStringLiteral("color: #fff;"), QStringLiteral("font-size: 12px;"),
                  QStringLiteral("line-height: 18px;"), QStringLiteral("font-family: 'Roboto', sans-serif;")});
}

// The backdrop is the rgba() body that backdropColor builds; z-index 9997 keeps the box below the
// caption (9998) and the buttons (9999).
QStringList cCssCreate::lightboxBox(const QString& backdrop)
{
    return {QStringLiteral("cursor: pointer;"), QStringLiteral("position: fixed;"), QStringLiteral("width: 100%;"),
            QStringLiteral("height: 100%;"), QStringLiteral("top: 0;"), QStringLiteral("left: 0;"),
            QStringLiteral("background-color: rgba(") + backdrop + QStringLiteral(");"),
            QStringLiteral("-webkit-filter: none !important;"), QStringLiteral("z-index: 9997;")};
}

// Hidden until shown; the alignment is the only part the caller chooses.
QStringList cCssCreate::lightboxCaption(const QString& textAlign)
{
    return {QStringLiteral("display: none;"), QStringLiteral("position: absolute;"), QStringLiteral("left: 0;"),
            QStringLiteral("bottom: 0;"), QStringLiteral("width: 100%;"), QStringLiteral("text-align: ") + textAlign + ';',
            QStringLiteral("z-index: 9998;"), QStringLiteral("background: rgba(0, 0, 0, 0.7);")};
}

// Writes the spinner, the caption and its paragraph, the buttons and their hover state, then the
// close and navigation buttons. The spinner image is looked up beside the stylesheet, while the
// button images come from QVlmlightbox one folder up.
void cCssCreate::lightboxTail(CssText& css, const QStringList& caption, const QStringList& paragraph)
{
    css.rule(QStringLiteral(".qvLMlightbox_loading"),
             {QStringLiteral("background: url(loading.gif) center center no-repeat;"), QStringLiteral("width: 32px;"),
              QStringLiteral("height: 32px;"), QStringLiteral("margin: -16px 0 0 -16px;"),
              QStringLiteral("position: absolute;"), QStringLiteral("top: 50%;"), QStringLiteral("left: 50%;")});
    css.rule(QStringLiteral(".qvLMlightbox_caption"), caption);
    css.rule(QStringLiteral(".qvLMlightbox_caption p"), paragraph);
    css.rule(QStringLiteral(".qvLMlightbox_button"),
             {QStringLiteral("position: absolute;"), QStringLiteral("z-index: 9999;"),
              QStringLiteral("background: no-repeat center center;"), QStringLiteral("width: 32px;"),
              QStringLiteral("height: 32px;"), QStringLiteral("opacity: 0.4;"),
              QStringLiteral("-webkit-transition: all 0.3s;"), QStringLiteral("-moz-transition: all 0.3s;"),
              QStringLiteral("-ms-transition: all 0.3s;"), QStringLiteral("transition: all 0.3s;")});
    css.rule(QStringLiteral(".qvLMlightbox_button:hover,\n.qvLMlightbox_button:focus"),
             {QStringLiteral("opacity: 1;"), QStringLiteral("-webkit-transform: scale(1.4);"),
              QStringLiteral("-moz-transform: scale(1.4);"), QStringLiteral("-ms-transform: scale(1.4);"),
              QStringLiteral("transform: scale(1.4);")});
    css.rule(QStringLiteral(".qvLMlightbox_close"),
             {QStringLiteral("right: 10px;"), QStringLiteral("top: 10px;"),
              QStringLiteral("background-image: url(\"../QVlmlightbox/close.png\");")});
    // Centres the 32px buttons vertically: top at 50%, then back up by half their height.
    css.rule(QStringLiteral(".qvLMlightbox_nav"), {QStringLiteral("top: 50%;"), QStringLiteral("margin-top: -16px;")});
    css.rule(QStringLiteral(".qvLMlightbox_nav_next"),
             {QStringLiteral("right: 10px;"), QStringLiteral("background-image: url(\"../QVlmlightbox/next.png\");")});
    css.rule(QStringLiteral(".qvLMlightbox_nav_prev"),
             {QStringLiteral("left: 10px;"), QStringLiteral("background-image: url(\"../QVlmlightbox/previous.png\");")});
}

// Placed absolutely 8px above the bottom of its positioned container at full width; weight,
// colour, size and alignment are inserted as given, so each must already be a CSS value.
QStringList cCssCreate::captionText(const QString& weight, const QString& color, const QString& size,
                                    const QString& textAlign) const
{
    return {font(),
            QStringLiteral("font-weight:") + weight + ';',
            QStringLiteral("color: ") + color + ';',
            QStringLiteral("font-size: ") + size + ';',
            QStringLiteral("padding: 8px 12px;"),
            QStringLiteral("position: absolute;"),
            QStringLiteral("bottom: 8px;"),
            QStringLiteral("width: 100%;"),
            QStringLiteral("text-align: ") + textAlign + ';'};
}

// Sets border-box sizing and zeroes margin, padding and border on every element, then leaves an
// empty line.
void cCssCreate::resetRule(CssText& css)
{
    css.line(QStringLiteral("* {box-sizing:border-box;"));
    css.line(QStringLiteral(" margin: 0;"));
    css.line(QStringLiteral(" padding: 0; "));
    css.line(QStringLiteral(" border: 0;"));
    css.line(QStringLiteral("}"));
    css.line(QString());
}

// Writes the text as UTF-8 through AtomicFile::writeBelow, passing galleryFolder with the path; on
// failure the reason is logged and returned with written false, and the caller decides what
// follows.
StylesheetWrite cCssCreate::writeStylesheet(const QString& galleryFolder, const QString& path, const QString& text)
{
    StylesheetWrite result;
    result.path = path;
    result.written = korv::platform::AtomicFile::writeBelow(galleryFolder, path, text.toUtf8(), &result.reason);
    if (!result.written)
        korv::platform::Log::line(QStringLiteral("Cannot write %1: %2").arg(path, result.reason));
    return result;
}

// Creates the folder and sets its icon before writing; folder + name is a path inside the folder
// only when folder ends with a separator.
StylesheetWrite cCssCreate::writeIntoOwnFolder(const QString& folder, const QString& name, const QString& text)
{
    cNSFileHandling files;
    files.hCreateDirectory(folder);
    files.hAddIconToFile(folder, QImage(QStringLiteral(":/gallery/Lumamosaic_folderIcon2.png")));
    return writeStylesheet(folder, folder + name, text);
}
