/*
 * Tests the engine's rounded-corner framing from start to finish. A folder shared by the whole
 * suite holds generated source pictures. Each test either writes through roundCornersOfImageInside
 * into its own fresh output folder, or asks roundCornersOfImageInsidePreview for an in-memory
 * result, and then reads sizes and pixel colours back. The Settings struct carries every numeric
 * and colour argument, so each case changes only the fields it studies. Further tests drive the
 * same work through the panel's widgets, check that rotated camera photos come out upright, and
 * check that unreadable or oversized input returns "Failed" with no file written.
 */
#include "DrawingProbe.h"

#include "engine/QVImageHandling.h"
#include "platform/ui/ColorWell.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;
using namespace korv::test::drawing;
using korv::platform::Image;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const Rgba kRedPixel{255, 0, 0, 255};
const Rgba kBluePixel{0, 0, 255, 255};
const Rgba kGreenPixel{0, 255, 0, 255};
const Rgba kClear{0, 0, 0, 0};

// The defaults give a rounded rectangle (outline 0) with a 10-pixel red ring drawn inside the
// picture's edge, a 30-pixel corner, full opacity, no gradient, normal blending and no background.
// The green background colour therefore shows only when backgroundFlag is set.
struct Settings {
    int cornerSize = 30;
    int outline = 0;
    QColor border = kRed;
    QColor background = kGreen;
    int borderFlag = 1;
    int borderWidth = 10;
    int backgroundFlag = 0;
    int opacity = 100;
    int gradientFlag = 0;
    int gradientAngle = 0;
    int renderMethod = 0;
    int borderPosition = 0;
    int enlargement = 0;
};

