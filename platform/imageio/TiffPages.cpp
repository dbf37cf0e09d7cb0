#include "platform/imageio/TiffPages.h"

#include <algorithm>
#include <optional>

namespace korv::platform {
namespace {

constexpr quint16 kStripOffsets = 273;
constexpr quint16 kStripByteCounts = 279;
constexpr quint16 kTileOffsets = 324;
constexpr quint16 kTileByteCounts = 325;
constexpr quint16 kSubIfds = 330;

class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
        , m_bigEndian(bytes.startsWith("MM"))
    { }

    qint64 size() const { return m_bytes.size(); }

    bool fits(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= size() - count; }

    quint32 number(qint64 at, int width) const
    {
        quint32 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | uchar(m_bytes[at + (m_bigEndian ? i : width - 1 - i)]);
        return value;
    }

    // The entries of the directory at `at`; 0 where no directory can be read whole.
    quint32 entries(quint32 at) const
    {
        if (at < 8 || !fits(at, 2))
            return 0;
        const quint32 count = number(at, 2);
        return count <= TiffPages::kMostEntries && fits(qint64(at) + 2, qint64(count) * 12) ? count : 0;
    }

    // The directory after the one at `at` in the chain; 0 at the chain's end.
    quint32 next(quint32 at) const
    {
        const qint64 field = qint64(at) + 2 + qint64(entries(at)) * 12;
        if (entries(at) == 0 || !fits(field, 4))
            return 0;
        const quint32 following = number(field, 4);
        return entries(following) > 0 ? following : 0;
    }

    // A list of numbers of an entry: SHORT, LONG or IFD values, where they lie.
    struct List {
        qint64 at = 0;
        quint32 count = 0;
        int width = 0;
    };

    // The list an entry holds; nothing for another type, an empty list where it lies outside.
    std::optional<List> listOf(qint64 entry) const
    {
        const quint16 type = quint16(number(entry + 2, 2));
        const int width = type == 3 ? 2 : type == 4 || type == 13 ? 4 : 0;
        if (width == 0)
            return std::nullopt;
        const quint32 count = number(entry + 4, 4);
        const qint64 bytes = qint64(count) * width;
        const qint64 at = bytes <= 4 ? entry + 8 : qint64(number(entry + 8, 4));
        if (!fits(at, bytes))
            return List{};
        return List{at, count, width};
    }

    quint32 item(const List& list, quint32 index) const { return number(list.at + qint64(index) * list.width, list.width); }

private:
    QByteArrayView m_bytes;
    bool m_bigEndian;
};

// How many directories the chain from `first` passes before it ends or comes back to one it
// passed: Brent's way of finding a cycle, which needs no list of what was passed.
qsizetype chainLength(const Reader& reader, quint32 first)
{
    if (reader.entries(first) == 0)
        return 0;
    qsizetype passed = 1;
    qsizetype power = 1;
    qsizetype cycle = 1;
    quint32 tortoise = first;
    quint32 hare = reader.next(first);
    while (hare != 0 && hare != tortoise) {
        ++passed;
        if (power == cycle) {
            tortoise = hare;
            power *= 2;
            cycle = 0;
        }
        hare = reader.next(hare);
        ++cycle;
    }
    if (hare == 0)
        return passed;
    // The chain comes back: the directories before the cycle, and the cycle's.
    tortoise = first;
    hare = first;
    for (qsizetype i = 0; i < cycle; ++i)
        hare = reader.next(hare);
    qsizetype before = 0;
    while (tortoise != hare) {
        tortoise = reader.next(tortoise);
        hare = reader.next(hare);
        ++before;
    }
    return before + cycle;
}

class Walk {
public:
    explicit Walk(QByteArrayView tiff)
        : m_reader(tiff)
        , m_budget(tiff.size())
    { }

    TiffPages::Layout run()
    {
        const quint32 first = m_reader.number(4, 4);
        const qsizetype pages = chainLength(m_reader, first);
        quint32 directory = first;
        for (qsizetype page = 1; page <= pages && m_layout.damage.isEmpty(); ++page) {
            ++m_layout.pages;
            visit(directory, QStringLiteral("page %1").arg(page), true);
            directory = m_reader.next(directory);
        }
        return m_layout;
    }

private:
    // A directory's strips or tiles must lie inside the file, and a page's sub-images are counted.
    void visit(quint32 directory, const QString& name, bool page)
    {
        const quint32 entries = m_reader.entries(directory);
        if (!spend(qint64(entries) * 12))
            return;
        std::optional<Reader::List> lists[4];
        for (quint32 i = 0; i < entries; ++i) {
            const qint64 entry = qint64(directory) + 2 + qint64(i) * 12;
            switch (m_reader.number(entry, 2)) {
            case kStripOffsets: lists[0] = m_reader.listOf(entry); break;
            case kStripByteCounts: lists[1] = m_reader.listOf(entry); break;
            case kTileOffsets: lists[2] = m_reader.listOf(entry); break;
            case kTileByteCounts: lists[3] = m_reader.listOf(entry); break;
            case kSubIfds:
                if (page)
                    subImages(m_reader.listOf(entry), name);
                break;
            default: break;
            }
        }
        inside(lists[0], lists[1], QStringLiteral("strips"), name);
        inside(lists[2], lists[3], QStringLiteral("tiles"), name);
    }

    void subImages(const std::optional<Reader::List>& list, const QString& page)
    {
        if (!list || !spend(*list))
            return;
        for (quint32 i = 0; i < list->count && m_layout.damage.isEmpty(); ++i) {
            const quint32 directory = m_reader.item(*list, i);
            if (m_reader.entries(directory) == 0)
                continue;
            ++m_layout.subImages;
            visit(directory, QStringLiteral("sub-image %1 of %2").arg(i + 1).arg(page), false);
        }
    }

    void inside(const std::optional<Reader::List>& offsets, const std::optional<Reader::List>& counts,
                const QString& parts, const QString& name)
    {
        if (!offsets || !counts || !m_layout.damage.isEmpty())
            return;
        if (offsets->width == 0 || counts->width == 0) {
            m_layout.damage = QStringLiteral("the list of the %1 of %2 lies outside the file").arg(parts, name);
            return;
        }
        if (!spend(*offsets) || !spend(*counts))
            return;
        const quint32 count = std::min(offsets->count, counts->count);
        for (quint32 i = 0; i < count; ++i) {
            if (!m_reader.fits(m_reader.item(*offsets, i), m_reader.item(*counts, i))) {
                m_layout.damage = QStringLiteral("the %1 of %2 lie outside the file").arg(parts, name);
                return;
            }
        }
    }

    // A list that lies outside its entry.
    bool spend(const Reader::List& list)
    {
        const qint64 bytes = qint64(list.count) * list.width;
        return bytes <= 4 || spend(bytes);
    }

    // Each byte of a file's structure is read once where its directories and lists lie apart;
    // more is read only where they overlap, which no writer of a picture makes.
    bool spend(qint64 bytes)
    {
        m_budget -= bytes;
        if (m_budget >= 0)
            return true;
        if (m_layout.damage.isEmpty())
            m_layout.damage = QStringLiteral("its directories or lists of strips overlap one another");
        return false;
    }

    const Reader m_reader;
    qint64 m_budget;
    TiffPages::Layout m_layout;
};

}  // namespace

TiffPages::Layout TiffPages::of(QByteArrayView tiff)
{
    if (tiff.size() < 8 || !(tiff.startsWith(QByteArrayView("II*\0", 4)) || tiff.startsWith(QByteArrayView("MM\0*", 4))))
        return {};
    return Walk(tiff).run();
}

}  // namespace korv::platform
