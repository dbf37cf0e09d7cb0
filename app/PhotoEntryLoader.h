#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace korv::platform {
class ImageSource;
}

namespace korv {

// What the photo list needs of one file, read without decoding the full picture. Safe to run
// on a worker thread: every call makes its own engine object.
struct LoadedPhoto {
    QImage thumbnail;      // at most 94 × 94, upright; null when the file is not a readable image
    QSize shownSize;       // upright, 0 × 0 when unreadable
    qint64 fileBytes = 0;  // 0 when the file's attributes cannot be read
    QString fileSizeText;  // "2.35MB"
};

LoadedPhoto loadPhoto(const QString& path, bool withThumbnail = true);

// The thumbnail of a photo: 94 on its long side, the short side in proportion.
QImage thumbnailOf(const korv::platform::ImageSource& source);

// "4000x3000px | 2.35MB" of the upright size. The first prints nothing for a zero side
// ("xpx | 5bytes"), the second prints the 0 (photos added one by one or opened on the program).
QString shownSizeText(const LoadedPhoto& photo);
QString sizeTextWithZeros(const LoadedPhoto& photo);
// "L" wider than high, "P" higher than wide, "S" otherwise.
QString orientationOf(const QSize& size);

// The photo upright, decoded no larger than room needs; null when unreadable.
QImage uprightPicture(const QString& path, const QSize& room);

}  // namespace korv
