/*
 * Finds the byte ranges of XMP packets inside JPEG, TIFF, PNG, WebP and JPEG 2000 files by walking
 * each container's own structure, and of() picks the walk by the file's leading signature. first()
 * and all() copy those ranges out, and encodingOf(), inUtf8() and namesProperties() read a
 * packet's text. seal() and blank() change a file's bytes in place; every in-place change to a
 * packet must be followed by seal() for that packet, so that a PNG chunk's CRC matches its bytes
 * again.
 */
#include "platform/imageio/XmpPackets.h"

#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/PngChunks.h"
#include "platform/imageio/TiffStructure.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <zlib.h>

#include <cstring>
#include <optional>
#include <utility>

namespace korv::platform {
namespace {

// The TIFF tag number that holds an XMP packet.
constexpr quint16 kXmpTag = 700;

// True when `bytes` lie whole within data[at, end); a negative start, or a range too short for
// them, gives false before any byte is compared.
bool holdsAt(const QByteArray& data, qsizetype at, qsizetype end, const QByteArray& bytes)
{
    return at >= 0 && end - at >= bytes.size() && QByteArrayView(data.constData() + at, bytes.size()) == bytes;
}

// Reads a big-endian 32-bit value at `at`; callers check first that four bytes are there.
quint32 be32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

void jpegPackets(const QByteArray& jpeg, std::vector<XmpPackets::Packet>& packets)
{
    // The APP1 namespace signature with its closing NUL, 29 bytes; the packet starts right after
    // it.
    static const QByteArray kSignature("http://ns.adobe.com/xap/1.0/\0", 29);
    for (const JpegSegments::Segment& s : JpegSegments::header(jpeg)) {
        // A segment's contents start after its two marker bytes and two length bytes, and its size
        // is counted from the marker.
        const qsizetype contents = s.at + 4;
        const qsizetype end = s.at + s.size;
        // 0xE1 is APP1, which also carries EXIF, so only a segment that opens with the signature
        // counts as XMP.
        if (s.marker == 0xE1 && holdsAt(jpeg, contents, end, kSignature))
            packets.push_back({contents + kSignature.size(), end - contents - kSignature.size()});
    }
}

// True when [from, end) meets the TIFF's own structure: its header, its directories, the values
// of their entries but the one at `except`, and the strips or tiles of their pictures. Walked
// without holding the ranges: a crafted file may list millions of strips.
bool sharesBytes(const TiffStructure& tiff, qsizetype except, qsizetype from, qsizetype end)
{
    // The half-open ranges [at, at+size) and [from, end) overlap; a range of size zero never meets
    // anything.
    const auto meets = [&](qsizetype at, qsizetype size) { return size > 0 && at < end && from < at + size; };
    // The TIFF tags StripOffsets/StripByteCounts and TileOffsets/TileByteCounts; the k-th offset
    // pairs with the k-th size.
    constexpr std::pair<quint16, quint16> kPieces[] = {{273, 279}, {324, 325}};  // offsets and sizes
    // The 8-byte TIFF header.
    if (meets(0, 8))
        return true;
    for (const quint32 directory : tiff.directories()) {
        const std::vector<TiffStructure::Entry> entries = tiff.entries(directory);
        // A directory is a 2-byte entry count, 12 bytes per entry and a 4-byte next-directory
        // offset, so 10 entries take 2 + 120 + 4 = 126 bytes.
        if (meets(directory, 2 + qsizetype(entries.size()) * 12 + 4))
            return true;
        // Entries for which valueAt gives no offset are passed over, and so is the XMP entry
        // itself (`except`), so that its value is not counted as meeting itself.
        for (const TiffStructure::Entry& entry : entries)
            if (const auto at = tiff.valueAt(entry); at && entry.at != except && meets(*at, TiffStructure::valueSize(entry)))
                return true;
        for (const auto& [offsetsTag, sizesTag] : kPieces) {
            const auto offsets = tiff.find(directory, offsetsTag);
            const auto sizes = tiff.find(directory, sizesTag);
            // A missing offset or size ends this directory's walk of that list instead of reading
            // past it.
            for (quint32 k = 0; offsets && sizes && k < offsets->count; ++k) {
                const std::optional<quint32> offset = tiff.number(*offsets, k);
                const std::optional<quint32> size = tiff.number(*sizes, k);
                if (!offset || !size)
                    break;
                if (meets(*offset, *size))
                    return true;
            }
        }
    }
    return false;
}

void tiffPackets(const QByteArray& tiff, std::vector<XmpPackets::Packet>& packets)
{
    // Only read: the structure writes nothing unless asked to.
    TiffStructure structure(const_cast<QByteArray&>(tiff), 0);
    // Zero gives no directory to read, and then no packet.
    const quint32 first = structure.firstDirectory();
    if (!first)
        return;
    // Only the first directory is searched, so a tag 700 in a later directory gives no packet.
    const auto entry = structure.find(first, kXmpTag);
    if (!entry)
        return;
    // The value's offset; `count` is taken as its length in bytes, which the type check below
    // makes true.
    const auto at = structure.valueAt(*entry);
    // BYTE, ASCII, SBYTE or UNDEFINED: one byte a value.
    if (!at || (entry->type != 1 && entry->type != 2 && entry->type != 6 && entry->type != 7))
        return;
    // A crafted tag may span the header, the directories or other tags' values: those bytes are
    // theirs, and no packet of the tag's own.
    if (sharesBytes(structure, entry->at, *at, *at + qsizetype(entry->count)))
        return;
    packets.push_back({*at, qsizetype(entry->count)});
}

void pngPackets(const QByteArray& png, std::vector<XmpPackets::Packet>& packets)
{
    static const QByteArray kKeyword("XML:com.adobe.xmp\0", 18);
    for (const PngChunks::Chunk& chunk : PngChunks::chunks(png)) {
        // A PNG chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC: the contents
        // start 8 bytes in, and `end` stops before the CRC.
        const qsizetype contents = chunk.at + 8;
        const qsizetype end = chunk.at + chunk.size - 4;
        // Uncompressed: keyword, compression flag 0 and method, language and translated keyword
        // (each ended by NUL), then the packet.
        if (chunk.type != "iTXt" || !holdsAt(png, contents, end, kKeyword) || end - contents < kKeyword.size() + 2
            || png[contents + kKeyword.size()] != 0)
            continue;
        // Skips the compression flag, checked to be 0 above, and the compression method byte.
        qsizetype text = contents + kKeyword.size() + 2;
        // Counts the NULs that end the language tag and the translated keyword, and leaves `text`
        // one byte past the second; for "en\0\0<x:..." it moves three bytes on, to the '<'.
        int fields = 0;
        for (; fields < 2 && text < end; ++text)
            if (png[text] == 0)
                ++fields;
        // Fields that run to the chunk's end without two NULs hold no packet. chunkAt and
        // chunkSize let seal() refresh this chunk's CRC.
        if (fields == 2)
            packets.push_back({text, end - text, chunk.at, chunk.size});
    }
}

void webpPackets(const QByteArray& webp, std::vector<XmpPackets::Packet>& packets)
{
    // Chunks start after the 12-byte RIFF header ("RIFF", a size, "WEBP"), and each one begins
    // with a 4-byte type and a 4-byte little-endian size.
    for (qsizetype at = 12; at + 8 <= webp.size();) {
        const auto* p = reinterpret_cast<const uchar*>(webp.constData() + at + 4);
        const qsizetype size = qsizetype(p[0]) | (qsizetype(p[1]) << 8) | (qsizetype(p[2]) << 16)
                               | (qsizetype(p[3]) << 24);
        // A chunk that claims more bytes than remain ends the walk, keeping the packets found
        // before it.
        if (size > webp.size() - at - 8)
            return;
        if (holdsAt(webp, at, webp.size(), QByteArrayLiteral("XMP ")))
            packets.push_back({at + 8, size});
        // Chunk data is padded to an even length: a 5-byte chunk moves `at` on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
}

// A box of a JPEG 2000 file: its type, where its contents start and where it ends.
struct Box {
    QByteArray type;
    qsizetype contents = 0;
    qsizetype end = 0;
};

// The boxes in data[at, end); they stop at the first that does not fit.
std::vector<Box> boxesIn(const QByteArray& data, qsizetype at, qsizetype end)
{
    std::vector<Box> boxes;
    while (at + 8 <= end) {
        // A box begins with a big-endian 32-bit size that counts its own header, followed by its
        // 4-byte type.
        qsizetype size = be32(data, at);
        qsizetype header = 8;
        // Size 1 means a 64-bit size follows the type; only sizes whose upper 32 bits are zero are
        // taken, and the header is then 16 bytes.
        if (size == 1) {
            if (at + 16 > end || be32(data, at + 8) != 0)
                break;
            size = be32(data, at + 12);
            header = 16;
        } else if (size == 0) {
            // Size 0 means the box runs to the end of the range.
            size = end - at;
        }
        // A size smaller than its own header would not move `at` on, and one past `end` does not
        // fit: either ends the list.
        if (size < header || size > end - at)
            break;
        boxes.push_back({data.mid(at + 4, 4), at + header, at + size});
        at += size;
    }
    return boxes;
}

void jpeg2000Packets(const QByteArray& jp2, std::vector<XmpPackets::Packet>& packets)
{
    // The 16 bytes that open the uuid box holding XMP; the packet is the rest of the box.
    static const QByteArray kXmpUuid("\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC", 16);
    for (const Box& box : boxesIn(jp2, 0, jp2.size()))
        if (box.type == "uuid" && holdsAt(jp2, box.contents, box.end, kXmpUuid))
            packets.push_back({box.contents + kXmpUuid.size(), box.end - box.contents - kXmpUuid.size()});
}

}  // namespace

// A file that matches none of the signatures gives an empty list.
std::vector<XmpPackets::Packet> XmpPackets::of(const QByteArray& file)
{
    std::vector<Packet> packets;
    if (file.startsWith("\xFF\xD8"))
        jpegPackets(file, packets);
    else if (file.startsWith("II*\0") || file.startsWith(QByteArray("MM\0*", 4)))
        tiffPackets(file, packets);
    else if (file.startsWith("\x89PNG\r\n\x1A\n"))
        pngPackets(file, packets);
    else if (file.startsWith("RIFF") && holdsAt(file, 8, file.size(), QByteArrayLiteral("WEBP")))
        webpPackets(file, packets);
    else if (file.startsWith(QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12)))
        jpeg2000Packets(file, packets);
    return packets;
}

QByteArray XmpPackets::first(const QByteArray& file)
{
    const std::vector<Packet> packets = of(file);
    return packets.empty() ? QByteArray() : file.mid(packets.front().at, packets.front().size);
}

QList<QByteArray> XmpPackets::all(const QByteArray& file)
{
    QList<QByteArray> bytes;
    for (const Packet& packet : of(file))
        bytes << file.mid(packet.at, packet.size);
    return bytes;
}

XmpPackets::Encoding XmpPackets::encodingOf(const char* packet, qsizetype size)
{
    // Fewer than four bytes cannot be told apart, so they are taken as UTF-8.
    if (size < 4)
        return {};
    const auto* b = reinterpret_cast<const uchar*>(packet);
    // A byte order mark, or the zeros around the first character ('<' or a blank).
    if ((b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) || (!b[0] && !b[1] && !b[2] && b[3]))
        return {4, true};
    // This is checked before the 2-byte cases because FF FE 00 00 also begins with FF FE, so
    // UTF-32LE must win over UTF-16LE.
    if ((b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) || (b[0] && !b[1] && !b[2] && !b[3]))
        return {4, false};
    if ((b[0] == 0xFE && b[1] == 0xFF) || (!b[0] && b[1] && !b[2] && b[3]))
        return {2, true};
    // "<?" in UTF-16LE is 3C 00 3F 00, that is nonzero, zero, nonzero, zero: width 2,
    // little-endian.
    if ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] && !b[1] && b[2] && !b[3]))
        return {2, false};
    return {};
}

