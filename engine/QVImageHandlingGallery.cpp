/*
 * Makes web-gallery outputs from photos: responsive resizes, nine-position crops, cover-fit
 * thumbnails, width-led resizes, a border drawn in place and a plain colour layer for a lightbox.
 * File routes read the upright size from the header, decode only what the output needs through
 * scaledUpright or createRegion, and hand the result with upright properties to
 * hSaveToNewImageFile. hHandleImages and hHandleRgImages instead work on the picture that
 * hNSURLtoCIImage loads into imageCIImage, and write JPEG. Sizes and offsets worked out on the way
 * are kept in newImgW, newImgH, myXWOffset and myYHOffset.
 */
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"

#include "engine/CanvasParts.h"
#include "engine/PixelArithmetic.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NumberText.h"

#include <QFileInfo>
#include <QWidget>

#include <cmath>

using korv::platform::BitmapContext;
using korv::platform::Color;
using korv::platform::FileFormat;
using korv::platform::ImageFormats;
using korv::platform::ImageSource;
using korv::platform::Rect;
using korv::platform::TypeIdentifiers;

// The gallery's pictures are drawn upright and written with orientation 1, so that sizes,
// positions and the border apply to the picture as a person sees it, in any browser and in
// types that carry no orientation.

namespace {

const QString kFailed = QStringLiteral("Failed");

QString typeOfExtension(const QString& path)
{
    // The type is chosen by the file's suffix, not by its content.
    return TypeIdentifiers::preferredIdentifierForExtension(QFileInfo(path).suffix());
}

bool isRefusedType(const QString& type) { return ImageFormats::isRefused(type); }

QString jpegType() { return ImageFormats::of(FileFormat::Jpeg).identifier(); }

// The upright picture at exactly width × height, from the smallest decode that leaves the
// resampler twice that size; null for an empty size or one over the pixel limit.
QVImageHandling::Image scaledUpright(const ImageSource& source, int width, int height)
{
    if (!ResultLimit::fits(width, height))
        return {};
    const int shrink = source.shrinkFactorForResample(width, height);
    return korv::platform::resample(source.createImage(ImageSource::Orientation::Upright, shrink), width, height,
                                    source.reducedExtent(shrink));
}

QVImageHandling::Image scaledImage(const QVImageHandling::Image& image, int width, int height)
{
    if (!ResultLimit::fits(width, height))
        return {};
    return korv::platform::resample(image, width, height);
}

}  // namespace

std::optional<ResultLimit::Size> QVImageHandling::responsiveDesignSize(int w, int h, int size, int mode)
{
    // size × 100 wraps instead of overflowing and is kept in double, so the ratio is not cut to a
    // whole number. Example for byWidth: 4000 × 3000 with size 800 gives 80000 / 4000 = 20, so the
    // height is 3000 × 20 / 100 = 600.
    const double size100 = double(wrappingProduct(size, 100));
    const auto byWidth = [&]() -> ResultLimit::Size { return {size, truncateToInt(h * (size100 / w) / 100)}; };
    const auto byHeight = [&]() -> ResultLimit::Size { return {truncateToInt(w * (size100 / h) / 100), size}; };
    const ResultLimit::Size keepSize{w, h};
    switch (mode) {
    case 0: return byWidth();
    case 1: return byHeight();
    case 2:
    // The longer side gets size; a square goes by height.
    case 5: return w > h ? byWidth() : byHeight();
    // Here size is a percent of both sides: 50 turns 4000 × 3000 into 2000 × 1500.
    case 3: return ResultLimit::Size{truncateToInt(double(size) * w / 100), truncateToInt(double(size) * h / 100)};
    // The shorter side gets size; a square goes by height.
    case 4: return h > w ? byWidth() : byHeight();
    case 6:
        // Only shrinks: the longer side is brought down to size when it is over it, so a 600 × 400
        // picture with size 800 keeps its size.
        if (w > h && w > size)
            return byWidth();
        if (w <= h && h > size)
            return byHeight();
        return keepSize;
    // Height is capped at size; a shorter picture keeps its size.
    case 7: return h > size ? byHeight() : keepSize;
    // Unknown modes give no size, which resizeImageResponsiveDesign reports as Failed.
    default: return std::nullopt;
    }
}

