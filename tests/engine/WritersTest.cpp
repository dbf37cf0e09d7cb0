/*
 * Checks the engine's three save paths against one camera JPEG read in SetUp. hSaveToNewImageFileX
 * and hSaveToNewImageFileMPR take a base path and a type identifier and add the extension
 * themselves, while hSaveToNewImageFile writes to the path exactly as given. Each answers OK,
 * Failed or Not Supported. The tests cover how the quality title maps, which types carry the EXIF,
 * IPTC and XMP of the properties passed in, what is logged on failure, and how the orientation
 * written follows the properties given rather than the pixels.
 */
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korv::platform::Image;
using korv::platform::ImageProperties;
using korv::platform::ImageSource;
using namespace korv::test;

namespace {

class WritersTest : public ::testing::Test {
protected:
    // Every test starts from the same upright 64 × 48 photo. Its pixels and its properties are
    // read separately so each writer can be given either.
    void SetUp() override
    {
        source = dir.filePath(QStringLiteral("camera.jpg"));
        makeCameraJpeg(source, 64, 48, 1);
        picture = ImageSource(source).createImage();
        properties = QVImageHandling::sourceImageProperties(source);
        out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
    }
    // Hidden files count, so a leftover temporary file breaks the tests that expect an empty
    // folder.
    QStringList written() const { return QDir(out).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString source;
    QString out;
    Image picture;
    ImageProperties properties;
    QVImageHandling engine;
};

// Title 7 becomes JPEG quality 70, and the EXIF, GPS, IPTC and XMP fields of the properties are
// written along with the pixels.
TEST_F(WritersTest, JpegTakesTheQualityTitleAndAllMetadata)
{
    const QString result = engine.hSaveToNewImageFileX(out + QStringLiteral("/IMG_1"), QStringLiteral("public.jpeg"),
                                                       QStringLiteral("jpg"), &picture, properties,
                                                       QStringLiteral("7"), QStringLiteral("public.jpeg"));
    EXPECT_EQ(result, QStringLiteral("OK"));
    const QString file = out + QStringLiteral("/IMG_1.jpg");
    EXPECT_EQ(identify(file, QStringLiteral("%Q")), QStringLiteral("70"));
    const QJsonObject tags = exiftoolRead(file);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:DateTimeOriginal")).toString(), QStringLiteral("2024:05:06 07:08:09"));
    EXPECT_NEAR(tags.value(QStringLiteral("EXIF:GPSLatitude")).toDouble(), 59.9, 1e-4);
    EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(tags.value(QStringLiteral("XMP:Title")).toString(), QStringLiteral("Harbour at dawn"));
}

// jpegQuality turns a single-digit title from 1 to 9 into that many tenths. Anything else gives
// 1.0, including 10, 0, an empty or null string, and a padded " 7". This is checked both directly
// and through the quality ImageMagick reads back from the file.
TEST_F(WritersTest, QualityTitlesOutsideOneToNineMeanFullQuality)
{
    const struct {
        QString title;
        float quality;
    } cases[] = {{QStringLiteral("1"), 0.1f}, {QStringLiteral("5"), 0.5f}, {QStringLiteral("9"), 0.9f},
                 {QStringLiteral("10"), 1.0f}, {QStringLiteral(""), 1.0f}, {QString(), 1.0f},
                 {QStringLiteral("0"), 1.0f}, {QStringLiteral(" 7"), 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(QVImageHandling::jpegQuality(c.title), c.quality) << c.title.toStdString();

    for (const QString& title : {QStringLiteral("10"), QStringLiteral(""), QString()}) {
        // Each pass overwrites q.jpg, so the %Q check reads that pass's own file.
        ASSERT_EQ(engine.hSaveToNewImageFileX(out + QStringLiteral("/q"), QStringLiteral("public.jpeg"), QString(),
                                              &picture, properties, title, QString()),
                  QStringLiteral("OK"));
        EXPECT_EQ(identify(out + QStringLiteral("/q.jpg"), QStringLiteral("%Q")), QStringLiteral("100"));
    }
}

// The identifier alone picks the extension; the jpg passed in is ignored. Only PNG, TIFF and HEIC
// keep the camera metadata, while BMP, GIF and JPEG 2000 are written without it, whichever of
// their identifiers is used.
TEST_F(WritersTest, OutputTypesDecideExtensionAndMetadata)
{
    const struct {
        const char* identifier;
        const char* file;
        bool metadata;
    } cases[] = {
        {"public.png", "IMG.png", true},        {"public.tiff", "IMG.tiff", true},
        {"public.heic", "IMG.heic", true},      {"com.microsoft.bmp", "IMG.bmp", false},
        {"public.bmp", "IMG.bmp", false},       {"com.compuserve.gif", "IMG.gif", false},
        {"public.jp2", "IMG.jp2", false},       {"public.jpeg-2000", "IMG.jp2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        // Both BMP identifiers write IMG.bmp, and both JPEG 2000 identifiers write IMG.jp2. The
        // earlier file is therefore removed first, so the exists check proves that this call wrote
        // it.
        QFile::remove(out + QLatin1Char('/') + QLatin1String(c.file));
        EXPECT_EQ(engine.hSaveToNewImageFileX(out + QStringLiteral("/IMG"), QString::fromLatin1(c.identifier),
                                              QStringLiteral("jpg"), &picture, properties, QStringLiteral("5"),
                                              QString()),
                  QStringLiteral("OK"));
        const QString file = out + QLatin1Char('/') + QLatin1String(c.file);
        ASSERT_TRUE(QFile::exists(file));
        const QJsonObject tags = exiftoolRead(file);
        EXPECT_EQ(tags.contains(QStringLiteral("EXIF:Make")), c.metadata);
        // Every type keeps the 64 × 48 pixels, whatever metadata it carries.
        EXPECT_EQ(identify(file, QStringLiteral("%w %h")), QStringLiteral("64 48"));
    }
}

// PDF and Photoshop are answered Not Supported, while WebP and an empty identifier fail. None of
// the four may log anything or leave a file.
TEST_F(WritersTest, RefusedTypesWriteNothingAndLogNothing)
{
    const struct {
        const char* identifier;
        const char* result;
    } cases[] = {
        {"com.adobe.pdf", "Not Supported"},
        {"com.adobe.photoshop-image", "Not Supported"},
        {"public.webp", "Failed"},
        {"", "Failed"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(engine.hSaveToNewImageFileX(out + QStringLiteral("/IMG"), QString::fromLatin1(c.identifier),
                                              QString(), &picture, properties, QString(), QString()),
                  QString::fromLatin1(c.result))
            << c.identifier;
        EXPECT_TRUE(log.lines().isEmpty());
    }
    EXPECT_TRUE(written().isEmpty());
}

// The base sits in a folder that does not exist. The single log line names, as a file URL, the
// path with the .jpg the writer added.
TEST_F(WritersTest, AMissingFolderFailsWithOneLogLineNamingTheUrl)
{
    const QString base = dir.filePath(QStringLiteral("gone/IMG_1"));
    LogCapture log;
    EXPECT_EQ(engine.hSaveToNewImageFileX(base, QStringLiteral("public.jpeg"), QString(), &picture, properties,
                                          QStringLiteral("7"), QString()),
              QStringLiteral("Failed"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().first(),
              QStringLiteral("Failed to write image to file://") + dir.filePath(QStringLiteral("gone/IMG_1.jpg")));

    LogCapture none;
    // A null picture fails with one logged line of its own and writes nothing.
    EXPECT_EQ(engine.hSaveToNewImageFileX(out + QStringLiteral("/x"), QStringLiteral("public.png"), QString(), nullptr,
                                          properties, QString(), QString()),
              QStringLiteral("Failed"));
    EXPECT_EQ(none.lines().size(), 1);
    EXPECT_TRUE(written().isEmpty());
}

// hSaveToNewImageFile takes no quality title and writes at 95 or above. It uses the file name as
// given, without adding an extension.
TEST_F(WritersTest, InPlaceWriterUsesThePathAsGivenAndLogsOnlyHeic)
{
    const QString path = out + QStringLiteral("/a.jpg");
    EXPECT_EQ(engine.hSaveToNewImageFile(path, QStringLiteral("public.jpeg"), &picture, properties), QStringLiteral("OK"));
    EXPECT_EQ(written(), QStringList{QStringLiteral("a.jpg")});
    EXPECT_GE(identify(path, QStringLiteral("%Q")).toInt(), 95);
    EXPECT_EQ(exiftoolRead(path).value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));

    const QString bmp = out + QStringLiteral("/b.bmp");
    EXPECT_EQ(engine.hSaveToNewImageFile(bmp, QStringLiteral("public.bmp"), &picture, properties), QStringLiteral("OK"));
    EXPECT_TRUE(identify(bmp, QStringLiteral("%m")).startsWith(QStringLiteral("BMP")));

    LogCapture log;
    const QString missing = dir.filePath(QStringLiteral("gone/a.jpg"));
    EXPECT_EQ(engine.hSaveToNewImageFile(missing, QStringLiteral("public.jpeg"), &picture, properties),
              QStringLiteral("Failed"));
    // A JPEG that cannot be written fails silently; only the HEIC failure below adds a line.
    EXPECT_TRUE(log.lines().isEmpty());
    // x.public.heic still takes the HEIC path here, as the single logged line shows.
    EXPECT_EQ(engine.hSaveToNewImageFile(dir.filePath(QStringLiteral("gone/a.heic")), QStringLiteral("x.public.heic"),
                                         &picture, properties),
              QStringLiteral("Failed"));
    EXPECT_EQ(log.lines().size(), 1);
    // PDF is answered Not Supported by this writer as well.
    EXPECT_EQ(engine.hSaveToNewImageFile(path, QStringLiteral("com.adobe.pdf"), &picture, properties),
              QStringLiteral("Not Supported"));
}

// The watermark writer takes x.public.heic for HEIC by its suffix and keeps the EXIF, while
// hSaveToNewImageFileX fails on the same identifier.
TEST_F(WritersTest, WatermarkWriterMatchesHeicBySuffix)
{
    EXPECT_EQ(engine.hSaveToNewImageFileMPR(out + QStringLiteral("/w"), QStringLiteral("x.public.heic"), QString(),
                                            &picture, properties, QString(), QString()),
              QStringLiteral("OK"));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/w.heic")));
    EXPECT_EQ(exiftoolRead(out + QStringLiteral("/w.heic")).value(QStringLiteral("EXIF:Make")).toString(),
              QStringLiteral("KorvCam"));
    EXPECT_EQ(engine.hSaveToNewImageFileX(out + QStringLiteral("/v"), QStringLiteral("x.public.heic"), QString(),
                                          &picture, properties, QString(), QString()),
              QStringLiteral("Failed"));
}

TEST_F(WritersTest, UprightPicturesAreWrittenWithOrientationOne)
{
    const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
    makeCameraJpeg(turned, 64, 48, 6);
    QVImageHandling loader;
    // hNSURLtoCIImage gives the pixels turned upright at 48 × 64, and uprightCopy gives properties
    // to match, so orientation 1 is written.
    const Image upright = loader.hNSURLtoCIImage(turned);
    const ImageProperties stored = QVImageHandling::sourceImageProperties(turned);
    ASSERT_EQ(engine.hSaveToNewImageFileX(out + QStringLiteral("/up"), QStringLiteral("public.jpeg"), QString(),
                                          &upright, stored.uprightCopy(), QString(), QString()),
              QStringLiteral("OK"));
    const QJsonObject up = exiftoolRead(out + QStringLiteral("/up.jpg"));
    EXPECT_EQ(up.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(identify(out + QStringLiteral("/up.jpg"), QStringLiteral("%w %h")), QStringLiteral("48 64"));

    // hStringToCGImageRef gives the pixels as stored. With the stored properties, orientation 6 is
    // kept, so a viewer still turns the picture.
    const Image* asStored = loader.hStringToCGImageRef(turned);
    ASSERT_NE(asStored, nullptr);
    ASSERT_EQ(engine.hSaveToNewImageFileX(out + QStringLiteral("/st"), QStringLiteral("public.jpeg"), QString(),
                                          asStored, stored, QString(), QString()),
              QStringLiteral("OK"));
    EXPECT_EQ(exiftoolRead(out + QStringLiteral("/st.jpg")).value(QStringLiteral("EXIF:Orientation")).toInt(), 6);
}

}  // namespace
