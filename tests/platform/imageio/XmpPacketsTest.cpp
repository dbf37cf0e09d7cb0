// Exiv2 is kept from reading an XMP text that begins with "type=" as a type only inside the XMP
// packets as their container holds them: a text elsewhere in the file that happens to look like
// one (a comment mentioning "<x:xmpmeta", an EXIF text) stays exactly as it was, a packet in
// UTF-16 keeps its bytes, and a packet that cannot be read even so costs nothing beside it.
#include "platform/imageio/FormatKeepingRewrite.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/MetadataWriter.h"
#include "platform/imageio/XmpPackets.h"
#include "FileBytes.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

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

// A packet of exiftool's making that holds a list, a text in alternative languages, a rating and
// the orientation.
QString richPacket()
{
    return QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                          "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"><dc:subject><rdf:Bag><rdf:li>boat</rdf:li>"
                          "<rdf:li>sea</rdf:li></rdf:Bag></dc:subject><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
                          "Quay</rdf:li></rdf:Alt></dc:title><xmp:Rating>3</xmp:Rating><tiff:Orientation>6"
                          "</tiff:Orientation></rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>");
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * (3 - i)));
    return bytes;
}

// A PNG's uncompressed XMP text holding the packet.
QByteArray xmpChunk(const QByteArray& packet)
{
    const QByteArray typed = QByteArray("iTXtXML:com.adobe.xmp\0\0\0\0\0", 27) + packet;
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                              uInt(typed.size()));
    return be32(quint32(typed.size() - 4)) + typed + be32(quint32(crc));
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

