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

namespace {

// The face's rectangle rounded outward to whole pixels.
QRect outward(const QRectF& face)
{
    const double left = std::floor(face.left());
    const double upper = std::floor(face.top());
    return {truncateToInt(left), truncateToInt(upper), truncateToInt(std::ceil(face.right()) - left),
            truncateToInt(std::ceil(face.bottom()) - upper)};
}

}  // namespace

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

    // Only the part of the full-size photo that holds the faces is kept from its decode.
    QRect area;
    for (const QRectF& face : search.faces)
        area |= outward(face);
    area &= QRect(0, 0, source.uprightWidth(), source.uprightHeight());
    if (area.isEmpty())
        return storeResult;
    QPoint origin;
    if (search.fullSize.isNull()) {
        // The reduced picture goes before the full-size decode.
        search.searched = Image();
        imageCIImage = source.createRegion(area);
        origin = area.topLeft();
    } else {
        imageCIImage = std::move(search.fullSize);
    }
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
        // The cut keeps only what lies on the picture.
        const Image face = korv::platform::cropped(imageCIImage, outward(bounds).translated(-origin));
        storeResult = hSaveToNewImageFileX(outputPath, photo.outputTypeIdentifier, photo.fileExtension, &face,
                                           properties, photo.jpegQualityString, photo.outputTypeTitle);
    }
    return storeResult;
}
