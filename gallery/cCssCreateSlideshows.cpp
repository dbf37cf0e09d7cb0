// The two slideshow stylesheets: photos that fade one into the next, and photos that slide in
// one after the other in an endless loop.
#include "gallery/CssText.h"
#include "gallery/cCssCreate.h"

#include "platform/ui/NumberText.h"

#include <QFileInfo>
#include <QUrl>

using korv::gallery::CssText;
using korv::gallery::emptyContent;
using korv::gallery::PatternArguments;
using korv::gallery::SlideshowArguments;

namespace {

// Joined to galleryFolderPath, which has to end with its separator. Both slideshows write this one
// file, so either replaces the other's.
const QString kFolder = QStringLiteral("QVSlideShowcss/");
const QString kName = QStringLiteral("qvlmrSlideshow.css");

// The slideshow's title; its last declaration differs between the two slideshows.
QStringList titleRule(const QString& font, const SlideshowArguments& a, const QString& last)
{
    // Both slideshows cap the title at the slideshow width; last carries each slideshow's own
    // z-index text.
    return {font,
            QStringLiteral("font-size:") + a.titleFontSize + ';',
            QStringLiteral("font-weight:") + a.titleFontWeight + ';',
            QStringLiteral("color:") + a.titleColor + ';',
            QStringLiteral("text-align:") + a.titleTextAlign + ';',
            QStringLiteral("max-width: ") + a.slideshowWidth + QStringLiteral("px;"),
            QStringLiteral("position: relative;"),
            QStringLiteral("margin: auto;"),
            QStringLiteral("margin-top: 20px;"),
            QStringLiteral("margin-bottom: 20px;"),
            last};
}

// Writes nothing unless patternEnabled is 1. The url is relative to the stylesheet in
// QVSlideShowcss, so the pattern is read from the sibling folder QVlmPatterns and tiled at
// patternScale percent.
void patternRule(CssText& css, const PatternArguments& pattern)
{
    if (pattern.patternEnabled != 1)
        return;
    css.rule(QStringLiteral(".qvSsPatternBox::before"),
             {emptyContent(), QStringLiteral("top: 0;"), QStringLiteral("left: 0;"), QStringLiteral("position: absolute;"),
              QStringLiteral("z-index: 0;"), QStringLiteral("display: block;"), QStringLiteral("width: 100%;"),
              QStringLiteral("height: 100%;"),
              QStringLiteral("background-image: url(../QVlmPatterns/") + pattern.patternFileName + QStringLiteral(");"),
              QStringLiteral("background-repeat: repeat;"),
              QStringLiteral("background-size: ") + pattern.patternScale + QStringLiteral("%;"),
              QStringLiteral("opacity: ") + pattern.patternOpacity + ';'});
}

// Durations, delays and stacking are reckoned in 32 bits, wrapping as such numbers do.
QString int32Text(qint64 value) { return QString::number(qint32(quint32(quint64(value)))); }

// The picture a slide shows: the photo's name with ".jpeg" for its extension.
QString slideImageName(const QString& url)
{
    return QFileInfo(QUrl(url).path()).completeBaseName() + QStringLiteral(".jpeg");
}

}  // namespace

