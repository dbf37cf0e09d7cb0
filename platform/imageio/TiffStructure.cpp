/*
 * Reads and patches a classic TIFF held in part of a byte array, at offsets counted from the
 * block's start and checked with inside() before any read. The constructor fixes byte order and
 * validity once, and every other method gives nothing, 0 or false on an invalid block. A walk goes
 * from firstDirectory through entries or find to nextDirectory. An Entry's at is an array position
 * that valueAt turns back into a block offset. setNumber, swapValues and unlinkNextDirectory only
 * overwrite bytes where they stand.
 */
#include "platform/imageio/TiffStructure.h"

#include <algorithm>

namespace korv::platform {
namespace {

enum Type : quint16 { Byte = 1, Short = 3, Long = 4, Ifd = 13 };

// Bytes per value of each TIFF field type; 0 marks a type this code does not know, which valueAt
// refuses.
qsizetype typeSize(quint16 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// No directory of a real file has more entries; a larger count is damage.
constexpr quint16 kMaxEntries = 1000;

}  // namespace

TiffStructure::TiffStructure(QByteArray& data, qsizetype start, qsizetype length)
    : m_data(data)
    , m_start(start)
    , m_length(length < 0 ? data.size() - start : length)
{
    // A negative start, fewer than eight bytes or a range past the array's end leaves m_valid
    // false, so no header byte is read outside the array.
    if (m_start < 0 || m_length < 8 || m_start + m_length > data.size())
        return;
    const char* p = data.constData() + m_start;
    if (p[0] == 'I' && p[1] == 'I')
        m_bigEndian = false;
    else if (p[0] == 'M' && p[1] == 'M')
        m_bigEndian = true;
    else
        return;
    const quint16 magic = u16(2);
    // A BigTIFF header is only noted: m_valid stays false, so no reader walks it.
    m_bigTiff = magic == 43;
    m_valid = magic == 42;
}

bool TiffStructure::inside(qsizetype offset, qsizetype size) const
{
    // Compares with the room left instead of adding offset and size; with m_length 100, offset 96
    // passes with size 4 and fails with size 5.
    return offset >= 0 && size >= 0 && offset <= m_length && size <= m_length - offset;
}

quint16 TiffStructure::u16(qsizetype at) const
{
    // No bounds check here: callers prove the bytes lie inside with inside() first.
    const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_start + at);
    return m_bigEndian ? quint16((p[0] << 8) | p[1]) : quint16((p[1] << 8) | p[0]);
}

quint32 TiffStructure::u32(qsizetype at) const
{
    const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_start + at);
    return m_bigEndian ? (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]
                       : (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
}

void TiffStructure::put16(qsizetype at, quint16 value)
{
    char* p = m_data.data() + m_start + at;
    p[m_bigEndian ? 0 : 1] = char(value >> 8);
    p[m_bigEndian ? 1 : 0] = char(value & 0xff);
}

void TiffStructure::put32(qsizetype at, quint32 value)
{
    char* p = m_data.data() + m_start + at;
    for (int i = 0; i < 4; ++i)
        p[m_bigEndian ? i : 3 - i] = char((value >> (8 * (3 - i))) & 0xff);
}

quint32 TiffStructure::firstDirectory() const
{
    if (!m_valid)
        return 0;
    const quint32 offset = u32(4);
    // The offset must leave room for the two-byte entry count; 0 can mean none because the header
    // fills the first eight bytes.
    return inside(offset, 2) ? offset : 0;
}

std::vector<TiffStructure::Entry> TiffStructure::entries(quint32 directory) const
{
    std::vector<Entry> result;
    if (!m_valid || directory < 8 || !inside(directory, 2))
        return result;
    const quint16 count = u16(directory);
    // The whole table and the four-byte next offset must fit: three entries at offset 8 need 2 +
    // 36 + 4 = 42 bytes from 8.
    if (count > kMaxEntries || !inside(directory + 2, qsizetype(count) * 12 + 4))
        return result;
    result.reserve(count);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = directory + 2 + qsizetype(i) * 12;
        // at is an array position with m_start added, not a block offset.
        result.push_back(Entry{u16(at), u16(at + 2), u32(at + 4), m_start + at});
    }
    return result;
}

std::optional<TiffStructure::Entry> TiffStructure::find(quint32 directory, quint16 tag) const
{
    for (const Entry& entry : entries(directory))
        if (entry.tag == tag)
            return entry;
    return std::nullopt;
}

