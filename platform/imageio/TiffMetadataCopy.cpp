#include "platform/imageio/TiffMetadataCopy.h"

#include "platform/imageio/SparseFileCopy.h"
#include "platform/imageio/TiffStructure.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace korv::platform {
namespace {

constexpr quint32 kMostEntries = 4096;

using enum TiffStructure::Tag;

// Entries whose values are the photo's metadata, copied whatever their size.
bool isMetadata(quint16 tag)
{
    switch (tag) {
    case ImageDescription:
    case Artist:
    case XmlPacket:
    case Copyright:
    case IptcNaa:
    case ImageResources:
    case IccProfile:
    case MakerNote:
    case UserComment:
    case DngPrivateData:
        return true;
    default:
        return tag >= 40091 && tag <= 40095;  // the XP texts
    }
}

bool pointsToDirectories(quint16 tag)
{
    return tag == SubIFDs || tag == ExifIFD || tag == GpsIFD || tag == InteroperabilityIFD;
}

// Where the directory of a maker note starts that counts its offsets from the TIFF header: after
// the header that names it, or at its start when it has none.
qint64 makerNoteDirectory(const QByteArray& head)
{
    static const std::pair<QByteArray, qint64> kHeaders[] = {
        {QByteArray("OLYMP\0", 6), 8},           {QByteArray("EPSON\0", 6), 8},
        {QByteArray("Nikon\0\x01\0", 8), 8},     {QByteArray("Panasonic\0\0\0", 12), 12},
        {QByteArray("SONY DSC \0\0\0", 12), 12}, {QByteArray("SONY CAM \0\0\0", 12), 12},
        {QByteArray("SIGMA\0\0\0", 8), 10},      {QByteArray("FOVEON\0\0", 8), 10},
    };
    for (const auto& [signature, directory] : kHeaders)
        if (head.startsWith(signature))
            return directory;
    return 0;
}

// Bytes a value takes, as Exiv2 counts them (an unknown type as one byte).
qint64 typeSize(quint16 type)
{
    switch (type) {
    case 3:
    case 8: return 2;
    case 4:
    case 9:
    case 11:
    case 13: return 4;
    case 5:
    case 10:
    case 12:
    case 16:
    case 17:
    case 18: return 8;
    default: return 1;
    }
}

class Walk {
public:
    Walk(SparseFileCopy& copy, qint64 mostBytes, QString* why)
        : m_copy(copy)
        , m_mostBytes(mostBytes)
        , m_why(why)
    { }

    bool run(bool* tooLarge)
    {
        // The header, and the 8 bytes after it where a raw format based on TIFF (CR2) signs itself.
        if (!copyCounted(0, m_copy.fits(0, 16) ? 16 : 8))
            return finish(tooLarge);
        m_bigEndian = m_copy.data()[0] == 'M';
        m_pages.push_back(number(4, 4));
        std::set<quint32> seen;
        // The EXIF, GPS and interoperability directories a walked directory points to come before
        // the pages and reduced levels, so that a file of many pages keeps its metadata within the
        // count.
        while (int(seen.size()) < TiffMetadataCopy::kMostDirectories) {
            std::deque<quint32>& from = m_metadata.empty() ? m_pages : m_metadata;
            if (from.empty())
                break;
            const quint32 directory = from.front();
            from.pop_front();
            if (directory != 0 && seen.insert(directory).second && !walk(directory))
                return finish(tooLarge);
        }
        takeOut();
        return true;
    }

private:
    // A directory as it was walked, and the entries to take out of it.
    struct Directory {
        qint64 at = 0;
        quint32 entries = 0;
        bool hasNext = false;
        std::set<quint32> takenOut;
    };

    bool finish(bool* tooLarge)
    {
        *tooLarge = m_tooLarge;
        return false;
    }

    quint32 number(qint64 at, int width) const
    {
        const auto* bytes = reinterpret_cast<const uchar*>(m_copy.data());
        quint32 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | bytes[at + (m_bigEndian ? i : width - 1 - i)];
        return value;
    }

    // Copies bytes Exiv2 is given, counting them as often as they are given.
    bool copyCounted(qint64 at, qint64 count)
    {
        m_handed += count;
        if (m_handed > m_mostBytes) {
            m_tooLarge = true;
            return false;
        }
        return m_copy.copy(at, count, m_why);
    }

