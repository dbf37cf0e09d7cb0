#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korv::platform;
using namespace korv::test;

namespace {

QByteArray le(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

struct TiffEntry {
    quint16 tag;
    quint16 type;  // 2 ASCII, 4 LONG, 7 UNDEFINED
    QByteArray value;
};

// Appends an IFD (entries sorted by tag) and the values that do not fit in its entries.
quint32 appendIfd(QByteArray& out, const std::vector<TiffEntry>& entries)
{
    if (out.size() % 2)
        out.append('\0');
    const quint32 at = quint32(out.size());
    quint32 data = at + 2 + 12 * quint32(entries.size()) + 4;
    QByteArray values;
    out += le(quint32(entries.size()), 2);
    for (const TiffEntry& entry : entries) {
        const quint32 count = quint32(entry.value.size() / (entry.type == 4 ? 4 : 1));
        out += le(entry.tag, 2) + le(entry.type, 2) + le(count, 4);
        if (entry.value.size() <= 4) {
            out += entry.value + QByteArray(4 - entry.value.size(), '\0');
            continue;
        }
        out += le(data + quint32(values.size()), 4);
        values += entry.value;
        if (values.size() % 2)
            values.append('\0');
    }
    out += le(0, 4) + values;
    return at;
}

// An EXIF block (little-endian TIFF structure) with camera, date and a makernote of the given
// size in no known maker's layout.
QByteArray exifWithMakerNote(int makerNoteSize)
{
    QByteArray out("II*\0\0\0\0\0", 8);
    const quint32 exifIfd = appendIfd(
        out, {{0x9003, 2, QByteArray("2024:05:06 07:08:09", 20)}, {0x927C, 7, QByteArray(makerNoteSize, 'k')}});
    const quint32 ifd0 = appendIfd(
        out, {{0x010F, 2, QByteArray("KorvCam", 8)}, {0x0110, 2, QByteArray("K1", 3)}, {0x8769, 4, le(exifIfd, 4)}});
    out.replace(4, 4, le(ifd0, 4));
    return out;
}

QString fixture(const QString& folder, const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); }

ImageProperties cameraProperties(const QString& folder)
{
    const QString path = fixture(folder, "camera.jpg");
    makeCameraJpeg(path, 64, 48);
    return ImageSource(path).properties();
}

// What an output must hold and what its one log line (if any) must say.
struct Case {
    const char* name;
    std::function<ImageProperties(const QString& folder)> properties;
    ImageDestination::Format format;
    const char* leftOut;  // "XMP metadata (damaged"; empty when all is written and nothing is logged
    QStringList kept;     // exiftool keys the output holds
    QStringList gone;     // exiftool keys it does not
};

const QStringList kExif{QStringLiteral("EXIF:Make"), QStringLiteral("EXIF:Model"),
                        QStringLiteral("EXIF:DateTimeOriginal")};
const QStringList kGps{QStringLiteral("EXIF:GPSLatitude")};
const QStringList kIptc{QStringLiteral("IPTC:ObjectName")};
const QStringList kXmp{QStringLiteral("XMP:Title")};
const QStringList kMakerNote{QStringLiteral("EXIF:MakerNoteUnknownText")};

ImageProperties damagedXmp(const QString& folder)
{
    const QString path = fixture(folder, "damaged-xmp.jpg");
    makeDamagedXmpJpeg(path, 64, 48);
    return ImageSource(path).properties();
}

ImageProperties damagedIptc(const QString& folder)
{
    ImageProperties properties = cameraProperties(folder);
    // A keyword dataset that claims more bytes than the block has left.
    properties.setRawIptc(properties.rawIptc() + QByteArray("\x1c\x02\x19\x10\x00" "boat", 9));
    return properties;
}

ImageProperties damagedExif(const QString& folder)
{
    ImageProperties properties = cameraProperties(folder);
    properties.setRawExif(QByteArray("not a TIFF structure at all"));
    return properties;
}

ImageProperties largeMakerNote(const QString& folder)
{
    ImageProperties properties = cameraProperties(folder);
    properties.setRawExif(exifWithMakerNote(70000));
    return properties;
}

ImageProperties largeXmp(const QString& folder)
{
    ImageProperties properties = cameraProperties(folder);
    QByteArray packet = properties.rawXmp();
    const QByteArray title("<dc:title>");
    packet.insert(packet.indexOf(title), "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>"
                                             + QByteArray(70000, 'd') + "</rdf:li></rdf:Alt></dc:description>");
    properties.setRawXmp(packet);
    return properties;
}

// A TIFF photo whose EXIF holds four long texts: more than a JPEG's EXIF segment can take.
ImageProperties largeExif(const QString& folder)
{
    const QString path = fixture(folder, "large-exif.tiff");
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("xc:teal"), path});
    const QString text = QString(19000, QLatin1Char('t'));
    exiftoolWrite(path, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Model=K1"),
                         QStringLiteral("-EXIF:DateTimeOriginal=2024:05:06 07:08:09"),
                         QStringLiteral("-EXIF:ImageDescription=") + text, QStringLiteral("-EXIF:Artist=") + text,
                         QStringLiteral("-EXIF:Copyright=") + text, QStringLiteral("-EXIF:Software=") + text,
                         QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-XMP-dc:Title=Harbour at dawn")});
    return ImageSource(path).properties();
}

