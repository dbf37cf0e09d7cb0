/*
 * Three public writers (batch, watermark and in-place) differ only in the WriterKind they pass to
 * writeImage, which does all the work. writeImage refuses blocked types first, then writes nothing
 * while the calling thread's innermost SurfaceGuard has seen a missing surface. It then resolves
 * the output format from the type identifier, builds the destination path, copies the source
 * properties when the format carries metadata and sets the JPEG quality before writing. The answer
 * is one of three fixed texts.
 */
#include "engine/QVImageHandling.h"
#include "engine/SurfaceGuard.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/log/Log.h"

#include <QUrl>

using korv::platform::FileFormat;
using korv::platform::ImageDestination;
using korv::platform::ImageFormat;
using korv::platform::ImageFormats;
using korv::platform::Log;

namespace {

// The only answers writeImage gives, the same texts the colour underlay answers with.
const QString kOK = QStringLiteral("OK");
const QString kFailed = QStringLiteral("Failed");
const QString kNotSupported = QStringLiteral("Not Supported");

// The writers' types are the format table's output types, compared exactly; JPEG 2000 also
// answers to the identifier the table gives .jp2 files, so that a JPEG 2000 photo kept in its
// own type can be written. The watermark and in-place writers take HEIC for every type that
// ends with its identifier.
const ImageFormat* outputTypeFor(const QString& identifier, bool heicBySuffix)
{
    // An exact match in the writing table wins; only when there is none, and the caller asks for
    // it, does a type ending in HEIC's identifier fall back to HEIC.
    if (const ImageFormat* format = ImageFormats::forWriting(identifier))
        return format;
    const ImageFormat& heic = ImageFormats::of(FileFormat::Heic);
    return heicBySuffix && identifier.endsWith(heic.identifier()) ? &heic : nullptr;
}

}  // namespace

// "1" to "9" give a tenth each, so "7" gives i = 6 and 7 / 10 = 0.7; any other text, empty or "10"
// included, gives full quality 1.0.
float QVImageHandling::jpegQuality(const QString& jpegQualityString)
{
    static const char* const titles[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 9; ++i)
        if (jpegQualityString == QLatin1String(titles[i]))
            return float(i + 1) / 10.0f;
    return 1.0f;
}

// Batch writer: HEIC only by an exact type match; the extension and title are ignored because the
// format table supplies the extension.
QString QVImageHandling::hSaveToNewImageFileX(const QString& outputBasePath, const QString& outputTypeIdentifier,
                                              const QString& /*fileExtension*/, const Image* image,
                                              const ImageProperties& sourceProperties,
                                              const QString& jpegQualityString, const QString& /*outputTypeTitle*/)
{
    return writeImage(WriterKind::Batch, outputBasePath, outputTypeIdentifier, image, sourceProperties,
                      jpegQualityString);
}

// Watermark writer: like the batch writer but takes HEIC for any type ending in its identifier.
QString QVImageHandling::hSaveToNewImageFileMPR(const QString& outputBasePath, const QString& outputTypeIdentifier,
                                                const QString& /*fileExtension*/, const Image* image,
                                                const ImageProperties& sourceProperties,
                                                const QString& jpegQualityString, const QString& /*outputTypeTitle*/)
{
    return writeImage(WriterKind::Watermark, outputBasePath, outputTypeIdentifier, image, sourceProperties,
                      jpegQualityString);
}

// In-place writer: writes to the path as given, adds no extension and uses a fixed JPEG quality.
QString QVImageHandling::hSaveToNewImageFile(const QString& path, const QString& typeIdentifier, const Image* image,
                                             const ImageProperties& sourceProperties)
{
    return writeImage(WriterKind::InPlace, path, typeIdentifier, image, sourceProperties, QString());
}

QString QVImageHandling::writeImage(WriterKind kind, const QString& basePath, const QString& typeIdentifier,
                                    const Image* image, const ImageProperties& sourceProperties,
                                    const QString& jpegQualityString)
{
    // This check comes before the surface check, so a refused type answers "Not Supported" even
    // after a failed surface.
    if (ImageFormats::isRefused(typeIdentifier))
        return kNotSupported;
    // A surface that could not be made means the picture is missing something, so nothing is
    // written and the log names the largest side a surface allows.
    if (SurfaceGuard::innermostSawMissingSurface()) {
        Log::line(QStringLiteral("%1: a drawing surface over %2 pixels a side was needed: nothing written.")
                      .arg(basePath)
                      .arg(korv::platform::BitmapContext::largestSide()));
        return kFailed;
    }
    const bool inPlace = kind == WriterKind::InPlace;
    // Only the batch writer leaves HEIC to the exact match.
    const ImageFormat* type = outputTypeFor(typeIdentifier, kind != WriterKind::Batch);
    if (!type)
        return kFailed;

    // Batch and watermark paths are a base name plus the table's output extension.
    const QString path = inPlace ? basePath : basePath + type->outputExtension;
    ImageDestination destination(path, type->format);
    // Properties are copied only for formats the table marks as carrying metadata.
    if (type->metadata != ImageFormat::Metadata::None)
        destination.setProperties(sourceProperties);
    if (type->format == FileFormat::Jpeg)
        // A file rewritten in place keeps its quality; the batch writer follows the panel.
        destination.setQuality(inPlace ? 0.95 : double(jpegQuality(jpegQualityString)));

    // A null image answers "Failed" without writing anything.
    if (image && destination.write(*image))
        return kOK;
    // Every batch and watermark failure is logged; an in-place failure is logged only for HEIC.
    if (!inPlace || type->format == FileFormat::Heic)
        Log::line(QStringLiteral("Failed to write image to %1").arg(QUrl::fromLocalFile(path).toString()));
    return kFailed;
}
