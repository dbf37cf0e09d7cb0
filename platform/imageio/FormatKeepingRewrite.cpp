/*
 * Dispatches a requested move by the format the content shows to one routine per format, each of
 * which decodes the pixels (with libvips, or Qt for BMP), moves them with PixelMove, and encodes
 * them again with settings taken from the decoded image or the file's own header. JPEG first tries
 * LosslessJpeg and otherwise re-encodes; JPEG and PNG then copy the original's metadata onto the
 * new file and set its orientation through makeUpright, and upright() refuses a result that still
 * states a turned orientation. GIF and palette PNG results are decoded again and compared sample
 * for sample, so a palette that lost a colour is never returned. HEIF and WebP rely on libvips to
 * carry their metadata and drop only a block it cannot write. Every routine returns a Result built
 * by done, notSupported or failed; nothing writes to disk.
 */
#include "platform/imageio/FormatKeepingRewrite.h"

#include "platform/graphics/Image.h"
#include "platform/imageio/BmpCodec.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/LosslessJpeg.h"
#include "platform/imageio/PixelMove.h"
#include "platform/imageio/PngChunks.h"
#include "platform/imageio/VipsFormatCalls.h"
#include "platform/imageio/VipsRuntime.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTransform>

namespace korv::platform {
namespace {

using Outcome = FormatKeepingRewrite::Outcome;
using Result = FormatKeepingRewrite::Result;

// Builders for the three outcomes: only Done carries a file and the list of dropped blocks; the
// others carry just a reason.
Result done(QByteArray file, QString dropped = {})
{
    return Result{Outcome::Done, std::move(file), QString(), std::move(dropped)};
}
Result notSupported(const QString& reason) { return Result{Outcome::NotSupported, {}, reason, {}}; }
Result failed(const QString& reason) { return Result{Outcome::Failed, {}, reason, {}}; }

// How a move by `code` changes a picture stored as it was decoded into `stored`.
UprightMetadata::Move moveOf(int code, VipsImage* stored)
{
    // Codes 5 to 8 exchange the sides: a stored 4000 × 3000 picture moved by code 6 gives
    // Move{true, 3000, 4000}, while code 3 keeps 4000 × 3000.
    const bool turned = code >= 5;
    const int width = vips_image_get_width(stored);
    const int height = vips_image_get_height(stored);
    return UprightMetadata::Move{turned, turned ? height : width, turned ? width : height};
}

// The pixels in their own band format and colour model. They are decoded as they are needed;
// damage (a truncated file included) fails the decoding, at the latest when they are encoded
// again, so a damaged file is never written back with what could be read of it.
bool load(FileFormat format, const QByteArray& file, GObjectRef<VipsImage>& image, QString* error)
{
    ensureVips();
    // A nonzero return is a failure; the message is taken from libvips into error so the caller
    // can wrap it with damaged().
    if (vipsLoadBuffer(ImageFormats::of(format), file, image.out(), "fail_on", VIPS_FAIL_ON_ERROR, nullptr)) {
        *error = takeVipsError();
        return false;
    }
    return true;
}

// The pixels now stand as the person saw them: an orientation other than 1 that the file
// stated must have become 1, or the file would show them turned once more.
Result upright(QByteArray file, bool statesOrientation, int storedOrientation)
{
    // A stored orientation of 1 needs no statement, so Done follows whatever makeUpright returned;
    // with a stored 6 and no orientation written, the file would appear turned twice, so it fails.
    if (storedOrientation != 1 && !statesOrientation)
        return failed(QStringLiteral("its orientation could not be set"));
    return done(std::move(file));
}

QString damaged(const QString& why)
{
    return QStringLiteral("it could not be read completely (%1)").arg(why);
}

// Walks the RIFF chunks after the 12-byte header (RIFF, size, WEBP) and stops at the first picture
// chunk; a VP8X or ALPH chunk before it is passed over, and a file with neither picture chunk
// counts as lossy.
bool isWebpLossless(const QByteArray& file)
{
    // RIFF chunks after "WEBP": a VP8L chunk holds lossless pixels.
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray fourcc = file.mid(at, 4);
        if (fourcc == "VP8L")
            return true;
        if (fourcc == "VP8 ")
            return false;
        const auto* p = reinterpret_cast<const uchar*>(file.constData() + at + 4);
        // Each chunk has a four-byte little-endian size after its fourcc, and its payload is
        // padded to an even length: a chunk of size 7 advances the position by 8 + 7 + 1 = 16.
        const qsizetype size = qsizetype(p[0]) | (qsizetype(p[1]) << 8) | (qsizetype(p[2]) << 16) | (qsizetype(p[3]) << 24);
        at += 8 + size + (size & 1);
    }
    return false;
}

// Clears the transparency flag of every graphic control block: the encoder keeps a palette
// entry for transparency even when no pixel is transparent.
void withoutTransparency(QByteArray& gif)
{
    auto* p = reinterpret_cast<uchar*>(gif.data());
    const qsizetype n = gif.size();
    // Bit 0x80 of a packed field says a colour table follows, of 3 × 2^(n+1) bytes for its low
    // three bits n: a packed 0xF7 gives 3 × 256 = 768 bytes.
    auto colourTable = [](uchar packed) { return (packed & 0x80) ? 3 * (qsizetype(1) << ((packed & 7) + 1)) : 0; };
    // Data sub-blocks are each a length byte and that many bytes, ended by a zero byte; this
    // returns the position just past that zero.
    auto skipSubBlocks = [&](qsizetype i) {
        while (i < n && p[i] != 0)
            i += p[i] + 1;
        return i + 1;
    };
    if (n < 13)
        return;
    // The header and logical screen descriptor take 13 bytes, with the global table's flags at
    // byte 10; blocks start after any global table, e.g. at 13 + 768 = 781.
    qsizetype i = 13 + colourTable(p[10]);
    // Stops at the trailer byte 0x3B, at the end of the buffer, or at any byte that begins no
    // known block, leaving the rest untouched.
    while (i + 1 < n && p[i] != 0x3B) {
        if (p[i] == 0x21) {
            // An extension (0x21) with label 0xF9 and block size 4 is a graphic control block; bit
            // 0 of its packed byte is the transparency flag.
            if (p[i + 1] == 0xF9 && i + 3 < n && p[i + 2] == 4)
                p[i + 3] &= uchar(~1u);
            i = skipSubBlocks(i + 2);
        } else if (p[i] == 0x2C && i + 10 < n) {
            // An image descriptor (0x2C) is 10 bytes with its local table flags at byte 9; after
            // it come any local table and the one-byte LZW code size, then the sub-blocks.
            i = skipSubBlocks(i + 10 + colourTable(p[i + 9]) + 1);
        } else {
            return;
        }
    }
}

// Maps the compression name libvips reported when reading to its save enum; an absent or unknown
// name falls back to HEVC.
VipsForeignHeifCompression heifCompression(VipsImage* image)
{
    const char* name = nullptr;
    if (vips_image_get_typeof(image, "heif-compression") && !vips_image_get_string(image, "heif-compression", &name)
        && name) {
        const QByteArray n(name);
        if (n == "av1")
            return VIPS_FOREIGN_HEIF_COMPRESSION_AV1;
        if (n == "avc")
            return VIPS_FOREIGN_HEIF_COMPRESSION_AVC;
        if (n == "jpeg")
            return VIPS_FOREIGN_HEIF_COMPRESSION_JPEG;
    }
    return VIPS_FOREIGN_HEIF_COMPRESSION_HEVC;
}

int intMeta(VipsImage* image, const char* name, int fallback)
{
    int value = fallback;
    // Reads a number only when the field exists; a field of another type makes vips_image_get_int
    // return nonzero, and the fallback is returned.
    if (vips_image_get_typeof(image, name) && vips_image_get_int(image, name, &value))
        return fallback;
    return value;
}

}  // namespace

