// Turning and mirroring the selected photo's file in place, and its entry refreshed; driven
// by clicks on the photo list and its buttons.
#include "BrowserFixture.h"

#include "platform/ui/ImageView.h"
#include "app/mainAppWindow.h"
#include "app/PhotoEntryLoader.h"
#include "app/PreviewPictures.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Thumbnailer.h"
#include "support/InPlaceKinds.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QTest>

namespace {

using korv::test::BrowserTest;

// Counts how often the alert sheet comes up.
class ShowCounter : public QObject {
public:
    // Returns false so the Show event still reaches the alert window, which is only watched here,
    // never stopped.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
    // Accumulates over the whole test unless a test sets it back to 0 before a click, as the loops
    // below do.
    int shows = 0;
};

class RotateFlip : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The window gets a fixed size and is shown before any test clicks, so the list rows have
        // on-screen rectangles to click and the isVisible check in click passes.
        nib->window()->resize(1200, 800);
        nib->window()->show();
        // The counter is installed after the base SetUp, which provides browser(). processEvents
        // lets the show and layout settle before the first click.
        browser().wwAlertWindow->installEventFilter(&alerts);
        QCoreApplication::processEvents();
    }

    // A landscape JPEG, red on the left half and blue on the right, with camera metadata.
    QString twoColourPhoto(const QString& name)
    {
        const QString path = file(name);
        // Two 320 × 480 halves are appended side by side into one 640 × 480 picture, red for x
        // below 320 and blue from 320 on. Quality 95 keeps JPEG's colour shift small enough for
        // the reddish and bluish thresholds.
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("320x480"), QStringLiteral("xc:red"),
                             QStringLiteral("-size"), QStringLiteral("320x480"), QStringLiteral("xc:blue"),
                             QStringLiteral("+append"), QStringLiteral("-quality"), QStringLiteral("95"), path});
        // The maker and model tags are written here so that later checks can show the metadata
        // survives the file being rewritten.
        korv::test::exiftoolWrite(path, {QStringLiteral("-Make=KorvCam"), QStringLiteral("-Model=K1")});
        return path;
    }
    void click(QAbstractButton* button)
    {
        // A missing or hidden button fails the check here instead of being clicked while it cannot
        // be seen.
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Adds the files through the photo panel, as the add button opens it.
    void add(const QStringList& paths)
    {
        // The answer is queued before the click, because the click on the add button is what opens
        // the panel that returns these paths.
        panels->answer(paths);
        click(browser().btnChoosePhotos);
    }
    // Clicks the entry in the list (with Ctrl, the click takes a selected entry out of the selection).
    void select(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListView* view = browser().myPhotoCollectionView;
        // Scrolling first keeps the row's visualRect inside the viewport; without it the click
        // could land outside the list and select nothing.
        view->scrollTo(list().index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(list().index(row)).center());
    }
    void closeAlert()
    {
        click(browser().wwAlertWindow->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet")));
    }
    // The text is read as comma-separated channels, so section 0 is red and section 2 is blue. For
    // example, "250,8,3,255" is reddish but not bluish. The threshold of 200 out of 255 leaves
    // room for JPEG's shifted colours.
    static bool reddish(const QString& rgba) { return rgba.section(QLatin1Char(','), 0, 0).toInt() > 200; }
    static bool bluish(const QString& rgba) { return rgba.section(QLatin1Char(','), 2, 2).toInt() > 200; }

    // Installed on the alert window in SetUp; each test reads shows to know how many alerts its
    // clicks raised.
    ShowCounter alerts;
};

TEST_F(RotateFlip, RotateRightTurnsTheFileClockwiseAndRefreshesItsEntry)
{
    const QString photo = twoColourPhoto(QStringLiteral("wide.jpg"));
    add({picture(QStringLiteral("first.png"), 10, 10), photo});
    // The mark of the photo's row is cleared before the turn, and the refreshed entry is then
    // checked for myPhotoSelect 1.
    list().setData(list().index(1), Qt::Unchecked, PhotoListModel::MarkRole);
    select(1);

    click(browser().btnRotateRight);

    // A quarter turn swaps the sides: 640 × 480 becomes 480 × 640.
    EXPECT_EQ(korv::test::identify(photo, QStringLiteral("%wx%h")), QStringLiteral("480x640"));
    // Clockwise: the left half is now on top.
    EXPECT_TRUE(reddish(korv::test::pixelAt(photo, 240, 40)));
    // In the 480 × 640 result, x 240 is the middle column, y 40 is near the top (red, the old left
    // half) and y 600 is near the bottom (blue).
    EXPECT_TRUE(bluish(korv::test::pixelAt(photo, 240, 600)));
    const QJsonObject exif = korv::test::exiftoolRead(photo);
    EXPECT_EQ(exif.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    // The turn must be in the pixels themselves, not a quarter-turn orientation tag; toInt(1)
    // treats a missing tag as upright.
    EXPECT_NE(exif.value(QStringLiteral("EXIF:Orientation")).toInt(1), 6);

    ASSERT_EQ(list().count(), 2);
    const cCollectionViewItem item = list().itemAt(1);
    EXPECT_EQ(item.myPhotoDescription, photo);
    EXPECT_EQ(item.myPhotoOrientation, QStringLiteral("P"));
    // The size text starts with the new width and height followed by "px | ".
    EXPECT_TRUE(item.myPhotoPxSize.startsWith(QLatin1String("480x640px | "))) << item.myPhotoPxSize.toStdString();
    EXPECT_EQ(item.myPhoto.size(), QSize(70, 94));
    EXPECT_EQ(item.myPhotoSelect, 1);
    // The other row keeps its own entry, in its own place.
    EXPECT_EQ(list().itemAt(0).myPhotoName, QStringLiteral("first.png"));
    // After the refresh, the preview pane holds a picture.
    EXPECT_FALSE(shownPhoto().isNull());
    EXPECT_EQ(alerts.shows, 0);
}

TEST_F(RotateFlip, EachActionTurnsOrMirrorsAsSeen)
{
    struct Case {
        const char* name;
        QAbstractButton* button;
        QString size;
        QPoint redAt, blueAt;
    };
    // Left puts the old left half (red) at the bottom of 480 × 640. A horizontal mirror keeps 640
    // × 480 and moves red to x 600. A vertical mirror keeps red on the left.
    const QList<Case> cases{
        {"left", browser().btnRotateLeft, "480x640", {240, 600}, {240, 40}},
        {"horizontal", browser().btnFlipHorizontal, "640x480", {600, 240}, {40, 240}},
        {"vertical", browser().btnFlipVertical, "640x480", {40, 240}, {600, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list, so its photo is always row 0.
        click(browser().btnRemoveAll);
        // A fresh file per case, named after it, so no case turns a file an earlier case already
        // changed.
        const QString photo = twoColourPhoto(QLatin1String(c.name) + QStringLiteral(".jpg"));
        add({photo});
        select(0);
        click(c.button);
        EXPECT_EQ(korv::test::identify(photo, QStringLiteral("%wx%h")), c.size);
        EXPECT_TRUE(reddish(korv::test::pixelAt(photo, c.redAt.x(), c.redAt.y())));
        EXPECT_TRUE(bluish(korv::test::pixelAt(photo, c.blueAt.x(), c.blueAt.y())));
        // The entry's size text must follow the file, for the mirrors as well as for the turn.
        EXPECT_TRUE(list().itemAt(0).myPhotoPxSize.startsWith(c.size + QStringLiteral("px | ")));
    }
    EXPECT_EQ(alerts.shows, 0);
}

TEST_F(RotateFlip, APhotoStoredOnItsSideIsTurnedAsAPersonSeesIt)
{
    const QString photo = file(QStringLiteral("side.jpg"));
    // Stored as 600 × 400 with orientation tag 6. The comment below gives its upright view as 400
    // × 600, so the entry reads "P" before any turn.
    korv::test::makeCameraJpeg(photo, 600, 400, 6);
    add({photo});
    select(0);
    ASSERT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("P"));

    click(browser().btnRotateRight);
    // Seen upright it was 400 × 600; turned a quarter it is 600 × 400 and written upright.
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("L"));
    EXPECT_TRUE(list().itemAt(0).myPhotoPxSize.startsWith(QLatin1String("600x400px | ")));
    const QJsonObject exif = korv::test::exiftoolRead(photo);
    // After the turn the pixels are written upright, so the tag reads 1 and the size follows the
    // pixels.
    EXPECT_EQ(exif.value(QStringLiteral("EXIF:Orientation")).toInt(1), 1);
    EXPECT_EQ(exif.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));

    // Turning back the other way returns the entry to "P".
    click(browser().btnRotateLeft);
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("P"));
}

