#pragma once

#include "gallery/CssArguments.h"
#include "platform/paths/HeldFolder.h"

#include <QString>
#include <QStringList>

namespace korv::gallery {
class CssText;
}

// What a stylesheet builder did with its file: the path it wrote to, and when it was not
// written, why (in plain words, "the output name is taken by a link").
struct StylesheetWrite {
    QString path;
    bool written = false;
    QString reason;
};

// The stylesheet builder of the web gallery: made for one export and dropped after it. Each
// builder composes its whole stylesheet in memory and writes it in one piece at the end,
// through a temporary file renamed into place: the folder holds the complete new file or the
// old one, never a part. A second call with the same arguments writes the same bytes.
//
// The builders write every text argument as it stands: a caller hands over texts checked
// with the gallery's checks first (GallerySettings.h: isHexColorText, isDigitsOrBlanks,
// isNumberText), as the export run does. Numbers are always written with a decimal point.
class cCssCreate {
public:
    // The gallery stylesheets go below the folder galleryFolderPath, opened as given for each write.
    cCssCreate() = default;
    // The gallery stylesheets go below the gallery folder a run holds by its handle:
    // galleryFolderPath spells the path, and only its part below that folder is used.
    explicit cCssCreate(korv::platform::HeldFolder galleryFolder);

    // "QVcss/qvGScss.css" in the gallery folder, in the float layout: cells that float left,
    // six width breakpoints from the first five column widths, one photo a row at 700 px and
    // below. The folder "QVcss" must exist and is never entered through a link (the file is then
    // not written: "<folder>QVcss is a link, not a folder").
    StylesheetWrite hCreateCss9(const korv::gallery::CssArguments& arguments);
    // The same file in the grid layout: one CSS grid whose column count rises with five
    // min-width breakpoints up to columnCount, used as given (0 gives "repeat(0, 1fr)").
    StylesheetWrite hCreateCssGridMod9(const korv::gallery::CssArguments& arguments, int columnCount);
    // The float layout with a tiled pattern behind the page (patternEnabled 1) and the pattern
    // box's rule, and breakpoints of its own from the first four column widths.
    StylesheetWrite hCreateCss(const korv::gallery::CssArguments& arguments,
                               const korv::gallery::PatternArguments& pattern);
    // The grid layout with the pattern in the page's backdrop (patternEnabled 1), and seven
    // breakpoints.
    StylesheetWrite hCreateCssGridMod2(const korv::gallery::CssArguments& arguments,
                                       const korv::gallery::PatternArguments& pattern, int columnCount);

    // "QVSlideShowcss/qvlmrSlideshow.css" in the gallery folder, which is made (with its icon)
    // when missing: the fading slideshow, or the sliding one with a rule for each slide. Either
    // replaces the other's file.
    StylesheetWrite hCreateSlideShowCss(const korv::gallery::SlideshowArguments& arguments);
    StylesheetWrite hCreateSlideSliderShowCss(const korv::gallery::SlideshowArguments& arguments);
    // "QVResponsiveGridCss/qvlmrResponsiveGrid.css" in the gallery folder, which is made (with
    // its icon) when missing: the tile page's grid with its lightbox.
    StylesheetWrite hCreateResponsiveGridCss(const korv::gallery::ResponsiveGridArguments& arguments);

    // The font-family declaration of a web-font name, with its line feed: one of ten names,
    // matched exactly; any other name (the empty one included) gives Trirong with serif.
    static QString fontDeclaration(const QString& fontFamilyName);

    // The gallery stylesheet of the last call.
    QString myCsscode;
    // The slideshow stylesheet of the last call.
    QString mySlideshowCsscode;
    // The font declaration of the last call.
    QString myFontFamilyChoice;
    // The tile-grid stylesheet of the last call.
    QString myResponsiveGridCsscode;

private:
    enum class Layout { Float, Grid };

    // The gallery stylesheets; a pattern (null for none) gives the pattern variant.
    StylesheetWrite floatStylesheet(const korv::gallery::CssArguments& a, const korv::gallery::PatternArguments* pattern);
    StylesheetWrite gridStylesheet(const korv::gallery::CssArguments& a, int columnCount,
                                   const korv::gallery::PatternArguments* pattern);
    // The font declaration as one declaration of a rule.
    QString font() const;
    void headBlock(korv::gallery::CssText& css, const korv::gallery::CssArguments& a, Layout layout,
                   const korv::gallery::PatternArguments* pattern) const;
    void firstCaptionBlock(korv::gallery::CssText& css, const korv::gallery::CssArguments& a) const;
    void cellRule(korv::gallery::CssText& css, const korv::gallery::CssArguments& a) const;
    // The declarations of the hover-zoom rules.
    static QStringList hoverZoom();
    void tailBlock(korv::gallery::CssText& css, const korv::gallery::CssArguments& a) const;
    static QStringList thumbnailBorder(const korv::gallery::CssArguments& a);
    static QString thumbnailShadow(const korv::gallery::CssArguments& a);
    static QStringList thumbnailBackground(const korv::gallery::CssArguments& a);
    static QStringList hoverLines();
    static QStringList patternLines(const korv::gallery::PatternArguments& pattern);
    static QStringList patternBox();
    // The lightbox's own rule, around a backdrop colour's rgba() values.
    static QStringList lightboxBox(const QString& backdrop);
    static QStringList lightboxCaption(const QString& textAlign);
    static QString backdropColor(const korv::gallery::ComponentColor& color, const QString& opacity);
    // The lightbox from its loading picture to its last button, with the caption bar's and the
    // caption paragraph's declarations.
    static void lightboxTail(korv::gallery::CssText& css, const QStringList& caption, const QStringList& paragraph);
    // The caption text of the slideshows and the tile page.
    QStringList captionText(const QString& weight, const QString& color, const QString& size,
                            const QString& textAlign) const;
    // The universal rule that opens the fading slideshow and the tile page.
    static void resetRule(korv::gallery::CssText& css);
    // The gallery stylesheet "QVcss/qvGScss.css" into the held folder, or else into galleryFolderPath.
    StylesheetWrite writeGalleryStylesheet(const korv::gallery::CssArguments& a) const;
    // Writes the text to path inside the gallery folder, whose sub-folders on the way are
    // entered without following a link (AtomicFile::writeBelow).
    static StylesheetWrite writeStylesheet(const QString& galleryFolder, const QString& path, const QString& text);
    // Makes the folder (with its icon) when missing, then writes the text into it.
    static StylesheetWrite writeIntoOwnFolder(const QString& folder, const QString& name, const QString& text);

    korv::platform::HeldFolder m_galleryFolder;
};
