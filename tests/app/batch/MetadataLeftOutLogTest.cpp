// What an output could not carry of its photo's metadata is named in the run log, beside the
// photos written, not on standard error alone.
#include "BatchTestSupport.h"

#include "support/InputSteps.h"

namespace {

class MetadataLeftOutLog : public korv::test::BatchWindow {};

// A camera photo with IPTC resized into a PNG, which holds no IPTC: the run log names it, and a
// JPEG output of the same photo, which keeps it, names nothing.
TEST_F(MetadataLeftOutLog, APngOutputOfAPhotoWithIptcIsNamedInTheRunLog)
{
    const QString photo = photos() + QStringLiteral("harbour.jpg");
    korv::test::makeCameraJpeg(photo, 320, 240);
    panels->answer({photo});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 1);
    pick(gui().pubEditPhoto, QStringLiteral("Resize"));
    pick(gui().pubScaleMaxType, QStringLiteral("Width in pixels"));
    type(gui().tfScaleMaxVal, QStringLiteral("200"));
    for (const QString type : {"png", "jpeg"}) {
        SCOPED_TRACE(type.toStdString());
        const QString chosen = root() + QLatin1Char('/') + type;
        const QString folder = chosen + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(chosen));
        korv::test::pick(gui().pubFileType, gui().pubFileType->findText(type));
        panels->answer({chosen});
        click(gui().btnChooseDestination);
        click(gui().btnProcessPhotos);
        const QStringList expected{QStringLiteral("1 photo written to ") + folder};
        EXPECT_EQ(lastLoggedRun(), type == QLatin1String("png")
                                       ? expected + QStringList{korv::test::iptcLeftOutLine(folder + "harbour.png")}
                                       : expected);
    }
}

}  // namespace