FormatKeepingRewrite::Result FormatKeepingRewrite::moved(const QByteArray& file, const QString& typeIdentifier,
                                                         int code, const ImageProperties& properties,
                                                         const QString& name)
{
    // A code outside 1 to 8 fails before the format is looked up; an unknown identifier, or a
    // format with no case below, ends as NotSupported.
    if (code < 1 || code > 8)
        return failed(QStringLiteral("no such move (%1)").arg(code));
    if (const ImageFormat* format = ImageFormats::forIdentifier(typeIdentifier)) {
        switch (format->format) {
        case FileFormat::Jpeg: return movedJpeg(file, code, properties.orientation());
        case FileFormat::Png: return movedPng(file, code, properties.orientation());
        case FileFormat::Tiff: return movedTiff(file, code, properties, name);
        case FileFormat::Gif: return movedGif(file, code);
        case FileFormat::Bmp: return movedBmp(file, code);
        case FileFormat::Heic:
        case FileFormat::WebP: return movedWithVipsMetadata(file, *format, code);
        default: break;
        }
    }
    return notSupported(QStringLiteral("files of its type are not turned in place"));
}

FormatKeepingRewrite::Result FormatKeepingRewrite::movedJpeg(const QByteArray& file, int code, int storedOrientation)
{
    // A file cut short decodes with grey or black rows where its data ends; it is not written back.
    const qsizetype pictureEnd = JpegSegments::pictureEnd(file);
    // A negative end means no end of the picture was found in the file.
    if (pictureEnd < 0)
        return failed(damaged(QStringLiteral("the file ends before its picture does")));
    GObjectRef<VipsImage> image;
    QString error;
    // The file is decoded even when the lossless path is taken, so a damaged file fails here and
    // moveOf has the stored size to work from.
    if (!load(FileFormat::Jpeg, file, image, &error))
        return failed(damaged(error));
    const UprightMetadata::Move move = moveOf(code, image.get());

    QByteArray result;
    // An empty result from the lossless transform, as for a size it cannot move, falls through to
    // decoding and encoding again.
    if (auto lossless = LosslessJpeg::transform(file, code)) {
        result = std::move(*lossless);
    } else {
        GObjectRef<VipsImage> turned;
        if (!PixelMove::moved(image.get(), code, turned, &error))
            return failed(error);
        const char* subsampling = nullptr;
        // Full chroma is kept only when libvips reports 4:4:4; any other or missing subsampling is
        // written subsampled.
        const bool fullChroma = vips_image_get_typeof(image.get(), "jpeg-chroma-subsample")
            && !vips_image_get_string(image.get(), "jpeg-chroma-subsample", &subsampling) && subsampling
            && QByteArray(subsampling) == "4:4:4";
        void* buffer = nullptr;
        size_t length = 0;
        // The metadata segments are taken over as they stand below, so the encoder writes none.
        const int failedSave = vipsSaveBuffer(
            ImageFormats::of(FileFormat::Jpeg), turned.get(), &buffer, &length, "Q", 95, "strip", TRUE, "optimize_coding", TRUE, "interlace",
            intMeta(image.get(), "jpeg-multiscan", 0) != 0, "subsample_mode",
            fullChroma ? VIPS_FOREIGN_SUBSAMPLE_OFF : VIPS_FOREIGN_SUBSAMPLE_ON, nullptr);
        const QByteArray encoded = PixelMove::bytes(failedSave, buffer, length, &error);
        if (encoded.isEmpty())
            return failed(error);
        result = JpegSegments::withMetadataOf(encoded, file);
    }
    // Returns whether the result now states an orientation; the move lets the stated sizes follow
    // the new sides.
    const bool statesOrientation = JpegSegments::makeUpright(result, move);
    // What follows the picture (an MPF second picture, a phone's video) stays after it.
    if (!JpegSegments::carryTrailer(result, file, pictureEnd))
        return notSupported(QStringLiteral("the pictures stored after its own (MPF) could not be kept"));
    return upright(std::move(result), statesOrientation, storedOrientation);
}

