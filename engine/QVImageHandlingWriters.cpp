#include "engine/QVImageHandling.h"

#include "platform/imageio/ImageDestination.h"
#include "platform/log/Log.h"

#include <QUrl>

#include <optional>

using korv::platform::ImageDestination;
using korv::platform::Log;

namespace {

const QString kOK = QStringLiteral("OK");
const QString kFailed = QStringLiteral("Failed");
const QString kNotSupported = QStringLiteral("Not Supported");

struct OutputType {
    ImageDestination::Format format;
    const char* extension;
};

// The writers' type table. JPEG 2000 also answers to the identifier our own extension table
// gives .jp2 files, so that a JPEG 2000 photo kept in its own type can be written.
std::optional<OutputType> outputTypeFor(const QString& identifier, bool heicBySuffix)
{
    using F = ImageDestination::Format;
    if (identifier == QLatin1String("public.png"))
        return OutputType{F::Png, ".png"};
    if (identifier == QLatin1String("public.tiff"))
        return OutputType{F::Tiff, ".tiff"};
    if (identifier == QLatin1String("com.microsoft.bmp") || identifier == QLatin1String("public.bmp"))
        return OutputType{F::Bmp, ".bmp"};
    if (identifier == QLatin1String("com.compuserve.gif"))
        return OutputType{F::Gif, ".gif"};
    if (identifier == QLatin1String("public.jpeg"))
        return OutputType{F::Jpeg, ".jpg"};
    if (identifier == QLatin1String("public.jp2") || identifier == QLatin1String("public.jpeg-2000"))
        return OutputType{F::Jpeg2000, ".jp2"};
    if (heicBySuffix ? identifier.endsWith(QLatin1String("public.heic")) : identifier == QLatin1String("public.heic"))
        return OutputType{F::Heic, ".heic"};
    return std::nullopt;
}

}  // namespace

float QVImageHandling::jpegQuality(const QString& jpegQualityString)
{
    static const char* const titles[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 9; ++i)
        if (jpegQualityString == QLatin1String(titles[i]))
            return float(i + 1) / 10.0f;
    return 1.0f;
}

QString QVImageHandling::hSaveToNewImageFileX(const QString& outputBasePath, const QString& outputTypeIdentifier,
                                              const QString& /*fileExtension*/, const Image* image,
                                              const ImageProperties& sourceProperties,
                                              const QString& jpegQualityString, const QString& /*outputTypeTitle*/)
{
    return writeImage(WriterKind::Batch, outputBasePath, outputTypeIdentifier, image, sourceProperties,
                      jpegQualityString);
}

QString QVImageHandling::hSaveToNewImageFileMPR(const QString& outputBasePath, const QString& outputTypeIdentifier,
                                                const QString& /*fileExtension*/, const Image* image,
                                                const ImageProperties& sourceProperties,
                                                const QString& jpegQualityString, const QString& /*outputTypeTitle*/)
{
    return writeImage(WriterKind::Watermark, outputBasePath, outputTypeIdentifier, image, sourceProperties,
                      jpegQualityString);
}

QString QVImageHandling::hSaveToNewImageFile(const QString& path, const QString& typeIdentifier, const Image* image,
                                             const ImageProperties& sourceProperties)
{
    return writeImage(WriterKind::InPlace, path, typeIdentifier, image, sourceProperties, QString());
}

QString QVImageHandling::writeImage(WriterKind kind, const QString& basePath, const QString& typeIdentifier,
                                    const Image* image, const ImageProperties& sourceProperties,
                                    const QString& jpegQualityString)
{
    if (typeIdentifier == QLatin1String("com.adobe.photoshop-image") || typeIdentifier == QLatin1String("com.adobe.pdf"))
        return kNotSupported;
    const bool inPlace = kind == WriterKind::InPlace;
    const auto type = outputTypeFor(typeIdentifier, kind != WriterKind::Batch);
    if (!type)
        return kFailed;

    const QString path = inPlace ? basePath : basePath + QLatin1String(type->extension);
    ImageDestination destination(path, type->format);
    using F = ImageDestination::Format;
    const bool carriesProperties = type->format == F::Png || type->format == F::Tiff || type->format == F::Jpeg
        || type->format == F::Heic;
    if (carriesProperties)
        destination.setProperties(sourceProperties);
    if (type->format == F::Jpeg)
        // A file rewritten in place keeps its quality; the batch writer follows the panel.
        destination.setQuality(inPlace ? 0.95 : double(jpegQuality(jpegQualityString)));

    if (image && destination.write(*image))
        return kOK;
    if (!inPlace || type->format == F::Heic)
        Log::line(QStringLiteral("Failed to write image to %1").arg(QUrl::fromLocalFile(path).toString()));
    return kFailed;
}
