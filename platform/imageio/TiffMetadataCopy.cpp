#include "platform/imageio/TiffMetadataCopy.h"

#include "platform/imageio/SparseFileCopy.h"
#include "platform/imageio/TiffStructure.h"

#include <cstring>
#include <set>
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
        std::vector<quint32> pending{number(4, 4)};
        std::set<quint32> seen;
        while (!pending.empty() && int(seen.size()) < TiffMetadataCopy::kMostDirectories) {
            const quint32 directory = pending.back();
            pending.pop_back();
            if (directory != 0 && seen.insert(directory).second && !walk(directory, pending))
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
    bool walk(quint32 at, std::vector<quint32>& pending)
    {
        if (!m_copy.fits(at, 2))
            return true;
        if (!copyCounted(at, 2))
            return false;
        const quint32 entries = number(at, 2);
        if (entries == 0 || entries > kMostEntries || !m_copy.fits(qint64(at) + 2, qint64(entries) * 12 + 4))
            return true;
        if (!copyCounted(qint64(at) + 2, qint64(entries) * 12 + 4))
            return false;
        Directory directory{at, entries, {}};
        qint64 thumbnailAt = -1;
        qint64 thumbnailSize = -1;
        for (quint32 i = 0; i < entries; ++i) {
            const qint64 entry = qint64(at) + 2 + qint64(i) * 12;
            const quint16 tag = quint16(number(entry, 2));
            const quint16 type = quint16(number(entry + 2, 2));
            const qint64 size = typeSize(type) * qint64(number(entry + 4, 4));
            const qint64 valueAt = size <= 4 ? entry + 8 : qint64(number(entry + 8, 4));
            if (tag == JpegInterchangeFormat)
                thumbnailAt = number(entry + 8, 4);
            else if (tag == JpegInterchangeFormatLength)
                thumbnailSize = number(entry + 8, 4);
            if (size <= 4) {
                if (pointsToDirectories(tag) && pending.size() < kMostPending)
                    pending.push_back(number(entry + 8, 4));
                continue;  // in the entry itself
            }
            if (!m_copy.fits(valueAt, size))
                continue;  // a damaged offset, which Exiv2 passes over
            if (!isMetadata(tag) && size > TiffMetadataCopy::kLargestPlainValue) {
                directory.takenOut.insert(i);
                continue;
            }
            if (!copyCounted(valueAt, size))
                return false;
            if (pointsToDirectories(tag) && (type == 4 || type == 13))
                for (qint64 k = 0; k < size / 4 && pending.size() < kMostPending; ++k)
                    pending.push_back(number(valueAt + 4 * k, 4));
        }
        if (thumbnailAt > 0 && thumbnailSize > 0 && m_copy.fits(thumbnailAt, thumbnailSize)
            && !copyCounted(thumbnailAt, thumbnailSize))
            return false;
        pending.push_back(number(qint64(at) + 2 + qint64(entries) * 12, 4));
        if (!directory.takenOut.empty())
            m_directories.push_back(std::move(directory));
        return true;
    }

    // Each directory without the entries taken out: the others move up, and the count and the
    // offset of the next directory follow them.
    void takeOut()
    {
        for (const Directory& directory : m_directories) {
            char* entries = m_copy.data() + directory.at + 2;
            char next[4];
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