TEST_F(RotateFlip, EveryKindOfFileStaysWhatItIs)
{
    // Untouched copies of every file go here, so each result can be compared with what the file
    // was before.
    QTemporaryDir originals;
    QStringList paths;
    for (const korv::test::InPlaceKind& kind : korv::test::inPlaceKinds()) {
        const QString path = file(kind.name);
        kind.make(path);
        ASSERT_TRUE(QFile::copy(path, originals.filePath(kind.name)));
        paths << path;
    }
    add(paths);
    for (const korv::test::InPlaceKind& kind : korv::test::inPlaceKinds()) {
        // The row is looked up by file name rather than by its place in the kinds list.
        select(int(names().indexOf(kind.name)));
        click(browser().btnRotateRight);
        korv::test::expectMovedAndKept(kind, korv::test::InPlaceMove::TurnRight, originals.filePath(kind.name),
                                       file(kind.name), originals.path());
    }
    EXPECT_EQ(alerts.shows, 0);
    // Nothing but the photos in their folder: no temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), paths.size());
}

TEST_F(RotateFlip, NothingHappensWithoutASelectedPicture)
{
    const QString photo = twoColourPhoto(QStringLiteral("wide.jpg"));
    const QString before = korv::test::sha256(photo);
    add({photo});
    // A Ctrl-click on the selected row takes it out of the selection, which leaves nothing
    // selected.
    select(0, Qt::ControlModifier);
    ASSERT_TRUE(browser().myPhotoCollectionView->selectionModel()->selectedIndexes().isEmpty());
    click(browser().btnRotateRight);
    EXPECT_EQ(korv::test::sha256(photo), before);
    // The click is answered all the same.
    EXPECT_EQ(alerts.shows, 1);
    EXPECT_TRUE(browser().tfHTMLAlertInfo->text().contains(QStringLiteral("No photo is selected in the list.")));
    // The alert is closed before the second part, so the next click can raise a new one.
    closeAlert();

    // With the shared mode set to renaming, the text file is taken into the list as a file to
    // rename rather than as a photo.
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("fileRenaming"));
    const QString notes = textFile(QStringLiteral("notes.txt"), "hello");
    add({notes});
    select(1);
    const QString notesBefore = korv::test::sha256(notes);
    click(browser().btnFlipHorizontal);
    EXPECT_EQ(korv::test::sha256(notes), notesBefore);
    // The entry stays marked for renaming and has no pixel size, since the file is not a picture.
    EXPECT_EQ(list().itemAt(1).myRenameSelect, 1);
    EXPECT_TRUE(list().itemAt(1).myPhotoPxSize.isEmpty());
    // The count reaches 2: one alert for the empty selection, one for the text file.
    EXPECT_EQ(alerts.shows, 2);
    EXPECT_TRUE(browser().tfHTMLAlertInfo->text().contains(
        QStringLiteral("\"notes.txt\" was added for renaming: only photos are turned or flipped.")));
}