// Exiv2 writes back the first of a PNG's XMP texts alone, and nothing of a packet it cannot read
// (one that exiftool reads all the same). A write that must change the XMP of such a file would
// lose properties: it is refused, saying why, and the file stays as it was. Any other write keeps
// every packet as it stands.
TEST_F(XmpPacketsTest, AnXmpWriteThatCouldNotKeepEveryPacketAndPropertyIsRefusedAndTheFileStays)
{
    const QString twoPackets = file(QStringLiteral("two.png"));
    convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), twoPackets});
    QByteArray png = readAll(twoPackets);
    ASSERT_EQ(png.mid(12, 4), "IHDR");
    QString second = packet(QStringLiteral("Storm"));
    second.replace(QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Quay</rdf:li></rdf:Alt></dc:title>"),
                   QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Harbour</rdf:li></rdf:Alt>"
                                  "</dc:description><xmp:Rating>3</xmp:Rating>"));
    second.replace(QStringLiteral("xmlns:dc="), QStringLiteral("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc="));
    png.insert(8 + 25, xmpChunk(packet(QStringLiteral("Quay")).toUtf8()) + xmpChunk(second.toUtf8()));
    writeAll(twoPackets, png);

    // One "<rdf:" of a list overwritten: exiftool reads the rest, Exiv2 nothing.
    const QString tiff = file(QStringLiteral("damaged.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), tiff});
    const QString jpeg = file(QStringLiteral("damaged.jpg"));
    makeCameraJpeg(jpeg, 64, 48);
    for (const QString& path : {tiff, jpeg}) {
        putPacket(path, richPacket().toUtf8());
        QByteArray bytes = readAll(path);
        const qsizetype item = bytes.indexOf("<rdf:li>sea");
        ASSERT_GT(item, 0);
        writeAll(path, bytes.replace(item, 5, "XXXXX"));
    }

    MetadataChanges terms;
    terms.iptc = {{QStringLiteral("RightsUsageTerms"), {QStringLiteral("Ask first")}}};
    const struct {
        QString path;
        const char* refusal;
        const char* kept;  // a tag of the packet Exiv2 would not write back
    } cases[] = {
        {twoPackets, "its XMP is held in 2 packets, and a write of the XMP would keep only the first",
         "XMP:Description"},
        {tiff, "its XMP cannot be read (XMP Toolkit error 201: Error in XMLValidator), so no XMP entry can change in it",
         "XMP:Rating"},
        {jpeg, "its XMP cannot be read (XMP Toolkit error 201: Error in XMLValidator), so no XMP entry can change in it",
         "XMP:Rating"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QJsonObject before = exiftoolRead(c.path);
        ASSERT_TRUE(before.contains(QLatin1String(c.kept)));
        const QString unchanged = sha256(c.path);
        LogCapture log;
        QString error;
        EXPECT_FALSE(MetadataWriter::write(c.path, terms, &error));
        EXPECT_EQ(error, QLatin1String(c.refusal));
        EXPECT_EQ(sha256(c.path), unchanged);

        const QList<QByteArray> packets = XmpPackets::all(readAll(c.path));
        ASSERT_TRUE(MetadataWriter::write(c.path, title(QStringLiteral("Quay")), &error)) << error.toStdString();
        EXPECT_EQ(XmpPackets::all(readAll(c.path)), packets);
        EXPECT_EQ(exiftoolRead(c.path).value(QLatin1String(c.kept)), before.value(QLatin1String(c.kept)));
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }

    // A new file holds one XMP packet: an output of the PNG names the one it leaves out (a PNG
    // output also the IPTC it cannot hold).
    for (const auto& [name, format] : {std::pair{"out.jpg", ImageDestination::Format::Jpeg},
                                       std::pair{"out.png", ImageDestination::Format::Png}}) {
        SCOPED_TRACE(name);
        const ImageSource in(twoPackets);
        const QString path = file(QLatin1String(name));
        ImageDestination destination(path, format);
        destination.setProperties(in.properties());
        LogCapture log;
        ASSERT_TRUE(destination.write(in.createImage()));
        QStringList expected{path + " written without 1 of its source's 2 XMP packets (a new file holds one)"};
        if (format == ImageDestination::Format::Png)
            expected << iptcLeftOutLine(path);
        EXPECT_EQ(log.lines(), expected);
    }
}

// Outputs of a photo whose XMP packet is UTF-16 (either byte order) carry it in UTF-8, which
// every reader takes and PNG's XMP text requires, and state the orientation of their upright
// pixels in it; a TIFF turned upright in place (a big-endian one too) keeps it likewise. Nothing
// of the XMP is logged as left out; a PNG output names the IPTC it cannot hold.
TEST_F(XmpPacketsTest, OutputsOfAUtf16PacketCarryItReadableAndUpright)
{
    for (const auto encoding : {QStringEncoder::Utf16BE, QStringEncoder::Utf16LE}) {
        SCOPED_TRACE(encoding == QStringEncoder::Utf16BE ? "UTF-16BE" : "UTF-16LE");
        QStringEncoder utf16(encoding);
        const QByteArray wide = utf16(richPacket());
        const QString source = file(QStringLiteral("source.jpg"));
        makeCameraJpeg(source, 64, 48, 6);
        putPacket(source, wide);
        const struct {
            const char* name;
            ImageDestination::Format format;
        } outputs[] = {{"out.jpg", ImageDestination::Format::Jpeg},
                       {"out.png", ImageDestination::Format::Png},
                       {"out.tif", ImageDestination::Format::Tiff}};
        for (const auto& output : outputs) {
            SCOPED_TRACE(output.name);
            const ImageSource in(source);
            ASSERT_EQ(in.properties().rawXmp(), wide);
            const QString path = file(QLatin1String(output.name));
            ImageDestination destination(path, output.format);
            destination.setProperties(in.properties().uprightCopy());
            LogCapture log;
            ASSERT_TRUE(destination.write(in.createImage(ImageSource::Orientation::Upright)));
            EXPECT_EQ(log.lines(), output.format == ImageDestination::Format::Png ? QStringList{iptcLeftOutLine(path)}
                                                                                  : QStringList{});
            const QJsonObject tags = exiftoolRead(path);
            EXPECT_EQ(tags.value("XMP:Title").toString(), "Quay");
            EXPECT_EQ(tags.value("XMP:Subject").toArray(), (QJsonArray{"boat", "sea"}));
            EXPECT_EQ(tags.value("XMP:Orientation").toInt(), 1);
            EXPECT_EQ(identify(path, QStringLiteral("%w %h")), "48 64");
        }

        // Turned upright in place, as what they are: the JPEG losslessly, packet and all.
        const struct {
            const char* name;
            const char* endian;
        } inPlace[] = {{"turned.jpg", nullptr}, {"turned.tif", "LSB"}, {"turned-msb.tif", "MSB"}};
        for (const auto& c : inPlace) {
            SCOPED_TRACE(c.name);
            const QString path = file(QLatin1String(c.name));
            if (c.endian)
                convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"),
                         QStringLiteral("-endian"), QLatin1String(c.endian), path});
            else
                makeCameraJpeg(path, 64, 48);
            exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6")});
            putPacket(path, wide);
            const ImageSource in(path);
            ASSERT_EQ(in.orientation(), 6);
            LogCapture log;
            const FormatKeepingRewrite::Result turned =
                FormatKeepingRewrite::moved(readAll(path), in.typeIdentifier(), 6, in.properties(), QLatin1String(c.name));
            ASSERT_EQ(turned.outcome, FormatKeepingRewrite::Outcome::Done) << turned.reason.toStdString();
            EXPECT_TRUE(turned.dropped.isEmpty()) << turned.dropped.toStdString();
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
            writeAll(path, turned.file);
            const QJsonObject tags = exiftoolRead(path);
            EXPECT_EQ(tags.value("XMP:Title").toString(), "Quay");
            EXPECT_EQ(tags.value("XMP:Orientation").toInt(), 1);
            EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
            EXPECT_EQ(identify(path, QStringLiteral("%w %h")), "48 64");
        }
    }
}