FormatKeepingRewrite::Result FormatKeepingRewrite::movedPng(const QByteArray& file, int code, int storedOrientation)
{
    PngChunks::Header header;
    if (!PngChunks::header(file, &header))
        return failed(damaged(QStringLiteral("no PNG header")));
    if (PngChunks::hasChunk(file, "acTL"))
        return notSupported(QStringLiteral("it is an animation with several frames"));
    const std::vector<PngChunks::Chunk> chunks = PngChunks::chunks(file);
    // The last chunk must be IEND; a list that stops earlier means the file was cut short.
    if (chunks.empty() || chunks.back().type != "IEND")
        return failed(damaged(QStringLiteral("the file ends before its picture does")));
    GObjectRef<VipsImage> image;
    QString error;
    if (!load(FileFormat::Png, file, image, &error))
        return failed(damaged(error));

    // A grey or colour file with a colour key decodes with an alpha band made from the key; the
    // key itself is taken over, so the pixels go back without that band.
    const int colourBands = header.colourType == 0 ? 1 : header.colourType == 2 ? 3 : 0;
    GObjectRef<VipsImage> pixels;
    if (colourBands > 0 && vips_image_get_bands(image.get()) > colourBands) {
        if (vips_extract_band(image.get(), pixels.out(), 0, "n", colourBands, nullptr))
            return failed(takeVipsError());
    } else {
        // The band-extracted image and the decoded one have the same sides, so moveOf below may
        // use either.
        pixels = image;
    }
    GObjectRef<VipsImage> turned;
    if (!PixelMove::moved(pixels.get(), code, turned, &error))
        return failed(error);
    const bool palette = header.colourType == 3;
    void* buffer = nullptr;
    size_t length = 0;
    // Bit depth and interlacing come from the original header; a palette file is quantised again
    // with no dithering at the highest effort, and checked below.
    const int failedSave = vipsSaveBuffer(ImageFormats::of(FileFormat::Png), turned.get(), &buffer, &length, "strip",
                                          TRUE, "bitdepth", header.bitDepth, "interlace", header.interlaced, "palette",
                                          palette, "Q", 100, "dither", 0.0, "effort", 10, nullptr);
    const QByteArray encoded = PixelMove::bytes(failedSave, buffer, length, &error);
    if (encoded.isEmpty())
        return failed(error);
    if (palette) {
        // A palette is made anew from the colours: it must hold every one of them exactly.
        GObjectRef<VipsImage> written;
        // The written palette file is decoded and compared with the moved pixels; any difference
        // means a colour was merged.
        if (!load(FileFormat::Png, encoded, written, &error) || !PixelMove::sameSamples(written.get(), turned.get()))
            return notSupported(QStringLiteral("its colours could not be kept exactly in a palette"));
    }
    // The metadata chunks PngChunks picks from the original are put into the new encoding, then
    // the orientation is set.
    QByteArray result = PngChunks::withMetadata(encoded, file, PngChunks::metadataOf(file));
    const bool statesOrientation = PngChunks::makeUpright(result, moveOf(code, image.get()));
    return upright(std::move(result), statesOrientation, storedOrientation);
}

