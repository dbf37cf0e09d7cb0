// Outputs take a photo's IPTC as the metadata function would write it: the places a TIFF or PNG
// holds it in, merged where one is another cut short; places that differ otherwise, and a TIFF's
// XMP packet no parser of Exiv2's accepts, are named once in the log of the output that cannot
// carry them.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "FileBytes.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;
using Format = ImageDestination::Format;

namespace {

constexpr std::pair<const char*, Format> kOutputs[] = {{"out.jpg", Format::Jpeg}, {"out.tif", Format::Tiff}};

// The PNG without its chunk whose text begins with the keyword.
void dropChunk(const QString& path, const QByteArray& keyword)
{
    QByteArray png = readAll(path);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(quint32(uchar(png[at])) << 24 | uchar(png[at + 1]) << 16
                                           | uchar(png[at + 2]) << 8 | uchar(png[at + 3]));
        if (png.mid(at + 8, keyword.size() + 1) == keyword + '\0') {
            png.remove(at, length + 12);
            writeAll(path, png);
            return;
        }
        at += length + 12;
    }
    FAIL() << "no chunk " << keyword.toStdString();
}

class OutputIptcAndXmpTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Writes the photo's upright picture with its metadata; the log lines of that write.
    QStringList writeOutput(const ImageSource& in, const QString& path, Format format)
    {
        LogCapture log;
        ImageDestination destination(path, format);
        destination.setProperties(in.properties().uprightCopy());
        EXPECT_TRUE(destination.write(in.createImage(ImageSource::Orientation::Upright)))
            << destination.errorString().toStdString();
        return log.lines();
    }

private:
    QTemporaryDir m_dir;
};

// ImageMagick's TIFF holds a cut copy (title, first keyword) in its IPTC tag, which Exiv2 reads,
// and every dataset in its Photoshop block; a PNG made of its Photoshop text alone holds IPTC
// Exiv2 does not read at all.
TEST_F(OutputIptcAndXmpTest, OutputsCarryEveryDatasetOfAPhotosIptcPlacesMerged)
{
    const QString tiff = file(QStringLiteral("im.tif"));
    makeImageMagickCopyWithTwoKeywords(tiff);
    const QString png = file(QStringLiteral("im.png"));
    makeImageMagickCopyWithTwoKeywords(png);
    dropChunk(png, "Raw profile type iptc");
    for (const QString& source : {tiff, png}) {
        SCOPED_TRACE(source.toStdString());
        const QJsonObject groups = exiftoolReadEveryGroup(source);
        ASSERT_EQ(groups.value("IPTC:Caption-Abstract").toString() + groups.value("IPTC2:Caption-Abstract").toString(),
                  "Boats in the harbour at dawn");
        const ImageSource in(source);
        ASSERT_TRUE(in.isValid()) << in.errorString().toStdString();
        EXPECT_EQ(in.properties().groupValue(ImageProperties::kIPTC, QStringLiteral("Byline")).toStringList(),
                  QStringList{QStringLiteral("Ann")});
        for (const auto& [name, format] : kOutputs) {
            SCOPED_TRACE(name);
            const QString out = file(QLatin1String(name));
            const QStringList lines = writeOutput(in, out, format);
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
            const QJsonObject tags = exiftoolRead(out);
            EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
            EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"boat", "sea"}));
            EXPECT_EQ(tags.value("IPTC:By-line").toString(), "Ann");
            EXPECT_EQ(tags.value("IPTC:City").toString(), "Oslo");
            EXPECT_EQ(tags.value("IPTC:Contact").toString(), "old desk");
            EXPECT_EQ(tags.value("IPTC:Caption-Abstract").toString(), "Boats in the harbour at dawn");
        }
    }
}

