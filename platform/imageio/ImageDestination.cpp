#include "platform/imageio/ImageDestination.h"

#include "platform/imageio/BmpCodec.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/VipsRuntime.h"
#include "platform/paths/AtomicFile.h"

#include <vips/vips.h>

#include <algorithm>
#include <cmath>

namespace korv::platform {
namespace {

bool carriesMetadata(ImageDestination::Format format)
{
    return format == ImageDestination::Format::Jpeg || format == ImageDestination::Format::Png
        || format == ImageDestination::Format::Tiff || format == ImageDestination::Format::Heic;
}

void setBlob(VipsImage* image, const char* name, const QByteArray& data)
{
    if (data.isEmpty())
        return;
    vips_image_set_blob_copy(image, name, data.constData(), size_t(data.size()));
}

}  // namespace

std::optional<ImageDestination::Format> ImageDestination::formatForIdentifier(const QString& identifier)
{
    if (identifier == QLatin1String("public.jpeg"))
        return Format::Jpeg;
    if (identifier == QLatin1String("public.png"))
        return Format::Png;
    if (identifier == QLatin1String("public.tiff"))
        return Format::Tiff;
    if (identifier == QLatin1String("com.compuserve.gif"))
        return Format::Gif;
    if (identifier == QLatin1String("com.microsoft.bmp") || identifier == QLatin1String("public.bmp"))
        return Format::Bmp;
    if (identifier == QLatin1String("public.jpeg-2000") || identifier == QLatin1String("public.jp2"))
        return Format::Jpeg2000;
    if (identifier == QLatin1String("public.heic"))
        return Format::Heic;
    return std::nullopt;
}

ImageDestination::ImageDestination(const QString& path, Format format)
    : m_path(path)
    , m_format(format)
{
}

bool ImageDestination::write(const Image& image)
{
    m_error.clear();
    if (image.isNull()) {
        m_error = QStringLiteral("No image to write");
        return false;
    }
    if (m_format == Format::Bmp)
        return commit(encodeBmp(image));

    ensureVips();
    const bool alpha = m_format != Format::Jpeg && !isOpaque(image);
    const QByteArray pixels = interleavedFromImage(image, alpha);
    VipsImage* vi = vips_image_new_from_memory(pixels.constData(), size_t(pixels.size()), image.width(),
                                               image.height(), alpha ? 4 : 3, VIPS_FORMAT_UCHAR);
    if (!vi) {
        m_error = takeVipsError();
        return false;
    }
    vi->Type = VIPS_INTERPRETATION_sRGB;
    setBlob(vi, VIPS_META_ICC_NAME, image.iccProfile());
    const bool written = writeVipsImage(vi);
    g_object_unref(vi);
    return written;
}

bool ImageDestination::writeVipsImage(VipsImage* vi)
{
    m_error.clear();
    ensureVips();
    const bool withMetadata = m_hasProperties && carriesMetadata(m_format);
    const double dpiW = m_properties.value(QStringLiteral("DPIWidth")).toDouble();
    const double dpiH = m_properties.value(QStringLiteral("DPIHeight")).toDouble();
    vi->Xres = (dpiW > 0 ? dpiW : 72.0) / 25.4;
    vi->Yres = (dpiH > 0 ? dpiH : 72.0) / 25.4;
    if (withMetadata && (m_format == Format::Png || m_format == Format::Heic)) {
        // libvips writes these two formats' EXIF and XMP itself.
        const QByteArray exif =
            MetadataCodec::exifForOutput(m_properties, vips_image_get_width(vi), vips_image_get_height(vi), m_path);
        if (!exif.isEmpty())
            setBlob(vi, VIPS_META_EXIF_NAME, QByteArray("Exif\0\0", 6) + exif);
        setBlob(vi, VIPS_META_XMP_NAME, MetadataCodec::xmpForOutput(m_properties));
        vips_image_set_int(vi, VIPS_META_ORIENTATION, m_properties.orientation());
    }
    void* buffer = nullptr;
    size_t length = 0;
    int failed = -1;
    switch (m_format) {
    case Format::Jpeg: {
        const int q = std::clamp(int(std::lround(m_quality * 100.0)), 1, 100);
        failed = vips_jpegsave_buffer(vi, &buffer, &length, "Q", q, nullptr);
        break;
    }
    case Format::Png:
        failed = vips_pngsave_buffer(vi, &buffer, &length, "compression", 6, nullptr);
        break;
    case Format::Tiff:
        failed = vips_tiffsave_buffer(vi, &buffer, &length, "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                                      "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr);
        break;
    case Format::Gif:
        failed = vips_gifsave_buffer(vi, &buffer, &length, nullptr);
        break;
    case Format::Jpeg2000:
        failed = vips_jp2ksave_buffer(vi, &buffer, &length, "Q", 90, nullptr);
        break;
    case Format::Heic:
        failed = vips_heifsave_buffer(vi, &buffer, &length, "Q", 90, "compression",
                                      VIPS_FOREIGN_HEIF_COMPRESSION_HEVC, nullptr);
        break;
    case Format::Bmp:
        m_error = QStringLiteral("BMP is written from an Image only");
        return false;
    }
    if (failed || !buffer) {
        m_error = takeVipsError();
        if (buffer)
            g_free(buffer);
        return false;
    }
    QByteArray encoded(static_cast<const char*>(buffer), qsizetype(length));
    g_free(buffer);
    if (withMetadata && (m_format == Format::Jpeg || m_format == Format::Tiff))
        MetadataCodec::embed(encoded, m_properties, vips_image_get_width(vi), vips_image_get_height(vi), m_path);
    return commit(encoded);
}

bool ImageDestination::commit(const QByteArray& encoded)
{
    if (encoded.isEmpty()) {
        m_error = QStringLiteral("Cannot encode %1").arg(m_path);
        return false;
    }
    QString reason;
    if (!AtomicFile::write(m_path, encoded, &reason)) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_path, reason);
        return false;
    }
    return true;
}

}  // namespace korv::platform
