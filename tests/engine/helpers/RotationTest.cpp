/*
 * Tests the entry points of QVImageHandling that turn or mirror a picture file in place, and the
 * batch rotation that writes a new file from panel settings. Each call returns a status text and
 * also leaves it in storeResult, with storeReason explaining refusals and failures, so the tests
 * check both. Pixels are read back without automatic orientation, colours are named by coarse
 * matching and metadata is read with exiftool; listing the folder after each edit shows that no
 * temporary file is left. The helpers near the top build JPEGs carrying a second picture behind an
 * MPF index, to check that trailing data survives a turn.
 */
#include "engine/QVImageHandling.h"
#include "platform/ui/ColorWell.h"
#include "support/Fixtures.h"
#include "support/InPlaceKinds.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

const QString kOK = QStringLiteral("OK");
const QString kNotSupported = QStringLiteral("Not Supported");

// The pixels as stored in the file, read by Qt's own decoders.
QImage storedPixels(const QString& path)
{
    // With automatic transform off the pixels come back as stored, so an orientation tag left
    // behind could not hide a wrong turn.
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

QString colourName(QRgb c)
{
    const struct {
        const char* name;
        int r, g, b;
    } named[] = {{"red", 255, 0, 0}, {"lime", 0, 255, 0}, {"blue", 0, 0, 255}, {"yellow", 255, 255, 0}};
    // Each channel may be up to 39 off, which absorbs JPEG loss inside a flat colour area.
    for (const auto& n : named)
        if (std::abs(qRed(c) - n.r) < 40 && std::abs(qGreen(c) - n.g) < 40 && std::abs(qBlue(c) - n.b) < 40)
            return QLatin1String(n.name);
    // Unmatched colours print as numbers, so a failing layout shows what was found.
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// "W×H: top-left top-right bottom-left bottom-right" of the stored pixels.
QString layout(const QString& path)
{
    // The four samples sit at the centres of the quadrants, away from the borders where JPEG
    // blends neighbouring colours.
    const QImage image = storedPixels(path);
    const int w = image.width();
    const int h = image.height();
    return QStringLiteral("%1x%2: %3 %4 %5 %6")
        .arg(w)
        .arg(h)
        .arg(colourName(image.pixel(w / 4, h / 4)), colourName(image.pixel(3 * w / 4, h / 4)),
             colourName(image.pixel(w / 4, 3 * h / 4)), colourName(image.pixel(3 * w / 4, 3 * h / 4)));
}

// A little-endian MPF index (APP2) of two pictures, the second starting `secondAt` bytes after
// the index's TIFF header.
QByteArray mpfSegment(quint32 firstSize, quint32 secondAt, quint32 secondSize)
{
    // The explicit length keeps the embedded zero bytes; the marker text is followed by a
    // little-endian TIFF header.
    QByteArray body("MPF\0II*\0", 8);
    // Low byte first, matching the II byte order declared above.
    auto put16 = [&](quint32 v) { body.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto put32 = [&](quint32 v) { put16(v & 0xffff); put16(v >> 16); };
    // The first IFD starts right after the 8-byte TIFF header; offsets in the index count from
    // that header.
    put32(8);  // the first IFD
    put16(3);
    // Each entry is 12 bytes: tag, type, count and a value that fits in four bytes; the comma
    // operator only chains the puts.
    put16(0xB000), put16(7), put32(4), body.append("0100");
    put16(0xB001), put16(4), put32(1), put32(2);
    // Count 32 covers the two 16-byte entries appended after the IFD, and the offset 8 + 2 + 36 +
    // 4 = 50 points just past the IFD and its next-IFD word.
    put16(0xB002), put16(7), put32(32), put32(8 + 2 + 3 * 12 + 4);
    // Zero: there is no further IFD.
    put32(0);
    // Each 16-byte entry holds a first word, the picture's size, its offset from the TIFF header
    // and a zero word; the first picture sits at offset 0.
    put32(0x20030000), put32(firstSize), put32(0), put32(0);
    put32(0x00010002), put32(secondSize), put32(secondAt), put32(0);
    QByteArray segment("\xff\xe2", 2);
    // The big-endian length counts its own two bytes and the body but not the marker: the body
    // here is always 86 bytes, so the length is 88 and the whole segment 90.
    segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xff));
    return segment + body;
}

// A JPEG followed by a second JPEG that its MPF index names, as cameras store a preview.
QByteArray withMpfPicture(const QByteArray& first, const QByteArray& second)
{
    // The TIFF header follows the marker, the length and "MPF\0" of the segment put after SOI.
    constexpr quint32 kTiffAt = 2 + 4 + 4;
    // The segment's size does not depend on its values, so one built from zeros gives the final
    // size. With a 5000-byte first picture, firstSize is 5090.
    const quint32 firstSize = quint32(first.size() + mpfSegment(0, 0, 0).size());
    // The segment goes right after SOI; in the same example the second picture starts at byte
    // 5090, which is 5080 from the TIFF header at byte 10.
    return first.left(2) + mpfSegment(firstSize, firstSize - kTiffAt, quint32(second.size())) + first.mid(2) + second;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate, so that writing bytes over an existing file leaves none of its old tail.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// One engine per test: storeResult and storeReason keep the last call's values, and several tests
// call it many times in a row.
class RotationTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // The folder argument is passed with a trailing slash.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // Hidden files are listed too, so a leftover hidden temporary file would fail the comparisons.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Every in-place edit must write orientation 1, since the pixels are then upright, and keep
    // the listed camera, date, position, IPTC and XMP tags.
    static void expectCameraMetadata(const QString& file)
    {
        const QJsonObject tags = exiftoolRead(file);
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:DateTimeOriginal")).toString(),
                  QStringLiteral("2024:05:06 07:08:09"));
        EXPECT_NEAR(tags.value(QStringLiteral("EXIF:GPSLatitude")).toDouble(), 59.9, 1e-4);
        EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
        EXPECT_EQ(tags.value(QStringLiteral("XMP:Title")).toString(), QStringLiteral("Harbour at dawn"));
    }

    QTemporaryDir dir;
    QVImageHandling engine;
};

