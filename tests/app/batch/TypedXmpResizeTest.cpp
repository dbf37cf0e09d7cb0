// A person resizes photos whose XMP holds a text that begins with "type=" (a headline, or the
// creator's contact as the metadata panel writes it): the outputs keep the photos' whole XMP.
#include "BatchTestSupport.h"

#include <QJsonArray>

using korv::test::exiftoolRead;
using korv::test::exiftoolWrite;
using korv::test::identify;

namespace {

// The fixture adds nothing to BatchWindow; the test uses its panels, window and exiftool helpers.
class TypedXmpResize : public korv::test::BatchWindow { };

TEST_F(TypedXmpResize, TheOutputsKeepTheKeywordsHeadlineRatingAndTitle)
{
    const QString first = photos() + QStringLiteral("headline.jpg");
    const QString second = photos() + QStringLiteral("contact.jpg");
    korv::test::makeCameraJpeg(first, 1600, 1200);
    korv::test::makeCameraJpeg(second, 1600, 1200);
    // Each photo gets the same four keyword, rating and hierarchy values, then one text of its own
    // that begins with "type=".
    const QStringList xmp = {QStringLiteral("-XMP-dc:Subject=boat"), QStringLiteral("-XMP-dc:Subject=sea"),
                             QStringLiteral("-XMP-xmp:Rating=4"),
                             QStringLiteral("-XMP-lr:HierarchicalSubject=places|sea")};
    exiftoolWrite(first, QStringList(xmp) << QStringLiteral("-XMP-photoshop:Headline=type=Foo x"));
    exiftoolWrite(second, QStringList(xmp) << QStringLiteral("-XMP-iptcCore:CreatorAddress=type=Bag Ann Vos"));
    const QString chosen = root() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The answers are queued before launch, in the order the panels open below: the two photos for
    // Choose Photos, then the destination folder.
    panels->answer({first, second});
    panels->answer({chosen});
    launch();

    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 2);
    pick(gui().pubEditPhoto, QStringLiteral("Resize"));
    pick(gui().pubScaleMaxType, QStringLiteral("Width in pixels"));
    // Scaling 1600 × 1200 to a width of 800 keeps the 4 : 3 ratio, so the outputs are checked for
    // 800 × 600.
    type(gui().tfScaleMaxVal, QStringLiteral("800"));
    click(gui().btnChooseDestination);
    korv::test::LogCapture log;
    click(gui().btnProcessPhotos);

    EXPECT_EQ(runSummary(), "2 photos written to " + chosen + "/");
    // Any log line fails the test, and all of the lines are printed with the failure.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    for (const char* name : {"headline.jpg", "contact.jpg"}) {
        SCOPED_TRACE(name);
        const QString output = chosen + QLatin1Char('/') + QLatin1String(name);
        EXPECT_EQ(identify(output, "%w %h"), "800 600");
        const QJsonObject tags = exiftoolRead(output);
        EXPECT_EQ(tags.value("XMP:Subject").toArray(), (QJsonArray{"boat", "sea"}));
        EXPECT_EQ(tags.value("XMP:Rating").toInt(), 4);
        EXPECT_EQ(tags.value("XMP:HierarchicalSubject").toString(), "places|sea");
        // The title and IPTC keywords are not set by the writes above, so they are expected to
        // come through unchanged from the source files.
        EXPECT_EQ(tags.value("XMP:Title").toString(), "Harbour at dawn");
        EXPECT_EQ(tags.value("IPTC:Keywords").toString(), "boat");
    }
    // Each "type=" text is checked only on the file that was given it.
    EXPECT_EQ(exiftoolRead(chosen + "/headline.jpg").value("XMP:Headline").toString(), "type=Foo x");
    EXPECT_EQ(exiftoolRead(chosen + "/contact.jpg").value("XMP:CreatorAddress").toString(), "type=Bag Ann Vos");
}

}  // namespace