TEST_F(RotateFlip, ARefusedFileIsNamedInOneAlertAndStaysAsItWas)
{
    const QString animation = file(QStringLiteral("moving.gif"));
    // Two inputs written to a GIF give two frames of 40 × 20.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:red"),
                         QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:blue"), animation});
    const QString pages = file(QStringLiteral("pages.tif"));
    // Two inputs written to one TIFF give two pages.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("40x20"), QStringLiteral("xc:red"),
                         QStringLiteral("xc:lime"), pages});
    // A short file with a .jpg name whose content is not a complete picture.
    const QString corrupt = textFile(QStringLiteral("broken.jpg"), QByteArray("\xff\xd8\xff\xe0garbage", 11));
    const QString large = file(QStringLiteral("large.png"));
    // 1200 × 900 is 1,080,000 pixels, above the 1,000,000 limit set below.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("1200x900"), QStringLiteral("xc:teal"), large});
    const QString pictures = file(QStringLiteral("pictures.heic"));
    // A 40 × 40 image copied with a page height of 20 gives two 20-high pictures in one file,
    // hence the 40x20 entries.
    korv::test::vips({QStringLiteral("black"), file(QStringLiteral("two.v")), QStringLiteral("40"),
                      QStringLiteral("40"), QStringLiteral("--bands"), QStringLiteral("3")});
    korv::test::vips({QStringLiteral("copy"), file(QStringLiteral("two.v")), pictures + QStringLiteral("[page-height=20]")});
    // The pixel limit is shared state, so its value is saved here and set back before the test
    // ends.
    const qint64 limit = korv::platform::ImageSource::pixelLimit();
    korv::platform::ImageSource::setPixelLimit(1'000'000);
    struct Case {
        QString path;
        QList<QAbstractButton*> buttons;
        const char* message;
        const char* orientation;
        const char* sizeText;
    };
    // Files that can be read keep an "L" entry sized from their first picture. The large and
    // damaged files get "S" and a size text with no numbers.
    const QList<Case> cases{
        {animation, {browser().btnRotateRight, browser().btnFlipVertical}, "\n\"moving.gif\" stays as it was: it is an animation with several frames.",
         "L", "40x20px | "},
        {pages, {browser().btnFlipHorizontal, browser().btnRotateLeft},
         "\n\"pages.tif\" stays as it was: it is a TIFF file with several pages, and turning one would lose the others.",
         "L", "40x20px | "},
        {pictures, {browser().btnFlipHorizontal},
         "\n\"pictures.heic\" stays as it was: it holds several pictures, and turning one would lose the others.",
         "L", "40x20px | "},
        {large, {browser().btnRotateLeft}, "\n\"large.png\" stays as it was: it is larger than the 1-megapixel limit.",
         "S", "xpx | "},
        {corrupt, {browser().btnRotateRight}, "\n\"broken.jpg\" stays as it was: it is a damaged file.", "S",
         "xpx | "},
    };
    add({animation, pages, pictures, large, corrupt});
    // Row and case index agree because the files were added in the same order as the cases.
    for (int row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.message);
        const QString before = korv::test::sha256(c.path);
        select(row);
        for (QAbstractButton* button : c.buttons) {
            // Reset before every click, so each click must raise exactly one alert.
            alerts.shows = 0;
            click(button);
            EXPECT_EQ(alerts.shows, 1);
            EXPECT_TRUE(browser().wwAlertWindow->isVisible());
            EXPECT_EQ(browser().tfHTMLAlertTitle->text(), QStringLiteral("The photo was not changed."));
            EXPECT_EQ(browser().tfHTMLAlertInfo->text(), QLatin1String(c.message));
            // The refused file is unchanged byte for byte.
            EXPECT_EQ(korv::test::sha256(c.path), before);
            // The entry is refreshed from the file as it is.
            EXPECT_EQ(list().count(), cases.size());
            EXPECT_EQ(list().itemAt(row).myPhotoOrientation, QLatin1String(c.orientation));
            EXPECT_TRUE(list().itemAt(row).myPhotoPxSize.startsWith(QLatin1String(c.sizeText)));
            closeAlert();
            EXPECT_FALSE(browser().wwAlertWindow->isVisible());
        }
    }
    korv::platform::ImageSource::setPixelLimit(limit);
    // At the end the preview pane holds no picture.
    EXPECT_TRUE(korv::imageOf(browser().myTemplatePreview).isNull());
}

