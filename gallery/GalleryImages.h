#pragma once

#include "engine/ResultLimit.h"
#include "platform/paths/HeldFolder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korv::gallery {

// One photo's two images: named on the GUI thread before any photo is worked, then made by
// the image step on a worker, which touches nothing else.
struct GalleryImageJob {
    QString photoPath;
    QString photoFileName;  // with its extension
    QString photoBaseName;  // without it
    // The gallery folder, held by its handle for the whole run.
    korv::platform::HeldFolder galleryFolder;
    // The full paths claimed for the photo in "QVimages_s/" and "QVimages_b/", spelled from the
    // gallery folder's path and written from its handle, those sub-folders never entered
    // through a link.
    QString thumbnailOutput;
    QString lightboxOutput;

    // What the image step did: the scale mode it used last and the file it worked on last.
    int myScaleType = 0;
    QString myImgToHandleNSStr;
    bool thumbnailWritten = false;
    bool lightboxWritten = false;
    // Why an image was not written, when its write said so ("<folder> is a link, not a folder").
    QString notWrittenReason;
    // An image over the pixel limit, refused before it was made: its size.
    std::optional<ResultLimit::Size> tooLarge;
};

// The photos of one export and what is done with each: work(i) makes photo i's images on any
// thread, then finished(i) runs on the calling thread, in list order.
struct PhotoBatch {
    QStringList photos;
    // The bytes photo i holds while it is worked on.
    std::function<qint64(int index)> workingBytes;
    std::function<void(int index)> work;
    std::function<void(int index)> finished;
};

// Runs a batch and answers false when it was stopped (the window closed) before every photo
// started; the photos in work then still finish.
using PhotoRunner = std::function<bool(const PhotoBatch& batch)>;

// One photo after the other on the calling thread; never stops.
bool runOneByOne(const PhotoBatch& batch);

// What photo `path` holds while its images are made: the decode before scaling and the
// lightbox picture (its longer side lightboxSize), 4 bytes a pixel; nothing for a file that
// does not read.
qint64 galleryWorkingBytes(const QString& path, int lightboxSize);

}  // namespace korv::gallery
