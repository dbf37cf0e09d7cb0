// A metadata write is held to the bound of a read: a photo whose metadata would take more than
// 64 MB (a PNG's or TIFF's XMP packet, a JPEG's header) is refused with that reason before the
// file is read whole, and stays as it was.
#include "platform/imageio/MetadataWriter.h"
#include "FileBytes.h"
#include "support/CraftedFiles.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

constexpr qsizetype kLarge = 70 * 1024 * 1024;

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& contents)
{
    const QByteArray typed = type + contents;
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                              uInt(typed.size()));
    return be32(quint32(contents.size())) + typed + be32(quint32(crc));
}

// An XMP packet with a title and a description of `size` bytes.
QByteArray xmpPacket(qsizetype size)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
           "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:description><rdf:Alt><rdf:li xml:lang='x-default'>"
        + QByteArray(size, 'd') + "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>"
        "<?xpacket end='w'?>";
}

// A PNG whose XMP text is 70 MB.
void largeXmpPng(const QString& path)
{
    convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), path});
    QByteArray png = readAll(path);
    ASSERT_EQ(png.mid(12, 4), "IHDR");
    png.insert(8 + 25, pngChunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmpPacket(kLarge)));
    writeAll(path, png);
}

// A grey TIFF of one pixel whose XMP tag holds a packet of 70 MB.
void largeXmpTiff(const QString& path)
{
    const QByteArray packet = xmpPacket(kLarge);
    constexpr quint32 kEntries = 9;
    constexpr quint32 kPixel = 8 + 2 + 12 * kEntries + 4;
    const QByteArray tiff = QByteArray("II*\0", 4) + le32(8) + le16(kEntries) + tiffEntry(256, 4, 1, 1)
        + tiffEntry(257, 4, 1, 1) + tiffEntry(258, 3, 1, 8) + tiffEntry(259, 3, 1, 1) + tiffEntry(262, 3, 1, 1)
        + tiffEntry(273, 4, 1, kPixel) + tiffEntry(278, 4, 1, 1) + tiffEntry(279, 4, 1, 1)
        + tiffEntry(700, 1, quint32(packet.size()), kPixel + 2) + le32(0) + QByteArray("\x80\0", 2) + packet;
    writeAll(path, tiff);
}

// A JPEG whose header holds 70 MB of comment segments before its first scan.
void largeHeaderJpeg(const QString& path)
{
    makeCameraJpeg(path, 64, 48);
    QByteArray jpeg = readAll(path);
    const QByteArray comment = QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(0xFFFD, 'c');
    QByteArray comments;
    while (comments.size() < kLarge)
        comments += comment;
    jpeg.insert(2, comments);
    writeAll(path, jpeg);
}

TEST(MetadataWriteBoundTest, APhotoWhoseMetadataPassesTheBoundOfAReadIsRefusedWithThatReason)
{
    const struct {
        const char* name;
        void (*make)(const QString&);
    } cases[] = {{"large-xmp.png", largeXmpPng}, {"large-xmp.tif", largeXmpTiff}, {"large-header.jpg", largeHeaderJpeg}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        c.make(path);
        const QString before = sha256(path);
        MetadataChanges title;
        title.iptc = {{QStringLiteral("ObjectName"), {QStringLiteral("Harbour")}}};
        QString error;
        EXPECT_FALSE(MetadataWriter::write(path, title, &error));
        EXPECT_EQ(error, QStringLiteral("its metadata would take more than 64 MB"));
        EXPECT_EQ(sha256(path), before);
    }
}

}  // namespace
