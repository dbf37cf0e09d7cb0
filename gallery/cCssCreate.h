#pragma once

#include "gallery/CssArguments.h"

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
// The builders write every text argument as it stands; the export run checks the pane's texts
// before it calls them. Numbers are always written with a decimal point.
class cCssCreate {
public:
    // "QVcss/qvGScss.css" in the gallery folder, in the float layout: cells that float left,
    // six width breakpoints from the first five column widths, one photo a row at 700 px and
    // below. The folder "QVcss" must exist.
    StylesheetWrite hCreateCss9(const korv::gallery::CssArguments& arguments);
    // The same file in the grid layout: one CSS grid whose column count rises with five
    // min-width breakpoints up to columnCount, used as given (0 gives "repeat(0, 1fr)").
    StylesheetWrite hCreateCssGridMod9(const korv::gallery::CssArguments& arguments, int columnCount);

    // The font-family declaration of a web-font name, with its line feed: one of ten names,
    // matched exactly; any other name (the empty one included) gives Trirong with serif.
    static QString fontDeclaration(const QString& fontFamilyName);

    // The gallery stylesheet of the last call.
    QString myCsscode;
    // The font declaration of the last call.
    QString myFontFamilyChoice;

private:
    // The font declaration as one declaration of a rule.
    QString font() const;
    void headBlock(korv::gallery::CssText& css, const korv::gallery::CssArguments& a, bool padded) const;
    void firstCaptionBlock(korv::gallery::CssText& css, const korv::gallery::CssArguments& a) const;
    void cellRule(korv::gallery::CssText& css, const korv::gallery::CssArguments& a) const;
    void hoverZoomRule(korv::gallery::CssText& css) const;
    void tailBlock(korv::gallery::CssText& css, const korv::gallery::CssArguments& a) const;
    static QStringList thumbnailBorder(const korv::gallery::CssArguments& a);
    static QString thumbnailShadow(const korv::gallery::CssArguments& a);
    static QStringList thumbnailBackground(const korv::gallery::CssArguments& a);
    static QStringList hoverLines();
    // Writes myCsscode to "QVcss/qvGScss.css" in the folder.
    StylesheetWrite writeGalleryStylesheet(const QString& galleryFolderPath) const;
};
