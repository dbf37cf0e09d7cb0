/*
 * Tests the filter chains of QVColorConversions, chosen by index 0 to 25 in the filter box and fed
 * by the panel fields. FilterPanel owns one widget per input and stores their addresses in the
 * engine, which reads them when hAddFilterPreview or hAddFilter runs. Each test picks a chain with
 * choose, sets fields, and then either reads the preview image or writes out/result with batch.
 * While a FilterTrace is in scope, its names and steps show which filters the chain applied and
 * with which inputs. Source photos are made once per suite in a shared static folder, since
 * several are 4000x3000.
 */
#include "FilterTrace.h"

#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace korv::test;
using korv::platform::Image;
namespace ui = korv::platform;

namespace {

// The filter panel, wired to a QVColorConversions as the application wires its nib object.
struct FilterPanel {
    QComboBox selection;
    QLineEdit width;
    QComboBox sharpness;
    QLineEdit angle;
    QLineEdit centerX;
    QLineEdit centerY;
    QCheckBox invert;
    QCheckBox mask;
    QLineEdit blurRadius;
    ui::ColorWell colour;
    QComboBox monoIntensity;
    QLineEdit levels;
    QComboBox sepiaIntensity;
    QLineEdit unsharpRadius;
    QComboBox unsharpIntensity;
    QComboBox enhanceChoice;
    QLineEdit enhanceValue;

    explicit FilterPanel(QVColorConversions& engine)
    {
        // Twenty-six items, one per chain 0 to 25; only the index matters to the engine.
        for (int i = 0; i < 26; ++i)
            selection.addItem(QStringLiteral("Filter %1").arg(i));
        // Index 0 of each box is what the engine reads unless a test selects another, for example
        // sharpness 0.7 in the circular screen test.
        sharpness.addItems({QStringLiteral("0.7"), QStringLiteral("1")});
        monoIntensity.addItems({QStringLiteral("1"), QStringLiteral("0.5")});
        sepiaIntensity.addItems({QStringLiteral("1"), QStringLiteral("0.5")});
        unsharpIntensity.addItems({QStringLiteral("0.5"), QStringLiteral("2")});
        enhanceChoice.addItems({QStringLiteral("Brightness"), QStringLiteral("Exposure"), QStringLiteral("Gamma"),
                                QStringLiteral("Hue"), QStringLiteral("Pixellate")});
        // Width starts at 6, the value the screen tests expect when they leave it alone.
        width.setText(QStringLiteral("6"));
        // From here on, the engine reads every setting through these pointers.
        engine.pubFilterSelection = &selection;
        engine.tfColorConvWidth = &width;
        engine.pubColorConvSharpness = &sharpness;
        engine.tfLineScreenAngle = &angle;
        engine.tfCenterCircularWidth = &centerX;
        engine.tfCenterCircularHeight = &centerY;
        engine.cbColorConvInvert = &invert;
        engine.cbColorConvMask = &mask;
        engine.tfBlurRadiusVal = &blurRadius;
        engine.cwMonochromeColor = &colour;
        engine.pubMonochromeIntensity = &monoIntensity;
        engine.tfColorConvLevels = &levels;
        engine.pubColorConvIntensity = &sepiaIntensity;
        engine.tfUnsharpMaskRadius = &unsharpRadius;
        engine.pubUnsharpMaskIntensity = &unsharpIntensity;
        engine.pubEnhanceChoice = &enhanceChoice;
        engine.tfDefaultEnhanceValue = &enhanceValue;
    }
};

class FilterCatalogueTest : public ::testing::Test {
protected:
    // Shared by all tests of the suite, so each large photo is made at most once.
    static void SetUpTestSuite() { folder = new QTemporaryDir; }
    static void TearDownTestSuite() { delete folder; }
    // A photo of the suite, made the first time a test asks for it.
    static QString path(const char* name)
    {
        const QString file = folder->filePath(QString::fromLatin1(name));
        // Cached by existence: a name already on disk, including a file a test wrote itself, is
        // returned as it is.
        if (QFile::exists(file))
            return file;
        const QString fileName = QString::fromLatin1(name);
        const auto solid = [&](const char* size, const char* colour) {
            convert({QStringLiteral("-size"), QLatin1String(size), QLatin1String(colour), file});
        };
        // An unknown name creates nothing, and its path is returned anyway.
        if (fileName == QLatin1String("camera.jpg")) {
            // The last argument is the EXIF orientation, so camera6.jpg is stored sideways.
            makeCameraJpeg(file, 4000, 3000, 1);
        } else if (fileName == QLatin1String("camera6.jpg")) {
            makeCameraJpeg(file, 4000, 3000, 6);
        } else if (fileName == QLatin1String("red.jpg")) {
            solid("4000x3000", "xc:#ff0000");
        } else if (fileName == QLatin1String("red6.jpg")) {
            solid("4000x3000", "xc:#ff0000");
            // The same red pixels, but tagged with orientation 6 so the canvas tests see the photo
            // turned.
            exiftoolWrite(file, {QStringLiteral("-Orientation#=6")});
        } else if (fileName == QLatin1String("small.png")) {
            solid("100x50", "xc:#ff0000");
        } else if (fileName == QLatin1String("grey.jpg")) {
            solid("1000x800", "xc:#808080");
        } else if (fileName == QLatin1String("photo.png")) {
            // plasma: gives a varied picture, so the filters have detail to change.
            convert({QStringLiteral("-size"), QStringLiteral("300x200"), QStringLiteral("plasma:"), file});
        }
        return file;
    }