// Another program changed the title in the Photoshop block alone: the two places cannot be
// merged, the output takes the record Exiv2 reads, and the place left out is named once.
TEST_F(OutputIptcAndXmpTest, IptcPlacesThatDifferOtherwiseAreNamedInTheLogOfEachOutputThatLeavesOneOut)
{
    const QString source = file(QStringLiteral("edited.tif"));
    makeImageMagickCopyWithTwoKeywords(source);
    exiftoolWrite(source, {QStringLiteral("-IPTC:ObjectName=Other")});
    const ImageSource in(source);
    ASSERT_TRUE(in.isValid()) << in.errorString().toStdString();
    for (const auto& [name, format] : kOutputs) {
        SCOPED_TRACE(name);
        const QString out = file(QLatin1String(name));
        EXPECT_EQ(writeOutput(in, out, format).join('\n').toStdString(),
                  (out + QStringLiteral(" written without its source's IPTC in the Photoshop block (its IPTC ObjectName "
                                        "differs between the IPTC tag and the Photoshop block, and one of them would be "
                                        "lost)"))
                      .toStdString());
        EXPECT_EQ(exiftoolRead(out).value("IPTC:ObjectName").toString(), "Harbour");
    }
}

// A TIFF's XMP packet with a damaged element: exiftool reads its properties, Exiv2's parser does
// not. A PNG output takes it as it stands (and names the IPTC it cannot hold); a JPEG or TIFF
// output, which Exiv2 writes, names it.
TEST_F(OutputIptcAndXmpTest, ATiffsXmpPacketExiv2CannotParseIsCarriedWholeOrNamed)
{
    const QString source = file(QStringLiteral("damaged-xmp.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"), source});
    exiftoolWrite(source, {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-IPTC:ObjectName=Harbour"),
                           QStringLiteral("-XMP-dc:Title=Quay"), QStringLiteral("-XMP-dc:Subject=boat")});
    QByteArray bytes = readAll(source);
    const QByteArray element("<rdf:Description rdf:about=''");
    ASSERT_TRUE(bytes.contains(element));
    writeAll(source, bytes.replace(element, element + '<'));
    ASSERT_EQ(exiftoolRead(source).value("XMP:Title").toString(), "Quay");

    const ImageSource in(source);
    ASSERT_TRUE(in.isValid()) << in.errorString().toStdString();
    EXPECT_EQ(in.orientation(), 6);
    EXPECT_TRUE(in.properties().rawXmp().contains(element + '<'));
    const QString png = file(QStringLiteral("out.png"));
    EXPECT_EQ(writeOutput(in, png, Format::Png), QStringList{iptcLeftOutLine(png)});
    EXPECT_EQ(exiftoolRead(png).value("XMP:Title").toString(), "Quay");
    for (const auto& [name, format] : kOutputs) {
        SCOPED_TRACE(name);
        const QString out = file(QLatin1String(name));
        const QStringList lines = writeOutput(in, out, format);
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.first().startsWith(out + QStringLiteral(" written without its XMP metadata (damaged")))
            << lines.first().toStdString();
        const QJsonObject tags = exiftoolRead(out);
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(1), 1);
    }
}

// A JPEG whose IPTC caption states more bytes than its record holds: Exiv2 reads none of the
// record, the outputs carry the datasets before the caption, and the log of each names what
// they leave out and why.
TEST_F(OutputIptcAndXmpTest, IptcDatasetsCutOffByDamageAreNamedInTheLogOfEachOutput)
{
    const QString source = file(QStringLiteral("damaged-iptc.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"), source});
    exiftoolWrite(source, {QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                           QStringLiteral("-IPTC:Keywords=sea"), QStringLiteral("-IPTC:Caption-Abstract=Boats at dawn")});
    QByteArray bytes = readAll(source);
    const qsizetype caption = bytes.indexOf(QByteArray("\x1C\x02\x78", 3));
    ASSERT_GT(caption, 0);
    bytes[caption + 3] = '\x7F';
    bytes[caption + 4] = '\xFF';
    writeAll(source, bytes);

    const ImageSource in(source);
    ASSERT_TRUE(in.isValid()) << in.errorString().toStdString();
    for (const auto& [name, format] : kOutputs) {
        SCOPED_TRACE(name);
        const QString out = file(QLatin1String(name));
        EXPECT_EQ(writeOutput(in, out, format),
                  QStringList{out + QStringLiteral(" written without its source's IPTC after Keywords in the Photoshop "
                                                   "segments (a dataset states more bytes than the record holds)")});
        const QJsonObject tags = exiftoolRead(out);
        EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
        EXPECT_EQ(tags.value("IPTC:Keywords").toArray(), (QJsonArray{"boat", "sea"}));
        EXPECT_FALSE(tags.contains(QLatin1String("IPTC:Caption-Abstract")));
    }
}

}  // namespace
