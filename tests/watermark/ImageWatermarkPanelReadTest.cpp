// The Image tab read once for a run: the values as the renderer takes them, the watermark file
// decoded, and the fade-out's corrections written back into the panel.
#include "WatermarkWindow.h"

#include "support/CommaLocale.h"
#include "watermark/ImageWatermarkSettings.h"

#include "platform/ui/Controls.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <numbers>

using namespace korv::platform;

namespace {

// Before each test, saves a 30 × 20 red PNG in a temporary folder and types its path into the
// panel. Every read therefore starts from a watermark that decodes.
class ImageWatermarkPanelRead : public korv::test::WatermarkWindow {
protected:
    void SetUp() override
    {
        // The base fixture runs first, because wm() and its fields must exist before the path is
        // set.
        WatermarkWindow::SetUp();
        QImage logo(30, 20, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        logoPath = folder.filePath(QStringLiteral("logo.png"));
        // An assertion in SetUp ends the test at once if the logo cannot be written.
        ASSERT_TRUE(logo.save(logoPath));
        setStringValue(wm().tfWaterMarkImageFilePath, logoPath);
    }
    // Batch is the default run. Preview reads differ from batch reads in the screen width.
    ImageWatermarkSettings read(ImageWatermarkRun run = ImageWatermarkRun::Batch)
    {
        return wm().panelImageWatermark(run);
    }

    // The folder and its files last as long as the fixture, one test.
    QTemporaryDir folder;
    QString logoPath;
};

}  // namespace

// The decoded picture comes back with the settings (width 30) and no reason. Two cases give no
// picture and a reason: text saved under a picture's name gives NotAnImage, and a path to no file
// gives Missing. An empty path gives neither.
TEST_F(ImageWatermarkPanelRead, TheWatermarkFileIsDecodedOnceOrNamedWithItsReason)
{
    const ImageWatermarkSettings s = read();
    ASSERT_FALSE(s.watermark.isNull());
    EXPECT_EQ(s.watermark.width(), 30);
    EXPECT_FALSE(s.watermarkProblem.has_value());

    const QString text = folder.filePath(QStringLiteral("text.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words, no picture");
    file.close();
    struct Case {
        QString path;
        korv::services::BatchRun::Reason reason;
    };
    // A new path is typed before each read, so no picture from an earlier read is reused.
    for (const Case& c : {Case{text, korv::services::BatchRun::Reason::NotAnImage},
                          Case{folder.filePath(QStringLiteral("gone.png")), korv::services::BatchRun::Reason::Missing}}) {
        setStringValue(wm().tfWaterMarkImageFilePath, c.path);
        const ImageWatermarkSettings bad = read();
        EXPECT_TRUE(bad.watermark.isNull()) << c.path.toStdString();
        EXPECT_EQ(bad.watermarkProblem, c.reason) << c.path.toStdString();
    }
    setStringValue(wm().tfWaterMarkImageFilePath, QString());
    EXPECT_TRUE(read().path.isEmpty());
    EXPECT_FALSE(read().watermarkProblem.has_value());
}

TEST_F(ImageWatermarkPanelRead, ScreenValuesByRun)
{
    // Index -1 is kept as "-1": the list's selection is passed on as text, not clamped.
    selectItemAtIndex(wm().pubWatermarkFilterType, -1);
    EXPECT_EQ(read().effects.filterType, QStringLiteral("-1"));
    selectItemAtIndex(wm().pubWatermarkFilterType, 3);
    EXPECT_EQ(read().effects.filterType, QStringLiteral("3"));

    // An empty line-screen angle is read as "0" and 0 radians, but the field itself stays empty:
    // this value is not written back.
    setStringValue(wm().tfLineScreenAngle, QString());
    EXPECT_EQ(read().effects.lineScreenAngle, QStringLiteral("0"));
    EXPECT_EQ(read().effects.dotScreenRadians, 0);
    EXPECT_TRUE(stringValue(wm().tfLineScreenAngle).isEmpty());
    // At 90 degrees the dot screen gets +π/2 and the line screen gets -π/2, the same angle with
    // the opposite sign.
    setStringValue(wm().tfLineScreenAngle, QStringLiteral("90"));
    EXPECT_NEAR(read().effects.dotScreenRadians, std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(read().effects.lineScreenRadians, -std::numbers::pi / 2, 1e-9);

    setStringValue(wm().tfCenterCircularWidth, QString());
    setStringValue(wm().tfCenterCircularHeight, QString());
    // Empty centre fields are read as the middle, 50 %.
    EXPECT_EQ(read().effects.centerWidthPercentage, QStringLiteral("50"));
    EXPECT_EQ(read().effects.centerHeightPercentage, QStringLiteral("50"));

    struct Case {
        const char* text;
        double batch, preview;
    };
    // A batch run takes the typed width (an empty field gives 0). A preview rounds down (2.5 gives
    // 2) and turns 0 or empty into 10.
    const Case widths[] = {{"2.5", 2.5, 2}, {"0", 0, 10}, {"", 0, 10}, {"7", 7, 7}};
    const auto check = [&](const char* where) {
        for (const Case& c : widths) {
            setStringValue(wm().tfWatermarkFilterSize, QLatin1String(c.text));
            EXPECT_EQ(read(ImageWatermarkRun::Batch).effects.screenWidth, c.batch) << where << " " << c.text;
            EXPECT_EQ(read(ImageWatermarkRun::Preview).effects.screenWidth, c.preview) << where << " " << c.text;
        }
    };
    // The same table must hold under a comma-decimal locale. The test skips when the system has
    // none.
    check("C locale");
    const korv::test::CommaLocale comma;
    if (!comma.problem().isEmpty())
        GTEST_SKIP() << "no comma-decimal locale: " << comma.problem().toStdString();
    check("comma locale");
}

TEST_F(ImageWatermarkPanelRead, TheFadeOutCorrectsItsAngleInThePanel)
{
    // With the fade-out off, its angle is neither read nor corrected.
    setState(wm().cbImageFadeOut, 0);
    setStringValue(wm().tfImageFadeOutAngle, QStringLiteral("400"));
    EXPECT_FALSE(read().effects.fadeOut);
    EXPECT_EQ(stringValue(wm().tfImageFadeOutAngle), QStringLiteral("400"));

    setState(wm().cbImageFadeOut, 1);
    struct Case {
        const char* typed;
        double angle;
        const char* shown;
    };
    // Angles beyond ±360 become 0, and the field then shows "0". ±360 is kept. 45.7 is read as 45,
    // but the field keeps "45.7". An empty field becomes 0 and shows "0".
    const Case cases[] = {{"361", 0, "0"}, {"-361", 0, "0"}, {"-360", -360, "-360"}, {"360", 360, "360"},
                          {"45.7", 45, "45.7"}, {"", 0, "0"}};
    for (const Case& c : cases) {
        setStringValue(wm().tfImageFadeOutAngle, QLatin1String(c.typed));
        const ImageWatermarkSettings s = read();
        EXPECT_TRUE(s.effects.fadeOut);
        EXPECT_EQ(s.effects.fadeOutAngle, c.angle) << c.typed;
        EXPECT_EQ(stringValue(wm().tfImageFadeOutAngle), QLatin1String(c.shown)) << c.typed;
    }
    // Without a watermark the run stops before the fade-out: nothing is corrected.
    setStringValue(wm().tfWaterMarkImageFilePath, QString());
    setStringValue(wm().tfImageFadeOutAngle, QStringLiteral("400"));
    // The read's settings are discarded; only the field's text matters here.
    read();
    EXPECT_EQ(stringValue(wm().tfImageFadeOutAngle), QStringLiteral("400"));
}

TEST_F(ImageWatermarkPanelRead, TheFadeOutLengthAndShapes)
{
    setState(wm().cbImageFadeOut, 1);
    // The slider is given a range of 0 to 5 on purpose: the read sets it back to 0 to 1. A value
    // of 0 is read as the shortest length, 0.01.
    wm().sliderFadeOutValue->setMaxValue(5);
    wm().sliderFadeOutValue->setDoubleValue(0);
    ImageWatermarkSettings s = read();
    EXPECT_EQ(wm().sliderFadeOutValue->minValue(), 0);
    EXPECT_EQ(wm().sliderFadeOutValue->maxValue(), 1.0);
    EXPECT_FLOAT_EQ(s.effects.fadeOutLength, 0.01f);
    wm().sliderFadeOutValue->setDoubleValue(0.5);
    // State -1 (mixed) counts as on for the circular fade.
    setState(wm().cbCircularFadeOut, -1);
    setState(wm().cbCircularInvertFadeOut, 1);
    s = read();
    EXPECT_FLOAT_EQ(s.effects.fadeOutLength, 0.5f);
    EXPECT_TRUE(s.effects.circularFade);
    EXPECT_TRUE(s.effects.invertedFade);
}

TEST_F(ImageWatermarkPanelRead, PlacementAndShadowValues)
{
    // 40 % becomes a fraction of 0.4.
    setStringValue(wm().tfImageTransparancy, QStringLiteral("40"));
    // "12px" is read as 12.
    setStringValue(wm().tfImageXOffset, QStringLiteral("12px"));
    setStringValue(wm().tfImageWMAngle, QStringLiteral("-30"));
    setStringValue(wm().tfImageScalePC, QStringLiteral("50"));
    setState(wm().cbPatternCheck, 1);
    setState(wm().cbImageShadowCheck, 1);
    // The shadow colour's alpha of 0.3 is read as 1 (see the expected Color below); only its RGB
    // is taken.
    setColor(wm().cwImageShadowColor, QColor::fromRgbF(0, 1, 0, 0.3f));
    setStringValue(wm().tfImageShadowXOffset, QStringLiteral("5"));
    setStringValue(wm().tfImageShadowYOffset, QStringLiteral("-5"));
    setStringValue(wm().tfImageShadowRadius, QStringLiteral("6"));
    const ImageWatermarkSettings s = read();
    EXPECT_DOUBLE_EQ(s.fraction, 0.4);
    EXPECT_EQ(s.xOffset, 12);
    EXPECT_EQ(s.angleText(), QStringLiteral("-30"));
    EXPECT_EQ(s.scalePercent, 50);
    EXPECT_TRUE(s.tiled);
    EXPECT_TRUE(s.effects.shadow);
    EXPECT_EQ(s.effects.shadowColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(s.effects.shadowX, 5);
    EXPECT_EQ(s.effects.shadowY, -5);
    EXPECT_EQ(s.effects.shadowBlur, 6);
}
