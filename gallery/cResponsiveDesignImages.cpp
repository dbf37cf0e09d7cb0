// The image step: a photo's thumbnail and lightbox image, made on a worker.
#include "gallery/cResponsiveDesign.h"

#include "engine/QVImageHandling.h"
#include "engine/ResultLimit.h"
#include "platform/imageio/ImageSource.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/ScratchFolder.h"
#include "services/cNSFileHandling.h"
#include "services/cNSStringHandling.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

using korv::gallery::GalleryImageJob;
using korv::gallery::GallerySettings;

namespace {

// Mode 4 fills the box by the shorter side, 5 sets the longer side, 7 limits the height.
constexpr int kFillBox = 4;
constexpr int kLongerSide = 5;
constexpr int kLimitHeight = 7;
// The thumbnail action that fills the box and cuts it to the box.
constexpr int kCropAction = 0;

// One of the photo's two images: how it is scaled, cut, framed and written.
struct ImageKind {
    int size = 0;
    int mode = 0;
    int cropWidth = 0;  // no cut unless both sides are given
    int cropHeight = 0;
    const char* cropTag = "";
    int cropPosition = 0;
    int frameWidth = 0;
    QColor frameColor;
    QString type;
    QString level;
    QString output;  // the claimed full path
};

// Scales, cuts, frames and converts the photo in a scratch folder of its own (so that photos in
// work together never share a file, and nothing is left behind when a step fails), then writes
// the result under the claimed name from the held gallery folder without following a link on
// the way. True when that file was written; else the reason when the write gave one.
bool makeImage(const GalleryImageJob& photo, const ImageKind& kind, int& scaleType, QString& working, QString* reason)
{
    // Held while the photo is made, so that another running copy's clean-up leaves it.
    const korv::platform::StagingFolder scratch(QStringLiteral("gallery-"));
    if (!scratch.isValid()) {
        *reason = scratch.errorString();
        return false;
    }
    const QString folder = scratch.path() + QLatin1Char('/');
    // A fresh engine: its crop offsets are 0.
    QVImageHandling engine;
    scaleType = kind.mode;
    engine.resizeImageResponsiveDesign(photo.photoPath, kind.size, kind.mode, folder);
    working = folder + photo.photoFileName;
    if (kind.cropWidth != 0 && kind.cropHeight != 0)
        engine.cropImage9(working, kind.cropWidth, kind.cropHeight, folder, QLatin1String(kind.cropTag),
                          kind.cropPosition);
    if (kind.frameWidth != 0)
        engine.addBorderToImage2(working, kind.frameColor, kind.frameWidth);
    // The conversion names its file after the one it reads: the name claimed for the photo.
    const QFileInfo output(kind.output);
    const QString suffix = QFileInfo(photo.photoFileName).suffix();
    const QString staged = folder + cNSStringHandling::deletingPathExtension(output.fileName())
                           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (staged != working && !QFile::rename(working, staged))
        return false;
    const cNSFileHandling::ConversionResult result =
        cNSFileHandling().hSaveAsFileType(staged, kind.type, kind.level, folder);
    QFile converted(folder + output.fileName());
    if (!result.written || result.destination.toLocalFile() != converted.fileName()
        || !converted.open(QIODevice::ReadOnly))
        return false;
    return korv::platform::AtomicFile::writeBelow(photo.galleryFolder, kind.output, converted.readAll(), reason);
}

}  // namespace

void cResponsiveDesign::hScaleImageMaxValueHTML(const GallerySettings& settings, GalleryImageJob& photo)
{
    ImageKind thumbnail;
    if (settings.css.thumbnailAction == kCropAction) {
        thumbnail.size = settings.thumbnailSize();
        thumbnail.mode = kFillBox;
        thumbnail.cropWidth = settings.css.thumbnailWidth;
        thumbnail.cropHeight = settings.css.thumbnailHeight;
        thumbnail.cropTag = "myCropThumb";
        thumbnail.cropPosition = settings.thumbnailCropPosition;
    } else {
        thumbnail.size = settings.css.thumbnailHeight;
        thumbnail.mode = kLimitHeight;
    }
    thumbnail.frameWidth = settings.thumbnailFrameWidth;
    thumbnail.frameColor = settings.thumbnailFrameWell;
    thumbnail.type = settings.thumbnailType;
    thumbnail.level = settings.thumbnailQuality;
    thumbnail.output = photo.thumbnailOutput;

    ImageKind lightbox;
    lightbox.size = settings.lightboxSize();
    lightbox.mode = kLongerSide;
    lightbox.cropWidth = settings.lightboxWidth;
    lightbox.cropHeight = settings.lightboxHeight;
    lightbox.cropTag = "myCropBig";
    lightbox.cropPosition = settings.lightboxCropPosition;
    lightbox.frameWidth = settings.lightboxFrameWidth;
    lightbox.frameColor = settings.lightboxFrameWell;
    lightbox.type = settings.lightboxType;
    lightbox.level = settings.lightboxQuality;
    lightbox.output = photo.lightboxOutput;

    // Both images are held to the pixel limit from the photo's header before either is made: a
    // photo refused for one of them has nothing written for it.
    const ResultLimit limit;
    const korv::platform::ImageSource source(photo.photoPath);
    for (const ImageKind* kind : {&thumbnail, &lightbox}) {
        const std::optional<ResultLimit::Size> size = QVImageHandling::responsiveDesignSize(
            source.uprightWidth(), source.uprightHeight(), kind->size, kind->mode);
        if (source.isValid() && size && !ResultLimit::fits(size->width, size->height)) {
            photo.tooLarge = limit.refused();
            return;
        }
    }
    photo.thumbnailWritten =
        makeImage(photo, thumbnail, photo.myScaleType, photo.myImgToHandleNSStr, &photo.notWrittenReason);
    photo.tooLarge = limit.refused();
    // A photo without its thumbnail is left out of the gallery: no lightbox image either.
    if (!photo.thumbnailWritten)
        return;
    photo.lightboxWritten =
        makeImage(photo, lightbox, photo.myScaleType, photo.myImgToHandleNSStr, &photo.notWrittenReason);
    photo.tooLarge = limit.refused();
}

namespace korv::gallery {

bool runOneByOne(const PhotoBatch& batch)
{
    for (int index = 0; index < batch.photos.size(); ++index) {
        batch.work(index);
        batch.finished(index);
    }
    return true;
}

qint64 galleryWorkingBytes(const QString& path, int lightboxSize)
{
    const korv::platform::ImageSource source(path);
    if (!source.isValid())
        return 0;
    const qint64 longer = std::max(source.storedWidth(), source.storedHeight());
    const qint64 shorter = std::min(source.storedWidth(), source.storedHeight());
    const qint64 photo = longer * shorter;
    const qint64 lightbox = longer > 0 ? qint64(lightboxSize) * (qint64(lightboxSize) * shorter / longer) : 0;
    return 4 * (photo + std::max(photo, lightbox));
}

}  // namespace korv::gallery
