/*
 * Tests LosslessJpeg::transform, which takes the bytes of a JPEG and an orientation value from 1
 * to 8 and returns new JPEG bytes with the picture turned or mirrored upright, or nothing, with an
 * optional reason. Each result is decoded by Qt with automatic orientation off and compared with
 * the stored pixels transformed by Qt itself. The fixture makes a fresh 64 × 48 photo carrying
 * EXIF, IPTC, XMP and a comment, so one file serves the checks of pixels, copied markers, refusals
 * and progressive output.
 */
#include "platform/imageio/LosslessJpeg.h"
#include "platform/imageio/MetadataCodec.h"
#include "support/Fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

using namespace korv::test;
using korv::platform::LosslessJpeg;
using korv::platform::MetadataCodec;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, which the transform must refuse.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QImage decode(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "jpeg");
    // Automatic transformation is off so that the orientation in the copied markers does not turn
    // the pixels before they are compared.
    reader.setAutoTransform(false);
    // RGB32 gives both images one format, so pixel() values compare channel by channel.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

class LosslessJpegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A gradient with detail in both directions, 4:4:4 so that 64 × 48 is whole blocks.
        photo = dir.filePath(QStringLiteral("photo.jpg"));
        convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:red-blue"),
                 QStringLiteral("-fill"), QStringLiteral("yellow"), QStringLiteral("-draw"),
                 QStringLiteral("circle 10,10 14,14"), QStringLiteral("-sampling-factor"), QStringLiteral("1x1"),
                 QStringLiteral("-quality"), QStringLiteral("90"), photo});
        // The # suffix writes the orientation as a number rather than its description, in both
        // EXIF and XMP.
        exiftoolWrite(photo, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Orientation#=6"),
                              QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-XMP-dc:Title=Dawn"),
                              QStringLiteral("-XMP-tiff:Orientation#=6"), QStringLiteral("-Comment=kept")});
    }

    QTemporaryDir dir;
    QString photo;
};

TEST_F(LosslessJpegTest, EachOrientationTurnsThePictureUpright)
{
    const QByteArray original = readAll(photo);
    const QImage stored = decode(original);
    // What Qt shows for each orientation, as the oracle.
    const QImage mirrored = stored.mirrored(true, false);
    // Index orientation − 1 holds what each orientation looks like upright; 5 and 7 mirror first
    // and then turn, while the others turn or mirror alone.
    const QImage expected[8] = {
        stored,
        mirrored,
        stored.mirrored(true, true),
        stored.mirrored(false, true),
        mirrored.transformed(QTransform().rotate(270)),
        stored.transformed(QTransform().rotate(90)),
        mirrored.transformed(QTransform().rotate(90)),
        stored.transformed(QTransform().rotate(270)),
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto turned = LosslessJpeg::transform(original, orientation);
        ASSERT_TRUE(turned.has_value()) << orientation;
        // Quarter turns run the decoder's two passes the other way round: rounding may differ.
        const int difference = largestDifference(decode(*turned), expected[orientation - 1]);
        // A negative difference means the sizes differ, which for orientations 5 to 8 would show
        // that width and height were not swapped.
        EXPECT_GE(difference, 0) << orientation;
        EXPECT_LE(difference, 3) << orientation;
    }
    // Orientations outside 1 to 8 are refused even though the data itself is fine.
    EXPECT_FALSE(LosslessJpeg::transform(original, 0).has_value());
    EXPECT_FALSE(LosslessJpeg::transform(original, 9).has_value());
}

TEST_F(LosslessJpegTest, EveryMarkerIsCopied)
{
    const auto turned = LosslessJpeg::transform(readAll(photo), 6);
    ASSERT_TRUE(turned.has_value());
    const QString out = dir.filePath(QStringLiteral("turned.jpg"));
    writeAll(out, *turned);
    const QJsonObject tags = exiftoolRead(out);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(tags.value(QStringLiteral("XMP:Title")).toString(), QStringLiteral("Dawn"));
    EXPECT_EQ(tags.value(QStringLiteral("File:Comment")).toString(), QStringLiteral("kept"));
    // Orientation 6 turns the stored 64 × 48 into 48 × 64.
    EXPECT_EQ(identify(out, QStringLiteral("%w %h")), QStringLiteral("48 64"));
}

TEST_F(LosslessJpegTest, InexactTransformsAndDamagedDataGiveNothing)
{
    const QString odd = dir.filePath(QStringLiteral("odd.jpg"));
    // With 2 × 2 sampling the blocks are 16 pixels, and neither 70 = 4 × 16 + 6 nor 50 = 3 × 16 +
    // 2 is whole; a quarter turn right would carry the partial bottom blocks to the left edge, so
    // it is refused with a reason.
    convert({QStringLiteral("-size"), QStringLiteral("70x50"), QStringLiteral("gradient:red-blue"),
             QStringLiteral("-sampling-factor"), QStringLiteral("2x2"), odd});
    const QByteArray data = readAll(odd);
    QString why;
    EXPECT_FALSE(LosslessJpeg::transform(data, 6, &why).has_value());
    EXPECT_FALSE(why.isEmpty());
    // Blocks that stay in place need no moving of the partial ones.
    EXPECT_TRUE(LosslessJpeg::transform(data, 1).has_value());
    EXPECT_TRUE(LosslessJpeg::transform(data, 5).has_value());

    // Empty data, a file cut to its first 600 bytes and one missing its last 40 bytes all give
    // nothing.
    EXPECT_FALSE(LosslessJpeg::transform(QByteArray(), 2).has_value());
    EXPECT_FALSE(LosslessJpeg::transform(readAll(photo).left(600), 2).has_value());
    // Cut in its scans, of which libjpeg only warns.
    EXPECT_FALSE(LosslessJpeg::transform(readAll(photo).chopped(40), 2).has_value());
}

TEST_F(LosslessJpegTest, ProgressiveFilesStayProgressive)
{
    const QString progressive = dir.filePath(QStringLiteral("progressive.jpg"));
    // Plane interlacing makes the copy progressive.
    convert({photo, QStringLiteral("-interlace"), QStringLiteral("Plane"), progressive});
    const auto turned = LosslessJpeg::transform(readAll(progressive), 3);
    ASSERT_TRUE(turned.has_value());
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    writeAll(out, *turned);
    // "JPEG" from identify means progressive; the source photo reads "None", so the progressive
    // layout of the output comes from its input.
    EXPECT_EQ(identify(out, QStringLiteral("%[interlace]")), QStringLiteral("JPEG"));
    EXPECT_EQ(identify(photo, QStringLiteral("%[interlace]")), QStringLiteral("None"));
}

}  // namespace
