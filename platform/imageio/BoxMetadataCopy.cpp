#include "platform/imageio/BoxMetadataCopy.h"

#include "platform/imageio/SparseFileCopy.h"

#include <QByteArray>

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
    qint64 contents = 0;
    qint64 end = 0;
};

// The boxes in [at, end), their heads copied; they stop at the first that does not fit. False when
// a copy failed.
bool boxesIn(Copier& copier, qint64 at, qint64 end, std::vector<Box>& boxes)
{
    while (at + 8 <= end) {
        if (!copier.copy(at, 8))
            return false;
        quint64 size = copier.number(at, 4);
        qint64 contents = at + 8;
        if (size == 1) {
            if (at + 16 > end || !copier.copy(at + 8, 8))
                return false;
            size = copier.number(at + 8, 8);
            contents = at + 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        if (size < quint64(contents - at) || size > quint64(end - at))
            return true;
        boxes.push_back({copier.text(at + 4, 4), contents, at + qint64(size)});
        at += qint64(size);
    }
    return true;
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

// Copies the extents of the given items that lie in the file (not in the metadata box's own data).
bool copyExtents(Copier& copier, const Box& iloc, const std::set<quint32>& items)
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
        const quint64 base = copier.number(at, baseSize);
        at += baseSize;
        const quint64 extents = copier.number(at, 2);
        at += 2;
        for (quint64 e = 0; e < extents && at < iloc.end; ++e) {
            at += indexSize;
            const quint64 offset = copier.number(at, offsetSize);
            at += offsetSize;
            const quint64 length = copier.number(at, lengthSize);
            at += lengthSize;
            if (method == 0 && items.count(id) && offset <= quint64(copier.file().size())
                && !copier.copy(qint64(base + offset), qint64(length)))
                return false;
        }
    }
    return true;
}

}  // namespace

bool BoxMetadataCopy::jpeg2000(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge)
{
    static const std::set<QByteArray> kMetadata{"jP  ", "ftyp", "jp2h", "uuid", "xml ", "rreq"};
    Copier copier(copy, mostBytes, why, tooLarge);
    std::vector<Box> boxes;
    if (!boxesIn(copier, 0, copy.size(), boxes))
        return false;
    for (const Box& box : boxes)
        if (kMetadata.count(box.type) && !copyContents(copier, box))
            return false;
    return true;
}

bool BoxMetadataCopy::bmff(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge)
{
    Copier copier(copy, mostBytes, why, tooLarge);
    std::vector<Box> boxes;
    if (!boxesIn(copier, 0, copy.size(), boxes))
        return false;
    for (const Box& box : boxes) {
        if (box.type != "ftyp" && box.type != "meta")
            continue;
        if (!copyContents(copier, box))
            return false;
        if (box.type != "meta")
            continue;
        std::vector<Box> children;
        boxesIn(copier, box.contents + 4, box.end, children);
        std::set<quint32> items;
        for (const Box& child : children)
            if (child.type == "iinf")
                items = metadataItems(copier, child);
        for (const Box& child : children)
            if (child.type == "iloc" && !copyExtents(copier, child, items))
                return false;
    }
    return true;
}

bool BoxMetadataCopy::photoshop(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge)
{
    Copier copier(copy, mostBytes, why, tooLarge);
    // The header, then two sections, each after its length.
    qint64 at = 26;
    if (!copier.copy(0, at))
        return false;
    for (int section = 0; section < 2; ++section) {
        if (!copier.copy(at, 4))
            return false;
        const qint64 length = qint64(copier.number(at, 4));
        if (!copier.copy(at + 4, length))
            return false;
        at += 4 + length;
    }
    return true;
}

}  // namespace korv::platform