quint32 TiffStructure::nextDirectory(quint32 directory) const
{
    if (!m_valid || directory < 8 || !inside(directory, 2))
        return 0;
    // The next offset follows the last entry, at 8 + 2 + 3 × 12 = 44 for three entries at 8, and
    // what it holds must itself leave room for a count.
    const qsizetype field = directory + 2 + qsizetype(u16(directory)) * 12;
    if (!inside(field, 4))
        return 0;
    const quint32 next = u32(field);
    return inside(next, 2) ? next : 0;
}

std::vector<quint32> TiffStructure::directories() const
{
    std::vector<quint32> found;
    const auto add = [&](quint32 directory) {
        if (directory && found.size() < kMostDirectories
            && std::find(found.begin(), found.end(), directory) == found.end())
            found.push_back(directory);
    };
    // The chain stops at 0, at a directory met before, or at kMostDirectories, so a looping chain
    // ends.
    for (quint32 d = firstDirectory(); d && found.size() < kMostDirectories; d = nextDirectory(d)) {
        if (std::find(found.begin(), found.end(), d) != found.end())
            break;
        found.push_back(d);
    }
    // found grows while this loop runs, so a directory reached through another is scanned as well,
    // such as an interoperability directory named by the EXIF one.
    for (size_t i = 0; i < found.size(); ++i)
        for (const Entry& entry : entries(found[i]))
            if (entry.tag == ExifIFD || entry.tag == GpsIFD || entry.tag == InteroperabilityIFD)
                add(number(entry).value_or(0));
    return found;
}

bool TiffStructure::unlinkNextDirectory(quint32 directory)
{
    if (!m_valid || directory < 8 || !inside(directory, 2))
        return false;
    const qsizetype field = directory + 2 + qsizetype(u16(directory)) * 12;
    if (!inside(field, 4))
        return false;
    put32(field, 0);
    return true;
}

std::optional<qsizetype> TiffStructure::valueAt(const Entry& entry) const
{
    const qsizetype size = typeSize(entry.type) * qsizetype(entry.count);
    if (typeSize(entry.type) == 0 || entry.count > 0x10000000u)
        return std::nullopt;
    // The value field is the entry's last four bytes. A value of four bytes or fewer, such as a
    // SHORT of count 2, lies there; six bytes, a SHORT of count 3, lie at the offset the field
    // holds.
    const qsizetype field = entry.at - m_start + 8;
    if (size <= 4)
        return inside(field, size) ? std::optional<qsizetype>(field) : std::nullopt;
    const qsizetype offset = u32(field);
    return inside(offset, size) ? std::optional<qsizetype>(offset) : std::nullopt;
}

std::optional<quint32> TiffStructure::number(const Entry& entry, quint32 index) const
{
    // Signed, rational and text types give nothing; IFD is read like LONG.
    if (index >= entry.count || (entry.type != Byte && entry.type != Short && entry.type != Long && entry.type != Ifd))
        return std::nullopt;
    const auto at = valueAt(entry);
    if (!at)
        return std::nullopt;
    switch (entry.type) {
    case Byte: return quint32(uchar(m_data.constData()[m_start + *at + index]));
    case Short: return u16(*at + 2 * qsizetype(index));
    default: return u32(*at + 4 * qsizetype(index));
    }
}

qsizetype TiffStructure::valueSize(const Entry& entry)
{
    return typeSize(entry.type) * qsizetype(entry.count);
}

std::optional<QByteArray> TiffStructure::bytes(const Entry& entry) const
{
    const auto at = valueAt(entry);
    if (!at)
        return std::nullopt;
    return m_data.mid(m_start + *at, typeSize(entry.type) * qsizetype(entry.count));
}

bool TiffStructure::setNumber(const Entry& entry, quint32 value)
{
    // With count 1 the value is read at the place valueAt gives. A SHORT is refused a value above
    // 0xffff rather than cut short, and other types are refused.
    if (entry.count != 1)
        return false;
    const auto at = valueAt(entry);
    if (!at)
        return false;
    if (entry.type == Short && value <= 0xffff) {
        put16(*at, quint16(value));
        return true;
    }
    if (entry.type == Long) {
        put32(*at, value);
        return true;
    }
    return false;
}

bool TiffStructure::swapValues(const Entry& a, const Entry& b)
{
    if (a.type != b.type || a.count != b.count || !valueAt(a) || !valueAt(b))
        return false;
    // The 4-byte fields hold either the values themselves or the offsets of equally long
    // values: exchanging the fields exchanges the values.
    const qsizetype fieldA = a.at - m_start + 8;
    const qsizetype fieldB = b.at - m_start + 8;
    const quint32 valueA = u32(fieldA);
    put32(fieldA, u32(fieldB));
    put32(fieldB, valueA);
    return true;
}

}  // namespace korv::platform
