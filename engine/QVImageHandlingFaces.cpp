#include "engine/QVImageHandling.h"

#include "engine/FaceSearch.h"
#include "engine/PixelArithmetic.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"

#include <QFileInfo>

#include <cmath>
#include <utility>

using korv::platform::ImageSource;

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
    // Faces are found on the upright photo reduced, and cut from the full-size upright one, so
    // that every rectangle lands on its face whatever the photo's orientation.
    const ImageSource source(photo.sourcePath);
    korv::FaceSearch search = korv::searchFaces(source);
    imageCIImage = search.searched;
    if (search.faces.empty())
        return storeResult;
    // The reduced picture goes before the full-size one is decoded.
    search.searched = Image();
    imageCIImage = search.fullSize.isNull() ? source.createImage(ImageSource::Orientation::Upright)
                                            : std::move(search.fullSize);
    if (imageCIImage.isNull())
        return storeResult;

    const ImageProperties properties = source.properties().uprightCopy();
    const QFileInfo base(photo.outputBasePath);
    int number = 0;
    for (const QRectF& bounds : search.faces) {
        ++number;
        const QString outputPath = nameOutput(base.path() + QStringLiteral("/f%1_").arg(number) + base.fileName());
        if (outputPath.isEmpty()) {
            storeResult = QStringLiteral("Failed");
            continue;
        }
        // Rounded outward to whole pixels; the cut keeps only what lies on the picture.
        const double left = std::floor(bounds.left());
        const double upper = std::floor(bounds.top());
        const QRect rect(truncateToInt(left), truncateToInt(upper),
                         truncateToInt(std::ceil(bounds.right()) - left),
                         truncateToInt(std::ceil(bounds.bottom()) - upper));
        const Image face = korv::platform::cropped(imageCIImage, rect);
        storeResult = hSaveToNewImageFileX(outputPath, photo.outputTypeIdentifier, photo.fileExtension, &face,
                                           properties, photo.jpegQualityString, photo.outputTypeTitle);
    }
    return storeResult;
}
