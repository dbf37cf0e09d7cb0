// A photo's metadata is read from a copy in memory of what Exiv2 needs of it, and only that counts
// against the bound: a photo of many megabytes (a TIFF's layers, a large chunk beside a WebP's
// picture, a JPEG's scans) is read upright with its metadata, and a crafted file costs at most a
// small multiple of its own size. What cannot be read is said once, with its true reason, and
// never ends the program.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "FileBytes.h"
#include "support/AddressSpaceCap.h"
#include "support/CraftedFiles.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// Bytes past the 64 MB Exiv2 may be given of one photo.
constexpr qsizetype kLarge = 70 * 1024 * 1024;

class MetadataBoundsTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // A TIFF on its side with a title, a caption and two keywords in IPTC and a title in XMP.
    QString describedTiff(const QString& name)
    {
        const QString path = file(name);
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), path});
        exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-IPTC:ObjectName=Harbour"),
                             QStringLiteral("-IPTC:Caption-Abstract=Boats at dawn"),
                             QStringLiteral("-IPTC:Keywords=boat"), QStringLiteral("-IPTC:Keywords=sea"),
                             QStringLiteral("-XMP-dc:Title=Quay")});
        return path;
    }

    // The describedTiff with Photoshop's layers (tag 37724) of more than 64 MB.
    QString layeredTiff()
    {
        const QString path = describedTiff(QStringLiteral("layered.tif"));
        const QString layers = file(QStringLiteral("layers.bin"));
        writeAll(layers, incompressibleBytes(kLarge));
        exiftoolWrite(path, {QStringLiteral("-ImageSourceData<=") + layers});
        QFile::remove(layers);
        return path;
    }

    // A WebP on its side with a chunk of more than 64 MB beside its picture.
    QString largeWebP()
    {
        const QString path = file(QStringLiteral("large.webp"));
        const QString source = file(QStringLiteral("source.png"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), source});
        vips({QStringLiteral("copy"), source, path});
        exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6")});
        QByteArray webp = readAll(path);
        webp += "JUNK" + le32(quint32(kLarge)) + incompressibleBytes(kLarge);
        webp.replace(4, 4, le32(quint32(webp.size() - 8)));
        writeAll(path, webp);
        return path;
    }

    // The camera JPEG on its side with two fill bytes before its first scan and a trailer that
    // takes it past 64 MB.
    QString largeJpegWithFillBytes()
    {
        const QString path = file(QStringLiteral("filled.jpg"));
        makeCameraJpeg(path, 320, 240, 6);
        QByteArray jpeg = readAll(path);
        const qsizetype scan = jpeg.indexOf("\xFF\xDA");
        EXPECT_GT(scan, 0);
        jpeg.insert(scan, "\xFF\xFF");
        writeAll(path, jpeg + incompressibleBytes(kLarge));
        return path;
    }

    // A JPEG 2000 on its side with IPTC and XMP titles, and after its picture a box of more than
    // 64 MB that is none of its metadata (another program's UUID box), a hole in the file.
    QString largeJpeg2000()
    {
        const QString path = file(QStringLiteral("large.jp2"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), path});
        exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-IPTC:ObjectName=Harbour"),
                             QStringLiteral("-XMP-dc:Title=Quay")});
        EXPECT_TRUE(appendHoleBox(path, "uuid", kLarge));
        return path;
    }

    // A Photoshop file on its side with IPTC and XMP titles, and before them an image resource of
    // more than 64 MB that is none of its metadata (a plug-in's), a hole in the file.
    QString largePhotoshop()
    {
        const QString path = file(QStringLiteral("large.psd"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), path});
        exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-IPTC:ObjectName=Harbour"),
                             QStringLiteral("-XMP-dc:Title=Quay")});
        QByteArray psd = readAll(path);
        const auto be32 = [](quint32 value) {
            QByteArray bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = char(value >> (24 - 8 * i));
            return bytes;
        };
        const auto number = [&](qsizetype at) {
            return (quint32(uchar(psd[at])) << 24) | (quint32(uchar(psd[at + 1])) << 16)
                | (quint32(uchar(psd[at + 2])) << 8) | quint32(uchar(psd[at + 3]));
        };
        const qsizetype resources = 30 + number(26);
        const QByteArray plugIn = "8BIM" + QByteArray("\x0F\xA0\0\0", 4) + be32(quint32(kLarge));
        const QByteArray before = psd.left(resources) + be32(number(resources) + quint32(plugIn.size() + kLarge))
            + plugIn;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(before);
        out.seek(before.size() + kLarge);
        out.write(psd.mid(resources + 4));
        return path;
    }

    // A HEIC on its side with an XMP title, and after its picture a free box of `size` bytes, a
    // hole in the file.
    QString heicWithFreeSpace(qint64 size)
    {
        const QString path = file(QStringLiteral("free.heic"));
        const QString source = file(QStringLiteral("source.png"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), source});
        EXPECT_EQ(runTool(QStringLiteral("heif-enc"), {source, QStringLiteral("-o"), path}).exitCode, 0);
        exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-XMP-dc:Title=Quay")});
        EXPECT_TRUE(appendHoleBox(path, "free", size));
        return path;
    }

    // The crafted TIFF of 256 directories that share one list of `strips` strips.
    QString sharedStripsTiff(quint32 strips)
    {
        const QByteArray tiff = korv::test::sharedStripsTiff(strips);
        const QString path = file(QStringLiteral("shared-strips.tif"));
        writeAll(path, tiff);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(MetadataBoundsTest, LargePhotosAreReadUprightWithTheirMetadata)
{
    const struct {
        QString path;
        const char* title;  // in the IPTC, unless null
        const char* xmp;    // a text of the XMP packet, unless null
    } cases[] = {
        {layeredTiff(), "Harbour", "Quay"},
        {largeWebP(), nullptr, nullptr},
        {largeJpegWithFillBytes(), "Harbour", "Harbour at dawn"},
        {largeJpeg2000(), "Harbour", "Quay"},
        {largePhotoshop(), "Harbour", "Quay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_GT(QFileInfo(c.path).size(), 64 * 1024 * 1024);
        ASSERT_EQ(exiftoolRead(c.path).value(QLatin1String("EXIF:Orientation")).toInt(), 6);
        LogCapture log;
        ImageProperties properties;
        MetadataCodec::read(c.path, properties);
        EXPECT_EQ(properties.orientation(), 6);
        if (c.title) {
            EXPECT_EQ(properties.groupValue(ImageProperties::kIPTC, QStringLiteral("ObjectName")).toString(), c.title);
        }
        if (c.xmp) {
            EXPECT_TRUE(properties.rawXmp().contains(c.xmp));
        }
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }
}

// Layers describe the pixels as stored; the output holds the photo upright with its metadata.
TEST_F(MetadataBoundsTest, AnOutputOfALayeredTiffIsUprightWithItsMetadata)
{
    const QString source = layeredTiff();
    const ImageSource in(source);
    ASSERT_TRUE(in.isValid()) << in.errorString().toStdString();
    ASSERT_EQ(in.orientation(), 6);
    EXPECT_EQ(in.properties().groupValue(ImageProperties::kIPTC, QStringLiteral("Keywords")).toStringList(),
              (QStringList{QStringLiteral("boat"), QStringLiteral("sea")}));
    for (const auto& [name, format] : {std::pair{"out.jpg", ImageDestination::Format::Jpeg},
                                       std::pair{"out.tif", ImageDestination::Format::Tiff}}) {
        SCOPED_TRACE(name);
        const QString path = file(QLatin1String(name));
        ImageDestination destination(path, format);
        destination.setProperties(in.properties().uprightCopy());
        ASSERT_TRUE(destination.write(in.createImage(ImageSource::Orientation::Upright)));
        const QJsonObject tags = exiftoolRead(path);
        EXPECT_EQ(identify(path, QStringLiteral("%w %h")), "240 320");
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(1), 1);
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
        EXPECT_EQ(tags.value("IPTC:Caption-Abstract").toString(), "Boats at dawn");
        EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"boat", "sea"}));
        EXPECT_EQ(tags.value("XMP:Title").toString(), "Quay");
        EXPECT_FALSE(tags.contains(QLatin1String("EXIF:ImageSourceData")));
    }
}

