/*
 * Tests the gallery image operations of QVImageHandling: scaling by mode, nine-position cropping
 * with offsets read from line edits, borders, filled thumbnails, grid images and lightbox layers.
 * Each operation writes into a gallery folder, or rewrites the source for borders, and answers
 * "OK", "Failed" or "Not Supported". Several leave the size or crop origin they used in public
 * members such as newImgW or myXWOffset, which the tests read after the call. Sources come from
 * ImageMagick, the camera fixture or positionColour(), which encodes each pixel's position so a
 * cut can be checked against its origin.
 */
#include "engine/QVImageHandling.h"
#include "support/Fixtures.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korv::platform::Image;
using korv::platform::alphaOf;
using korv::platform::blueOf;
using korv::platform::redOf;
using namespace korv::test;

namespace {

// Red is x % 256, green is y % 256 and blue is the 256 block, so (700, 0) gives red 188, green 0
// and blue 2.
QRgb positionColour(int x, int y) { return qRgb(x % 256, y % 256, (x / 256 + 16 * (y / 256)) % 256); }

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder())); }

    QString src(const QString& name) const { return sources.filePath(name); }
    // The gallery hands its folders over with a trailing "/".
    QString folder() const { return destination.path() + QStringLiteral("/gallery/"); }
    QStringList written() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The format follows the extension, so a .png name keeps every colour exact for the pixel
    // comparisons.
    static void makePositions(const QString& path, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, positionColour(x, y));
        ASSERT_TRUE(image.save(path));
    }
    static void makePlain(const QString& path, int width, int height, const char* colour)
    {
        // A single-colour picture from ImageMagick's xc: source, enough where only sizes matter.
        convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                 QStringLiteral("xc:") + QLatin1String(colour), path});
    }

    QTemporaryDir sources;
    QTemporaryDir destination;
    QVImageHandling engine;
};

TEST_F(GalleryTest, ScaledSizesByMode)
{
    makePlain(src(QStringLiteral("wide.jpg")), 4000, 3000, "gray50");
    makePlain(src(QStringLiteral("tall.jpg")), 3000, 4000, "gray50");
    makePlain(src(QStringLiteral("square.jpg")), 1000, 1000, "gray50");
    struct Case {
        const char* source;
        int n;
        int mode;
        int width;
        int height;
    };
    // The table reads as follows. Mode 0 sets the width to N, 1 the height, 2 and 5 the longer
    // side, 3 takes N percent and 4 the shorter side. Mode 6 sets the longer side and 7 the
    // height, but neither enlarges, so N = 5000 leaves 4000 × 3000 as it is. Fractions are
    // dropped: 4000 × 800 / 3000 = 1066.67 gives 1066.
    const Case cases[] = {
        {"wide.jpg", 800, 0, 800, 600},     {"wide.jpg", 800, 1, 1066, 800},   {"wide.jpg", 800, 2, 800, 600},
        {"wide.jpg", 25, 3, 1000, 750},    {"wide.jpg", 800, 4, 1066, 800},
        {"wide.jpg", 800, 5, 800, 600},     {"wide.jpg", 800, 6, 800, 600},    {"wide.jpg", 800, 7, 1066, 800},
        {"wide.jpg", 5000, 6, 4000, 3000},  {"wide.jpg", 5000, 7, 4000, 3000}, {"tall.jpg", 800, 0, 800, 1066},
        {"tall.jpg", 800, 1, 600, 800},     {"tall.jpg", 800, 2, 600, 800},    {"tall.jpg", 800, 4, 800, 1066},
        {"tall.jpg", 800, 5, 600, 800},     {"tall.jpg", 800, 6, 600, 800},    {"tall.jpg", 800, 7, 600, 800},
        {"tall.jpg", 5000, 6, 3000, 4000},  {"tall.jpg", 5000, 7, 3000, 4000},
    };
    for (const Case& c : cases) {
        const QString source = src(QString::fromLatin1(c.source));
        EXPECT_EQ(engine.resizeImageResponsiveDesign(source, c.n, c.mode, folder()), QStringLiteral("OK"))
            << c.source << " mode " << c.mode;
        EXPECT_EQ(engine.newImgW, c.width) << c.source << " mode " << c.mode;
        EXPECT_EQ(engine.newImgH, c.height) << c.source << " mode " << c.mode;
        // The written file keeps the source's name in the gallery folder and must have the size
        // the engine reported.
        EXPECT_EQ(identify(folder() + QLatin1String(c.source), QStringLiteral("%wx%h")),
                  QStringLiteral("%1x%2").arg(c.width).arg(c.height))
            << c.source << " mode " << c.mode;
    }
    for (int mode = 0; mode <= 7; ++mode) {
        // Mode 3 is skipped, because N = 800 there would mean 800 percent.
        if (mode == 3)
            continue;
        engine.resizeImageResponsiveDesign(src(QStringLiteral("square.jpg")), 800, mode, folder());
        // A square has equal sides, so every other mode gives 800 × 800.
        EXPECT_EQ(QSize(engine.newImgW, engine.newImgH), QSize(800, 800)) << "mode " << mode;
    }
}