    // Walks the directory at `at`; false when the walk must stop (a read failed, or the bound).
    // A directory cut short by the end of the file keeps the entries that are whole, as Exiv2
    // reads them.
    bool walk(quint32 at)
    {
        if (!m_copy.fits(at, 2))
            return true;
        if (!copyCounted(at, 2))
            return false;
        const quint32 entries = number(at, 2);
        if (entries == 0 || entries > kMostEntries)
            return true;
        const quint32 whole = quint32(std::min<qint64>(entries, (m_copy.size() - at - 2) / 12));
        if (whole == 0)
            return true;
        const bool hasNext = whole == entries && m_copy.fits(qint64(at) + 2 + qint64(entries) * 12, 4);
        if (!copyCounted(qint64(at) + 2, qint64(whole) * 12 + (hasNext ? 4 : 0)))
            return false;
        Directory directory{at, whole, hasNext, {}};
        qint64 thumbnailAt = -1;
        qint64 thumbnailSize = -1;
        for (quint32 i = 0; i < whole; ++i) {
            const Value value = valueOf(qint64(at) + 2 + qint64(i) * 12);
            if (value.tag == JpegInterchangeFormat)
                thumbnailAt = value.inEntry;
            else if (value.tag == JpegInterchangeFormatLength)
                thumbnailSize = value.inEntry;
            if (value.size <= 4) {
                if (pointsToDirectories(value.tag))
                    pend(value.tag, value.inEntry);
                continue;
            }
            if (!m_copy.fits(value.at, value.size))
                continue;  // a damaged offset, which Exiv2 passes over
            if (!isMetadata(value.tag) && value.size > TiffMetadataCopy::kLargestPlainValue) {
                directory.takenOut.insert(i);
                continue;
            }
            if (!copyCounted(value.at, value.size))
                return false;
            if (pointsToDirectories(value.tag) && (value.type == 4 || value.type == 13))
                for (qint64 k = 0; k < value.size / 4; ++k)
                    pend(value.tag, number(value.at + 4 * k, 4));
            if (value.tag == MakerNote && !makerNote(value.at, value.size))
                return false;
        }
        if (thumbnailAt > 0 && thumbnailSize > 0 && m_copy.fits(thumbnailAt, thumbnailSize)
            && !copyCounted(thumbnailAt, thumbnailSize))
            return false;
        if (hasNext)
            pend(0, number(qint64(at) + 2 + qint64(entries) * 12, 4));
        if (!directory.takenOut.empty())
            m_directories.push_back(std::move(directory));
        return true;
    }

    // An entry's tag and type, its value's size, where the value lies, and the entry's last four
    // bytes as a number (the value itself when it fits there).
    struct Value {
        quint16 tag = 0;
        quint16 type = 0;
        qint64 size = 0;
        qint64 at = 0;
        quint32 inEntry = 0;
    };

    Value valueOf(qint64 entry) const
    {
        Value value;
        value.tag = quint16(number(entry, 2));
        value.type = quint16(number(entry + 2, 2));
        value.size = typeSize(value.type) * qint64(number(entry + 4, 4));
        value.inEntry = number(entry + 8, 4);
        value.at = value.size <= 4 ? entry + 8 : qint64(value.inEntry);
        return value;
    }

    // A directory the entry of `tag` points to (0 for the next one of the chain).
    void pend(quint16 tag, quint32 directory)
    {
        if (m_metadata.size() + m_pages.size() >= kMostPending)
            return;
        (tag == SubIFDs || tag == 0 ? m_pages : m_metadata).push_back(directory);
    }

    // The values of a maker note whose directory counts its offsets from the TIFF header, as
    // Canon's, Minolta's, Sony's, Panasonic's and Olympus' older ones do: they may lie anywhere in
    // the file, outside the maker note's own bytes. A maker note of another layout is read from
    // its own bytes alone. Each range is counted once, however many entries name it: the bound
    // weighs what the file holds, and each value is at most kLargestPlainValue.
    bool makerNote(qint64 at, qint64 size)
    {
        const QByteArray head = QByteArray::fromRawData(m_copy.data() + at, int(std::min<qint64>(size, 16)));
        const qint64 first = at + makerNoteDirectory(head);
        if (first + 2 > at + size)
            return true;
        const quint32 entries = number(first, 2);
        if (entries == 0 || entries > kMostEntries || first + 2 + qint64(entries) * 12 > at + size)
            return true;
        for (quint32 i = 0; i < entries; ++i) {
            const Value value = valueOf(first + 2 + qint64(i) * 12);
            if (value.size <= 4 || value.size > TiffMetadataCopy::kLargestPlainValue
                || !m_copy.fits(value.at, value.size) || (value.at >= at && value.at + value.size <= at + size)
                || !m_makerNoteValues.emplace(value.at, value.size).second)
                continue;
            if (!copyCounted(value.at, value.size))
                return false;
        }
        return true;
    }

    // Each directory without the entries taken out: the others move up, and the count and the
    // offset of the next directory follow them.
    void takeOut()
    {
        for (const Directory& directory : m_directories) {
            char* entries = m_copy.data() + directory.at + 2;
            char next[4] = {};
            if (directory.hasNext)
                std::memcpy(next, entries + qint64(directory.entries) * 12, 4);
            quint32 kept = 0;
            for (quint32 i = 0; i < directory.entries; ++i)
                if (!directory.takenOut.count(i))
                    std::memmove(entries + qint64(kept++) * 12, entries + qint64(i) * 12, 12);
            std::memcpy(entries + qint64(kept) * 12, next, 4);
            char* count = m_copy.data() + directory.at;
            count[m_bigEndian ? 0 : 1] = char(kept >> 8);
            count[m_bigEndian ? 1 : 0] = char(kept & 0xFF);
        }
    }

    static constexpr size_t kMostPending = 4 * TiffMetadataCopy::kMostDirectories;

    SparseFileCopy& m_copy;
    const qint64 m_mostBytes;
    QString* m_why;
    bool m_bigEndian = false;
    qint64 m_handed = 0;
    bool m_tooLarge = false;
    std::vector<Directory> m_directories;
    std::set<std::pair<qint64, qint64>> m_makerNoteValues;
    std::deque<quint32> m_metadata;
    std::deque<quint32> m_pages;
};

}  // namespace

bool TiffMetadataCopy::make(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge)
{
    *tooLarge = false;
    if (!copy.fits(0, 8))
        return true;
    return Walk(copy, mostBytes, why).run(tooLarge);
}

}  // namespace korv::platform
