// Turning and mirroring the selected photo's file in place, and its entry refreshed.
#include "BrowserFixture.h"

#include "app/ImageView.h"

#include <QItemSelectionModel>
#include <QListView>

namespace {

using korv::test::BrowserTest;

class RotateFlip : public BrowserTest {
protected:
    // A landscape JPEG, red on the left half and blue on the right, with camera metadata.
    QString twoColourPhoto(const QString& name)
    {
        const QString path = file(name);
        // Two 320×480 tiles appended side by side make one 640×480 image: red spans x 0–319, blue
        // x 320–639.
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("320x480"), QStringLiteral("xc:red"),
                             QStringLiteral("-size"), QStringLiteral("320x480"), QStringLiteral("xc:blue"),
                             QStringLiteral("+append"), QStringLiteral("-quality"), QStringLiteral("95"), path});
        // Make and Model are checked after the turn to show the metadata survived the rewrite.
        korv::test::exiftoolWrite(path, {QStringLiteral("-Make=KorvCam"), QStringLiteral("-Model=K1")});
        return path;
    }
    void select(int row)
    {
        // ClearAndSelect drops any earlier selection, leaving just this row selected.
        browser().myPhotoCollectionView->selectionModel()->select(list().index(row),
                                                                   QItemSelectionModel::ClearAndSelect);
    }
    // The first comma-separated field is read as red and the third as blue; a value above 200
    // counts as that colour.
    static bool reddish(const QString& rgba) { return rgba.section(QLatin1Char(','), 0, 0).toInt() > 200; }
    static bool bluish(const QString& rgba) { return rgba.section(QLatin1Char(','), 2, 2).toInt() > 200; }
};

TEST_F(RotateFlip, RotateRightTurnsTheFileClockwiseAndRefreshesItsEntry)
{
    const QString photo = twoColourPhoto(QStringLiteral("wide.jpg"));
    // A second picture in row 0 shows that only the selected row, row 1, is changed.
    choose({picture(QStringLiteral("first.png"), 10, 10), photo});
    list().setData(list().index(1), Qt::Unchecked, PhotoListModel::MarkRole);
    select(1);

    browser().hRotateRight(nullptr);

    // A quarter turn swaps 640×480 to 480×640.
    EXPECT_EQ(korv::test::identify(photo, QStringLiteral("%wx%h")), QStringLiteral("480x640"));
    // Clockwise: the left half is now on top.
    EXPECT_TRUE(reddish(korv::test::pixelAt(photo, 240, 40)));
    EXPECT_TRUE(bluish(korv::test::pixelAt(photo, 240, 600)));
    const QJsonObject exif = korv::test::exiftoolRead(photo);
    EXPECT_EQ(exif.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    // EXIF Orientation 6 marks an image that viewers should turn clockwise; requiring another
    // value, read as 1 when absent, shows the pixels were turned instead of only the tag.
    EXPECT_NE(exif.value(QStringLiteral("EXIF:Orientation")).toInt(1), 6);

    ASSERT_EQ(list().count(), 2);
    const cCollectionViewItem item = list().itemAt(1);
    EXPECT_EQ(item.myPhotoDescription, photo);
    EXPECT_EQ(item.myPhotoOrientation, QStringLiteral("P"));
    EXPECT_TRUE(item.myPhotoPxSize.startsWith(QLatin1String("480x640px | "))) << item.myPhotoPxSize.toStdString();
    // The thumbnail keeps the portrait ratio: 94 × 480 / 640 = 70.5, expected as 70.
    EXPECT_EQ(item.myPhoto.size(), QSize(70, 94));
    EXPECT_EQ(item.myPhotoSelect, 1);
    EXPECT_EQ(list().itemAt(0).myPhotoName, QStringLiteral("first.png"));
    EXPECT_FALSE(korv::imageOf(browser().myTemplatePreview).isNull());
}

TEST_F(RotateFlip, EachActionTurnsOrMirrorsAsSeen)
{
    struct Case {
        const char* name;
        // A pointer to member, so the loop calls each action the same way on the browser.
        void (cCollectionViewController::*action)(QObject*);
        QString size;
        QPoint redAt, blueAt;
    };
    // Left turn: the red left half ends at the bottom (240, 600). Horizontal mirror: red moves to
    // the right (600, 240). Vertical flip: the halves stay where they were, red still at the left
    // (40, 240).
    const QList<Case> cases{
        {"left", &cCollectionViewController::hRotateLeft, "480x640", {240, 600}, {240, 40}},
        {"horizontal", &cCollectionViewController::hFlipHorizontal, "640x480", {600, 240}, {40, 240}},
        {"vertical", &cCollectionViewController::hFlipVertical, "640x480", {40, 240}, {600, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case empties the list first so the new photo is row 0.
        browser().hRemoveAllPhoto(nullptr);
        const QString photo = twoColourPhoto(QLatin1String(c.name) + QStringLiteral(".jpg"));
        choose({photo});
        select(0);
        (browser().*c.action)(nullptr);
        EXPECT_EQ(korv::test::identify(photo, QStringLiteral("%wx%h")), c.size);
        EXPECT_TRUE(reddish(korv::test::pixelAt(photo, c.redAt.x(), c.redAt.y())));
        EXPECT_TRUE(bluish(korv::test::pixelAt(photo, c.blueAt.x(), c.blueAt.y())));
        EXPECT_TRUE(list().itemAt(0).myPhotoPxSize.startsWith(c.size + QStringLiteral("px | ")));
    }
}

TEST_F(RotateFlip, APhotoStoredOnItsSideIsTurnedAsAPersonSeesIt)
{
    const QString photo = file(QStringLiteral("side.jpg"));
    // 600×400 stored with orientation 6 is seen upright as 400×600, hence the portrait entry
    // before the turn.
    korv::test::makeCameraJpeg(photo, 600, 400, 6);
    choose({photo});
    select(0);
    ASSERT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("P"));

    browser().hRotateRight(nullptr);
    // Seen upright it was 400 × 600; turned a quarter it is 600 × 400 and written upright.
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("L"));
    EXPECT_TRUE(list().itemAt(0).myPhotoPxSize.startsWith(QLatin1String("600x400px | ")));
    const QJsonObject exif = korv::test::exiftoolRead(photo);
    // The turned file is written with orientation 1, so no viewer turns it again.
    EXPECT_EQ(exif.value(QStringLiteral("EXIF:Orientation")).toInt(1), 1);
    EXPECT_EQ(exif.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));

    // Turning back left restores the portrait entry.
    browser().hRotateLeft(nullptr);
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("P"));
}

