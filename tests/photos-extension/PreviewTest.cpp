// Preview of the extension's static library: what each branch records and renders, the square
// canvas, and Done at full size.

#include "photos-extension/KorvalumeForPhotos.h"
#include "photos-extension/OutputStep.h"
#include "photos-extension/PhotoEditingViewController.h"
#include "photos-extension/SharedStores.h"
#include "photos-extension/qvPEEuserInteraction.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "support/Fixtures.h"
#include "support/InputSteps.h"
#include "platform/filters/TestImages.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>
#include <optional>

using namespace korv::platform;
using korv::test::click;

namespace {

// Shows a PhotoEditingViewController at 1000 × 900, which renders into a temporary folder. Its
// panel is reached through ui.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The view is shown and exposed because the clicks and the visibility checks in the tests
        // need widgets on screen.
        controller.view()->resize(1000, 900);
        controller.view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.view()));
    }
    // Ends any edit a test left open, so the next test starts without one.
    void TearDown() override { controller.cancelContentEditing(); }

    void start(const Image& placeholder, const QString& fullSizePath = QString())
    {
        ContentEditingInput input;
        input.placeholderImage = placeholder.toQImage();
        input.fullSizeImagePath = fullSizePath;
        input.renderingFolder = folder.path();
        // The same QImage is given both as the input's placeholder and as the image the editor
        // shows.
        controller.startContentEditingWithInput(input, input.placeholderImage);
    }
    void preview() { click(ui.btnPreview); }
    // Reads the shared store that Preview writes. It is null while no preview has rendered since
    // the store was last cleared.
    Image edited() const { return storeVarEditedImage::sharedInstance().mySharedEditedImage.get(); }
    std::optional<PreviewRecord> record() const { return storeVarEditedImage::sharedInstance().myPreviewRecord.get(); }
    // Done, waited for: the rendered file, or empty.
    QString done(QString* reason = nullptr)
    {
        // Done runs the output step with a callback. finished is checked right after the call, so
        // the step must call back before it returns. rendered stays empty when no output comes,
        // and why carries the reason.
        QString rendered;
        bool finished = false;
        korv::extension::runOutputStep(controller.input, KorvalumeForPhotos::identifier(),
                                       [&](std::optional<ContentEditingOutput> output, QString why) {
                                           rendered = output ? output->renderedContentPath() : QString();
                                           if (reason)
                                               *reason = why;
                                           finished = true;
                                       });
        EXPECT_TRUE(finished);
        return rendered;
    }
    void chooseFilter(int item)
    {
        // Function 3 is the filters. Item -1 selects no filter, which one of the tests relies on.
        selectItemAtIndex(ui.qvUiFunctionType, 3);
        selectItemAtIndex(ui.pubUiFilterType, item);
    }

    QTemporaryDir folder;
    PhotoEditingViewController controller{KorvalumeForPhotos::identifier()};
    // Binds to the controller's panel and is declared after controller, so member order
    // initialises it second.
    qvPEEuserInteraction& ui = controller.userInteraction();
};