enum class Edit { Rotate, FlipHorizontal, FlipVertical };

// Flips ignore the angle; the final return is reached only for a value outside the three
// enumerators.
QString apply(QVImageHandling& engine, Edit edit, const QString& file, const QString& folder, const QString& angle)
{
    switch (edit) {
    case Edit::Rotate: return engine.hRotatePicture(file, folder, angle);
    case Edit::FlipHorizontal: return engine.hFlipHorizontalPicture(file, folder);
    case Edit::FlipVertical: return engine.hFlipVerticalPicture(file, folder);
    }
    return {};
}

// Stored as 4000 × 3000: red, lime / blue, yellow. With orientation 6 a person sees it as
// 3000 × 4000: blue, red / yellow, lime.
TEST_F(RotationTest, InPlaceEditsTurnThePictureAsSeen)
{
    // Positive angles turn counter-clockwise: orientation 1 with 90 moves the top-right lime to
    // the top left, giving lime yellow / red blue, and -270 lands the same. With orientation 6
    // each edit applies to the picture as seen, blue red / yellow lime.
    const struct {
        int orientation;
        Edit edit;
        const char* angle;
        const char* expected;
    } cases[] = {
        {1, Edit::Rotate, "90", "3000x4000: lime yellow red blue"},
        {1, Edit::Rotate, "-90", "3000x4000: blue red yellow lime"},
        {1, Edit::Rotate, "180", "4000x3000: yellow blue lime red"},
        {1, Edit::Rotate, "-270", "3000x4000: lime yellow red blue"},
        {1, Edit::FlipHorizontal, "", "4000x3000: lime red yellow blue"},
        {1, Edit::FlipVertical, "", "4000x3000: blue yellow red lime"},
        {6, Edit::FlipHorizontal, "", "3000x4000: red blue lime yellow"},
        {6, Edit::FlipVertical, "", "3000x4000: yellow lime blue red"},
        {6, Edit::Rotate, "90", "4000x3000: red lime blue yellow"},
        {6, Edit::Rotate, "-90", "4000x3000: yellow blue lime red"},
        // Not a number: no turn, but the picture is stored upright from now on.
        {6, Edit::Rotate, "abc", "3000x4000: blue red yellow lime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("orientation %1, edit %2 %3")
                         .arg(c.orientation)
                         .arg(int(c.edit))
                         .arg(QLatin1String(c.angle))
                         .toStdString());
        const QString photo = path(QStringLiteral("photo.jpg"));
        // Each case writes the photo afresh over the one before.
        makeCameraJpeg(photo, 4000, 3000, c.orientation);
        ASSERT_EQ(apply(engine, c.edit, photo, folder(), QLatin1String(c.angle)), kOK);
        EXPECT_EQ(engine.storeResult, kOK);
        EXPECT_EQ(layout(photo), QLatin1String(c.expected));
        expectCameraMetadata(photo);
        // Written atomically: nothing but the photo is left in its folder.
        EXPECT_EQ(files(), QStringList{QStringLiteral("photo.jpg")});
    }
}

TEST_F(RotationTest, FourQuarterTurnsGiveBackTheSamePixels)
{
    const QString photo = path(QStringLiteral("photo.jpg"));
    makeCameraJpeg(photo, 4000, 3000, 1);
    const QImage before = storedPixels(photo);
    // The angles add up to 360 degrees; degrees() reports the angle of the last call as a number.
    for (const char* angle : {"90", "90", "-90", "180", "-90", "90", "90"}) {
        ASSERT_EQ(engine.hRotatePicture(photo, folder(), QLatin1String(angle)), kOK);
        EXPECT_EQ(engine.degrees(), QString::fromLatin1(angle).toDouble());
    }
    // The stored pixels must match bit for bit, not within a tolerance.
    EXPECT_TRUE(storedPixels(photo) == before);
    expectCameraMetadata(photo);
}

