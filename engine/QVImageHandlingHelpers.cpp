#include "engine/QVImageHandling.h"

#include "engine/PixelArithmetic.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/Resample.h"
#include "platform/ui/NumberText.h"

#include <cmath>

using korv::platform::ImageSource;

namespace {

// Resolution from a pixel width and a width in points: computed in double, narrowed to
// single precision and rounded up, as every photo measurement here is. Without a usable width the
// picture counts as having the standard 72 dots per inch.
double resolutionOf(double pixelsWide, double pointsWide)
{
    if (!(pixelsWide > 0) || !(pointsWide > 0))
        return 72.0;
    const double value = std::ceil(double(float(pixelsWide * 72.0 / pointsWide)));
    return std::isfinite(value) && value > 0 ? value : 72.0;
}

// A scaled side, to the nearest whole pixel.
int pixelsOf(double points)
{
    return truncateToInt(std::round(points));
}

}  // namespace

QVImageHandling::Image QVImageHandling::imageFromCGImageRef(const Image& image)
{
    return image.withPointSize(image.width(), image.height());
}

QString QVImageHandling::hGetPixelSize(const QString& path)
{
    const QList<int> size = hGetImgPixelSize(path);
    return QStringLiteral("%1px x %2px (w x h)").arg(size[0]).arg(size[1]);
}

QVImageHandling::Image QVImageHandling::resizedImage(const Image& image, const QSizeF& pixelDimensions)
{
    const int width = truncateToInt(pixelDimensions.width());
    const int height = truncateToInt(pixelDimensions.height());
    if (image.isNull() || width < 1 || height < 1)
        return {};
    const Image thumbnail = korv::platform::resample(image, width, height);
    if (thumbnail.isNull())
        return {};
    return thumbnail.withIccProfile(image.iccProfile())
        .withPointSize(pixelDimensions.width(), pixelDimensions.height());
}

QString QVImageHandling::hNSFileSizeToHumanNotification(double byteCount)
{
    static const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double value = byteCount;
    int unit = 0;
    // Counts of 1024 TB and more stay in terabytes.
    while (value > 1024 && unit < 4) {
        value *= 0.0009765625;
        ++unit;
    }
    return QString::asprintf("%4.2f", value) + QLatin1String(units[unit]);
}

QVImageHandling::Image QVImageHandling::hScalePictureBase(const Image& image, const QString& factor)
{
    const double f = double(korv::platform::floatValueOfText(factor));
    if (image.isNull() || f == 0 || !std::isfinite(f))
        return {};
    // The canvas is the picture's rectangle scaled by f; a negative factor turns the picture
    // by half a turn about the canvas centre as well.
    const double canvasWidth = image.pointWidth() * std::abs(f);
    const double canvasHeight = image.pointHeight() * std::abs(f);
    // The canvas keeps the picture's pixels per point.
    const int width = pixelsOf(image.width() * std::abs(f));
    const int height = pixelsOf(image.height() * std::abs(f));
    if (width < 1 || height < 1 || qint64(width) * qint64(height) > ImageSource::pixelLimit())
        return {};
    Image scaled = korv::platform::resample(image, width, height);
    if (scaled.isNull())
        return {};
    scaled = scaled.withIccProfile(image.iccProfile());
    if (f < 0)
        scaled = korv::platform::applyOrientation(std::move(scaled), 3);
    return scaled.withPointSize(canvasWidth, canvasHeight);
}

QVImageHandling::Image QVImageHandling::convertImageResolution(Image& representation, double resolution)
{
    const double pointWidth = std::ceil(double(float(representation.width() * 72.0 / resolution)));
    const double pointHeight = std::ceil(double(float(representation.height() * 72.0 / resolution)));
    // A resolution of 0 or less, or none at all, has no point size: the representation stays.
    if (std::isfinite(pointWidth) && std::isfinite(pointHeight) && pointWidth > 0 && pointHeight > 0)
        representation = representation.withPointSize(pointWidth, pointHeight);
    return representation;
}

double* QVImageHandling::hGetImgResolution(const QString& path)
{
    const ImageSource source(path);
    if (!source.isValid()) {
        currentDPI = 72.0;
        return &currentDPI;
    }
    // The first representation of the upright picture: its width in points follows the file's
    // resolution along that side.
    const bool turned = source.orientation() >= 5;
    const double dpi = source.properties()
                           .value(turned ? QStringLiteral("DPIHeight") : QStringLiteral("DPIWidth"))
                           .toDouble();
    const double pixelsWide = source.uprightWidth();
    currentDPI = resolutionOf(pixelsWide, dpi > 0 ? pixelsWide * 72.0 / dpi : 0.0);
    return &currentDPI;
}

double* QVImageHandling::hGetNSImgResolution(const Image& image)
{
    currentDPI = image.isNull() ? 72.0 : resolutionOf(image.width(), image.pointWidth());
    return &currentDPI;
}

QList<int> QVImageHandling::hGetImgPixelSize(const QString& path)
{
    // The header gives the upright size; the pixels are not needed to measure.
    const ImageSource source(path);
    if (!source.isValid())
        return {0, 0};
    return {source.uprightWidth(), source.uprightHeight()};
}

QList<int> QVImageHandling::hGetCIImgPixelSize(const Image& image)
{
    if (image.isNull())
        return {0, 0};
    return {image.width(), image.height()};
}

QVImageHandling::Image QVImageHandling::nsImageToCGImageRef(const Image& image)
{
    myImageCGImageRef = image.withPointSize(image.width(), image.height());
    return myImageCGImageRef;
}

QVImageHandling::Image QVImageHandling::ciimageFromNSImage(const Image& image)
{
    return image.withPointSize(image.width(), image.height());
}