    void choose(int chain) { ui::selectItemAtIndex(&panel.selection, chain); }
    Image preview(int chain, const char* photo)
    {
        choose(chain);
        return engine.hAddFilterPreview(path(photo));
    }
    QString batch(int chain, const char* photo, const QString& type = QStringLiteral("public.jpeg"))
    {
        choose(chain);
        // Output is out/result without an extension; the extension follows type, so public.png
        // gives result.png.
        return engine.hAddFilter(path(photo), out.filePath(QStringLiteral("result")), QStringLiteral("jpeg"),
                                 QStringLiteral("8"), QStringLiteral("jpg"), QStringLiteral("jpg"),
                                 QStringLiteral("public.jpeg"), type);
    }

    static QTemporaryDir* folder;
    // A fresh output folder for each test, so the emptiness checks see only that test's writes.
    QTemporaryDir out;
    QVColorConversions engine;
    // Declared after engine, so engine already exists when the constructor stores the widget
    // pointers in it.
    FilterPanel panel{engine};
};

// Created in SetUpTestSuite before any test runs.
QTemporaryDir* FilterCatalogueTest::folder = nullptr;

TEST_F(FilterCatalogueTest, CircularScreenCentreFromThePercentFields)
{
    const struct {
        const char* x;
        const char* y;
        QPointF centre;
    } cases[] = {{"", "", {2000, 1500}}, {"100", "100", {4000, 3000}}, {"0", "25", {0, 750}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("centre ") + c.x + "," + c.y);
        panel.centerX.setText(QLatin1String(c.x));
        panel.centerY.setText(QLatin1String(c.y));
        FilterTrace trace;
        // Chain 3 must be exactly one CICircularScreen pass.
        ASSERT_FALSE(preview(3, "camera.jpg").isNull());
        ASSERT_EQ(trace.names(), QStringList{QStringLiteral("CICircularScreen")});
        EXPECT_EQ(trace.steps()[0].point("inputCenter"), c.centre);
        // Width 6 and sharpness 0.7 are the panel defaults.
        EXPECT_FLOAT_EQ(trace.steps()[0].number("inputWidth"), 6.0f);
        EXPECT_FLOAT_EQ(trace.steps()[0].number("inputSharpness"), 0.7f);
    }
}

TEST_F(FilterCatalogueTest, ScreenAnglesInRadiansWithTheSignTurned)
{
    const struct {
        const char* text;
        float radians;
    } cases[] = {{"", 0.0f}, {"45", -0.785398f}, {"-90", 1.570796f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        panel.angle.setText(QLatin1String(c.text));
        FilterTrace trace;
        ASSERT_FALSE(preview(6, "photo.png").isNull());
        ASSERT_EQ(trace.names(), QStringList{QStringLiteral("CIDotScreen")});
        EXPECT_NEAR(trace.steps()[0].number("inputAngle"), c.radians, 1e-6);
    }
    // The engine keeps the last angle it read, in degrees and before the sign turn.
    EXPECT_EQ(engine.myLineScreenAngle, -90.0);
}

TEST_F(FilterCatalogueTest, InvertAndMaskSwitchesShapeEveryScreenPass)
{
    const struct {
        bool invert;
        bool mask;
        QStringList names;
    } cases[] = {
        {false, false, {QStringLiteral("CIDotScreen")}},
        {true, false, {QStringLiteral("CIDotScreen"), QStringLiteral("CIColorInvert")}},
        {false, true, {QStringLiteral("CIDotScreen"), QStringLiteral("CIBlendWithMask")}},
        {true, true, {QStringLiteral("CIDotScreen"), QStringLiteral("CIColorInvert"), QStringLiteral("CIBlendWithMask")}},
    };
    // On chain 6, invert adds CIColorInvert and mask adds CIBlendWithMask after the screen, in
    // that order.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "invert " << c.invert << " mask " << c.mask);
        panel.invert.setChecked(c.invert);
        panel.mask.setChecked(c.mask);
        FilterTrace trace;
        ASSERT_FALSE(preview(6, "photo.png").isNull());
        EXPECT_EQ(trace.names(), c.names);
    }
    // The blended screens read the invert switch only, to swap their two pictures.
    panel.invert.setChecked(true);
    panel.mask.setChecked(true);
    const struct {
        int chain;
        QStringList names;
    } blends[] = {
        {4, {QStringLiteral("CIPhotoEffectMono"), QStringLiteral("CIDotScreen"), QStringLiteral("CIBlendWithMask")}},
        {5,
         {QStringLiteral("CIPhotoEffectMono"), QStringLiteral("CIPhotoEffectNoir"), QStringLiteral("CIDotScreen"),
          QStringLiteral("CIBlendWithMask")}},
        {19, {QStringLiteral("CIPhotoEffectMono"), QStringLiteral("CILineScreen"), QStringLiteral("CIBlendWithMask")}},
        {20,
         {QStringLiteral("CIPhotoEffectMono"), QStringLiteral("CIPhotoEffectNoir"), QStringLiteral("CILineScreen"),
          QStringLiteral("CIBlendWithMask")}},
    };
    // Chains 5 and 20 run Noir after Mono before their screen; chains 4 and 19 run Mono alone.
    for (const auto& b : blends) {
        SCOPED_TRACE(b.chain);
        FilterTrace trace;
        ASSERT_FALSE(preview(b.chain, "photo.png").isNull());
        EXPECT_EQ(trace.names(), b.names);
    }
}

TEST_F(FilterCatalogueTest, NineCircularScreensShrinkAndGrowTheWidth)
{
    // With width 10, each width follows from the one before: 10×0.9 = 9, 9×0.75 = 6.75, 6.75×1.1 =
    // 7.425, 7.425×0.5 = 3.7125, and so on.
    panel.width.setText(QStringLiteral("10"));
    FilterTrace trace;
    ASSERT_FALSE(preview(8, "camera.jpg").isNull());
    // named keeps only the steps of one filter, in the order they were applied.
    const auto screens = trace.named("CICircularScreen");
    ASSERT_EQ(screens.size(), 9u);
    const float widths[] = {9, 6.75f, 7.425f, 3.7125f, 2.784375f, 2.2275f, 2.45025f, 3.43035f, 3.773385f};
    // Centres lie on corners, at the middle, or at 33 percent of a side: 990 = 0.33×3000 and 1320
    // = 0.33×4000, while 5320 = 4000 + 1320 lies beyond the right edge.
    const QPointF centres[] = {{0, 0},       {0, 990},    {0, 3000},    {4000, 3000}, {1320, 3000},
                               {2000, 1500}, {5320, 990}, {4000, 0},    {4000, 990}};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(screens[i].number("inputWidth"), widths[i]);
        EXPECT_EQ(screens[i].point("inputCenter"), centres[i]);
    }
}

