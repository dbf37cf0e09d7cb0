// Image file-type conversion.
#include "services/cNSFileHandling.h"

#include "platform/graphics/CairoRef.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/KeptSamples.h"
#include "platform/log/Log.h"
#include "platform/paths/SafeName.h"
#include "services/FileSystemOps.h"
#include "services/cNSStringHandling.h"

#include <QFile>
#include <QFileInfo>

#include <cairo-pdf.h>
#include <cairo.h>


using korv::platform::CairoRef;
using korv::platform::FileFormat;
using korv::platform::Image;
using korv::platform::ImageDestination;
using korv::platform::ImageFormat;
using korv::platform::ImageFormats;
using korv::platform::ImageSource;
using korv::platform::KeptSamples;
using korv::platform::Log;

namespace {

// The type words are the names of the formats a conversion writes (ImageFormats); a type word
// names one exactly, except that anything ending in HEIC's name is HEIC.
const ImageFormat* formatByWord(const QString& type)
{
    for (const ImageFormat* format : ImageFormats::conversionFormats())
        if (format->format != FileFormat::Heic && type == format->name)
            return format;
    const ImageFormat& heic = ImageFormats::of(FileFormat::Heic);
    return type.endsWith(heic.name) ? &heic : nullptr;
}

// "1" to "8" give 0.1 to 0.8; every other title 0.9.
double conversionQuality(const QString& title)
{
    for (int level = 1; level <= 8; ++level)
        if (title == QString::number(level))
            return level / 10.0;
    return 0.9;
}

cairo_status_t appendToBuffer(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// One page the size of the picture in points, the picture filling it.
bool writePdf(const Image& image, const QString& path)
{
    QByteArray pdf;
    const double pageWidth = image.pointWidth() > 0 ? image.pointWidth() : image.width();
    const double pageHeight = image.pointHeight() > 0 ? image.pointHeight() : image.height();
    const CairoRef<cairo_surface_t> document(
        cairo_pdf_surface_create_for_stream(appendToBuffer, &pdf, pageWidth, pageHeight));
    const CairoRef<cairo_surface_t> picture(cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(image.constBits()), CAIRO_FORMAT_ARGB32, image.width(), image.height(),
        int(image.stride())));
    bool drawn = false;
    {
        const CairoRef<cairo_t> cr(cairo_create(document.get()));
        cairo_scale(cr.get(), pageWidth / image.width(), pageHeight / image.height());
        cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
        cairo_paint(cr.get());
        cairo_show_page(cr.get());
        drawn = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
    }
    // The document is complete in `pdf` once it is finished.
    cairo_surface_finish(document.get());
    const bool finished = cairo_surface_status(document.get()) == CAIRO_STATUS_SUCCESS;
    return drawn && finished && korv::services::writeFileAtomically(path, pdf);
}

bool convert(const QString& source, const ImageFormat& format, const QString& quality, const QString& destination)
{
    // The conversion never replaces the file it reads.
    if (korv::services::isSameItem(source, destination))
        return false;
    const ImageSource reader(source);
    if (!reader.isValid())
        return false;
    ImageDestination writer(destination, format.format);
    // A JPEG is encoded from the bare picture, its quality the one setting; the other types that
    // carry metadata get the photo's.
    if (format.format == FileFormat::Jpeg)
        writer.setQuality(conversionQuality(quality));
    else if (format.metadata != ImageFormat::Metadata::None)
        writer.setProperties(reader.properties().uprightCopy());
    // 16-bit, grey and CMYK samples go over as they are where the type holds them.
    if (format.format != FileFormat::Pdf) {
        const KeptSamples::Outcome kept = KeptSamples::write(source, reader, writer);
        if (kept != KeptSamples::Outcome::NotNeeded)
            return kept == KeptSamples::Outcome::Written;
    }
    // Every output is the picture as a person sees it; copied properties say so.
    const Image image = reader.createImage(ImageSource::Orientation::Upright);
    if (image.isNull())
        return false;
    if (format.format == FileFormat::Pdf)
        return writePdf(image, destination);
    return writer.write(image);
}

QString baseNameOf(const QString& path)
{
    return cNSStringHandling::deletingPathExtension(QFileInfo(path).fileName());
}

}  // namespace

cNSFileHandling::ConversionResult cNSFileHandling::hConvertFileType(const QString& source, const QString& type,
                                                                    const QString& quality,
                                                                    const QString& destination)
{
    saveURL = QUrl::fromLocalFile(destination);
    ConversionResult result{saveURL, type, baseNameOf(source)};
    const ImageFormat* format = ImageFormats::conversionFormatEndingIn(type);
    if (!format)
        return result;
    if (format->format == FileFormat::Heic)
        Log::line(QStringLiteral("Convert: save as heic"));
    result.written = convert(source, *format, quality, destination);
    if (!result.written)
        Log::line(QStringLiteral("Failed to write image to %1").arg(destination));
    return result;
}

cNSFileHandling::ConversionResult cNSFileHandling::hSaveAsFileType(const QString& source, const QString& type,
                                                                   const QString& quality,
                                                                   const QString& folderPrefix)
{
    // The type comes from settings: whatever it holds, the new file stays inside the folder.
    const QString name = baseNameOf(source) + QLatin1Char('.') + type;
    const QString destination = korv::platform::SafeName::join(folderPrefix, name).value_or(folderPrefix + name);
    saveURL = QUrl::fromLocalFile(destination);
    ConversionResult result{saveURL, type, baseNameOf(source)};
    const ImageFormat* format = formatByWord(type);
    if (!format || !korv::platform::SafeName::isInside(folderPrefix, destination))
        return result;

    if (korv::services::isSameItem(source, destination)) {
        // The converted form takes the source's place: write it beside, then rename over.
        const QString temporary = korv::services::temporaryPathIn(korv::services::parentFolder(destination));
        result.written =
            convert(source, *format, quality, temporary) && korv::services::placeOver(temporary, destination);
        if (result.written)
            return result;
        QFile::remove(temporary);
        Log::line(QStringLiteral("Failed to write image to %1").arg(destination));
        return result;
    }
    const std::optional<korv::services::ItemState> converted = korv::services::itemState(source);
    result.written = convert(source, *format, quality, destination);
    if (!result.written) {
        Log::line(QStringLiteral("Failed to write image to %1").arg(destination));
        return result;
    }
    // The source goes only while it is still the very file converted: a newer version stays.
    const korv::services::LetGo letGo = converted ? korv::services::letGoOfMoved(source, *converted)
                                                  : korv::services::LetGo::Changed;
    if (letGo == korv::services::LetGo::Changed)
        Log::line(QStringLiteral("%1 changed while it was converted; it stays beside %2").arg(source, destination));
    else if (letGo == korv::services::LetGo::Failed)
        Log::line(QStringLiteral("%1 could not be removed: %2").arg(source, korv::services::errnoText(errno)));
    return result;
}
