// The trailer's last 32 bytes: 6 unused, the sort version, the width of an offset, the width
// of a reference, then the object count, the top object and the offset table's place, each 8
// bytes big-endian. Every object starts with a marker byte: its kind in the high half, a count
// or width in the low half (15: the count follows as an integer object).
#include "presets/BinaryPlistShape.h"

#include <algorithm>
#include <vector>

namespace korv::presets {
namespace {

// The smallest accepted input is these 8 bytes, at least one object byte and the 32-byte trailer,
// 41 bytes in all.
const QByteArray kMagic("bplist00");
constexpr qsizetype kTrailerSize = 32;

// Holds references to the caller's bytes and bounds, so it must not outlive them;
// hasPlistShapeWithin uses it once as a temporary.
class Shape {
public:
    Shape(const QByteArray& bytes, const PlistBounds& bounds)
        : m_bytes(bytes)
        , m_bounds(bounds)
    { }

    // The order is required: readObjects needs the widths and table position from the trailer, and
    // the walk needs the entry lists that readObjects fills. Each stage stops at its first
    // failure.
    bool isWithinBounds() { return readTrailer() && readObjects() && unfoldsWithinBounds(); }

private:
    // The caller keeps at..at+width inside the bytes, with width from 1 to 8. For example, bytes
    // 01 02 with width 2 give 0x0102 = 258.
    quint64 bigEndian(qsizetype at, int width) const
    {
        quint64 value = 0;
        for (int index = 0; index < width; ++index)
            value = (value << 8) | quint8(m_bytes.at(at + index));
        return value;
    }

    bool readTrailer()
    {
        if (!m_bytes.startsWith(kMagic) || m_bytes.size() < kMagic.size() + 1 + kTrailerSize)
            return false;
        const qsizetype trailer = m_bytes.size() - kTrailerSize;
        m_offsetWidth = quint8(m_bytes.at(trailer + 6));
        m_referenceWidth = quint8(m_bytes.at(trailer + 7));
        const quint64 objects = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        const quint64 table = bigEndian(trailer + 24, 8);
        // Widths are limited to 1..8 so that every bigEndian read fits in a quint64.
        if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_referenceWidth < 1 || m_referenceWidth > 8)
            return false;
        // The top object must be an index into the offset table.
        if (objects < 1 || objects > quint64(m_bounds.objects) || top >= objects)
            return false;
        // The table must start after the magic, and its objects × width bytes must end by the
        // trailer. The check is written as a subtraction to avoid overflow: a trailer at 100 and a
        // table at 90 leave room for 5 offsets of width 2.
        if (table < quint64(kMagic.size()) || table > quint64(trailer)
            || objects * m_offsetWidth > quint64(trailer) - table)
            return false;
        m_objectCount = int(objects);
        m_top = int(top);
        m_table = qsizetype(table);
        return true;
    }

    // A count in the marker's low half, or the integer object after the marker.
    bool count(quint8 marker, qsizetype& at, quint64& value) const
    {
        // A low half below 15 is the count itself: marker 0x53 gives 3.
        if ((marker & 0x0f) != 0x0f) {
            value = marker & 0x0f;
            return true;
        }
        // The next byte must be an integer marker 0x1n holding 2^n bytes; 0x11, for example, is
        // followed by 2 bytes.
        if (at >= m_table || (quint8(m_bytes.at(at)) & 0xf0) != 0x10)
            return false;
        const int width = 1 << (quint8(m_bytes.at(at)) & 0x0f);
        // n can go up to 15, so widths above 8 are rejected, as is a count that would run into the
        // table.
        if (width > 8 || width > m_table - at - 1)
            return false;
        value = bigEndian(at + 1, width);
        at += 1 + width;
        return true;
    }

    // The object area ends where the table begins; the test subtracts so that a huge size cannot
    // overflow.
    bool fits(qsizetype at, quint64 size) const { return at <= m_table && size <= quint64(m_table - at); }