// A crafted TIFF's XMP tag (700) may span the whole file: its header, its directories and its EXIF
// texts with it. Those bytes are no packet's own, and a text there that holds "type=" stays as it
// is, read or written.
TEST_F(XmpPacketsTest, AnXmpTagSpanningTheWholeTiffLeavesItsExifTextsAsTheyAre)
{
    const QString text = QStringLiteral("Size \"type=A4\" paper");
    const QString tiff = file(QStringLiteral("spanning.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), tiff});
    exiftoolWrite(tiff, {QStringLiteral("-EXIF:ImageDescription=") + text, QStringLiteral("-EXIF:Artist=") + text,
                         QStringLiteral("-XMP-photoshop:Headline=type=Foo x")});
    QByteArray bytes = readAll(tiff);
    ASSERT_TRUE(bytes.startsWith("II*"));
    const auto le = [&](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | uchar(bytes[at + i]);
        return value;
    };
    const qsizetype directory = le(4, 4);
    bool spanned = false;
    for (quint32 entry = 0; entry < le(directory, 2); ++entry) {
        const qsizetype at = directory + 2 + 12 * qsizetype(entry);
        if (le(at, 2) != 700)
            continue;
        const quint32 size = quint32(bytes.size());
        for (int i = 0; i < 4; ++i) {
            bytes[at + 4 + i] = char(size >> (8 * i));
            bytes[at + 8 + i] = 0;
        }
        spanned = true;
    }
    ASSERT_TRUE(spanned);
    writeAll(tiff, bytes);

    ImageProperties properties;
    MetadataCodec::read(tiff, properties);
    EXPECT_EQ(properties.groupValue(ImageProperties::kTIFF, QStringLiteral("ImageDescription")).toString(), text);
    EXPECT_EQ(properties.groupValue(ImageProperties::kTIFF, QStringLiteral("Artist")).toString(), text);

    QString error;
    ASSERT_TRUE(MetadataWriter::write(tiff, title(QStringLiteral("Quay")), &error)) << error.toStdString();
    const QJsonObject tags = exiftoolRead(tiff);
    EXPECT_EQ(tags.value("EXIF:ImageDescription").toString(), text);
    EXPECT_EQ(tags.value("EXIF:Artist").toString(), text);
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Quay");
}

}  // namespace

namespace {

quint32 le(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uchar(bytes[at + i]);
    return value;
}

void putLe32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Where the entry of the tag starts in the first directory of a little-endian TIFF; -1 without one.
qsizetype entryOf(const QByteArray& tiff, quint16 tag)
{
    const qsizetype directory = le(tiff, 4, 4);
    for (quint32 i = 0; i < le(tiff, directory, 2); ++i)
        if (le(tiff, directory + 2 + 12 * qsizetype(i), 2) == tag)
            return directory + 2 + 12 * qsizetype(i);
    return -1;
}

// How a TIFF is damaged: a strip whose stated size runs to the end of the file, over the IPTC and
// XMP values after it; another tag's value laid over the first bytes of the XMP tag's.
enum class Damage { StripRunsPast, SharedXmp };

void damage(const QString& path, Damage how)
{
    QByteArray tiff = readAll(path);
    ASSERT_TRUE(tiff.startsWith("II*"));
    const qsizetype xmp = entryOf(tiff, 700);
    ASSERT_GT(xmp, 0);
    if (how == Damage::StripRunsPast) {
        const qsizetype offsets = entryOf(tiff, 273);
        const qsizetype sizes = entryOf(tiff, 279);
        ASSERT_GT(offsets, 0);
        const quint32 count = le(tiff, offsets + 4, 4);
        const qsizetype last = count == 1 ? offsets + 8 : le(tiff, offsets + 8, 4) + 4 * (qsizetype(count) - 1);
        const qsizetype lastSize = count == 1 ? sizes + 8 : le(tiff, sizes + 8, 4) + 4 * (qsizetype(count) - 1);
        // The IPTC and XMP values move after the pixels, as libtiff lays a file out.
        for (const qsizetype moved : {entryOf(tiff, 33723), xmp}) {
            ASSERT_GT(moved, 0);
            const qsizetype size = le(tiff, moved + 4, 4) * (le(tiff, moved + 2, 2) == 4 ? 4 : 1);
            const QByteArray value = tiff.mid(le(tiff, moved + 8, 4), size);
            putLe32(tiff, moved + 8, quint32(tiff.size()));
            tiff += value;
        }
        const quint32 strip = le(tiff, last, 4);
        putLe32(tiff, lastSize, quint32(tiff.size()) - strip);
    } else {
        const qsizetype artist = entryOf(tiff, 315);
        ASSERT_GT(artist, 0);
        putLe32(tiff, artist + 4, 12);
        putLe32(tiff, artist + 8, le(tiff, xmp + 8, 4));
    }
    writeAll(path, tiff);
}

}  // namespace

// A damaged TIFF keeps what Exiv2 read of it before: the pixels a strip's size runs over are never
// taken for the values of the tags they cover, and an XMP tag whose first bytes another tag's value
// shares is read beside the rest, even holding a text Exiv2 would stop at.
TEST_F(XmpPacketsTest, ADamagedTiffIsReadAndOutputWithItsMetadata)
{
    for (const Damage how : {Damage::StripRunsPast, Damage::SharedXmp}) {
        SCOPED_TRACE(how == Damage::StripRunsPast ? "strip runs past" : "shared XMP");
        const QString path = file(QStringLiteral("damaged.tif"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), path});
        exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-EXIF:Artist=Ann Example"),
                             QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat")});
        putPacket(path, packet(QStringLiteral("type=Foo x")).toUtf8());
        damage(path, how);
        ASSERT_EQ(exiftoolRead(path).value(QLatin1String("IPTC:ObjectName")).toString(), "Harbour");

        ImageProperties properties;
        MetadataCodec::read(path, properties);
        EXPECT_EQ(properties.orientation(), 6);
        EXPECT_EQ(properties.groupValue(ImageProperties::kIPTC, QStringLiteral("ObjectName")).toString(), "Harbour");
        EXPECT_TRUE(properties.rawXmp().contains("type=Foo x"));

        const ImageSource in(path);
        const QString output = file(QStringLiteral("out.jpg"));
        ImageDestination destination(output, ImageDestination::Format::Jpeg);
        destination.setProperties(in.properties().uprightCopy());
        ASSERT_TRUE(destination.write(in.createImage(ImageSource::Orientation::Upright)));
        const QJsonObject tags = exiftoolRead(output);
        EXPECT_EQ(identify(output, QStringLiteral("%w %h")), "240 320");
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
        EXPECT_EQ(tags.value("XMP:Headline").toString(), "type=Foo x");
        EXPECT_EQ(tags.value("XMP:Title").toString(), "Quay");
    }
}

