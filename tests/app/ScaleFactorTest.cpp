// At a scale factor of 2 the preview uses twice the pixels each way, so it stays sharp.
#include "WindowFixture.h"

#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPixmap>
#include <QTest>

using korv::test::WindowTest;

TEST_F(WindowTest, ThePreviewIsDrawnWithEveryPixelOfAScreenAtScaleFactor2)
{
    // The checks below only mean something when the process runs at a scale factor of 2, so at any
    // other ratio the test stops here with a hint on how to run it.
    ASSERT_EQ(window()->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    addPhotos({photo(QStringLiteral("a.jpg"), 1600, 1200)});
    QApplication::processEvents();

    // Both previews get the same checks; the overlay preview is filled only after chooseEdit(1)
    // and a click on cbShowPreview, which is why that view is set up inside the loop.
    for (QLabel* view : {browser().myTemplatePreview, browser().myTemplateOverlayPreview}) {
        if (view == browser().myTemplateOverlayPreview) {
            chooseEdit(1);
            click(gui().cbShowPreview);
        }
        SCOPED_TRACE(view->objectName().toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser().previewBeingDrawn(); }));
        const QPixmap shown = view->pixmap();
        ASSERT_FALSE(shown.isNull());
        const QSize room = view->contentsRect().size();
        const QSizeF onScreen = shown.deviceIndependentSize();
        // Half a pixel of slack allows for rounding when the physical size is divided by the ratio
        // of 2.
        EXPECT_LE(onScreen.width(), room.width() + 0.5);
        EXPECT_LE(onScreen.height(), room.height() + 0.5);
        // It fills the room on one side, in the screen's pixels.
        EXPECT_TRUE(std::abs(onScreen.width() - room.width()) < 1 || std::abs(onScreen.height() - room.height()) < 1);
        EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), 2.0);
        // At ratio 2 a picture 300 wide on screen holds about 600 pixels, so it uses every
        // physical pixel.
        EXPECT_NEAR(shown.width(), 2 * onScreen.width(), 1.0);
    }
}

TEST_F(WindowTest, APictureSmallerThanTheRoomIsShownAsItIs)
{
    QLabel* view = browser().myTemplatePreview;
    const QImage small(40, 30, QImage::Format_ARGB32_Premultiplied);
    korv::setImage(view, small);
    // A 40 x 30 picture keeps its size and a ratio of 1: it is not enlarged to fill the room.
    EXPECT_EQ(view->pixmap().size(), QSize(40, 30));
    EXPECT_DOUBLE_EQ(view->pixmap().devicePixelRatio(), 1.0);
}
