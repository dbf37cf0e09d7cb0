/*
 * Writes pictures through ImageDestination in each output format and reads them back with outside
 * tools (identify, heif-convert, ImageMagick's convert, pngcheck, exiftool) to check size, pixels,
 * alpha, compression level and metadata. Pictures are built in memory as premultiplied ARGB words;
 * metadata comes from a camera JPEG read by ImageSource, whose properties are turned upright and
 * set on the destination before write. Other tests check that a failed write keeps the old file
 * and leaves no extra file beside it.
 */
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/PngChunks.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

using namespace korv::platform;
using namespace korv::test;

namespace {

// Twenty by ten: the left ten columns opaque red, the right ten alpha 128 with blue 128, which as
// premultiplied is straight blue 255 at half alpha (128 × 255 / 128 = 255), the value the PNG and
// BMP checks read back.
Image halfTransparentSquare()
{
    Image image(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            image.scanLine(y)[x] = x < 10 ? packARGB(255, 255, 0, 0) : packARGB(128, 0, 0, 128);
    return image;
}

TEST(ImageDestinationTest, EveryFormatWritesAFileOtherToolsRead)
{
    QTemporaryDir dir;
    const struct {
        ImageDestination::Format format;
        const char* name;
        const char* magick;
    } cases[] = {
        {ImageDestination::Format::Jpeg, "a.jpg", "JPEG"},   {ImageDestination::Format::Png, "a.png", "PNG"},
        {ImageDestination::Format::Tiff, "a.tiff", "TIFF"},  {ImageDestination::Format::Gif, "a.gif", "GIF"},
        {ImageDestination::Format::Bmp, "a.bmp", "BMP"},     {ImageDestination::Format::Jpeg2000, "a.jp2", "JP2"},
        {ImageDestination::Format::Heic, "a.heic", "HEIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ImageDestination destination(path, c.format);
        ASSERT_TRUE(destination.write(halfTransparentSquare())) << destination.errorString().toStdString();
        // identify's %m %w %h gives format name and size, so each file must be both the asked
        // format and 20 × 10.
        EXPECT_EQ(identify(path, QStringLiteral("%m %w %h")), QStringLiteral("%1 20 10").arg(QLatin1String(c.magick)));
        // ImageMagick shows HEIC in YCbCr: libheif's own tool is the reader there.
        QString readable = path;
        if (c.format == ImageDestination::Format::Heic) {
            readable = path + QStringLiteral(".png");
            ASSERT_EQ(runTool(QStringLiteral("heif-convert"), {path, readable}).exitCode, 0);
        }
        // (2, 5) lies in the opaque red half; pixelAt gives red first, and only its leading digits
        // are checked, since lossy formats may not give exactly 255.
        const QString left = pixelAt(readable, 2, 5);
        EXPECT_TRUE(left.startsWith(QStringLiteral("25"))) << left.toStdString();
    }
    // Formats with alpha keep the transparent half; our own BMP writer included.
    EXPECT_EQ(pixelAt(dir.filePath(QStringLiteral("a.png")), 15, 5), QStringLiteral("0,0,255,128"));
    EXPECT_EQ(pixelAt(dir.filePath(QStringLiteral("a.bmp")), 15, 5), QStringLiteral("0,0,255,128"));
}

// A photo-sized picture in premultiplied pixels: a gradient with noise, as photos are, or flat
// blocks and thin lines, as graphics are; with a soft transparent edge when asked.
Image pngTestPicture(bool photo, bool alpha)
{
    const int width = 1400;
    const int height = 1100;
    Image image(width, height);
    // A fixed seed makes the noise, and so every expected pixel, the same on each run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const auto channel = [&](int offset) {
                if (!photo)
                    return y % 97 == 0 || x % 211 == 0 ? 0 : ((x / 300 + y / 200) * 70 + offset) % 256;
                // Photo: a slope of one level per 8 columns and per 16 rows, plus noise of up to
                // 12 either way, clamped to a byte.
                return std::clamp(60 + x / 8 + y / 16 + offset + noise(random), 0, 255);
            };
            // Alpha rises by 4 per pixel from the nearest edge: 0 on the border, 252 at 63 px in,
            // 255 from 64 px on; without alpha every pixel is opaque.
            const int a = alpha ? std::clamp(std::min({x, y, width - 1 - x, height - 1 - y}) * 4, 0, 255) : 255;
            // Scaling each colour by a / 255 makes the pixel premultiplied.
            row[x] = packARGB(a, channel(0) * a / 255, channel(40) * a / 255, channel(80) * a / 255);
        }
    }
    return image;
}

