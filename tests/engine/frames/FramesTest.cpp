/*
 * Exercises the framing code of QVImageHandling: the batch path, which reads a wired panel and
 * writes files, and the preview paths, which return Images. A suite-wide temporary folder holds
 * source pictures made once in SetUpTestSuite. Each test gets a fresh fixture with its own output
 * folder and popups filled in SetUp. connectPanel sets the widgets and hands their addresses to
 * the engine before a batch or panel preview runs. Colours are then read back from Images or
 * written files with the drawing probes and compared within a tolerance.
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
const Rgba kGrey{128, 128, 128, 255};
const Rgba kRedPixel{255, 0, 0, 255};

// How much more red than green a pixel is: the frame colour's strength over grey.
int redness(const Rgba& c)
{
    // Grey reads as 0 and full red as 255.
    return c.r - c.g;
}

class FramesTest : public ::testing::Test {
protected:
    // Runs once for the suite, and the tests only read these files: a 100 by 80 grey, a 100 by 50
    // positions picture, a 120 by 80 JPEG tagged with orientation 6, a camera JPEG, and a text
    // file named .jpg for the unreadable cases.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        makeFlatPicture(path("grey.png"), 100, 80, QStringLiteral("rgb(128,128,128)"));
        positionsPicture(100, 50).save(path("positions.png"));
        makeFlatPicture(path("turned.jpg"), 120, 80, QStringLiteral("rgb(128,128,128)"));
        // The # suffix makes exiftool write the orientation as the number 6 rather than a name.
        exiftoolWrite(path("turned.jpg"), {QStringLiteral("-EXIF:Orientation#=6")});
        makeCameraJpeg(path("camera.jpg"), 120, 80, 6);
        QFile text(path("notes.jpg"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    // Destroying the QTemporaryDir removes the folder and everything in it.
    static void TearDownTestSuite() { delete folder; }
    static QString path(const char* name) { return folder->filePath(QString::fromLatin1(name)); }

    QString outBase(const char* name) const { return outDir.filePath(QString::fromLatin1(name)); }
    // Hidden files count too, so nothing written escapes the check; outDir belongs to the fixture,
    // so each test starts with an empty folder.
    QStringList written() const { return QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden); }

    void SetUp() override
    {
        // A third type stands for any type the panel does not know.
        typePopUp.addItems({QStringLiteral("inside"), QStringLiteral("outside"), QStringLiteral("other")});
        renderPopUp.addItems({QStringLiteral("Normal"), QStringLiteral("Darken"), QStringLiteral("Lighten"),
                              QStringLiteral("Multiply"), QStringLiteral("Overlay"), QStringLiteral("Color")});
        anglePopUp.addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    }

    // The framing panel as the application wires it.
    void connectPanel(int type, int thickness, int inset, int opacity, int gradient = 0, int angle = 0,
                      int render = 0)
    {
        thicknessField.setText(QString::number(thickness));
        insetField.setText(QString::number(inset));
        opacityField.setText(QString::number(opacity));
        typePopUp.setCurrentIndex(type);
        renderPopUp.setCurrentIndex(render);
        anglePopUp.setCurrentIndex(angle);
        // Only a gradient value of 1 checks the box.
        gradientBox.setChecked(gradient == 1);
        // The well's colour is translucent: the frame's strength comes from the opacity alone.
        colorWell.setColor(QColor(255, 0, 0, 40));
        // Until these are set the engine has no panel to read; the plain-object test shows what a
        // fresh object does without them.
        engine.tfFramingThickness = &thicknessField;
        engine.tfFramingInset = &insetField;
        engine.tfFramingOpacity = &opacityField;
        engine.pubFramingType = &typePopUp;
        engine.pubFramingRenderMethod = &renderPopUp;
        engine.pubFramingGradientAngle = &anglePopUp;
        engine.cbFramingGradient = &gradientBox;
        engine.myNSColorWellObjFraming = &colorWell;
    }

    void runBatch(const char* source, const char* outputName, const QString& type = QStringLiteral("public.png"))
    {
        // The output name is a base without extension, and the written file takes one from the
        // type: framed.png for public.png, turned.bmp for public.bmp, camera.jpg for public.jpeg.
        engine.hAddFrame(path(source), outBase(outputName), type, QStringLiteral("8"), QStringLiteral("png"),
                         QStringLiteral("png"), QStringLiteral("public.png"), type);
    }

    static QTemporaryDir* folder;
    QTemporaryDir outDir;
    QVImageHandling engine;
    QLineEdit thicknessField, insetField, opacityField;
    QComboBox typePopUp, renderPopUp, anglePopUp;
    QCheckBox gradientBox;
    korv::platform::ColorWell colorWell;
};

QTemporaryDir* FramesTest::folder = nullptr;

TEST_F(FramesTest, InsideFrameIsARingAtTheInset)
{
    // Thickness 10 on 100 by 80: at inset 0 the band covers x 0–9 and 90–99 and y 0–9 and 70–79.
    // At inset 5 it moves to x 5–14 and 85–94 and y 5–14 and 65–74, so x 4, x 15, x 95 and y 75
    // stay grey.
    const struct {
        int inset;
        int x, y;
        bool red;
    } cases[] = {
        {0, 0, 0, true},    {0, 9, 40, true},   {0, 90, 40, true},  {0, 50, 79, true},  {0, 50, 0, true},
        {0, 10, 40, false}, {0, 12, 12, false}, {0, 89, 40, false}, {0, 50, 69, false}, {5, 4, 40, false},
        {5, 0, 0, false},   {5, 5, 40, true},   {5, 14, 40, true},  {5, 15, 40, false}, {5, 12, 12, true},
        {5, 95, 40, false}, {5, 50, 75, false}, {5, 50, 74, true},
    };
    int panelInset = -1;
    Image preview;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "inset " << c.inset << " at " << c.x << "," << c.y);
        // The cases are grouped by inset, so the preview is drawn once per inset rather than once
        // per point.
        if (panelInset != c.inset) {
            connectPanel(0, 10, c.inset, 100);
            preview = engine.hAddFramePreview(path("grey.png"));
            panelInset = c.inset;
        }
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview.width(), 100);
        EXPECT_EQ(preview.height(), 80);
        EXPECT_TRUE(isNear(rgbaAt(preview, c.x, c.y), c.red ? kRedPixel : kGrey)) << rgbaAt(preview, c.x, c.y);
    }

    // The batch reads the same panel and writes the same ring.
    runBatch("grey.png", "framed");
    // The panel still holds inset 5 from the last case, hence red at x 7 and grey at x 2.
    const QString file = outBase("framed.png");
    EXPECT_EQ(identify(file, QStringLiteral("%w %h")), QStringLiteral("100 80"));
    EXPECT_TRUE(isNear(rgbaAt(file, 7, 40), kRedPixel));
    EXPECT_TRUE(isNear(rgbaAt(file, 2, 40), kGrey));
    EXPECT_TRUE(isNear(rgbaAt(file, 20, 20), kGrey));
}

TEST_F(FramesTest, UnknownFrameTypeDrawsAndWritesNothing)
{
    // Index 2 is the unknown type and -1 clears the selection; neither draws a preview nor writes
    // a file.
    for (int type : {2, -1}) {
        connectPanel(type, 10, 0, 100);
        EXPECT_TRUE(engine.hAddFramePreview(path("grey.png")).isNull());
        runBatch("grey.png", "none");
    }
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(FramesTest, APlainObjectDrawsAFrameOfNoThickness)
{
    // No controls: the first frame type, thickness 0, no colour; the picture comes back as it is.
    QVImageHandling plain;
    const Image preview = plain.hAddFramePreview(path("grey.png"));
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.width(), 100);
    EXPECT_EQ(preview.height(), 80);
    for (const QPoint& p : {QPoint(0, 0), QPoint(99, 79), QPoint(50, 40), QPoint(0, 40)})
        EXPECT_TRUE(isNear(rgbaAt(preview, p.x(), p.y()), kGrey)) << p.x() << "," << p.y();
}

TEST_F(FramesTest, OutsideFrameSurroundsTheUntouchedPicture)
{
    // Thickness 10 around 100 by 50 gives 120 by 70, with the source copied unchanged at offset
    // 10, 10.
    connectPanel(1, 10, 0, 50);
    runBatch("positions.png", "outside");
    const QString file = outBase("outside.png");
    ASSERT_EQ(identify(file, QStringLiteral("%w %h")), QStringLiteral("120 70"));
    const QImage result = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QImage source = QImage(path("positions.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(result.copy(10, 10, 100, 50), source);
    // Half-strength red over the white margin, the same in every band.
    for (const auto& [x, y] : {std::pair{5, 35}, {115, 35}, {60, 5}, {60, 65}, {2, 2}, {117, 67}}) {
        const Rgba margin = rgbaAt(file, x, y);
        // Red at alpha 0.5 over white: red stays 255, and 255 × 0.5 = 127.5 rounds to 128.
        EXPECT_TRUE(isNear(margin, Rgba{255, 128, 128, 255}, 3)) << x << "," << y << " " << margin;
    }
}

TEST_F(FramesTest, OutsideGradientReachesEveryMarginBand)
{
    for (int angle = 0; angle < 4; ++angle) {
        SCOPED_TRACE(testing::Message() << "angle index " << angle);
        const Image framed =
            engine.addFrameToImageOutsidePreview(path("grey.png"), 10, 100, 0, kRed, 0, angle, 1);
        ASSERT_EQ(framed.width(), 120);
        ASSERT_EQ(framed.height(), 100);
        // Even the band at the clear end is no longer the canvas's plain white.
        for (const auto& [x, y] : {std::pair{5, 50}, {114, 50}, {60, 5}, {60, 94}})
            EXPECT_LT(rgbaAt(framed, x, y).g, 250) << x << "," << y << " " << rgbaAt(framed, x, y);
    }
    // From the left, the left band holds nearly the full colour, the right band hardly any.
    const Image fromLeft = engine.addFrameToImageOutsidePreview(path("grey.png"), 10, 100, 0, kRed, 0, 0, 1);
    EXPECT_GT(redness(rgbaAt(fromLeft, 2, 50)), 240);
    EXPECT_LT(redness(rgbaAt(fromLeft, 117, 50)), 20);
}

TEST_F(FramesTest, GradientRunsFromTheChosenSide)
{
    // Index 0 is strongest on the left, 1 at the bottom, 2 on the right and 3 at the top; an index
    // of -1 behaves like 3.
    const struct {
        int angle;
        int strongX, strongY, weakX, weakY;
    } cases[] = {
        {0, 3, 40, 96, 40}, {1, 50, 76, 50, 3}, {2, 96, 40, 3, 40}, {3, 50, 3, 50, 76}, {-1, 50, 3, 50, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle index " << c.angle);
        const Image framed = engine.addFrameToImageInsidePreview(path("grey.png"), 10, 100, 0, kRed, 0, c.angle, 1);
        ASSERT_FALSE(framed.isNull());
        EXPECT_GT(redness(rgbaAt(framed, c.strongX, c.strongY)), redness(rgbaAt(framed, c.weakX, c.weakY)) + 100);
        // Only the band is painted.
        EXPECT_TRUE(isNear(rgbaAt(framed, 50, 40), kGrey));
    }
}

TEST_F(FramesTest, FramesAreDrawnOnTheUprightPhoto)
{
    // Inside frame with the gradient on and angle index 1, which puts the strong side at the
    // bottom.
    connectPanel(0, 10, 0, 100, 1, 1);
    // A format without metadata shows the picture as stored: it must be upright.
    runBatch("turned.jpg", "turned", QStringLiteral("public.bmp"));
    const QString bmp = outBase("turned.bmp");
    // Orientation 6 turns the stored 120 by 80 into an upright 80 by 120.
    ASSERT_EQ(identify(bmp, QStringLiteral("%w %h")), QStringLiteral("80 120"));
    // A bottom redder than the top in the upright image shows the frame was drawn after turning.
    EXPECT_GT(redness(rgbaAt(bmp, 40, 116)), redness(rgbaAt(bmp, 40, 3)) + 100);

    runBatch("camera.jpg", "camera", QStringLiteral("public.jpeg"));
    const QString jpeg = outBase("camera.jpg");
    ASSERT_EQ(identify(jpeg, QStringLiteral("%w %h")), QStringLiteral("80 120"));
    const QJsonObject tags = exiftoolRead(jpeg);
    // The pixels are already upright, so the tag is reset to 1, while other tags such as Make are
    // kept.
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    // Upright, the top left quarter is the stored bottom left one: blue.
    const Rgba topLeft = rgbaAt(jpeg, 25, 30);
    EXPECT_TRUE(topLeft.b > 200 && topLeft.r < 60) << topLeft;
}

TEST_F(FramesTest, OpacityBecomesTheBandsAlpha)
{
    // Red over grey 128 at alpha a.
    auto expected = [](double a) {
        // With a = 0.5, red is int(127.5 + 64 + 0.5) = 192 and the other channels int(64.5) = 64.
        const int rest = int(128 * (1 - a) + 0.5);
        return Rgba{int(255 * a + 128 * (1 - a) + 0.5), rest, rest, 255};
    };
    // Opacity is a percent: 50 gives 0.5 and 1 gives 0.01, while 0 or anything above 100 gives
    // 1.0. A negative value gives 1.0 in the batch inside path but 0.1 in both previews.
    const struct {
        int opacity;
        double batchInside;
        double others;
    } cases[] = {{-5, 1.0, 0.1}, {0, 1.0, 1.0}, {150, 1.0, 1.0}, {1, 0.01, 0.01}, {50, 0.5, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity);
        engine.tfFramingInset = nullptr;
        ASSERT_EQ(engine.addFrameToImageInside(path("grey.png"), outBase("o"), kRed, c.opacity, 10, 0,
                                               QStringLiteral("public.png"), QString(), QStringLiteral("png"),
                                               QStringLiteral("png"), QStringLiteral("public.png"),
                                               QStringLiteral("public.png"), 0, 0),
                  QStringLiteral("OK"));
        // myFrameOpacityVal keeps the alpha the last call used.
        EXPECT_DOUBLE_EQ(engine.myFrameOpacityVal, c.batchInside);
        EXPECT_TRUE(isNear(rgbaAt(outBase("o.png"), 3, 40), expected(c.batchInside)));

        const Image preview = engine.addFrameToImageInsidePreview(path("grey.png"), 10, c.opacity, 0, kRed, 0, 0, 0);
        EXPECT_TRUE(isNear(rgbaAt(preview, 3, 40), expected(c.others))) << rgbaAt(preview, 3, 40);
        const Image outside = engine.addFrameToImageOutsidePreview(path("grey.png"), 10, c.opacity, 0, kRed, 0, 0, 0);
        EXPECT_DOUBLE_EQ(engine.myFrameOpacityVal, c.others);
        // The outside band lies over the white canvas: at 0.5, 255 × 0.5 = 127.5 rounds to 128 in
        // green and blue.
        const int rest = int(255 * (1 - c.others) + 0.5);
        EXPECT_TRUE(isNear(rgbaAt(outside, 3, 40), Rgba{255, rest, rest, 255})) << rgbaAt(outside, 3, 40);
    }
}

TEST_F(FramesTest, RenderMethodPicksTheFrameBlendMode)
{
    // Red over grey 128: Darken keeps min(255, 128) = 128 red and 0 elsewhere, Lighten takes the
    // max to give 255, 128, 128, and Multiply gives 255 × 128 / 255 = 128 and 0. Indices 6 and -1
    // fall back to Normal.
    const struct {
        int render;
        Rgba band;
    } cases[] = {
        {0, {255, 0, 0, 255}}, {1, {128, 0, 0, 255}},   {2, {255, 128, 128, 255}},
        {3, {128, 0, 0, 255}}, {6, {255, 0, 0, 255}},   {-1, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "render method " << c.render);
        const Image framed = engine.addFrameToImageInsidePreview(path("grey.png"), 10, 100, 0, kRed, c.render, 0, 0);
        EXPECT_TRUE(isNear(rgbaAt(framed, 3, 40), c.band)) << rgbaAt(framed, 3, 40);
    }
}

TEST_F(FramesTest, UnreadablePhotosFailWithoutWriting)
{
    {
        // Both batch paths return Failed for the text file, but only the inside one logs the
        // message.
        LogCapture log;
        EXPECT_EQ(engine.addFrameToImageInside(path("notes.jpg"), outBase("x"), kRed, 100, 10, 0,
                                               QStringLiteral("public.png"), QString(), QStringLiteral("jpg"),
                                               QStringLiteral("jpg"), QStringLiteral("public.jpeg"),
                                               QStringLiteral("public.png"), 0, 0),
                  QStringLiteral("Failed"));
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("no imageRef")});
    }
    {
        LogCapture log;
        EXPECT_EQ(engine.addFrameToImageOutside(path("notes.jpg"), outBase("x"), kRed, 100, 10, 0,
                                                QStringLiteral("public.png"), QString(), QStringLiteral("jpg"),
                                                QStringLiteral("jpg"), QStringLiteral("public.jpeg"),
                                                QStringLiteral("public.png"), 0, 0),
                  QStringLiteral("Failed"));
        EXPECT_TRUE(log.lines().isEmpty());
    }
    EXPECT_TRUE(engine.addFrameToImageInsidePreview(path("notes.jpg"), 10, 100, 0, kRed, 0, 0, 0).isNull());
    EXPECT_TRUE(engine.addFrameToImageOutsidePreview(path("missing.png"), 10, 100, 0, kRed, 0, 0, 0).isNull());
    // A thickness that would make a canvas beyond any photo's size fails instead of exhausting memory.
    EXPECT_TRUE(engine.addFrameToImageOutsidePreview(path("grey.png"), 1000000, 100, 0, kRed, 0, 0, 0).isNull());
    // Not even a partial file may appear.
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(FramesTest, FramesOnAPictureInMemory)
{
    QImage grey(300, 300, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    const Image picture = Image::fromQImage(grey);

    // A solid band of 100 flush with the edges at full alpha, as the square canvas uses it.
    const Image inside = engine.peeAddBorderToImageInside(picture, kRed, 100, 0, 0, 0, 0, 0);
    ASSERT_EQ(inside.width(), 300);
    EXPECT_DOUBLE_EQ(inside.pointWidth(), 300);
    EXPECT_TRUE(isNear(rgbaAt(inside, 0, 0), kRedPixel));
    EXPECT_TRUE(isNear(rgbaAt(inside, 99, 150), kRedPixel));
    EXPECT_TRUE(isNear(rgbaAt(inside, 150, 150), kGrey));
    // The returned Image and myNSImageToReturn share one pixel buffer.
    EXPECT_EQ(engine.myNSImageToReturn.constBits(), inside.constBits());

    // A percent strictly between 0 and 1 draws at the lowest alpha.
    const Image outside = engine.peeAddBorderToImageOutside(picture, kRed, 20, 0.5, 99, 0, 0, 0);
    // A band of 20 on each side gives 300 + 2 × 20 = 340.
    ASSERT_EQ(outside.width(), 340);
    ASSERT_EQ(outside.height(), 340);
    EXPECT_DOUBLE_EQ(engine.myFrameOpacityVal, 0.1);
    // Alpha 0.1 over white gives 255 × 0.9 = 229.5, rounded to 230; x 25 already lies in the
    // picture, which starts at 20.
    EXPECT_TRUE(isNear(rgbaAt(outside, 10, 170), Rgba{255, 230, 230, 255}));
    EXPECT_TRUE(isNear(rgbaAt(outside, 25, 170), kGrey));

    LogCapture log;
    EXPECT_TRUE(engine.peeAddBorderToImageInside(Image(), kRed, 10, 100, 0, 0, 0, 0).isNull());
    // A null picture returns null and logs the same message as the inside batch.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("no imageRef")});
}

}  // namespace
