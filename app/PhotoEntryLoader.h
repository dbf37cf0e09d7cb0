#pragma once

#include "app/PreviewPictures.h"
#include "platform/graphics/Image.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace korv::platform {
class ImageSource;
}

namespace korv {

// What the photo list needs of one file, read without decoding the full picture. Safe to run
// on a worker thread: every call makes its own engine object.
struct LoadedPhoto {
    QImage thumbnail;      // at most 94 × 94 logical pixels, upright; null when the file is not a readable image
    QSize shownSize;       // upright, 0 × 0 when unreadable
    qint64 fileBytes = 0;  // 0 when the file's attributes cannot be read
    QString fileSizeText;  // "2.35MB"
    // Why the file shows no picture, in the words of a run's failures ("damaged file", "not an
    // image", ...); empty when it reads.
    QString problem;
    // The photo upright, fitted to the preview pane's room, made from the thumbnail's own decode
    // where every picture of the photo costs a pass over all its pixels; null otherwise.
    QImage preview;
    // The file's state when it was opened, which the preview was made of.
    FileStamp fileState;
};

// pixelRatio is the device pixels per logical pixel of the screen the list is shown on.
LoadedPhoto loadPhoto(const QString& path, bool withThumbnail = true, qreal pixelRatio = 1);

// loadPhoto() in two steps, so that the memory the thumbnail takes can be known before it is
// made: the file's attributes and header (source null when it is not a readable image), then
// the thumbnail, which closes the file. Neither throws. With a preview room (device pixels), the
// thumbnail of a large photo that decodes for both alike (decodesBothAlike()) is made from the
// preview it makes in the same pass.
struct OpenedPhoto {
    LoadedPhoto photo;
    std::unique_ptr<korv::platform::ImageSource> source;
};
OpenedPhoto openPhoto(const QString& path);
void addThumbnail(OpenedPhoto& opened, qreal pixelRatio, const QSize& previewRoom = {});
// An estimate of the bytes openPhoto() holds while it reads a file's header: its metadata blocks,
// which the decoders copy once or twice (the file's structure is checked to fit the file first).
qint64 headerWorkingBytes(const QString& path);
// An estimate of the bytes addThumbnail() holds while it works, from the header.
qint64 thumbnailWorkingBytes(const OpenedPhoto& opened, qreal pixelRatio, const QSize& previewRoom = {});

// The thumbnail of a photo: 94 logical pixels on its long side, the short side in proportion,
// made with 94 × pixelRatio device pixels and carrying that ratio, so that it is drawn sharp.
// The photo is never decoded at full size.
QImage thumbnailOf(const korv::platform::ImageSource& source, qreal pixelRatio = 1);
// Device pixels per logical pixel where view is shown (the primary screen's without a view).
qreal pixelRatioOf(const QWidget* view);
// The view's size in device pixels: the room of a picture shown in it; empty without a view.
QSize pictureRoomOf(const QWidget* view);

// "4000x3000px | 2.35MB" of the upright size. The first prints nothing for a zero side
// ("xpx | 5bytes"), the second prints the 0 (photos added one by one or opened on the program).
QString shownSizeText(const LoadedPhoto& photo);
QString sizeTextWithZeros(const LoadedPhoto& photo);
// "L" wider than high, "P" higher than wide, "S" otherwise.
QString orientationOf(const QSize& size);

// The photo upright, reduced to fit room (never enlarged) without a full-size decode; null
// when unreadable. The photo list's picture of it when it kept one (PreviewPictures).
QImage uprightPicture(const QString& path, const QSize& room);
// The same read from the file, whatever the list kept.
platform::Image readUprightPicture(const QString& path, const QSize& room);
// Told of each read of readUprightPicture() first, on the thread that makes it: a test counts
// what the window's thread reads. Empty for none.
void watchUprightPictureReads(std::function<void(const QString& path)> watch);

}  // namespace korv