// A damaged packet in an XMP tag whose bytes another tag's value shares: a write that must change
// the XMP is refused, saying why, and leaves the file as it was; any other write keeps the packet
// and every property in it.
TEST_F(XmpPacketsTest, AWriteNeverLosesTheXmpOfATiffWhoseXmpTagSharesItsBytes)
{
    const QString path = file(QStringLiteral("shared.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("gradient:"), path});
    exiftoolWrite(path, {QStringLiteral("-EXIF:Artist=Ann Example")});
    putPacket(path, richPacket().toUtf8());
    QByteArray bytes = readAll(path);
    const qsizetype item = bytes.indexOf("<rdf:li>sea");
    ASSERT_GT(item, 0);
    writeAll(path, bytes.replace(item, 5, "XXXXX"));
    damage(path, Damage::SharedXmp);
    const QJsonObject before = exiftoolRead(path);
    ASSERT_EQ(before.value("XMP:Rating").toInt(), 3);
    const QByteArray packetBefore = xmpBlock(path);

    MetadataChanges terms;
    terms.iptc = {{QStringLiteral("RightsUsageTerms"), {QStringLiteral("Ask first")}}};
    const QString unchanged = sha256(path);
    QString error;
    EXPECT_FALSE(MetadataWriter::write(path, terms, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("its XMP cannot be read ("))) << error.toStdString();
    EXPECT_EQ(sha256(path), unchanged);

    ASSERT_TRUE(MetadataWriter::write(path, title(QStringLiteral("Quay")), &error)) << error.toStdString();
    const QJsonObject after = exiftoolRead(path);
    EXPECT_EQ(after.value("IPTC:ObjectName").toString(), "Quay");
    EXPECT_EQ(xmpBlock(path), packetBefore);
    for (const char* tag : {"XMP:Title", "XMP:Rating", "XMP:Orientation", "XMP:Subject"})
        EXPECT_EQ(after.value(QLatin1String(tag)), before.value(QLatin1String(tag))) << tag;
}
