#pragma once

#include "gallery/GalleryPageModel.h"

#include <QString>

namespace korv::gallery {

// The gallery's pages as text, from the page model alone. Every value from photos, files and
// settings is escaped for its place (HtmlEscape.h); the gallery title and the caption
// separator pass as the person's markup.

// Pages for the photos: whole pages, one more for a remainder; 1 for no photos.
int pageCount(int photos, int perPage);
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
QString captionText(const GalleryPageModel& model, const PagePhoto& photo);
// The title of a photo's link, escaped for the attribute: the base name, the caption, or both
// joined by "; ", as the name and metadata switches say.
QString linkTitle(const GalleryPageModel& model, const PagePhoto& photo);
// The cell of one photo in the model's layout.
QString photoCell(const GalleryPageModel& model, const PagePhoto& photo);
// The bar of links to every page; empty for a single page.
QString navigationBar(const QString& name, int pages);
// Page z (from 1) with its photos: (z − 1) × perPage onwards, at most perPage of them.
QString galleryPage(const GalleryPageModel& model, int z);
// The index page, which sends the browser to page 1.
QString indexRedirectPage(const QString& name);

}  // namespace korv::gallery
