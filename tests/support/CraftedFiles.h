#pragma once

#include <QByteArray>

// Bytes of crafted files, shared by the tests and the metadata bench that read them.
namespace korv::test {

// Bytes no compressor shrinks much, as a layer or a video holds them; the same each time.
QByteArray incompressibleBytes(qsizetype size);
// A number little-endian.
QByteArray le16(quint16 value);
QByteArray le32(quint32 value);
// A little-endian TIFF entry.
QByteArray tiffEntry(quint16 tag, quint16 type, quint32 count, quint32 value);
// A TIFF of 256 directories, each of a picture of one column on its side, listing the same
// `strips` strips of one byte: a reader that walks the list once for every directory holds it
// 256 times.
QByteArray sharedStripsTiff(quint32 strips);

}  // namespace korv::test
