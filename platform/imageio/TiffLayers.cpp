/*
 * Lets the Photoshop layers entry of a TIFF's first directory stand in for its value while Exiv2
 * rewrites the file, then rebuilds Exiv2's output around that value. standIn() records the entry's
 * count, value offset and 4-byte value field through TiffStructure, then sets the count to 4.
 * putBack() takes the same StandIn and Exiv2's output. It finds that entry again and writes a new
 * count and offset into it. The value then either stays where it lies or is appended as a view.
 */
#include "platform/imageio/TiffLayers.h"

#include "platform/imageio/TiffStructure.h"
#include "platform/imageio/XmpPackets.h"

#include <cstring>
#include <optional>

namespace korv::platform {
namespace {

constexpr quint16 kLayersTag = 37724;
constexpr quint32 kStandInCount = 4;

quint32 numberAt(QByteArrayView bytes, qint64 at, int width)
{
    // The first header byte gives the byte order: 'M' means big-endian, anything else
    // little-endian.
    const bool bigEndian = bytes[0] == 'M';
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | uchar(bytes[at + (bigEndian ? i : width - 1 - i)]);
    return value;
}

QByteArray bytesOf(quint32 value, bool bigEndian)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[bigEndian ? 3 - i : i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Where the entry that stands in lies in the first directory of what Exiv2 wrote.
std::optional<qint64> standingEntry(QByteArrayView written, const TiffLayers::StandIn& standIn)
{
    if (written.size() < 8)
        return std::nullopt;
    const qint64 directory = numberAt(written, 4, 4);
    if (directory < 8 || directory + 2 > written.size())
        return std::nullopt;
    const quint32 entries = numberAt(written, directory, 2);
    if (directory + 2 + 12 * qint64(entries) > written.size())
        return std::nullopt;
    for (quint32 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * qint64(i);
        // Only the first entry with the tag is judged. If its count is not 4 or its field differs
        // from the saved one, nothing matches.
        if (numberAt(written, entry, 2) == kLayersTag)
            return numberAt(written, entry + 4, 4) == kStandInCount && written.sliced(entry + 8, 4) == standIn.field
                ? std::optional<qint64>(entry)
                : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

TiffLayers::StandIn TiffLayers::standIn(QByteArray& tiff)
{
    TiffStructure structure(tiff, 0);
    if (!structure.isValid())
        return {};
    const std::optional<TiffStructure::Entry> entry = structure.find(structure.firstDirectory(), kLayersTag);
    if (!entry || (entry->type != 1 && entry->type != 7) || entry->count <= kSmallest)
        return {};
    const std::optional<qsizetype> at = structure.valueAt(*entry);
    if (!at || !XmpPackets::of(QByteArray::fromRawData(tiff.constData() + *at, qsizetype(entry->count))).empty())
        return {};
    StandIn standIn{entry->count, *at, tiff.mid(entry->at + 8, 4)};
    // With count 4, the 4 bytes at entry+8 become the whole value, so Exiv2 never reads the
    // layers' bytes.
    tiff.replace(entry->at + 4, 4, bytesOf(kStandInCount, tiff[0] == 'M'));
    return standIn;
}

bool TiffLayers::putBack(const QByteArray& written, const StandIn& standIn, const QByteArray& original,
                         QByteArray* fields, QList<QByteArrayView>* pieces)
{
    const std::optional<qint64> entry = standingEntry(written, standIn);
    if (!entry)
        return false;
    const QByteArrayView value = QByteArrayView(original).sliced(standIn.at, standIn.count);
    // The value is in place when Exiv2's output still holds the original bytes at the old offset.
    const bool inPlace = standIn.at + value.size() <= written.size()
        && std::memcmp(written.constData() + standIn.at, value.data(), size_t(value.size())) == 0;
    // A value starts on a word boundary.
    const qint64 end = written.size() + (written.size() & 1);
    // A written size of 1001 gives end 1002, so a single pad byte precedes the appended value.
    const qint64 offset = inPlace ? standIn.at : end;
    if (offset + value.size() > qint64(0xFFFFFFFFu))
        return false;
    const bool pad = !inPlace && end > written.size();
    const bool bigEndian = written[0] == 'M';
    *fields = bytesOf(standIn.count, bigEndian) + bytesOf(quint32(offset), bigEndian) + QByteArray(pad ? 1 : 0, '\0');
    // The pieces view into `fields`, which holds the count, then the offset, then any pad byte.
    const QByteArrayView countAndOffset(*fields);
    *pieces = {QByteArrayView(written).first(*entry + 4), countAndOffset.first(8),
               QByteArrayView(written).sliced(*entry + 12)};
    if (pad)
        pieces->append(countAndOffset.sliced(8));
    if (!inPlace)
        pieces->append(value);
    return true;
}

}  // namespace korv::platform