// The cases run in order on one panel, and each keeps what the earlier ones set. For example, the
// second case still has the inset 7 typed in the first.
TEST_F(Preview, EachBranchPassesThePanelsValuesAndItsConstants)
{
    start(korv::test::solid(64, 48, 0xff336699));
    const struct {
        const char* name;
        std::function<void(qvPEEuserInteraction&)> set;
        std::function<void(const PreviewValues&)> check;
    } cases[] = {
        {"framing inside, with the inset",
         [](qvPEEuserInteraction& ui) {
             selectItemAtIndex(ui.qvUiFunctionType, 0);
             selectItemAtIndex(ui.pubUiFramingPosition, 0);
             setStringValue(ui.tfUiFramingInset, QStringLiteral("7"));
             // Typed as "5abc", the thickness is recorded as 5: only the leading digits count.
             setStringValue(ui.tfUiFramingThickness, QStringLiteral("5abc"));
         },
         [](const PreviewValues& v) {
             const auto& r = std::get<FramingRecord>(v);
             EXPECT_EQ(r.position, 0);
             EXPECT_EQ(r.inset, 7);
             EXPECT_EQ(r.thickness, 5);
         }},
        {"framing outside, still with the inset",
         [](qvPEEuserInteraction& ui) { selectItemAtIndex(ui.pubUiFramingPosition, 1); },
         [](const PreviewValues& v) {
             EXPECT_EQ(std::get<FramingRecord>(v).position, 1);
             EXPECT_EQ(std::get<FramingRecord>(v).inset, 7);
         }},
        {"dot screen: the mask box's state",
         [](qvPEEuserInteraction& ui) {
             selectItemAtIndex(ui.qvUiFunctionType, 3);
             selectItemAtIndex(ui.pubUiFilterType, 1);
             setState(ui.cbScreenMask_dot, 0);
             // Sharpness item 7 is recorded as 0.7 computed in float, hence the comparison with
             // double(0.7f).
             selectItemAtIndex(ui.pubScreenSharpness_dot, 7);
         },
         [](const PreviewValues& v) {
             EXPECT_EQ(std::get<ScreenRecord>(v).item, 1);
             EXPECT_EQ(std::get<ScreenRecord>(v).mask, 0);
             EXPECT_DOUBLE_EQ(std::get<ScreenRecord>(v).sharpness, double(0.7f));
         }},
        {"dotty screen: mask 1 whatever the box says",
         [](qvPEEuserInteraction& ui) { selectItemAtIndex(ui.pubUiFilterType, 2); },
         [](const PreviewValues& v) { EXPECT_EQ(std::get<ScreenRecord>(v).mask, 1); }},
        {"fabric 2: angle 22, mask 1",
         [](qvPEEuserInteraction& ui) { selectItemAtIndex(ui.pubUiFilterType, 5); },
         [](const PreviewValues& v) {
             EXPECT_EQ(std::get<ScreenRecord>(v).angle, 22);
             EXPECT_EQ(std::get<ScreenRecord>(v).mask, 1);
         }},
        {"fabric 3: angle 22, mask 1",
         [](qvPEEuserInteraction& ui) {
             selectItemAtIndex(ui.pubUiFilterType, 6);
             // Item 6 still records angle 22 and mask 1 after its size field is typed.
             setStringValue(ui.tfScreenSize_fabric2, QStringLiteral("4"));
         },
         [](const PreviewValues& v) {
             EXPECT_EQ(std::get<ScreenRecord>(v).item, 6);
             EXPECT_EQ(std::get<ScreenRecord>(v).angle, 22);
             EXPECT_EQ(std::get<ScreenRecord>(v).mask, 1);
         }},
        {"tint: the size tab's label",
         [](qvPEEuserInteraction& ui) {
             selectItemAtIndex(ui.qvUiFunctionType, 1);
             // Tab 1 of the framing tabs is the one labelled "%", and that label is what the tint
             // records as sizeMode.
             selectTabAtIndex(ui.tvFramingType, 1);
         },
         [](const PreviewValues& v) { EXPECT_EQ(std::get<TintRecord>(v).sizeMode, QStringLiteral("%")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking the record empties it, so a preview that records nothing fails the assertion
        // instead of showing the previous case's values.
        storeVarEditedImage::sharedInstance().myPreviewRecord.take();
        c.set(ui);
        preview();
        const auto r = record();
        ASSERT_TRUE(r);
        // sourceWidth is the placeholder's 64 in every case.
        EXPECT_EQ(r->sourceWidth, 64);
        c.check(r->values);
    }
}

// Each choice of the panel, made with clicks and keys, reaches the operation it names: the
// frame and the corners' border inside or around the picture, the tint's percentage and pixels,
// the colour or black-and-white screen.
TEST_F(Preview, EachControlReachesTheOperationItNames)
{
    // Warm red left, cold blue right.
    const Image picture =
        korv::test::makeImage(64, 48, [](int x, int) { return x < 32 ? 0xffcc3322u : 0xff2244ccu; });
    start(picture);
    const auto choose = [](QComboBox* popUp, int index) {
        // Checking visibility and enablement first makes a control hidden by the current function
        // fail the case instead of being set silently.
        ASSERT_TRUE(popUp && popUp->isVisible() && popUp->isEnabled()) << popUp->objectName().toStdString();
        korv::test::pick(popUp, index);
    };
    const auto type = [](QLineEdit* field, const char* text) {
        ASSERT_TRUE(field && field->isVisible() && field->isEnabled()) << field->objectName().toStdString();
        // The click, select-all and typing replace the whole text with keystrokes, as a user
        // would.
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QLatin1String(text));
    };
    const auto tab = [](QTabWidget* tabs, const char* label) {
        ASSERT_TRUE(tabs && tabs->isVisible());
        // Clicks the tab whose label matches. The assertion afterwards fails when no tab has that
        // label.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String(label))
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), QLatin1String(label));
    };
    const auto segment = [](korv::platform::SegmentedControl* control, int index) {
        ASSERT_TRUE(control && control->isVisible());
        // The segments are taken as the control's direct QToolButton children, in order.
        const QList<QToolButton*> buttons = control->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_LT(index, buttons.size());
        QTest::mouseClick(buttons[index], Qt::LeftButton);
    };
    // The pixels the operation changed, within the picture's own size.
    const auto changed = [&picture](const Image& result) {
        // Grows the bounding rectangle of every pixel whose blue, green or red differs by more
        // than 30; alpha is not compared. Only the overlap of both sizes is scanned, so an
        // enlarged result compares its top-left part.
        QRect area;
        for (int y = 0; y < std::min(result.height(), picture.height()); ++y)
            for (int x = 0; x < std::min(result.width(), picture.width()); ++x)
                for (int shift = 0; shift < 24; shift += 8)
                    if (std::abs(int(result.pixel(x, y) >> shift & 0xff) - int(picture.pixel(x, y) >> shift & 0xff)) > 30)
                        area |= QRect(x, y, 1, 1);
        return area;
    };
    // True when no pixel has any two channels more than 12 apart, a tolerance for near-grey
    // output.
    const auto grey = [](const Image& result) {
        int coloured = 0;
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x) {
                const std::uint32_t p = result.pixel(x, y);
                const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
                coloured += std::max({std::abs(r - g), std::abs(g - b), std::abs(r - b)}) > 12;
            }
        return coloured == 0;
    };
    const struct {
        const char* name;
        std::function<void()> set;
        std::function<void(const Image&)> check;
    } cases[] = {
        {"frame inside",
         [&] {
             choose(ui.qvUiFunctionType, 0);
             choose(ui.pubUiFramingPosition, 0);
             type(ui.tfUiFramingThickness, "4");
             type(ui.tfUiFramingOpacity, "100");
         },
         [](const Image& r) { EXPECT_EQ(QSize(r.width(), r.height()), QSize(64, 48)); }},
        {"frame around the picture",
         [&] { choose(ui.pubUiFramingPosition, 1); },
         [](const Image& r) { EXPECT_EQ(QSize(r.width(), r.height()), QSize(72, 56)); }},
        {"corners, border over the edge",
         [&] {
             choose(ui.qvUiFunctionType, 2);
             // The tick is given only when the border button is off, so the case always ends with
             // the border on.
             if (!ui.btnBorderChoice->isChecked())
                 korv::test::tick(ui.btnBorderChoice);
             type(ui.tfBorderWidth, "5");
             choose(ui.pubBorderPos, 0);
         },
         [](const Image& r) { EXPECT_EQ(QSize(r.width(), r.height()), QSize(64, 48)); }},
        {"corners, border around the picture",
         [&] { choose(ui.pubBorderPos, 1); },
         [](const Image& r) { EXPECT_EQ(QSize(r.width(), r.height()), QSize(74, 58)); }},
        {"tint, 50 % of the width",
         [&] {
             choose(ui.qvUiFunctionType, 1);
             type(ui.tfUiTintOpacity, "100");
             // The tick is given only when the size check is on, so the case ends with it off.
             if (ui.btnFramingSizeCheck->isChecked())
                 korv::test::tick(ui.btnFramingSizeCheck);
             segment(ui.scAddTintPosition, 0);
             type(ui.tfAddTintXpos, "0");
             type(ui.tfAddTintYpos, "0");
             // Both fields are filled, pixels under the px tab and percentage under the % tab. The
             // later cases then only switch tab, and the % tab is left current.
             tab(ui.tvFramingType, "px");
             type(ui.tfFramingPixels, "10");
             tab(ui.tvFramingType, "%");
             type(ui.tfFramingPercentage, "50");
             choose(ui.pubAddTintPercType, 0);
         },
         [&](const Image& r) { EXPECT_EQ(changed(r), QRect(0, 0, 32, 48)); }},
        {"tint, 50 % of the height",
         [&] { choose(ui.pubAddTintPercType, 1); },
         [&](const Image& r) { EXPECT_EQ(changed(r), QRect(0, 0, 64, 24)); }},
        {"tint, 10 px off each side",
         [&] { tab(ui.tvFramingType, "px"); },
         [&](const Image& r) { EXPECT_EQ(changed(r), QRect(0, 0, 54, 38)); }},
        {"dotty screen in colour",
         [&] {
             choose(ui.qvUiFunctionType, 3);
             choose(ui.pubUiFilterType, 2);
         },
         [&](const Image& r) { EXPECT_FALSE(grey(r)); }},
        {"dotty screen in black and white",
         [&] { choose(ui.pubUiFilterType, 3); },
         [&](const Image& r) { EXPECT_TRUE(grey(r)); }},
        {"stroke screen in colour",
         [&] { choose(ui.pubUiFilterType, 9); },
         [&](const Image& r) { EXPECT_FALSE(grey(r)); }},
        {"stroke screen in black and white",
         [&] { choose(ui.pubUiFilterType, 10); },
         [&](const Image& r) { EXPECT_TRUE(grey(r)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the store lets the null check below catch a preview that rendered nothing.
        storeVarEditedImage::sharedInstance().mySharedEditedImage.set(Image());
        c.set();
        // A failed assertion inside a set lambda only returns from the lambda, so the test is
        // stopped here.
        if (HasFatalFailure())
            return;
        korv::test::click(ui.btnPreview);
        const Image result = edited();
        ASSERT_FALSE(result.isNull());
        c.check(result);
    }
}

TEST_F(Preview, NothingChosenOrNothingToRenderOnChangesNothing)
{
    start(korv::test::solid(64, 48, 0xff336699));
    // With no filter chosen, and after the edit is cancelled even with filter 11, Preview leaves
    // the store null.
    chooseFilter(-1);
    preview();
    EXPECT_TRUE(edited().isNull());

    controller.cancelContentEditing();
    chooseFilter(11);
    preview();
    EXPECT_TRUE(edited().isNull());
}

TEST_F(Preview, TheLastPreviewIsDoneAndAnEngineThatGivesNothingKeepsIt)
{
    start(korv::test::solid(64, 48, 0xff336699));
    selectItemAtIndex(ui.qvUiFunctionType, 0);
    selectItemAtIndex(ui.pubUiFramingPosition, 1);
    setStringValue(ui.tfUiFramingThickness, QStringLiteral("2"));
    preview();
    setStringValue(ui.tfUiFramingThickness, QStringLiteral("6"));
    preview();
    // 64 + 2 × 6 = 76: the second preview replaces the first.
    EXPECT_EQ(edited().width(), 76);
    // A frame that takes more than the picture has: the engine makes nothing.
    setStringValue(ui.tfUiFramingThickness, QStringLiteral("-40"));
    preview();
    // The engine gives nothing for -40, so the last image of width 76 stays both in the store and
    // in the preview view.
    EXPECT_EQ(edited().width(), 76);
    EXPECT_EQ(korv::imageOf(ui.ivUiPreview).width(), 76);
    // Changed without a preview, so Done renders the last preview's thickness of 6: 76 × 60 rather
    // than 82 × 66.
    setStringValue(ui.tfUiFramingThickness, QStringLiteral("9"));

    const QString rendered = done();
    EXPECT_EQ(korv::test::identify(rendered, QStringLiteral("%w %h")), QStringLiteral("76 60"));
}

TEST_F(Preview, DoneRendersThePreviewAgainOnThePhotoAtFullSizeWithLengthsScaled)
{
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    // The photo is 1200 × 800, twice the 600 × 400 placeholder.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("1200x800"), QStringLiteral("xc:#336699"), photo});
    start(korv::test::solid(600, 400, 0xff336699), photo);
    selectItemAtIndex(ui.qvUiFunctionType, 0);
    selectItemAtIndex(ui.pubUiFramingPosition, 1);
    setStringValue(ui.tfUiFramingThickness, QStringLiteral("10"));
    preview();
    EXPECT_EQ(edited().width(), 620);
    // The thickness doubles with the photo: 1200 + 40 = 1240 and 800 + 40 = 840.
    EXPECT_EQ(korv::test::identify(done(), QStringLiteral("%w %h")), QStringLiteral("1240 840"));
}

TEST_F(Preview, APhotoRemovedOrDamagedSinceTheEditBeganIsNamedAndNothingIsHandedBack)
{
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    // Each case makes a fresh photo and spoils it after Preview. The reason given is the path, ":
    // ", then the case's text.
    for (const auto& [name, spoil, why] : std::vector<std::tuple<const char*, std::function<void()>, QString>>{
             {"removed", [&] { QFile::remove(photo); }, QStringLiteral("the file is missing")},
             {"damaged", [&] { QFile::resize(photo, 100); }, QStringLiteral("damaged file")},
         }) {
        SCOPED_TRACE(name);
        korv::test::makeCameraJpeg(photo, 120, 80);
        start(korv::test::solid(60, 40, 0xff336699), photo);
        selectItemAtIndex(ui.qvUiFunctionType, 0);
        preview();
        spoil();
        QString reason;
        EXPECT_TRUE(done(&reason).isEmpty());
        EXPECT_EQ(reason, photo + QStringLiteral(": ") + why);
    }
}

// The canvas counted from the top: y rows from the top of 1080.
struct CanvasCase {
    const char* name;
    // The filter item, 11 or 12.
    int item;
    int width;
    int height;
    // The scale factor as the log prints it, with six decimals.
    const char* factor;
    int photoTop;     // first row of the photo from the top, at the canvas's middle column
    int photoBottom;  // last row
};

TEST_F(Preview, TheSquareCanvasCentresThePhotoScaledToItsSide)
{
    // For the wide photo, 1080 / 2160 = 0.5 gives a 1080 × 540 photo centred in rows 270 to 809.
    // The square photo at factor 1 fills rows 0 to 1079.
    const CanvasCase cases[] = {
        {"wide photo", 11, 2160, 1080, "0.500000", 270, 809},
        {"wide photo with frame", 12, 2060, 1030, "0.500000", 283, 797},
        {"square photo", 11, 1080, 1080, "1.000000", 0, 1079},
    };
    const std::uint32_t photoColour = 0xffff0000;
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(korv::test::solid(c.width, c.height, photoColour));
        chooseFilter(c.item);
        // A blue background makes the rows just outside the photo read 0xff0000ff.
        setColor(ui.cwInstagramT1BgColor, QColor(0, 0, 255));
        korv::test::LogCapture log;
        preview();
        EXPECT_TRUE(log.lines().contains(QStringLiteral("myImgScaleFactorNSStr: %1").arg(QLatin1String(c.factor))));
        const Image canvas = edited();
        ASSERT_EQ(canvas.width(), 1080);
        ASSERT_EQ(canvas.height(), 1080);
        EXPECT_EQ(ui.myImgScaleFactorFloat, QString::fromLatin1(c.factor).toDouble());
        EXPECT_EQ(canvas.pixel(540, c.photoTop), photoColour);
        EXPECT_EQ(canvas.pixel(540, c.photoBottom), photoColour);
        // Only photos with a margin have rows above and below them to check.
        if (c.photoTop > 0) {
            EXPECT_EQ(canvas.pixel(540, c.photoTop - 1), 0xff0000ffu);
            EXPECT_EQ(canvas.pixel(540, c.photoBottom + 1), 0xff0000ffu);
        }
        // Item 12 leaves a blue margin at column 50 on the middle row, and the photo begins by
        // column 120.
        if (c.item == 12) {
            EXPECT_EQ(canvas.pixel(50, 540), 0xff0000ffu);
            EXPECT_EQ(canvas.pixel(120, 540), photoColour);
        }
    }
}

TEST_F(Preview, TheShadowDarkensTheCanvasJustOutsideThePhoto)
{
    for (int shadow : {0, 1}) {
        start(korv::test::solid(2160, 1080, 0xffff0000));
        chooseFilter(11);
        setColor(ui.cwInstagramT1BgColor, QColor(255, 255, 255));
        setState(ui.cbInstagramT1ShadowEffect, shadow);
        preview();
        // Row 265 lies five rows above the photo's top at 270. On the white background the shadow
        // lowers its red below 255, and without the shadow it stays pure white.
        const std::uint32_t outside = edited().pixel(540, 265);
        if (shadow)
            EXPECT_LT(redOf(outside), 255);
        else
            EXPECT_EQ(outside, 0xffffffffu);
    }
}

}  // namespace
