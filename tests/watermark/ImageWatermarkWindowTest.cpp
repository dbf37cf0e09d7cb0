// The image watermark end to end on the real window: a picture chosen, placed or faded, previewed
// live and written on every marked photo by "Process photos", with the run's refusals and the
// overlay after an in-place turn.
#include "WatermarkRunWindow.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"

#include <QFile>

namespace {

using korv::platform::ImageSource;
using korv::test::identify;
using korv::test::tick;

class ImageWatermarkWindow : public korv::test::WatermarkRunWindow {};

TEST_F(ImageWatermarkWindow, ProcessPhotosPutsTheChosenPictureOnEveryMarkedPhoto)
{
    // Three photos of upright size 300 × 200, one lying on its side.
    const QStringList sources{camera(QStringLiteral("a.jpg"), 300, 200), camera(QStringLiteral("b.jpg"), 200, 300, 6),
                              camera(QStringLiteral("c.jpg"), 300, 200)};
    add(sources);
    choose(gui().pubEditPhoto, QStringLiteral("Text & image watermark"));
    showTab(1);
    chooseWatermark(redPicture(200, 100));
    clickSegment(wm().scImageWaterMarkPos, 8);
    typeAndReturn(wm().tfImageXOffset, QStringLiteral("10"));
    typeAndReturn(wm().tfImageYOffset, QStringLiteral("10"));
    typeAndReturn(wm().tfImageTransparancy, QStringLiteral("50"));
    const QString out = root() + QStringLiteral("/marked");
    processInto(out, QStringLiteral("png"));

    ASSERT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(alertTitle(), "");
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        const QString path = out + QLatin1Char('/') + QFileInfo(source).completeBaseName() + ".png";
        EXPECT_EQ(identify(path, "%w %h"), "300 200");
        const QImage written(path);
        const QImage photo = upright(source);
        const QRgb under = photo.pixel(279, 179);
        const QRgb halfRed = qRgb((qRed(under) + 255) / 2, qGreen(under) / 2, qBlue(under) / 2);
        EXPECT_TRUE(near(written.pixel(279, 179), halfRed, 3))
            << std::hex << written.pixel(279, 179) << " expected " << halfRed;
        EXPECT_EQ(quarter(written, 0, 0), quarter(photo, 0, 0));
    }
}

// "Choose…" offers the picture types under a name, and any file under "All files".
TEST_F(ImageWatermarkWindow, TheChooserNamesItsTypesAndOffersAllFiles)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    choose(gui().pubEditPhoto, QStringLiteral("Text & image watermark"));
    showTab(1);
    const qsizetype asked = panels->openRequests().size();
    chooseWatermark(redPicture(200, 100));
    ASSERT_EQ(panels->openRequests().size(), asked + 1);
    const QStringList filters = korv::platform::openPanelFilters(panels->openRequests().last());
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("Images (*.png "))) << filters.first().toStdString();
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
}

TEST_F(ImageWatermarkWindow, ARunWithoutAUsableWatermarkIsRefusedAndWritesNothing)
{
    add({camera(QStringLiteral("a.jpg"), 120, 80)});
    showTab(1);
    const QString out = root() + QStringLiteral("/out");
    processInto(out, QStringLiteral("png"));
    EXPECT_EQ(alertTitle(), "Wrong value");
    EXPECT_EQ(alertMessage(), "Please choose a watermark image.");
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    closeAlert();

    const QString text = root() + QStringLiteral("/logo.png");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a text file under a picture's name");
    file.close();
    chooseWatermark(text);
    processInto(out, QStringLiteral("png"));
    EXPECT_EQ(alertTitle(), "Wrong value");
    EXPECT_TRUE(alertMessage().contains(text)) << alertMessage().toStdString();
    EXPECT_TRUE(alertMessage().contains("not an image")) << alertMessage().toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

TEST_F(ImageWatermarkWindow, AWatermarkScaledPastThePixelLimitFailsEachPhoto)
{
    const qint64 limit = ImageSource::pixelLimit();
    ImageSource::setPixelLimit(4000000);
    const QStringList sources{camera(QStringLiteral("a.jpg"), 300, 200), camera(QStringLiteral("b.jpg"), 300, 200)};
    add(sources);
    showTab(1);
    chooseWatermark(redPicture(200, 100));
    clickRow(wm().mxImageScaleProperty, 0);
    typeAndReturn(wm().tfImageScalePC, QStringLiteral("5000"));
    const QString out = root() + QStringLiteral("/out");
    processInto(out, QStringLiteral("png"));
    ImageSource::setPixelLimit(limit);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    for (const QString& source : sources)
        EXPECT_TRUE(alertMessage().contains(source + ": the watermark would be larger than"))
            << alertMessage().toStdString();
}

TEST_F(ImageWatermarkWindow, TheLinearFadeRunsOutAcrossTheWatermark)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(1);
    chooseWatermark(redPicture(200, 100));
    clickRow(wm().mxImageScaleProperty, 0);
    typeAndReturn(wm().tfImageScalePC, QStringLiteral("100"));
    clickSegment(wm().scImageWaterMarkPos, 6);
    typeAndReturn(wm().tfImageXOffset, QStringLiteral("0"));
    typeAndReturn(wm().tfImageYOffset, QStringLiteral("0"));
    typeAndReturn(wm().tfImageTransparancy, QStringLiteral("100"));
    tick(gui().cbShowPreview);
    ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);

    tick(wm().cbImageFadeOut);
    ASSERT_EQ(korv::platform::state(wm().cbImageFadeOut), 1);
    redraws = 0;
    typeAndReturn(wm().tfImageFadeOutAngle, QStringLiteral("400"));
    EXPECT_GE(redraws, 1);
    EXPECT_EQ(korv::platform::stringValue(wm().tfImageFadeOutAngle), "0");
    EXPECT_EQ(overlay().size(), QSize(300, 200));

    // The slider to its end: white at the left edge, black at the right.
    QTest::keyClick(wm().sliderFadeOutValue, Qt::Key_End);
    ASSERT_EQ(wm().sliderFadeOutValue->doubleValue(), 1.0);
    const QString out = root() + QStringLiteral("/faded");
    processInto(out, QStringLiteral("png"));
    const QImage written(out + QStringLiteral("/a.png"));
    ASSERT_FALSE(written.isNull());
    const QImage photo = upright(photos() + QStringLiteral("a.jpg"));
    // The watermark covers x 0 to 199 of the bottom 100 rows.
    EXPECT_TRUE(near(written.pixel(1, 150), qRgb(255, 0, 0), 6)) << std::hex << written.pixel(1, 150);
    EXPECT_TRUE(near(written.pixel(198, 150), photo.pixel(198, 150), 6)) << std::hex << written.pixel(198, 150);
    EXPECT_EQ(quarter(written, 1, 0), quarter(photo, 1, 0));
}

