// Exiv2 is kept from reading an XMP text that begins with "type=" as a type only inside the XMP
// packets as their container holds them: a text elsewhere in the file that happens to look like
// one (a comment mentioning "<x:xmpmeta", an EXIF text) stays exactly as it was, a packet in
// UTF-16 keeps its bytes, and a packet that cannot be read even so costs nothing beside it.
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/MetadataWriter.h"
#include "FileBytes.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// The XMP block exactly as the file holds it.
QByteArray xmpBlock(const QString& path)
{
    return runTool(QStringLiteral("exiftool"), {QStringLiteral("-b"), QStringLiteral("-XMP"), path}).out;
}

QString packet(const QString& headline)
{
    return QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                          "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"><photoshop:Headline>%1"
                          "</photoshop:Headline><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Quay</rdf:li>"
                          "</rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>")
        .arg(headline);
}

MetadataChanges title(const QString& text)
{
    MetadataChanges changes;
    changes.iptc = {{QStringLiteral("ObjectName"), {text}}};
    return changes;
}

class XmpPacketsTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // The file's XMP block replaced by the packet's bytes as given.
    void putPacket(const QString& path, const QByteArray& bytes)
    {
        const QString source = file(QStringLiteral("packet.xmp"));
        writeAll(source, bytes);
        exiftoolWrite(path, {QStringLiteral("-XMP<=") + source});
        ASSERT_EQ(xmpBlock(path), bytes);
    }

private:
    QTemporaryDir m_dir;
};

// Each container Exiv2 reads XMP from, with a text of a type Exiv2 does not know in a packet in
// UTF-8 and in one in UTF-16.
TEST_F(XmpPacketsTest, EveryContainerIsReadWithItsXmpTextsAsTheyStand)
{
    QStringEncoder utf16(QStringEncoder::Utf16BE);
    const QByteArray wide = utf16(packet(QStringLiteral("type=Foo x")));
    const QString source = file(QStringLiteral("source.png"));
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"), source});
    for (const char* extension : {"jpg", "tif", "png", "webp", "jp2"}) {
        for (const bool inUtf16 : {false, true}) {
            SCOPED_TRACE(std::string(extension) + (inUtf16 ? " UTF-16" : " UTF-8"));
            const QString path = file(QStringLiteral("typed.") + QLatin1String(extension));
            if (runTool(QStringLiteral("vips"), {QStringLiteral("copy"), source, path}).exitCode != 0)
                continue;
            exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-EXIF:Make=KorvCam"),
                                 QStringLiteral("-XMP-photoshop:Headline=type=Foo x"),
                                 QStringLiteral("-XMP-iptcCore:CreatorAddress=type=Bag Ann Vos")});
            // PNG's XMP text is UTF-8 alone.
            if (inUtf16 && QLatin1String(extension) == QLatin1String("png"))
                continue;
            if (inUtf16)
                putPacket(path, wide);
            ImageProperties properties;
            MetadataCodec::read(path, properties);
            EXPECT_EQ(properties.orientation(), 6);
            EXPECT_EQ(properties.groupValue(ImageProperties::kTIFF, QStringLiteral("Make")).toString(), "KorvCam");
            if (inUtf16) {
                EXPECT_EQ(properties.rawXmp(), wide);
                continue;
            }
            EXPECT_EQ(properties.groupValue(ImageProperties::kIPTC, QStringLiteral("CreatorContactInfo")).toString(),
                      "type=Bag Ann Vos");
            EXPECT_TRUE(properties.rawXmp().contains("type=Foo x"));
        }
    }
}

TEST_F(XmpPacketsTest, TextOutsideTheXmpPacketsStaysExactlyAsItWas)
{
    const QString text = QStringLiteral("Size \"type=A4\" paper");
    const QString jpeg = file(QStringLiteral("comment.jpg"));
    makeCameraJpeg(jpeg, 320, 240, 6);
    exiftoolWrite(
        jpeg, {QStringLiteral("-EXIF:ImageDescription=") + text, QStringLiteral("-XMP-photoshop:Headline=type=Foo x")});
    // The comment before the EXIF segment, right after the start of the image.
    const QByteArray comment("notes <x:xmpmeta");
    QByteArray bytes = readAll(jpeg);
    bytes.insert(2, QByteArray("\xFF\xFE\x00", 3) + char(comment.size() + 2) + comment);
    writeAll(jpeg, bytes);
    const QString tiff = file(QStringLiteral("artist.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"), tiff});
    exiftoolWrite(tiff, {QStringLiteral("-EXIF:ImageDescription=notes <x:xmpmeta"),
                         QStringLiteral("-EXIF:Artist=") + text, QStringLiteral("-XMP-photoshop:Headline=type=Foo x")});

    const struct {
        QString path;
        const char* tag;
        const char* entry;
    } cases[] = {{jpeg, "EXIF:ImageDescription", "ImageDescription"}, {tiff, "EXIF:Artist", "Artist"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ImageProperties properties;
        MetadataCodec::read(c.path, properties);
        EXPECT_EQ(properties.groupValue(ImageProperties::kTIFF, QString::fromLatin1(c.entry)).toString(), text);

        QString error;
        ASSERT_TRUE(MetadataWriter::write(c.path, title(QStringLiteral("Quay")), &error)) << error.toStdString();
        const QJsonObject tags = exiftoolRead(c.path);
        EXPECT_EQ(tags.value(c.tag).toString(), text);
        EXPECT_EQ(tags.value("XMP:Headline").toString(), "type=Foo x");
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Quay");
    }
}

