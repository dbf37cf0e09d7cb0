/*
 * Rebuilds a PNG from its original chunks, swapping in only those that hold the chosen metadata
 * blocks. blockOf() assigns a chunk to EXIF, IPTC or XMP by its type or its text keyword. merged()
 * walks the original and takes replacement chunks from the rewritten file. Where the original kept
 * its EXIF in an eXIf chunk, it writes a new eXIf chunk with exifChunk() instead.
 */
#include "platform/imageio/PngMetadataChunks.h"

#include "platform/imageio/PngChunks.h"

#include <zlib.h>

#include <optional>
#include <vector>

namespace korv::platform {
namespace {

using Block = PngMetadataChunks::Block;

const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);

// The keyword of a text chunk: its contents up to the first NUL.
QByteArray keywordOf(const QByteArray& png, const PngChunks::Chunk& chunk)
{
    // Keywords are at most 79 bytes, so the NUL must fall within the first 80; without one there
    // is no keyword and no block.
    const QByteArray contents = png.mid(chunk.at + 8, qMin<qsizetype>(chunk.size - 12, 80));
    const qsizetype end = contents.indexOf('\0');
    return end < 0 ? QByteArray() : contents.left(end);
}

std::optional<Block> blockOf(const QByteArray& png, const PngChunks::Chunk& chunk)
{
    if (chunk.type == "eXIf")
        return Block::Exif;
    if (chunk.type != "tEXt" && chunk.type != "zTXt" && chunk.type != "iTXt")
        return std::nullopt;
    const QByteArray keyword = keywordOf(png, chunk);
    if (keyword == "Raw profile type exif" || keyword == "Raw profile type APP1")
        return Block::Exif;
    if (keyword == "Raw profile type iptc")
        return Block::Iptc;
    if (keyword == "XML:com.adobe.xmp" || keyword == "Raw profile type xmp")
        return Block::Xmp;
    return std::nullopt;
}

QByteArray exifChunk(const QByteArray& tiff)
{
    QByteArray chunk;
    const quint32 length = quint32(tiff.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((length >> shift) & 0xff));
    chunk.append("eXIf").append(tiff);
    // zlib's CRC over the type and data, skipping the four length bytes.
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.constData() + 4),
                              uInt(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((crc >> shift) & 0xff));
    return chunk;
}

}  // namespace

QByteArray PngMetadataChunks::merged(const QByteArray& original, const QByteArray& rewritten,
                                     const std::set<Block>& blocks, const QByteArray& exif)
{
    const std::vector<PngChunks::Chunk> old = PngChunks::chunks(original);
    const std::vector<PngChunks::Chunk> made = PngChunks::chunks(rewritten);
    if (old.empty() || made.empty())
        return {};
    // The new chunks of a block: those Exiv2 wrote for it, or one eXIf where the original had one.
    const auto newChunks = [&](Block block, bool asExif) {
        if (asExif)
            return exifChunk(exif);
        QByteArray bytes;
        for (const PngChunks::Chunk& chunk : made)
            if (blockOf(rewritten, chunk) == block)
                bytes.append(rewritten.mid(chunk.at, chunk.size));
        return bytes;
    };
    std::set<Block> held;
    for (const PngChunks::Chunk& chunk : old)
        if (const std::optional<Block> block = blockOf(original, chunk))
            held.insert(*block);

    QByteArray result = kSignature;
    std::set<Block> placed;
    for (const PngChunks::Chunk& chunk : old) {
        const std::optional<Block> block = blockOf(original, chunk);
        // Only the first chunk of a chosen block brings in the new chunks, and the block's later
        // chunks are dropped. EXIF held first in a tEXt and later in an eXIf therefore gets
        // Exiv2's chunks where the tEXt stood.
        if (block && blocks.count(*block)) {
            if (placed.insert(*block).second)
                result.append(newChunks(*block, chunk.type == "eXIf"));
            continue;
        }
        result.append(original.mid(chunk.at, chunk.size));
        // A chosen block the original lacked goes right after IHDR; `placed` keeps it from being
        // added twice.
        if (chunk.type == "IHDR")
            for (Block added : blocks)
                if (!held.count(added) && placed.insert(added).second)
                    result.append(newChunks(added, false));
    }
    // Whatever followed IEND (some writers leave bytes there) stays too.
    const PngChunks::Chunk& last = old.back();
    // Copies from the end of the last whole chunk, which lies before IEND when a length ran past
    // the data.
    result.append(original.mid(last.at + last.size));
    return result;
}

}  // namespace korv::platform
