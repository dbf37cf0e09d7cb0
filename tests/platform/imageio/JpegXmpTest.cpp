// A JPEG may hold its XMP in more than one packet: a second standard XMP segment, or the extended
// XMP exiftool and Photoshop write for a packet over the 64 KB of a segment. A new file holds one
// packet: outputs carry the properties of all of them merged into it, a JPEG output spreading a
// large one over extended XMP again, and name in the log what they cannot carry.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/XmpPackets.h"
#include "FileBytes.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

const QByteArray kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kExtendedSignature("http://ns.adobe.com/xmp/extension/\0", 35);

QByteArray be16(quint16 value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xff);
}

QByteArray be32(quint32 value)
{
    return be16(quint16(value >> 16)) + be16(quint16(value & 0xffff));
}

QByteArray app1(const QByteArray& contents)
{
    return QByteArray("\xFF\xE1", 2) + be16(quint16(contents.size() + 2)) + contents;
}

QByteArray packet(const QString& properties)
{
    return QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                          "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">%1</rdf:Description></rdf:RDF>"
                          "</x:xmpmeta>\n<?xpacket end=\"w\"?>")
        .arg(properties)
        .toUtf8();
}

bool isSegment(const QByteArray& jpeg, const JpegSegments::Segment& s, const QByteArray& signature)
{
    return s.marker == 0xE1 && jpeg.mid(s.at + 4, signature.size()) == signature;
}

// The JPEG's extended XMP segments.
QList<JpegSegments::Segment> extendedSegments(const QByteArray& jpeg)
{
    QList<JpegSegments::Segment> found;
    for (const JpegSegments::Segment& s : JpegSegments::header(jpeg))
        if (isSegment(jpeg, s, kExtendedSignature))
            found << s;
    return found;
}

// The XMP properties as exiftool reads them, extended XMP merged, without its own notes.
QJsonObject xmpOf(const QString& path)
{
    QJsonObject xmp;
    const QJsonObject tags = exiftoolReadEveryGroup(path);
    for (auto tag = tags.begin(); tag != tags.end(); ++tag)
        if (tag.key().startsWith(QLatin1String("XMP-")) && !tag.key().startsWith(QLatin1String("XMP-x:"))
            && !tag.key().startsWith(QLatin1String("XMP-xmpNote:")))
            xmp.insert(tag.key(), tag.value());
    return xmp;
}

class JpegXmpTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // A camera's JPEG, upright after a quarter turn, whose XMP (written by exiftool) holds a title and
    // a rating, and the given text as its description.
    QString source(const QString& description = QString())
    {
        const QString path = file(QStringLiteral("source.jpg"));
        makeCameraJpeg(path, 64, 48, 6);
        QStringList arguments{QStringLiteral("-XMP-dc:Title=Quay"), QStringLiteral("-XMP-xmp:Rating=3")};
        if (!description.isEmpty()) {
            const QString text = file(QStringLiteral("description.txt"));
            writeAll(text, description.toUtf8());
            arguments << QStringLiteral("-XMP-dc:Description<=") + text;
        }
        exiftoolWrite(path, arguments);
        return path;
    }

    // The outputs of the source, a JPEG and a PNG, each with the log lines its write gave but the
    // one every PNG output of the camera's photo gives (a PNG holds no IPTC), checked here.
    struct Output {
        QString path;
        QStringList log;
    };
    QList<Output> outputs(const QString& source)
    {
        QList<Output> written;
        for (const auto& [name, format] : {std::pair{"out.jpg", ImageDestination::Format::Jpeg},
                                           std::pair{"out.png", ImageDestination::Format::Png}}) {
            const ImageSource in(source);
            EXPECT_TRUE(in.isValid());
            const QString path = file(QLatin1String(name));
            ImageDestination destination(path, format);
            destination.setProperties(in.properties().uprightCopy());
            LogCapture log;
            EXPECT_TRUE(destination.write(in.createImage())) << destination.errorString().toStdString();
            QStringList lines = log.lines();
            if (format == ImageDestination::Format::Png)
                EXPECT_TRUE(lines.removeOne(iptcLeftOutLine(path))) << lines.join('\n').toStdString();
            written.push_back({path, lines});
        }
        return written;
    }

private:
    QTemporaryDir m_dir;
};