// XMP may be stored in UTF-16; Exiv2 cuts a packet's bytes before its first '<'.
TEST_F(XmpPacketsTest, AUtf16PacketKeepsItsBytesAndTakesAnXmpEntryWhole)
{
    QStringEncoder utf16(QStringEncoder::Utf16BE);
    const QByteArray bytes = utf16(packet(QStringLiteral("type=Foo x")));
    const QString jpeg = file(QStringLiteral("utf16.jpg"));
    makeCameraJpeg(jpeg, 320, 240, 1);
    const QString tiff = file(QStringLiteral("utf16.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"), tiff});
    for (const QString& path : {jpeg, tiff}) {
        SCOPED_TRACE(path.toStdString());
        putPacket(path, bytes);
        QString error;
        ASSERT_TRUE(MetadataWriter::write(path, title(QStringLiteral("Quay")), &error)) << error.toStdString();
        EXPECT_EQ(xmpBlock(path), bytes);

        MetadataChanges terms;
        terms.iptc = {{QStringLiteral("RightsUsageTerms"), {QStringLiteral("type=Bag Ask first")}}};
        ASSERT_TRUE(MetadataWriter::write(path, terms, &error)) << error.toStdString();
        const QJsonObject tags = exiftoolRead(path);
        EXPECT_EQ(tags.value("XMP:UsageTerms").toString(), "type=Bag Ask first");
        EXPECT_EQ(tags.value("XMP:Headline").toString(), "type=Foo x");
        EXPECT_EQ(tags.value("XMP:Title").toString(), "Quay");
        EXPECT_FALSE(tags.contains("ExifTool:Warning")) << tags.value("ExifTool:Warning").toString().toStdString();
    }
}

// An escaped character hides "type=" from any stand-in, and Exiv2 still throws at it; ImageMagick
// keeps a PNG's XMP compressed (zTXt), where no stand-in can reach.
TEST_F(XmpPacketsTest, APacketThatCannotBeReadEvenSoCostsNoOtherMetadata)
{
    const QByteArray bytes = packet(QStringLiteral("&#116;ype=Foo x")).toUtf8();
    const QString jpeg = file(QStringLiteral("escaped.jpg"));
    makeCameraJpeg(jpeg, 320, 240, 6);
    putPacket(jpeg, bytes);
    const QString tiff = file(QStringLiteral("escaped.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"), tiff});
    exiftoolWrite(tiff, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-EXIF:Make=KorvCam"),
                         QStringLiteral("-IPTC:ObjectName=Harbour")});
    putPacket(tiff, bytes);
    const QString camera = file(QStringLiteral("camera.jpg"));
    makeCameraJpeg(camera, 320, 240, 6);
    exiftoolWrite(camera, {QStringLiteral("-XMP-photoshop:Headline=type=Foo x")});
    const QString png = file(QStringLiteral("magick.png"));
    convert({camera, png});
    ASSERT_TRUE(runTool(QStringLiteral("exiftool"), {QStringLiteral("-v2"), png}).out.contains("zTXt"));

    for (const QString& path : {jpeg, tiff, png}) {
        SCOPED_TRACE(path.toStdString());
        ImageProperties properties;
        MetadataCodec::read(path, properties);
        EXPECT_EQ(properties.orientation(), 6);
        EXPECT_EQ(properties.groupValue(ImageProperties::kTIFF, QStringLiteral("Make")).toString(), "KorvCam");
        EXPECT_EQ(properties.groupValue(ImageProperties::kIPTC, QStringLiteral("ObjectName")).toString(), "Harbour");
        if (path != png)
            EXPECT_EQ(properties.rawXmp(), bytes);

        // A write that leaves the XMP alone carries it as it stands; one that must change it says why not.
        const QByteArray before = xmpBlock(path);
        QString error;
        ASSERT_TRUE(MetadataWriter::write(path, title(QStringLiteral("Quay")), &error)) << error.toStdString();
        ImageProperties written;
        MetadataCodec::read(path, written);
        EXPECT_EQ(written.groupValue(ImageProperties::kIPTC, QStringLiteral("ObjectName")).toString(), "Quay");
        EXPECT_EQ(written.orientation(), 6);
        EXPECT_EQ(xmpBlock(path), before);
        MetadataChanges terms;
        terms.iptc = {{QStringLiteral("RightsUsageTerms"), {QStringLiteral("Ask first")}}};
        const QString unchanged = sha256(path);
        EXPECT_FALSE(MetadataWriter::write(path, terms, &error));
        EXPECT_TRUE(error.startsWith(QLatin1String("its XMP cannot be read ("))) << error.toStdString();
        EXPECT_EQ(sha256(path), unchanged);
    }
}

}  // namespace
