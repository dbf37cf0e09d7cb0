// The preview pane of the real main window follows the chosen function and the switch.
#include "BatchTestSupport.h"

#include "app/EditFunctions.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewTags.h"
#include "support/Fixtures.h"

#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The fixture gives every test one 400x300 gradient photo, already added to the window's list.
class Preview : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the photo is then written with convert and added.
        BatchWindow::SetUp();
        photo = photos() + QStringLiteral("a.jpg");
        // The gradient runs from blue to light grey, so no pixel passes the red test. The red that
        // redPixels counts can then only come from what the preview draws.
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("gradient:#2060a0-#e0e0e0"),
                             photo});
        addPhotos({photo});
    }
    // The base view once the photo it shows is read (off the window's thread).
    QImage base() const
    {
        const cCollectionViewController& browser = nib->collectionViewController;
        // Waits, with qWaitFor's default timeout, until no preview is being drawn, so the view
        // holds its final picture.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.previewBeingDrawn(); }));
        return korv::imageOf(browser.myTemplatePreview);
    }
    // The overlay once the picture drawn off the window's thread, if any, is shown.
    QImage overlay() const
    {
        const cCollectionViewController& browser = nib->collectionViewController;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.previewBeingDrawn(); }));
        return korv::imageOf(browser.myTemplateOverlayPreview);
    }
    // A click flips the switch, so calling this twice turns the preview off again.
    void switchOn() { gui().cbShowPreview->click(); }

    static int redPixels(const QImage& image)
    {
        int count = 0;
        // Converting to ARGB32 makes pixel() return straight values whatever format the view's
        // picture has.
        const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                // Pure red (255,0,0,255) counts. The photo's lightest grey (224,224,224) fails on
                // green and blue, and anything at most half opaque fails on alpha.
                count += qAlpha(p) > 128 && qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        return count;
    }

    QString photo;
};

TEST_F(Preview, CropShowsTheBoxOverThePhotoAndFiltersShowTheFilteredPicture)
{
    chooseEdit(9);
    // Choosing a function leaves the switch off, so the base shows the photo and there is no
    // overlay.
    EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 0);
    EXPECT_FALSE(base().isNull());
    EXPECT_TRUE(overlay().isNull());

    gui().tfCropWidth->setText("200");
    gui().tfCropHeight->setText("100");
    // With a 200x100 box on the 400x300 photo, the live overlay draws the box, and more than 100
    // red pixels prove it is there.
    switchOn();
    EXPECT_FALSE(base().isNull());
    ASSERT_FALSE(overlay().isNull());
    EXPECT_GT(redPixels(overlay()), 100);

    // Choosing another function turns the switch off; turning it on shows that function.
    chooseEdit(7);
    // The switch is off again, so only the photo shows until it is turned back on.
    EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 0);
    EXPECT_TRUE(overlay().isNull());
    EXPECT_FALSE(base().isNull());
    switchOn();
    // The filter clears the base, and its overlay is the filtered gradient, which has no red box.
    EXPECT_TRUE(base().isNull());
    ASSERT_FALSE(overlay().isNull());
    EXPECT_EQ(redPixels(overlay()), 0);

    // Switched off, the photo stands alone.
    gui().cbShowPreview->click();
    // This click turns the switch off, which puts the photo back and drops the overlay.
    EXPECT_FALSE(base().isNull());
    EXPECT_TRUE(overlay().isNull());
}

TEST_F(Preview, ClickingACropPositionMovesTheBoxOfALivePreview)
{
    chooseEdit(9);
    gui().tfCropWidth->setText("200");
    gui().tfCropHeight->setText("100");
    const QList<QToolButton*> positions =
        gui().scCropPosition->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // The crop position control must have exactly nine direct button children, in the order
    // indexed below.
    ASSERT_EQ(positions.size(), 9);
    // Without the live preview a position changes no picture.
    positions[8]->click();
    // With the preview off, the position is still recorded, but no overlay is drawn.
    EXPECT_EQ(korv::platform::selectedSegment(gui().scCropPosition), 8);
    EXPECT_TRUE(overlay().isNull());

    switchOn();
    const QImage bottomRight = overlay();
    ASSERT_FALSE(bottomRight.isNull());
    positions[0]->click();
    const QImage topLeft = overlay();
    ASSERT_FALSE(topLeft.isNull());
    // Different positions must give different overlays. The two clicks below show that the same
    // position reproduces its picture exactly.
    EXPECT_NE(topLeft, bottomRight);
    // The box went with the click: drawn again for the same position it is the same.
    positions[0]->click();
    EXPECT_EQ(overlay(), topLeft);
    positions[8]->click();
    EXPECT_EQ(overlay(), bottomRight);
}

