/*
 * Decides whether a metadata rewrite left an image file's pictures untouched, by comparing the
 * bytes from before and after with the metadata parts taken out. PictureData::same finds the
 * format of both buffers by their content. For JPEG and PNG, a parser lists the picture's parts as
 * views into the buffer, and sameParts compares them in order. For TIFF, sameTiff first checks
 * both files' structure with TiffPages, then opens each through libtiff over an in-memory stream
 * and compares every page and sub-image by layout tags, JPEG tables, colour map and raw strip or
 * tile bytes. Every failure ends in differ, which fills the optional reason and returns false.
 */
#include "platform/imageio/PictureData.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/TiffPages.h"

#include <QByteArrayView>
#include <QList>

#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace korv::platform {
namespace {

// The file's format by its content, when it is one whose metadata changes in place: those
// whose pictures are told apart from their metadata here.
std::optional<FileFormat> formatOf(const QByteArray& data)
{
    const ImageFormat* format = ImageFormats::ofContent(data);
    // A format not marked metadataInPlace counts as unrecognised, so recognises and same reject it
    // just as they would an unknown file.
    if (!format || !format->metadataInPlace)
        return std::nullopt;
    return format->format;
}

// Returns false so that each caller can report and fail in one return statement; a null difference
// simply drops the reason.
bool differ(QString* difference, const QString& why)
{
    if (difference)
        *difference = why;
    return false;
}

// Big-endian reads that check no bounds themselves: the caller must keep at + 1 (be16) or at + 3
// (be32) inside data. For the bytes 00 00 01 0D, be32 gives 269.
quint32 be16(const QByteArray& data, qsizetype at)
{
    return (quint32(uchar(data[at])) << 8) | quint32(uchar(data[at + 1]));
}

quint32 be32(const QByteArray& data, qsizetype at)
{
    return (be16(data, at) << 16) | be16(data, at + 2);
}

// ---- JPEG ----------------------------------------------------------------------------------

bool isRewrittenJpegSegment(const QByteArray& data, qsizetype at, quint32 length)
{
    // The byte at at + 1 is the marker code after the 0xFF prefix; APP1, APP13 and COM segments
    // are left out of the comparison whatever they hold.
    const uchar marker = uchar(data[at + 1]);
    if (marker == 0xE1 || marker == 0xED || marker == 0xFE)
        return true;
    // APP2 is left out only when it carries the ICC profile. Its 12-byte identifier starts after
    // the marker and the two length bytes, at at + 4, so length (the segment size less two) must
    // reach 14 for the identifier to lie inside the segment. Any other APP2 stays part of the
    // picture.
    return marker == 0xE2 && length >= 14 && QByteArrayView(data).sliced(at + 4, 12) == QByteArrayView("ICC_PROFILE\0", 12);
}

// The picture's segments in order, the last one running from the first scan to the end.
std::optional<QList<QByteArrayView>> jpegParts(const QByteArray& data)
{
    // A JPEG with no first scan has no picture to compare, so it reads as unparseable and same
    // reports that the structure cannot be read.
    const qsizetype scan = JpegSegments::firstScan(data);
    if (scan < 0)
        return std::nullopt;
    QList<QByteArrayView> parts;
    // Kept header segments stay in file order, so reordering segments, not only changing them,
    // counts as a difference.
    for (const JpegSegments::Segment& segment : JpegSegments::header(data))
        if (!isRewrittenJpegSegment(data, segment.at, quint32(segment.size - 2)))
            parts << QByteArrayView(data).sliced(segment.at, segment.size);
    // Everything from the first scan to the end of the buffer is a single part, so any data
    // trailing the image must also match byte for byte.
    parts << QByteArrayView(data).sliced(scan);
    return parts;
}

// ---- PNG -----------------------------------------------------------------------------------

std::optional<QList<QByteArrayView>> pngParts(const QByteArray& data)
{
    // Chunk types left out of the comparison; every other chunk, unknown ancillary ones included,
    // must match exactly.
    static const QByteArrayView metadata[] = {"tEXt", "zTXt", "iTXt", "eXIf", "iCCP"};
    QList<QByteArrayView> parts;
    // Parsing starts after the 8-byte PNG signature, which is not itself one of the compared
    // parts.
    qsizetype at = 8;
    // A chunk is 4 length bytes, 4 type bytes, its data and a 4-byte CRC, so 12 bytes plus the
    // stated length. For example, a chunk stating length 13 at offset 8 spans bytes 8 to 32, and
    // the next starts at 33.
    while (at + 12 <= data.size()) {
        const qsizetype length = be32(data, at);
        // Comparing the stated length with the room left, rather than adding it to at, keeps a
        // huge length from overflowing; a chunk running past the end makes the file unreadable.
        if (length > data.size() - at - 12)
            return std::nullopt;
        // The slice includes the CRC, so a chunk whose CRC alone changed also differs.
        const QByteArrayView chunk = QByteArrayView(data).sliced(at, 12 + length);
        const QByteArrayView type = chunk.sliced(4, 4);
        if (std::find(std::begin(metadata), std::end(metadata), type) == std::end(metadata))
            parts << chunk;
        at += 12 + length;
        // Parsing ends at IEND, which is kept as a part; bytes after IEND are not compared, and
        // running out of data before IEND means the structure cannot be read.
        if (type == QByteArrayView("IEND"))
            return parts;
    }
    return std::nullopt;
}

bool sameParts(const std::optional<QList<QByteArrayView>>& before, const std::optional<QList<QByteArrayView>>& after,
               QString* difference)
{
    // An unparseable file on either side fails the comparison rather than passing as equal.
    if (!before || !after)
        return differ(difference, QStringLiteral("the file's structure cannot be read"));
    if (before->size() != after->size())
        return differ(difference, QStringLiteral("the picture's parts changed in number"));
    // Parts are compared by content, not by offset, so a metadata chunk that grows or shrinks
    // shifts everything after it without causing a difference. The report numbers parts from 1.
    for (qsizetype i = 0; i < before->size(); ++i)
        if (before->at(i) != after->at(i))
            return differ(difference, QStringLiteral("part %1 of the picture changed").arg(i + 1));
    return true;
}

// ---- TIFF ----------------------------------------------------------------------------------

struct MemoryFile {
    // The buffer libtiff reads from, not owned here; it must outlive the TIFF handle opened over
    // it.
    const QByteArray* data;
    // Current read offset, moved by readMemory and seekMemory. It may lie past the end, where
    // reads return 0 bytes.
    qint64 position = 0;
};

// Copies up to size bytes from the current position and advances it by the count. Near the end it
// returns fewer: with 10 bytes left and 64 asked, it returns 10, and at or past the end it returns
// 0.
tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const qint64 left = std::max<qint64>(0, file->data->size() - file->position);
    const qint64 count = std::min<qint64>(left, size);
    if (count > 0)
        std::memcpy(buffer, file->data->constData() + file->position, size_t(count));
    file->position += count;
    return tmsize_t(count);
}

