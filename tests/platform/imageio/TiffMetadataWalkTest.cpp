// A TIFF's metadata is read wherever its directories put it, as the file's whole bytes gave it to
// Exiv2: the EXIF and GPS directories of a file of hundreds of pages, the values of a maker note
// that lie outside the maker note, the entries of a first directory cut short of its next
// pointer. An output holds the photo upright with that metadata.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "FileBytes.h"
#include "support/CraftedFiles.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

const QStringList kCamera{QStringLiteral("-Make=Canon"), QStringLiteral("-Model=Canon EOS R6"),
                          QStringLiteral("-DateTimeOriginal=2024:05:06 07:08:09"), QStringLiteral("-GPSLatitude=48.5"),
                          QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=2.25"),
                          QStringLiteral("-GPSLongitudeRef=E"), QStringLiteral("-EXIF:Orientation#=6")};

class TiffMetadataWalkTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // ImageMagick's TIFF of `pages` pages of 24 × 16, with the camera, the date, the place and
    // orientation 6 written by exiftool.
    QString manyPages(int pages)
    {
        const QString path = file(QStringLiteral("pages-%1.tif").arg(pages));
        convert({QStringLiteral("-size"), QStringLiteral("24x16"), QStringLiteral("xc:gray"),
                 QStringLiteral("-duplicate"), QString::number(pages - 1), QStringLiteral("-compress"),
                 QStringLiteral("lzw"), path});
        exiftoolWrite(path, kCamera);
        return path;
    }

    // A TIFF of 24 × 16 with the camera, orientation 6, an IPTC title and an XMP title, whose first
    // directory is moved to the end of the file without the 4 bytes of its next pointer.
    QString firstDirectoryCutShort()
    {
        const QString path = file(QStringLiteral("cut.tif"));
        convert({QStringLiteral("-size"), QStringLiteral("24x16"), QStringLiteral("gradient:"), path});
        exiftoolWrite(path, kCamera + QStringList{QStringLiteral("-IPTC:ObjectName=Harbour"),
                                                  QStringLiteral("-XMP-dc:Title=Quay")});
        QByteArray tiff = readAll(path);
        const auto number = [&](qsizetype at, int width) {
            quint32 value = 0;
            for (int i = width - 1; i >= 0; --i)
                value = (value << 8) | uchar(tiff.at(at + i));
            return value;
        };
        const quint32 first = number(4, 4);
        const QByteArray entries = tiff.mid(first, 2 + 12 * number(first, 2));
        if (tiff.size() % 2)
            tiff += '\0';
        tiff.replace(4, 4, le32(quint32(tiff.size())));
        writeAll(path, tiff + entries);
        return path;
    }

    // A crafted TIFF of 4 × 2 on its side from a Canon camera whose maker note names the image
    // type by an offset from the TIFF header to bytes before the maker note; with `sharing`
    // entries more that all name one value of 64,000 bytes before it, which the metadata would
    // pass the 64 MB bound with were that value counted once for each.
    QString makerNoteValueOutside(int sharing = 0)
    {
        const QString path = file(QStringLiteral("maker-note-%1.tif").arg(sharing));
        QByteArray tiff = QByteArray("II*\0", 4) + le32(0);
        const quint32 pixels = quint32(tiff.size());
        tiff += QByteArray(8, '\x80');
        constexpr quint32 kShared = 64000;
        const quint32 shared = quint32(tiff.size());
        tiff += QByteArray(kShared, '\x5A');
        const quint32 make = quint32(tiff.size());
        tiff += QByteArray("Canon\0", 6);
        const quint32 model = quint32(tiff.size());
        tiff += QByteArray("Canon EOS R6\0\0", 14);
        const quint32 date = quint32(tiff.size());
        tiff += QByteArray("2024:05:06 07:08:09\0", 20);
        const quint32 imageType = quint32(tiff.size());
        tiff += QByteArray("IMG:EOS R6 JPEG\0", 16);
        QByteArray makerNote = le16(quint16(1 + sharing)) + tiffEntry(0x0006, 2, 16, imageType);
        for (int i = 0; i < sharing; ++i)
            makerNote += tiffEntry(quint16(0x4100 + i), 7, kShared, shared);
        makerNote += le32(0);
        const quint32 makerNoteAt = quint32(tiff.size());
        tiff += makerNote;
        const quint32 exif = quint32(tiff.size());
        tiff += le16(2) + tiffEntry(36867, 2, 20, date) + tiffEntry(37500, 7, quint32(makerNote.size()), makerNoteAt)
            + le32(0);
        tiff.replace(4, 4, le32(quint32(tiff.size())));
        tiff += le16(13) + tiffEntry(256, 3, 1, 4) + tiffEntry(257, 3, 1, 2) + tiffEntry(258, 3, 1, 8)
            + tiffEntry(259, 3, 1, 1) + tiffEntry(262, 3, 1, 1) + tiffEntry(271, 2, 6, make)
            + tiffEntry(272, 2, 13, model) + tiffEntry(273, 4, 1, pixels) + tiffEntry(274, 3, 1, 6)
            + tiffEntry(277, 3, 1, 1) + tiffEntry(278, 3, 1, 2) + tiffEntry(279, 4, 1, 8) + tiffEntry(34665, 4, 1, exif)
            + le32(0);
        writeAll(path, tiff);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(TiffMetadataWalkTest, EveryMetadataDirectoryIsReadAndItsOutputCarriesItUpright)
{
    const struct {
        QString path;
        const char* size;       // of the output, upright
        bool place;             // GPS
        const char* title;      // in the IPTC and the XMP, unless null
        const char* imageType;  // of the maker note, unless null
    } cases[] = {
        {manyPages(255), "16 24", true, nullptr, nullptr},
        {manyPages(300), "16 24", true, nullptr, nullptr},
        {firstDirectoryCutShort(), "16 24", true, "Harbour", nullptr},
        {makerNoteValueOutside(), "2 4", false, nullptr, "IMG:EOS R6 JPEG"},
        // A maker note of 70 MB of values has no room in a JPEG's EXIF.
        {makerNoteValueOutside(1100), "2 4", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QJsonObject source = exiftoolRead(c.path);
        ASSERT_EQ(source.value(QLatin1String("EXIF:Orientation")).toInt(), 6);
        ASSERT_EQ(source.value(QLatin1String("EXIF:DateTimeOriginal")).toString(), "2024:05:06 07:08:09");
        const ImageSource in(c.path);
        ASSERT_TRUE(in.isValid()) << in.errorString().toStdString();
        EXPECT_EQ(in.orientation(), 6);
        const QString out = c.path + QStringLiteral(".jpg");
        ImageDestination destination(out, ImageDestination::Format::Jpeg);
        destination.setProperties(in.properties().uprightCopy());
        ASSERT_TRUE(destination.write(in.createImage(ImageSource::Orientation::Upright)));
        const QJsonObject tags = exiftoolRead(out);
        EXPECT_EQ(identify(out, QStringLiteral("%w %h")), c.size);
        EXPECT_EQ(tags.value(QLatin1String("EXIF:Orientation")).toInt(1), 1);
        EXPECT_EQ(tags.value(QLatin1String("EXIF:Model")).toString(), "Canon EOS R6");
        EXPECT_EQ(tags.value(QLatin1String("EXIF:DateTimeOriginal")).toString(), "2024:05:06 07:08:09");
        if (c.place) {
            EXPECT_DOUBLE_EQ(tags.value(QLatin1String("EXIF:GPSLatitude")).toDouble(), 48.5);
            EXPECT_DOUBLE_EQ(tags.value(QLatin1String("EXIF:GPSLongitude")).toDouble(), 2.25);
        }
        if (c.title) {
            EXPECT_EQ(tags.value(QLatin1String("IPTC:ObjectName")).toString(), c.title);
            EXPECT_EQ(tags.value(QLatin1String("XMP:Title")).toString(), "Quay");
        }
        if (c.imageType) {
            EXPECT_EQ(tags.value(QLatin1String("MakerNotes:CanonImageType")).toString(), c.imageType);
        }
    }
}

}  // namespace