// Fading slideshow. It starts with the universal reset, then writes the container and page, the
// optional pattern, hidden slides, buttons, caption, number text, dots, the fade animation and the
// title. The text is kept in mySlideshowCsscode and written into its own folder.
StylesheetWrite cCssCreate::hCreateSlideShowCss(const SlideshowArguments& a)
{
    // Set first, since the number text and title rules carry font().
    myFontFamilyChoice = fontDeclaration(a.fontFamilyName);
    CssText css;
    resetRule(css);

    css.line(QStringLiteral("/* Slideshow container */"));
    // The container is black behind the photos; the shadow is added only when shadowEnabled is 1.
    QStringList container{QStringLiteral("background-color: #000000;")};
    if (a.shadowEnabled == 1)
        container << QStringLiteral("box-shadow: 3px 3px 10px black;");
    container << QStringLiteral("max-width: ") + a.slideshowWidth + QStringLiteral("px;")
              << QStringLiteral("position: relative;") << QStringLiteral("margin: auto;") << QStringLiteral("z-index: 2;");
    css.rule(QStringLiteral(".qvSsSlideshow-container"), container);
    css.rule(QStringLiteral(".qvSsSlideshow-container::after"),
             {emptyContent(), QStringLiteral("top: 0;"), QStringLiteral("left: 0;"), QStringLiteral("position: fixed;"),
              QStringLiteral("z-index: -10;"), QStringLiteral("width: 100%;"), QStringLiteral("height: 100%;")});
    // css.open leaves the rule open; the appended ";}" closes it, and a blank line follows.
    css.open(QStringLiteral("body, html"),
             {QStringLiteral("height: 100%;"), QStringLiteral("background-color:") + a.pageBackgroundColor + QStringLiteral(";}")});
    css.line(QString());
    patternRule(css, a.pattern);

    css.line(QStringLiteral("/* Hide the images by default */"));
    css.rule(QStringLiteral(".qvSsSlides"), {QStringLiteral("display: none;")});
    css.line(QStringLiteral("/* Next & previous buttons */"));
    css.rule(QStringLiteral(".qvSsPrev, .qvSsNext"),
             {QStringLiteral("cursor: pointer;"), QStringLiteral("position: absolute;"), QStringLiteral("top: 50%;"),
              QStringLiteral("width: auto;"), QStringLiteral("margin-top: -22px;"), QStringLiteral("padding: 16px;"),
              QStringLiteral("color: white;"), QStringLiteral("font-weight: bold;"), QStringLiteral("font-size: 18px;"),
              QStringLiteral("transition: 0.6s ease;"), QStringLiteral("border-radius: 0 3px 3px 0;"),
              QStringLiteral("z-index: 2;")});
    css.line(QStringLiteral("/* Position the \"next button\" to the right */"));
    css.rule(QStringLiteral(".qvSsNext"),
             {QStringLiteral("right: 0;"), QStringLiteral("border-radius: 3px 0 0 3px;"), QStringLiteral("z-index: 2;")});
    css.line(QStringLiteral("/* On hover, add a black background color with a little bit see-through */"));
    // Left open by css.open and closed by the brace line after it.
    css.open(QStringLiteral(".qvSsPrev:hover, .qvSsNext:hover"),
             {QStringLiteral("background-color: rgba(0,0,0,0.8);"), QStringLiteral("z-index: 2;")});
    css.line(QStringLiteral("}"));
    css.line(QStringLiteral("/* Caption text */"));
    css.rule(QStringLiteral(".qvSsText"),
             captionText(a.captionFontWeight, a.captionColor, a.captionFontSize, a.captionTextAlign)
                 << QStringLiteral("z-index: 2;"));
    css.line(QStringLiteral("/* Number text (1/3 etc) */"));
    css.rule(QStringLiteral(".qvSsNumbertext"),
             {font(), QStringLiteral("text-shadow: 1px 1px 3px #000000;"), QStringLiteral("color: #f2f2f2;"),
              QStringLiteral("font-size: 12px;"), QStringLiteral("padding: 8px 12px;"), QStringLiteral("position: absolute;"),
              QStringLiteral("top: 0;"), QStringLiteral("z-index: 2;")});
    css.line(QStringLiteral("/* The dots/bullets/indicators */"));
    // dotColor is written after a "#", so it is given without one.
    QStringList dot{QStringLiteral("cursor: pointer;"), QStringLiteral("height: 15px;"), QStringLiteral("width: 15px;"),
                    QStringLiteral("margin: 0 2px;"), QStringLiteral("background-color: #") + a.dotColor + ';',
                    QStringLiteral("z-index: 10;")};
    // "0" asks for round dots; any other shape is square.
    if (a.dotShape == QLatin1String("0"))
        dot << QStringLiteral("border-radius: 50%;");
    dot << QStringLiteral("display: inline-block;") << QStringLiteral("transition: background-color 0.6s ease;");
    css.rule(QStringLiteral(".qvSsDot"), dot);
    css.rule(QStringLiteral(".qvSsActive, .qvSsDot:hover"),
             {QStringLiteral("background-color: #717171;"), QStringLiteral("z-index: 10;")});
    css.line(QStringLiteral("/* Fading animation */"));
    // Each slide fades from 0.4 opacity to full over 2.5 s, in both the prefixed and the standard
    // form, using the keyframes below.
    css.rule(QStringLiteral(".fade"), {QStringLiteral("-webkit-animation-name: fade;"),
                                       QStringLiteral("-webkit-animation-duration: 2.5s;"),
                                       QStringLiteral("animation-name: fade;"), QStringLiteral("animation-duration: 2.5s;")});
    css.rule(QStringLiteral(".qvSsRef"), {QStringLiteral("position: absolute;"), QStringLiteral("bottom: -30px;"),
                                          QStringLiteral("right: 0;"), QStringLiteral("z-index: 2;")});
    const QStringList fade{QStringLiteral("from {opacity: .4}"), QStringLiteral("to {opacity: 1}")};
    css.rule(QStringLiteral("@-webkit-keyframes fade"), fade);
    // Both keyframe forms carry the same two steps.
    css.rule(QStringLiteral("@keyframes fade"), fade);
    css.rule(QStringLiteral(".qvSstitle"), titleRule(font(), a, QStringLiteral("z-index: 10;")));

    mySlideshowCsscode = css.text;
    return writeIntoOwnFolder(a.galleryFolderPath + kFolder, kName, mySlideshowCsscode);
}

