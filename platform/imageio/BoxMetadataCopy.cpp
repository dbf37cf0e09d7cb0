#include "platform/imageio/BoxMetadataCopy.h"

#include "platform/imageio/SparseFileCopy.h"

#include <QByteArray>

#include <exiv2/jpgimage.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace korv::platform {
namespace {

// Copies ranges of the file, counting them against the bound.
class Copier {
public:
    Copier(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge)
        : m_copy(copy)
        , m_mostBytes(mostBytes)
        , m_why(why)
        , m_tooLarge(tooLarge)
    {
        *tooLarge = false;
    }

    const SparseFileCopy& file() const { return m_copy; }

    // False when the walk must stop: a read failed, or the bound passed. A range outside the
    // file is left out.
    bool copy(qint64 at, qint64 count)
    {
        if (count <= 0 || !m_copy.fits(at, count))
            return true;
        m_counted += count;
        if (m_counted > m_mostBytes) {
            *m_tooLarge = true;
            return false;
        }
        return m_copy.copy(at, count, m_why);
    }

    // A big-endian number of the copy.
    quint64 number(qint64 at, int width) const
    {
        if (width <= 0 || !m_copy.fits(at, width))
            return 0;
        const auto* bytes = reinterpret_cast<const uchar*>(m_copy.data());
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | bytes[at + i];
        return value;
    }
    QByteArray text(qint64 at, int size) const
    {
        return m_copy.fits(at, size) ? QByteArray(m_copy.data() + at, size) : QByteArray();
    }

private:
    SparseFileCopy& m_copy;
    const qint64 m_mostBytes;
    QString* m_why;
    bool* m_tooLarge;
    qint64 m_counted = 0;
};

struct Box {
    QByteArray type;
    qint64 start = 0;
    qint64 contents = 0;
    qint64 end = 0;
};

// The boxes in [at, end), their heads copied; they stop at the first whose length passes `end`
// (or is shorter than its head), which `lying` gets when given. False when a copy failed.
bool boxesIn(Copier& copier, qint64 at, qint64 end, std::vector<Box>& boxes, std::optional<Box>* lying = nullptr)
{
    while (at + 8 <= end) {
        if (!copier.copy(at, 8))
            return false;
        quint64 size = copier.number(at, 4);
        qint64 contents = at + 8;
        if (size == 1) {
            if (at + 16 > end) {
                if (lying)
                    *lying = Box{copier.text(at + 4, 4), at, contents, -1};
                return true;
            }
            if (!copier.copy(at + 8, 8))
                return false;
            size = copier.number(at + 8, 8);
            contents = at + 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        if (size < quint64(contents - at) || size > quint64(end - at)) {
            if (lying)
                *lying = Box{copier.text(at + 4, 4), at, contents, size > quint64(end - at) ? -1 : at + qint64(size)};
            return true;
        }
        boxes.push_back({copier.text(at + 4, 4), at, contents, at + qint64(size)});
        at += qint64(size);
    }
    return true;
}

// Why a box's length cannot be so.
QString lengthLies(const Box& box)
{
    return box.end < 0 ? QStringLiteral("its box at byte %1 states more bytes than the file holds").arg(box.start)
                       : QStringLiteral("its box at byte %1 states fewer bytes than its own head").arg(box.start);
}

bool copyContents(Copier& copier, const Box& box)
{
    return copier.copy(box.contents, box.end - box.contents);
}

// The items of an item information box that hold EXIF or XMP.
std::set<quint32> metadataItems(Copier& copier, const Box& iinf)
{
    std::set<quint32> items;
    const int version = int(copier.number(iinf.contents, 1));
    const qint64 first = iinf.contents + 4 + (version == 0 ? 2 : 4);
    std::vector<Box> entries;
    boxesIn(copier, first, iinf.end, entries);
    for (const Box& infe : entries) {
        const int entryVersion = int(copier.number(infe.contents, 1));
        if (infe.type != "infe" || entryVersion < 2)
            continue;
        const int idSize = entryVersion == 2 ? 2 : 4;
        const quint32 id = quint32(copier.number(infe.contents + 4, idSize));
        const qint64 typeAt = infe.contents + 4 + idSize + 2;
        const QByteArray type = copier.text(typeAt, 4);
        const QByteArray rest = copier.text(typeAt + 4, int(std::min<qint64>(infe.end - typeAt - 4, 64)));
        // A MIME item names itself, then its content type.
        if (type == "Exif" || (type == "mime" && rest.contains("application/rdf+xml")))
            items.insert(id);
    }
    return items;
}

// Where an EXIF or XMP item's data lies in the file, and where its location box says so.
struct Item {
    qint64 baseAt = 0;  // the base offset's field, when baseSize > 0
    int baseSize = 0;
    int offsetSize = 0;
    // Each extent: its offset's field (when offsetSize > 0), and the range of the file it names.
    struct Extent {
        qint64 offsetAt = 0;
        qint64 at = 0;
        qint64 length = 0;
    };
    std::vector<Extent> extents;
};

// Copies the extents of the given items that lie in the file (not in the metadata box's own data).
bool copyExtents(Copier& copier, const Box& iloc, const std::set<quint32>& items, std::vector<Item>& located)
{
    const int version = int(copier.number(iloc.contents, 1));
    qint64 at = iloc.contents + 4;
    const int sizes = int(copier.number(at, 1));
    const int more = int(copier.number(at + 1, 1));
    const int offsetSize = sizes >> 4;
    const int lengthSize = sizes & 0xF;
    const int baseSize = more >> 4;
    const int indexSize = version == 1 || version == 2 ? more & 0xF : 0;
    at += 2;
    const int idSize = version < 2 ? 2 : 4;
    if (offsetSize + lengthSize + indexSize == 0)
        return true;
    const quint64 count = copier.number(at, idSize);
    at += idSize;
    for (quint64 i = 0; i < count && at < iloc.end; ++i) {
        const quint32 id = quint32(copier.number(at, idSize));
        at += idSize;
        int method = 0;
        if (version == 1 || version == 2) {
            method = int(copier.number(at, 2) & 0xF);
            at += 2;
        }
        at += 2;  // data reference
        Item item{at, baseSize, offsetSize, {}};
        const quint64 base = copier.number(at, baseSize);
        at += baseSize;
        const quint64 extents = copier.number(at, 2);
        at += 2;
        for (quint64 e = 0; e < extents && at < iloc.end; ++e) {
            at += indexSize;
            const qint64 offsetAt = at;
            const quint64 offset = copier.number(at, offsetSize);
            at += offsetSize;
            const quint64 length = copier.number(at, lengthSize);
            at += lengthSize;
            if (method != 0 || !items.count(id) || offset > quint64(copier.file().size())
                || length > quint64(copier.file().size()) || !copier.file().fits(qint64(base + offset), qint64(length)))
                continue;
            if (!copier.copy(qint64(base + offset), qint64(length)))
                return false;
            item.extents.push_back({offsetAt, qint64(base + offset), qint64(length)});
        }
        if (!item.extents.empty() && at <= iloc.end)
            located.push_back(std::move(item));
    }
    return true;
}

void putNumber(QByteArray& bytes, qint64 at, int width, quint64 value)
{
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[at + i] = char(value & 0xFF);
}

// The file's type and metadata boxes in their order, then one media data box of the EXIF and XMP
// items alone, the location box pointing at them there: the pictures' data and every other box,
// which Exiv2 would read whole, are left out.
QByteArray compactBmff(const SparseFileCopy& copy, const std::vector<Box>& kept, const std::vector<Item>& items)
{
    struct Moved {
        qint64 start;
        qint64 end;
        qint64 to;
    };
    QByteArray out;
    std::vector<Moved> moved;
    for (const Box& box : kept) {
        moved.push_back({box.start, box.end, out.size()});
        out.append(copy.data() + box.start, box.end - box.start);
    }
    // Where a field of a kept box lies in `out`.
    const auto fieldIn = [&](qint64 at, int width) -> qint64 {
        for (const Moved& m : moved)
            if (at >= m.start && at + width <= m.end)
                return at - m.start + m.to;
        return -1;
    };
    qint64 data = 0;
    for (const Item& item : items)
        for (const Item::Extent& extent : item.extents)
            data += extent.length;
    out += QByteArray(4, '\0') + "mdat";
    putNumber(out, out.size() - 8, 4, quint64(8 + data));
    for (const Item& item : items) {
        const qint64 first = out.size();
        for (const Item::Extent& extent : item.extents) {
            const qint64 offset = out.size() - (item.baseSize > 0 ? first : 0);
            out.append(copy.data() + extent.at, extent.length);
            if (const qint64 field = fieldIn(extent.offsetAt, item.offsetSize); item.offsetSize > 0 && field >= 0)
                putNumber(out, field, item.offsetSize, quint64(offset));
        }
        if (const qint64 field = fieldIn(item.baseAt, item.baseSize); item.baseSize > 0 && field >= 0)
            putNumber(out, field, item.baseSize, quint64(first));
    }
    return out;
}

}  // namespace

bool BoxMetadataCopy::jpeg2000(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge)
{
    static const std::set<QByteArray> kMetadata{"jP  ", "ftyp", "jp2h", "rreq"};
    // The UUID boxes Exiv2 reads: EXIF, IPTC and XMP. Of the others it reads the UUID alone.
    static const std::set<QByteArray> kMetadataUuids{
        QByteArray("JpgTiffExif->JP2", 16),
        QByteArray("\x33\xC7\xA4\xD2\xB8\x1D\x47\x23\xA0\xBA\xF1\xA3\xE0\x97\xAD\x38", 16),
        QByteArray("\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC", 16),
    };
    constexpr int kUuid = 16;
    Copier copier(copy, mostBytes, why, tooLarge);
    std::vector<Box> boxes;
    std::optional<Box> lying;
    if (!boxesIn(copier, 0, copy.size(), boxes, &lying))
        return false;
    // Past a box that lies about its length, Exiv2 refuses the file or reads on from a wrong place.
    if (lying) {
        *why = lengthLies(*lying);
        return false;
    }
    for (const Box& box : boxes) {
        if (box.type == "uuid") {
            if (!copier.copy(box.contents, std::min<qint64>(kUuid, box.end - box.contents)))
                return false;
            if (kMetadataUuids.count(copier.text(box.contents, kUuid)) && !copyContents(copier, box))
                return false;
        } else if (kMetadata.count(box.type) && !copyContents(copier, box)) {
            return false;
        }
    }
    return true;
}

bool BoxMetadataCopy::bmff(SparseFileCopy& copy, qint64 mostBytes, QByteArray* compact, QString* why, bool* tooLarge)
{
    Copier copier(copy, mostBytes, why, tooLarge);
    std::vector<Box> boxes;
    std::optional<Box> lying;
    if (!boxesIn(copier, 0, copy.size(), boxes, &lying))
        return false;
    // A box that lies about its length after the metadata box (the pictures' data of a file cut
    // short) costs nothing of what is read; before it, the metadata cannot be found.
    if (lying && std::none_of(boxes.begin(), boxes.end(), [](const Box& box) { return box.type == "meta"; })) {
        *why = lengthLies(*lying);
        return false;
    }
    std::vector<Box> kept;
    std::vector<Item> items;
    for (const Box& box : boxes) {
        if (box.type != "ftyp" && box.type != "meta")
            continue;
        if (!copyContents(copier, box))
            return false;
        kept.push_back(box);
        if (box.type != "meta")
            continue;
        std::vector<Box> children;
        boxesIn(copier, box.contents + 4, box.end, children);
        std::set<quint32> metadata;
        for (const Box& child : children)
            if (child.type == "iinf")
                metadata = metadataItems(copier, child);
        for (const Box& child : children)
            if (child.type == "iloc" && !copyExtents(copier, child, metadata, items))
                return false;
    }
    *compact = compactBmff(copy, kept, items);
    return true;
}

bool BoxMetadataCopy::photoshop(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge)
{
    // The resources Exiv2 reads whole (IPTC, EXIF, XMP, and the ICC profile), and the thumbnails,
    // of which it reads a head of 28 bytes.
    static const std::set<quint64> kMetadata{0x0404, 0x040F, 0x0422, 0x0424};
    static const std::set<quint64> kThumbnails{0x0409, 0x040C};
    constexpr qint64 kThumbnailHead = 28;
    Copier copier(copy, mostBytes, why, tooLarge);
    // Each length is weighed against the bytes the file holds before anything past it is read;
    // the first that lies ends the walk with its reason, where Exiv2 would refuse the file.
    const auto refuse = [why](const QString& reason) {
        *why = reason;
        return false;
    };
    const QString runsPast = QStringLiteral("its image resources run past the end of the file");
    // The header, and the length of the colour mode data, which Exiv2 passes over.
    if (!copy.fits(0, 30))
        return refuse(QStringLiteral("the file ends inside its header"));
    if (!copier.copy(0, 30))
        return false;
    const qint64 resources = 30 + qint64(copier.number(26, 4));
    if (!copy.fits(resources, 4))
        return refuse(QStringLiteral("its colour mode data states more bytes than the file holds"));
    if (!copier.copy(resources, 4))
        return false;
    qint64 left = qint64(copier.number(resources, 4));
    if (left >= copy.size())
        return refuse(QStringLiteral("its image resources state more bytes than the file holds"));
    const QString endsInside = QStringLiteral("its image resources end inside a resource");
    // Each resource: its signature, its ID, its name and its length, then its data, as Exiv2
    // counts them against what the section has left.
    for (qint64 at = resources + 4; left > 0;) {
        if (left < 8)
            return refuse(endsInside);
        if (!copy.fits(at, 8))
            return refuse(runsPast);
        if (!copier.copy(at, 8))
            return false;
        if (!Exiv2::Photoshop::isIrb(reinterpret_cast<const Exiv2::byte*>(copy.data() + at), 4))
            break;
        const quint64 id = copier.number(at + 4, 2);
        const qint64 name = qint64(copier.number(at + 6, 1) & ~1u);
        left -= 8;
        if (name > left || left - name < 4)
            return refuse(endsInside);
        left -= name + 4;
        const qint64 lengthAt = at + 8 + name;
        if (!copy.fits(lengthAt, 4))
            return refuse(runsPast);
        if (!copier.copy(lengthAt, 4))
            return false;
        const qint64 length = qint64(copier.number(lengthAt, 4));
        const qint64 data = lengthAt + 4;
        if (length > left)
            return refuse(QStringLiteral("an image resource states %1 bytes, more than its section holds").arg(length));
        if (!copy.fits(data, length))
            return refuse(runsPast);
        if ((kMetadata.count(id) && !copier.copy(data, length))
            || (kThumbnails.count(id) && !copier.copy(data, std::min(length, kThumbnailHead))))
            return false;
        const qint64 padded = length + (length & 1);
        if (padded > left)
            return refuse(endsInside);
        left -= padded;
        at = data + padded;
    }
    return true;
}

}  // namespace korv::platform
