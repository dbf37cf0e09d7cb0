/*
 * Tests the engine's tint overlay, which paints a colour over a rectangle of a picture. Batch
 * calls to addTintToImage2 write a PNG into each test's own folder, which is read back and
 * searched for tinted pixels. peeAddTintToImage2 works on an Image in memory, and
 * addTintToImage2Preview reads the panel's widgets. Cases cover how the rectangle's size and place
 * follow the size mode, percentage orientation, nine-position grid and offsets. Further cases
 * cover opacity, blend modes, duotone, gradients, upright output for rotated photos and failure on
 * unreadable input.
 */
#include "DrawingProbe.h"

#include "engine/QVImageHandling.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/SegmentedControl.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;
using namespace korv::test::drawing;
using korv::platform::Image;

namespace {

const QColor kRed(255, 0, 0);

// A pixel counts as tinted when red exceeds green by more than 40. Untinted grey has equal
// channels, and the red tint raises red and lowers green.
bool isTinted(const Rgba& c)
{
    return c.r - c.g > 40;
}

// The defaults tint the whole picture: W x H mode with 5000x5000 clipped to the picture, position
// 0, full opacity, normal blending, and no gradient or duotone.
struct Tint {
    int render = 0;
    int duoTone = 0;
    int position = 0;
    int x = 0;
    int y = 0;
    QString mode = QStringLiteral("W x H");
    int width = 5000;
    int height = 5000;
    int fullSize = 0;
    int percent = 0;
    int pixels = 0;
    int orientation = 0;
    int gradient = 0;
    int angle = 0;
    int opacity = 100;
};

class TintTest : public ::testing::Test {
protected:
    // grey.png is uniform, so any tinted pixel comes from the area. positions.png has varied
    // colour for the duotone check, camera.jpg is stored rotated, and notes.jpg is text with a
    // picture extension.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        makeFlatPicture(path("grey.png"), 400, 300, QStringLiteral("rgb(128,128,128)"));
        positionsPicture(400, 300).save(path("positions.png"));
        makeCameraJpeg(path("camera.jpg"), 120, 80, 6);
        QFile text(path("notes.jpg"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    static void TearDownTestSuite() { delete folder; }
    static QString path(const char* name) { return folder->filePath(QString::fromLatin1(name)); }
    QString outBase(const char* name) const { return outDir.filePath(QString::fromLatin1(name)); }

    // Writes to the base name "tint", and the checks expect .png, .bmp or .jpg according to the
    // type. The tint colour is always pure red.
    QString batch(const char* source, const Tint& t, const QString& type = QStringLiteral("public.png"))
    {
        return engine.addTintToImage2(path(source), outBase("tint"), kRed, t.render, t.duoTone, t.position, t.x, t.y,
                                      t.mode, t.width, t.height, t.fullSize, t.percent, t.pixels, t.orientation,
                                      t.gradient, t.angle, t.opacity, type, QStringLiteral("9"),
                                      QStringLiteral("png"), QStringLiteral("png"), QStringLiteral("public.png"),
                                      type);
    }
    // The written PNG, read back by Qt's own reader.
    Image writtenPng() const { return Image::fromQImage(QImage(outBase("tint.png"))); }
    // The in-memory call takes opacity as its own argument; the opacity field of Tint is not
    // passed.
    Image inMemory(const Image& picture, const Tint& t, double opacity)
    {
        return engine.peeAddTintToImage2(picture, kRed, opacity, t.render, t.duoTone, t.position, t.x, t.y, t.mode,
                                         t.width, t.height, t.fullSize, t.percent, t.pixels, t.orientation,
                                         t.gradient, t.angle);
    }

    static QTemporaryDir* folder;
    QTemporaryDir outDir;
    QVImageHandling engine;
};

QTemporaryDir* TintTest::folder = nullptr;

TEST_F(TintTest, AreaSizeAndPlace)
{
    // Expected areas on the 400x300 grey picture, in % mode at 50. Orientation 0 takes half the
    // width at full height (200x300), and 1 takes half the height at full width. 2 halves the
    // width and removes the same 200-pixel margin from the height (200x100). 3 halves the height
    // and removes its 150-pixel margin from the width (250x150). 4 halves both, and 9 falls back
    // to the W x H values. Pixels mode removes that total margin from each side and centres the
    // area: 20 gives 380x280 at (10,10). Full size overrides W x H.
    const struct {
        const char* mode;
        int width, height, fullSize, percent, pixels, orientation, position, x, y;
        QRect area;
    } cases[] = {
        {"%", 0, 0, 0, 50, 0, 0, 0, 0, 0, QRect(0, 0, 200, 300)},
        {"%", 0, 0, 0, 50, 0, 1, 8, 0, 0, QRect(0, 150, 400, 150)},
        {"%", 0, 0, 0, 50, 0, 2, 0, 0, 0, QRect(0, 0, 200, 100)},
        {"%", 0, 0, 0, 50, 0, 3, 0, 0, 0, QRect(0, 0, 250, 150)},
        {"%", 0, 0, 0, 50, 0, 4, 4, 0, 0, QRect(100, 75, 200, 150)},
        {"%", 30, 20, 0, 50, 0, 9, 0, 0, 0, QRect(0, 0, 30, 20)},
        {"Pixels", 0, 0, 0, 0, 20, 0, 4, 0, 0, QRect(10, 10, 380, 280)},
        {"Pixels", 0, 0, 0, 0, 40, 0, 4, 0, 0, QRect(20, 20, 360, 260)},
        {"W x H", 5000, 5000, 0, 0, 0, 0, 4, 0, 0, QRect(0, 0, 400, 300)},
        {"W x H", 10, 10, 1, 0, 0, 0, 4, 0, 0, QRect(0, 0, 400, 300)},
        {"W x H", 100, 50, 0, 0, 0, 0, 1, 0, 0, QRect(150, 0, 100, 50)},
        {"W x H", 100, 50, 0, 0, 0, 0, 2, 0, 0, QRect(300, 0, 100, 50)},
        {"W x H", 100, 50, 0, 0, 0, 0, 3, 0, 0, QRect(0, 125, 100, 50)},
        {"W x H", 100, 50, 0, 0, 0, 0, 5, 0, 0, QRect(300, 125, 100, 50)},
        {"W x H", 100, 50, 0, 0, 0, 0, 6, 0, 0, QRect(0, 250, 100, 50)},
        {"W x H", 100, 50, 0, 0, 0, 0, 7, 0, 0, QRect(150, 250, 100, 50)},
        // Offsets go right and up; what passes the edge is cut off.
        {"W x H", 100, 50, 0, 0, 0, 0, 8, 20, 20, QRect(320, 230, 80, 50)},
        {"W x H", 100, 50, 0, 0, 0, 0, 0, 10, -10, QRect(10, 10, 100, 50)},
    };
    // Positions 0 to 8 form a 3x3 grid read row by row from the top left, so a 100x50 area at
    // position 5 starts at (400-100, (300-50)/2) = (300,125). Offsets move right for positive x
    // and up for positive y. Position 8 at (300,250) with offsets (20,20) starts at (320,230) and
    // is cut to 80 wide.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " orientation " << c.orientation << " position " << c.position);
        Tint t;
        t.mode = QString::fromLatin1(c.mode);
        t.width = c.width;
        t.height = c.height;
        t.fullSize = c.fullSize;
        t.percent = c.percent;
        t.pixels = c.pixels;
        t.orientation = c.orientation;
        t.position = c.position;
        t.x = c.x;
        t.y = c.y;
        ASSERT_EQ(batch("grey.png", t), QStringLiteral("OK"));
        const Region tinted = regionWhere(writtenPng(), isTinted);
        // Bounds and count together show the tint is a solid rectangle with nothing outside it.
        EXPECT_EQ(tinted.bounds, c.area);
        EXPECT_EQ(tinted.count, c.area.width() * c.area.height());
    }
    // The engine records the size of the last source it read.
    EXPECT_EQ(engine.myOrigImageTintWidth, 400);
    EXPECT_EQ(engine.myOrigImageTintHeight, 300);
}

TEST_F(TintTest, InMemoryKnowsFourPercentOrientations)
{
    const Image grey = Image::fromQImage(QImage(path("grey.png")));
    Tint t;
    t.mode = QStringLiteral("%");
    t.percent = 50;
    // The in-memory path knows orientations 0 to 3 only, so 4 falls back to the 30x20 W x H
    // values; in the batch path, 4 halves both sides. Orientation 2 still gives 200x100.
    t.orientation = 4;
    t.width = 30;
    t.height = 20;
    EXPECT_EQ(regionWhere(inMemory(grey, t, 100), isTinted).bounds, QRect(0, 0, 30, 20));
    t.orientation = 2;
    EXPECT_EQ(regionWhere(inMemory(grey, t, 100), isTinted).bounds, QRect(0, 0, 200, 100));
    // myNSImageToReturn keeps the full 400-pixel-wide result of the last in-memory call.
    EXPECT_EQ(engine.myNSImageToReturn.width(), 400);
}

TEST_F(TintTest, OpacityBlendModeAndDuotone)
{
    // Expected colour at the area's centre when pure red tints grey 128. Opacity 40 gives
    // 128+0.4*(255-128) ≈ 179 red and 128*0.6 ≈ 77 green. Opacities 0 and 150 paint full red, and
    // -3 paints at 10%, giving 141 and 115. Render 1 (Plus Darker) gives 128+255-255 = 128 red and
    // 0 green. Render 2 (Plus Lighter) caps red at 255 and keeps 128 elsewhere. Render 3
    // multiplies to 128,0,0. Renders 6 and -1 lie outside the tint table and paint normally.
    const struct {
        int opacity, render;
        Rgba area;
    } cases[] = {
        {40, 0, {179, 77, 77, 255}},  {0, 0, {255, 0, 0, 255}},      {150, 0, {255, 0, 0, 255}},
        {-3, 0, {141, 115, 115, 255}}, {100, 1, {128, 0, 0, 255}},    {100, 2, {255, 128, 128, 255}},
        {100, 3, {128, 0, 0, 255}},   {100, 6, {255, 0, 0, 255}},     {100, -1, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << " render " << c.render);
        Tint t;
        t.opacity = c.opacity;
        t.render = c.render;
        ASSERT_EQ(batch("grey.png", t), QStringLiteral("OK"));
        EXPECT_TRUE(isNear(rgbaAt(outBase("tint.png"), 200, 150), c.area)) << rgbaAt(outBase("tint.png"), 200, 150);
    }
    // An in-memory opacity of 0.5 follows the same rule as the batch value and gives the 10%
    // colour of the -3 case.
    EXPECT_TRUE(isNear(rgbaAt(inMemory(Image::fromQImage(QImage(path("grey.png"))), Tint{}, 0.5), 10, 10),
                       Rgba{141, 115, 115, 255}));

    // Duotone: the whole photo black and white, only the area coloured.
    Tint duo;
    // A 100x100 area at the top left; every sampled point outside it must have equal channels.
    duo.duoTone = 1;
    duo.width = 100;
    duo.height = 100;
    ASSERT_EQ(batch("positions.png", duo), QStringLiteral("OK"));
    const Image result = writtenPng();
    for (const auto& [x, y] : {std::pair{300, 200}, {150, 50}, {50, 250}, {399, 299}}) {
        const Rgba c = rgbaAt(result, x, y);
        EXPECT_TRUE(c.r == c.g && c.g == c.b) << x << "," << y << " " << c;
    }
    EXPECT_TRUE(isTinted(rgbaAt(result, 50, 50)));
}

TEST_F(TintTest, GradientRunsFromTheChosenSideOfTheArea)
{
    const struct {
        // The centred 200x150 area spans (100,75) to (300,225), and the strong and weak points lie
        // just inside opposite edges. Angle 0 is strongest at the left, 1 at the bottom, 2 at the
        // right and 3 at the top. Index 5, out of range, acts as 3 (270 degrees).
        int angle;
        QPoint strong, weak;
    } cases[] = {
        {0, {102, 150}, {297, 150}}, {1, {200, 223}, {200, 77}},  {2, {297, 150}, {102, 150}},
        {3, {200, 77}, {200, 223}},  {5, {200, 77}, {200, 223}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle index " << c.angle);
        Tint t;
        t.gradient = 1;
        t.angle = c.angle;
        t.width = 200;
        t.height = 150;
        t.position = 4;
        ASSERT_EQ(batch("grey.png", t), QStringLiteral("OK"));
        const Image result = writtenPng();
        const Rgba strong = rgbaAt(result, c.strong.x(), c.strong.y());
        const Rgba weak = rgbaAt(result, c.weak.x(), c.weak.y());
        EXPECT_GT(strong.r - strong.g, 230) << strong;
        EXPECT_LT(weak.r - weak.g, 20) << weak;
        // Nothing outside the area.
        EXPECT_TRUE(isNear(rgbaAt(result, 50, 150), Rgba{128, 128, 128, 255}));
    }
}

TEST_F(TintTest, PositionOutsideTheGridKeepsTheLastOrigin)
{
    // Position 9 is off the grid, so the engine keeps the origin already in these fields. The y
    // offset counts up from the bottom: 300-60-50 = 190 for the area's top, with x at 50.
    engine.myXWOffset = 50;
    engine.myYHOffset = 60;
    Tint t;
    t.width = 100;
    t.height = 50;
    t.position = 9;
    ASSERT_EQ(batch("grey.png", t), QStringLiteral("OK"));
    EXPECT_EQ(regionWhere(writtenPng(), isTinted).bounds, QRect(50, 190, 100, 50));
}

TEST_F(TintTest, ThePanelDrivesThePreview)
{
    // Widgets the preview reads: the % tab (index 1) at 50 with orientation 3, which gives 250x150
    // in the batch cases, so the W x H fields of 10 are not used.
    korv::platform::ColorWell well;
    // The well carries alpha 30, which the check below expects to be treated as opaque.
    well.setColor(QColor(255, 0, 0, 30));
    QComboBox angle, render, orientation;
    angle.addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    render.addItems({QStringLiteral("Normal"), QStringLiteral("Plus Darker")});
    // The window's own pop-up, its titles and the area each draws, are tested on the window
    // (TintWindowTest); here the index it reads.
    orientation.addItems({QStringLiteral("Width, full height"), QStringLiteral("Height, full width"),
                          QStringLiteral("Width, same margins"), QStringLiteral("Height, same margins"),
                          QStringLiteral("Width and height")});
    orientation.setCurrentIndex(3);
    QLineEdit opacity(QStringLiteral("100")), x(QStringLiteral("0")), y(QStringLiteral("0")),
        width(QStringLiteral("10")), height(QStringLiteral("10")), percent(QStringLiteral("50")),
        pixels(QStringLiteral("0"));
    korv::platform::SegmentedControl position;
    position.setSegmentCount(9);
    position.setSelectedSegment(0);
    QCheckBox duo, gradient, fullSize;
    QTabWidget sizeTabs;
    sizeTabs.addTab(new QWidget, QStringLiteral("W x H"));
    sizeTabs.addTab(new QWidget, QStringLiteral("%"));
    sizeTabs.addTab(new QWidget, QStringLiteral("Pixels"));
    sizeTabs.setCurrentIndex(1);
    // The engine holds these local widgets' addresses, so they must outlive each preview call.
    engine.cwAddTint = &well;
    engine.pubAddTintAngle = &angle;
    engine.pubAddTintRenderMethod = &render;
    engine.pubAddTintPercentageOrient = &orientation;
    engine.tfAddTintOpacity = &opacity;
    engine.tfAddTintPosX = &x;
    engine.tfAddTintPosY = &y;
    engine.tfAddTintWidth = &width;
    engine.tfAddTintHeight = &height;
    engine.tfAddTintPercentage = &percent;
    engine.tfAddTintPixels = &pixels;
    engine.scAddTintPosition = &position;
    engine.cbAddTintDuoTone = &duo;
    engine.cbAddTintGradient = &gradient;
    engine.cbAddTintOrigSize = &fullSize;
    engine.tbvFrameType = &sizeTabs;

    const Image shown = engine.addTintToImage2Preview(path("grey.png"));
    ASSERT_EQ(shown.width(), 400);
    EXPECT_DOUBLE_EQ(shown.pointWidth(), 400);
    EXPECT_EQ(regionWhere(shown, isTinted).bounds, QRect(0, 0, 250, 150));
    // The well's colour counts as opaque.
    EXPECT_TRUE(isNear(rgbaAt(shown, 10, 10), Rgba{255, 0, 0, 255}));
    // An unreadable file yields a null Image.
    EXPECT_TRUE(engine.addTintToImage2Preview(path("notes.jpg")).isNull());
}

TEST_F(TintTest, PhotosAreTintedUpright)
{
    Tint t;
    t.width = 20;
    t.height = 20;
    // camera.jpg, stored 120x80 with orientation 6, comes out 80x120 upright, and the 20x20 area
    // at the upright top left is full red.
    ASSERT_EQ(batch("camera.jpg", t, QStringLiteral("public.bmp")), QStringLiteral("OK"));
    const QString bmp = outBase("tint.bmp");
    ASSERT_EQ(identify(bmp, QStringLiteral("%w %h")), QStringLiteral("80 120"));
    EXPECT_TRUE(isNear(rgbaAt(bmp, 5, 5), Rgba{255, 0, 0, 255}, 8));
    // Upright, the top left quarter is the stored bottom left one: blue.
    const Rgba below = rgbaAt(bmp, 25, 40);
    EXPECT_TRUE(below.b > 200 && below.r < 60) << below;

    // JPEG output records orientation 1, so the upright pixels are not rotated again.
    ASSERT_EQ(batch("camera.jpg", t, QStringLiteral("public.jpeg")), QStringLiteral("OK"));
    EXPECT_EQ(exiftoolRead(outBase("tint.jpg")).value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
}

TEST_F(TintTest, NonImageFilesFailWithoutWriting)
{
    // Each failed read logs "no imageRef" once, and nothing is written.
    LogCapture log;
    EXPECT_EQ(batch("notes.jpg", Tint{}), QStringLiteral("Failed"));
    EXPECT_EQ(batch("missing.jpg", Tint{}), QStringLiteral("Failed"));
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("no imageRef"), QStringLiteral("no imageRef")}));
    EXPECT_TRUE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    LogCapture memoryLog;
    // A null Image in memory fails the same way, with one log line.
    EXPECT_TRUE(inMemory(Image(), Tint{}, 100).isNull());
    EXPECT_EQ(memoryLog.lines(), QStringList{QStringLiteral("no imageRef")});
}

}  // namespace
