#include "app/PhotoEntryLoader.h"

#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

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

}  // namespace

QImage thumbnailOf(const ImageSource& source)
{
    if (!source.isValid() || source.uprightWidth() < 1 || source.uprightHeight() < 1)
        return {};
    const double w = source.uprightWidth();
    const double h = source.uprightHeight();
    const float a = float(kThumbnailSide / w);
    const float b = float(kThumbnailSide / h);
    QSizeF size(kThumbnailSide, kThumbnailSide);
    if (a > b)
        size = QSizeF(w * double(b), kThumbnailSide);
    else if (b > a)
        size = QSizeF(kThumbnailSide, h * double(a));
    // Decoding at a fraction of the size keeps a camera photo's thumbnail cheap.
    const int shrink = source.shrinkFactorFor(int(kThumbnailSide), int(kThumbnailSide));
    const QVImageHandling::Image picture = source.createImage(ImageSource::Orientation::Upright, shrink);
    return QVImageHandling().resizedImage(picture, size).toQImage();
}

LoadedPhoto loadPhoto(const QString& path, bool withThumbnail)
{
    LoadedPhoto photo;
    try {
        const QFileInfo file(path);
        photo.fileBytes = file.isFile() ? file.size() : 0;
        photo.fileSizeText = QVImageHandling().hNSFileSizeToHumanNotification(double(photo.fileBytes));
        const ImageSource source(path);
        if (!source.isValid())
            return photo;
        photo.shownSize = QSize(source.uprightWidth(), source.uprightHeight());
        if (withThumbnail)
            photo.thumbnail = thumbnailOf(source);
    } catch (const std::exception& error) {
        platform::Log::line(QStringLiteral("Photo list: cannot read %1: %2").arg(path, QString::fromUtf8(error.what())));
        photo.shownSize = QSize();
        photo.thumbnail = QImage();
    }
    return photo;
}

QString shownSizeText(const LoadedPhoto& photo)
{
    return sizeText(photo.shownSize.isValid() ? photo.shownSize : QSize(0, 0), photo.fileSizeText, true);
}

QString sizeTextWithZeros(const LoadedPhoto& photo)
{
    return sizeText(photo.shownSize.isValid() ? photo.shownSize : QSize(0, 0), photo.fileSizeText, false);
}

QString orientationOf(const QSize& size)
{
    const int w = std::max(size.width(), 0);
    const int h = std::max(size.height(), 0);
    if (w > h)
        return QStringLiteral("L");
    if (w < h)
        return QStringLiteral("P");
    return QStringLiteral("S");
}

QImage uprightPicture(const QString& path, const QSize& room)
{
    const ImageSource source(path);
    if (!source.isValid())
        return {};
    const int shrink = source.shrinkFactorFor(std::max(room.width(), 1), std::max(room.height(), 1));
    return source.createImage(ImageSource::Orientation::Upright, shrink).toQImage();
}

}  // namespace korv
