#include "ColourMutator.h"

#include "presets/PresetColor.h"

#include <iterator>

namespace korv::test {
namespace {

constexpr int kLargestPool = 512;
// Bytes that steer either decoder: zero and the ends of each range, binary plist markers
// (integer, real, ASCII, UTF-16, UID, array, dictionary, with and without a following count),
// typed-stream tags and the first reference number.
constexpr quint8 kTelling[] = {0x00, 0x01, 0x02, 0x08, 0x0f, 0x10, 0x13, 0x20, 0x23, 0x3f, 0x40, 0x4f,
                               0x50, 0x5f, 0x60, 0x61, 0x6f, 0x7f, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85,
                               0x86, 0x87, 0x8f, 0x92, 0xa0, 0xa3, 0xaf, 0xd0, 0xd1, 0xdf, 0xfe, 0xff};
constexpr quint64 kTellingNumbers[] = {
    0, 1, 2, 3, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0xffff, 0x7fffffff, 0xffffffff, 0x8000000000000000ull, ~0ull};

}  // namespace

ColourMutator::ColourMutator(quint64 seed, QByteArrayList pool)
    : m_random(seed)
    , m_pool(std::move(pool))
{
    if (m_pool.isEmpty())
        m_pool << QByteArray();
}

int ColourMutator::below(int bound)
{
    return bound > 0 ? int(m_random() % quint64(bound)) : 0;
}

QByteArray ColourMutator::next()
{
    QByteArray bytes = m_pool.at(below(int(m_pool.size())));
    for (int step = 1 + below(8); step > 0; --step)
        mutate(bytes);
    bytes.truncate(presets::kLongestColorArchive);
    return bytes;
}

void ColourMutator::keep(const QByteArray& archive)
{
    if (m_pool.size() < kLargestPool && !m_pool.contains(archive))
        m_pool << archive;
}

void ColourMutator::mutate(QByteArray& bytes)
{
    const int size = int(bytes.size());
    const int at = below(size);
    switch (below(9)) {
    case 0:
        if (size)
            bytes[at] = char(quint8(bytes.at(at)) ^ (1u << below(8)));
        break;
    case 1:
        if (size)
            bytes[at] = char(below(256));
        break;
    case 2:
        if (size)
            bytes[at] = char(kTelling[below(int(std::size(kTelling)))]);
        break;
    case 3:
        // The kind of a plist object or the size of a typed-stream number, its count kept.
        if (size)
            bytes[at] = char((below(16) << 4) | (quint8(bytes.at(at)) & 0x0f));
        break;
    case 4: {
        QByteArray inserted;
        for (int count = 1 + below(4); count > 0; --count)
            inserted.append(char(below(3) ? kTelling[below(int(std::size(kTelling)))] : below(256)));
        if (size + inserted.size() <= presets::kLongestColorArchive)
            bytes.insert(below(size + 1), inserted);
        break;
    }
    case 5:
        if (size)
            bytes.remove(at, 1 + below(8));
        break;
    case 6: {
        const QByteArray piece = bytes.mid(at, 1 + below(16));
        if (size + piece.size() <= presets::kLongestColorArchive)
            bytes.insert(below(size + 1), piece);
        break;
    }
    case 7: {
        // Spliced: the head of this archive, the tail of another.
        const QByteArray& other = m_pool.at(below(int(m_pool.size())));
        bytes = bytes.left(at) + other.mid(below(int(other.size())));
        break;
    }
    case 8: {
        // A number written over, big-endian as a plist keeps it or little-endian as a typed
        // stream does.
        const int width = 1 << below(4);
        if (size < width)
            break;
        const quint64 value = kTellingNumbers[below(int(std::size(kTellingNumbers)))];
        const int start = below(size - width + 1);
        const bool big = below(2);
        for (int index = 0; index < width; ++index) {
            const int shift = 8 * (big ? width - 1 - index : index);
            bytes[start + index] = char((value >> shift) & 0xff);
        }
        break;
    }
    }
}

}  // namespace korv::test