TEST_F(RotationTest, QuarterTurnsAndMirrorsKeepEachKindOfFileWhatItIs)
{
    QTemporaryDir originals;
    // Each kind is made once and saved in originals; every move starts again from that copy, so
    // the moves do not pile up.
    for (const InPlaceKind& kind : inPlaceKinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        const QString photo = path(kind.name);
        const QString before = originals.filePath(kind.name);
        kind.make(photo);
        ASSERT_TRUE(QFile::copy(photo, before));
        const struct {
            InPlaceMove move;
            Edit edit;
        } moves[] = {{InPlaceMove::TurnRight, Edit::Rotate},
                     {InPlaceMove::MirrorLeftRight, Edit::FlipHorizontal},
                     {InPlaceMove::MirrorTopBottom, Edit::FlipVertical}};
        for (const auto& m : moves) {
            QFile::remove(photo);
            ASSERT_TRUE(QFile::copy(before, photo));
            // -90 is a quarter turn clockwise, the TurnRight move; the flips ignore it.
            ASSERT_EQ(apply(engine, m.edit, photo, folder(), QStringLiteral("-90")), kOK)
                << engine.storeReason.toStdString();
            EXPECT_TRUE(engine.storeReason.isEmpty());
            expectMovedAndKept(kind, m.move, before, photo, originals.path());
        }
        // Only kinds checked by the Exact or Jpegtran oracle run the round trip, which needs
        // identical pixels at the end.
        if (kind.oracle == InPlaceKind::Oracle::Exact || kind.oracle == InPlaceKind::Oracle::Jpegtran) {
            // Four turns right bring back the very same pixels.
            QFile::remove(photo);
            ASSERT_TRUE(QFile::copy(before, photo));
            for (int turn = 0; turn < 4; ++turn)
                ASSERT_EQ(engine.hRotatePicture(photo, folder(), QStringLiteral("-90")), kOK);
            EXPECT_TRUE(samePixels(before, photo));
            // The loader libvips picks must be unchanged, showing the file format itself was kept.
            EXPECT_EQ(vipsHeader(photo, QStringLiteral("vips-loader")), vipsHeader(before, QStringLiteral("vips-loader")));
        }
    }
    // Written through temporary files in the folder, none of which is left.
    EXPECT_EQ(files().size(), inPlaceKinds().size());
}

TEST_F(RotationTest, StatedSizeResolutionAndThumbnailFollowTheTurnedPixels)
{
    const QString thumbnail = path(QStringLiteral("thumbnail.jpg.part"));
    // The JPEG: prefix sets the format, since the .part name does not show it.
    convert({QStringLiteral("-size"), QStringLiteral("16x12"), QStringLiteral("xc:blue"), QStringLiteral("JPEG:") + thumbnail});
    // A size that allows a lossless turn, and one that does not.
    for (const char* size : {"64x48", "70x50"}) {
        SCOPED_TRACE(size);
        const QString photo = path(QStringLiteral("stated.jpg"));
        convert({QStringLiteral("-size"), QLatin1String(size), QStringLiteral("gradient:red-blue"), QStringLiteral("-density"),
                 QStringLiteral("300x150"), QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), photo});
        const QStringList sides = QString::fromLatin1(size).split(QLatin1Char('x'));
        exiftoolWrite(photo, {QStringLiteral("-EXIF:XResolution=300"), QStringLiteral("-EXIF:YResolution=150"),
                              QStringLiteral("-EXIF:ExifImageWidth=") + sides[0],
                              QStringLiteral("-EXIF:ExifImageHeight=") + sides[1],
                              QStringLiteral("-ThumbnailImage<=") + thumbnail});
        // A quarter turn must swap the stated EXIF width and height and the X and Y resolutions:
        // 300 × 150 becomes 150 × 300 in both EXIF and JFIF.
        ASSERT_EQ(engine.hRotatePicture(photo, folder(), QStringLiteral("-90")), kOK);
        const QJsonObject tags = exiftoolRead(photo);
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:ExifImageWidth")).toInt(), sides[1].toInt());
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:ExifImageHeight")).toInt(), sides[0].toInt());
        for (const char* group : {"EXIF", "JFIF"}) {
            EXPECT_EQ(tags.value(QLatin1String(group) + QStringLiteral(":XResolution")).toInt(), 150) << group;
            EXPECT_EQ(tags.value(QLatin1String(group) + QStringLiteral(":YResolution")).toInt(), 300) << group;
        }
        // The old thumbnail would show the picture as it was.
        EXPECT_TRUE(tags.value(QStringLiteral("EXIF:ThumbnailImage")).isUndefined());
    }

    // Removed so that the folder holds only the files of the part below.
    QFile::remove(thumbnail);
    QFile::remove(path(QStringLiteral("stated.jpg")));

    // A PNG or WebP whose EXIF says it lies on its side is mirrored as seen and written upright.
    const QString camera = path(QStringLiteral("side.jpg"));
    makeCameraJpeg(camera, 64, 48, 6);
    for (const char* name : {"side.png", "side.webp"}) {
        SCOPED_TRACE(name);
        const QString side = path(QLatin1String(name));
        // Lossless WebP keeps the colours close enough to be named; the define matters only to the
        // WebP output.
        convert({camera, QStringLiteral("-define"), QStringLiteral("webp:lossless=true"), side});
        exiftoolWrite(side, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Orientation#=6")});
        ASSERT_EQ(engine.hFlipHorizontalPicture(side, folder()), kOK) << engine.storeReason.toStdString();
        // Seen with orientation 6 the 48 × 64 picture is blue red / yellow lime; mirrored left to
        // right it becomes red blue / lime yellow, now stored that way.
        EXPECT_EQ(layout(side), QStringLiteral("48x64: red blue lime yellow"));
        const QJsonObject tags = exiftoolRead(side);
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
        // No CRC warning: the PNG chunks rewritten along with the metadata must carry valid
        // checksums.
        EXPECT_FALSE(runTool(QStringLiteral("exiftool"), {QStringLiteral("-validate"), QStringLiteral("-warning"), side})
                         .out.contains("CRC"));
    }
}