TEST(MetadataFallbackTest, ABlockThatCannotBeWrittenIsLeftOutAndTheRestWritten)
{
    using F = ImageDestination::Format;
    const char* const damagedXmpLine = "XMP metadata (damaged: XMP Toolkit error";
    const char* const damagedIptcLine = "IPTC metadata (damaged: IPTC dataset";
    const Case cases[] = {
        {"damaged XMP, JPEG", damagedXmp, F::Jpeg, damagedXmpLine, kExif + kGps + kIptc, kXmp},
        {"damaged XMP, TIFF", damagedXmp, F::Tiff, damagedXmpLine, kExif + kGps + kIptc, kXmp},
        // PNG takes the packet as it stands.
        {"damaged XMP, PNG", damagedXmp, F::Png, "", kExif + kGps + kXmp, {}},
        {"damaged IPTC, JPEG", damagedIptc, F::Jpeg, damagedIptcLine, kExif + kGps + kXmp, kIptc},
        {"damaged IPTC, TIFF", damagedIptc, F::Tiff, damagedIptcLine, kExif + kGps + kXmp, kIptc},
        {"damaged EXIF, JPEG", damagedExif, F::Jpeg, "EXIF metadata (damaged", kIptc + kXmp, kExif},
        {"damaged EXIF, TIFF", damagedExif, F::Tiff, "EXIF metadata (damaged", kIptc + kXmp, kExif},
        {"damaged EXIF, PNG", damagedExif, F::Png, "EXIF metadata (damaged", kXmp, kExif},
        // The makernote goes first: the EXIF around it stays.
        {"makernote too large for JPEG", largeMakerNote, F::Jpeg, "makernote (", kExif + kIptc + kXmp, kMakerNote},
        {"large makernote, TIFF", largeMakerNote, F::Tiff, "", kExif + kIptc + kXmp + kMakerNote, {}},
        // A JPEG takes XMP over the 64 KB of its segment as extended XMP.
        {"large XMP, JPEG", largeXmp, F::Jpeg, "", kExif + kGps + kIptc + kXmp, {}},
        {"large XMP, TIFF", largeXmp, F::Tiff, "", kExif + kGps + kIptc + kXmp, {}},
        // The EXIF block goes last, and only when nothing else lets it through.
        {"EXIF too large for JPEG", largeExif, F::Jpeg, "EXIF metadata (Size of Exif JPEG", kIptc + kXmp, kExif},
        {"large EXIF, TIFF", largeExif, F::Tiff, "", kExif + kIptc + kXmp, {}},
    };
    const Image picture(64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const ImageProperties properties = c.properties(dir.path());
        const QString out = dir.filePath(QStringLiteral("out"));
        ImageDestination destination(out, c.format);
        destination.setProperties(properties);
        LogCapture log;
        ASSERT_TRUE(destination.write(picture)) << destination.errorString().toStdString();

        const QJsonObject tags = exiftoolRead(out);
        for (const QString& key : c.kept)
            EXPECT_TRUE(tags.contains(key)) << "missing " << key.toStdString();
        for (const QString& key : c.gone)
            EXPECT_FALSE(tags.contains(key)) << "still there: " << key.toStdString();
        // A PNG holds no IPTC: its output names the IPTC it leaves out, last.
        QStringList lines = log.lines();
        if (c.format == F::Png && !properties.rawIptc().isEmpty())
            EXPECT_EQ(lines.isEmpty() ? QString() : lines.takeLast(), iptcLeftOutLine(out));
        if (!*c.leftOut) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        const std::string line = lines.first().toStdString();
        EXPECT_EQ(line.rfind(out.toStdString() + " written without its ", 0), 0u) << line;
        EXPECT_NE(line.find(c.leftOut), std::string::npos) << line;
    }
}

}  // namespace
