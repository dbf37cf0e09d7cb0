// Bytes other than 0xFF between a JPEG's segments are passed over, as Exiv2 and libjpeg pass them:
// the header is found past them by every reader and writer of it, so a large photo is read
// upright with its metadata and its outputs carry it, a file cut short is told as such, and its
// metadata can be written.
#include "platform/imageio/FileStructure.h"
#include "platform/imageio/FormatKeepingRewrite.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataWriter.h"
#include "FileBytes.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// 16 zero bytes between the JPEG's first two segments.
void insertStrayBytes(QByteArray& jpeg)
{
    const qsizetype second = 4 + ((qsizetype(uchar(jpeg[4])) << 8) | uchar(jpeg[5]));
    EXPECT_EQ(uchar(jpeg[second]), 0xFF);
    jpeg.insert(second, QByteArray(16, '\0'));
}

class StrayJpegBytesTest : public ::testing::Test {
protected:
    // The camera JPEG on its side with 16 zero bytes between its first two segments.
    QString strayBytesJpeg(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        makeCameraJpeg(path, 320, 240, 6);
        QByteArray jpeg = readAll(path);
        insertStrayBytes(jpeg);
        writeAll(path, jpeg);
        return path;
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Past 64 MB (the file grown sparse after its end) the header is found only past the stray bytes.
TEST_F(StrayJpegBytesTest, ALargePhotoIsReadUprightWithItsMetadataAndItsOutputsCarryIt)
{
    const QString source = strayBytesJpeg(QStringLiteral("large.jpg"));
    {
        QFile grown(source);
        ASSERT_TRUE(grown.resize(70 * 1024 * 1024));
    }
    ASSERT_EQ(exiftoolRead(source).value(QLatin1String("EXIF:Orientation")).toInt(), 6);
    LogCapture log;
    const ImageSource in(source);
    ASSERT_TRUE(in.isValid()) << in.errorString().toStdString();
    EXPECT_EQ(in.orientation(), 6);
    EXPECT_EQ(in.properties().groupValue(ImageProperties::kIPTC, QStringLiteral("ObjectName")).toString(), "Harbour");
    EXPECT_TRUE(in.properties().rawXmp().contains("Harbour at dawn"));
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
        EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam");
        EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), "2024:05:06 07:08:09");
        EXPECT_EQ(tags.value("EXIF:GPSLatitude").toDouble(), 59.9);
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
        EXPECT_EQ(tags.value("XMP:Title").toString(), "Harbour at dawn");
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST_F(StrayJpegBytesTest, AFileCutShortIsToldAsSuchAndAWholeOneIsNot)
{
    const QString whole = strayBytesJpeg(QStringLiteral("whole.jpg"));
    const QString cut = strayBytesJpeg(QStringLiteral("cut.jpg"));
    QByteArray bytes = readAll(cut);
    writeAll(cut, bytes.left(bytes.size() - 200));
    EXPECT_FALSE(FileStructure::jpegCutShort(whole));
    EXPECT_TRUE(FileStructure::jpegCutShort(cut));
}

// The header alone goes through Exiv2; the scans are written back as they were.
TEST_F(StrayJpegBytesTest, ItsMetadataIsWrittenInPlaceAndItsPictureKept)
{
    const QString path = strayBytesJpeg(QStringLiteral("photo.jpg"));
    const QByteArray before = readAll(path);
    const QString pixels = pageDigests(path).join(',');
    MetadataChanges changes;
    changes.userComment = QStringLiteral("Written");
    changes.iptc = {{QStringLiteral("Headline"), {QStringLiteral("Storm")}}};
    QString error;
    ASSERT_TRUE(MetadataWriter::write(path, changes, &error)) << error.toStdString();
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "Written");
    EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Storm");
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 6);
    EXPECT_EQ(tags.value("XMP:Title").toString(), "Harbour at dawn");
    EXPECT_EQ(pageDigests(path).join(','), pixels);
    const QByteArray after = readAll(path);
    const qsizetype scan = before.indexOf("\xFF\xDA");
    EXPECT_TRUE(after.endsWith(before.mid(scan)));
}