    // One object's entries (for a container) after checking it lies inside the object area.
    bool readObject(qsizetype at, std::vector<int>& entries) const
    {
        // Each object must start after the magic and before the table.
        if (at < kMagic.size() || at >= m_table)
            return false;
        const quint8 marker = quint8(m_bytes.at(at++));
        const int low = marker & 0x0f;
        quint64 size = 0;
        switch (marker >> 4) {
        // Only these four low halves are accepted for kind 0.
        case 0x0:
            return low == 0x0 || low == 0x8 || low == 0x9 || low == 0xf;
        case 0x1:
            // 2^low bytes, from 1 up to 16.
            return low <= 4 && fits(at, quint64(1) << low);
        case 0x2:
            // Only 4-byte or 8-byte values.
            return (low == 2 || low == 3) && fits(at, quint64(1) << low);
        case 0x3:
            // Only marker 0x33, followed by 8 bytes.
            return low == 3 && fits(at, 8);
        case 0x4:
        case 0x5:
        case 0x7:
            // The count is the number of bytes that follow.
            return count(marker, at, size) && fits(at, size);
        case 0x6:
            // Two bytes per unit. Checking size ≤ m_table first keeps size * 2 from overflowing.
            return count(marker, at, size) && size <= quint64(m_table) && fits(at, size * 2);
        case 0x8:
            // low + 1 bytes follow the marker.
            return fits(at, quint64(low) + 1);
        case 0xa:
        case 0xb:
        case 0xc:
        case 0xd: {
            // The count is held to the objects bound, which keeps the entries vector small even
            // when the references would fit.
            if (!count(marker, at, size) || size > quint64(m_bounds.objects))
                return false;
            // For 0xd the references come as two groups of the count, so a count of 3 means 6
            // references.
            const quint64 references = (marker >> 4) == 0xd ? size * 2 : size;
            if (!fits(at, references * m_referenceWidth))
                return false;
            for (quint64 index = 0; index < references; ++index) {
                // Each reference is an index into the offset table. Repeats are allowed and are
                // unfolded once per reference later.
                const quint64 object = bigEndian(at + qsizetype(index) * m_referenceWidth, m_referenceWidth);
                if (object >= quint64(m_objectCount))
                    return false;
                entries.push_back(int(object));
            }
            return true;
        }
        default:
            return false;
        }
    }

    bool readObjects()
    {
        // One entry list per object. Leaves keep an empty list.
        m_entries.assign(m_objectCount, {});
        for (int object = 0; object < m_objectCount; ++object) {
            // An offset at or past the table is rejected here before readObject is called.
            const quint64 offset = bigEndian(m_table + qsizetype(object) * m_offsetWidth, m_offsetWidth);
            if (offset >= quint64(m_table) || !readObject(qsizetype(offset), m_entries[object]))
                return false;
        }
        return true;
    }

    // Depth and unfolded size from the top object, each object once, on a stack no deeper than
    // the bound; an entry that leads back to an object still open is a cycle.
    bool unfoldsWithinBounds()
    {
        // An iterative depth-first walk in place of recursion; Open marks the objects currently on
        // the stack. Objects not reachable from the top are never walked, though readObjects has
        // already checked them.
        enum class State { New, Open, Done };
        std::vector<State> state(m_objectCount, State::New);
        std::vector<int> depth(m_objectCount, 0);
        std::vector<qint64> nodes(m_objectCount, 0);
        struct Frame {
            int object;
            size_t next;
        };
        std::vector<Frame> stack{{m_top, 0}};
        state[m_top] = State::Open;
        while (!stack.empty()) {
            const int object = stack.back().object;
            const std::vector<int>& entries = m_entries[object];
            if (stack.back().next < entries.size()) {
                const int entry = entries[stack.back().next++];
                // An entry that is still on the stack leads back to an ancestor. An entry that is
                // already Done is reused, and its counts join again through the post-order sums.
                if (state[entry] == State::Open)
                    return false;
                if (state[entry] == State::New) {
                    // The stack size is the current chain length from the top, so pushing one more
                    // would exceed the depth bound.
                    if (int(stack.size()) >= m_bounds.depth)
                        return false;
                    state[entry] = State::Open;
                    stack.push_back({entry, 0});
                }
                continue;
            }
            // Post-order sums: levels = 1 + the deepest child, unfolded = 1 + the children's node
            // counts. A top container that refers to one leaf twice gives levels 2 and unfolded 3.
            int levels = 1;
            qint64 unfolded = 1;
            for (int entry : entries) {
                levels = std::max(levels, depth[entry] + 1);
                unfolded += nodes[entry];
                // Checking after every addition keeps the sum within the nodes bound plus one
                // child's count, so qint64 cannot overflow.
                if (unfolded > m_bounds.nodes)
                    return false;
            }
            if (levels > m_bounds.depth)
                return false;
            depth[object] = levels;
            nodes[object] = unfolded;
            state[object] = State::Done;
            stack.pop_back();
        }
        return true;
    }

    const QByteArray& m_bytes;
    const PlistBounds& m_bounds;
    int m_offsetWidth = 0;
    int m_referenceWidth = 0;
    int m_objectCount = 0;
    int m_top = 0;
    qsizetype m_table = 0;
    std::vector<std::vector<int>> m_entries;
};

}  // namespace

// Answers false at the first stage that fails.
bool hasPlistShapeWithin(const QByteArray& bytes, const PlistBounds& bounds)
{
    return Shape(bytes, bounds).isWithinBounds();
}

}  // namespace korv::presets
