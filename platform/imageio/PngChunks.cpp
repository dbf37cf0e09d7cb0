/*
 * Splits an encoded PNG into its chunks and edits them in place or around a fresh encoding.
 * chunks() walks the length fields after the signature, and every other method works from its
 * list, so each sees only whole chunks. header() and metadataOf() read IHDR and pick the ancillary
 * chunks worth carrying. withMetadata() then splices those chunks, byte for byte from the source,
 * into a new file. dropRepeated() and makeUpright() edit a file that is already encoded, and any
 * change to a chunk's bytes must be followed by renewCrc().
 */
#include "platform/imageio/PngChunks.h"

#include <array>
#include <cstring>

namespace korv::platform {
namespace {

const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);

quint32 be32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

quint32 crc32(const char* data, qsizetype size)
{
    // Built once, on first use: entry n is the register after byte n has gone through eight shift
    // rounds, so the main loop needs one lookup per byte.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts at all ones and the result is inverted, as PNG's CRC-32 requires; an
    // empty range gives 0.
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ uchar(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool isOneOf(const QByteArray& type, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (type == name)
            return true;
    return false;
}

}  // namespace

// The CRC covers the type and the contents.
void PngChunks::renewCrc(QByteArray& png, const Chunk& chunk)
{
    // Starts past the four length bytes and covers size - 8 bytes; the result goes big-endian into
    // the chunk's last four bytes.
    const quint32 crc = crc32(png.constData() + chunk.at + 4, chunk.size - 8);
    char* p = png.data() + chunk.at + chunk.size - 4;
    for (int i = 0; i < 4; ++i)
        p[i] = char((crc >> (8 * (3 - i))) & 0xff);
}

std::vector<PngChunks::Chunk> PngChunks::chunks(const QByteArray& png)
{
    std::vector<Chunk> result;
    if (!png.startsWith(kSignature))
        return result;
    bool pixelsSeen = false;
    qsizetype at = kSignature.size();
    while (at + 12 <= png.size()) {
        const quint32 length = be32(png, at);
        // A length may not exceed 2^31 - 1, and the whole chunk must lie in the data: at offset 8
        // in a 50-byte file, a length of 30 just fits.
        if (length > 0x7FFFFFFFu || qsizetype(length) > png.size() - at - 12)
            break;
        Chunk chunk{png.mid(at + 4, 4), at, 12 + qsizetype(length), false};
        pixelsSeen = pixelsSeen || chunk.type == "IDAT";
        chunk.beforePixels = !pixelsSeen;
        result.push_back(chunk);
        at += chunk.size;
        if (chunk.type == "IEND")
            break;
    }
    return result;
}

qsizetype PngChunks::dropRepeated(char* png, qsizetype size, const char* type)
{
    const std::vector<Chunk> all = chunks(QByteArray::fromRawData(png, size));
    std::vector<const Chunk*> repeats;
    for (const Chunk& chunk : all)
        if (chunk.type == type)
            repeats.push_back(&chunk);
    // From the last one back, so that the places of those before stay as they are.
    for (std::size_t i = repeats.size(); i-- > 1;) {
        const Chunk& chunk = *repeats[i];
        // Moves the tail forward over the chunk; index 0, the first of the type, is never removed,
        // and bytes past the returned size are left stale.
        std::memmove(png + chunk.at, png + chunk.at + chunk.size, std::size_t(size - chunk.at - chunk.size));
        size -= chunk.size;
    }
    return size;
}

bool PngChunks::header(const QByteArray& png, Header* header)
{
    const auto all = chunks(png);
    // A valid IHDR comes first and holds 13 bytes of contents, 25 in all.
    if (all.empty() || all.front().type != "IHDR" || all.front().size != 25)
        return false;
    const qsizetype contents = all.front().at + 8;
    // The contents are width and height, four bytes each, then one byte each for bit depth, colour
    // type, compression, filter and interlace.
    header->bitDepth = uchar(png[contents + 8]);
    header->colourType = uchar(png[contents + 9]);
    header->interlaced = uchar(png[contents + 12]) == 1;
    return true;
}

bool PngChunks::hasChunk(const QByteArray& png, const char* type)
{
    for (const Chunk& chunk : chunks(png))
        if (chunk.type == type)
            return true;
    return false;
}

std::vector<PngChunks::Chunk> PngChunks::metadataOf(const QByteArray& png)
{
    Header h;
    std::vector<Chunk> kept;
    if (!header(png, &h))
        return kept;
    // With a palette, tRNS and bKGD refer to palette entries, and the encoder makes its own
    // palette.
    const bool palette = h.colourType == 3;
    for (const Chunk& chunk : chunks(png)) {
        const QByteArray& type = chunk.type;
        const bool ancillary = type[0] >= 'a' && type[0] <= 'z';
        // A lower-case fourth letter marks a chunk that stays valid whatever happens to the pixels.
        const bool safeToCopy = type[3] >= 'a' && type[3] <= 'z';
        const bool known = isOneOf(type, {"cHRM", "gAMA", "iCCP", "sRGB", "sBIT", "sPLT", "tIME", "cICP", "mDCv", "cLLi"});
        const bool keyOrBackground = !palette && isOneOf(type, {"tRNS", "bKGD"});
        if (!ancillary || type == "pHYs")
            continue;
        // tEXt passes as safe to copy; gAMA, whose fourth letter is a capital, passes only as
        // known; tRNS passes only as a key.
        if (safeToCopy || known || keyOrBackground)
            kept.push_back(chunk);
    }
    return kept;
}

QByteArray PngChunks::withMetadata(const QByteArray& encoded, const QByteArray& source, const std::vector<Chunk>& kept)
{
    const auto own = chunks(encoded);
    // IHDR and IEND are the two places around which the source chunks go.
    if (own.empty() || own.front().type != "IHDR" || own.back().type != "IEND")
        return {};
    QByteArray before;
    QByteArray after;
    for (const Chunk& chunk : kept)
        (chunk.beforePixels ? before : after).append(source.constData() + chunk.at, chunk.size);
    const qsizetype afterHeader = own.front().at + own.front().size;
    const qsizetype end = own.back().at;
    QByteArray result;
    result.reserve(encoded.size() + before.size() + after.size());
    // The result is the signature and IHDR, the early chunks, the encoder's chunks up to IEND, the
    // late chunks, then IEND and anything after it.
    result.append(encoded.constData(), afterHeader);
    result.append(before);
    result.append(encoded.constData() + afterHeader, end - afterHeader);
    result.append(after);
    result.append(encoded.constData() + end, encoded.size() - end);
    return result;
}

bool PngChunks::makeUpright(QByteArray& png, const UprightMetadata::Move& move)
{
    static const QByteArray kXmpKeyword("XML:com.adobe.xmp\0", 18);
    bool statesOrientation = false;
    for (const Chunk& chunk : chunks(png)) {
        const qsizetype contents = chunk.at + 8;
        const qsizetype length = chunk.size - 12;
        if (chunk.type == "eXIf") {
            statesOrientation |= UprightMetadata::exif(png, contents, length, move);
            renewCrc(png, chunk);
        } else if (chunk.type == "iTXt" && length > kXmpKeyword.size() + 2
                   && QByteArrayView(png.constData() + contents, kXmpKeyword.size()) == kXmpKeyword
                   && png[contents + kXmpKeyword.size()] == 0) {
            // Uncompressed: keyword, compression flag 0 and method, language and translated
            // keyword (each ended by NUL), then the packet.
            qsizetype text = contents + kXmpKeyword.size() + 2;
            // Stops just past the second NUL or at the end of the contents; when the fields never
            // end, the packet handed on is empty.
            for (int field = 0; field < 2 && text < contents + length; ++text)
                if (png[text] == 0)
                    ++field;
            UprightMetadata::xmp(png, text, contents + length - text);
            renewCrc(png, chunk);
        }
    }
    return statesOrientation;
}

}  // namespace korv::platform
