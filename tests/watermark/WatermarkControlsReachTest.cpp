// Each control of the watermark panel's two tabs, set as a person sets it on the real window,
// reaches its own setting and no other; the text turns and the watermark fades the way the
// person asked.
#include "TextWatermarkWindow.h"

#include "support/ControlReach.h"
#include "watermark/ImageWatermarkSettings.h"
#include "watermark/TextWatermarkSettings.h"

#include <QPlainTextEdit>

#include <cmath>

namespace {

using korv::test::ControlReach;
using korv::test::expectEachControlReachesItsSetting;
using korv::test::tick;

// Settings are compared as text, so numbers go through QString::number's default short form: 40 %
// stored as 0.4 reads "0.4", and -11 reads "-11", with no trailing zeros to match.
QString number(double value) { return QString::number(value); }
// Booleans read as "1" or "0", so every row of a table has the same kind of expected value.
QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
// The platform colour's components are taken as fractions from 0 to 1 and named "#rrggbb", the
// same form QColor::name gives picked(), so the image tab's shadow colour compares like the text
// tab's wells.
QString colourName(const korv::platform::Color& c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)).name();
}

// The fixture adds only the picked colour and the slope measure; adding photos, showing tabs,
// typing and reading overlays all come from TextWatermarkWindow.
class WatermarkControlsReach : public korv::test::TextWatermarkWindow {
protected:
    // The colour pickColour picks in a well that shows neither of its two.
    static QString picked() { return QColor(Qt::darkCyan).name(); }

    // The slope of the drawn pixels of the image's alpha: the covariance of x and y (y down)
    // over the pixels drawn, negative when the drawing rises to the right.
    static double slope(const QImage& image)
    {
        // Only pixels more than half opaque count, so faint antialiased edges hardly move the
        // sums.
        double n = 0, sx = 0, sy = 0, sxy = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    n += 1;
                    sx += x;
                    sy += y;
                    sxy += double(x) * y;
                }
        // This is mean(xy) minus mean(x) times mean(y). For two pixels at (0,1) and (1,0), a
        // stroke rising to the right: n 2, sx 1, sy 1, sxy 0, giving 0 - 0.25 = -0.25. An image
        // with no drawn pixel gives 0 rather than dividing by zero.
        return n == 0 ? 0 : sxy / n - (sx / n) * (sy / n);
    }
};