// Turned in place, it is no file that ends before its picture: the picture is turned and keeps
// its metadata, upright.
TEST_F(StrayJpegBytesTest, ItIsTurnedInPlaceWithItsMetadata)
{
    const QString path = strayBytesJpeg(QStringLiteral("turned.jpg"));
    const ImageSource source(path);
    ASSERT_EQ(source.orientation(), 6);
    const FormatKeepingRewrite::Result turned = FormatKeepingRewrite::moved(
        readAll(path), source.typeIdentifier(), 6, source.properties(), QStringLiteral("turned.jpg"));
    ASSERT_EQ(turned.outcome, FormatKeepingRewrite::Outcome::Done) << turned.reason.toStdString();
    writeAll(path, turned.file);
    EXPECT_EQ(identify(path, QStringLiteral("%w %h")), "240 320");
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
    EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam");
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
    EXPECT_EQ(tags.value("XMP:Title").toString(), "Harbour at dawn");
}

// A marker that stands alone (a restart marker, TEM) before the first scan has no length and
// carries nothing: the header is found past it, the metadata written and the picture kept.
TEST_F(StrayJpegBytesTest, ALoneMarkerBeforeTheFirstScanIsPassedOver)
{
    const QString source = file(QStringLiteral("source.jpg"));
    makeCameraJpeg(source, 320, 240, 6);
    const QByteArray jpeg = readAll(source);
    const QString pixels = pageDigests(source).join(',');
    // After SOI, before the EXIF, the IPTC, the frame header and the first scan.
    const qsizetype places[] = {2, jpeg.indexOf("\xFF\xE1"), jpeg.indexOf("\xFF\xED"), jpeg.indexOf("\xFF\xC0"),
                                jpeg.indexOf("\xFF\xDA")};
    for (const char marker : {'\xD0', '\xD3', '\xD7', '\x01'}) {
        for (const qsizetype at : places) {
            SCOPED_TRACE(QStringLiteral("marker %1 at %2").arg(uchar(marker), 2, 16, QLatin1Char('0')).arg(at).toStdString());
            ASSERT_GT(at, 1);
            const QString path = file(QStringLiteral("lone.jpg"));
            writeAll(path, jpeg.left(at) + QByteArray("\xFF", 1) + marker + jpeg.mid(at));
            MetadataChanges changes;
            changes.iptc = {{QStringLiteral("Headline"), {QStringLiteral("Storm")}}};
            QString error;
            ASSERT_TRUE(MetadataWriter::write(path, changes, &error)) << error.toStdString();
            const QJsonObject tags = exiftoolRead(path);
            EXPECT_EQ(tags.value("IPTC:Headline").toString(), "Storm");
            EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
            EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 6);
            EXPECT_EQ(pageDigests(path).join(','), pixels);
        }
    }
}

// libjpeg decodes every scan a file repeats, past stray bytes too: such a file is damaged.
TEST_F(StrayJpegBytesTest, AProgressiveFileRepeatingItsScansIsDamagedPastStrayBytes)
{
    const QString path = file(QStringLiteral("scans.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("32x32"), QStringLiteral("plasma:"), QStringLiteral("-interlace"),
             QStringLiteral("Plane"), path});
    QByteArray jpeg = readAll(path);
    const qsizetype lastScan = jpeg.lastIndexOf("\xff\xda");
    const qsizetype end = jpeg.lastIndexOf("\xff\xd9");
    ASSERT_GT(lastScan, 0);
    jpeg = jpeg.left(end) + jpeg.mid(lastScan, end - lastScan).repeated(20000) + jpeg.mid(end);
    insertStrayBytes(jpeg);
    writeAll(path, jpeg);
    EXPECT_EQ(FileStructure::jpegProblem(path), QStringLiteral("it repeats its scans more than 100 times"));
    const ImageSource source(path);
    EXPECT_EQ(source.problem(), ImageSource::Problem::Damaged);
}

}  // namespace