QByteArray XmpPackets::inUtf8(const QByteArray& packet)
{
    const Encoding encoding = encodingOf(packet.constData(), packet.size());
    // A UTF-8 packet is returned without being decoded.
    if (encoding.width == 1)
        return packet;
    const QStringConverter::Encoding from = encoding.width == 2
        ? (encoding.bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE)
        : (encoding.bigEndian ? QStringConverter::Utf32BE : QStringConverter::Utf32LE);
    QStringDecoder decoder(from);
    return QString(decoder(packet)).toUtf8();
}

bool XmpPackets::namesProperties(const QByteArray& packet)
{
    // A prefix is a name after '<' or a blank, followed by ':' and the start of a name:
    // "<dc:title>" captures "dc", and "<x:xmpmeta" captures "x".
    static const QRegularExpression kPrefixed(QStringLiteral("(?:<|\\s)([A-Za-z_][\\w.-]*):[A-Za-z_]"));
    static const QStringList kPacketOwn{QStringLiteral("x"), QStringLiteral("rdf"), QStringLiteral("xml"),
                                        QStringLiteral("xmlns")};
    const QString text = QString::fromUtf8(packet);
    // The first prefix not in kPacketOwn is enough; a packet whose names all use x, rdf, xml or
    // xmlns names no property.
    for (QRegularExpressionMatchIterator it = kPrefixed.globalMatch(text); it.hasNext();)
        if (!kPacketOwn.contains(it.next().captured(1)))
            return true;
    return false;
}