// Each row names a control, operates it as a person would, reads one field back out of the panel's
// settings and gives the text that field should hold.
TEST_F(WatermarkControlsReach, EachTextTabControlReachesItsSetting)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    // Tab 0 is the text tab; its controls are operated only while it is shown.
    showTab(0);
    using S = TextWatermarkSettings;
    using Row = ControlReach<S>;
    auto* w = &wm();
    // typed returns an action rather than typing at once, so each field is typed only when its
    // row's turn comes, not while the list is built; the text is a string literal, so the captured
    // pointer stays valid.
    const auto typed = [](QLineEdit* field, const char* text) {
        return [field, text] { typeAndReturn(field, QLatin1String(text)); };
    };
    // For pop-ups the expected text is what the setting stores, not the title chosen: "Thick" is
    // stored as "2", "5 % of the size" as "3" and "Embossed in colour" as "6".
    const QList<Row> rows{
        {"tvWaterMarkText", [this] { typeText(QStringLiteral("Probe")); }, [](const S& s) { return s.text; },
         QStringLiteral("Probe")},
        {"cbFontList", [w] { choose(w->cbFontList, QStringLiteral("DejaVu Serif")); },
         [](const S& s) { return s.fontName; }, QStringLiteral("DejaVu Serif")},
        {"tfFontSize", typed(w->tfFontSize, "37"), [](const S& s) { return number(s.size); }, QStringLiteral("37")},
        {"tfKerning", typed(w->tfKerning, "3"), [](const S& s) { return number(s.kerning); }, QStringLiteral("3")},
        {"tfLeading", typed(w->tfLeading, "5"), [](const S& s) { return number(s.leading); }, QStringLiteral("5")},
        {"tfWMAngle", typed(w->tfWMAngle, "30"), [](const S& s) { return number(s.angle); }, QStringLiteral("30")},
        {"tfXOffset", typed(w->tfXOffset, "-11"), [](const S& s) { return number(s.xOffset); }, QStringLiteral("-11")},
        {"tfYOffset", typed(w->tfYOffset, "13"), [](const S& s) { return number(s.yOffset); }, QStringLiteral("13")},
        {"scWaterMarkPos", [w] { clickSegment(w->scWaterMarkPos, 1); }, [](const S& s) { return number(s.position); },
         QStringLiteral("1")},
        {"tfFontTransparancy", typed(w->tfFontTransparancy, "60"), [](const S& s) { return number(s.opacity); },
         QStringLiteral("60")},
        {"cwFontColor", [w] { pickColour(w->cwFontColor); }, [](const S& s) { return s.textColor.name(); }, picked()},
        {"cbFontBold", [w] { tick(w->cbFontBold); }, [](const S& s) { return flag(s.bold); }, QStringLiteral("1")},
        {"cbFontItalic", [w] { tick(w->cbFontItalic); }, [](const S& s) { return flag(s.slant); }, QStringLiteral("1")},
        {"pubTxtUnderline", [w] { choose(w->pubTxtUnderline, QStringLiteral("Thick")); },
         [](const S& s) { return s.underline; }, QStringLiteral("2")},
        {"scTxtAlign", [w] { clickSegment(w->scTxtAlign, 2); }, [](const S& s) { return number(s.alignment); },
         QStringLiteral("2")},
        {"cbShadowCheck", [w] { tick(w->cbShadowCheck); }, [](const S& s) { return flag(s.shadow); },
         QStringLiteral("1")},
        {"tfTextShadowXOffset", typed(w->tfTextShadowXOffset, "7"), [](const S& s) { return number(s.shadowX); },
         QStringLiteral("7")},
        {"tfTextShadowYOffset", typed(w->tfTextShadowYOffset, "-9"), [](const S& s) { return number(s.shadowY); },
         QStringLiteral("-9")},
        {"tfTextShadowRadius", typed(w->tfTextShadowRadius, "6"), [](const S& s) { return number(s.shadowBlur); },
         QStringLiteral("6")},
        {"cwShadowColor", [w] { pickColour(w->cwShadowColor); }, [](const S& s) { return s.shadowColor.name(); },
         picked()},
        {"cbOutlineCheck", [w] { tick(w->cbOutlineCheck); }, [](const S& s) { return flag(s.outline); },
         QStringLiteral("1")},
        {"pubOutlineThickness", [w] { choose(w->pubOutlineThickness, QStringLiteral("5 % of the size")); },
         [](const S& s) { return s.outlineWidth; }, QStringLiteral("3")},
        {"pubWatermarkTextEffect", [w] { choose(w->pubWatermarkTextEffect, QStringLiteral("Embossed in colour")); },
         [](const S& s) { return s.effect; }, QStringLiteral("6")},
        {"cwEmbossColor", [w] { pickColour(w->cwEmbossColor); }, [](const S& s) { return s.embossColor.name(); },
         picked()},
        {"cbTextPatternCheck", [w] { tick(w->cbTextPatternCheck); }, [](const S& s) { return flag(s.tiled); },
         QStringLiteral("1")},
    };
    // The settings are read back through panelTextWatermark each time, so each row sees the
    // panel's state after its own action.
    expectEachControlReachesItsSetting<S>(rows, [w] { return w->panelTextWatermark(); });
}

// A positive angle turns the text anticlockwise, as a person sees the photo; a negative one
// clockwise.
TEST_F(WatermarkControlsReach, TheTextTurnsTheWayTheAngleSays)
{
    // A square photo gives the turned text the same room in either direction.
    add({camera(QStringLiteral("a.jpg"), 400, 400)});
    showTab(0);
    // Ten letters make a long line, so the drawn pixels spread far along the text's direction and
    // the covariance is large enough for its sign to count.
    typeText(QStringLiteral("HHHHHHHHHH"));
    typeAndReturn(wm().tfFontSize, QStringLiteral("30"));
    clickSegment(wm().scWaterMarkPos, 4);
    // Both offsets at zero keep the text where position 4 puts it, so only the angle differs
    // between the images.
    typeAndReturn(wm().tfXOffset, QStringLiteral("0"));
    typeAndReturn(wm().tfYOffset, QStringLiteral("0"));
    tick(gui().cbShowPreview);
    const struct {
        const char* angle;
        bool risesToTheRight;
    } turns[] = {{"30", true}, {"-30", false}, {"150", false}, {"210", true}};
    // drawn keeps the last image seen, so each wait can tell when the image for the new angle has
    // replaced it.
    QImage drawn = overlay();
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.angle);
        typeAndReturn(wm().tfWMAngle, QLatin1String(turn.angle));
        // The text turned to the new angle is drawn, however long the machine takes.
        const QImage before = drawn;
        // qWaitFor polls for up to 60000 ms; each poll stores the fresh overlay in drawn, so after
        // success drawn is the image for this angle.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (drawn = overlay()) != before; }, 60000));
        const double s = slope(drawn);
        // A covariance above 100 in size keeps a nearly flat or empty drawing from passing on the
        // sign of noise.
        EXPECT_GT(std::abs(s), 100.0);
        // y grows downward, so text rising to the right has y falling as x grows, which makes the
        // covariance negative.
        EXPECT_EQ(s < 0, turn.risesToTheRight) << s;
    }
}