TEST(ImageDestinationTest, PngKeepsEveryPixelOfPhotosAndGraphics)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        bool photo;
        bool alpha;
        int zlibLevel;  // the level field of the zlib header: 1 for levels 2 to 5, 2 for 6
    } cases[] = {
        {"photo", true, false, 1},
        {"photo with a transparent edge", true, true, 1},
        {"graphic", false, false, 2},
        {"graphic with a transparent edge", false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image picture = pngTestPicture(c.photo, c.alpha);
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(c.name)));
        ImageDestination destination(path, ImageDestination::Format::Png);
        ASSERT_TRUE(destination.write(picture)) << destination.errorString().toStdString();
        EXPECT_EQ(identify(path, QStringLiteral("%m %w %h")), QStringLiteral("PNG 1400 1100"));
        // Photos are compressed at a quick level, graphics at libvips' default.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray png = file.readAll();
        const auto chunks = PngChunks::chunks(png);
        const auto idat = std::find_if(chunks.begin(), chunks.end(), [](const auto& k) { return k.type == "IDAT"; });
        ASSERT_NE(idat, chunks.end());
        // The byte nine past the IDAT entry's offset is read; shifting it right by 6 keeps its top
        // two bits, where a zlib header's second byte holds the compression level field.
        EXPECT_EQ(uchar(png[idat->at + 9]) >> 6, c.zlibLevel);
        // Every pixel as ImageMagick decodes the file, beside the straight colours written.
        const ToolResult decoded = runTool(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"),
                                                                       QStringLiteral("rgba:-")});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
        // 1400 × 1100 × 4 = 6,160,000 bytes: the picture converted row by row to four bytes a
        // pixel, the layout rgba:- is asked in, so the two buffers compare byte for byte.
        QByteArray expected(qsizetype(picture.width()) * picture.height() * 4, Qt::Uninitialized);
        for (int y = 0; y < picture.height(); ++y)
            convertRowFromARGB(picture.constScanLine(y),
                               reinterpret_cast<std::uint8_t*>(expected.data()) + qsizetype(y) * picture.width() * 4,
                               picture.width(), true);
        ASSERT_EQ(decoded.out.size(), expected.size());
        EXPECT_TRUE(decoded.out == expected);
        // pngcheck exits with a nonzero code when it finds an error in the file's structure.
        const ToolResult check = runTool(QStringLiteral("pngcheck"), {path});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    }
}

TEST(ImageDestinationTest, PngCarriesTheCameraMetadataInOneExifChunkThatCheckersAccept)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("camera.jpg"));
    // A 64 × 48 camera JPEG stored with orientation 6, so the upright picture written is 48 × 64,
    // as the last check expects.
    makeCameraJpeg(source, 64, 48, 6);
    ImageSource in(source);
    const QString out = dir.filePath(QStringLiteral("camera.png"));
    ImageDestination destination(out, ImageDestination::Format::Png);
    // uprightCopy sets orientation 1 in the copy, matching the picture decoded upright below.
    destination.setProperties(in.properties().uprightCopy());
    ASSERT_TRUE(destination.write(in.createImage(ImageSource::Orientation::Upright)));

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto chunks = PngChunks::chunks(file.readAll());
    // Exactly one eXIf chunk, with IEND still last: the metadata sits inside the file and is not
    // added twice.
    EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(), [](const auto& k) { return k.type == "eXIf"; }), 1);
    EXPECT_EQ(chunks.back().type, QByteArray("IEND"));
    const ToolResult check = runTool(QStringLiteral("pngcheck"), {out});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const QJsonObject tags = exiftoolRead(out);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("XMP:Title")).toString(), QStringLiteral("Harbour at dawn"));
    EXPECT_EQ(identify(out, QStringLiteral("%w %h")), QStringLiteral("48 64"));
}

TEST(ImageDestinationTest, AFailedWriteLeavesTheOldFileAndNoLitter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.png"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old bytes");
    old.close();

    ImageDestination destination(path, ImageDestination::Format::Png);
    // A null Image cannot be written, so the write fails and the old bytes must survive it.
    EXPECT_FALSE(destination.write(Image()));
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old bytes"));
    // Hidden files are listed too, so a temporary file left by the failed write would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.png")});

    // The folder missing is never made, so this write fails and must give a message.
    ImageDestination nowhere(dir.filePath(QStringLiteral("missing/out.png")), ImageDestination::Format::Png);
    EXPECT_FALSE(nowhere.write(halfTransparentSquare()));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

TEST(ImageDestinationTest, WritesTheGivenOrientationAndDropsTheOldThumbnail)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.jpg"));
    makeCameraJpeg(source, 64, 48, 6);
    // The source gains an embedded thumbnail (a copy of itself) and an XMP orientation of 6 beside
    // the EXIF one, so both tags and the thumbnail must be handled on output.
    exiftoolWrite(source, {QStringLiteral("-ThumbnailImage<=") + source, QStringLiteral("-XMP-tiff:Orientation#=6")});
    ImageSource in(source);
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    ImageDestination destination(out, ImageDestination::Format::Jpeg);
    destination.setProperties(in.properties().uprightCopy());
    ASSERT_TRUE(destination.write(in.createImage(ImageSource::Orientation::Upright)));
    const QJsonObject tags = exiftoolRead(out);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("XMP:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("XMP:Title")).toString(), QStringLiteral("Harbour at dawn"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    // The old thumbnail shows the picture as stored, turned the other way; the upright output must
    // carry none.
    EXPECT_FALSE(tags.contains(QStringLiteral("EXIF:ThumbnailImage")));
    EXPECT_EQ(identify(out, QStringLiteral("%w %h")), QStringLiteral("48 64"));
}

}  // namespace