void XmpPackets::seal(char* data, const Packet& packet)
{
    // Only a PNG chunk carries a checksum over the packet.
    if (packet.chunkAt < 0)
        return;
    // The CRC covers the chunk's type and contents.
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data + packet.chunkAt + 4),
                              uInt(packet.chunkSize - 8));
    // chunkSize counts the length, type, data and CRC, so the type plus the data is chunkSize - 8
    // bytes; the CRC is the last 4, written big-endian.
    char* field = data + packet.chunkAt + packet.chunkSize - 4;
    for (int i = 0; i < 4; ++i)
        field[i] = char((crc >> (8 * (3 - i))) & 0xff);
}

void XmpPackets::blank(char* data, qsizetype size)
{
    // fromRawData does not copy, so the packets are found in `data` itself, and their offsets are
    // all taken before the writes below.
    const QByteArray file = QByteArray::fromRawData(data, size);
    for (const Packet& packet : of(file)) {
        // The spaces keep the packet's length, so no offset in the container moves.
        std::memset(data + packet.at, ' ', size_t(packet.size));
        seal(data, packet);
    }
    // A compressed packet (ImageMagick's zTXt) cannot be made blank in place: its chunk's keyword
    // becomes one no reader takes for XMP instead.
    for (const PngChunks::Chunk& chunk : PngChunks::chunks(file)) {
        if (chunk.type != "tEXt" && chunk.type != "zTXt" && chunk.type != "iTXt")
            continue;
        const qsizetype contents = chunk.at + 8;
        for (const QByteArray& keyword :
             {QByteArray("XML:com.adobe.xmp\0", 18), QByteArray("Raw profile type xmp\0", 21)})
            if (holdsAt(file, contents, chunk.at + chunk.size - 4, keyword)) {
                // Overwrites the keyword's last letter before its NUL: "XML:com.adobe.xmp" becomes
                // "XML:com.adobe.xm_".
                data[contents + keyword.size() - 2] = '_';
                // seal() reads only chunkAt and chunkSize, so the packet range given here goes
                // unused.
                seal(data, {contents, 0, chunk.at, chunk.size});
            }
    }
}

}  // namespace korv::platform