TEST_F(RotateFlip, APhotoCutShortIsRefusedEveryTimeAndStaysByteForByte)
{
    const QString jpeg = file(QStringLiteral("short.jpg"));
    korv::test::makeCameraJpeg(jpeg, 640, 480);
    const QString png = file(QStringLiteral("short.png"));
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("plasma:"), png});
    for (const QString& path : {jpeg, png}) {
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        // Each file keeps only its first three fifths; for example, 10,000 bytes become 6,000.
        ASSERT_TRUE(cut.resize(cut.size() * 3 / 5));
    }
    add({jpeg, png});
    const QList<QAbstractButton*> buttons{browser().btnRotateRight, browser().btnFlipHorizontal,
                                          browser().btnRotateLeft, browser().btnFlipVertical};
    for (int row = 0; row < 2; ++row) {
        const QString path = row == 0 ? jpeg : png;
        SCOPED_TRACE(path.toStdString());
        const QString before = korv::test::sha256(path);
        select(row);
        // Twenty clicks cycle through the four buttons (turn % 4), five clicks each. Every click
        // must be refused the same way, with the file unchanged.
        for (int turn = 0; turn < 20; ++turn) {
            alerts.shows = 0;
            click(buttons[turn % buttons.size()]);
            EXPECT_EQ(alerts.shows, 1);
            EXPECT_EQ(browser().tfHTMLAlertInfo->text(),
                      QStringLiteral("\n\"%1\" stays as it was: it could not be read completely (the file ends "
                                     "before its picture does).")
                          .arg(QFileInfo(path).fileName()));
            EXPECT_EQ(korv::test::sha256(path), before);
            closeAlert();
        }
    }
    // Only the two cut files remain: no temporary file is left from twenty refused attempts.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The colour at x, y is about expected: JPEG's blocks blur the edge and shift the colours a little.