FormatKeepingRewrite::Result FormatKeepingRewrite::movedGif(const QByteArray& file, int code)
{
    GObjectRef<VipsImage> image;
    QString error;
    if (!load(FileFormat::Gif, file, image, &error))
        return failed(damaged(error));
    GObjectRef<VipsImage> turned;
    if (!PixelMove::moved(image.get(), code, turned, &error))
        return failed(error);
    void* buffer = nullptr;
    size_t length = 0;
    // reuse asks libvips to keep the palette the file was decoded with rather than build a new
    // one; no dithering.
    const int failedSave = vipsSaveBuffer(ImageFormats::of(FileFormat::Gif), turned.get(), &buffer, &length, "reuse",
                                          TRUE, "dither", 0.0, "effort", 10, nullptr);
    QByteArray encoded = PixelMove::bytes(failedSave, buffer, length, &error);
    if (encoded.isEmpty())
        return failed(error);
    // A decoded image without alpha has no transparent pixel, so the transparency flags the
    // encoder set are cleared.
    if (!vips_image_hasalpha(image.get()))
        withoutTransparency(encoded);
    GObjectRef<VipsImage> written;
    // Decoding the result again and comparing samples proves the palette kept every colour and the
    // cleared flags changed nothing visible.
    if (!load(FileFormat::Gif, encoded, written, &error) || !PixelMove::sameSamples(written.get(), turned.get()))
        return notSupported(QStringLiteral("its colours could not be kept exactly in a palette"));
    return done(encoded);
}