TEST_F(RotationTest, PartialBlocksAreReencodedAtHighQuality)
{
    // 4:2:0 blocks are 16 pixels; 1001 × 751 leaves partial blocks on both edges.
    const QString photo = path(QStringLiteral("odd.jpg"));
    // Quadrants red, lime / blue, yellow, split at column 500 and row 376.
    convert({QStringLiteral("-size"), QStringLiteral("1001x751"), QStringLiteral("xc:red"), QStringLiteral("-fill"),
             QStringLiteral("lime"), QStringLiteral("-draw"), QStringLiteral("rectangle 500,0 1000,375"),
             QStringLiteral("-fill"), QStringLiteral("blue"), QStringLiteral("-draw"),
             QStringLiteral("rectangle 0,376 499,750"), QStringLiteral("-fill"), QStringLiteral("yellow"),
             QStringLiteral("-draw"), QStringLiteral("rectangle 500,376 1000,750"), QStringLiteral("-sampling-factor"),
             QStringLiteral("2x2"), QStringLiteral("-quality"), QStringLiteral("80"), photo});
    exiftoolWrite(photo, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Orientation#=3"),
                          QStringLiteral("-EXIF:DateTimeOriginal=2024:05:06 07:08:09")});
    // Seen as stored turned half way round: yellow, blue / lime, red. A quarter turn to the left.
    ASSERT_EQ(engine.hRotatePicture(photo, folder(), QStringLiteral("90")), kOK);
    // Turned 90 degrees counter-clockwise from yellow blue / lime red, the top-right blue moves to
    // the top left, giving blue red / yellow lime at 751 × 1001.
    EXPECT_EQ(layout(photo), QStringLiteral("751x1001: blue red yellow lime"));
    // The source was saved at quality 80, so a result of 95 or more shows the re-encoding did not
    // reuse the low quality.
    EXPECT_GE(identify(photo, QStringLiteral("%Q")).toInt(), 95);
    const QJsonObject tags = exiftoolRead(photo);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("odd.jpg")});
}

TEST_F(RotationTest, OtherAnglesTurnOnALargerCanvas)
{
    const QString photo = path(QStringLiteral("square.png"));
    convert({QStringLiteral("-size"), QStringLiteral("1000x1000"), QStringLiteral("xc:gray50"), photo});
    // A 45-degree turn needs a square of side 1000 × √2 = 1414.2, cut to 1414; the corners outside
    // the turned square stay transparent.
    ASSERT_EQ(engine.hRotatePicture(photo, folder(), QStringLiteral("45")), kOK);
    EXPECT_EQ(identify(photo, QStringLiteral("%w %h")), QStringLiteral("1414 1414"));
    for (const auto& [x, y] : {std::pair{2, 2}, {1411, 2}, {2, 1411}, {1411, 1411}})
        EXPECT_TRUE(pixelAt(photo, x, y).endsWith(QLatin1String(",0"))) << x << "," << y;
    // The centre, and a point 5 rows below the top tip at (707, 0), lie inside the turned square
    // and keep the opaque grey.
    EXPECT_EQ(pixelAt(photo, 707, 707), QStringLiteral("127,127,127,255"));
    EXPECT_EQ(pixelAt(photo, 707, 5), QStringLiteral("127,127,127,255"));
}