class RoundingsTest : public ::testing::Test {
protected:
    // Builds the sources once for all tests; tests only read them and write outputs to their own
    // folders. The flat pictures give known blue pixels, and the two positions pictures let
    // placement be read back from colour. camera.jpg is stored 120x80 with orientation 6.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        makeFlatPicture(path("blue.png"), 200, 150, QStringLiteral("blue"));
        makeFlatPicture(path("small.png"), 100, 80, QStringLiteral("blue"));
        makeFlatPicture(path("large.png"), 1000, 800, QStringLiteral("blue"));
        positionsPicture(400, 300).save(path("landscape.png"));
        positionsPicture(300, 400).save(path("portrait.png"));
        makeCameraJpeg(path("camera.jpg"), 120, 80, 6);
        // A text file with a picture extension, used by the unreadable-input test.
        QFile text(path("notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    // folder is created with new in SetUpTestSuite, so it is deleted here once, after the last
    // test.
    static void TearDownTestSuite() { delete folder; }
    static QString path(const char* name) { return folder->filePath(QString::fromLatin1(name)); }

    QString outBase(const char* name) const { return outDir.filePath(QString::fromLatin1(name)); }
    // Hidden files are listed too, so any stray output would still make the emptiness check in the
    // failure test fail.
    QStringList written() const { return QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Every call writes to the base name "round" and the engine adds the extension, which the
    // checks expect to be .png for public.png and .jpg for public.jpeg. Returns the engine's
    // status string, "OK" or "Failed".
    QString write(const char* source, const Settings& s, const QString& type = QStringLiteral("public.png"))
    {
        return engine.roundCornersOfImageInside(path(source), s.cornerSize, s.outline, s.border, s.background,
                                                s.borderFlag, s.borderWidth, s.backgroundFlag, outBase("round"),
                                                type, QStringLiteral("9"), QStringLiteral("png"),
                                                QStringLiteral("png"), QStringLiteral("public.png"), type, s.opacity,
                                                s.gradientFlag, s.gradientAngle, s.renderMethod, s.borderPosition,
                                                s.enlargement);
    }
    // Takes the same settings without the output arguments; the checks expect a null Image when
    // the source cannot be read.
    Image preview(const char* source, const Settings& s)
    {
        return engine.roundCornersOfImageInsidePreview(path(source), s.cornerSize, s.outline, s.border,
                                                       s.background, s.borderFlag, s.borderWidth, s.backgroundFlag,
                                                       s.opacity, s.gradientFlag, s.gradientAngle, s.renderMethod,
                                                       s.borderPosition, s.enlargement);
    }
    QString roundPng() const { return outBase("round.png"); }

    static QTemporaryDir* folder;
    // gtest builds a new fixture for each test, so this folder starts empty every time and is
    // removed afterwards.
    QTemporaryDir outDir;
    // A fresh engine per test, so fields such as myFrameOpacityVal reflect only the current test's
    // calls.
    QVImageHandling engine;
};

QTemporaryDir* RoundingsTest::folder = nullptr;

TEST_F(RoundingsTest, RoundedRectangleWithTheRingOverTheEdge)
{
    // Default settings on a 200x150 picture; the inside ring keeps the picture's size.
    ASSERT_EQ(write("blue.png", Settings{}), QStringLiteral("OK"));
    EXPECT_EQ(identify(roundPng(), QStringLiteral("%w %h")), QStringLiteral("200 150"));
    // The probes are placed against the 30-pixel corner and the 10-pixel ring. (0,0) and (3,3)
    // fall outside the curve and stay transparent, and (5,75) and (100,5) lie in the ring on
    // straight edges. (12,12) lies in the ring where it follows the curve, (20,75) and (20,20) are
    // inside the ring, and (196,146) is outside the bottom-right corner.
    const struct {
        int x, y;
        Rgba colour;
    } probes[] = {
        {0, 0, kClear},      {3, 3, kClear},       {5, 75, kRedPixel},   {12, 12, kRedPixel},
        {20, 75, kBluePixel}, {20, 20, kBluePixel}, {100, 5, kRedPixel}, {196, 146, kClear},
    };
    // A tolerance of 3 allows for antialiasing, and the streamed coordinates name the failing
    // probe.
    for (const auto& p : probes)
        EXPECT_TRUE(isNear(rgbaAt(roundPng(), p.x, p.y), p.colour, 3)) << p.x << "," << p.y;
}

TEST_F(RoundingsTest, CanvasSizeByOutlineAndBorderPosition)
{
    // Expected canvas sizes with border width 10. Rounded inside keeps the picture at 100x80,
    // while outside adds the ring on each side: 100+2*10 = 120 by 80+20 = 100. Outline 2 behaves
    // the same, and with no border, outside adds nothing. A circle takes the shorter side, 300 for
    // both 400x300 and 300x400, and outside grows it to 320. Enlargement 40 adds 2*40 only with a
    // background (1080x880). Outline 7 and border position 2 keep the picture's size.
    const struct {
        const char* source;
        int outline, borderFlag, borderPosition, backgroundFlag, enlargement;
        const char* size;
    } cases[] = {
        {"small.png", 0, 1, 1, 0, 0, "120 100"},     {"small.png", 2, 1, 1, 0, 0, "120 100"},
        {"small.png", 0, 0, 1, 0, 0, "100 80"},      {"landscape.png", 1, 1, 0, 0, 0, "300 300"},
        {"landscape.png", 1, 1, 1, 0, 0, "320 320"}, {"portrait.png", 1, 1, 0, 0, 0, "300 300"},
        {"large.png", 2, 1, 0, 1, 40, "1080 880"},   {"large.png", 2, 1, 0, 0, 40, "1000 800"},
        {"small.png", 7, 1, 0, 1, 0, "100 80"},      {"small.png", -1, 1, 2, 0, 0, "100 80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " outline " << c.outline << " position " << c.borderPosition);
        Settings s;
        s.outline = c.outline;
        s.borderFlag = c.borderFlag;
        s.borderPosition = c.borderPosition;
        s.backgroundFlag = c.backgroundFlag;
        s.enlargement = c.enlargement;
        // ASSERT ends the loop on a failed write, since the size check would otherwise read an
        // earlier case's file or none.
        ASSERT_EQ(write(c.source, s), QStringLiteral("OK"));
        EXPECT_EQ(identify(roundPng(), QStringLiteral("%w %h")), QLatin1String(c.size));
    }
}

TEST_F(RoundingsTest, PicturePlacement)
{
    // Outside: the picture at (b, b) at its own size inside the ring.
    Settings outside;
    // Outside, the 10-pixel ring surrounds the picture, so canvas (210,160) is source (200,150),
    // whose colour the expectation names. (5,160) lies in the left ring.
    outside.borderPosition = 1;
    ASSERT_EQ(write("landscape.png", outside), QStringLiteral("OK"));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 210, 160), Rgba{200, 150, 64, 255}));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 5, 160), kRedPixel));

    // The circle shows the middle of the picture.
    Settings circle;
    // A circle on 400x300 is 300 across and cut from the middle, so canvas (150,150) is source
    // (200,150). The corner point (2,2) lies outside the circle.
    circle.outline = 1;
    ASSERT_EQ(write("landscape.png", circle), QStringLiteral("OK"));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 150, 150), Rgba{200, 150, 64, 255}));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 2, 2), kClear));
    // On the 300x400 portrait the crop is vertical, so the same canvas point is source (150,200).
    ASSERT_EQ(write("portrait.png", circle), QStringLiteral("OK"));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 150, 150), Rgba{150, 200, 64, 255}));
    // A circle placed outside adds the ring to a 320 canvas. (160,160) minus 10 is (150,150), and
    // adding the 50-pixel horizontal crop gives source (200,150). (160,4) sits in the top ring.
    circle.borderPosition = 1;
    ASSERT_EQ(write("landscape.png", circle), QStringLiteral("OK"));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 160, 160), Rgba{200, 150, 64, 255}));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 160, 4), kRedPixel));
}

