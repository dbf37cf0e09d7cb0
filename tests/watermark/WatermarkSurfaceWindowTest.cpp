// Either watermark on a photo wider than one drawing surface can be (a stitched panorama; the
// largest side lowered to 200 pixels for a 300 × 40 photo): the run names the photo's drawing
// surface as the reason, not the watermark, and writes nothing for the photo.
#include "TextWatermarkWindow.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/log/RunLog.h"
#include "platform/ui/Controls.h"

#include <functional>

namespace {

using korv::platform::BitmapContext;
using korv::test::tick;

class WatermarkSurfaceWindow : public korv::test::TextWatermarkWindow {};

TEST_F(WatermarkSurfaceWindow, APhotoWiderThanASurfaceIsNamedForItsSurfaceWhateverTheWatermark)
{
    const QString photo = camera(QStringLiteral("pano.jpg"), 300, 40);
    add({photo});
    const struct {
        const char* watermark;
        std::function<void()> set;
    } cases[] = {
        {"the text \"Walk 2026\" at 150 points",
         [&] {
             showTab(0);
             typeText(QStringLiteral("Walk 2026"));
             typeAndReturn(wm().tfFontSize, QStringLiteral("150"));
         }},
        {"the image tiled at 10 %",
         [&] {
             showTab(1);
             chooseWatermark(redPicture(100, 20));
             clickRow(wm().mxImageScaleProperty, 0);
             typeAndReturn(wm().tfImageScalePC, QStringLiteral("10"));
             if (korv::platform::state(wm().cbPatternCheck) != 1)
                 tick(wm().cbPatternCheck);
             ASSERT_EQ(korv::platform::state(wm().cbPatternCheck), 1);
         }},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watermark);
        c.set();
        const QString out = root() + QStringLiteral("/out%1").arg(++run);
        BitmapContext::setLargestSide(200);
        processInto(out, QStringLiteral("png"));
        BitmapContext::setLargestSide(32767);
        const QString line = photo + ": the edit of this photo would need a drawing surface over 200 pixels a side";
        EXPECT_EQ(alertTitle(), "Some photos were not processed.");
        EXPECT_EQ(alertMessage(), "1 of 1 photos could not be processed:\n" + line + "\n\nThe log is in "
                                      + korv::platform::RunLog::path());
        EXPECT_EQ(everything(out), QStringList());
        closeAlert();
    }
}

}  // namespace
