#pragma once

#include "gallery/GalleryAddresses.h"
#include "gallery/GallerySettings.h"
#include "platform/paths/HeldFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korv::gallery {

// A photo on the pages: both of its images were written.
struct PagePhoto {
    QString thumbnailName;      // the file name in "QVimages_s/" claimed for it ("IMG_1_2.jpeg")
    QString lightboxName;       // the file name in "QVimages_b/"
    QStringList captionValues;  // the caption's values in key order; none when captions are off
    QString fileName;           // the photo's own file name, with its extension
    QString baseName;           // the photo's own file name without it: its name line, alt and link title
};

// What the pages of one export show.
struct PageModel {
    korv::platform::HeldFolder folder;  // the gallery folder, held for the run's writes
    QList<PagePhoto> photos;  // in the photo list's order
    QString pageName;         // a safe name: page 1 is pageName + ".html"
    int pageCount = 0;        // at least 1 when there are photos
    GallerySettings settings;
    GalleryAddresses addresses;
};

// ---- The pages as text, from the model alone ---------------------------------------------------
// Every value from photos, files and settings is escaped for its place (HtmlEscape.h); the
// gallery title and the caption separator pass as the person's markup.

// Page z's file name: name + ".html" for page 1, else name + z + ".html".
QString pageFileName(const QString& name, int z);
// The five lines that open every page and the index page.
QString pageHead();
// The web-font family of the pane's font title, as the font address spells it ("Exo+2");
// a title that is not one of the nine gives "Trirong".
QString webFontFamily(const QString& fontTitle);
// "<link href=\"{font address}\" rel=\"stylesheet\">\n".
QString webFontLink(const GalleryAddresses& addresses, const QString& fontTitle);
// The caption of a photo as page text: its values escaped, joined by the separator's markup.
QString captionText(const PageModel& model, const PagePhoto& photo);
// The title of a photo's link, escaped for the attribute: the base name, the caption, or both
// joined by "; ", as the name and metadata switches say; the name alone when the caption is empty.
QString linkTitle(const PageModel& model, const PagePhoto& photo);
// The cell of one photo in the model's layout.
QString photoCell(const PageModel& model, const PagePhoto& photo);
// The bar of links to every page; empty for a single page.
QString navigationBar(const QString& name, int pages);
// Photos a page: the columns (at most 20) × the rows, each at least 1.
int photosPerPage(const GallerySettings& settings);
// Page z (from 1) with its photos: (z − 1) × photosPerPage onwards, at most that many.
QString galleryPage(const PageModel& model, int z);
// The index page, which sends the browser to page 1.
QString indexRedirectPage(const QString& name);

// Whether the first bytes of a file (kPageHeadBytes are enough) are those a gallery writes: a
// page begins with pageHead() and its title, and links its stylesheet after it; the index page
// begins with pageHead() and the title and script of indexRedirectPage().
constexpr qsizetype kPageHeadBytes = 64 * 1024;
bool isGalleryPage(QByteArrayView head);
bool isGalleryIndex(QByteArrayView head);

}  // namespace korv::gallery
