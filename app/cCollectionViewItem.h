#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// One entry of the photo list: a file the person wants to process.
struct cCollectionViewItem {
    QString myPhotoName = QStringLiteral("pictureName");         // file name, the sort key
    QUrl myPhotoURL;                                              // file URL
    QString myPhotoDescription = QStringLiteral("Fantastisch");  // full path; readers take the path here
    QString myPhotoOrientation;                                   // "L", "P" or "S"
    QString myPhotoPxSize;                                        // "4000x3000px | 2.35MB"
    int myPhotoSelect = 1;                                        // 1: process this photo
    QImage myPhoto;                                               // the picture the entry shows
    QString myNewName;                                            // new-name preview of renaming
    int myRenameSelect = 0;                                       // 1: not a picture, listed for renaming only
    QString problem;  // why a photo shows no picture ("damaged file", ...); empty when it reads
};
