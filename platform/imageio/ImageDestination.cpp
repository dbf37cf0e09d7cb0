#include "platform/imageio/ImageDestination.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/BmpCodec.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/PngChunks.h"
#include "platform/imageio/PngCompression.h"
#include "platform/imageio/VipsFormatCalls.h"
#include "platform/imageio/VipsRuntime.h"
#include "platform/log/LeftOutLines.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"

#include <vips/vips.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace korv::platform {
namespace {

// Why the last write on this thread was refused at its file (ImageDestination::takeSystemFailure).
thread_local QString t_systemFailure;

void setBlob(VipsImage* image, const char* name, const QByteArray& data)
{
    if (data.isEmpty())
        return;
    vips_image_set_blob_copy(image, name, data.constData(), size_t(data.size()));
}

// What the rows of a picture handed to libvips are made from.
struct PictureRows {
    Image image;
    bool alpha;
    // libvips hands the picture to its threads and back under GLib's locks, which a checking
    // build (ThreadSanitizer) cannot see. Each side releases here what it did before the other
    // side acquires it: the picture made, each strip read, and then the end.
    std::atomic<int> handoffs{0};
};

int makeRows(VipsRegion* out, void*, void* a, void*, gboolean*)
{
    auto* rows = static_cast<PictureRows*>(a);
    rows->handoffs.load(std::memory_order_acquire);
    const VipsRect& r = out->valid;
    for (int y = r.top; y < r.top + r.height; ++y)
        convertRowFromARGB(rows->image.constScanLine(y) + r.left,
                           reinterpret_cast<std::uint8_t*>(VIPS_REGION_ADDR(out, r.left, y)), r.width, rows->alpha);
    rows->handoffs.fetch_add(1, std::memory_order_release);
    return 0;
}

// The picture as interleaved 8-bit sRGB, made strip by strip while the encoder asks for it, on
// libvips' threads: a full-size photo needs no interleaved copy of its own, and its conversion
// runs beside the encoder. The VipsImage keeps the pixels alive.
GObjectRef<VipsImage> vipsImageOf(const Image& image, bool alpha)
{
    GObjectRef<VipsImage> vi(vips_image_new());
    vips_image_init_fields(vi.get(), image.width(), image.height(), alpha ? 4 : 3, VIPS_FORMAT_UCHAR,
                           VIPS_CODING_NONE, VIPS_INTERPRETATION_sRGB, 1.0, 1.0);
    if (vips_image_pipelinev(vi.get(), VIPS_DEMAND_STYLE_THINSTRIP, nullptr))
        return {};
    auto* rows = new PictureRows{image, alpha};
    rows->handoffs.fetch_add(1, std::memory_order_release);
    g_signal_connect(vi.get(), "postclose", G_CALLBACK(+[](VipsImage*, gpointer data) {
                         auto* rows = static_cast<PictureRows*>(data);
                         rows->handoffs.load(std::memory_order_acquire);
                         delete rows;
                     }),
                     rows);
    if (vips_image_generate(vi.get(), nullptr, makeRows, nullptr, rows, nullptr))
        return {};
    return vi;
}

}  // namespace

std::optional<ImageDestination::Format> ImageDestination::formatForIdentifier(const QString& identifier)
{
    const ImageFormat* format = ImageFormats::forWriting(identifier);
    if (!format)
        return std::nullopt;
    return format->format;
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
    const GObjectRef<VipsImage> vi = vipsImageOf(image, alpha);
    if (!vi) {
        m_error = takeVipsError();
        return false;
    }
    setBlob(vi.get(), VIPS_META_ICC_NAME, image.iccProfile());
    return writeVipsImage(vi.get());
}

bool ImageDestination::writeVipsImage(VipsImage* vi)
{
    m_error.clear();
    ensureVips();
    const ImageFormat& format = ImageFormats::of(m_format);
    const bool withMetadata = m_hasProperties && format.metadata != ImageFormat::Metadata::None;
    const double dpiW = m_properties.value(QStringLiteral("DPIWidth")).toDouble();
    const double dpiH = m_properties.value(QStringLiteral("DPIHeight")).toDouble();
    vi->Xres = (dpiW > 0 ? dpiW : 72.0) / 25.4;
    vi->Yres = (dpiH > 0 ? dpiH : 72.0) / 25.4;
    if (withMetadata && format.metadata == ImageFormat::Metadata::ExifXmp) {
        // libvips' encoder writes these formats' EXIF and XMP itself.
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
        failed = vipsSaveBuffer(format, vi, &buffer, &length, "Q", q, nullptr);
        break;
    }
    case Format::Png: {
        // Each row with the filter that suits it best: photos come out a third smaller than
        // unfiltered, graphics no larger; the compression as quick as the picture allows.
        const PngCompression png = pngCompressionFor(vi);
        failed = vipsSaveBuffer(format, vi, &buffer, &length, "filter", png.filters, "compression", png.level, nullptr);
        break;
    }
    case Format::Tiff:
        failed = vipsSaveBuffer(format, vi, &buffer, &length, "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                                "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr);
        break;
    case Format::Gif:
        failed = vipsSaveBuffer(format, vi, &buffer, &length, nullptr);
        break;
    case Format::Jpeg2000:
        failed = vipsSaveBuffer(format, vi, &buffer, &length, "Q", 90, nullptr);
        break;
    case Format::Heic:
        failed = vipsSaveBuffer(format, vi, &buffer, &length, "Q", 90, "compression",
                                VIPS_FOREIGN_HEIF_COMPRESSION_HEVC, nullptr);
        break;
    case Format::Bmp:
        m_error = QStringLiteral("BMP is written from an Image only");
        return false;
    case Format::WebP:
    case Format::Photoshop:
    case Format::Pdf:
        m_error = QStringLiteral("No %1 file is written").arg(format.name);
        return false;
    }
    const std::unique_ptr<void, decltype(&g_free)> owned(buffer, &g_free);
    if (failed || !buffer) {
        m_error = takeVipsError();
        return false;
    }
    if (m_format == Format::Png)
        length = size_t(PngChunks::dropRepeated(static_cast<char*>(buffer), qsizetype(length), "eXIf"));
    // The encoder's own buffer, read in place: a full-size file is not copied to be written.
    QByteArray encoded = QByteArray::fromRawData(static_cast<const char*>(buffer), qsizetype(length));
    if (withMetadata && format.metadata == ImageFormat::Metadata::ExifIptcXmp)
        MetadataCodec::embed(encoded, m_properties, vips_image_get_width(vi), vips_image_get_height(vi), m_path);
    if (!commit(encoded))
        return false;
    // A file holds one XMP packet and one IPTC record, and a PNG or HEIC output none of the
    // latter: what of the source's it could not take is named as left out.
    if (withMetadata) {
        QStringList leftOut = m_properties.xmpLeftOut();
        if (format.metadata == ImageFormat::Metadata::ExifIptcXmp)
            leftOut += m_properties.iptcLeftOut();
        else if (!m_properties.rawIptc().isEmpty())
            leftOut << QStringLiteral("its source's IPTC (a %1 output carries EXIF and XMP only)")
                           .arg(format.name.toUpper());
        for (const QString& part : leftOut)
            LeftOutLines::log(QStringLiteral("%1 written without %2").arg(m_path, part));
    }
    return true;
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
        t_systemFailure = reason;
        return false;
    }
    return true;
}

QString ImageDestination::takeSystemFailure() { return std::exchange(t_systemFailure, QString()); }

}  // namespace korv::platform
