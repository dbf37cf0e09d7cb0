// A person resizes a photo whose XMP binds "dc" to another address, then a clean photo beside it:
// the clean photo's output keeps its title and subject in dc.
#include "BatchTestSupport.h"

#include <QJsonObject>

using korv::test::exiftoolReadEveryGroup;
using korv::test::exiftoolWrite;

namespace {

class ForeignXmpResize : public korv::test::BatchWindow {
protected:
    // Runs the function on the listed photos into a new folder of that name.
    void processInto(const QString& folder)
    {
        const QString chosen = root() + QLatin1Char('/') + folder;
        ASSERT_TRUE(QDir().mkpath(chosen));
        panels->answer({chosen});
        click(gui().btnChooseDestination);
        click(gui().btnProcessPhotos);
    }
};

TEST_F(ForeignXmpResize, TheCleanPhotosOutputKeepsItsTitleAndSubjectInDc)
{
    const QString foreign = photos() + QStringLiteral("foreign.jpg");
    const QString clean = photos() + QStringLiteral("clean.jpg");
    // Turned on their side, so that the outputs' packets are written anew, upright.
    korv::test::makeForeignDcJpeg(foreign, 320, 240, 6);
    korv::test::makeCameraJpeg(clean, 320, 240, 6);
    exiftoolWrite(clean, {QStringLiteral("-XMP-dc:Subject=boat"), QStringLiteral("-XMP-tiff:Orientation#=6")});
    panels->answer({foreign});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 1);
    pick(gui().pubEditPhoto, QStringLiteral("Resize"));
    pick(gui().pubScaleMaxType, QStringLiteral("Width in pixels"));
    type(gui().tfScaleMaxVal, QStringLiteral("200"));
    processInto(QStringLiteral("first"));
    EXPECT_EQ(runSummary(), "1 photo written to " + root() + "/first/");

    panels->answer({clean});
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 2);
    korv::test::LogCapture log;
    processInto(QStringLiteral("second"));
    EXPECT_EQ(runSummary(), "2 photos written to " + root() + "/second/");
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();

    const QJsonObject tags = exiftoolReadEveryGroup(root() + QStringLiteral("/second/clean.jpg"));
    EXPECT_EQ(tags.value("XMP-dc:Title").toString(), "Harbour at dawn");
    EXPECT_EQ(tags.value("XMP-dc:Subject").toString(), "boat");
    EXPECT_EQ(tags.value("XMP-tiff:Orientation").toInt(), 1);
    for (const QString& key : tags.keys())
        EXPECT_FALSE(key.startsWith(QLatin1String("XMP-tmp"))) << key.toStdString();
}

}  // namespace
