// TIFF files rewritten with their pixels moved: the layout is read from the file's first
// directory, and only a layout libvips writes back the same is rewritten.
#include "platform/imageio/FormatKeepingRewrite.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/PixelMove.h"
#include "platform/imageio/TiffStructure.h"
#include "platform/imageio/VipsFormatCalls.h"
#include "platform/imageio/VipsRuntime.h"

#include <optional>

namespace korv::platform {
namespace {

using Outcome = FormatKeepingRewrite::Outcome;
using Result = FormatKeepingRewrite::Result;

// How libvips is to write the file again; or why it cannot.
struct TiffLayout {
    // The libvips compression matching the file's Compression tag; NONE stands until layoutOf sets
    // one.
    VipsForeignTiffCompression compression = VIPS_FOREIGN_TIFF_COMPRESSION_NONE;
    VipsForeignTiffPredictor predictor = VIPS_FOREIGN_TIFF_PREDICTOR_NONE;
    int bitDepth = 0;  // 1, 2 or 4 for packed grey; 0 keeps the samples' own size
    bool minIsWhite = false;
    bool tiled = false;
    int tileWidth = 0;
    int tileHeight = 0;
    VipsForeignTiffResunit unit = VIPS_FOREIGN_TIFF_RESUNIT_INCH;
    // Non-empty when the layout cannot be written back the same; the other fields are then not to
    // be used.
    QString refusal;
};

// Reads only the first image directory; any later directory (a second page) plays no part in the
// layout.
TiffLayout layoutOf(QByteArray& file)
{
    TiffLayout layout;
    TiffStructure tiff(file, 0);
    if (tiff.isBigTiff()) {
        layout.refusal = QStringLiteral("it is a BigTIFF file");
        return layout;
    }
    const quint32 first = tiff.firstDirectory();
    // An absent tag gives the fallback; a present tag whose value cannot be read gives no value,
    // which the check below calls a damaged directory.
    auto value = [&](quint16 tag, quint32 fallback, quint32 index = 0) -> std::optional<quint32> {
        const auto entry = tiff.find(first, tag);
        return entry ? tiff.number(*entry, index) : std::optional<quint32>(fallback);
    };
    auto refuse = [&](const QString& what) {
        layout.refusal = QStringLiteral("its TIFF layout (%1) cannot be written back the same").arg(what);
        return layout;
    };
    if (!first)
        return refuse(QStringLiteral("no image directory"));

    const auto samples = value(TiffStructure::SamplesPerPixel, 1);
    const auto bits = value(TiffStructure::BitsPerSample, 1);
    // The fallback 0xFFFF matches no case in the switch below, so a missing Photometric tag is
    // refused.
    const auto photometric = value(TiffStructure::Photometric, 0xFFFF);
    const auto compression = value(TiffStructure::Compression, 1);
    const auto predictor = value(TiffStructure::Predictor, 1);
    if (!samples || !bits || !photometric || !compression || !predictor || *samples == 0)
        return refuse(QStringLiteral("damaged directory"));
    // Every sample's size must equal the first: bits of 8, 8, 16 are refused, as is a count the
    // tag cannot give.
    for (quint32 i = 1; i < *samples; ++i)
        if (value(TiffStructure::BitsPerSample, *bits, i) != bits)
            return refuse(QStringLiteral("samples of different sizes"));
    // An unreadable value compares unequal to 1 as well, so it is refused like separate planes.
    if (value(TiffStructure::PlanarConfiguration, 1) != 1u)
        return refuse(QStringLiteral("separate planes"));
    if (value(TiffStructure::FillOrder, 1) != 1u)
        return refuse(QStringLiteral("reversed bit order"));
    if (tiff.find(first, TiffStructure::SubIFDs))
        return refuse(QStringLiteral("sub-images"));
    quint32 extras = 0;
    if (const auto extra = tiff.find(first, TiffStructure::ExtraSamples)) {
        extras = extra->count;
        for (quint32 i = 0; i < extra->count; ++i)
            if (tiff.number(*extra, i) == 1u)
                return refuse(QStringLiteral("premultiplied alpha"));
    }

    // 1, 2 and 4 bits are packed several to a byte; libvips writes these only for grey.
    const bool packed = *bits == 1 || *bits == 2 || *bits == 4;
    switch (*photometric) {
    case 0:  // min is white: libvips writes it for one bit only
        if (*bits != 1 || *samples != 1)
            return refuse(QStringLiteral("inverted grey of %1 bits").arg(*bits));
        layout.minIsWhite = true;
        break;
    case 1:
        if (packed && *samples != 1)
            return refuse(QStringLiteral("packed grey with alpha"));
        break;
    case 2:
        break;
    case 5:
        // Photometric 5 is separated ink; it passes only for InkSet 1 (CMYK) with four inks once
        // extra samples are counted out, e.g. 5 samples with 1 extra.
        if (value(TiffStructure::InkSet, 1) != 1u || *samples - extras != 4)
            return refuse(QStringLiteral("inks other than CMYK"));
        break;
    default:
        return refuse(QStringLiteral("photometric %1").arg(*photometric));
    }
    if (packed && *photometric > 1)
        return refuse(QStringLiteral("%1-bit colour").arg(*bits));
    if (!packed && *bits != 8 && *bits != 16 && *bits != 32 && *bits != 64)
        return refuse(QStringLiteral("%1-bit samples").arg(*bits));
    // 0 leaves libvips writing the samples' own size, 8 to 64 bits.
    layout.bitDepth = packed ? int(*bits) : 0;

    // TIFF compression tags: 1 none, 4 CCITT group 4, 5 LZW, 7 JPEG, 8 and 32946 deflate, 32773
    // PackBits, 50000 zstd.
    switch (*compression) {
    case 1: layout.compression = VIPS_FOREIGN_TIFF_COMPRESSION_NONE; break;
    case 4:
        if (*bits != 1)
            return refuse(QStringLiteral("fax compression of %1 bits").arg(*bits));
        layout.compression = VIPS_FOREIGN_TIFF_COMPRESSION_CCITTFAX4;
        break;
    case 5: layout.compression = VIPS_FOREIGN_TIFF_COMPRESSION_LZW; break;
    case 7:
        // libvips writes grey or RGB inside JPEG, and no alpha.
        if (extras > 0)
            return refuse(QStringLiteral("JPEG compression with alpha"));
        if (*photometric != 1 && *photometric != 2)
            return refuse(QStringLiteral("JPEG compression of photometric %1").arg(*photometric));
        layout.compression = VIPS_FOREIGN_TIFF_COMPRESSION_JPEG;
        break;
    case 8:
    case 32946: layout.compression = VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE; break;
    case 32773: layout.compression = VIPS_FOREIGN_TIFF_COMPRESSION_PACKBITS; break;
    case 50000: layout.compression = VIPS_FOREIGN_TIFF_COMPRESSION_ZSTD; break;
    default: return refuse(QStringLiteral("compression %1").arg(*compression));
    }
    // Predictor 2 stores horizontal differences, 3 floating-point differences.
    switch (*predictor) {
    case 1: layout.predictor = VIPS_FOREIGN_TIFF_PREDICTOR_NONE; break;
    case 2: layout.predictor = VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL; break;
    case 3: layout.predictor = VIPS_FOREIGN_TIFF_PREDICTOR_FLOAT; break;
    default: return refuse(QStringLiteral("predictor %1").arg(*predictor));
    }
    const auto tileWidth = tiff.find(first, TiffStructure::TileWidth);
    const auto tileHeight = tiff.find(first, TiffStructure::TileLength);
    // Tiling needs both tags; a side under 16, including an unreadable one read as 0, is refused.
    if (tileWidth && tileHeight) {
        layout.tiled = true;
        layout.tileWidth = int(tiff.number(*tileWidth).value_or(0));
        layout.tileHeight = int(tiff.number(*tileHeight).value_or(0));
        if (layout.tileWidth < 16 || layout.tileHeight < 16)
            return refuse(QStringLiteral("tiles of %1 × %2").arg(layout.tileWidth).arg(layout.tileHeight));
    }
    // Unit 3 is centimetres; inches (2), no unit (1) and a missing tag all map to inch.
    if (value(TiffStructure::ResolutionUnit, 2) == 3u)
        layout.unit = VIPS_FOREIGN_TIFF_RESUNIT_CM;
    return layout;
}

}  // namespace

FormatKeepingRewrite::Result FormatKeepingRewrite::movedTiff(const QByteArray& file, int code,
                                                             const ImageProperties& properties, const QString& name)
{
    // layoutOf takes a modifiable array, so it is given a copy and file stays as passed.
    QByteArray structure = file;
    const TiffLayout layout = layoutOf(structure);
    if (!layout.refusal.isEmpty())
        return Result{Outcome::NotSupported, {}, layout.refusal, {}};

    ensureVips();
    GObjectRef<VipsImage> image;
    const ImageFormat& tiff = ImageFormats::of(FileFormat::Tiff);
    if (vipsLoadBuffer(tiff, file, image.out(), "fail_on", VIPS_FAIL_ON_ERROR, nullptr))
        return Result{Outcome::Failed, {}, QStringLiteral("it could not be read completely (%1)").arg(takeVipsError()), {}};
    GObjectRef<VipsImage> turned;
    QString error;
    if (!PixelMove::moved(image.get(), code, turned, &error))
        return Result{Outcome::Failed, {}, error, {}};

    // libvips writes the profile, XMP, IPTC and Photoshop blocks it read, and orientation 1.
    void* buffer = nullptr;
    size_t length = 0;
    const int failedSave = vipsSaveBuffer(
        tiff, turned.get(), &buffer, &length, "compression", layout.compression, "predictor", layout.predictor, "Q", 95,
        "tile", layout.tiled, "tile_width", std::max(layout.tileWidth, 16), "tile_height",
        std::max(layout.tileHeight, 16), "bitdepth", layout.bitDepth, "miniswhite", layout.minIsWhite, "resunit",
        layout.unit, nullptr);
    QByteArray encoded = PixelMove::bytes(failedSave, buffer, length, &error);
    if (encoded.isEmpty())
        return Result{Outcome::Failed, {}, error, {}};

    // The EXIF directory (and what else the file's first directory said of the photo) comes
    // from the properties as read.
    const ImageProperties upright = properties.uprightCopy();
    // Without raw metadata the file stays as libvips wrote it; otherwise the blocks are written
    // from the upright copy with the moved pixel size, so the stated dimensions match the new
    // sides.
    if (upright.hasRawMetadata())
        MetadataCodec::embed(encoded, upright, vips_image_get_width(turned.get()), vips_image_get_height(turned.get()),
                             name);
    return Result{Outcome::Done, std::move(encoded), {}, {}};
}

}  // namespace korv::platform