TEST_F(WatermarkControlsReach, EachImageTabControlReachesItsSetting)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    // Tab 1 is the image tab; the watermark picture is chosen first so its controls act on a real
    // image.
    showTab(1);
    chooseWatermark(redPicture(200, 100));
    // The fade-out's controls are read while its box is ticked (the box itself draws in the
    // test of the fade's direction).
    tick(wm().cbImageFadeOut);
    // This stops the test early if the tick did not reach the settings, since the fade rows below
    // would then read fields of a fade that is off.
    ASSERT_TRUE(wm().panelImageWatermark(ImageWatermarkRun::Batch).effects.fadeOut);
    using S = ImageWatermarkSettings;
    using Row = ControlReach<S>;
    auto* w = &wm();
    const auto typed = [](QLineEdit* field, const char* text) {
        return [field, text] { typeAndReturn(field, QLatin1String(text)); };
    };
    // The transparency field's 40 is stored as the fraction 0.4; Home moves the slider to its
    // minimum, which the setting holds as 0.01.
    const QList<Row> rows{
        {"scImageWaterMarkPos", [w] { clickSegment(w->scImageWaterMarkPos, 2); },
         [](const S& s) { return number(s.position); }, QStringLiteral("2")},
        {"tfImageXOffset", typed(w->tfImageXOffset, "-7"), [](const S& s) { return number(s.xOffset); },
         QStringLiteral("-7")},
        {"tfImageYOffset", typed(w->tfImageYOffset, "9"), [](const S& s) { return number(s.yOffset); },
         QStringLiteral("9")},
        {"tfImageWMAngle", typed(w->tfImageWMAngle, "15"), [](const S& s) { return number(s.angle); },
         QStringLiteral("15")},
        {"tfImageTransparancy", typed(w->tfImageTransparancy, "40"), [](const S& s) { return number(s.fraction); },
         QStringLiteral("0.4")},
        {"pubRenderMethod", [w] { choose(w->pubRenderMethod, QStringLiteral("Difference")); },
         [](const S& s) { return number(s.renderIndex); }, QStringLiteral("4")},
        {"mxImageScaleProperty", [w] { clickRow(w->mxImageScaleProperty, 2); },
         [](const S& s) { return number(s.scaleRow); }, QStringLiteral("2")},
        {"tfImageScalePC", typed(w->tfImageScalePC, "60"), [](const S& s) { return number(s.scalePercent); },
         QStringLiteral("60")},
        {"cbPatternCheck", [w] { tick(w->cbPatternCheck); }, [](const S& s) { return flag(s.tiled); },
         QStringLiteral("1")},
        {"pubWatermarkFilterType", [w] { choose(w->pubWatermarkFilterType, QStringLiteral("Line screen")); },
         [](const S& s) { return s.effects.filterType; }, QStringLiteral("4")},
        {"pubWatermarkFilterSharpness", [w] { choose(w->pubWatermarkFilterSharpness, QStringLiteral("Hard")); },
         [](const S& s) { return number(s.effects.screenSharpness); }, QStringLiteral("1")},
        {"tfWatermarkFilterSize", typed(w->tfWatermarkFilterSize, "14"),
         [](const S& s) { return number(s.effects.screenWidth); }, QStringLiteral("14")},
        {"tfLineScreenAngle", typed(w->tfLineScreenAngle, "33"), [](const S& s) { return s.effects.lineScreenAngle; },
         QStringLiteral("33")},
        {"cbImageShadowCheck", [w] { tick(w->cbImageShadowCheck); }, [](const S& s) { return flag(s.effects.shadow); },
         QStringLiteral("1")},
        {"tfImageShadowXOffset", typed(w->tfImageShadowXOffset, "5"),
         [](const S& s) { return number(s.effects.shadowX); }, QStringLiteral("5")},
        {"tfImageShadowYOffset", typed(w->tfImageShadowYOffset, "-6"),
         [](const S& s) { return number(s.effects.shadowY); }, QStringLiteral("-6")},
        {"tfImageShadowRadius", typed(w->tfImageShadowRadius, "8"),
         [](const S& s) { return number(s.effects.shadowBlur); }, QStringLiteral("8")},
        {"cwImageShadowColor", [w] { pickColour(w->cwImageShadowColor); },
         [](const S& s) { return colourName(s.effects.shadowColor); }, picked()},
        {"tfImageFadeOutAngle", typed(w->tfImageFadeOutAngle, "90"),
         [](const S& s) { return number(s.effects.fadeOutAngle); }, QStringLiteral("90")},
        {"sliderFadeOutValue", [w] { QTest::keyClick(w->sliderFadeOutValue, Qt::Key_Home); },
         [](const S& s) { return number(s.effects.fadeOutLength); }, QStringLiteral("0.01")},
        {"cbCircularFadeOut", [w] { tick(w->cbCircularFadeOut); },
         [](const S& s) { return flag(s.effects.circularFade); }, QStringLiteral("1")},
        {"cbCircularInvertFadeOut", [w] { tick(w->cbCircularInvertFadeOut); },
         [](const S& s) { return flag(s.effects.invertedFade); }, QStringLiteral("1")},
    };
    // Both tables read the settings as a batch run would see them.
    const auto read = [w] { return w->panelImageWatermark(ImageWatermarkRun::Batch); };
    expectEachControlReachesItsSetting<S>(rows, read);

    // The circular screen's centre, with the screen that takes it.
    const QList<Row> centre{
        {"pubWatermarkFilterType", [w] { choose(w->pubWatermarkFilterType, QStringLiteral("Circular screen")); },
         [](const S& s) { return s.effects.filterType; }, QStringLiteral("5")},
        {"tfCenterCircularWidth", typed(w->tfCenterCircularWidth, "30"),
         [](const S& s) { return s.effects.centerWidthPercentage; }, QStringLiteral("30")},
        {"tfCenterCircularHeight", typed(w->tfCenterCircularHeight, "70"),
         [](const S& s) { return s.effects.centerHeightPercentage; }, QStringLiteral("70")},
    };
    expectEachControlReachesItsSetting<S>(centre, read);
}

