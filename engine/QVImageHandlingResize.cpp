/*
 * Resizes photos, either by one value or to a fixed width and height, and writes the results
 * through hSaveToNewImageFileX. A single value can be a target width, a target height, the longer
 * side or a percentage. resizedByValue and resizedToSize read the upright size from an ImageSource
 * and work out the target size. They record the size in members, keep the scaled picture in
 * imageCIImage and return it with the upright properties. The hScalePhotos entry points store
 * "Failed" or the save result in storeResult. resizeImage and resizeImage2 instead name each
 * output after its source through writeNamed, adding an optional prefix or suffix filled with the
 * result's size.
 */
#include "engine/QVImageHandling.h"

#include "engine/PixelArithmetic.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"
#include "platform/imageio/Thumbnailer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using korv::platform::ImageSource;
// The photo streams through one reducing pipeline straight to the new size, so even a photo
// at the pixel limit is never held at full size.
using korv::platform::scaledPicture;

QString QVImageHandling::hFileNamePrePostFixConstruct(const QString& name, const QString& width, const QString& height)
{
    // Every occurrence of each placeholder is replaced, so "_<[IMGW]>x<[IMGH]>" with "800" and
    // "600" gives "_800x600". Text without placeholders comes back unchanged.
    QString result = name;
    result.replace(QStringLiteral("<[IMGW]>"), width);
    result.replace(QStringLiteral("<[IMGH]>"), height);
    return result;
}

QVImageHandling::Produced QVImageHandling::resizedByValue(const QString& sourcePath, int value, int mode)
{
    const ImageSource source(sourcePath);
    const int w = source.uprightWidth();
    const int h = source.uprightHeight();
    // An unreadable or empty picture gives an empty Produced, and every caller turns its null
    // image into "Failed".
    if (w <= 0 || h <= 0)
        return {};
    const int value100 = wrappingProduct(value, 100);
    int newWidth = 0;
    int newHeight = 0;
    // Mode 2 follows the longer side, and a square goes by height. Any mode other than 0, 1 or 2
    // takes value as a percentage of both sides.
    const bool byWidth = mode == 0 || (mode == 2 && w > h);
    const bool byHeight = mode == 1 || (mode == 2 && w <= h);
    if (byWidth) {
        // The factor is the target side as a percentage of the source side, so the other side is
        // its source length times the factor over 100. For 4000 × 3000 with value 800 by width,
        // the factor is 20 and the height is 600.
        myScaleFactor = double(value100) / w;
        newWidth = value;
        newHeight = truncateToInt(h * myScaleFactor / 100);
    } else if (byHeight) {
        myScaleFactor = double(value100) / h;
        newHeight = value;
        newWidth = truncateToInt(w * myScaleFactor / 100);
    } else {
        // For value 50, 4000 × 3000 becomes 2000 × 1500, and myScaleFactor keeps whatever it held
        // before.
        newWidth = truncateToInt(double(value) * w / 100);
        newHeight = truncateToInt(double(value) * h / 100);
    }
    newImgW = newWidth;
    newImgH = newHeight;
    imageCIImage = scaledPicture(source, newWidth, newHeight);
    return {imageCIImage, source.properties().uprightCopy()};
}

QVImageHandling::Produced QVImageHandling::resizedToSize(const QString& sourcePath, int width, int height,
                                                         int keepRatio)
{
    const ImageSource source(sourcePath);
    const int w = source.uprightWidth();
    const int h = source.uprightHeight();
    if (w <= 0 || h <= 0)
        return {};
    // Without a kept ratio the picture is stretched to exactly width × height, and the size and
    // offset members are left as they were.
    if (keepRatio != 1) {
        imageCIImage = scaledPicture(source, width, height);
        return {imageCIImage, source.properties().uprightCopy()};
    }
    // The larger factor wins, so the scaled picture covers the whole box and the overflow is cut
    // off evenly on both sides. For 4000 × 3000 into 800 × 800, fy ≈ 26.67 beats fx = 20, which
    // gives 1066 × 800, an x offset of 133 and an 800 × 800 crop.
    const double fx = double(wrappingProduct(width, 100)) / w;
    const double fy = double(wrappingProduct(height, 100)) / h;
    if (fy > fx) {
        newImgW = truncateToInt(w * fy / 100);
        newImgH = height;
    } else {
        newImgW = width;
        newImgH = truncateToInt(h * fx / 100);
    }
    imageCIImage = scaledPicture(source, newImgW, newImgH);
    myXWOffset = (newImgW - width) / 2;
    myYHOffset = (newImgH - height) / 2;
    return {korv::platform::cropped(imageCIImage, QRect(myXWOffset, myYHOffset, width, height)),
            source.properties().uprightCopy()};
}

QString QVImageHandling::hScalePhotosPercentage(const QString& sourcePath, const QString& outputBasePath, int value,
                                                int mode, const QString& outputTypeTitle,
                                                const QString& jpegQualityString, const QString& /*fileExtensionCF*/,
                                                const QString& fileExtension, const QString& /*sourceTypeIdentifierCF*/,
                                                const QString& outputTypeIdentifier)
{
    const Produced produced = resizedByValue(sourcePath, value, mode);
    // A null image is reported as "Failed" without any write; otherwise the save routine's own
    // answer is kept in storeResult and returned.
    storeResult = produced.image.isNull()
        ? QStringLiteral("Failed")
        : hSaveToNewImageFileX(outputBasePath, outputTypeIdentifier, fileExtension, &produced.image,
                               produced.properties, jpegQualityString, outputTypeTitle);
    return storeResult;
}