// Sliding slideshow. It opens with its own charset and box-sizing reset instead of resetRule. The
// container has a fixed width and height and hides overflow, so a photo moved out by translateX is
// not seen.
StylesheetWrite cCssCreate::hCreateSlideSliderShowCss(const SlideshowArguments& a)
{
    myFontFamilyChoice = fontDeclaration(a.fontFamilyName);
    CssText css;
    css.line(QStringLiteral("@charset \"UTF-8\";"));
    css.line(QStringLiteral("*,"));
    css.line(QStringLiteral("*::before,"));
    css.line(QStringLiteral("*::after { box-sizing: border-box; }"));
    css.line(QString());

    css.line(QStringLiteral("/* Slideshow container */"));
    css.line(QString());
    QStringList container;
    if (a.shadowEnabled == 1)
        container << QStringLiteral("box-shadow: 3px 3px 10px black;");
    container << QStringLiteral("width: ") + a.slideshowWidth + QStringLiteral("px;")
              << QStringLiteral("height: ") + a.slideshowHeight + QStringLiteral("px;")
              << QStringLiteral("position: relative;") << QStringLiteral("overflow: hidden;")
              << QStringLiteral("margin: auto;");
    css.rule(QStringLiteral(".qvSsSlideshow-container"), container);
    css.rule(QStringLiteral(".qvSsSlideshow-container::after"),
             {emptyContent(), QStringLiteral("top: 0;"), QStringLiteral("left: 0;"), QStringLiteral("position: absolute;"),
              QStringLiteral("z-index: -2;"), QStringLiteral("display: block;"), QStringLiteral("width: 100%;"),
              QStringLiteral("height: 100%;")});
    css.rule(QStringLiteral("body, html"),
             {QStringLiteral("background-color:") + a.pageBackgroundColor + ';', QStringLiteral("height: 100%;")});
    patternRule(css, a.pattern);
    css.line(QStringLiteral("/* Caption text */"));
    css.rule(QStringLiteral(".qvSsText"),
             captionText(a.captionFontWeight, a.captionColor, a.captionFontSize, a.captionTextAlign)
                 << QStringLiteral("z-index:2;"));
    css.rule(QStringLiteral(".qvSstitle"), titleRule(font(), a, QStringLiteral("z-index:10;")));

    // The photos lie on each other in list order and share one cycle; each starts its own
    // seconds after the one before. An entry without its photo's address shows nothing.
    QStringList images;
    // Only kept photos count, so slide numbers and delays follow the kept photos' order: with
    // entries A, an empty one and C, C becomes slide1.
    for (const QStringList& entry : a.slidePhotos)
        if (!entry.isEmpty() && !entry.first().isEmpty())
            images << slideImageName(entry.first());
    const qint64 n = images.size();
    // The time between one photo's start and the next.
    const qint64 seconds = korv::platform::intValueOfText(a.slideSeconds);
    // With no kept photos, no slide rule is written. The first photo's rule, .slideProp, holds
    // what all slides share; each later one overrides z-index, image and delay. With 3 photos and
    // 4 seconds, .slideProp gets z-index 3 and a 16 s cycle, slide1 gets z-index 2 and a 4 s
    // delay, and slide2 gets z-index 1 and an 8 s delay, so earlier photos lie on top.
    for (qint64 i = 0; i < n; ++i) {
        const QString image =
            QStringLiteral("background-image: url( ../QVSsImages/") + images[i] + QStringLiteral(");");
        if (i == 0) {
            // Each slide starts at translateX of the slideshow width, outside the container on the
            // right, and the animation moves it from there.
            css.rule(QStringLiteral(".slideProp"),
                     {QStringLiteral("position: absolute;"), QStringLiteral("top: 0;"), QStringLiteral("left: 0;"),
                      QStringLiteral("z-index: ") + int32Text(n) + ';', QStringLiteral("display: flex;"),
                      QStringLiteral("align-items: center;"), QStringLiteral("width: 100%;"),
                      QStringLiteral("height: 100%;"),
                      QStringLiteral("transform: translateX( ") + a.slideshowWidth + QStringLiteral("px );"), image,
                      QStringLiteral("animation: opaqTransition ") + int32Text((n + 1) * seconds)
                          + QStringLiteral("s cubic-bezier(0, 0, 0, 0.97) infinite;")});
        } else {
            css.rule(QStringLiteral(".slideProp.slide") + QString::number(i),
                     {QStringLiteral("z-index: ") + int32Text(n - i) + ';', image,
                      QStringLiteral("animation-delay: ") + int32Text(i * seconds) + QStringLiteral("s;")});
        }
    }
    // A slide arrives in view by 3 % of the cycle, stays until 25 %, and leaves to the left by 28
    // %, staying there until the cycle restarts. Before 3 % it moves from its own transform, the
    // width to the right. With a 16 s cycle it is in place from about 0.5 s to 4 s and gone by
    // about 4.5 s.
    css.rule(QStringLiteral("@keyframes opaqTransition"),
             {QStringLiteral("3% { transform: translateX( 0 ); }"), QStringLiteral("25% { transform: translateX( 0 ); }"),
              QStringLiteral("28% { transform: translateX( -") + a.slideshowWidth + QStringLiteral("px ); }"),
              QStringLiteral("100% { transform: translateX( -") + a.slideshowWidth + QStringLiteral("px ); }")});

    // Kept in mySlideshowCsscode and written over the fading slideshow's file, if there is one.
    mySlideshowCsscode = css.text;
    return writeIntoOwnFolder(a.galleryFolderPath + kFolder, kName, mySlideshowCsscode);
}
