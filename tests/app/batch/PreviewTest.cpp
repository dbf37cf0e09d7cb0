// The preview pane of the real main window follows the chosen function and the switch.
#include "BatchTestSupport.h"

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

class Preview : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        photo = photos() + QStringLiteral("a.jpg");
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("gradient:#2060a0-#e0e0e0"),
                             photo});
        addPhotos({photo});
    }
    // The base view once the photo it shows is read (off the window's thread).
    QImage base() const
    {
        const cCollectionViewController& browser = nib->collectionViewController;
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
    void switchOn() { gui().cbShowPreview->click(); }

    static int redPixels(const QImage& image)
    {
        int count = 0;
        const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                count += qAlpha(p) > 128 && qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        return count;
    }

    QString photo;
};

TEST_F(Preview, CropShowsTheBoxOverThePhotoAndFiltersShowTheFilteredPicture)
{
    chooseEdit(9);
    EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 0);
    EXPECT_FALSE(base().isNull());
    EXPECT_TRUE(overlay().isNull());

    gui().tfCropWidth->setText("200");
    gui().tfCropHeight->setText("100");
    switchOn();
    EXPECT_FALSE(base().isNull());
    ASSERT_FALSE(overlay().isNull());
    EXPECT_GT(redPixels(overlay()), 100);

    // Choosing another function turns the switch off; turning it on shows that function.
    chooseEdit(7);
    EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 0);
    EXPECT_TRUE(overlay().isNull());
    EXPECT_FALSE(base().isNull());
    switchOn();
    EXPECT_TRUE(base().isNull());
    ASSERT_FALSE(overlay().isNull());
    EXPECT_EQ(redPixels(overlay()), 0);

    // Switched off, the photo stands alone.
    gui().cbShowPreview->click();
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
    ASSERT_EQ(positions.size(), 9);
    // Without the live preview a position changes no picture.
    positions[8]->click();
    EXPECT_EQ(korv::platform::selectedSegment(gui().scCropPosition), 8);
    EXPECT_TRUE(overlay().isNull());

    switchOn();
    const QImage bottomRight = overlay();
    ASSERT_FALSE(bottomRight.isNull());
    positions[0]->click();
    const QImage topLeft = overlay();
    ASSERT_FALSE(topLeft.isNull());
    EXPECT_NE(topLeft, bottomRight);
    // The box went with the click: drawn again for the same position it is the same.
    positions[0]->click();
    EXPECT_EQ(overlay(), topLeft);
    positions[8]->click();
    EXPECT_EQ(overlay(), bottomRight);
}

TEST_F(Preview, EditingAPanelFieldChoosesItsFunction)
{
    chooseEdit(8);
    QLineEdit field;
    korv::platform::setTag(&field, 71);
    korv::platform::setState(gui().cbShowPreview, 1);
    nib->collectionViewController.controlTextDidEndEditing(&field);
    EXPECT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("cropPhotos"));
    EXPECT_FALSE(overlay().isNull());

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
    browser.hFlipCropWH(nullptr);
    browser.hFlipCropXY(nullptr);
    browser.hFlipScaleFixWH(nullptr);
    EXPECT_EQ(gui().tfCropWidth->text(), "100");
    EXPECT_EQ(gui().tfCropHeight->text(), "200");
    EXPECT_EQ(gui().tfXcropOffset->text(), "7");
    EXPECT_EQ(gui().tfYcropOffset->text(), "5");
    EXPECT_EQ(gui().tfScaleFixWidth->text(), "480");
    EXPECT_EQ(gui().tfScaleFixHeight->text(), "640");
    EXPECT_EQ(browser.hGetActiveFileFilePath(), photo);
}

}  // namespace

namespace {

TEST_F(Preview, SelectingAnotherPhotoRedrawsTheCropBox)
{
    const QString second = photos() + QStringLiteral("b.jpg");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("200x300"), QStringLiteral("xc:#808080"), second});
    addPhotos({second});
    chooseEdit(9);
    gui().tfCropWidth->setText("100");
    gui().tfCropHeight->setText("100");
    switchOn();
    QListView* view = nib->collectionViewController.myPhotoCollectionView;
    view->selectionModel()->setCurrentIndex(nib->photoList.index(1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(nib->collectionViewController.hGetActiveFileFilePath(), second);
    ASSERT_FALSE(overlay().isNull());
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
        const QString identifier = korv::platform::identifierOf(tabs->widget(index));
        EXPECT_EQ(cSelectedFunction::sharedModel().myString(),
                  identifier == "1" ? QStringLiteral("textWM") : QStringLiteral("imageWM"));
    }
}

TEST_F(Preview, ANewNameShowsInItsEntry)
{
    nib->collectionViewController.hUpdateCollectionViewItem("renamed.jpg", 0);
    EXPECT_EQ(nib->photoList.itemAt(0).myNewName, "renamed.jpg");
    EXPECT_EQ(nib->photoList.itemAt(0).myPhotoDescription, photo);
    nib->collectionViewController.hUpdateCollectionViewItem("", 0);
    EXPECT_EQ(nib->photoList.itemAt(0).myNewName, "");
}

}  // namespace
