/*
 * Checks the small picture helpers of QVImageHandling: readable file sizes, pixel sizes and
 * resolutions read from files or from in-memory Image values, retagging and scaling, thumbnails
 * and the conversions between image forms. Each test builds its input on the spot, mostly with
 * halves(), whose red left and blue right halves let a single pixel sample show whether a picture
 * was scaled, stretched or turned. Point size and pixel size are kept apart throughout, and the
 * expectations show resolution as 72 × pixels / points. The engine is a plain local value in every
 * test and needs no set-up first.
 */
#include "engine/QVImageHandling.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace korv::test;
using korv::platform::Image;

namespace {

// A w × h picture, left half red and right half blue, opaque.
Image halves(int w, int h)
{
    // Premultiplied storage changes nothing here because every pixel is opaque. For odd w the red
    // half is the narrower one: w = 5 gives two red columns and three blue.
    QImage q(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            q.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return Image::fromQImage(q);
}

// The unit steps up only when the count is strictly above 1024 of the current one: 1024 stays
// 1024.00bytes while 1025 becomes 1.00KB, and 1048576 is 1024.00KB rather than 1.00MB. Worked
// case: 2465000 / 1024 / 1024 = 2.3508, printed with two decimals as 2.35MB.
TEST(ImageHelpers, FileSizeTexts)
{
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0.00bytes"},
        {1, "1.00bytes"},
        {1024, "1024.00bytes"},
        {1025, "1.00KB"},
        {1536, "1.50KB"},
        {1048576, "1024.00KB"},
        {2465000, "2.35MB"},
        {5.0 * 1024 * 1024 * 1024, "5.00GB"},
        // Beyond the last unit the count stays in terabytes.
        {3.0 * 1024 * 1024 * 1024 * 1024 * 1024, "3072.00TB"},
    };
    QVImageHandling engine;
    for (const auto& c : cases)
        EXPECT_EQ(engine.hNSFileSizeToHumanNotification(c.bytes), QLatin1String(c.text)) << c.bytes;
}

TEST(ImageHelpers, PixelSizeOfFilesIsTheUprightSize)
{
    QTemporaryDir dir;
    const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
    const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    makeCameraJpeg(turned, 4000, 3000, 6);
    makeCameraJpeg(plain, 4000, 3000, 1);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    QVImageHandling engine;
    // Orientation 6 means the stored 4000 × 3000 pixels are shown on their side, so the reported
    // size is the upright 3000 × 4000, while orientation 1 keeps the stored order. Text that is
    // not a picture and a file that does not exist both give zeros rather than an error.
    EXPECT_EQ(engine.hGetImgPixelSize(turned), (QList<int>{3000, 4000}));
    EXPECT_EQ(engine.hGetPixelSize(turned), QStringLiteral("3000px x 4000px (w x h)"));
    EXPECT_EQ(engine.hGetImgPixelSize(plain), (QList<int>{4000, 3000}));
    EXPECT_EQ(engine.hGetImgPixelSize(broken), (QList<int>{0, 0}));
    EXPECT_EQ(engine.hGetImgPixelSize(dir.filePath(QStringLiteral("missing.png"))), (QList<int>{0, 0}));
    EXPECT_EQ(engine.hGetPixelSize(broken), QStringLiteral("0px x 0px (w x h)"));

    // The in-memory form reports the pixel size as it stands, and a null Image gives zeros just as
    // an unreadable file does.
    EXPECT_EQ(engine.hGetCIImgPixelSize(halves(40, 30)), (QList<int>{40, 30}));
    EXPECT_EQ(engine.hGetCIImgPixelSize(Image()), (QList<int>{0, 0}));
}

TEST(ImageHelpers, ResolutionOfFilesAndImages)
{
    QTemporaryDir dir;
    const QString dense = dir.filePath(QStringLiteral("dense.png"));
    convert({QStringLiteral("-size"), QStringLiteral("300x200"), QStringLiteral("xc:gray"), QStringLiteral("-units"),
             QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QStringLiteral("300"), dense});
    const QString plain = dir.filePath(QStringLiteral("plain.bmp"));
    convert({QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:gray"), plain});
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n truncated");
    file.close();

    QVImageHandling engine;
    // The returned pointer is the address of the engine's currentDPI member, so each call
    // overwrites the value behind it; the loop below reuses dpi and reads it before the next call.
    double* dpi = engine.hGetImgResolution(dense);
    EXPECT_EQ(dpi, &engine.currentDPI);
    EXPECT_EQ(*dpi, 300);
    // An unreadable file has the standard resolution, never a value that is not a number.
    for (const QString& path : {broken, dir.filePath(QStringLiteral("missing.jpg"))}) {
        dpi = engine.hGetImgResolution(path);
        EXPECT_FALSE(std::isnan(*dpi));
        EXPECT_EQ(*dpi, 72) << path.toStdString();
    }

    // Resolution of an Image is 72 × pixels / points: 4000 over 1000 gives 288 and 4000 over 4000
    // gives 72. 3000 over 1417.32 is 152.4 and is expected as 153, so a fractional result is
    // rounded up to a whole number.
    const struct {
        int pixels;
        double points;
        double dpi;
    } images[] = {{4000, 1000, 288}, {4000, 4000, 72}, {3000, 1417.32, 153}};
    for (const auto& c : images) {
        const Image image = halves(c.pixels, 2).withPointSize(c.points, 2);
        EXPECT_EQ(*engine.hGetNSImgResolution(image), c.dpi) << c.pixels << " over " << c.points;
    }
    // A null Image has no ratio to take and falls back to 72.
    EXPECT_EQ(*engine.hGetNSImgResolution(Image()), 72);
}

// The point size becomes pixels × 72 / dpi while the pixels stay: at 144 dpi 300 × 200 becomes 150
// × 100 points. At 7 dpi, 300 × 72 / 7 = 3085.7 and 200 × 72 / 7 = 2057.1 are expected as 3086 and
// 2058, so the point size is rounded up.
TEST(ImageHelpers, RetaggingChangesThePointSizeOnly)
{
    const struct {
        double dpi;
        double width;
        double height;
    } cases[] = {{144, 150, 100}, {100, 216, 144}, {7, 3086, 2058}, {72, 300, 200}};
    QVImageHandling engine;
    for (const auto& c : cases) {
        // Made fresh on each pass, because the call changes the representation passed to it, as
        // the check on it below shows.
        Image representation = halves(300, 200);
        const Image result = engine.convertImageResolution(representation, c.dpi);
        EXPECT_EQ(result.width(), 300);
        EXPECT_EQ(result.height(), 200);
        EXPECT_EQ(result.pointWidth(), c.width) << c.dpi;
        EXPECT_EQ(result.pointHeight(), c.height) << c.dpi;
        // The representation itself carries the new size.
        EXPECT_EQ(representation.pointWidth(), c.width);
        EXPECT_EQ(representation.pixel(0, 0), result.pixel(0, 0));
    }
    Image representation = halves(300, 200);
    // A dpi of 0 leaves the point width at 300, the size the picture already had.
    EXPECT_EQ(engine.convertImageResolution(representation, 0).pointWidth(), 300);
}

// The factor is read from text: leading spaces and a trailing x are accepted, so " 0.25x" scales
// 400 × 300 to 100 × 75.
TEST(ImageHelpers, ScalingByAFactorText)
{
    QVImageHandling engine;
    const Image picture = halves(400, 300);
    const struct {
        const char* factor;
        int width;
        int height;
    } cases[] = {{"0.5", 200, 150}, {"2", 800, 600}, {"1", 400, 300}, {" 0.25x", 100, 75}};
    for (const auto& c : cases) {
        const Image scaled = engine.hScalePictureBase(picture, QLatin1String(c.factor));
        EXPECT_EQ(scaled.width(), c.width) << c.factor;
        EXPECT_EQ(scaled.height(), c.height) << c.factor;
        // Sampling two columns in from each edge at mid-height checks that the red left and blue
        // right halves were scaled, not cropped or mirrored.
        EXPECT_EQ(scaled.pixel(2, c.height / 2), picture.pixel(2, 150)) << c.factor;
        EXPECT_EQ(scaled.pixel(c.width - 3, c.height / 2), picture.pixel(397, 150)) << c.factor;
    }
    // The factor scales the point size and the pixels alike.
    const Image dense = engine.hScalePictureBase(picture.withPointSize(100, 75), QStringLiteral("2"));
    EXPECT_EQ(dense.pointWidth(), 200);
    EXPECT_EQ(dense.pointHeight(), 150);
    EXPECT_EQ(dense.width(), 800);

    // A negative factor turns the picture half way round: red comes out on the right.
    const Image turned = engine.hScalePictureBase(picture, QStringLiteral("-0.5"));
    // The size follows the factor's magnitude: 0.5 × 400 = 200.
    ASSERT_EQ(turned.width(), 200);
    EXPECT_EQ(turned.pixel(190, 75), picture.pixel(10, 150));
    EXPECT_EQ(turned.pixel(10, 75), picture.pixel(390, 150));

    // A zero factor, text that is not a number and empty text all give a null Image, as does a
    // null source.
    for (const char* nothing : {"0", "abc", ""})
        EXPECT_TRUE(engine.hScalePictureBase(picture, QLatin1String(nothing)).isNull()) << nothing;
    EXPECT_TRUE(engine.hScalePictureBase(Image(), QStringLiteral("2")).isNull());
}

TEST(ImageHelpers, ThumbnailsHaveExactlyTheRequestedPixels)
{
    QVImageHandling engine;
    const Image thumbnail = engine.resizedImage(halves(400, 300), QSizeF(94, 70.5));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.width(), 94);
    // The pixel size is the requested size cut to whole pixels, 70.5 giving 70, while the point
    // size keeps 70.5.
    EXPECT_EQ(thumbnail.height(), 70);
    EXPECT_EQ(thumbnail.pointWidth(), 94);
    EXPECT_EQ(thumbnail.pointHeight(), 70.5);
    // Not kept in ratio: the whole picture fills the thumbnail.
    EXPECT_EQ(thumbnail.pixel(2, 35), korv::platform::packARGB(255, 255, 0, 0));
    EXPECT_EQ(thumbnail.pixel(91, 35), korv::platform::packARGB(255, 0, 0, 255));

    EXPECT_TRUE(engine.resizedImage(Image(), QSizeF(94, 70)).isNull());
    // A width of 0.5 becomes zero pixels, which yields a null thumbnail.
    EXPECT_TRUE(engine.resizedImage(halves(4, 4), QSizeF(0.5, 70)).isNull());
}

TEST(ImageHelpers, ImageFormsKeepThePixels)
{
    QVImageHandling engine;
    const Image dense = halves(400, 300).withPointSize(96, 72).withIccProfile(QByteArray("profile"));
    // All three conversions keep the pixels and the ICC profile but drop the 96 × 72 point size:
    // each result reports 400 × 300 points, the same as its pixels.
    for (const Image& form : {engine.imageFromCGImageRef(dense), engine.nsImageToCGImageRef(dense),
                              engine.ciimageFromNSImage(dense)}) {
        EXPECT_EQ(form.width(), 400);
        EXPECT_EQ(form.pointWidth(), 400);
        EXPECT_EQ(form.pointHeight(), 300);
        EXPECT_EQ(form.iccProfile(), QByteArray("profile"));
        EXPECT_EQ(form.pixel(399, 0), dense.pixel(399, 0));
    }
    // myImageCGImageRef holds a 400-pixel-wide picture after these calls, so at least one of the
    // conversions leaves its result in that member.
    EXPECT_EQ(engine.myImageCGImageRef.width(), 400);
}

}  // namespace
