/*
 * Builds crafted file bytes from little-endian numbers and TIFF entries: two malformed multi-strip
 * TIFFs, a repeatable pseudo-random byte stream, and an appender whose box contents are a hole in
 * the file.
 */
#include "CraftedFiles.h"

#include <QFile>

namespace korv::test {

namespace {

// Lowest byte first: little(0x0102, 2) gives 02 01.
QByteArray little(quint32 value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

}  // namespace

QByteArray incompressibleBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed, so every call of a given size yields the same bytes; each byte is the low byte
    // of one xorshift step.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

QByteArray le16(quint16 value) { return little(value, 2); }
QByteArray le32(quint32 value) { return little(value, 4); }

QByteArray tiffEntry(quint16 tag, quint16 type, quint32 count, quint32 value)
{
    return le16(tag) + le16(type) + le32(count) + le32(value);
}

QByteArray sharedStripsTiff(quint32 strips)
{
    // Layout: the 8-byte header, 8 pixel bytes at offset 8, the strip offsets at 16, the byte
    // counts after them, then the directories. With 4 strips the counts start at 32 and the first
    // directory at 48.
    const quint32 offsets = 16;
    const quint32 sizes = offsets + 4 * strips;
    const quint32 first = sizes + 4 * strips;
    QByteArray tiff = QByteArray("II*\0", 4) + le32(first) + QByteArray(8, '\x80');
    for (quint32 i = 0; i < strips; ++i)
        tiff += le32(8);
    for (quint32 i = 0; i < strips; ++i)
        tiff += le32(1);
    constexpr quint16 kEntries = 10;
    constexpr quint32 kDirectory = 2 + kEntries * 12 + 4;
    for (quint32 d = 0; d < 256; ++d) {
        const quint32 next = d == 255 ? 0 : first + (d + 1) * kDirectory;
        // Each directory holds width 1, height `strips`, 8 bits, no compression, one sample, one
        // row a strip, orientation 6 and the same offset and count arrays. Every strip they list
        // is the one byte at offset 8.
        tiff += le16(kEntries) + tiffEntry(256, 3, 1, 1) + tiffEntry(257, 4, 1, strips) + tiffEntry(258, 3, 1, 8)
            + tiffEntry(259, 3, 1, 1) + tiffEntry(262, 3, 1, 1) + tiffEntry(273, 4, strips, offsets)
            + tiffEntry(274, 3, 1, 6) + tiffEntry(277, 3, 1, 1) + tiffEntry(278, 3, 1, 1)
            + tiffEntry(279, 4, strips, sizes) + le32(next);
    }
    return tiff;
}

QByteArray stripsPastItsEndTiff(quint32 stripBytes)
{
    constexpr quint32 kStrips = 16;
    constexpr quint32 kRows = 16;
    constexpr quint32 kWidth = 192;
    constexpr quint32 kOffsets = 8;
    constexpr quint32 kSizes = kOffsets + 4 * kStrips;
    constexpr quint32 kPixels = kSizes + 4 * kStrips;
    constexpr quint32 kStripSize = kWidth * kRows;
    // Pixels start at 8 + 64 + 64 = 136 and fill 16 × 3072 = 49152 bytes, so the one directory
    // sits at 49288.
    constexpr quint32 kDirectory = kPixels + kStrips * kStripSize;
    QByteArray tiff = QByteArray("II*\0", 4) + le32(kDirectory);
    for (quint32 i = 0; i < kStrips; ++i)
        tiff += le32(kPixels + i * kStripSize);
    for (quint32 i = 0; i < kStrips; ++i)
        tiff += le32(stripBytes);
    // Each pixel is its column number, so every row is a ramp from 0 to 191.
    for (quint32 i = 0; i < kStrips * kStripSize; ++i)
        tiff += char(i % kWidth);
    constexpr quint16 kEntries = 9;
    tiff += le16(kEntries) + tiffEntry(256, 3, 1, kWidth) + tiffEntry(257, 3, 1, kStrips * kRows)
        + tiffEntry(258, 3, 1, 8) + tiffEntry(259, 3, 1, 1) + tiffEntry(262, 3, 1, 1)
        + tiffEntry(273, 4, kStrips, kOffsets) + tiffEntry(277, 3, 1, 1) + tiffEntry(278, 3, 1, kRows)
        + tiffEntry(279, 4, kStrips, kSizes) + le32(0);
    return tiff;
}

bool appendHoleBox(const QString& path, const QByteArray& type, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return false;
    QByteArray head(4, '\0');
    for (int i = 0; i < 4; ++i)
        head[i] = char(quint32(size) >> (24 - 8 * i));
    head += type;
    if (type == "uuid")
        head += QByteArray(16, '\x5A');
    const qint64 at = file.size();
    // resize extends the file past the header with bytes never written, which leaves the box's
    // contents a hole; the header counts toward size.
    return file.write(head) == head.size() && file.resize(at + size);
}

}  // namespace korv::test