QString QVImageHandling::hScalePhotosWidthAndHeight(const QString& sourcePath, const QString& outputBasePath,
                                                    int width, int height, int keepRatio,
                                                    const QString& outputTypeTitle, const QString& jpegQualityString,
                                                    const QString& /*fileExtensionCF*/, const QString& fileExtension,
                                                    const QString& /*sourceTypeIdentifierCF*/,
                                                    const QString& outputTypeIdentifier)
{
    const Produced produced = resizedToSize(sourcePath, width, height, keepRatio);
    // Failure and success are reported as on the percentage path.
    storeResult = produced.image.isNull()
        ? QStringLiteral("Failed")
        : hSaveToNewImageFileX(outputBasePath, outputTypeIdentifier, fileExtension, &produced.image,
                               produced.properties, jpegQualityString, outputTypeTitle);
    return storeResult;
}

QString QVImageHandling::hScalePhotos(const korv::ResizeSettings& settings, const BatchCallArguments& photo)
{
    if (settings.fixedSize)
        return hScalePhotosWidthAndHeight(photo.sourcePath, photo.outputBasePath, settings.width, settings.height,
                                          settings.keepRatio, photo.outputTypeTitle, photo.jpegQualityString,
                                          photo.fileExtensionCF, photo.fileExtension, photo.sourceTypeIdentifierCF,
                                          photo.outputTypeIdentifier);
    // "Maximum size" by pixels is an upper bound: a photo whose measured side is within it keeps
    // its size, as the gallery's "at most" modes do. A percentage scales as asked.
    int value = settings.value;
    // For example, mode 2 on a 640 × 480 photo with value 1000 lowers value to 640, so the photo
    // keeps its size. A side of 0 from an unreadable photo leaves value unchanged, and
    // resizedByValue then fails. Percentages (other modes) are never lowered.
    if (settings.mode >= 0 && settings.mode <= 2) {
        const ImageSource source(photo.sourcePath);
        const int w = source.uprightWidth();
        const int h = source.uprightHeight();
        const int side = settings.mode == 0 ? w : settings.mode == 1 ? h : std::max(w, h);
        if (side > 0 && side < value)
            value = side;
    }
    return hScalePhotosPercentage(photo.sourcePath, photo.outputBasePath, value, settings.mode,
                                  photo.outputTypeTitle, photo.jpegQualityString, photo.fileExtensionCF,
                                  photo.fileExtension, photo.sourceTypeIdentifierCF, photo.outputTypeIdentifier);
}

QString QVImageHandling::writeNamed(const QString& sourcePath, const QString& destinationFolder,
                                    const Produced& produced, const QString& outputTypeIdentifier,
                                    const QString& jpegQualityString, int nameMode, const QString& nameText)
{
    if (produced.image.isNull())
        return QStringLiteral("Failed");
    const QFileInfo info(sourcePath);
    const QString base = info.completeBaseName();
    const QString text = hFileNamePrePostFixConstruct(nameText, QString::number(produced.image.width()),
                                                      QString::number(produced.image.height()));
    // nameMode 0 keeps the base name, 1 puts the filled-in text before it, and any other value
    // puts it after. For "photo.jpg", an 800 × 600 result, text "_<[IMGW]>" and mode 2, the name
    // is "photo_800".
    const QString name = nameMode == 0 ? base : nameMode == 1 ? text + base : base + text;
    // The source's suffix is passed as the extension, and the output type identifier serves as
    // both the type and the title.
    return hSaveToNewImageFileX(QDir(destinationFolder).filePath(name), outputTypeIdentifier, info.suffix(),
                                &produced.image, produced.properties, jpegQualityString, outputTypeIdentifier);
}

QString QVImageHandling::resizeImage(const QString& sourcePath, const QString& /*unused*/, int value, int mode,
                                     const QString& destinationFolder, const QString& outputTypeIdentifier,
                                     const QString& jpegQualityString, int nameMode, const QString& nameText,
                                     int /*unusedNumber*/)
{
    // The unnamed string and number are ignored; naming and the returned status come from
    // writeNamed.
    return writeNamed(sourcePath, destinationFolder, resizedByValue(sourcePath, value, mode), outputTypeIdentifier,
                      jpegQualityString, nameMode, nameText);
}

QString QVImageHandling::resizeImage2(const QString& sourcePath, const QString& /*unused*/, int width, int height,
                                      int keepRatio, const QString& destinationFolder,
                                      const QString& outputTypeIdentifier, const QString& jpegQualityString,
                                      int nameMode, const QString& nameText, int /*unusedNumber*/)
{
    // The fixed-size counterpart of resizeImage: keepRatio 1 covers the box and crops, and any
    // other value stretches.
    return writeNamed(sourcePath, destinationFolder, resizedToSize(sourcePath, width, height, keepRatio),
                      outputTypeIdentifier, jpegQualityString, nameMode, nameText);
}
