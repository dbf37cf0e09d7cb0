/*
 * Builds binary property lists byte by byte in the bplist00 layout. Each public function lists its
 * objects as byte arrays, with references being indexes into that list. assemble then writes them
 * after the magic, records each start in a 4-byte offset table and closes with the 32-byte
 * trailer.
 */
#include "HostilePlists.h"

#include <QList>

namespace korv::test {
namespace {

// Writes the low width bytes of value, most significant first, and drops any higher bits:
// bigEndian(0x0102, 4) gives 00 00 01 02.
QByteArray bigEndian(quint64 value, int width)
{
    QByteArray bytes;
    for (int index = width - 1; index >= 0; --index)
        bytes.append(char((value >> (8 * index)) & 0xff));
    return bytes;
}

// "bplist00", the objects, the offset table (4-byte offsets) and the trailer; the top object
// is the first.
QByteArray assemble(const QList<QByteArray>& objects, int referenceWidth)
{
    QByteArray bytes("bplist00");
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        offsets += bigEndian(quint64(bytes.size()), 4);
        bytes += object;
    }
    const quint64 table = quint64(bytes.size());
    bytes += offsets;
    // Trailer: six unused bytes, the offset width 4 and the reference width, then three 8-byte
    // fields: object count, top object 0, and where the offset table starts.
    bytes += QByteArray(6, '\0');
    bytes.append(char(4));
    bytes.append(char(referenceWidth));
    bytes += bigEndian(quint64(objects.size()), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return bytes;
}

int widthFor(int objects)
{
    return objects < 0x100 ? 1 : objects < 0x10000 ? 2 : 3;
}

// An array marker for a count, with the count as an integer object when it does not fit in it.
QByteArray arrayOf(quint64 count)
{
    // Counts 0 to 14 fit in the marker's low nibble; larger ones take 0xaf, an 8-byte integer
    // marker and the count, so 2^40 costs 10 bytes.
    if (count < 15)
        return QByteArray(1, char(0xa0 | count));
    return QByteArray(1, char(0xaf)) + QByteArray(1, char(0x13)) + bigEndian(count, 8);
}

}  // namespace

QByteArray nestedArraysPlist(int depth)
{
    const int width = widthFor(depth);
    QList<QByteArray> objects;
    objects.reserve(depth);
    for (int index = 0; index + 1 < depth; ++index)
        objects << arrayOf(1) + bigEndian(quint64(index + 1), width);
    objects << arrayOf(0);
    return assemble(objects, width);
}

QByteArray cyclicPlist()
{
    return assemble({arrayOf(1) + bigEndian(1, 1), arrayOf(1) + bigEndian(0, 1)}, 1);
}

QByteArray hugeCountPlist()
{
    return assemble({arrayOf(quint64(1) << 40) + bigEndian(0, 1)}, 1);
}

QByteArray manyObjectsPlist(int count)
{
    const int width = widthFor(count + 1);
    QByteArray array = arrayOf(quint64(count));
    // Slot 0 is held back so that the strings get indexes 1 to count, which the array refers to;
    // the finished array then replaces the placeholder.
    QList<QByteArray> objects{QByteArray()};
    for (int index = 1; index <= count; ++index) {
        array += bigEndian(quint64(index), width);
        objects << QByteArray("\x51") + char('a' + index % 26);
    }
    objects[0] = array;
    return assemble(objects, width);
}

QByteArray fanOutPlist(int levels, int width)
{
    QList<QByteArray> objects;
    for (int level = 0; level + 1 < levels; ++level)
        objects << arrayOf(quint64(width)) + bigEndian(quint64(level + 1), 1).repeated(width);
    objects << arrayOf(0);
    return assemble(objects, 1);
}

}  // namespace korv::test
