/*
 * Finds the XMP tag in the first directory of a classic TIFF by reading the header and that one
 * directory directly, with its own byte-order reader. bytes() copies the tag's value. takeOut()
 * removes the entry by shifting the directory's later entries over it and lowering the count.
 */
#include "platform/imageio/TiffXmpTag.h"

#include <cstring>
#include <optional>

namespace korv::platform {
namespace {

constexpr quint16 kXmpTag = 700;

// The first directory of a classic TIFF and where its XMP entry is.
struct XmpEntry {
    qsizetype directory = 0;
    quint32 entries = 0;
    quint32 index = 0;
    bool bigEndian = false;
};

// Reads width bytes at at in the given order, without any bounds check; callers check the range
// first.
quint32 number(const char* data, qsizetype at, int width, bool bigEndian)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | bytes[at + (bigEndian ? i : width - 1 - i)];
    return value;
}

std::optional<XmpEntry> find(const char* data, qsizetype size)
{
    if (size < 8 || !(std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0))
        return std::nullopt;
    XmpEntry found;
    found.bigEndian = data[0] == 'M';
    found.directory = number(data, 4, 4, found.bigEndian);
    // The directory must leave room for its two-byte count; the next check wants the entries and
    // the four-byte next offset after it.
    if (found.directory < 8 || found.directory > size - 2)
        return std::nullopt;
    found.entries = number(data, found.directory, 2, found.bigEndian);
    if (qint64(found.entries) * 12 + 4 > size - found.directory - 2)
        return std::nullopt;
    // Only the first directory is searched; index stays at the first entry with tag 700.
    for (found.index = 0; found.index < found.entries; ++found.index)
        if (number(data, found.directory + 2 + qsizetype(found.index) * 12, 2, found.bigEndian) == kXmpTag)
            return found;
    return std::nullopt;
}

}  // namespace

QByteArray TiffXmpTag::bytes(const QByteArray& tiff)
{
    const std::optional<XmpEntry> entry = find(tiff.constData(), tiff.size());
    if (!entry)
        return {};
    const qsizetype at = entry->directory + 2 + qsizetype(entry->index) * 12;
    const quint16 type = quint16(number(tiff.constData(), at + 2, 2, entry->bigEndian));
    const qint64 count = number(tiff.constData(), at + 4, 4, entry->bigEndian);
    // BYTE, ASCII, SBYTE or UNDEFINED: one byte a value.
    if (type != 1 && type != 2 && type != 6 && type != 7)
        return {};
    // A value of one byte each lies in the entry's own field when count is 4 or less. Otherwise
    // the field holds an offset: count 10 at offset 100 in a 105-byte file fails because 100 > 95.
    const qint64 value = count <= 4 ? at + 8 : qint64(number(tiff.constData(), at + 8, 4, entry->bigEndian));
    if (count == 0 || value > tiff.size() - count)
        return {};
    return tiff.mid(qsizetype(value), qsizetype(count));
}

bool TiffXmpTag::takeOut(char* data, qsizetype size)
{
    const std::optional<XmpEntry> entry = find(data, size);
    if (!entry)
        return false;
    char* entries = data + entry->directory + 2;
    // The entries after it and the next directory's offset move up by one entry.
    std::memmove(entries + qsizetype(entry->index) * 12, entries + qsizetype(entry->index + 1) * 12,
                 size_t(entry->entries - entry->index - 1) * 12 + 4);
    const quint32 kept = entry->entries - 1;
    data[entry->directory + (entry->bigEndian ? 0 : 1)] = char(kept >> 8);
    data[entry->directory + (entry->bigEndian ? 1 : 0)] = char(kept & 0xFF);
    return true;
}

}  // namespace korv::platform