TEST_F(GalleryTest, ScalingRefusalsAndFailures)
{
    makePlain(src(QStringLiteral("photo.png")), 40, 30, "red");
    // These are copies of PNG data under .psd and .pdf names, so the refusal below comes from the
    // name, not the content.
    QFile::copy(src(QStringLiteral("photo.png")), src(QStringLiteral("layers.psd")));
    QFile::copy(src(QStringLiteral("photo.png")), src(QStringLiteral("page.pdf")));
    QFile junk(src(QStringLiteral("junk.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a photo");
    junk.close();

    for (const char* name : {"layers.psd", "page.pdf"}) {
        EXPECT_EQ(engine.resizeImageResponsiveDesign(src(QString::fromLatin1(name)), 20, 0, folder()),
                  QStringLiteral("Not Supported"));
        EXPECT_EQ(engine.cropImage9(src(QString::fromLatin1(name)), 10, 10, folder(), QStringLiteral("myCropBig"), 4),
                  QStringLiteral("Not Supported"));
    }
    EXPECT_EQ(engine.resizeImageResponsiveDesign(src(QStringLiteral("junk.jpg")), 20, 0, folder()),
              QStringLiteral("Failed"));
    EXPECT_EQ(engine.cropImage9(src(QStringLiteral("junk.jpg")), 10, 10, folder(), QStringLiteral("myCropBig"), 4),
              QStringLiteral("Failed"));
    EXPECT_EQ(engine.addBorderToImage2(src(QStringLiteral("junk.jpg")), Qt::red, 4), QStringLiteral("Failed"));
    // No rule for a mode past 7, and no size from N = 0.
    EXPECT_EQ(engine.resizeImageResponsiveDesign(src(QStringLiteral("photo.png")), 20, 8, folder()),
              QStringLiteral("Failed"));
    EXPECT_EQ(engine.resizeImageResponsiveDesign(src(QStringLiteral("photo.png")), 0, 0, folder()),
              QStringLiteral("Failed"));
    // No refused or failed case writes a file.
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(GalleryTest, TurnedPhotoIsScaledUprightWithItsMetadata)
{
    // Stored 4000 × 3000 with orientation 6: a person sees it 3000 × 4000.
    makeCameraJpeg(src(QStringLiteral("turned.jpg")), 4000, 3000, 6);
    EXPECT_EQ(engine.resizeImageResponsiveDesign(src(QStringLiteral("turned.jpg")), 800, 0, folder()),
              QStringLiteral("OK"));
    const QString out = folder() + QStringLiteral("turned.jpg");
    // Mode 0 sets the upright width of 3000 to 800, and the height follows as 4000 × 800 / 3000 =
    // 1066.67, cut to 1066.
    EXPECT_EQ(identify(out, QStringLiteral("%wx%h")), QStringLiteral("800x1066"));
    const QJsonObject tags = exiftoolRead(out);
    // The pixels are written upright, so the orientation tag goes back to 1 while other tags such
    // as Make are kept.
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    // Upright the top left is blue (the stored bottom left).
    const QStringList rgba = pixelAt(out, 20, 20).split(QLatin1Char(','));
    EXPECT_LT(rgba.value(0).toInt(), 30);
    EXPECT_GT(rgba.value(2).toInt(), 220);
}

TEST_F(GalleryTest, CropOriginsAtTheNinePositions)
{
    makePositions(src(QStringLiteral("picture.png")), 1000, 800);
    // A 400 × 300 cut leaves 600 × 500 free. Positions run left to right, then top to bottom, at
    // none, half and all of that space, so position 5 starts at (600, 250).
    const QPoint origins[] = {{0, 0},   {300, 0},   {600, 0},   {0, 250}, {300, 250},
                              {600, 250}, {0, 500}, {300, 500}, {600, 500}};
    for (int position = 0; position < 9; ++position) {
        // The previous cut is removed so each check reads only this position's file.
        QFile::remove(folder() + QStringLiteral("picture.png"));
        EXPECT_EQ(engine.cropImage9(src(QStringLiteral("picture.png")), 400, 300, folder(),
                                    QStringLiteral("myCropThumb"), position),
                  QStringLiteral("OK"));
        EXPECT_EQ(QPoint(engine.myXWOffset, engine.myYHOffset), origins[position]) << "position " << position;
        const QImage cut(folder() + QStringLiteral("picture.png"));
        ASSERT_EQ(cut.size(), QSize(400, 300));
        EXPECT_EQ(cut.pixel(0, 0), positionColour(origins[position].x(), origins[position].y()));
        EXPECT_EQ(cut.pixel(399, 299), positionColour(origins[position].x() + 399, origins[position].y() + 299));
    }
    // No position chosen: the centre.
    engine.cropImage9(src(QStringLiteral("picture.png")), 400, 300, folder(), QStringLiteral("myCropThumb"), -1);
    EXPECT_EQ(QPoint(engine.myXWOffset, engine.myYHOffset), QPoint(300, 250));

    makePositions(src(QStringLiteral("odd.png")), 1001, 800);
    engine.cropImage9(src(QStringLiteral("odd.png")), 400, 300, folder(), QStringLiteral("myCropBig"), 4);
    // With 601 pixels free, the half is rounded down to 300.
    EXPECT_EQ(engine.myXWOffset, 300);
}

TEST_F(GalleryTest, CropOffsetsComeFromTheTagsFieldsAndTheCutIsClipped)
{
    makePositions(src(QStringLiteral("picture.png")), 1000, 800);
    QLineEdit thumbX(QStringLiteral("7")), thumbY(QStringLiteral("-5")), bigX(QStringLiteral("700")),
        bigY(QStringLiteral("0"));
    // The engine reads the offsets from these fields at each call, so changing a text later
    // changes the next crop, as done below.
    engine.tfCropThumbXOffset = &thumbX;
    engine.tfCropThumbYOffset = &thumbY;
    engine.tfCropBigXOffset = &bigX;
    engine.tfCropBigYOffset = &bigY;

    engine.cropImage9(src(QStringLiteral("picture.png")), 400, 300, folder(), QStringLiteral("myCropThumb"), 4);
    // myCropThumb takes the thumb fields and adds them to the position's origin: the centre (300,
    // 250) plus (7, −5) gives (307, 245).
    EXPECT_EQ(QPoint(engine.myXWOffset, engine.myYHOffset), QPoint(307, 245));

    // Any other tag takes the large image's offsets; the part past the edge is cut off.
    EXPECT_EQ(engine.cropImage9(src(QStringLiteral("picture.png")), 400, 300, folder(), QStringLiteral("other"), 0),
              QStringLiteral("OK"));
    // Position 0 plus the large offsets gives (700, 0). Since 700 + 400 runs past the width of
    // 1000, only 300 columns are cut.
    EXPECT_EQ(QPoint(engine.myXWOffset, engine.myYHOffset), QPoint(700, 0));
    const QImage cut(folder() + QStringLiteral("picture.png"));
    EXPECT_EQ(cut.size(), QSize(300, 300));
    EXPECT_EQ(cut.pixel(0, 0), positionColour(700, 0));

    // Wholly off the picture: nothing to write.
    bigX.setText(QStringLiteral("2000"));
    QFile::remove(folder() + QStringLiteral("picture.png"));
    EXPECT_EQ(engine.cropImage9(src(QStringLiteral("picture.png")), 400, 300, folder(), QStringLiteral("myCropBig"), 0),
              QStringLiteral("Failed"));
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(GalleryTest, BorderShowsItsFullWidthInsideThePicture)
{
    struct Case {
        int width;
        int inside;  // the first column left as the picture
    };
    // The border is drawn inside the 100 × 80 picture. For width 7, columns 0–6 and 93–99 turn red
    // while 7 and 92 stay white, and the rows follow the same rule.
    for (const Case c : {Case{10, 10}, Case{1, 1}, Case{7, 7}}) {
        const QString path = src(QStringLiteral("border%1.png").arg(c.width));
        makePlain(path, 100, 80, "white");
        EXPECT_EQ(engine.addBorderToImage2(path, QColor(255, 0, 0), c.width), QStringLiteral("OK"));
        const QImage image(path);
        // The picture keeps its size, because the border covers pixels rather than adding to them.
        ASSERT_EQ(image.size(), QSize(100, 80));
        for (const QPoint& p : {QPoint(0, 40), QPoint(c.inside - 1, 40), QPoint(99, 40), QPoint(100 - c.inside, 40),
                                QPoint(50, 0), QPoint(50, c.inside - 1), QPoint(50, 79), QPoint(0, 0), QPoint(99, 79)})
            EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0)) << "width " << c.width << " at " << p.x() << "," << p.y();
        for (const QPoint& p : {QPoint(c.inside, 40), QPoint(99 - c.inside, 40), QPoint(50, c.inside),
                                QPoint(50, 79 - c.inside)})
            EXPECT_EQ(image.pixel(p), qRgb(255, 255, 255)) << "width " << c.width << " at " << p.x() << "," << p.y();
    }
}

TEST_F(GalleryTest, BorderRewritesAPhotoInPlaceWithItsMetadata)
{
    makeCameraJpeg(src(QStringLiteral("camera.jpg")), 400, 300, 6);
    EXPECT_EQ(engine.addBorderToImage2(src(QStringLiteral("camera.jpg")), QColor(0, 0, 0), 20), QStringLiteral("OK"));
    const QString path = src(QStringLiteral("camera.jpg"));
    // The turned 400 × 300 photo is written back upright as 300 × 400.
    EXPECT_EQ(identify(path, QStringLiteral("%wx%h")), QStringLiteral("300x400"));
    const QJsonObject tags = exiftoolRead(path);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    // Five pixels in from the left lies within the 20-pixel black border, so red stays low.
    EXPECT_EQ(pixelAt(path, 5, 200).split(QLatin1Char(',')).value(0).toInt() < 20, true);
}

TEST_F(GalleryTest, FilledThumbnailAndGridImage)
{
    makeCameraJpeg(src(QStringLiteral("camera.jpg")), 4000, 3000);
    engine.hHandleImages(QStringLiteral("300"), QStringLiteral("300px"), src(QStringLiteral("camera.jpg")), folder(),
                         QStringLiteral("thumb.jpg"));
    EXPECT_EQ(identify(folder() + QStringLiteral("thumb.jpg"), QStringLiteral("%wx%h")), QStringLiteral("300x300"));
    // With its shorter side scaled to 300, the 4000 × 3000 photo becomes 400 × 300, and the
    // centred square starts (400 − 300) / 2 = 50 pixels in.
    EXPECT_EQ(QPoint(engine.myXWOffset, engine.myYHOffset), QPoint(50, 0));

    engine.hHandleRgImages(QStringLiteral("300"), src(QStringLiteral("camera.jpg")), folder(),
                           QStringLiteral("grid.jpg"));
    EXPECT_EQ(identify(folder() + QStringLiteral("grid.jpg"), QStringLiteral("%wx%h")), QStringLiteral("300x210"));
    EXPECT_EQ(exiftoolRead(folder() + QStringLiteral("grid.jpg")).value(QStringLiteral("EXIF:Make")).toString(),
              QStringLiteral("KorvCam"));

    // Nothing to measure: nothing written.
    const QStringList before = written();
    engine.hHandleImages(QStringLiteral("300"), QStringLiteral("300"), src(QStringLiteral("missing.jpg")), folder(),
                         QStringLiteral("t2.jpg"));
    engine.hHandleRgImages(QStringLiteral("300"), src(QStringLiteral("missing.jpg")), folder(),
                           QStringLiteral("g2.jpg"));
    engine.hHandleRgImages(QStringLiteral("0"), src(QStringLiteral("camera.jpg")), folder(),
                           QStringLiteral("g3.jpg"));
    EXPECT_EQ(written(), before);
}

TEST_F(GalleryTest, LightboxLayerIsTheColourAtTheSize)
{
    const Image layer = engine.hCreateLightboxLayerImg(QColor(0, 0, 255, 128), QSizeF(10.5, 4));
    // A width of 10.5 points becomes 11 pixels, rounded up, while pointWidth keeps 10.5.
    ASSERT_EQ(layer.width(), 11);
    ASSERT_EQ(layer.height(), 4);
    EXPECT_DOUBLE_EQ(layer.pointWidth(), 10.5);
    EXPECT_EQ(alphaOf(layer.pixel(0, 0)), 128);
    // Blue reads 128 rather than 255: the pixel's colour channels come out scaled by its alpha of
    // 128.
    EXPECT_EQ(blueOf(layer.pixel(3, 2)), 128);
    EXPECT_EQ(redOf(layer.pixel(3, 2)), 0);
    // A width of zero or less gives a null image.
    EXPECT_TRUE(engine.hCreateLightboxLayerImg(Qt::red, QSizeF(0, 10)).isNull());
    EXPECT_TRUE(engine.hCreateLightboxLayerImg(Qt::red, QSizeF(-3, 10)).isNull());
}

}  // namespace