FormatKeepingRewrite::Result FormatKeepingRewrite::movedBmp(const QByteArray& file, int code)
{
    // Reads a little-endian number of 1 to 4 bytes: bytes 28 00 00 00 give 40.
    auto le = [&](qsizetype at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | uchar(file[at + i]);
        return v;
    };
    if (file.size() < 54)
        return failed(damaged(QStringLiteral("no BMP header")));
    // The one layout this program writes back the same: 24-bit, uncompressed, plain header.
    if (le(14, 4) != 40 || le(28, 2) != 24 || le(30, 4) != 0)
        return notSupported(QStringLiteral("only 24-bit uncompressed BMP files are turned in place"));
    QBuffer buffer;
    buffer.setData(file);
    QImageReader reader(&buffer, "bmp");
    // Automatic transformation is off so the pixels come as stored and only the move below turns
    // them.
    reader.setAutoTransform(false);
    QImage pixels = reader.read();
    if (pixels.isNull())
        return failed(damaged(reader.errorString()));
    pixels = pixels.convertToFormat(QImage::Format_RGB32);
    // Indexed by code − 1: code 6 rotates 90° only, code 5 rotates 90° and mirrors horizontally,
    // code 7 rotates 270° and mirrors; code 4 alone mirrors vertically.
    static const int turns[8] = {0, 0, 180, 0, 90, 90, 270, 270};
    static const bool mirrors[8] = {false, true, false, false, true, false, true, false};
    if (turns[code - 1] != 0)
        pixels = pixels.transformed(QTransform().rotate(turns[code - 1]));
    // mirrored(horizontal, vertical): code 2 gives (true, false), code 4 gives (false, true).
    if (mirrors[code - 1] || code == 4)
        pixels = pixels.mirrored(mirrors[code - 1], code == 4);
    QByteArray encoded = encodeBmp(Image::fromQImage(pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    if (encoded.size() < 54)
        return failed(QStringLiteral("it could not be encoded"));
    // The resolution in pixels per metre, exchanged when the sides are.
    const bool turned = code >= 5;
    // Offsets 38 and 42 hold the horizontal and vertical pixels per metre; for codes 5 to 8 they
    // are swapped, so 3780 by 2835 becomes 2835 by 3780.
    encoded.replace(38, 4, file.mid(turned ? 42 : 38, 4));
    encoded.replace(42, 4, file.mid(turned ? 38 : 42, 4));
    return done(encoded);
}

FormatKeepingRewrite::Result FormatKeepingRewrite::movedWithVipsMetadata(const QByteArray& file,
                                                                         const ImageFormat& format, int code)
{
    const bool heif = format.format == FileFormat::Heic;
    GObjectRef<VipsImage> image;
    QString error;
    if (!load(format.format, file, image, &error))
        return failed(damaged(error));
    GObjectRef<VipsImage> turned;
    if (!PixelMove::moved(image.get(), code, turned, &error))
        return failed(error);
    // Lossless mode applies to WebP only, and only when a VP8L chunk holds the pixels.
    const bool lossless = !heif && isWebpLossless(file);
    // Reads turned each time it runs, so a block removed from turned is missing from the next
    // attempt.
    auto save = [&](QString* why) {
        void* buffer = nullptr;
        size_t length = 0;
        // HEIF keeps the codec and bit depth libvips read, with 8 bits when none was recorded.
        const int failedSave =
            heif ? vipsSaveBuffer(format, turned.get(), &buffer, &length, "Q", 95, "compression",
                                  heifCompression(image.get()), "bitdepth", intMeta(image.get(), "heif-bitdepth", 8),
                                  nullptr)
                 : vipsSaveBuffer(format, turned.get(), &buffer, &length, "Q", 95, "lossless", lossless, nullptr);
        return PixelMove::bytes(failedSave, buffer, length, why);
    };
    // libvips writes the metadata it read; a block it cannot write is dropped rather than the turn.
    QByteArray encoded = save(&error);
    QStringList dropped;
    // Runs only while encoding still fails and the block exists: the block is removed, named with
    // the error, and the save retried; once a save succeeds the XMP pass does nothing.
    for (const char* block : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME}) {
        if (!encoded.isEmpty() || !vips_image_get_typeof(turned.get(), block))
            continue;
        vips_image_remove(turned.get(), block);
        dropped << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(block), error);
        encoded = save(&error);
    }
    if (encoded.isEmpty())
        return failed(error);
    return done(encoded, dropped.join(QStringLiteral(", ")));
}

}  // namespace korv::platform
