// The watermark panel end to end on the real window: with a photo selected and the live preview
// on, every control a person operates redraws the preview once, and the Image tab's library
// buttons fill the library and the watermark image.
#include "WatermarkWindow.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/UserDefaults.h"
#include "services/SupportFolders.h"

#include <QPalette>

using korv::platform::UserDefaults;
using korv::services::SupportFolders;
using korv::test::sha256;
using korv::test::tick;

namespace {

class WatermarkWindowEndToEnd : public korv::test::WatermarkWindow {
protected:
    void SetUp() override
    {
        forgetSettings();
        WatermarkWindow::SetUp();
        const QString photo = photos() + QStringLiteral("a.jpg");
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:#2060a0-#e0e0e0"),
                             photo});
        addPhotos({photo});
        QObject::connect(&nib->collectionViewController, &cCollectionViewController::previewCalled, &m_counter,
                         [this] { ++redraws; });
    }
    void TearDown() override
    {
        WatermarkWindow::TearDown();
        forgetSettings();
    }
    static void forgetSettings()
    {
        for (const QString& key : {SupportFolders::kRootKey, SupportFolders::kPatternsKey, SupportFolders::kWatermarksKey,
                                   SupportFolders::kCActionsKey})
            UserDefaults::standard().removeObjectForKey(key);
    }
    QString picture(const QString& name, const QString& colour, int width, int height)
    {
        const QString path = root() + QStringLiteral("/pictures/") + name;
        QDir().mkpath(QFileInfo(path).path());
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                             QStringLiteral("xc:") + colour, path});
        return path;
    }

    int redraws = 0;

private:
    QObject m_counter;
};

TEST_F(WatermarkWindowEndToEnd, EveryControlRedrawsTheLivePreviewOnce)
{
    tick(gui().cbShowPreview);
    ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    for (const Step& step : steps()) {
        if (wm().tbvWatermarkType->currentIndex() != step.tab)
            showTab(step.tab);
        redraws = 0;
        step.operate(*this);
        // The screen width's end of editing redraws as well, as any watermark field's does.
        const int expected = QLatin1String(step.control) == QLatin1String("tfWatermarkFilterSize") ? 2 : 1;
        EXPECT_EQ(redraws, expected) << step.control;
    }
}

TEST_F(WatermarkWindowEndToEnd, TheImageTabImportsWatermarksAndChoosesOne)
{
    showTab(1);
    const QString logo = picture(QStringLiteral("logo.png"), QStringLiteral("white"), 60, 20);
    const QString mark = picture(QStringLiteral("mark.jpg"), QStringLiteral("navy"), 30, 30);
    const QString support = root() + QStringLiteral("/Support");
    ASSERT_TRUE(QDir().mkpath(support));
    // The first import asks for the support folder, then for the files.
    panels->answer({support});
    panels->answer({logo, mark});
    click(wm().btnImportWatermarks);
    const QString watermarks = support + QStringLiteral("/TessvikApp_SupportFiles/Watermarks");
    EXPECT_EQ(everything(watermarks), (QStringList{"logo.png", "mark.jpg"}));
    EXPECT_EQ(sha256(watermarks + QStringLiteral("/logo.png")), sha256(logo));
    EXPECT_EQ(sha256(watermarks + QStringLiteral("/mark.jpg")), sha256(mark));

    // "Choose…" from the watermark library: path in white, thumbnail, one redraw.
    choose(wm().pubImageLookUp, QStringLiteral("Watermarks"));
    redraws = 0;
    panels->answer({watermarks + QStringLiteral("/logo.png")});
    click(wm().btnChooseWatermarkImage);
    EXPECT_EQ(panels->openRequests().constLast().directory, watermarks);
    // Only the kinds of picture a run reads: no PDF, Photoshop or Targa file is offered.
    EXPECT_EQ(panels->openRequests().constLast().allowedTypes,
              (QStringList{"png", "tiff", "tif", "bmp", "gif", "jpg", "jpeg", "jpe", "jp2", "j2k", "jpf", "heic",
                           "heif", "webp"}));
    EXPECT_EQ(wm().tfWaterMarkImageFilePath->text(), watermarks + QStringLiteral("/logo.png"));
    EXPECT_EQ(wm().tfWaterMarkImageFilePath->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(korv::imageOf(wm().iwWaterMarkImage).size(), QSize(60, 20));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(sha256(watermarks + QStringLiteral("/logo.png")), sha256(logo));
    EXPECT_EQ(panels->pendingAnswers(), 0);
}

}  // namespace