TEST_F(RotateFlip, NothingHappensWithoutASelectedPicture)
{
    const QString photo = twoColourPhoto(QStringLiteral("wide.jpg"));
    const QString before = korv::test::sha256(photo);
    choose({photo});
    // The file hash shows no byte changed while no row is selected.
    browser().myPhotoCollectionView->selectionModel()->clearSelection();
    browser().hRotateRight(nullptr);
    EXPECT_EQ(korv::test::sha256(photo), before);

    // With the renaming function chosen, a text file joins the list as row 1; flipping it leaves
    // its bytes unchanged, keeps its rename mark and gives it no pixel size.
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("fileRenaming"));
    const QString notes = textFile(QStringLiteral("notes.txt"), "hello");
    choose({notes});
    select(1);
    const QString notesBefore = korv::test::sha256(notes);
    browser().hFlipHorizontal(nullptr);
    EXPECT_EQ(korv::test::sha256(notes), notesBefore);
    EXPECT_EQ(list().itemAt(1).myRenameSelect, 1);
    EXPECT_TRUE(list().itemAt(1).myPhotoPxSize.isEmpty());
}

TEST_F(RotateFlip, AnAnimationStaysAsItWas)
{
    const QString animation = file(QStringLiteral("moving.gif"));
    // Two input images written to one GIF give a two-frame 40×20 animation.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:red"),
                         QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:blue"), animation});
    const QString before = korv::test::sha256(animation);
    choose({animation});
    select(0);
    browser().hRotateRight(nullptr);
    browser().hFlipVertical(nullptr);
    EXPECT_EQ(korv::test::sha256(animation), before);
    // The entry still shows a landscape 40×20 after both actions.
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("L"));
    EXPECT_TRUE(list().itemAt(0).myPhotoPxSize.startsWith(QLatin1String("40x20px | ")));
}

TEST_F(RotateFlip, AFileThatCannotBeReadStaysAsItWas)
{
    // A .jpg name over 11 bytes that do not form a decodable image.
    const QString corrupt = textFile(QStringLiteral("broken.jpg"), QByteArray("\xff\xd8\xff\xe0garbage", 11));
    const QString before = korv::test::sha256(corrupt);
    choose({corrupt});
    select(0);
    browser().hRotateRight(nullptr);
    EXPECT_EQ(korv::test::sha256(corrupt), before);
    EXPECT_EQ(list().count(), 1);
    // The entry stays, with the orientation and size text the list gives a picture it cannot read,
    // and no preview is shown.
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("S"));
    EXPECT_TRUE(list().itemAt(0).myPhotoPxSize.startsWith(QLatin1String("xpx | ")));
    EXPECT_TRUE(korv::imageOf(browser().myTemplatePreview).isNull());
}

}  // namespace