QString QVImageHandling::resizeImageResponsiveDesign(const QString& sourcePath, int size, int mode,
                                                     const QString& destinationFolder)
{
    const QString type = typeOfExtension(sourcePath);
    if (isRefusedType(type))
        return QStringLiteral("Not Supported");
    const ImageSource source(sourcePath);
    const std::optional<ResultLimit::Size> scaledSize =
        responsiveDesignSize(source.uprightWidth(), source.uprightHeight(), size, mode);
    if (!scaledSize)
        return kFailed;
    // Stored in newImgW and newImgH even when the resize then fails.
    newImgW = int(scaledSize->width);
    newImgH = int(scaledSize->height);
    const Image scaled = scaledUpright(source, newImgW, newImgH);
    if (scaled.isNull())
        return kFailed;
    // The file name is appended to the folder as it stands, so the folder path must end with its
    // separator.
    return hSaveToNewImageFile(destinationFolder + QFileInfo(sourcePath).fileName(), type, &scaled,
                               source.properties().uprightCopy());
}

QString QVImageHandling::cropImage9(const QString& sourcePath, int cropWidth, int cropHeight,
                                    const QString& destinationFolder, const QString& tag, int position)
{
    const QString type = typeOfExtension(sourcePath);
    if (isRefusedType(type))
        return QStringLiteral("Not Supported");
    // The tag picks which pair of offset fields shifts the crop.
    const bool thumbnail = tag == QLatin1String("myCropThumb");
    const qint64 xo = korv::platform::intValue(thumbnail ? tfCropThumbXOffset : tfCropBigXOffset);
    const qint64 yo = korv::platform::intValue(thumbnail ? tfCropThumbYOffset : tfCropBigYOffset);
    const ImageSource source(sourcePath);
    const qint64 iw = source.uprightWidth();
    const qint64 ih = source.uprightHeight();
    // No position chosen: the centre.
    if (position < 0 || position > 8)
        position = 4;
    // Positions run row by row over a 3 × 3 grid: 5 is column 2, row 1, so x = iw − cropWidth + xo
    // and y is centred.
    const int column = position % 3;
    const int row = position / 3;
    const qint64 x = (column == 0 ? 0 : column == 1 ? (iw - cropWidth) / 2 : iw - cropWidth) + xo;
    const qint64 y = (row == 0 ? 0 : row == 1 ? (ih - cropHeight) / 2 : ih - cropHeight) + yo;
    // Offsets are worked out in 64 bits and narrowed; a value that does not survive the narrowing
    // fails below.
    myXWOffset = truncateToInt(double(x));
    myYHOffset = truncateToInt(double(y));
    // An unreadable source, an empty crop or an offset outside the int range fails before anything
    // is decoded.
    if (!source.isValid() || cropWidth <= 0 || cropHeight <= 0 || myXWOffset != x || myYHOffset != y)
        return kFailed;
    // Only the cut is kept from the decode, never the whole photo beside it.
    const Image cut = source.createRegion(QRect(myXWOffset, myYHOffset, cropWidth, cropHeight));
    if (cut.isNull())
        return kFailed;
    return hSaveToNewImageFile(destinationFolder + QFileInfo(sourcePath).fileName(), type, &cut,
                               source.properties().uprightCopy());
}

QString QVImageHandling::addBorderToImage2(const QString& imagePath, const QColor& color, int lineWidth)
{
    const ImageSource source(imagePath);
    if (!source.isValid())
        return kFailed;
    Image bordered = source.createImage(ImageSource::Orientation::Upright);
    const double w = bordered.width();
    const double h = bordered.height();
    const Color stroke = QVColorConversions().NSColorToCGColor(color);
    // Drawn on the picture's own pixels, in parts when it is larger than one drawing surface.
    const bool drawn = korv::drawOnPicture(bordered, [&](BitmapContext& canvas) {
        canvas.setStrokeColor(stroke);
        canvas.setLineWidth(lineWidth);
        // The line runs half its width inside the edge, so that all of it lies on the picture.
        const double half = lineWidth / 2.0;
        // Example: lineWidth 10 on 200 × 100 strokes the rectangle at 5,5 of 190 × 90, so the line
        // covers 0 to 200.
        canvas.strokeRect(Rect{half, half, w - lineWidth, h - lineWidth});
    });
    if (!drawn)
        return kFailed;
    // The bordered picture is written back over the file it came from.
    return hSaveToNewImageFile(imagePath, typeOfExtension(imagePath), &bordered, source.properties().uprightCopy());
}