TEST_F(RotationTest, QuarterTurnsOfOtherTypesMovePixelsExactly)
{
    const QString photo = path(QStringLiteral("positions.png"));
    // Each pixel encodes its own position, x × 8 in red and y × 12 in green, so any misplaced
    // pixel shows as a wrong value.
    QImage positions(30, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            positions.setPixel(x, y, qRgba(x * 8, y * 12, 77, 255));
    ASSERT_TRUE(positions.save(photo));
    ASSERT_EQ(engine.hRotatePicture(photo, folder(), QStringLiteral("90")), kOK);
    // Counter-clockwise: the top right corner comes to the top left.
    const QImage turned = storedPixels(photo);
    ASSERT_EQ(turned.size(), QSize(20, 30));
    // Turning 30 × 20 counter-clockwise puts source column 29 − y in row y: turned (0, 0) comes
    // from positions (29, 0).
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(turned.pixel(x, y), positions.pixel(29 - y, x)) << x << "," << y;
    // After a vertical flip row 0 comes from turned row 29, which holds source column 0, so the
    // top-left pixel is the original top-left again.
    ASSERT_EQ(engine.hFlipVerticalPicture(photo, folder()), kOK);
    EXPECT_EQ(storedPixels(photo).pixel(0, 0), positions.pixel(0, 0));
}

TEST_F(RotationTest, SeveralFramesPagesOrUnusualLayoutsAreNotSupportedAndStayUntouched)
{
    const QString gif = path(QStringLiteral("moving.gif"));
    convert({QStringLiteral("-delay"), QStringLiteral("10"), QStringLiteral("-size"), QStringLiteral("40x20"),
             QStringLiteral("xc:red"), QStringLiteral("xc:blue"), gif});
    const QString tiff = path(QStringLiteral("pages.tiff"));
    convert({QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:red"), QStringLiteral("xc:lime"),
             QStringLiteral("xc:blue"), tiff});
    // One picture, but its colour planes stored one after the other: no writer here keeps that.
    const QString planes = path(QStringLiteral("planes.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("gradient:red-blue"),
             QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("-interlace"), QStringLiteral("plane"), planes});
    const QString jpegWithAlpha = path(QStringLiteral("jpeg-alpha.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:none"), QStringLiteral("-fill"),
             QStringLiteral("red"), QStringLiteral("-draw"), QStringLiteral("rectangle 0,0 9,9"), QStringLiteral("-compress"),
             QStringLiteral("jpeg"), jpegWithAlpha});
    // Each file pairs with the exact reason it is refused and the angles tried; 45 is tried only
    // on the animation and the pages.
    const struct {
        QString file;
        const char* reason;
        QStringList angles;
    } cases[] = {
        {jpegWithAlpha, "its TIFF layout (JPEG compression with alpha) cannot be written back the same", {"90"}},
        {gif, "it is an animation with several frames", {"90", "180", "45"}},
        {tiff, "it is a TIFF file with several pages, and turning one would lose the others", {"90", "180", "45"}},
        {planes, "its TIFF layout (separate planes) cannot be written back the same", {"90", "180"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString before = sha256(c.file);
        for (const QString& angle : c.angles) {
            // Every angle is refused with the same reason, and no write happens.
            EXPECT_EQ(engine.hRotatePicture(c.file, folder(), angle), kNotSupported);
            EXPECT_EQ(engine.storeResult, kNotSupported);
            EXPECT_EQ(engine.storeReason, QLatin1String(c.reason));
        }
        for (Edit edit : {Edit::FlipHorizontal, Edit::FlipVertical}) {
            EXPECT_EQ(apply(engine, edit, c.file, folder(), QString()), kNotSupported);
            EXPECT_EQ(engine.storeReason, QLatin1String(c.reason));
        }
        // The hash shows each file untouched, and the count of 4 below that no temporary file was
        // left.
        EXPECT_EQ(sha256(c.file), before);
    }
    EXPECT_EQ(files().size(), 4);
}

TEST_F(RotationTest, TurnsByOtherAnglesRefuseWhatTheirCanvasCannotHold)
{
    QTemporaryDir originals;
    for (const InPlaceKind& kind : inPlaceKinds()) {
        // Only kinds whose names start with deep or cmyk: a turn by other than a quarter needs a
        // new canvas, which cannot keep their bit depth or colour model.
        if (!kind.name.startsWith(QLatin1String("deep")) && !kind.name.startsWith(QLatin1String("cmyk")))
            continue;
        SCOPED_TRACE(kind.name.toStdString());
        const QString photo = path(kind.name);
        kind.make(photo);
        const QString before = sha256(photo);
        EXPECT_EQ(engine.hRotatePicture(photo, folder(), QStringLiteral("30")), kNotSupported);
        EXPECT_EQ(engine.storeReason, QStringLiteral("turning it by 30 degrees would lose its bit depth or colour model"));
        EXPECT_EQ(sha256(photo), before);
    }
    // A PNG named .jpg stays a PNG when turned by any angle.
    const QString named = path(QStringLiteral("alpha-png.jpg"));
    // The first kind, written under a .jpg name; the format is taken from the content, so the
    // turned file still loads through pngload.
    inPlaceKinds().front().make(named);
    ASSERT_EQ(engine.hRotatePicture(named, folder(), QStringLiteral("30")), kOK);
    EXPECT_EQ(vipsHeader(named, QStringLiteral("vips-loader")), QStringLiteral("pngload"));
}

TEST_F(RotationTest, ATruncatedPictureIsNeverWrittenBack)
{
    for (const char* name : {"cut.jpg", "cut-odd.jpg", "cut.png", "cut.tif"}) {
        SCOPED_TRACE(name);
        const QString photo = path(QLatin1String(name));
        const bool odd = QLatin1String(name).contains(QLatin1String("odd"));
        // 400 × 304 turns block by block and 401 × 301 is encoded again, so both paths meet the
        // cut data.
        convert({QStringLiteral("-size"), QLatin1String(odd ? "401x301" : "400x304"), QStringLiteral("plasma:"), photo});
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Keeps the first two thirds of the bytes.
        ASSERT_TRUE(file.resize(file.size() * 2 / 3));
        file.close();
        const QString before = sha256(photo);
        // "Failed", or nothing where even the header cannot be read.
        EXPECT_NE(engine.hRotatePicture(photo, folder(), QStringLiteral("-90")), kOK);
        // Whatever text is returned, storeResult holds Failed in every case here.
        EXPECT_EQ(engine.storeResult, QStringLiteral("Failed"));
        EXPECT_FALSE(engine.storeReason.isEmpty());
        EXPECT_EQ(sha256(photo), before);
        // Removed, so the final check shows that no temporary file was left.
        QFile::remove(photo);
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(RotationTest, WhatFollowsAJpegsPictureStaysAfterTheTurnedOne)
{
    const QString preview = path(QStringLiteral("preview.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("160x120"), QStringLiteral("plasma:"), preview});
    const QByteArray second = readAll(preview);
    // Twelve bytes of an ftyp box header and 5000 filler bytes: 5012 bytes appended after the
    // JPEG.
    const QByteArray video = QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(5000, 'v');
    // 400 × 304 turns block by block; 401 × 301 is encoded again.
    for (const char* size : {"400x304", "401x301"}) {
        for (const bool mpf : {true, false}) {
            const QString photo = path(QStringLiteral("%1-%2.jpg").arg(QLatin1String(size), mpf ? "mpf" : "video"));
            SCOPED_TRACE(photo.toStdString());
            convert({QStringLiteral("-size"), QLatin1String(size), QStringLiteral("plasma:"), photo});
            if (mpf) {
                writeAll(photo, withMpfPicture(readAll(photo), second));
            } else {
                // The offset counts back from the end of the file, so it is the size of the
                // appended bytes, 5012; they are appended only after exiftool has rewritten the
                // file.
                exiftoolWrite(photo, {QStringLiteral("-XMP-GCamera:MicroVideo=1"),
                                      QStringLiteral("-XMP-GCamera:MicroVideoOffset=%1").arg(video.size())});
                writeAll(photo, readAll(photo) + video);
            }
            // The built file must validate before the turn, so any warning afterwards comes from
            // the turn.
            ASSERT_EQ(
                runTool(QStringLiteral("exiftool"), {QStringLiteral("-validate"), QStringLiteral("-s3"), photo}).out.trimmed(),
                "OK");

            EXPECT_EQ(engine.hRotatePicture(photo, folder(), QStringLiteral("-90")), kOK)
                << engine.storeReason.toStdString();
            const QStringList sides = QString::fromLatin1(size).split(QLatin1Char('x'));
            EXPECT_EQ(identify(photo, QStringLiteral("%w %h")), sides[1] + QLatin1Char(' ') + sides[0]);
            const ToolResult validate = runTool(
                QStringLiteral("exiftool"), {QStringLiteral("-validate"), QStringLiteral("-warning"), QStringLiteral("-a"), photo});
            EXPECT_EQ(validate.out.trimmed(), "Validate                        : OK");
            if (mpf) {
                // The second picture is extracted through the rewritten MPF index, which must
                // point at it after the first picture's bytes have changed.
                const ToolResult extracted = runTool(QStringLiteral("exiftool"),
                                                     {QStringLiteral("-b"), QStringLiteral("-MPImage2:PreviewImage"), photo});
                EXPECT_TRUE(extracted.out == second) << extracted.out.size() << " bytes";
            } else {
                EXPECT_TRUE(readAll(photo).endsWith(video));
                EXPECT_EQ(exiftoolRead(photo).value(QStringLiteral("XMP:MicroVideoOffset")).toInt(), video.size());
            }
        }
    }
}

TEST_F(RotationTest, TheFileIsNeverWrittenThroughALink)
{
    QTemporaryDir elsewhere;
    // The real file lives in another folder; the working folder holds only a symbolic link to it.
    const QString real = elsewhere.filePath(QStringLiteral("real.jpg"));
    makeCameraJpeg(real, 64, 48, 1);
    const QString before = sha256(real);
    const QString link = path(QStringLiteral("link.jpg"));
    ASSERT_TRUE(QFile::link(real, link));
    for (Edit edit : {Edit::Rotate, Edit::FlipHorizontal}) {
        // The link is refused rather than followed: the target's hash, the link itself and the
        // folder listing all stay as before.
        EXPECT_EQ(apply(engine, edit, link, folder(), QStringLiteral("90")), QStringLiteral("Failed"));
        EXPECT_EQ(engine.storeReason,
                  QStringLiteral("its name is taken by a link or something else that is not a plain file"));
    }
    EXPECT_EQ(sha256(real), before);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(files(), QStringList{QStringLiteral("link.jpg")});
}

TEST_F(RotationTest, UnreadableFilesAnswerNothing)
{
    const QString text = path(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words");
    file.close();
    const struct {
        QString file;
        Edit edit;
        const char* message;
    } cases[] = {
        {path(QStringLiteral("missing.jpg")), Edit::Rotate, "Image source is NULL."},
        {path(QStringLiteral("missing.jpg")), Edit::FlipHorizontal, "Image source is NULL."},
        {text, Edit::Rotate, "Image not created from image source."},
        {text, Edit::FlipVertical, "Image not created from image source."},
    };
    for (const auto& c : cases) {
        // A fresh capture per case, so each logged message compares exactly.
        LogCapture log;
        const QString result = apply(engine, c.edit, c.file, folder(), QStringLiteral("90"));
        // Unreadable input gives a null result rather than the Failed text, though storeResult is
        // set to Failed.
        EXPECT_TRUE(result.isNull()) << c.message;
        EXPECT_EQ(engine.storeResult, QStringLiteral("Failed"));
        EXPECT_EQ(log.standardError(), QLatin1String(c.message));
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("notes.jpg")});

    // Photoshop and PDF files are refused before anything is read.
    LogCapture log;
    // These files do not exist, so Not Supported with nothing logged shows they are refused by
    // name before being opened.
    for (const char* name : {"layers.psd", "pages.pdf"}) {
        EXPECT_EQ(engine.hFlipHorizontalPicture(path(QLatin1String(name)), folder()), kNotSupported);
        EXPECT_EQ(engine.hFlipVerticalPicture(path(QLatin1String(name)), folder()), kNotSupported);
    }
    EXPECT_TRUE(log.standardError().isEmpty());
}

class BatchRotationTest : public RotationTest {
protected:
    // The engine reads its rotation settings from these widgets through the pointers set here.
    void SetUp() override
    {
        engine.tfRotationAngle = &angle;
        engine.cbRotationBackgroundColor = &background;
        engine.cwRotationBackgroundColor = &colour;
        engine.tfRotationEnlargeCanvas = &enlargement;
        // The well's alpha is 40, yet the drawn background is opaque red, as the first case below
        // shows.
        colour.setColor(QColor(255, 0, 0, 40));
    }
    void setPanel(const char* degrees, bool withBackground, const char* enlarge)
    {
        angle.setText(QLatin1String(degrees));
        background.setChecked(withBackground);
        enlargement.setText(QLatin1String(enlarge));
    }
    // Runs the batch form, which writes out.png or out.jpg in the test folder, and reports
    // storeResult as the outcome.
    QString rotate(const QString& photo, const QString& type)
    {
        engine.hRotatePicture(photo, path(QStringLiteral("out")), type, QStringLiteral("9"), QStringLiteral("jpg"),
                              QStringLiteral("jpg"), QStringLiteral("public.jpeg"), type);
        return engine.storeResult;
    }

    QLineEdit angle;
    QCheckBox background;
    korv::platform::ColorWell colour;
    QLineEdit enlargement;
};

TEST_F(BatchRotationTest, TurnsOnTheBackgroundOrClear)
{
    const QString photo = path(QStringLiteral("photo.jpg"));
    makeCameraJpeg(photo, 4000, 3000, 1);
    // A 30-degree turn of 4000 × 3000 needs 4000 cos 30 + 3000 sin 30 = 4964.1 by 4000 sin 30 +
    // 3000 cos 30 = 4598.1 pixels; the enlargement is added on each side, so 50 gives 5064 × 4698
    // and -10 gives 4944 × 4578.
    const struct {
        bool withBackground;
        const char* enlarge;
        const char* size;
        const char* corner;
    } cases[] = {
        // The colour well's alpha does not count: the background is opaque.
        {true, "50", "5064 4698", "255,0,0,255"},
        {false, "50", "4964 4598", "0,0,0,0"},
        {true, "-10", "4944 4578", "255,0,0,255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        setPanel("30", c.withBackground, c.enlarge);
        ASSERT_EQ(rotate(photo, QStringLiteral("public.png")), kOK);
        const QString out = path(QStringLiteral("out.png"));
        EXPECT_EQ(identify(out, QStringLiteral("%w %h")), QLatin1String(c.size));
        EXPECT_EQ(pixelAt(out, 0, 0), QLatin1String(c.corner));
        // The fourth channel of a point near the left edge, outside the turned picture, is the
        // background's alpha: opaque with a background, clear without.
        EXPECT_EQ(pixelAt(out, 5, 2300).section(QLatin1Char(','), 3),
                  QLatin1String(c.withBackground ? "255" : "0"));
    }
    // The photo stays where it was: the batch writes a new file.
    EXPECT_EQ(layout(photo), QStringLiteral("4000x3000: red lime blue yellow"));
}

TEST_F(BatchRotationTest, DrawsTheUprightPictureAndWritesOrientationOne)
{
    const QString photo = path(QStringLiteral("portrait.jpg"));
    makeCameraJpeg(photo, 4000, 3000, 6);
    setPanel("180", false, "0");
    // Orientation 6 is seen as blue red / yellow lime; turned 180 degrees it becomes lime yellow /
    // red blue, written with orientation 1.
    ASSERT_EQ(rotate(photo, QStringLiteral("public.jpeg")), kOK);
    const QString out = path(QStringLiteral("out.jpg"));
    EXPECT_EQ(layout(out), QStringLiteral("3000x4000: lime yellow red blue"));
    expectCameraMetadata(out);

    // The preview shows the upright picture, 3000 × 4000, with its point size equal to its pixel
    // size.
    const korv::platform::Image preview = engine.hRotatePicturesPreview(photo);
    ASSERT_EQ(preview.width(), 3000);
    EXPECT_EQ(preview.height(), 4000);
    EXPECT_EQ(preview.pointWidth(), 3000);
    EXPECT_EQ(preview.pointHeight(), 4000);
}

TEST_F(BatchRotationTest, AnUnreadablePhotoWritesNothing)
{
    setPanel("30", true, "5");
    LogCapture log;
    // A missing file fails with the logged reason, its preview is null and no output file appears.
    EXPECT_EQ(rotate(path(QStringLiteral("missing.jpg")), QStringLiteral("public.png")), QStringLiteral("Failed"));
    EXPECT_EQ(log.standardError(), QStringLiteral("Image source is NULL."));
    EXPECT_TRUE(engine.hRotatePicturesPreview(path(QStringLiteral("missing.jpg"))).isNull());
    EXPECT_TRUE(files().isEmpty());
}

TEST(RotatePictureBase, TurnsAnImageInMemory)
{
    QImage q(40, 20, QImage::Format_ARGB32_Premultiplied);
    q.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            q.setPixel(x, y, qRgb(0, 0, 255));
    const korv::platform::Image picture = korv::platform::Image::fromQImage(q);
    QVImageHandling engine;

    // Angle 0 returns the picture unchanged, and wmAngle() reports the angle of the last call.
    const auto same = engine.hRotatePictureBase(picture, QStringLiteral("0"));
    ASSERT_EQ(same.width(), 40);
    EXPECT_EQ(same.height(), 20);
    EXPECT_EQ(same.pixel(5, 5), picture.pixel(5, 5));
    EXPECT_EQ(same.pixel(35, 15), picture.pixel(35, 15));
    EXPECT_EQ(engine.wmAngle(), 0);

    // Counter-clockwise: the blue right half comes to the top.
    const auto quarter = engine.hRotatePictureBase(picture, QStringLiteral("90"));
    // 20 × 40 after the turn; the two samples lie 5 rows from the top and from the bottom, one in
    // each colour.
    ASSERT_EQ(quarter.width(), 20);
    ASSERT_EQ(quarter.height(), 40);
    EXPECT_EQ(quarter.pixel(10, 5), picture.pixel(35, 10));
    EXPECT_EQ(quarter.pixel(10, 35), picture.pixel(5, 10));
    EXPECT_EQ(engine.wmAngle(), 90);

    // At 45 degrees the point width is (20 + 10) / √2 ≈ 21.2, and the pixel width (40 + 20) / √2 ≈
    // 42.4 is rounded up to 43; the corners are transparent and the centre opaque.
    const auto slanted = engine.hRotatePictureBase(picture.withPointSize(20, 10), QStringLiteral("45"));
    EXPECT_NEAR(slanted.pointWidth(), 30 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(slanted.width(), 43);
    EXPECT_EQ(korv::platform::alphaOf(slanted.pixel(0, 0)), 0);
    EXPECT_EQ(korv::platform::alphaOf(slanted.pixel(21, 21)), 255);

    // A null picture gives a null result.
    EXPECT_TRUE(engine.hRotatePictureBase(korv::platform::Image(), QStringLiteral("10")).isNull());
}

}  // namespace
