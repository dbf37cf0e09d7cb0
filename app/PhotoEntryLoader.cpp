#include "app/PhotoEntryLoader.h"

#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Thumbnailer.h"
#include "platform/log/Log.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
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

QImage thumbnailOf(const ImageSource& source, qreal pixelRatio)
{
    if (!source.isValid() || source.uprightWidth() < 1 || source.uprightHeight() < 1)
        return {};
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1;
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
    QImage thumbnail = platform::scaledPicture(source, width, height).toQImage();
    thumbnail.setDevicePixelRatio(ratio);
    return thumbnail;
}

qreal pixelRatioOf(const QWidget* view)
{
    if (view)
        return view->devicePixelRatio();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

LoadedPhoto loadPhoto(const QString& path, bool withThumbnail, qreal pixelRatio)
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
            photo.thumbnail = thumbnailOf(source, pixelRatio);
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
    return platform::fittedPicture(source, room).toQImage();
}

}  // namespace korv