TEST_F(RoundingsTest, BackgroundFillsTheEnlargedCanvas)
{
    Settings s;
    // Outline 2 with background and enlargement 40 makes a 1080x880 canvas with the picture at
    // (40,40). (0,0) is background. (45,45) is inside the picture's bounds but outside its rounded
    // shape, so background shows there. (540,440) is the centre, and (45,440) is in the ring on
    // the left edge.
    s.outline = 2;
    s.backgroundFlag = 1;
    s.enlargement = 40;
    ASSERT_EQ(write("large.png", s), QStringLiteral("OK"));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 0, 0), kGreenPixel));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 45, 45), kGreenPixel));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 540, 440), kBluePixel));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 45, 440), kRedPixel));

    // The preview is the written picture, with the same proportions.
    const Image shown = preview("large.png", s);
    ASSERT_EQ(shown.width(), 1080);
    ASSERT_EQ(shown.height(), 880);
    // Point size equals pixel size, so the preview is not scaled for display.
    EXPECT_DOUBLE_EQ(shown.pointWidth(), 1080);
    EXPECT_DOUBLE_EQ(shown.pointHeight(), 880);
    EXPECT_TRUE(isNear(rgbaAt(shown, 0, 0), kGreenPixel));

    // Without the background the enlargement does nothing and the corners stay clear.
    s.backgroundFlag = 0;
    const Image bare = preview("large.png", s);
    ASSERT_EQ(bare.width(), 1000);
    EXPECT_TRUE(isNear(rgbaAt(bare, 0, 0), kClear));
}

TEST_F(RoundingsTest, RingColourGradientOpacityAndBlendMode)
{
    // Each case reads the ring at the left (1,75) and right (198,75) edges and the picture's
    // centre. Gradient 1 fades red to clear, from the left at angle 0 and from the right at angle
    // 2, so the clear end shows the blue picture. Gradient flag 2 draws the plain ring. Render 2,
    // Lighten in the frame table, takes the larger of red and blue per channel, giving magenta.
    // Render 9, outside the table, draws normally.
    const struct {
        int gradientFlag, angle, opacity, render;
        Rgba left, right;
    } cases[] = {
        {0, 0, 100, 0, kRedPixel, kRedPixel},
        {1, 0, 100, 0, kRedPixel, kBluePixel},
        {1, 2, 100, 0, kBluePixel, kRedPixel},
        {2, 2, 100, 0, kRedPixel, kRedPixel},
        // Beyond the picture's clip the ring lies over the picture drawn again at the same alpha.
        {0, 0, 50, 0, {170, 0, 85, 191}, {170, 0, 85, 191}},
        {0, 0, 100, 2, {255, 0, 255, 255}, {255, 0, 255, 255}},
        {0, 0, 100, 9, kRedPixel, kRedPixel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gradient " << c.gradientFlag << " angle " << c.angle << " opacity "
                                        << c.opacity << " render " << c.render);
        Settings s;
        s.gradientFlag = c.gradientFlag;
        s.gradientAngle = c.angle;
        s.opacity = c.opacity;
        s.renderMethod = c.render;
        const Image shown = preview("blue.png", s);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(isNear(rgbaAt(shown, 1, 75), c.left, 4)) << rgbaAt(shown, 1, 75);
        EXPECT_TRUE(isNear(rgbaAt(shown, 198, 75), c.right, 4)) << rgbaAt(shown, 198, 75);
        EXPECT_TRUE(isNear(rgbaAt(shown, 100, 75), kBluePixel));
    }
    // The engine stores the opacity it used as a fraction: 35 becomes 0.35, and the out-of-range
    // -5 becomes 0.1, as opacityAlpha does.
    Settings s;
    s.opacity = 35;
    preview("blue.png", s);
    EXPECT_DOUBLE_EQ(engine.myFrameOpacityVal, 0.35);
    s.opacity = -5;
    preview("blue.png", s);
    EXPECT_DOUBLE_EQ(engine.myFrameOpacityVal, 0.1);
}