// Choosing an edit function and changing one of its options by hand, with the live preview on:
// the window hands the drawing on and goes on, and the overlay then shows what the function's
// preview shows for the panel.
TEST_F(Preview, ChangingAnOptionDrawsThePreviewOffTheWindowsThread)
{
    using Engines = korv::EditEngines;
    // Each case gives the function's index in the edit pop-up, a change made by hand, and the
    // engine call that yields the picture the overlay should match.
    struct Case {
        const char* function;
        int menuIndex;
        std::function<void(korv::MainNib&)> change;
        std::function<korv::platform::Image(Engines&, const QString&)> shown;
    };
    // Return commits the typed text, as a person would.
    const auto typeAndReturn = [](QWidget* control, const QString& text) {
        type(qobject_cast<QLineEdit*>(control), text);
        QTest::keyClick(control, Qt::Key_Return);
    };
    // The ASSERT returns only from this lambda, and a Down key picks the pop-up's next item.
    const auto nextItem = [](QWidget* popUp) {
        ASSERT_TRUE(popUp->isVisible()) << popUp->objectName().toStdString();
        QTest::keyClick(popUp, Qt::Key_Down);
    };
    const Case cases[] = {
        {"tint", 1, [&](korv::MainNib& window) { typeAndReturn(window.imageHandling.tfAddTintOpacity, "40"); },
         [](Engines& e, const QString& p) { return e.images.addTintToImage2Preview(p); }},
        {"frame", 2, [&](korv::MainNib& window) { typeAndReturn(window.imageHandling.tfFramingThickness, "12"); },
         [](Engines& e, const QString& p) { return e.images.hAddFramePreview(p); }},
        {"rounded corners", 3, [&](korv::MainNib& window) { typeAndReturn(window.imageHandling.tfRCDiameter, "60"); },
         [](Engines& e, const QString& p) { return e.images.hAddRoundingsPreview(p); }},
        {"colour profile", 4, [&](korv::MainNib& window) { nextItem(window.colorConversions.pubCPCRenderIntent); },
         [](Engines& e, const QString& p) { return e.colors.convertColorSpaceToPreview(p); }},
        {"rotation", 6, [&](korv::MainNib& window) { typeAndReturn(window.imageHandling.tfRotationAngle, "30"); },
         [](Engines& e, const QString& p) { return e.images.hRotatePicturesPreview(p); }},
        {"filter", 7, [&](korv::MainNib& window) { nextItem(window.colorConversions.pubFilterSelection); },
         [](Engines& e, const QString& p) { return e.colors.hAddFilterPreview(p); }},
        {"crop box", 9,
         [](korv::MainNib& window) {
             QWidget* positions = window.guiControls.scCropPosition;
             // Clicks position button 0 of the crop position control.
             click(positions->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly).at(0));
         },
         [](Engines& e, const QString& p) { return e.images.hCropPhotosPreview(p); }},
    };
    cCollectionViewController& browser = nib->collectionViewController;
    // The engines are built from the window's own handlers, so the expected picture uses the same
    // panel settings.
    Engines engines{nib->imageHandling, nib->colorConversions, nib->watermark};
    launch();
    // Key events are sent below, so the window must be shown and exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // The function's item of the edit pop-up, from the first down.
        QTest::keyClick(gui().pubEditPhoto, Qt::Key_Home);
        for (int item = 0; item < c.menuIndex; ++item)
            QTest::keyClick(gui().pubEditPhoto, Qt::Key_Down);
        ASSERT_EQ(gui().pubEditPhoto->currentIndex(), c.menuIndex);
        // Each function is chosen with the switch off, since choosing a function turns it off.
        ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 0);
        click(gui().cbShowPreview);
        ASSERT_FALSE(overlay().isNull());

        c.change(*nib);
        // The input came back with the drawing still in the worker's hands.
        EXPECT_TRUE(browser.previewBeingDrawn());
        const QImage shown = overlay();
        ASSERT_FALSE(shown.isNull());
        // The overlay must equal, pixel for pixel, the engine's own preview of the photo.
        EXPECT_EQ(shown, c.shown(engines, photo).toQImage());
    }
}