// Writes are refused with -1, since the handle is opened only for reading.
tmsize_t writeMemory(thandle_t, void*, tmsize_t) { return -1; }

// The base for the seek is chosen by whence: SEEK_CUR counts from the current position, SEEK_END
// from the size, and anything else from 0. The new position is returned.
toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->data->size();
    file->position = base + qint64(offset);
    return toff_t(file->position);
}

// Closing does nothing, because the MemoryFile and its buffer belong to the caller.
int closeMemory(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t handle) { return toff_t(static_cast<MemoryFile*>(handle)->data->size()); }
// Mapping is reported as unavailable, so libtiff gets its bytes through readMemory.
int mapMemory(thandle_t, void**, toff_t*) { return 0; }
void unmapMemory(thandle_t, void*, toff_t) {}

// libtiff's complaints about a file are answered by the comparison, not printed.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Lets a unique_ptr close the TIFF handle on every return path of samePages.
struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffClose>;

TiffHandle openTiff(MemoryFile& file)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // The handlers are set per handle through open options, so complaints about these files are
    // silenced without changing libtiff's global handlers.
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    // Mode "rm" opens the file read-only and without memory mapping. A failed open gives a null
    // pointer, which becomes an empty handle that samePages checks.
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", &file, readMemory, writeMemory, seekMemory, closeMemory,
                                   sizeOfMemory, mapMemory, unmapMemory, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tiff);
}

// The tags that say how a page stores its pixels, as numbers; absent ones as -1.
std::vector<qint64> layoutOf(TIFF* tiff)
{
    std::vector<qint64> layout;
    for (const ttag_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_TILEWIDTH, TIFFTAG_TILELENGTH,
                             TIFFTAG_ROWSPERSTRIP}) {
        // 32-bit tags are read into uint32_t here and 16-bit ones into uint16_t below, matching
        // the type TIFFGetField writes. An absent tag is -1, so an absent tag and a tag set to 0
        // differ.
        uint32_t value = 0;
        layout.push_back(TIFFGetField(tiff, tag, &value) ? qint64(value) : -1);
    }
    for (const ttag_t tag : {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_COMPRESSION, TIFFTAG_PHOTOMETRIC,
                             TIFFTAG_PLANARCONFIG, TIFFTAG_SAMPLEFORMAT, TIFFTAG_PREDICTOR, TIFFTAG_FILLORDER}) {
        uint16_t value = 0;
        layout.push_back(TIFFGetField(tiff, tag, &value) ? qint64(value) : -1);
    }
    // EXTRASAMPLES arrives as a count and an array; its values are appended in order.
    uint16_t count = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &extra))
        for (uint16_t i = 0; i < count; ++i)
            layout.push_back(extra[i]);
    // The -2 marks where the variable-length extra samples end, so the subsampling pair after it
    // cannot pass for more extra samples. For example, extra sample 2 with subsampling 2, 2 gives
    // …, 2, -2, 2, 2, while extra samples 2, 2, 2 with no subsampling give …, 2, 2, 2, -2.
    layout.push_back(-2);
    uint16_t horizontal = 0;
    uint16_t vertical = 0;
    if (TIFFGetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical)) {
        layout.push_back(horizontal);
        layout.push_back(vertical);
    }
    return layout;
}