// The list, the preview and the panel each read the photo: the reason is said once.
TEST_F(MetadataBoundsTest, APhotoWhoseMetadataItselfPassesTheBoundIsNamedOnceWithTheReason)
{
    const QString path = describedTiff(QStringLiteral("long-description.tif"));
    const QString text = file(QStringLiteral("description.txt"));
    writeAll(text, QByteArray(kLarge, 'a'));
    exiftoolWrite(path, {QStringLiteral("-EXIF:ImageDescription<=") + text});
    LogCapture log;
    for (int read = 0; read < 3; ++read) {
        ImageProperties properties;
        MetadataCodec::read(path, properties);
    }
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("long-description.tif: metadata not read, its metadata would take "
                                                      "more than 64 MB")});
}

// A free box of a gigabyte beside a HEIC's picture: read under a cap of the address space in a
// process of its own that leaves room for the file's size and 256 MB more, the read neither
// aborts nor holds the free space, and finds the orientation and the XMP.
TEST_F(MetadataBoundsTest, AHeicIsReadWithinItsMetadataWhateverItsFreeSpace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = heicWithFreeSpace(qint64(1) << 30);
    ASSERT_EQ(exiftoolRead(path).value(QLatin1String("EXIF:Orientation")).toInt(), 6);
    const auto readCapped = [&] {
        capAddressSpace(QFileInfo(path).size() + (qint64(256) << 20));
        ImageProperties properties;
        MetadataCodec::read(path, properties);
        std::_Exit(properties.orientation() == 6 && properties.rawXmp().contains("Quay") ? 0 : 3);
    };
    EXPECT_EXIT(readCapped(), ::testing::ExitedWithCode(0), "");
}

// Half a million strips of 4 MB listed by each of 256 directories: read under a cap of the
// address space in a process of its own, the read neither aborts nor takes the memory of each
// directory's walk of the list, and finds the orientation.
TEST_F(MetadataBoundsTest, DirectoriesSharingOneListOfStripsAreReadWithinBounds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = sharedStripsTiff(500000);
    ASSERT_GT(QFileInfo(path).size(), 4000000);
    const auto readCapped = [&] {
        capAddressSpace(qint64(512) << 20);
        ImageProperties properties;
        MetadataCodec::read(path, properties);
        std::_Exit(properties.orientation() == 6 ? 0 : 3);
    };
    EXPECT_EXIT(readCapped(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