::testing::AssertionResult about(const QImage& picture, int x, int y, const QColor& expected)
{
    const QColor c = picture.pixelColor(x, y);
    // Each channel may be off by up to 12 out of 255; a failure reports the point and the colour
    // found.
    if (std::abs(c.red() - expected.red()) <= 12 && std::abs(c.green() - expected.green()) <= 12
        && std::abs(c.blue() - expected.blue()) <= 12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << c.name().toStdString();
}

// Photos of 32.4 megapixels whose thumbnail costs the same pass over their pixels as their
// preview (a PNG has no reduced decode; the JPEG decodes at 1/8 for both): the list makes the
// preview with the thumbnail, and the pane shows that picture until the file is turned, then the
// turned photo.
TEST_F(RotateFlip, ALargePhotoShowsTheListsPreviewUntilItsFileIsTurned)
{
    for (const QString& name : {QStringLiteral("large.png"), QStringLiteral("large.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const QString large = file(name);
        // Two 3000 × 5400 halves give 6000 × 5400, the 32.4 megapixels named above, red on the
        // left and blue on the right.
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("3000x5400"), QStringLiteral("xc:red"),
                             QStringLiteral("xc:blue"), QStringLiteral("+append"), large});
        click(browser().btnRemoveAll);
        add({large, picture(QStringLiteral("small.png"), 10, 10)});

        // The room is the pane's picture area; pictureFor returns the picture the list made for
        // the photo at that size.
        const QSize room = korv::pictureRoomOf(browser().myTemplatePreview);
        const QImage listed = korv::PreviewPictures::shared().pictureFor(large, room);
        ASSERT_FALSE(listed.isNull());
        const QImage shown = korv::imageOf(browser().myTemplatePreview);
        // An equal cacheKey means the pane shows that very QImage, not a second decode of the
        // file.
        EXPECT_EQ(shown.cacheKey(), listed.cacheKey());
        // It must also match a picture fitted fresh from the file to the same room.
        EXPECT_EQ(shown, korv::platform::fittedPicture(korv::platform::ImageSource(large), room).toQImage());
        EXPECT_TRUE(about(list().itemAt(0).myPhoto, 10, 47, Qt::red));
        EXPECT_TRUE(about(list().itemAt(0).myPhoto, 80, 47, Qt::blue));

        click(browser().btnRotateRight);

        // Clockwise: the left half is now on top.
        const QImage turned = shownPhoto();
        // 6000 × 5400 turned becomes 5400 × 6000, so the shown picture is taller than wide.
        ASSERT_GT(turned.height(), turned.width());
        // Rows 2 and height − 3 stay just inside the edges, away from the last rows.
        EXPECT_TRUE(about(turned, turned.width() / 2, 2, Qt::red));
        EXPECT_TRUE(about(turned, turned.width() / 2, turned.height() - 3, Qt::blue));
        // Moving to the other row and back reloads the pane; it must show the turned picture, not
        // the list's picture from before the turn.
        select(1);
        select(0);
        EXPECT_EQ(shownPhoto(), turned);
    }
}

}  // namespace