// A second standard XMP segment, as some programs add one: its properties the first packet lacks
// reach the outputs; one the first holds with another value keeps the first's, and a second packet
// that cannot be read is named, each output's log line saying what it left out.
TEST_F(JpegXmpTest, OutputsCarryTheSecondXmpPacketsPropertiesAndNameWhatTheyCannot)
{
    const struct {
        const char* what;
        QString second;
        QJsonObject expected;
        const char* leftOut;
        int copies = 1;
    } cases[] = {
        {"properties of its own",
         QStringLiteral("<photoshop:Headline>Storm</photoshop:Headline><dc:subject><rdf:Bag><rdf:li>boat</rdf:li>"
                        "<rdf:li>sea</rdf:li></rdf:Bag></dc:subject>"),
         {{"XMP-dc:Title", "Quay"}, {"XMP-xmp:Rating", 3}, {"XMP-photoshop:Headline", "Storm"},
          {"XMP-dc:Subject", QJsonArray{"boat", "sea"}}},
         nullptr},
        {"a title of its own",
         QStringLiteral("<photoshop:Headline>Storm</photoshop:Headline><dc:title><rdf:Alt><rdf:li "
                        "xml:lang=\"x-default\">Pier</rdf:li></rdf:Alt></dc:title>"),
         {{"XMP-dc:Title", "Quay"}, {"XMP-xmp:Rating", 3}, {"XMP-photoshop:Headline", "Storm"}},
         "Xmp.dc.title of its source's XMP packet 2 (its first packet holds another value)"},
        {"a damaged packet", QStringLiteral("<photoshop:Headline>Storm</photoshop:Head>"),
         {{"XMP-dc:Title", "Quay"}, {"XMP-xmp:Rating", 3}},
         "1 of its source's 2 XMP packets (damaged: "},
        // Foreign input is bounded: 260 more packets of 64 KB are not read.
        {"packets over 16 MB", QStringLiteral("<photoshop:Headline>Storm</photoshop:Headline>"),
         {{"XMP-dc:Title", "Quay"}, {"XMP-xmp:Rating", 3}},
         "260 of its source's 261 XMP packets (they would take more than 16 MB)", 260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = source();
        QByteArray jpeg = readAll(path);
        const std::vector<JpegSegments::Segment> segments = JpegSegments::header(jpeg);
        const auto first = std::find_if(segments.begin(), segments.end(), [&](const JpegSegments::Segment& s) {
            return isSegment(jpeg, s, kXmpSignature);
        });
        ASSERT_NE(first, segments.end());
        QByteArray second = packet(c.second);
        // Padded as a writer leaves room in a packet; a large one fills its segment.
        if (c.copies > 1)
            second.insert(second.indexOf("<?xpacket end"), QByteArray(65000 - second.size(), ' '));
        for (int k = 0; k < c.copies; ++k)
            jpeg.insert(first->at + first->size, app1(kXmpSignature + second));
        writeAll(path, jpeg);
        ASSERT_EQ(XmpPackets::of(readAll(path)).size(), size_t(c.copies + 1));

        for (const Output& out : outputs(path)) {
            SCOPED_TRACE(out.path.toStdString());
            EXPECT_EQ(xmpOf(out.path), c.expected);
            if (out.path.endsWith(QLatin1String(".jpg")))
                EXPECT_EQ(XmpPackets::of(readAll(out.path)).size(), 1u);
            EXPECT_EQ(exiftoolRead(out.path).value("EXIF:Orientation").toInt(), 1);
            if (!c.leftOut) {
                EXPECT_TRUE(out.log.isEmpty()) << out.log.join('\n').toStdString();
                continue;
            }
            ASSERT_EQ(out.log.size(), 1) << out.log.join('\n').toStdString();
            EXPECT_TRUE(out.log.first().startsWith(out.path + " written without " + QLatin1String(c.leftOut)))
                << out.log.first().toStdString();
        }
    }
}

// Extended XMP as exiftool writes it for a description of 150 KB: the outputs carry the description
// beside the title and rating, a PNG in its one packet, a JPEG in extended XMP segments of its own
// that exiftool reads back whole; nothing is logged.
TEST_F(JpegXmpTest, OutputsCarryExtendedXmp)
{
    const QString description = QString(150000, QLatin1Char('w')) + QStringLiteral(" end");
    const QString path = source(description);
    ASSERT_FALSE(extendedSegments(readAll(path)).isEmpty());
    const QJsonObject expected{{"XMP-dc:Title", "Quay"}, {"XMP-xmp:Rating", 3}, {"XMP-dc:Description", description}};
    ASSERT_EQ(xmpOf(path), expected);

    for (const Output& out : outputs(path)) {
        SCOPED_TRACE(out.path.toStdString());
        EXPECT_TRUE(out.log.isEmpty()) << out.log.join('\n').toStdString();
        EXPECT_EQ(xmpOf(out.path), expected);
        const QByteArray written = readAll(out.path);
        const QJsonObject tags = exiftoolRead(out.path);
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
        EXPECT_FALSE(tags.contains("ExifTool:Warning")) << tags.value("ExifTool:Warning").toString().toStdString();
        if (out.path.endsWith(QLatin1String(".jpg"))) {
            ASSERT_EQ(XmpPackets::of(written).size(), 1u);
            EXPECT_LE(XmpPackets::of(written).front().size, 65504);
            EXPECT_GE(extendedSegments(written).size(), 2);
        } else {
            EXPECT_FALSE(tags.contains("XMP:HasExtendedXMP"));
        }
    }
}

// Extended XMP is foreign input: its parts must belong to the main packet's GUID, agree on the
// length and cover it exactly, and stay within 16 MB. Where they do not, the outputs carry the
// main packet and name the extended XMP as left out, with why.
TEST_F(JpegXmpTest, ExtendedXmpWhosePartsDoNotFitIsNamedAsLeftOut)
{
    const QString description = QString(150000, QLatin1Char('w'));
    // Each case changes the extended segments' contents (after their signature): GUID, full
    // length, offset, part.
    const struct {
        const char* what;
        std::function<void(QList<QByteArray>&)> change;
        const char* why;
    } cases[] = {
        {"a part missing", [](QList<QByteArray>& parts) { parts.removeAt(1); }, "a part of it is missing"},
        {"another GUID", [](QList<QByteArray>& parts) { for (QByteArray& p : parts) p[0] = p[0] == 'A' ? 'B' : 'A'; },
         "it belongs to no XMP packet of the file"},
        {"lengths that disagree", [](QList<QByteArray>& parts) { parts.last().replace(32, 4, be32(400000)); },
         "its parts disagree on its length"},
        {"a part beyond the length", [](QList<QByteArray>& parts) { parts.last().replace(36, 4, be32(0x7fff0000)); },
         "a part of it lies beyond its length"},
        {"a length over 16 MB",
         [](QList<QByteArray>& parts) { for (QByteArray& p : parts) p.replace(32, 4, be32(0x7fffffff)); },
         "it would take more than 16 MB"},
        {"parts that overlap", [](QList<QByteArray>& parts) { parts[1].replace(36, 4, be32(100)); },
         "its parts overlap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = source(description);
        QByteArray jpeg = readAll(path);
        const QList<JpegSegments::Segment> segments = extendedSegments(jpeg);
        ASSERT_GE(segments.size(), 3);
        QList<QByteArray> parts;
        for (const JpegSegments::Segment& s : segments)
            parts << jpeg.mid(s.at + 4 + kExtendedSignature.size(), s.size - 4 - kExtendedSignature.size());
        c.change(parts);
        QByteArray changed;
        for (const QByteArray& part : parts)
            changed += app1(kExtendedSignature + part);
        jpeg.replace(segments.first().at, segments.last().at + segments.last().size - segments.first().at, changed);
        writeAll(path, jpeg);

        for (const Output& out : outputs(path)) {
            SCOPED_TRACE(out.path.toStdString());
            EXPECT_EQ(out.log, QStringList{out.path + " written without its source's extended XMP (" + QLatin1String(c.why) + ")"});
            const QJsonObject xmp = xmpOf(out.path);
            EXPECT_EQ(xmp.value("XMP-dc:Title").toString(), "Quay");
            EXPECT_FALSE(xmp.contains("XMP-dc:Description"));
            EXPECT_TRUE(extendedSegments(readAll(out.path)).isEmpty());
        }
    }
}

}  // namespace
