// Image file-type conversion.
#include "services/cNSFileHandling.h"

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/paths/SafeName.h"
#include "services/FileSystemOps.h"
#include "services/cNSStringHandling.h"

#include <QFile>
#include <QFileInfo>

#include <cairo-pdf.h>
#include <cairo.h>

#include <array>

using korv::platform::Image;
using korv::platform::ImageDestination;
using korv::platform::ImageSource;
using korv::platform::Log;

namespace {

enum class Kind { Pdf, Png, Tiff, Bmp, Gif, Jpeg, Jp2, Heic };

// The type words in the order they are tested; the first match wins.
constexpr std::array<std::pair<const char*, Kind>, 8> kTypeWords{{
    {"pdf", Kind::Pdf},
    {"png", Kind::Png},
    {"tiff", Kind::Tiff},
    {"bmp", Kind::Bmp},
    {"gif", Kind::Gif},
    {"jpeg", Kind::Jpeg},
    {"jp2", Kind::Jp2},
    {"heic", Kind::Heic},
}};

std::optional<Kind> kindByEnding(const QString& type)
{
    for (const auto& [word, kind] : kTypeWords)
        if (type.endsWith(QLatin1String(word)))
            return kind;
    return std::nullopt;
}

std::optional<Kind> kindByWord(const QString& type)
{
    for (const auto& [word, kind] : kTypeWords)
        if (kind != Kind::Heic && type == QLatin1String(word))
            return kind;
    if (type.endsWith(QLatin1String("heic")))
        return Kind::Heic;
    return std::nullopt;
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
    cairo_surface_t* document = cairo_pdf_surface_create_for_stream(appendToBuffer, &pdf, pageWidth, pageHeight);
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(image.constBits()), CAIRO_FORMAT_ARGB32, image.width(), image.height(),
        int(image.stride()));
    cairo_t* cr = cairo_create(document);
    cairo_scale(cr, pageWidth / image.width(), pageHeight / image.height());
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(document);
    const bool finished = cairo_surface_status(document) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(document);
    cairo_surface_destroy(picture);
    return drawn && finished && korv::services::writeFileAtomically(path, pdf);
}

bool convert(const QString& source, Kind kind, const QString& quality, const QString& destination)
{
    // The conversion never replaces the file it reads.
    if (korv::services::isSameItem(source, destination))
        return false;
    const ImageSource reader(source);
    if (!reader.isValid())
        return false;
    // Every output is the picture as a person sees it; copied properties say so.
    const Image image = reader.createImage(ImageSource::Orientation::Upright);
    if (image.isNull())
        return false;
    if (kind == Kind::Pdf)
        return writePdf(image, destination);

    ImageDestination::Format format = ImageDestination::Format::Png;
    switch (kind) {
    case Kind::Png: format = ImageDestination::Format::Png; break;
    case Kind::Tiff: format = ImageDestination::Format::Tiff; break;
    case Kind::Heic: format = ImageDestination::Format::Heic; break;
    case Kind::Bmp: format = ImageDestination::Format::Bmp; break;
    case Kind::Gif: format = ImageDestination::Format::Gif; break;
    case Kind::Jpeg: format = ImageDestination::Format::Jpeg; break;
    case Kind::Jp2: format = ImageDestination::Format::Jpeg2000; break;
    case Kind::Pdf: break;
    }
    ImageDestination writer(destination, format);
    if (kind == Kind::Png || kind == Kind::Tiff || kind == Kind::Heic)
        writer.setProperties(reader.properties().uprightCopy());
    if (kind == Kind::Jpeg)
        writer.setQuality(conversionQuality(quality));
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
    const std::optional<Kind> kind = kindByEnding(type);
    if (!kind)
        return result;
    if (*kind == Kind::Heic)
        Log::line(QStringLiteral("Convert: save as heic"));
    result.written = convert(source, *kind, quality, destination);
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
    const std::optional<Kind> kind = kindByWord(type);
    if (!kind || !korv::platform::SafeName::isInside(folderPrefix, destination))
        return result;

    if (korv::services::isSameItem(source, destination)) {
        // The converted form takes the source's place: write it beside, then rename over.
        const QString temporary = korv::services::temporaryPathIn(korv::services::parentFolder(destination));
        result.written =
            convert(source, *kind, quality, temporary) && korv::services::placeOver(temporary, destination);
        if (result.written)
            return result;
        QFile::remove(temporary);
        Log::line(QStringLiteral("Failed to write image to %1").arg(destination));
        return result;
    }
    result.written = convert(source, *kind, quality, destination);
    if (result.written)
        QFile::remove(source);
    else
        Log::line(QStringLiteral("Failed to write image to %1").arg(destination));
    return result;
}
