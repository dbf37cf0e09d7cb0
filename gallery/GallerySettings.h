#pragma once

#include "gallery/CssArguments.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace korv::gallery {

// The gallery pane as one export run reads it, once, before anything is written.
struct GallerySettings {
    QString pageName;          // the pages' file name: "myIndex" for an empty field or a blank
    QString pageNameNotice;    // why the field's text was not taken as the page name; empty when it was
    QString pageTitle;         // every page's title element
    QString gridWidth;         // the grid box's width, "90%"
    int rows = 0;              // photo rows a page, from 1
    int columns = 0;           // from 1; the layouts take at most 20 (columnCount)
    int showTitle = 0;         // 1: the title block is written
    int showFileName = 0;      // 1: photo names are written
    int showMetaData = 0;      // 1: captions are built and written
    int lightboxWidth = 0;     // the lightbox images' box
    int lightboxHeight = 0;
    QString thumbnailFrameColor;
    int thumbnailFrameWidth = 0;
    QString lightboxFrameColor;
    int lightboxFrameWidth = 0;
    QColor thumbnailFrameWell;  // the frames are drawn in the wells' colours
    QColor lightboxFrameWell;
    int thumbnailCropPosition = 0;  // 0 to 8, left to right and top to bottom
    int lightboxCropPosition = 0;
    QString thumbnailType;     // file-type titles and JPEG levels of the two image kinds
    QString thumbnailQuality;
    QString lightboxType;
    QString lightboxQuality;
    QString captionKeys;       // ";"-separated metadata keys of the captions
    QString captionSeparator;
    int galleryModel = 0;      // 2: the grid layout; any other: the float layout
    int captionStatus = 0;     // the lightbox's caption script
    CssArguments css;          // arguments 1 to 38 of the stylesheet builders
    int columnCount = 0;       // argument 39: the columns, at most 20

    int thumbnailSize() const { return std::max(css.thumbnailWidth, css.thumbnailHeight); }
    int lightboxSize() const { return std::max(lightboxWidth, lightboxHeight); }
};

// The pane read for a run: the settings, or the "Wrong value" message naming the field that
// holds what the gallery cannot use; nothing is written then.
struct GalleryRead {
    GallerySettings settings;
    QString refusal;
};

// ---- How the pane's values become the run's ---------------------------------------------------

// The pages' file name from the page-name field: empty or a single blank gives "myIndex"; any
// other text is made a safe name ("/" becomes "_"), and one that is refused, "." or "..", one
// that is not a line of printable characters or begins with "." (a hidden file), or "index" in
// any letter case (the index page's own name) gives "myIndex" too, with a log line; notice (when
// given) then receives that reason as a sentence for the run's answer.
QString pageNameOf(const QString& field, QString* notice = nullptr);
// The thumbnail height a ratio preset gives for the width (whole divisions first): index 1
// 1:1, 2 3:2, 3 2:3, 4 3:1, 5 4:3, 6 3:4, 7 4:3 in twelfths, 8 16:9; nothing for index 0 (the
// height as typed) and any other index.
std::optional<int> ratioHeight(int index, int width);
// Pages for the photos at columns × rows a page (each at least 1); none for no photo.
int pageCount(int photos, int columns, int rows);

// ---- How the pane's values become the builders' ----------------------------------------------

// A weight pop-up's title: "Light" 300, "Regular" 400, "Medium" 500, "Bold" 700, else 900.
QString fontWeight(const QString& title);
// A segment of an alignment control: 0 "left", 1 "center", any other "right".
QString textAlignment(int segment);
// Six widths in percent for c columns (c above 20 counts as 20; c from 1): 100 ÷ c whole, then
// × 1.25, × 1.5, × 1.75 and × 2, each on the one before and at most 100, in single precision
// with six decimals, and "100".
QStringList columnWidths(int columns);
// The backdrop's opacity from a slider of 0 to 100 (a value outside counts as its end): the
// value ÷ 100 in single precision, shortest with at most seven significant digits.
QString backdropOpacity(double sliderValue);

// ---- What the pane's texts must hold ---------------------------------------------------------

// One or more hexadecimal digits; with emptyAllowed also nothing.
bool isHexColorText(const QString& text, bool emptyAllowed);
// Digits and blanks only (nothing included).
bool isDigitsOrBlanks(const QString& text);
// A decimal number, blanks around it allowed.
bool isNumberText(const QString& text);

}  // namespace korv::gallery
