/*
 * Tests the engine's resize and crop calls, the file names they build, cMConversion's unit
 * conversion and the crop box drawing. One suite-wide folder holds a landscape camera JPEG, the
 * same size stored with orientation 6, a square one and a 400×300 PNG whose pixels encode their
 * own position; each test writes into its own outDir, so written() sees only that test's files.
 * The helpers fix every argument but source, size and mode, and the tests check sizes with
 * identify, tags with exiftool, pixels with pixelAt and the offsets the engine leaves in
 * myXWOffset and myYHOffset.
 */
#include "engine/QVImageHandling.h"
#include "engine/cMConversion.h"
#include "platform/graphics/Image.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

class ResizeCropTest : public ::testing::Test {
protected:
    // The sources are built once and deleted in TearDownTestSuite, so every test reads the same
    // files.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        makeCameraJpeg(path("landscape.jpg"), 4000, 3000, 1);
        makeCameraJpeg(path("portrait.jpg"), 4000, 3000, 6);
        makeCameraJpeg(path("square.jpg"), 3000, 3000, 1);
        // Each pixel tells where it came from: red = x, green = y.
        QImage positions(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                positions.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 100));
        positions.save(path("positions.png"));
    }
    static void TearDownTestSuite() { delete folder; }
    static QString path(const char* name) { return folder->filePath(QString::fromLatin1(name)); }

    void SetUp() override { QDir().mkpath(out()); }
    QString out() const { return outDir.path(); }
    QString outBase(const QString& name) const { return out() + QLatin1Char('/') + name; }
    // Hidden files are listed too, so a stray dot file also counts as written.
    QStringList written() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden); }

    QString scaleByValue(const char* source, int value, int mode, const QString& name = QStringLiteral("r"))
    {
        return engine.hScalePhotosPercentage(path(source), outBase(name), value, mode, QStringLiteral("public.jpeg"),
                                             QStringLiteral("8"), QStringLiteral("jpg"), QStringLiteral("jpg"),
                                             QStringLiteral("public.jpeg"), QStringLiteral("public.jpeg"));
    }
    QString crop(const char* source, int w, int h, int cut, int x, int y, int position, const QString& type)
    {
        return engine.hCropPhotos(path(source), outBase(QStringLiteral("c")), w, h, cut, x, y, position, type,
                                  QStringLiteral("public.png"), QString(), QStringLiteral("jpg"),
                                  QStringLiteral("jpg"), QStringLiteral("public.jpeg"), QStringLiteral("public.png"));
    }

    static QTemporaryDir* folder;
    QTemporaryDir outDir;
    QVImageHandling engine;
};

QTemporaryDir* ResizeCropTest::folder = nullptr;