void QVImageHandling::hHandleImages(const QString& width, const QString& height, const QString& sourcePath,
                                    const QString& destinationFolder, const QString& fileName)
{
    const int boxWidth = korv::platform::intValueOfText(width);
    const int boxHeight = korv::platform::intValueOfText(height);
    // Loads the photo into imageCIImage; the sizes below are read from that shared picture.
    hNSURLtoCIImage(sourcePath);
    const int w = imageCIImage.width();
    const int h = imageCIImage.height();
    if (w <= 0 || h <= 0)
        return;
    // Both ratios are percents of the box over the picture; the larger one makes the scaled
    // picture cover the box. Example: 4000 × 3000 into 300 × 300 gives 7.5 and 10, so it becomes
    // 400 × 300.
    const double rW = double(wrappingProduct(boxWidth, 100)) / w;
    const double rH = double(wrappingProduct(boxHeight, 100)) / h;
    int scaledWidth = boxWidth;
    int scaledHeight = boxHeight;
    if (rH > rW)
        scaledWidth = truncateToInt(w * rH / 100);
    else
        scaledHeight = truncateToInt(h * rW / 100);
    const Image scaled = scaledImage(imageCIImage, scaledWidth, scaledHeight);
    if (scaled.isNull())
        return;
    // The crop is centred: in that example x = (400 − 300) / 2 = 50 and y = 0.
    myXWOffset = int((qint64(scaledWidth) - boxWidth) / 2);
    myYHOffset = int((qint64(scaledHeight) - boxHeight) / 2);
    const Image cut = korv::platform::cropped(scaled, QRect(myXWOffset, myYHOffset, boxWidth, boxHeight));
    if (cut.isNull())
        return;
    // Written as JPEG whatever the source type, with upright properties read again from the file.
    hSaveToNewImageFile(destinationFolder + fileName, jpegType(), &cut,
                        sourceImageProperties(sourcePath).uprightCopy());
}

void QVImageHandling::hHandleRgImages(const QString& width, const QString& sourcePath,
                                      const QString& destinationFolder, const QString& fileName)
{
    const int targetWidth = korv::platform::intValueOfText(width);
    hNSURLtoCIImage(sourcePath);
    const int w = imageCIImage.width();
    const int h = imageCIImage.height();
    if (w <= 0 || h <= 0)
        return;
    // A whole percentage: 300 of 4000 is 7 percent, so 3000 high becomes 210, not 225.
    const qint64 percentage = qint64(wrappingProduct(targetWidth, 100)) / w;
    // h × percentage is an integer product, divided by 100 before conversion, so the height is
    // truncated twice.
    const Image scaled = scaledImage(imageCIImage, targetWidth, truncateToInt(double(h * percentage / 100)));
    if (scaled.isNull())
        return;
    hSaveToNewImageFile(destinationFolder + fileName, jpegType(), &scaled,
                        sourceImageProperties(sourcePath).uprightCopy());
}

QVImageHandling::Image QVImageHandling::hCreateLightboxLayerImg(const QColor& color, const QSizeF& size)
{
    const double width = std::ceil(size.width());
    const double height = std::ceil(size.height());
    // Sizes are rounded up first, so 100.2 × 50 makes a 101 × 50 canvas; a side below 1, NaN or a
    // product over the pixel limit gives a null image.
    if (!(width >= 1 && height >= 1) || width * height > double(ImageSource::pixelLimit()))
        return {};
    BitmapContext canvas{int(width), int(height)};
    canvas.setFillColor(QVColorConversions().NSColorToCGColor(color));
    canvas.fillRect(Rect{0, 0, width, height});
    // The point size keeps the unrounded size asked for.
    return canvas.makeImage().withPointSize(size.width(), size.height());
}