TEST_F(FilterCatalogueTest, LineScreenChainsTurnTheirAngles)
{
    panel.width.setText(QStringLiteral("9"));
    panel.angle.setText(QStringLiteral("30"));
    {
        FilterTrace trace;
        ASSERT_FALSE(preview(10, "photo.png").isNull());
        const auto screens = trace.named("CILineScreen");
        ASSERT_EQ(screens.size(), 8u);
        // The angles come in pairs, k×30 and k×30+90, for k = 1, 2, 4 and 8. Only the first screen
        // takes the panel width of 9, and the rest use 6.
        const double angles[] = {30, 120, 60, 150, 120, 210, 240, 330};
        for (size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(screens[i].degrees(), angles[i], 1e-4);
            EXPECT_FLOAT_EQ(screens[i].number("inputWidth"), i == 0 ? 9.0f : 6.0f);
        }
    }
    {
        FilterTrace trace;
        ASSERT_FALSE(preview(9, "photo.png").isNull());
        const auto screens = trace.named("CILineScreen");
        ASSERT_EQ(screens.size(), 11u);
        // Chain 9's angles do not follow the panel's 30: its screens step by 20 degrees.
        for (size_t i = 0; i < 11; ++i)
            EXPECT_NEAR(screens[i].degrees(), 20.0 * double(i + 1), 1e-4);
    }
    {
        FilterTrace trace;
        ASSERT_FALSE(preview(7, "photo.png").isNull());
        const auto screens = trace.named("CILineScreen");
        ASSERT_EQ(screens.size(), 2u);
        EXPECT_NEAR(screens[0].degrees(), 30, 1e-4);
        EXPECT_NEAR(screens[1].degrees(), 120, 1e-4);
        EXPECT_FLOAT_EQ(screens[1].number("inputWidth"), 6.0f);
    }
    // With angle 0, every k×0 collapses to 0 and every added turn to 90.
    panel.angle.setText(QStringLiteral("0"));
    FilterTrace trace;
    ASSERT_FALSE(preview(10, "photo.png").isNull());
    for (const auto& screen : trace.named("CILineScreen"))
        EXPECT_TRUE(std::abs(screen.degrees()) < 1e-4 || std::abs(screen.degrees() - 90) < 1e-4);
}

