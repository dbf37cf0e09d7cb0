#pragma once

#include <QByteArray>
#include <QString>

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
// A grey TIFF of 192 × 256 pixels in 16 strips (48 KB) whose strip byte counts each name
// `stripBytes`: a reader that takes them as they stand holds gigabytes.
QByteArray stripsPastItsEndTiff(quint32 stripBytes);
// Appends to the file (a JPEG 2000 or a HEIC) a box of the type and size whose contents are a
// hole in the file; a UUID box gets another program's UUID. False when the file cannot be written.
bool appendHoleBox(const QString& path, const QByteArray& type, qint64 size);

}  // namespace korv::test