QByteArray jpegTablesOf(TIFF* tiff)
{
    uint32_t count = 0;
    void* tables = nullptr;
    // A page without JPEG tables gives an empty array, which equals that of another page without
    // them.
    if (!TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &count, &tables) || !tables)
        return {};
    return QByteArray(static_cast<const char*>(tables), qsizetype(count));
}

QByteArray colorMapOf(TIFF* tiff)
{
    uint16_t bits = 0;
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    // The colour map holds 2^bits entries per channel, so the bit depth is needed to size it. More
    // than 16 bits, or no map, gives an empty array.
    if (!TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits) || bits > 16
        || !TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        return {};
    // For 8 bits this is 2 << 8 = 512 bytes per channel, or 1536 for red, green and blue
    // concatenated in that order.
    const qsizetype bytes = qsizetype(sizeof(uint16_t)) << bits;
    return QByteArray(reinterpret_cast<const char*>(red), bytes) + QByteArray(reinterpret_cast<const char*>(green), bytes)
         + QByteArray(reinterpret_cast<const char*>(blue), bytes);
}

bool sameRawData(TIFF* before, TIFF* after)
{
    // Both pages must store their pixels the same way, as tiles or as strips, and in the same
    // number.
    const bool tiled = TIFFIsTiled(before);
    if (tiled != bool(TIFFIsTiled(after)))
        return false;
    const uint32_t count = tiled ? TIFFNumberOfTiles(before) : TIFFNumberOfStrips(before);
    if (count != (tiled ? TIFFNumberOfTiles(after) : TIFFNumberOfStrips(after)))
        return false;
    uint64_t* beforeSizes = nullptr;
    uint64_t* afterSizes = nullptr;
    // The stated byte counts are compared first, so differing sizes fail without any read. Each
    // read then asks for exactly that many raw, still compressed bytes.
    const ttag_t sizesTag = tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS;
    if (!TIFFGetField(before, sizesTag, &beforeSizes) || !TIFFGetField(after, sizesTag, &afterSizes))
        return false;
    std::vector<char> a;
    std::vector<char> b;
    for (uint32_t i = 0; i < count; ++i) {
        if (beforeSizes[i] != afterSizes[i])
            return false;
        const tmsize_t size = tmsize_t(beforeSizes[i]);
        // The two buffers are reused across strips and resized to each strip's size.
        a.resize(size_t(size));
        b.resize(size_t(size));
        const tmsize_t readA = tiled ? TIFFReadRawTile(before, i, a.data(), size) : TIFFReadRawStrip(before, i, a.data(), size);
        const tmsize_t readB = tiled ? TIFFReadRawTile(after, i, b.data(), size) : TIFFReadRawStrip(after, i, b.data(), size);
        // A short read on either side fails the comparison, so truncated data never matches.
        if (readA != size || readB != size || std::memcmp(a.data(), b.data(), size_t(size)) != 0)
            return false;
    }
    return true;
}

bool samePage(TIFF* before, TIFF* after)
{
    // The cheaper tag checks come first; the raw bytes are read only when all of them agree.
    return layoutOf(before) == layoutOf(after) && jpegTablesOf(before) == jpegTablesOf(after)
        && colorMapOf(before) == colorMapOf(after) && sameRawData(before, after);
}

// Offsets of the current page's sub-images; empty when the page has none.
std::vector<uint64_t> subImagesOf(TIFF* tiff)
{
    uint16_t count = 0;
    uint64_t* offsets = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_SUBIFD, &count, &offsets) || !offsets)
        return {};
    return std::vector<uint64_t>(offsets, offsets + count);
}

