/*
 * Gathers what the photo list shows for one file: its byte size, upright pixel size, a thumbnail
 * of about 94 logical pixels, an optional preview, and the reason it cannot be shown. Work runs in
 * two steps: openPhoto() reads attributes and header and keeps an ImageSource, then addThumbnail()
 * decodes at reduced size and drops that source. thumbnailWorkingBytes() needs the source, so it
 * must be asked between the two steps. loadPhoto() runs both steps in one call. uprightPicture()
 * and readUprightPicture() read fitted pictures, and each read from the file first calls one watch
 * callback, which a mutex guards.
 */
#include "app/PhotoEntryLoader.h"

#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"
#include "platform/imageio/Thumbnailer.h"
#include "platform/log/Log.h"
#include "services/BatchRun.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>

using korv::platform::ImageSource;

namespace korv {

namespace {

constexpr double kThumbnailSide = 94;

QString sideText(int side, bool blankForZero)
{
    return side == 0 && blankForZero ? QString() : QString::number(side);
}

QString sizeText(const QSize& size, const QString& fileSize, bool blankForZero)
{
    return sideText(size.width(), blankForZero) + QLatin1Char('x') + sideText(size.height(), blankForZero)
           + QStringLiteral("px | ") + fileSize;
}

// 94 logical pixels on the long side in device pixels, the short side in proportion; empty when
// a side would be under one pixel.
QSize thumbnailSize(const ImageSource& source, qreal ratio)
{
    // Side factors a and b are compared as floats, and the short side is cut by int(), not
    // rounded. Example at ratio 1 for 4000×3000: side 94, a≈0.0235, b≈0.0313, b>a, so the height
    // is 3000×0.0235=70.5, giving 94×70. A square gives side×side. A 10000×50 strip gets height
    // 0.47, which becomes 0, so the result is empty.
    if (!source.isValid() || source.uprightWidth() < 1 || source.uprightHeight() < 1)
        return {};
    const double side = std::round(kThumbnailSide * ratio);
    const double w = source.uprightWidth();
    const double h = source.uprightHeight();
    const float a = float(side / w);
    const float b = float(side / h);
    QSizeF size(side, side);
    if (a > b)
        size = QSizeF(w * double(b), side);
    else if (b > a)
        size = QSizeF(side, h * double(a));
    const int width = int(size.width());
    const int height = int(size.height());
    if (width < 1 || height < 1)
        return {};
    return {width, height};
}

// A ratio that is zero, negative or NaN counts as 1, so a side never comes out zero or negative.
qreal usableRatio(qreal pixelRatio) { return pixelRatio > 0 ? pixelRatio : 1; }

// The preview's size when the thumbnail is to be made from it: a large photo that decodes for
// both alike, whose preview is at least the thumbnail's size; empty otherwise.
QSize sharedPreviewSize(const ImageSource& source, const QSize& thumbnail, const QSize& previewRoom)
{
    if (previewRoom.isEmpty() || thumbnail.isEmpty())
        return {};
    const QSize preview =
        platform::fittedSize(QSize(source.uprightWidth(), source.uprightHeight()), previewRoom);
    // The thumbnail is only ever reduced from the preview, so a preview smaller on either side
    // cannot serve.
    if (preview.width() < thumbnail.width() || preview.height() < thumbnail.height())
        return {};
    return platform::decodesBothAlike(source, preview, thumbnail) ? preview : QSize();
}

// Asked only of a file whose header does not read, so a file that reads costs nothing more;
// `found`: the file as it was before that read.
QString problemOf(const QString& path, const std::optional<platform::FileIdentity>& found)
{
    using korv::services::BatchRun;
    try {
        // `found` may be empty when photoIdentity() threw before it was set. A NotWritten reason
        // yields no problem text, and an exception from diagnosing is reported as a damaged file.
        const BatchRun::Reason reason = BatchRun::diagnose(path, {}, found);
        return reason == BatchRun::Reason::NotWritten ? QString() : BatchRun::describe(reason);
    } catch (const std::exception&) {
        return BatchRun::describe(BatchRun::Reason::Damaged);
    }
}

}  // namespace

QImage thumbnailOf(const ImageSource& source, qreal pixelRatio)
{
    const qreal ratio = usableRatio(pixelRatio);
    const QSize size = thumbnailSize(source, ratio);
    if (size.isEmpty())
        return {};
    QImage thumbnail = platform::scaledPicture(source, size.width(), size.height()).toQImage();
    // Setting the ratio makes 141 device pixels (94 at ratio 1.5) draw as 94 logical pixels.
    thumbnail.setDevicePixelRatio(ratio);
    return thumbnail;
}

// Logical size times ratio, so 800×600 at ratio 2 gives 1600×1200.
QSize pictureRoomOf(const QWidget* view) { return view ? view->size() * view->devicePixelRatio() : QSize(); }

qreal pixelRatioOf(const QWidget* view)
{
    if (view)
        return view->devicePixelRatio();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Uses 1 when there is no primary screen either.
    return screen ? screen->devicePixelRatio() : 1;
}

OpenedPhoto openPhoto(const QString& path)
{
    OpenedPhoto opened;
    LoadedPhoto& photo = opened.photo;
    std::optional<platform::FileIdentity> found;
    try {
        const QFileInfo file(path);
        // A directory or missing path counts as 0 bytes instead of failing.
        photo.fileBytes = file.isFile() ? file.size() : 0;
        photo.fileSizeText = QVImageHandling().hNSFileSizeToHumanNotification(double(photo.fileBytes));
        // The stamp and identity are taken before the header read, so problemOf() judges the file
        // as it was when opened.
        photo.fileState = FileStamp::of(path);
        found = korv::services::BatchRun::photoIdentity(path);
        auto source = std::make_unique<ImageSource>(path);
        if (!source->isValid()) {
            photo.problem = problemOf(path, found);
            return opened;
        }
        photo.shownSize = QSize(source->uprightWidth(), source->uprightHeight());
        // The source is handed over only once the header has read. Every early return leaves it
        // null, and addThumbnail() then does nothing.
        opened.source = std::move(source);
    } catch (const std::exception& error) {
        // Any failure, even in the stamp or identity, gives no size and no source, and a problem
        // text from whatever identity was found.
        platform::Log::line(QStringLiteral("Photo list: cannot read %1: %2").arg(path, QString::fromUtf8(error.what())));
        photo.shownSize = QSize();
        photo.problem = problemOf(path, found);
        opened.source.reset();
    }
    return opened;
}

void addThumbnail(OpenedPhoto& opened, qreal pixelRatio, const QSize& previewRoom)
{
    if (!opened.source)
        return;
    try {
        const qreal ratio = usableRatio(pixelRatio);
        const QSize size = thumbnailSize(*opened.source, ratio);
        const QSize preview = sharedPreviewSize(*opened.source, size, previewRoom);
        // Without a shared preview the thumbnail is decoded directly at its own size, and the
        // preview stays null.
        if (preview.isEmpty()) {
            opened.photo.thumbnail = thumbnailOf(*opened.source, ratio);
        } else {
            // One decode at preview size feeds both images: the preview is kept as decoded, and
            // the thumbnail is resampled down from it.
            const platform::Image picture = platform::scaledPicture(*opened.source, preview.width(), preview.height());
            opened.photo.preview = picture.toQImage();
            opened.photo.thumbnail = platform::resample(picture, size.width(), size.height()).toQImage();
            opened.photo.thumbnail.setDevicePixelRatio(ratio);
        }
    } catch (const std::exception& error) {
        platform::Log::line(QStringLiteral("Photo list: cannot read %1: %2")
                                .arg(opened.source->path(), QString::fromUtf8(error.what())));
        // A failure clears every picture, so no half-made preview is left over.
        opened.photo.shownSize = QSize();
        opened.photo.thumbnail = QImage();
        opened.photo.preview = QImage();
    }
    // The header read and the pixels did not: decoding them again to ask why would cost a
    // full-size picture for a format without shrink-on-load.
    if (opened.photo.thumbnail.isNull() && !thumbnailSize(*opened.source, usableRatio(pixelRatio)).isEmpty())
        opened.photo.problem = korv::services::BatchRun::describe(korv::services::BatchRun::Reason::Damaged);
    // Closing the source here means a second addThumbnail() or a later thumbnailWorkingBytes()
    // finds no source and does nothing.
    opened.source.reset();
}

qint64 headerWorkingBytes(const QString& path)
{
    // Pixels take most of a large file, and a header read never holds them.
    constexpr qint64 kLeast = 1024 * 1024;
    constexpr qint64 kMost = 128 * 1024 * 1024;
    // Twice the file size, kept within 1 MiB to 128 MiB. A 300 KB file or a missing one counts as
    // 1 MiB, and a 20 MB file as 40 MB.
    return std::clamp(2 * QFileInfo(path).size(), kLeast, kMost);
}

qint64 thumbnailWorkingBytes(const OpenedPhoto& opened, qreal pixelRatio, const QSize& previewRoom)
{
    // Zero after addThumbnail() has closed the source, or when openPhoto() found no readable
    // image.
    if (!opened.source)
        return 0;
    const QSize size = thumbnailSize(*opened.source, usableRatio(pixelRatio));
    if (size.isEmpty())
        return 0;
    // The added term is 4 bytes per pixel, counted twice, so a 94×70 thumbnail adds 94×70×4×2 =
    // 52640 bytes on top of the preview's decode.
    const QSize preview = sharedPreviewSize(*opened.source, size, previewRoom);
    if (preview.isEmpty())
        return platform::scaledPictureWorkingBytes(*opened.source, size.width(), size.height());
    // The preview as the decode makes it, and the thumbnail reduced from it (libvips' copy and ours).
    return platform::scaledPictureWorkingBytes(*opened.source, preview.width(), preview.height())
           + qint64(size.width()) * size.height() * 4 * 2;
}

LoadedPhoto loadPhoto(const QString& path, bool withThumbnail, qreal pixelRatio)
{
    OpenedPhoto opened = openPhoto(path);
    // No preview room is passed, so this path never makes a preview.
    if (withThumbnail)
        addThumbnail(opened, pixelRatio);
    return std::move(opened.photo);
}

QString shownSizeText(const LoadedPhoto& photo)
{
    // An invalid size (QSize's default −1×−1) is shown as 0×0, so no negative side is printed.
    return sizeText(photo.shownSize.isValid() ? photo.shownSize : QSize(0, 0), photo.fileSizeText, true);
}

QString sizeTextWithZeros(const LoadedPhoto& photo)
{
    return sizeText(photo.shownSize.isValid() ? photo.shownSize : QSize(0, 0), photo.fileSizeText, false);
}

QString orientationOf(const QSize& size)
{
    // Negative sides count as 0, so an invalid size reports "S".
    const int w = std::max(size.width(), 0);
    const int h = std::max(size.height(), 0);
    if (w > h)
        return QStringLiteral("L");
    if (w < h)
        return QStringLiteral("P");
    return QStringLiteral("S");
}

namespace {

std::mutex readWatchLock;
// Set from any thread and called by readUprightPicture() on its own thread. Both only touch it
// under readWatchLock.
std::function<void(const QString& path)> readWatch;

}  // namespace

void watchUprightPictureReads(std::function<void(const QString& path)> watch)
{
    const std::lock_guard<std::mutex> lock(readWatchLock);
    readWatch = std::move(watch);
}

QImage uprightPicture(const QString& path, const QSize& room)
{
    // A picture the list already kept is returned as is. Only a null one leads to a file read,
    // which the watch sees.
    const QImage kept = PreviewPictures::shared().pictureFor(path, room);
    return kept.isNull() ? readUprightPicture(path, room).toQImage() : kept;
}

platform::Image readUprightPicture(const QString& path, const QSize& room)
{
    {
        // The callback runs while the lock is held, so replacing the watch waits for it to return.
        // A callback that calls watchUprightPictureReads() would lock the same std::mutex twice.
        const std::lock_guard<std::mutex> lock(readWatchLock);
        if (readWatch)
            readWatch(path);
    }
    return platform::fittedPicture(ImageSource(path), room);
}

}  // namespace korv