TEST_F(Preview, EditingAPanelFieldChoosesItsFunction)
{
    chooseEdit(8);
    QLineEdit field;
    // Tag 71 is the first of the crop range, so ending an edit in this field switches from
    // function 8 to cropPhotos.
    korv::platform::setTag(&field, 71);
    // The state is set directly, so that the switch is on without clicking it.
    korv::platform::setState(gui().cbShowPreview, 1);
    nib->collectionViewController.controlTextDidEndEditing(&field);
    EXPECT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("cropPhotos"));
    EXPECT_FALSE(overlay().isNull());

    // Tag 50 selects no function, so the function chosen before stays.
    korv::platform::setTag(&field, 50);
    nib->collectionViewController.controlTextDidEndEditing(&field);
    EXPECT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("cropPhotos"));
}

TEST_F(Preview, TheSwapButtonsExchangeTheirFields)
{
    gui().tfCropWidth->setText("200");
    gui().tfCropHeight->setText("100");
    gui().tfXcropOffset->setText("5");
    gui().tfYcropOffset->setText("7");
    gui().tfScaleFixWidth->setText("640");
    gui().tfScaleFixHeight->setText("480");
    cCollectionViewController& browser = nib->collectionViewController;
    // Each swap is called with a null sender and exchanges its two fields' texts.
    browser.hFlipCropWH(nullptr);
    browser.hFlipCropXY(nullptr);
    browser.hFlipScaleFixWH(nullptr);
    EXPECT_EQ(gui().tfCropWidth->text(), "100");
    EXPECT_EQ(gui().tfCropHeight->text(), "200");
    EXPECT_EQ(gui().tfXcropOffset->text(), "7");
    EXPECT_EQ(gui().tfYcropOffset->text(), "5");
    EXPECT_EQ(gui().tfScaleFixWidth->text(), "480");
    EXPECT_EQ(gui().tfScaleFixHeight->text(), "640");
    // Swapping fields leaves the active photo unchanged.
    EXPECT_EQ(browser.hGetActiveFileFilePath(), photo);
}

}  // namespace

namespace {

TEST_F(Preview, SelectingAnotherPhotoRedrawsTheCropBox)
{
    const QString second = photos() + QStringLiteral("b.jpg");
    // The second photo is a flat 200x300 grey, so the only red comes from the crop box.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("200x300"), QStringLiteral("xc:#808080"), second});
    addPhotos({second});
    chooseEdit(9);
    gui().tfCropWidth->setText("100");
    gui().tfCropHeight->setText("100");
    switchOn();
    QListView* view = nib->collectionViewController.myPhotoCollectionView;
    // ClearAndSelect on row 1 makes the second photo the only selected one.
    view->selectionModel()->setCurrentIndex(nib->photoList.index(1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(nib->collectionViewController.hGetActiveFileFilePath(), second);
    ASSERT_FALSE(overlay().isNull());
    // The overlay is redrawn at the second photo's size, not at the first one's 400x300.
    EXPECT_EQ(overlay().size(), QSize(200, 300));
    EXPECT_GT(redPixels(overlay()), 100);
}

}  // namespace

namespace {

TEST_F(Preview, TheWatermarkTabIdentifierChoosesTheWatermarkKind)
{
    QTabWidget* tabs = nib->appDelegate.tbvWatermarkType;
    ASSERT_NE(tabs, nullptr);
    cCollectionViewController& browser = nib->collectionViewController;
    for (int index = 0; index < tabs->count(); ++index) {
        browser.tabViewDidSelectTabViewItem(tabs, index);
        // A tab whose identifier is "1" selects textWM, and any other identifier selects imageWM.
        const QString identifier = korv::platform::identifierOf(tabs->widget(index));
        EXPECT_EQ(cSelectedFunction::sharedModel().myString(),
                  identifier == "1" ? QStringLiteral("textWM") : QStringLiteral("imageWM"));
    }
}

TEST_F(Preview, ANewNameShowsInItsEntry)
{
    // Only row 0's new name changes, and its description keeps the photo's path.
    nib->collectionViewController.hUpdateCollectionViewItem("renamed.jpg", 0);
    EXPECT_EQ(nib->photoList.itemAt(0).myNewName, "renamed.jpg");
    EXPECT_EQ(nib->photoList.itemAt(0).myPhotoDescription, photo);
    // An empty name clears the entry's new name.
    nib->collectionViewController.hUpdateCollectionViewItem("", 0);
    EXPECT_EQ(nib->photoList.itemAt(0).myNewName, "");
}

}  // namespace