TEST_F(RoundingsTest, ThePanelDrivesBatchAndPreview)
{
    // Widgets the engine reads its settings from: ellipse (index 2), inside, diameter 30, border
    // width 10, opacity 100 and enlargement 40, with background and border enabled.
    QLineEdit diameter(QStringLiteral("30")), borderWidth(QStringLiteral("10")), opacity(QStringLiteral("100")),
        enlarge(QStringLiteral("40"));
    QComboBox type, position, angle, render;
    type.addItems({QStringLiteral("rounded"), QStringLiteral("circle"), QStringLiteral("ellipse")});
    type.setCurrentIndex(2);
    position.addItems({QStringLiteral("inside"), QStringLiteral("outside")});
    angle.addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    render.addItems({QStringLiteral("Normal"), QStringLiteral("Darken")});
    korv::platform::ColorWell backgroundWell, borderWell;
    // Both colours carry alpha 10, which the checks below expect to be ignored.
    backgroundWell.setColor(QColor(0, 255, 0, 10));
    borderWell.setColor(QColor(255, 0, 0, 10));
    QCheckBox backgroundBox, borderBox, gradientBox;
    backgroundBox.setChecked(true);
    borderBox.setChecked(true);
    // The engine holds the addresses of these local widgets, so they must outlive every engine
    // call made below.
    engine.tfRCDiameter = &diameter;
    engine.tfRCBorderWidth = &borderWidth;
    engine.tfRCOpacity = &opacity;
    engine.tfRCEnlargeCanvas = &enlarge;
    engine.pubRCType = &type;
    engine.pubRCBorderPos = &position;
    engine.pubRCGradientAngle = &angle;
    engine.pubRCRenderMethod = &render;
    engine.cwRCBackgroundColor = &backgroundWell;
    engine.cwRCBorderColor = &borderWell;
    engine.cbRCBackgroundColor = &backgroundBox;
    engine.cbRCBorderColor = &borderBox;
    engine.cbRCGradient = &gradientBox;

    // Status is read from storeResult. The 1080x880 size shows enlargement 40 from the text field,
    // applied because the background checkbox is set.
    engine.hAddRoundings(path("large.png"), outBase("round"), QStringLiteral("public.png"), QString(),
                         QStringLiteral("png"), QStringLiteral("png"), QStringLiteral("public.png"),
                         QStringLiteral("public.png"));
    EXPECT_EQ(engine.storeResult, QStringLiteral("OK"));
    EXPECT_EQ(identify(roundPng(), QStringLiteral("%w %h")), QStringLiteral("1080 880"));
    // The wells' colours count as opaque.
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 0, 0), kGreenPixel));
    EXPECT_TRUE(isNear(rgbaAt(roundPng(), 45, 440), kRedPixel));

    // The preview reads the same widgets, so it matches the written file's size and ring.
    const Image shown = engine.hAddRoundingsPreview(path("large.png"));
    ASSERT_EQ(shown.width(), 1080);
    EXPECT_TRUE(isNear(rgbaAt(shown, 45, 440), kRedPixel));
}

TEST_F(RoundingsTest, PhotosAreRoundedUpright)
{
    // camera.jpg is stored 120x80 with orientation 6. Written as JPEG it comes out 80x120 with
    // orientation 1, so it is not rotated again, and its upright top-left area is blue.
    ASSERT_EQ(write("camera.jpg", Settings{}, QStringLiteral("public.jpeg")), QStringLiteral("OK"));
    const QString jpeg = outBase("round.jpg");
    EXPECT_EQ(identify(jpeg, QStringLiteral("%w %h")), QStringLiteral("80 120"));
    EXPECT_EQ(exiftoolRead(jpeg).value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    const Rgba topLeft = rgbaAt(jpeg, 25, 30);
    EXPECT_TRUE(topLeft.b > 200 && topLeft.r < 60) << topLeft;

    Settings circle;
    circle.outline = 1;
    // The circle uses the upright photo's shorter side, 80.
    const Image shown = preview("camera.jpg", circle);
    EXPECT_EQ(shown.width(), 80);
    EXPECT_EQ(shown.height(), 80);
}

TEST_F(RoundingsTest, UnreadablePhotosFailWithoutWriting)
{
    // A non-picture and a missing file both return "Failed".
    EXPECT_EQ(write("notes.png", Settings{}), QStringLiteral("Failed"));
    EXPECT_EQ(write("missing.png", Settings{}), QStringLiteral("Failed"));
    EXPECT_TRUE(preview("notes.png", Settings{}).isNull());
    // Canvases beyond any photo's size fail instead of exhausting memory.
    Settings huge;
    // With the background set, enlargement 1000000 would grow a 100x80 picture by two million
    // pixels each way, and -100 would shrink it below zero. Both must fail, and no file may appear
    // in the output folder.
    huge.backgroundFlag = 1;
    huge.enlargement = 1000000;
    EXPECT_EQ(write("small.png", huge), QStringLiteral("Failed"));
    huge.enlargement = -100;
    EXPECT_EQ(write("small.png", huge), QStringLiteral("Failed"));
    EXPECT_TRUE(written().isEmpty());
}

}  // namespace
