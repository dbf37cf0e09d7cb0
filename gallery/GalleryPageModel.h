#pragma once

#include "gallery/GalleryAddresses.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korv::gallery {

// One photo of the pages: the names of its two images come from its base name.
struct PagePhoto {
    QString baseName;            // the photo's file name without its extension
    QStringList captionValues;   // the caption's values in key order, empty ones left out
};

// Everything the gallery pages are written from, settled by the export run.
struct GalleryPageModel {
    QString pageName;            // page 1 is pageName + ".html"
    QString pageTitle;           // every page's title element (plain text)
    QString gridWidth;           // the grid box's width, "90%"
    QString galleryTitle;        // the person's markup, written when showTitle
    bool showTitle = false;
    bool showFileName = false;   // photo names below the pictures; the name leads the link title
    bool showMetaData = false;   // caption lines below the pictures
    bool captionScript = false;  // the lightbox that shows the link title as a caption
    bool grid = false;           // the grid layout, else the float layout
    QString fontFamily;          // the web-font title of the pane
    QString thumbnailType;       // file extensions of the thumbnails and the lightbox images
    QString lightboxType;
    int perPage = 1;             // cells a page: columns × rows, at least 1
    QString captionSeparator;    // the person's markup between caption values
    QList<PagePhoto> photos;     // the photos whose images were written, in list order
    GalleryAddresses addresses;
};

}  // namespace korv::gallery