TEST_F(ResizeCropTest, ResizeByOneValue)
{
    // The mode says how value is read: 0 sets the upright width, 1 the height, 2 the longer side
    // and 3 a percentage; so 1000 by height on 4000×3000 gives 1333×1000, and the portrait's
    // upright 3000 wide becomes 1000×1333.
    const struct {
        const char* source;
        int value;
        int mode;
        const char* size;
    } cases[] = {
        {"landscape.jpg", 1000, 0, "1000 750"}, {"landscape.jpg", 1000, 1, "1333 1000"},
        {"landscape.jpg", 1000, 2, "1000 750"}, {"landscape.jpg", 50, 3, "2000 1500"},
        {"square.jpg", 1000, 2, "1000 1000"},   {"portrait.jpg", 1000, 0, "1000 1333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.source)).arg(c.value).arg(c.mode).toStdString());
        ASSERT_EQ(scaleByValue(c.source, c.value, c.mode), QStringLiteral("OK"));
        const QString file = outBase(QStringLiteral("r.jpg"));
        EXPECT_EQ(identify(file, QStringLiteral("%w %h")), QLatin1String(c.size));
        const QJsonObject tags = exiftoolRead(file);
        // Written photos are upright, so orientation is 1, while make, GPS position and IPTC title
        // are carried over.
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
        EXPECT_NEAR(tags.value(QStringLiteral("EXIF:GPSLatitude")).toDouble(), 59.9, 1e-4);
        EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
    }
    // Upright, the portrait's top left is the stored bottom-left quadrant: blue.
    EXPECT_TRUE(pixelAt(outBase(QStringLiteral("r.jpg")), 20, 20).startsWith(QStringLiteral("0,0,25")));
}

// A 27-megapixel PNG stored on its side resizes upright, and no picture anywhere near the
// photo's size is made on the way.
TEST_F(ResizeCropTest, ALargePhotoResizesWithoutAFullSizePicture)
{
    const QString large = outBase(QStringLiteral("large.png"));
    // Four 3000×2250 quadrants, red and lime above blue and yellow, make a 6000×4500 PNG that
    // orientation 6 then stands on its side.
    convert({QStringLiteral("-size"), QStringLiteral("3000x2250"), QStringLiteral("("), QStringLiteral("xc:red"),
             QStringLiteral("xc:lime"), QStringLiteral("+append"), QStringLiteral(")"), QStringLiteral("("),
             QStringLiteral("xc:blue"), QStringLiteral("xc:yellow"), QStringLiteral("+append"), QStringLiteral(")"),
             QStringLiteral("-append"), large});
    exiftoolWrite(large, {QStringLiteral("-Orientation#=6")});

    // The counter is reset so that largestPixelCount covers only this resize.
    korv::platform::Image::resetLargestPixelCount();
    ASSERT_EQ(engine.hScalePhotosPercentage(large, outBase(QStringLiteral("r")), 450, 0, QStringLiteral("public.png"),
                                            QString(), QStringLiteral("png"), QStringLiteral("png"),
                                            QStringLiteral("public.png"), QStringLiteral("public.png")),
              QStringLiteral("OK"));
    // The limit is a sixteenth of the 27,000,000 pixels: 1,687,500.
    EXPECT_LT(korv::platform::Image::largestPixelCount(), 6000 * 4500 / 16);
    const QString written = outBase(QStringLiteral("r.png"));
    // Value 450 in mode 0 is the upright width; upright the photo is 4500×6000, so 450×600.
    EXPECT_EQ(identify(written, QStringLiteral("%w %h")), QStringLiteral("450 600"));
    // Upright, the stored bottom-left quadrant (blue) is at the top left.
    EXPECT_EQ(pixelAt(written, 20, 20), QStringLiteral("0,0,255,255"));
    // The stored top-right quadrant, lime, ends up at the bottom right.
    EXPECT_EQ(pixelAt(written, 430, 580), QStringLiteral("0,255,0,255"));
}

TEST_F(ResizeCropTest, ValuesThatGiveNoPictureWriteNothing)
{
    EXPECT_EQ(scaleByValue("landscape.jpg", 0, 0), QStringLiteral("Failed"));
    EXPECT_EQ(scaleByValue("landscape.jpg", -5, 3), QStringLiteral("Failed"));
    EXPECT_EQ(scaleByValue("missing.jpg", 100, 0), QStringLiteral("Failed"));
    // 100000 % of a 4000 × 3000 photo is far over the pixel limit.
    EXPECT_EQ(scaleByValue("landscape.jpg", 100000, 3), QStringLiteral("Failed"));
    // None of the failures leaves a file, not even a partial one.
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(ResizeCropTest, ResizeToWidthAndHeight)
{
    auto scale = [&](int w, int h, int keep) {
        return engine.hScalePhotosWidthAndHeight(path("landscape.jpg"), outBase(QStringLiteral("s")), w, h, keep,
                                                 QStringLiteral("public.png"), QString(), QStringLiteral("jpg"),
                                                 QStringLiteral("jpg"), QStringLiteral("public.jpeg"),
                                                 QStringLiteral("public.png"));
    };
    // Keep 1 fills the square keeping the ratio: 4000×3000 scales to 1333×1000 and is cut centred
    // at (1333 − 1000) / 2 = 166.
    ASSERT_EQ(scale(1000, 1000, 1), QStringLiteral("OK"));
    EXPECT_EQ(identify(outBase(QStringLiteral("s.png")), QStringLiteral("%w %h")), QStringLiteral("1000 1000"));
    EXPECT_EQ(engine.newImgW, 1333);
    EXPECT_EQ(engine.newImgH, 1000);
    EXPECT_EQ(engine.myXWOffset, 166);
    EXPECT_EQ(engine.myYHOffset, 0);
    // The fill keeps the ratio: the middle column boundary (red | lime) stays in the middle.
    EXPECT_TRUE(pixelAt(outBase(QStringLiteral("s.png")), 480, 100).startsWith(QStringLiteral("25")));
    EXPECT_TRUE(pixelAt(outBase(QStringLiteral("s.png")), 520, 100).startsWith(QStringLiteral("0,25")));

    // Keep 0 stretches the photo to the exact size asked.
    ASSERT_EQ(scale(1000, 1000, 0), QStringLiteral("OK"));
    EXPECT_EQ(identify(outBase(QStringLiteral("s.png")), QStringLiteral("%w %h")), QStringLiteral("1000 1000"));
    // A zero width fails even without keeping the ratio.
    EXPECT_EQ(scale(0, 1000, 0), QStringLiteral("Failed"));
}

TEST_F(ResizeCropTest, CropSizesAndPositions)
{
    // cut takes a percentage or a pixel count off each side length: 4000×3000 becomes 3600×2700 at
    // 10 % or 3900×2900 at 100 px; with position 8 and x = 50 the width loses 50 more.
    const struct {
        int cut, x, position;
        const char* type;
        const char* size;
    } cases[] = {
        {10, 0, 4, "%", "3600 2700"},
        {10, 50, 8, "%", "3550 2700"},
        {100, 0, 0, "px", "3900 2900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(crop("landscape.jpg", 0, 0, c.cut, c.x, 0, c.position, QString::fromLatin1(c.type)),
                  QStringLiteral("OK"));
        EXPECT_EQ(identify(outBase(QStringLiteral("c.png")), QStringLiteral("%w %h")), QLatin1String(c.size));
    }
    // Position 4 centres the box: 10 % of 400×300 leaves 360×270, offset by half the cut, 20 and
    // 15, which the first pixel's colour confirms.
    ASSERT_EQ(crop("positions.png", 0, 0, 10, 0, 0, 4, QStringLiteral("%")), QStringLiteral("OK"));
    EXPECT_EQ(identify(outBase(QStringLiteral("c.png")), QStringLiteral("%w %h")), QStringLiteral("360 270"));
    EXPECT_EQ(pixelAt(outBase(QStringLiteral("c.png")), 0, 0), QStringLiteral("20,15,0,255"));
    EXPECT_EQ(engine.myXWOffset, 20);
    EXPECT_EQ(engine.myYHOffset, 15);

    // The box's top left falls on source pixel (290, 255): 400 − 100 − 10 across and 300 − 50 + 5
    // down, read from red 34 plus blue 100 and green 255.
    ASSERT_EQ(crop("positions.png", 100, 50, 0, -10, 5, 8, QStringLiteral("W x H")), QStringLiteral("OK"));
    EXPECT_EQ(pixelAt(outBase(QStringLiteral("c.png")), 0, 0), QStringLiteral("34,255,100,255"));
}

TEST_F(ResizeCropTest, CropCutOffOverAHundredPercentResetsTheField)
{
    QLineEdit cutOffField(QStringLiteral("150"));
    // The engine writes to this field through the pointer, so the field must outlive the crop
    // call.
    engine.tfCropCutOff = &cutOffField;
    // A cut over 100 % is treated as none: the field is set to "0" and the photo is written whole.
    ASSERT_EQ(crop("landscape.jpg", 0, 0, 150, 0, 0, 4, QStringLiteral("%")), QStringLiteral("OK"));
    EXPECT_EQ(cutOffField.text(), QStringLiteral("0"));
    EXPECT_EQ(identify(outBase(QStringLiteral("c.png")), QStringLiteral("%w %h")), QStringLiteral("4000 3000"));
}

TEST_F(ResizeCropTest, CropsThatMissThePictureWriteNothing)
{
    // A box starting at x 5000 lies beyond the 4000 width, a 100 % cut leaves nothing, and 3000 px
    // cut from a 3000 high photo leaves nothing.
    EXPECT_EQ(crop("landscape.jpg", 100, 100, 0, 5000, 0, 0, QStringLiteral("W x H")), QStringLiteral("Failed"));
    EXPECT_EQ(crop("landscape.jpg", 0, 0, 100, 0, 0, 4, QStringLiteral("%")), QStringLiteral("Failed"));
    EXPECT_EQ(crop("landscape.jpg", 0, 0, 3000, 0, 0, 4, QStringLiteral("px")), QStringLiteral("Failed"));
    EXPECT_EQ(crop("missing.jpg", 10, 10, 0, 0, 0, 4, QStringLiteral("W x H")), QStringLiteral("Failed"));
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(ResizeCropTest, NamedVariantsBuildNamesFromTheWrittenSize)
{
    // Every <[IMGW]> and <[IMGH]> is replaced, not only the first.
    EXPECT_EQ(QVImageHandling::hFileNamePrePostFixConstruct(QStringLiteral("img_<[IMGW]>x<[IMGH]>_<[IMGW]>"),
                                                            QStringLiteral("800"), QStringLiteral("600")),
              QStringLiteral("img_800x600_800"));
    // The name mode puts the text before the file name with 1 and after it with 2, giving
    // w800_landscape.jpg and landscape_1066x800.jpg; 800 high on 4000×3000 gives width 1066.
    EXPECT_EQ(engine.resizeImage(path("landscape.jpg"), QString(), 800, 0, out(), QStringLiteral("public.jpeg"),
                                 QStringLiteral("8"), 1, QStringLiteral("w<[IMGW]>_"), 0),
              QStringLiteral("OK"));
    EXPECT_EQ(engine.resizeImage(path("landscape.jpg"), QString(), 800, 1, out(), QStringLiteral("public.jpeg"),
                                 QStringLiteral("8"), 2, QStringLiteral("_<[IMGW]>x<[IMGH]>"), 0),
              QStringLiteral("OK"));
    EXPECT_EQ(engine.resizeImage2(path("landscape.jpg"), QString(), 800, 800, 1, out(), QStringLiteral("public.png"),
                                  QString(), 0, QString(), 0),
              QStringLiteral("OK"));
    // The square fill keeps 1066×800 and cuts it centred: (1066 − 800) / 2 = 133.
    EXPECT_EQ(engine.myXWOffset, 133);
    EXPECT_EQ(engine.cropImage(path("positions.png"), QString(), 0, 0, out(), 10, 0, 0, 4, QStringLiteral("px"),
                               QStringLiteral("public.tiff"), QString(), 2, QStringLiteral("_c"), 0),
              QStringLiteral("OK"));
    EXPECT_EQ(identify(outBase(QStringLiteral("w800_landscape.jpg")), QStringLiteral("%w %h")), QStringLiteral("800 600"));
    EXPECT_EQ(identify(outBase(QStringLiteral("landscape_1066x800.jpg")), QStringLiteral("%w %h")),
              QStringLiteral("1066 800"));
    // With no name text the file keeps the source's base name and takes the new type's extension.
    EXPECT_EQ(identify(outBase(QStringLiteral("landscape.png")), QStringLiteral("%w %h")), QStringLiteral("800 800"));
    EXPECT_EQ(identify(outBase(QStringLiteral("positions_c.tiff")), QStringLiteral("%w %h")), QStringLiteral("390 290"));
}

TEST(UnitConversionTest, LengthsBecomeRoundedPixels)
{
    QTemporaryDir dir;
    for (int dpi : {72, 300}) {
        convert({QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:white"), QStringLiteral("-units"),
                 QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QString::number(dpi),
                 dir.filePath(QStringLiteral("%1.png").arg(dpi))});
    }
    // A length is turned into inches and multiplied by the dpi, fractions dropped: 10 mm at 300
    // dpi is 118.1, so 118; a pica is a sixth of an inch and a punt a 72nd; pixels and the unknown
    // "furlong" pass through truncated, 12.9 to 12 and 7.8 to 7.
    const struct {
        int dpi;
        const char* unit;
        float value;
        float pixels;
    } cases[] = {
        {300, "mm", 10, 118},   {300, "cm", 1, 118},    {72, "mm", 25.4f, 72}, {300, "inch", 1, 300},
        {72, "inch", 1, 72},    {72, "inch", 2, 144},   {72, "pica", 1, 12},   {72, "pica", 6, 72},
        {300, "pica", 1, 50},   {300, "punt", 72, 300}, {72, "punt", 72, 72},  {72, "pixel", 12.9f, 12},
        {72, "furlong", 7.8f, 7},
    };
    cMConversion conversion;
    for (const auto& c : cases)
        EXPECT_EQ(conversion.convertXtoPixel(dir.filePath(QStringLiteral("%1.png").arg(c.dpi)), QStringLiteral("pixel"),
                                             QString::fromLatin1(c.unit), c.value),
                  c.pixels)
            << c.value << " " << c.unit << " at " << c.dpi;
    EXPECT_EQ(conversion.getPictureDPI(dir.filePath(QStringLiteral("300.png"))), 300.0f);
    // Only pixels are a target: converting to millimetres answers 0.
    EXPECT_EQ(conversion.convertXtoPixel(dir.filePath(QStringLiteral("300.png")), QStringLiteral("mm"),
                                         QStringLiteral("inch"), 1),
              0.0f);
    // A file that can't be read falls back to 72 dpi.
    EXPECT_EQ(conversion.getPictureDPI(dir.filePath(QStringLiteral("none.png"))), 72.0f);
}

}  // namespace

namespace {

// y counts from the top, while the crop box offsets count from the bottom.
int alphaAt(const korv::platform::Image& image, int x, int yFromTop)
{
    return korv::platform::alphaOf(image.pixel(x, yFromTop));
}

TEST(CropBoxTest, LineWidthAndDashFollowThePictureSize)
{
    QTemporaryDir dir;
    const struct {
        int w, h, orientation;
        float line;
    } cases[] = {{4000, 3000, 1, 7}, {4500, 3000, 1, 10}, {4000, 3000, 6, 4}, {6500, 4000, 1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const QString photo = dir.filePath(QStringLiteral("p%1-%2.jpg").arg(c.w).arg(c.orientation));
        makeCameraJpeg(photo, c.w, c.h, c.orientation);
        QVImageHandling engine;
        const auto box = engine.hShowCropBox(photo, 1000, 1000, 0, 0, 0, 0, QStringLiteral("W x H"));
        EXPECT_EQ(engine.cropBoxLine, c.line);
        ASSERT_FALSE(box.isNull());
        const int uprightH = c.orientation == 6 ? c.w : c.h;
        EXPECT_EQ(box.height(), uprightH);
        // Top left box of 1000 × 1000: its left edge runs down x = 0 from the top, dashed
        // from the bottom-left corner (y = 1000 from the bottom).
        const int dash = c.line > 10 ? 40 : 15;
        // This is 1000: the box's lower edge lies 1000 pixels from the top.
        const int bottomEdgeFromTop = uprightH - (uprightH - 1000);
        // Half a dash above that edge is painted, while one and a half dashes above falls in a
        // gap.
        EXPECT_GT(alphaAt(box, 0, bottomEdgeFromTop - dash / 2), 200);
        EXPECT_EQ(alphaAt(box, 0, bottomEdgeFromTop - dash - dash / 2), 0);
        // Everything away from the lines is transparent.
        EXPECT_EQ(alphaAt(box, 500, 500), 0);
        EXPECT_EQ(alphaAt(box, box.width() - 1, box.height() - 1), 0);
        // The offset counts from the bottom, so a 1000 high box at the top of a 3000 high photo
        // sits at 2000.
        EXPECT_EQ(engine.myYHOffset, uprightH - 1000);
    }
}

TEST(CropBoxTest, PreviewReadsThePanel)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("p.jpg"));
    makeCameraJpeg(photo, 400, 300, 1);
    QVImageHandling plain;
    // A plain object reads the panel as empty: the box is the whole photo.
    const auto whole = plain.hCropPhotosPreview(photo);
    ASSERT_EQ(whole.width(), 400);
    EXPECT_EQ(plain.myXWOffset, 0);
    EXPECT_EQ(plain.myYHOffset, 0);
    EXPECT_GT(alphaAt(whole, 0, 150), 0);
    // A missing file gives a null picture rather than an empty box.
    EXPECT_TRUE(plain.hCropPhotosPreview(dir.filePath(QStringLiteral("none.jpg"))).isNull());
}

}  // namespace
