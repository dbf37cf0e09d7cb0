/*
 * Computes crop rectangles from the crop settings and turns them into cropped images.
 * cropRectangle does the geometry and records the offsets in member fields. croppedToBox reads the
 * upright size of a source, runs that geometry and decodes only the chosen region. The hCropPhotos
 * overloads save that region to a new file, and cropImage hands it to writeNamed. The cut-off can
 * be settled first, which for a percentage above 100 also resets the panel field.
 */
#include "engine/QVImageHandling.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/Controls.h"

#include <QWidget>

using korv::platform::ImageSource;

// Any crop type other than "W x H" or "%" is taken as a pixel cut-off from the width and the
// height. Example: w=4000, h=3000 and "%" with cutOff 10 give a 3600 x 2700 box. Position 4 then
// gives dw=400 and dh=300, so x=200+xOffset and y=150+yOffset.
void QVImageHandling::cropRectangle(int w, int h, int cropWidth, int cropHeight, int cutOff, int xOffset,
                                    int yOffset, int position, const QString& cropType, CropBox& box)
{
    myXWOffsetPlus = xOffset;
    myYHOffsetPlus = yOffset;
    if (cropType == QLatin1String("W x H")) {
        box.width = cropWidth;
        box.height = cropHeight;
    } else if (cropType == QLatin1String("%")) {
        box.width = ((100 - cutOff) * w) / 100;
        box.height = ((100 - cutOff) * h) / 100;
    } else {
        box.width = w - cutOff;
        box.height = h - cutOff;
    }
    // No position selected: the crop is centred.
    if (position < 0 || position > 8)
        position = 4;
    const int dw = w - box.width;
    const int dh = h - box.height;
    // Positions 0 to 8 form a 3 x 3 grid read row by row. Column 0 is flush left, 1 is centred and
    // 2 is flush right, and the rows run top, middle and bottom in the same way.
    const int column = position % 3;
    const int row = position / 3;
    box.x = (column == 0 ? 0 : column == 1 ? dw / 2 : dw) + xOffset;
    box.y = (row == 0 ? 0 : row == 1 ? dh / 2 : dh) + yOffset;
    myXWOffset = box.x;
    myYHOffset = box.y;
}

QVImageHandling::Produced QVImageHandling::croppedToBox(const QString& sourcePath, int cropWidth, int cropHeight,
                                                        int cutOff, int xOffset, int yOffset, int position,
                                                        const QString& cropType, bool resetCutOffField)
{
    const ImageSource source(sourcePath);
    const int w = source.uprightWidth();
    const int h = source.uprightHeight();
    if (resetCutOffField)
        cutOff = settledCropCutOff(cropType, cutOff, tfCropCutOff);
    CropBox box;
    cropRectangle(w, h, cropWidth, cropHeight, cutOff, xOffset, yOffset, position, cropType, box);
    // The rectangle is computed, and the member offsets are set, before this check, so they change
    // even when no image is made. A "%" cut-off of 100 or more gives a zero or negative box and an
    // empty result.
    if (w <= 0 || h <= 0 || box.width <= 0 || box.height <= 0)
        return {};
    // Only the box is kept from the decode: a small crop of a large photo never holds it whole.
    imageCIImage = source.createRegion(QRect(box.x, box.y, box.width, box.height));
    return {imageCIImage, source.properties().uprightCopy()};
}

QString QVImageHandling::hCropPhotos(const QString& sourcePath, const QString& outputBasePath, int cropWidth,
                                     int cropHeight, int cutOff, int xOffset, int yOffset, int position,
                                     const QString& cropType, const QString& outputTypeTitle,
                                     const QString& jpegQualityString, const QString& /*fileExtensionCF*/,
                                     const QString& fileExtension, const QString& /*sourceTypeIdentifierCF*/,
                                     const QString& outputTypeIdentifier)
{
    const Produced produced =
        croppedToBox(sourcePath, cropWidth, cropHeight, cutOff, xOffset, yOffset, position, cropType, true);
    // An empty crop is not written and is reported as "Failed" in storeResult.
    storeResult = produced.image.isNull()
        ? QStringLiteral("Failed")
        : hSaveToNewImageFileX(outputBasePath, outputTypeIdentifier, fileExtension, &produced.image,
                               produced.properties, jpegQualityString, outputTypeTitle);
    return storeResult;
}

QString QVImageHandling::hCropPhotos(const korv::CropSettings& settings, const BatchCallArguments& photo)
{
    const korv::CropSettings& s = settings;
    return hCropPhotos(photo.sourcePath, photo.outputBasePath, s.width, s.height, s.cutOff, s.xOffset, s.yOffset,
                       s.position, s.cropType, photo.outputTypeTitle, photo.jpegQualityString, photo.fileExtensionCF,
                       photo.fileExtension, photo.sourceTypeIdentifierCF, photo.outputTypeIdentifier);
}

int QVImageHandling::settledCropCutOff(const QString& cropType, int cutOff, QObject* cutOffField)
{
    // Only a percentage above 100 is changed: 150 becomes 0 and the field shows "0". A value of
    // 100 and any pixel cut-off pass through unchanged.
    if (cropType != QLatin1String("%") || cutOff < 101)
        return cutOff;
    korv::platform::setStringValue(cutOffField, QStringLiteral("0"));
    return 0;
}

QString QVImageHandling::cropImage(const QString& sourcePath, const QString& /*unused*/, int width, int height,
                                   const QString& destinationFolder, int cutOff, int xOffset, int yOffset,
                                   int position, const QString& cropType, const QString& outputTypeIdentifier,
                                   const QString& jpegQualityString, int nameMode, const QString& nameText,
                                   int /*unusedNumber*/)
{
    // The cut-off is used as given here, without settling, and the panel field is left alone.
    return writeNamed(sourcePath, destinationFolder,
                      croppedToBox(sourcePath, width, height, cutOff, xOffset, yOffset, position, cropType, false),
                      outputTypeIdentifier, jpegQualityString, nameMode, nameText);
}