TEST_F(ImageWatermarkWindow, TheLivePreviewAndTheTurnShowTheComposedPhoto)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(1);
    tick(gui().cbShowPreview);
    // Without a watermark the preview shows the photo as it is.
    EXPECT_EQ(overlay().convertToFormat(QImage::Format_RGB32), upright(photos() + QStringLiteral("a.jpg")));
    chooseWatermark(redPicture(40, 20));
    clickSegment(wm().scImageWaterMarkPos, 0);
    ASSERT_EQ(overlay().size(), QSize(300, 200));
    EXPECT_NE(quarter(overlay(), 0, 0), quarter(upright(photos() + QStringLiteral("a.jpg")), 0, 0));

    // With another function chosen and the live preview on, the turn redraws the watermark the
    // tab chooses.
    tick(gui().cbShowPreview);
    ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 0);
    choose(gui().pubEditPhoto, QStringLiteral("Framing"));
    tick(gui().cbShowPreview);
    ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    click(nib->collectionViewController.btnRotateRight);
    // The turned photo composed again: the watermark (opacity 80) 20 in from its top-left corner.
    const QImage turned = overlay();
    ASSERT_EQ(turned.size(), QSize(200, 300));
    EXPECT_GE(qRed(turned.pixel(30, 28)), 200) << std::hex << turned.pixel(30, 28);
    EXPECT_LE(qGreen(turned.pixel(30, 28)), 55) << std::hex << turned.pixel(30, 28);
}

// The photo and the watermark file are read and composed beside the window: the click that
// changes the preview returns with the earlier picture still shown, and the newest is shown.
TEST_F(ImageWatermarkWindow, ThePreviewIsComposedOffTheWindowsThread)
{
    add({camera(QStringLiteral("a.jpg"), 1600, 1200)});
    showTab(1);
    chooseWatermark(redPicture(40, 20));
    tick(gui().cbShowPreview);
    const QImage before = overlay();
    ASSERT_EQ(before.size(), QSize(1600, 1200));
    const cCollectionViewController& browser = nib->collectionViewController;
    clickSegment(wm().scImageWaterMarkPos, 0);
    EXPECT_TRUE(browser.previewBeingDrawn());
    EXPECT_EQ(korv::imageOf(browser.myTemplateOverlayPreview), before);
    clickSegment(wm().scImageWaterMarkPos, 4);
    const QImage shown = overlay();
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, wm().setWatermarkImagePreview(photos() + QStringLiteral("a.jpg")).toQImage());
}

}  // namespace

namespace {

// The chosen picture stays in its own row of the Image tab: the rows below it keep their places.
TEST_F(ImageWatermarkWindow, TheChosenPictureKeepsItsRowAboveTheOpacity)
{
    showTab(1);
    const auto settle = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    settle();
    QLabel* view = wm().iwWaterMarkImage;
    QWidget* panel = wm().tbvWatermarkType;
    QWidget* opacity = panel->findChild<QWidget*>(QStringLiteral("tfImageTransparancy"));
    ASSERT_NE(opacity, nullptr);
    const auto top = [panel](QWidget* widget) { return widget->mapTo(panel, QPoint(0, 0)).y(); };
    const int opacityTop = top(opacity);
    chooseWatermark(redPicture(200, 400));
    settle();
    EXPECT_FALSE(korv::imageOf(view).isNull());
    EXPECT_LE(top(view) + view->height(), top(opacity));
    EXPECT_EQ(top(opacity), opacityTop);
}

}  // namespace
