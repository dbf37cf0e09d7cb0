// The photo list on a screen at scale factor 2: thumbnails have twice the pixels of their
// logical size and are drawn one photo pixel to one screen pixel.
#include "BrowserFixture.h"

#include "app/mainAppWindow.h"

#include <QImage>
#include <QListView>
#include <QPixmap>

namespace {

// The scale factor has to be in place before the test program's application starts.
struct ScaleFactorTwo {
    ScaleFactorTwo() { qputenv("QT_SCALE_FACTOR", "2"); }
} const scaleFactorTwo;

using korv::test::BrowserTest;

TEST_F(BrowserTest, ThumbnailsAreMadeAtTheScreensPixelRatio)
{
    ASSERT_EQ(browser().myPhotoCollectionView->devicePixelRatio(), 2);
    const QString landscape = picture(QStringLiteral("landscape.jpg"), 400, 300);
    const QString portrait = file(QStringLiteral("portrait.jpg"));
    korv::test::makeCameraJpeg(portrait, 600, 400, 6);
    choose({landscape, portrait});
    browser().hDroppedPhotos({landscape});

    ASSERT_EQ(list().count(), 3);
    for (int i : {0, 2}) {
        const QImage thumbnail = list().itemAt(i).myPhoto;
        EXPECT_EQ(thumbnail.size(), QSize(188, 140));
        EXPECT_EQ(thumbnail.devicePixelRatio(), 2);
        EXPECT_LE(thumbnail.deviceIndependentSize().width(), 94);
    }
    EXPECT_EQ(list().itemAt(1).myPhoto.size(), QSize(125, 188));
    EXPECT_EQ(list().itemAt(1).myPhoto.devicePixelRatio(), 2);
    EXPECT_TRUE(list().itemAt(1).myPhotoPxSize.startsWith(QLatin1String("400x600px | ")));
}

// A one-pixel black and white checkerboard of 188 × 188 pixels stays one when the list shows
// it; drawn from 94 pixels scaled up it would be a blur of greys.
TEST_F(BrowserTest, TheListDrawsThumbnailsSharp)
{
    QImage board(188, 188, QImage::Format_RGB32);
    for (int y = 0; y < 188; ++y)
        for (int x = 0; x < 188; ++x)
            board.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QString path = file(QStringLiteral("board.png"));
    ASSERT_TRUE(board.save(path));
    nib->window()->show();
    choose({path});
    ASSERT_EQ(list().count(), 1);
    // A selected entry's picture is shown tinted.
    browser().myPhotoCollectionView->selectionModel()->clearSelection();

    const QImage shot = browser().myPhotoCollectionView->viewport()->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 2);
    int pure = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            const bool black = qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
            const bool white = qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
            // Only pixels inside a checkerboard, whose neighbour to the right is the other colour.
            if ((black || white) && x + 1 < shot.width() && shot.pixel(x + 1, y) != p
                && (qRed(shot.pixel(x + 1, y)) == 0 || qRed(shot.pixel(x + 1, y)) == 255))
                ++pure;
        }
    EXPECT_GE(pure, 188 * 187 * 9 / 10);
}

}  // namespace
