#pragma once

#include "gallery/GallerySettings.h"

#include <QList>
#include <QString>

namespace korv::services {
class BatchRun;
}

namespace korv::gallery {

// A photo on the pages: both of its images were written.
struct PagePhoto {
    QString thumbnailName;  // the file name in "QVimages_s/" claimed for it ("IMG_1_2.jpeg")
    QString lightboxName;   // the file name in "QVimages_b/"
    QString caption;        // empty when captions are off or none of the keys had a value
    QString fileName;       // the photo's own file name, with its extension
    QString baseName;       // the photo's own file name without it: its name line, alt and link title
};

// What the pages of one export show.
struct PageModel {
    QString folder;           // the gallery folder, ending in "/"
    QList<PagePhoto> photos;  // in the photo list's order
    QString pageName;         // a safe name: page 1 is pageName + ".html"
    int pageCount = 0;        // at least 1 when there are photos
    GallerySettings settings;
};

// Writes the model's pages and its index page into its folder. A page that could not be
// written goes to `results` with its reason. So far the gallery has no pages:
// nothing is written.
void writeGalleryPages(const PageModel& model, services::BatchRun* results);

}  // namespace korv::gallery
