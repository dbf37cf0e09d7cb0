#include "engine/QVImageHandling.h"

#include "engine/PixelArithmetic.h"
#include "platform/faces/FaceDetector.h"
#include "platform/imageio/Resample.h"

#include <QFileInfo>

#include <cmath>

using korv::platform::FaceDetector;

QString QVImageHandling::hGetListOfFaces(const QString& sourcePath, const QString& outputBasePath,
                                         const QString& outputTypeTitle, const QString& jpegQualityString,
                                         const QString& fileExtensionCF, const QString& fileExtension,
                                         const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier)
{
    return hGetListOfFaces({sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF,
                            fileExtension, sourceTypeIdentifierCF, outputTypeIdentifier},
                           [](const QString& proposed) { return proposed; });
}

QString QVImageHandling::hGetListOfFaces(const BatchCallArguments& photo, const OutputNamer& nameOutput)
{
    storeResult = QStringLiteral("Failed");
    // Faces are found in, and cut from, the same upright picture, so that every rectangle lands
    // on its face whatever the photo's orientation.
    hNSURLtoCIImage(photo.sourcePath);
    if (imageCIImage.isNull())
        return storeResult;
    const auto faces = FaceDetector::shared()->features(imageCIImage, 1);
    if (faces.empty())
        return storeResult;

    const ImageProperties properties = sourceImageProperties(photo.sourcePath).uprightCopy();
    const QFileInfo base(photo.outputBasePath);
    const int pictureHeight = imageCIImage.height();
    int number = 0;
    for (const korv::platform::Rect& bounds : faces) {
        ++number;
        const QString outputPath = nameOutput(base.path() + QStringLiteral("/f%1_").arg(number) + base.fileName());
        if (outputPath.isEmpty()) {
            storeResult = QStringLiteral("Failed");
            continue;
        }
        // From the detector's bottom-left origin to the picture's top-left one, rounded outward
        // to whole pixels; the cut keeps only what lies on the picture.
        const double top = pictureHeight - bounds.height - bounds.y;
        const double left = std::floor(bounds.x);
        const double upper = std::floor(top);
        const QRect rect(truncateToInt(left), truncateToInt(upper),
                         truncateToInt(std::ceil(bounds.x + bounds.width) - left),
                         truncateToInt(std::ceil(top + bounds.height) - upper));
        const Image face = korv::platform::cropped(imageCIImage, rect);
        storeResult = hSaveToNewImageFileX(outputPath, photo.outputTypeIdentifier, photo.fileExtension, &face,
                                           properties, photo.jpegQualityString, photo.outputTypeTitle);
    }
    return storeResult;
}