TEST_F(FilterCatalogueTest, PanelValuesReachTheirFilters)
{
    panel.blurRadius.setText(QStringLiteral("3.5"));
    panel.levels.setText(QStringLiteral("4"));
    // Index 1 selects the 0.5 and 2 items that FilterPanel set up.
    ui::selectItemAtIndex(&panel.sepiaIntensity, 1);
    ui::selectItemAtIndex(&panel.monoIntensity, 1);
    panel.colour.setColor(QColor(10, 200, 30));
    panel.unsharpRadius.setText(QStringLiteral("2"));
    ui::selectItemAtIndex(&panel.unsharpIntensity, 1);
    const struct {
        int chain;
        const char* name;
        const char* key;
        float value;
    } cases[] = {
        {0, "CIPhotoEffectNoir", nullptr, 0},       {1, "CIPhotoEffectMono", nullptr, 0},
        {2, "CIPhotoEffectChrome", nullptr, 0},     {11, "CIGaussianBlur", "inputRadius", 3.5f},
        {15, "CIColorMonochrome", "inputIntensity", 0.5f},
        {16, "CIColorInvert", nullptr, 0},          {17, "CIColorPosterize", "inputLevels", 4},
        {18, "CISepiaTone", "inputIntensity", 0.5f}, {21, "CIUnsharpMask", "inputRadius", 2},
        {21, "CIUnsharpMask", "inputIntensity", 2}, {22, "CIPhotoEffectProcess", nullptr, 0},
        {23, "CIPhotoEffectFade", nullptr, 0},      {24, "CIPhotoEffectInstant", nullptr, 0},
        {25, "CIPhotoEffectTransfer", nullptr, 0},
    };
    // Each chain here is a single filter that keeps the 300x200 size; chain 21 appears twice so
    // both of its inputs are checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        FilterTrace trace;
        const Image result = preview(c.chain, "photo.png");
        ASSERT_FALSE(result.isNull());
        EXPECT_EQ(result.width(), 300);
        EXPECT_EQ(result.height(), 200);
        ASSERT_EQ(trace.names(), QStringList{QLatin1String(c.name)});
        if (c.key) {
            EXPECT_FLOAT_EQ(trace.steps()[0].number(c.key), c.value);
        }
    }
    FilterTrace trace;
    preview(15, "photo.png");
    // The monochrome colour comes from the colour well.
    EXPECT_EQ(trace.steps()[0].values.value(QStringLiteral("inputColor")).value<QColor>(), QColor(10, 200, 30));
    // The engine stores the values it read as doubles.
    EXPECT_EQ(engine.myPosterizeLevelsVal, 4.0);
    EXPECT_EQ(engine.mySepiaIntensityVal, 0.5);
}

