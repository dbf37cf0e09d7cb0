// A photo whose XMP holds a text that begins with "type=" (a person's words, which Exiv2 would
// take for a type) keeps its XMP whole in every output, and its EXIF, orientation and IPTC with
// it, at any file size.
#include "engine/QVImageHandling.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

// These are ExifTool arguments. Headline and CreatorAddress start with the text type=. Giving
// Subject twice makes a list of two, which expectTypedXmp reads back as an array.
const QStringList kTypedXmp = {QStringLiteral("-XMP-photoshop:Headline=type=Foo x"),
                               QStringLiteral("-XMP-dc:Subject=boat"),
                               QStringLiteral("-XMP-dc:Subject=sea"),
                               QStringLiteral("-XMP-xmp:Rating=4"),
                               QStringLiteral("-XMP-lr:HierarchicalSubject=places|sea"),
                               QStringLiteral("-XMP-iptcCore:CreatorAddress=type=Bag Ann Vos")};

// Shared by both tests: every value written from kTypedXmp must come back exactly, with its type=
// prefix included.
void expectTypedXmp(const QJsonObject& tags)
{
    EXPECT_EQ(tags.value("XMP:Headline").toString(), "type=Foo x");
    EXPECT_EQ(tags.value("XMP:Subject").toArray(), (QJsonArray{"boat", "sea"}));
    EXPECT_EQ(tags.value("XMP:Rating").toInt(), 4);
    EXPECT_EQ(tags.value("XMP:HierarchicalSubject").toString(), "places|sea");
    EXPECT_EQ(tags.value("XMP:CreatorAddress").toString(), "type=Bag Ann Vos");
}

class TypedXmpTextsTest : public ::testing::Test {
protected:
    // Returns the base path plus the extension the caller expects, because the engine is given
    // only the base and adds the extension itself. The answer is only EXPECTed, so a failed resize
    // shows up again when the returned file is read.
    QString resize(const QString& photo, int width, const QString& identifier, const QString& extension)
    {
        const QString base = dir.filePath(QStringLiteral("resized"));
        const QString answer = engine.hScalePhotosPercentage(photo, base, width, 0, identifier, QStringLiteral("8"),
                                                             QStringLiteral("jpg"), QStringLiteral("jpg"),
                                                             QStringLiteral("public.jpeg"), identifier);
        EXPECT_EQ(answer.toStdString(), "OK");
        return base + extension;
    }

    QTemporaryDir dir;
    QVImageHandling engine;
};

// Outputs written by Exiv2 (JPEG, TIFF) and by libvips' encoders (PNG) alike; the XMP orientation
// becomes the upright picture's.
TEST_F(TypedXmpTextsTest, EveryOutputOfAResizeKeepsTheWholeXmp)
{
    const QString photo = dir.filePath(QStringLiteral("typed.jpg"));
    makeCameraJpeg(photo, 640, 480, 6);
    // With #=, ExifTool writes the number 6 as it stands rather than as a word, so the XMP also
    // says the picture lies on its side.
    exiftoolWrite(photo, QStringList(kTypedXmp) << QStringLiteral("-XMP-tiff:Orientation#=6"));
    const struct {
        const char* identifier;
        const char* extension;
    } outputs[] = {{"public.jpeg", ".jpg"}, {"public.tiff", ".tiff"}, {"public.png", ".png"}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.identifier);
        LogCapture log;
        const QString file = resize(photo, 240, QString::fromLatin1(output.identifier),
                                    QString::fromLatin1(output.extension));
        // 640 × 480 stored at orientation 6 is 480 × 640 upright, and width 240 halves that to 240
        // × 320.
        EXPECT_EQ(identify(file, QStringLiteral("%w %h")), QStringLiteral("240 320"));
        const QJsonObject tags = exiftoolRead(file);
        expectTypedXmp(tags);
        EXPECT_EQ(tags.value("XMP:Title").toString(), "Harbour at dawn");
        // The pixels are upright now, so the orientation kept must be 1; otherwise a viewer would
        // turn them a second time.
        EXPECT_EQ(tags.value("XMP:Orientation").toInt(), 1);
        EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam");
        // A PNG holds no IPTC, and its output says so.
        EXPECT_EQ(log.lines(), QLatin1String(output.extension) == QLatin1String(".png") ? QStringList{iptcLeftOutLine(file)}
                                                                                        : QStringList{});
    }
}

// Larger than any photo's metadata is read into memory for; stored on its side.
TEST_F(TypedXmpTextsTest, ALargeTiffIsResizedUprightWithItsEveryBlock)
{
    // Uncompressed, 5200 × 5000 × 3 bytes is 78,000,000 bytes, about 74 MiB, which the ASSERT
    // below checks is over 64 MiB.
    const QString photo = dir.filePath(QStringLiteral("large.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("5200x5000"), QStringLiteral("xc:gray50"),
             QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("-type"), QStringLiteral("TrueColor"),
             QStringLiteral("-compress"), QStringLiteral("none"), photo});
    exiftoolWrite(photo, QStringList(kTypedXmp)
                             << QStringLiteral("-EXIF:Orientation#=6") << QStringLiteral("-EXIF:Make=KorvCam")
                             << QStringLiteral("-IPTC:Caption-Abstract=Quay at night"));
    ASSERT_GT(QFileInfo(photo).size(), qint64(64) << 20);

    LogCapture log;
    const QString file = resize(photo, 400, QStringLiteral("public.jpeg"), QStringLiteral(".jpg"));
    // Upright, the picture is 5000 × 5200, and width 400 gives a height of 5200 × 400 / 5000 =
    // 416.
    EXPECT_EQ(identify(file, QStringLiteral("%w %h")), QStringLiteral("400 416"));
    const QJsonObject tags = exiftoolRead(file);
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
    EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam");
    EXPECT_EQ(tags.value("IPTC:Caption-Abstract").toString(), "Quay at night");
    expectTypedXmp(tags);
    // Nothing may be logged here, not even the IPTC note a PNG output produces. The captured lines
    // are printed if this fails.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