// The pages as libtiff reads them, compared one by one.
bool samePages(const QByteArray& before, const QByteArray& after, QString* difference)
{
    // The MemoryFiles are declared before the handles, so the handles close first, while their
    // streams still exist.
    MemoryFile beforeFile{&before};
    MemoryFile afterFile{&after};
    const TiffHandle a = openTiff(beforeFile);
    const TiffHandle b = openTiff(afterFile);
    if (!a || !b)
        return differ(difference, QStringLiteral("the file's structure cannot be read"));
    // libtiff starts on the first directory once opened. Each pass compares the current page, then
    // its sub-images, then advances both files together.
    for (tdir_t page = 0;; ++page) {
        const QString pageName = QStringLiteral("page %1").arg(page + 1);
        if (!samePage(a.get(), b.get()))
            return differ(difference, pageName + QStringLiteral(" changed"));
        const std::vector<uint64_t> subBefore = subImagesOf(a.get());
        const std::vector<uint64_t> subAfter = subImagesOf(b.get());
        if (subBefore.size() != subAfter.size())
            return differ(difference, pageName + QStringLiteral(" changed its sub-images"));
        // Sub-images are paired by their position in the SUBIFD list, not by offset, so sub-images
        // that moved within the file are not a difference.
        for (size_t i = 0; i < subBefore.size(); ++i) {
            if (!TIFFSetSubDirectory(a.get(), subBefore[i]) || !TIFFSetSubDirectory(b.get(), subAfter[i])
                || !samePage(a.get(), b.get()))
                return differ(difference, pageName + QStringLiteral(" changed its sub-images"));
        }
        // Visiting sub-images leaves libtiff inside them, so both files return to the main page by
        // index before reading on.
        if (!subBefore.empty() && (!TIFFSetDirectory(a.get(), page) || !TIFFSetDirectory(b.get(), page)))
            return differ(difference, QStringLiteral("the file's structure cannot be read"));
        // Both files must agree on whether a next page exists. If only the old file has one, that
        // page, numbered page + 2, is reported missing.
        const bool moreBefore = TIFFReadDirectory(a.get());
        const bool moreAfter = TIFFReadDirectory(b.get());
        if (moreBefore != moreAfter)
            return differ(difference, moreBefore ? QStringLiteral("page %1 is missing").arg(page + 2)
                                                 : QStringLiteral("a page was added"));
        if (!moreBefore)
            return true;
    }
}

// Damage is told before libtiff reads a strip by its stated size. The pages are also counted as
// a reader of the structure alone counts them: libtiff stops at a directory it cannot take, and
// would find the pages after it missing from neither file.
bool sameTiff(const QByteArray& before, const QByteArray& after, QString* difference)
{
    const TiffPages::Layout old = TiffPages::of(before);
    const TiffPages::Layout now = TiffPages::of(after);
    // Damage in either file fails the comparison before libtiff reads strips by their stated
    // sizes; the old file's damage is reported first.
    if (!old.damage.isEmpty())
        return differ(difference, QStringLiteral("the file is damaged: %1").arg(old.damage));
    if (!now.damage.isEmpty())
        return differ(difference, QStringLiteral("the new file would be damaged: %1").arg(now.damage));
    // The libtiff pass can stop early at a directory libtiff rejects, so the page counts from
    // TiffPages are checked after it. For example, 5 old pages and 3 new ones give "2 of its 5
    // pages are missing".
    if (!samePages(before, after, difference))
        return false;
    if (now.pages < old.pages)
        return differ(difference,
                      QStringLiteral("%1 of its %2 pages are missing").arg(old.pages - now.pages).arg(old.pages));
    if (now.pages > old.pages)
        return differ(difference, QStringLiteral("a page was added"));
    // Sub-image totals are checked against TiffPages for the same reason.
    if (now.subImages != old.subImages)
        return differ(difference, QStringLiteral("its sub-images changed in number"));
    return true;
}

}  // namespace

// Recognised means a format whose metadata changes in place, not every format ImageFormats knows.
bool PictureData::recognises(const QByteArray& data) { return formatOf(data).has_value(); }

bool PictureData::same(const QByteArray& before, const QByteArray& after, QString* difference)
{
    // Both files must be of the same format; a JPEG rewritten as a PNG differs, as does any
    // unrecognised file.
    const std::optional<FileFormat> format = formatOf(before);
    if (!format || formatOf(after) != format)
        return differ(difference, QStringLiteral("the file is not a JPEG, PNG or TIFF file of the same type"));
    switch (*format) {
    case FileFormat::Jpeg:
        return sameParts(jpegParts(before), jpegParts(after), difference);
    case FileFormat::Png:
        return sameParts(pngParts(before), pngParts(after), difference);
    case FileFormat::Tiff:
        return sameTiff(before, after, difference);
    // Any other format value falls through to the same refusal.
    default:
        break;
    }
    return differ(difference, QStringLiteral("the file is not a JPEG, PNG or TIFF file of the same type"));
}

}  // namespace korv::platform