TEST_F(FilterCatalogueTest, UncheckedPanelValuesAndUnknownIndexesDoNotFail)
{
    // Odd inputs: width 0, empty levels and a negative blur radius. Each chain must still give a
    // 300-wide image.
    panel.width.setText(QStringLiteral("0"));
    panel.levels.setText(QString());
    panel.blurRadius.setText(QStringLiteral("-5"));
    for (int chain : {3, 6, 7, 8, 9, 10, 11, 14, 17, 21}) {
        SCOPED_TRACE(chain);
        const Image result = preview(chain, "photo.png");
        ASSERT_FALSE(result.isNull());
        EXPECT_EQ(result.width(), 300);
    }
    // -1 and 26 lie outside the 26 chains, giving no preview, a Failed batch and no file.
    for (int chain : {-1, 26}) {
        SCOPED_TRACE(chain);
        EXPECT_TRUE(preview(chain, "photo.png").isNull());
        EXPECT_EQ(batch(chain, "photo.png"), QStringLiteral("Failed"));
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
    // A plain object reads its unconnected pop-up as 0: the first chain, Noir, as on the panel.
    QVColorConversions plain;
    const Image noir = plain.hAddFilterPreview(path("photo.png"));
    const Image first = preview(0, "photo.png");
    ASSERT_FALSE(noir.isNull());
    ASSERT_EQ(noir.width(), first.width());
    ASSERT_EQ(noir.height(), first.height());
    // Every seventh pixel in both directions must match chain 0 and be gray.
    for (int y = 0; y < noir.height(); y += 7)
        for (int x = 0; x < noir.width(); x += 7) {
            ASSERT_EQ(noir.pixel(x, y), first.pixel(x, y)) << x << "," << y;
            const QRgb p = noir.pixel(x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
        }
}

TEST_F(FilterCatalogueTest, UnreadablePhotoGivesNoImageAndAFailedWrite)
{
    // Written into the suite folder, so path returns it unchanged.
    QFile junk(folder->filePath(QStringLiteral("junk.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a photo");
    junk.close();
    for (int chain : {0, 12, 13}) {
        SCOPED_TRACE(chain);
        EXPECT_TRUE(preview(chain, "junk.jpg").isNull());
        LogCapture log;
        EXPECT_EQ(batch(chain, "junk.jpg"), QStringLiteral("Failed"));
        // Each failed write logs exactly one line.
        EXPECT_EQ(log.lines().size(), 1);
        // out stays empty, so a failed read leaves no partial file.
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
}

TEST_F(FilterCatalogueTest, SquareCanvasChains)
{
    // A blue canvas behind red photos, so each sampled point can be told apart by its red and
    // blue.
    panel.colour.setColor(QColor(0, 0, 255));
    const struct {
        int chain;
        const char* photo;
        const char* factor;
        // Canvas points (from the top left) that show the canvas colour, and the picture.
        std::vector<QPoint> canvas;
        std::vector<QPoint> picture;
    } cases[] = {
        {12, "red.jpg", "0.270000", {{540, 125}, {540, 955}}, {{540, 145}, {540, 935}, {5, 540}, {1074, 540}}},
        {12, "red6.jpg", "0.270000", {{125, 540}, {955, 540}}, {{145, 540}, {935, 540}, {540, 5}, {540, 1074}}},
        {12, "small.png", "10.800000", {{540, 260}, {540, 820}}, {{540, 280}, {540, 800}, {5, 540}}},
        {13, "red.jpg", "0.257500", {{540, 90}, {540, 145}, {90, 540}, {990, 540}}, {{540, 165}, {110, 540}, {970, 540}}},
    };
    // The factor fits the photo's width to 1080: 1080/4000 = 0.27 for red.jpg and 1080/100 = 10.8
    // for small.png. small.png's 50 px height then becomes 540, leaving canvas above y = 270.
    // Chain 13 uses 1030/4000 = 0.2575. red6.jpg is turned, so its canvas bands move from top and
    // bottom to left and right.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.photo) + " chain " + std::to_string(c.chain));
        const Image canvas = preview(c.chain, c.photo);
        ASSERT_EQ(canvas.width(), 1080);
        ASSERT_EQ(canvas.height(), 1080);
        // The factor is kept as text with six decimals.
        EXPECT_EQ(engine.myImgScaleFactorNSStr, QLatin1String(c.factor));
        EXPECT_EQ(engine.myImgDestPxlWidth, 1080);
        for (const QPoint& p : c.canvas) {
            const std::uint32_t pixel = canvas.pixel(p.x(), p.y());
            EXPECT_TRUE(ui::blueOf(pixel) > 230 && ui::redOf(pixel) < 25) << p.x() << "," << p.y();
        }
        for (const QPoint& p : c.picture) {
            const std::uint32_t pixel = canvas.pixel(p.x(), p.y());
            EXPECT_TRUE(ui::redOf(pixel) > 230 && ui::blueOf(pixel) < 25) << p.x() << "," << p.y();
        }
    }
    // The canvas chains' picture is the photo at the factor, drawn 1080 × 810 from (0, 135).
    preview(12, "red.jpg");
    EXPECT_NEAR(engine.myOriginalOverlay.pointWidth(), 1080, 0.01);
    EXPECT_NEAR(engine.myOriginalOverlay.pointHeight(), 810, 0.01);
    // Chain 13 draws the same photo at 0.2575, giving 1030 × 772.5.
    preview(13, "red.jpg");
    EXPECT_NEAR(engine.myOriginalOverlay.pointWidth(), 1030, 0.01);
    EXPECT_NEAR(engine.myOriginalOverlay.pointHeight(), 772.5, 0.01);
}

TEST_F(FilterCatalogueTest, BlurKeepsThePhotoSizeWithoutDarkEdges)
{
    // A uniform gray blurred with radius 20 must stay near 0x80 at every corner, so no black is
    // mixed in at the edges, and must keep its 1000x800 size.
    panel.blurRadius.setText(QStringLiteral("20"));
    const Image blurred = preview(11, "grey.jpg");
    ASSERT_EQ(blurred.width(), 1000);
    ASSERT_EQ(blurred.height(), 800);
    for (const QPoint p : {QPoint(0, 0), QPoint(999, 0), QPoint(0, 799), QPoint(999, 799), QPoint(500, 400)})
        EXPECT_NEAR(ui::greenOf(blurred.pixel(p.x(), p.y())), 0x80, 3) << p.x() << "," << p.y();
}

TEST_F(FilterCatalogueTest, BatchWritesTheUprightPictureWithTheSourceMetadata)
{
    // camera6.jpg is 4000x3000 with orientation 6, so the upright output is 3000 wide and 4000
    // high.
    ASSERT_EQ(batch(0, "camera6.jpg"), QStringLiteral("OK"));
    const QString file = out.filePath(QStringLiteral("result.jpg"));
    EXPECT_EQ(identify(file, QStringLiteral("%w %h")), QStringLiteral("3000 4000"));
    const QJsonObject tags = exiftoolRead(file);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_NEAR(tags.value(QStringLiteral("EXIF:GPSLatitude")).toDouble(), 59.9, 1e-4);
    EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
    // Noir is grey: the written pixels have no colour to speak of.
    const QStringList rgba = pixelAt(file, 1500, 2000).split(QLatin1Char(','));
    ASSERT_EQ(rgba.size(), 4);
    EXPECT_NEAR(rgba[0].toInt(), rgba[2].toInt(), 4);

    // Other types carry the pixels of the same full-quality re-encoding.
    ASSERT_EQ(batch(16, "photo.png", QStringLiteral("public.png")), QStringLiteral("OK"));
    EXPECT_EQ(identify(out.filePath(QStringLiteral("result.png")), QStringLiteral("%w %h")),
              QStringLiteral("300 200"));
}

TEST_F(FilterCatalogueTest, PreviewAndBatchShowTheSamePixels)
{
    // Chain 18 is written as PNG, which keeps exact pixels, so preview and file are compared for
    // equality on a grid 17 pixels across by 13 down.
    const Image shown = preview(18, "photo.png");
    ASSERT_EQ(batch(18, "photo.png", QStringLiteral("public.png")), QStringLiteral("OK"));
    const Image written = ui::ImageSource(out.filePath(QStringLiteral("result.png"))).createImage();
    ASSERT_EQ(written.width(), shown.width());
    for (int y = 0; y < 200; y += 13)
        for (int x = 0; x < 300; x += 17)
            ASSERT_EQ(written.pixel(x, y), shown.pixel(x, y)) << x << "," << y;
}

TEST_F(FilterCatalogueTest, DefaultValueOfTheChosenAdjustment)
{
    const struct {
        int index;
        const char* text;
    } cases[] = {{0, "0"}, {1, "0.5"}, {2, "0.75"}, {3, "0.0"}, {4, "keep"}, {-1, "keep"}};
    // Brightness gives 0, Exposure 0.5, Gamma 0.75 and Hue 0.0, while Pixellate and no selection
    // leave the text as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Reset before each case, so a field left untouched shows as keep.
        panel.enhanceValue.setText(QStringLiteral("keep"));
        ui::selectItemAtIndex(&panel.enhanceChoice, c.index);
        engine.hSetDefaultValue(&panel.enhanceChoice);
        EXPECT_EQ(panel.enhanceValue.text(), QLatin1String(c.text));
    }
}

}  // namespace