// The linear fade keeps the watermark whole on the side the angle turns to from the left,
// anticlockwise as a person sees the photo, and runs out on the other.
TEST_F(WatermarkControlsReach, TheLinearFadeRunsTheWayTheAngleSays)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(1);
    chooseWatermark(redPicture(200, 200));
    // Scale row 0 at 100 with a 200 by 200 picture and no offsets puts the watermark over x 0 to
    // 199 and every row of the 300 by 200 photo, as the table below assumes.
    clickRow(wm().mxImageScaleProperty, 0);
    typeAndReturn(wm().tfImageScalePC, QStringLiteral("100"));
    clickSegment(wm().scImageWaterMarkPos, 6);
    typeAndReturn(wm().tfImageXOffset, QStringLiteral("0"));
    typeAndReturn(wm().tfImageYOffset, QStringLiteral("0"));
    // Full opacity makes the whole side pure red, within the tolerance of 8.
    typeAndReturn(wm().tfImageTransparancy, QStringLiteral("100"));
    tick(wm().cbImageFadeOut);
    // End moves the slider to its maximum, the longest fade, so the far side runs all the way out
    // to the photo.
    QTest::keyClick(wm().sliderFadeOutValue, Qt::Key_End);
    // The photo is read upright so its pixels line up with the written image where the watermark
    // has faded out.
    const QImage photo = upright(photos() + QStringLiteral("a.jpg"));
    // The watermark covers x 0 to 199 and every row; whole at (whole), gone at (gone).
    const struct {
        const char* angle;
        QPoint whole;
        QPoint gone;
    } fades[] = {
        {"360", QPoint(1, 100), QPoint(198, 100)},
        {"90", QPoint(100, 198), QPoint(100, 1)},
        {"180", QPoint(198, 100), QPoint(1, 100)},
        {"270", QPoint(100, 1), QPoint(100, 198)},
        {"45", QPoint(2, 197), QPoint(197, 2)},
        {"-45", QPoint(2, 2), QPoint(197, 197)},
    };
    for (const auto& fade : fades) {
        SCOPED_TRACE(fade.angle);
        typeAndReturn(wm().tfImageFadeOutAngle, QLatin1String(fade.angle));
        // Each angle writes into its own folder, so an a.png left by an earlier angle can never be
        // read in place of this one.
        const QString out = root() + QStringLiteral("/fade") + QLatin1String(fade.angle);
        processInto(out, QStringLiteral("png"));
        const QImage written(out + QStringLiteral("/a.png"));
        ASSERT_FALSE(written.isNull());
        // The whole point must be red within 8 per channel.
        EXPECT_TRUE(near(written.pixel(fade.whole), qRgb(255, 0, 0), 8)) << std::hex << written.pixel(fade.whole);
        // The gone point must show the photo's own pixel, meaning no red is left there.
        EXPECT_TRUE(near(written.pixel(fade.gone), photo.pixel(fade.gone), 8)) << std::hex << written.pixel(fade.gone);
    }
}

}  // namespace
