// The photo list: adding through the panels and from the file manager, removing, marking,
// sorting and reordering its entries.
#include "BrowserFixture.h"

#include "app/Bundle.h"
#include "app/mainAppWindow.h"
#include "platform/ui/ImageView.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/UserDefaults.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QCoreApplication>
#include <QDropEvent>

#include <functional>
#include <memory>

namespace {

using korv::test::BrowserTest;
using korv::platform::setState;
using korv::platform::state;

// Portrait, square and landscape cover each orientation letter. The portrait is made 600 by 400
// but must be listed as 400x600 "P", so the list uses the upright size. Thumbnails fit a 94-pixel
// box and their sides are truncated, not rounded: 400x600 gives 400*94/600 = 62.67, so 62 by 94;
// 400x300 gives 300*94/400 = 70.5, so 94 by 70.
TEST_F(BrowserTest, ChosenPhotosShowUprightOrientationSizeAndThumbnail)
{
    const QString portrait = file(QStringLiteral("portrait.jpg"));
    korv::test::makeCameraJpeg(portrait, 600, 400, 6);
    const QString square = picture(QStringLiteral("square.png"), 300, 300);
    const QString landscape = picture(QStringLiteral("landscape.jpg"), 400, 300);
    // Turned on first so the check at the end can show that choosing photos turns the preview box
    // off.
    setState(browser().cbShowPreview, 1);

    choose({portrait, square, landscape});

    ASSERT_EQ(list().count(), 3);
    // One choice opens exactly one panel, and that panel asks for many photos of the picture
    // types, including heic.
    ASSERT_EQ(panels->openRequests().size(), 1);
    EXPECT_EQ(panels->openRequests().first().message, QStringLiteral("*** Choose your photos ***"));
    EXPECT_TRUE(panels->openRequests().first().allowsMultipleSelection);
    EXPECT_TRUE(panels->openRequests().first().allowedTypes.contains(QStringLiteral("heic")));
    struct Expected {
        QString path, orientation, size;
        QSize thumbnail;
    };
    const QList<Expected> expected{{portrait, "P", "400x600px | ", QSize(62, 94)},
                                   {square, "S", "300x300px | ", QSize(94, 94)},
                                   {landscape, "L", "400x300px | ", QSize(94, 70)}};
    for (int i = 0; i < 3; ++i) {
        const cCollectionViewItem item = list().itemAt(i);
        SCOPED_TRACE(item.myPhotoName.toStdString());
        EXPECT_EQ(item.myPhotoDescription, expected[i].path);
        EXPECT_EQ(item.myPhotoURL, QUrl::fromLocalFile(expected[i].path));
        EXPECT_EQ(item.myPhotoName, QFileInfo(expected[i].path).fileName());
        EXPECT_EQ(item.myPhotoOrientation, expected[i].orientation);
        EXPECT_TRUE(item.myPhotoPxSize.startsWith(expected[i].size)) << item.myPhotoPxSize.toStdString();
        EXPECT_EQ(item.myPhoto.size(), expected[i].thumbnail);
        // Chosen photos are marked for processing but not for renaming, and they start without a
        // new name.
        EXPECT_EQ(item.myPhotoSelect, 1);
        EXPECT_EQ(item.myRenameSelect, 0);
        EXPECT_TRUE(item.myNewName.isEmpty());
    }
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("3"));
    EXPECT_EQ(state(browser().cbShowPreview), 0);
    EXPECT_FALSE(browser().myProgressBar->isVisible());
    // After filling, the first entry is the current one.
    EXPECT_EQ(browser().myPhotoCollectionView->currentIndex().row(), 0);
}

// Files handed to the program by the file manager go through hDroppedPhotos rather than a panel.
// They get the same upright size and thumbnail as chosen ones: 62 by 94 for the sideways-stored
// portrait.
TEST_F(BrowserTest, FilesOpenedOnTheProgramTakeTheUprightSize)
{
    const QString portrait = file(QStringLiteral("portrait.jpg"));
    korv::test::makeCameraJpeg(portrait, 600, 400, 6);
    setState(browser().cbShowPreview, 1);
    browser().hDroppedPhotos({portrait});
    ASSERT_EQ(list().count(), 1);
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("P"));
    EXPECT_TRUE(list().itemAt(0).myPhotoPxSize.startsWith(QLatin1String("400x600px | ")));
    EXPECT_EQ(list().itemAt(0).myPhoto.size(), QSize(62, 94));
    // Unlike choosing, dropping leaves the preview box as it was.
    EXPECT_EQ(state(browser().cbShowPreview), 1);

    // An empty drop adds nothing and leaves the count at 1.
    browser().hDroppedPhotos({});
    EXPECT_EQ(list().count(), 1);
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("1"));
}

TEST_F(BrowserTest, UnreadableFilesAreListedWithoutPicture)
{
    // The explicit length of 11 keeps exactly the four escaped bytes and the seven letters, so the
    // file begins like a picture but holds none.
    const QString corrupt = textFile(QStringLiteral("broken.jpg"), QByteArray("\xff\xd8\xff\xe0garbage", 11));
    const QString text = textFile(QStringLiteral("notes.txt"), "hello");
    const QString good = picture(QStringLiteral("good.png"), 40, 20);

    choose({corrupt, text, good});
    ASSERT_EQ(list().count(), 3);
    for (int i = 0; i < 2; ++i) {
        const cCollectionViewItem item = list().itemAt(i);
        EXPECT_TRUE(item.myPhoto.isNull());
        EXPECT_EQ(item.myPhotoOrientation, QStringLiteral("S"));
        // Chosen files that cannot be read get an empty width and height, so their size text
        // starts "xpx | ". They also get the square letter and no thumbnail.
        EXPECT_TRUE(item.myPhotoPxSize.startsWith(QLatin1String("xpx | "))) << item.myPhotoPxSize.toStdString();
        EXPECT_EQ(item.myRenameSelect, 0);
    }
    EXPECT_EQ(list().itemAt(2).myPhotoOrientation, QStringLiteral("L"));

    // The same two files, dropped instead, are sized "0x0px | ", which differs from the "xpx | "
    // text that choosing gives.
    browser().hDroppedPhotos({corrupt, text});
    ASSERT_EQ(list().count(), 5);
    EXPECT_TRUE(list().itemAt(3).myPhotoPxSize.startsWith(QLatin1String("0x0px | ")));
    EXPECT_TRUE(list().itemAt(4).myPhotoPxSize.startsWith(QLatin1String("0x0px | ")));
    EXPECT_EQ(list().itemAt(4).myPhotoOrientation, QStringLiteral("S"));
}

// A 27-megapixel PNG stored on its side and a damaged copy of it: the list takes their sizes
// from the headers, and neither the thumbnails nor the preview of the selected photo ever
// hold a picture anywhere near the photo's size.
TEST_F(BrowserTest, LargePhotosAreListedWithoutAFullSizePicture)
{
    const QString large = file(QStringLiteral("large.png"));
    // Two 3000x2250 colour pairs are appended side by side and the two rows are stacked. That
    // gives a 6000x4500 picture with red and lime on top and blue and yellow below.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("3000x2250"), QStringLiteral("("),
                         QStringLiteral("xc:red"), QStringLiteral("xc:lime"), QStringLiteral("+append"),
                         QStringLiteral(")"), QStringLiteral("("), QStringLiteral("xc:blue"), QStringLiteral("xc:yellow"),
                         QStringLiteral("+append"), QStringLiteral(")"), QStringLiteral("-append"), large});
    // The orientation tag makes the list treat the picture as stored on its side, so it must
    // report 4500x6000 and "P".
    korv::test::exiftoolWrite(large, {QStringLiteral("-Orientation#=6")});
    QFile whole(large);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Only the first half of the bytes is kept, so the header still gives a size but the pixels
    // end early.
    const QString damaged = textFile(QStringLiteral("damaged.png"), whole.read(whole.size() / 2));
    setState(browser().cbShowPreview, 1);

    // Resetting the counter means only decodes made from here on are measured.
    korv::platform::Image::resetLargestPixelCount();
    choose({large, damaged});
    browser().hDroppedPhotos({large});
    // The bound 6000*4500/16 is 1,687,500 pixels, so no decode reaches a sixteenth of the
    // 27,000,000-pixel photo.
    EXPECT_LT(korv::platform::Image::largestPixelCount(), 6000 * 4500 / 16);

    ASSERT_EQ(list().count(), 3);
    const cCollectionViewItem upright = list().itemAt(0);
    // 4500*94/6000 = 70.5, truncated to 70.
    EXPECT_EQ(upright.myPhoto.size(), QSize(70, 94));
    EXPECT_EQ(upright.myPhotoOrientation, QStringLiteral("P"));
    EXPECT_TRUE(upright.myPhotoPxSize.startsWith(QLatin1String("4500x6000px | "))) << upright.myPhotoPxSize.toStdString();
    // Upright, the stored bottom-left quadrant (blue) is at the top left.
    EXPECT_EQ(upright.myPhoto.pixelColor(5, 5), QColor(Qt::blue));
    // The stored top-right quadrant (lime, which equals Qt::green) ends up at the bottom right
    // when the picture is turned upright.
    EXPECT_EQ(upright.myPhoto.pixelColor(64, 88), QColor(Qt::green));
    // shownPhoto waits for the preview being drawn off the window's thread, so the second bound
    // below also covers that read.
    EXPECT_FALSE(shownPhoto().isNull());
    // The preview, read off the window's thread once it was asked for, is no larger either.
    EXPECT_LT(korv::platform::Image::largestPixelCount(), 6000 * 4500 / 16);

    // The damaged half-file keeps its place and its mark but gets no thumbnail.
    const cCollectionViewItem broken = list().itemAt(1);
    EXPECT_TRUE(broken.myPhoto.isNull());
    EXPECT_EQ(broken.myPhotoName, QStringLiteral("damaged.png"));
    EXPECT_EQ(broken.myPhotoSelect, 1);
    // Row 2 is the same large file dropped again, so it gets the same 70 by 94 thumbnail.
    EXPECT_EQ(list().itemAt(2).myPhoto.size(), QSize(70, 94));
}

// The files are read ahead on the workers a batch uses, within the memory budget it uses: one
// worker, or a budget smaller than a single thumbnail's work, still lists every file in the
// chosen order, each photo with its thumbnail.
TEST_F(BrowserTest, EveryFileIsListedInOrderWhateverTheWorkersAndTheMemoryBudget)
{
    QStringList paths;
    // There are nine pictures growing from 400x300 to 1600x700, in steps of 150 by 50. Every third
    // one (i = 0, 3, 6) is a PNG and the rest are JPEGs.
    for (int i = 0; i < 9; ++i)
        paths << picture(QStringLiteral("p%1.%2").arg(i).arg(i % 3 == 0 ? QStringLiteral("png") : QStringLiteral("jpg")),
                         400 + 150 * i, 300 + 50 * i);
    // The unreadable file sits fifth, between p3 and p4, so order checks cover an entry in the
    // middle that fails.
    paths.insert(4, textFile(QStringLiteral("broken.jpg"), "no photo"));
    QStringList expected;
    for (const QString& path : paths)
        expected << QFileInfo(path).fileName();

    korv::platform::UserDefaults& settings = korv::platform::UserDefaults::standard();
    struct Case {
        const char* name;
        int workers;
        int budgetMB;  // 0: the default
    };
    // The first two cases set a 1 MB budget, once with one worker and once with eight. The third
    // case restores the defaults with zeros.
    for (const Case& c : {Case{"one worker, 1 MB", 1, 1}, Case{"eight workers, 1 MB", 8, 1}, Case{"defaults", 0, 0}}) {
        SCOPED_TRACE(c.name);
        settings.setInteger(c.workers, QStringLiteral("BatchWorkers"));
        settings.setInteger(c.budgetMB, QStringLiteral("BatchMemoryBudget"));
        // Each case starts from an empty list, so names() reflects only this choice.
        browser().hRemoveAllPhoto(nullptr);
        choose(paths);
        EXPECT_EQ(names(), expected);
        for (const cCollectionViewItem& item : list().arrangedObjects())
            EXPECT_EQ(item.myPhoto.isNull(), item.myPhotoName == QLatin1String("broken.jpg")) << item.myPhotoName.toStdString();
    }
    // Removing the keys lets later tests see the default workers and budget again.
    settings.removeObjectForKey(QStringLiteral("BatchWorkers"));
    settings.removeObjectForKey(QStringLiteral("BatchMemoryBudget"));
}

TEST_F(BrowserTest, RenamingModeListsFilesThatAreNoPicturesForRenamingOnly)
{
    // Renaming mode is selected before choosing, so the panel and the entries follow the renaming
    // rules.
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("fileRenaming"));
    const QString text = textFile(QStringLiteral("notes.txt"), "hello");
    const QString photo = picture(QStringLiteral("IMG_1.JPG"), 400, 300);
    choose({text, photo});

    ASSERT_EQ(panels->openRequests().size(), 1);
    EXPECT_EQ(panels->openRequests().first().message, QStringLiteral("*** Choose files to rename ***"));
    // With no allowed types, the panel offers files of any type.
    EXPECT_TRUE(panels->openRequests().first().allowedTypes.isEmpty());
    ASSERT_EQ(list().count(), 2);
    const cCollectionViewItem notes = list().itemAt(0);
    // A file that is no picture is marked for renaming and shown with the generic icon.
    EXPECT_EQ(notes.myRenameSelect, 1);
    EXPECT_EQ(notes.myPhoto, korv::Bundle::imageNamed(QStringLiteral("Generic")));
    EXPECT_EQ(notes.myPhotoOrientation, QStringLiteral("S"));
    EXPECT_TRUE(notes.myPhotoPxSize.isEmpty());
    const cCollectionViewItem image = list().itemAt(1);
    EXPECT_EQ(image.myRenameSelect, 0);
    // The picture still gets a thumbnail fitted to 94 (94 by 70). In this mode, though, it has no
    // size text and the square letter even though it is landscape.
    EXPECT_EQ(image.myPhoto.size(), QSize(94, 70));
    EXPECT_EQ(image.myPhotoOrientation, QStringLiteral("S"));
    EXPECT_TRUE(image.myPhotoPxSize.isEmpty());
}

// Each function is looked up under its key; choosing photos then shows the alert sheet with that
// function's title and opens no panel.
TEST_F(BrowserTest, FunctionsWithoutPhotosShowAnInfoSheetInsteadOfThePanel)
{
    struct Case {
        const char* key;
        const char* title;
    };
    for (const Case& c : {Case{"batchSort", "Batch sort photos and files."},
                          Case{"batchQR", "Generate a QR and '128' code."}}) {
        SCOPED_TRACE(c.key);
        cSelectedFunction::sharedModel().setMyString(QLatin1String(c.key));
        // Turned on each round so the round can show that the info sheet turns it off again.
        setState(browser().cbShowPreview, 1);
        browser().hChoosePhotos(nullptr);
        EXPECT_EQ(list().count(), 0);
        EXPECT_EQ(state(browser().cbShowPreview), 0);
        EXPECT_EQ(browser().tfHTMLAlertTitle->text(), QLatin1String(c.title));
        EXPECT_TRUE(browser().wwAlertWindow->isVisible());
        // Hiding the sheet lets the next round's showing be checked afresh.
        browser().wwAlertWindow->hide();
    }
    // Only the info text of the last round is checked; both rounds leave the panel unopened.
    EXPECT_TRUE(browser().tfHTMLAlertInfo->text().startsWith(QLatin1String("\nYou don't have to select")));
    EXPECT_TRUE(panels->openRequests().isEmpty());
}

TEST_F(BrowserTest, CancelledPanelAddsNothing)
{
    // Each cancel answers exactly one panel, so both calls open a panel and neither adds an entry.
    panels->answerCancel();
    browser().hChoosePhotos(nullptr);
    panels->answerCancel();
    browser().hInsertPhotos(nullptr);
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(panels->openRequests().size(), 2);
}

// hInsertPhotos adds b after a while the current row stays at 0. The 300x200 TIFF is listed as
// landscape within the 94-pixel box.
TEST_F(BrowserTest, InsertedPhotosAreListedWithoutMovingTheSelection)
{
    const QString a = picture(QStringLiteral("a.png"), 30, 60);
    choose({a});
    const QString b = picture(QStringLiteral("b.tif"), 300, 200);
    panels->answer({b});
    browser().hInsertPhotos(nullptr);
    ASSERT_EQ(list().count(), 2);
    EXPECT_EQ(list().itemAt(1).myPhotoOrientation, QStringLiteral("L"));
    EXPECT_TRUE(list().itemAt(1).myPhotoPxSize.startsWith(QLatin1String("300x200px | ")));
    EXPECT_LE(std::max(list().itemAt(1).myPhoto.width(), list().itemAt(1).myPhoto.height()), 94);
    EXPECT_EQ(browser().myPhotoCollectionView->currentIndex().row(), 0);
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("2"));
}

// A JPEG cut short in its pixels, large enough for its thumbnail to be decoded at an eighth of
// its size: whichever way it joins the list, alone or with other photos, it shows the warning
// sign with "damaged file" in its tool tip, never a thumbnail with a grey or smeared part.
TEST_F(BrowserTest, AJpegCutShortShowsTheWarningSignHoweverItIsAdded)
{
    const QString whole = file(QStringLiteral("whole.jpg"));
    // The fixed seed makes the plasma picture the same on each run. At 1200x900, an eighth is 150
    // by 113, which is still above the 94-pixel box.
    korv::test::convert({QStringLiteral("-seed"), QStringLiteral("7"), QStringLiteral("-size"), QStringLiteral("1200x900"),
                         QStringLiteral("plasma:fractal"), QStringLiteral("-quality"), QStringLiteral("90"), whole});
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Keeping half the bytes cuts the JPEG inside its pixel data.
    const QString cut = textFile(QStringLiteral("cut.jpg"), source.read(source.size() / 2));
    const QString other = picture(QStringLiteral("other.jpg"), 400, 300);
    struct Case {
        const char* name;
        std::function<void()> add;
    };
    // Each way of adding goes through a different handler: choosing, inserting through a panel, or
    // dropping. The second case surrounds the cut file with a good JPEG and its own whole
    // original.
    const Case cases[] = {
        {"added alone", [&] { choose({cut}); }},
        {"added with others", [&] { choose({other, cut, whole}); }},
        {"inserted alone",
         [&] {
             panels->answer({cut});
             browser().hInsertPhotos(nullptr);
         }},
        {"dropped alone", [&] { browser().hDroppedPhotos({cut}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browser().hRemoveAllPhoto(nullptr);
        c.add();
        // The row is found by name because the second case puts the cut file at row 1.
        const int row = int(names().indexOf(QStringLiteral("cut.jpg")));
        ASSERT_GE(row, 0);
        EXPECT_EQ(list().itemAt(row).problem, QStringLiteral("damaged file"));
        EXPECT_TRUE(list().itemAt(row).myPhoto.isNull());
        // The tool tip is the path, a line break, then the problem text.
        EXPECT_EQ(list().index(row).data(Qt::ToolTipRole).toString(), cut + QStringLiteral("\ndamaged file"));
        // The whole original and the other photo must carry no problem.
        for (int i = 0; i < list().count(); ++i)
            if (i != row)
                EXPECT_TRUE(list().itemAt(i).problem.isEmpty()) << list().itemAt(i).myPhotoName.toStdString();
    }
}

// Sorting acts only when an entry is selected. It ignores case, so a, B, c comes out, where a
// plain code-point order would put B first.
TEST_F(BrowserTest, SortingIgnoresCaseAndNeedsASelection)
{
    const QString c = picture(QStringLiteral("c.jpg"), 10, 10);
    const QString a = picture(QStringLiteral("a.jpg"), 10, 10);
    const QString b = picture(QStringLiteral("B.jpg"), 10, 10);
    choose({c, a, b});
    browser().myPhotoCollectionView->selectionModel()->clearSelection();
    // With nothing selected, the A-Z order leaves the list as chosen.
    browser().setSortingModeAz(nullptr);
    EXPECT_EQ(names(), (QStringList{"c.jpg", "a.jpg", "B.jpg"}));

    browser().myPhotoCollectionView->selectionModel()->select(list().index(1), QItemSelectionModel::ClearAndSelect);
    browser().setSortingModeAz(nullptr);
    EXPECT_EQ(names(), (QStringList{"a.jpg", "B.jpg", "c.jpg"}));
    // Entry a was selected at row 1 and is at row 0 after sorting, so the selection follows the
    // entry.
    EXPECT_EQ(browser().myPhotoCollectionView->selectionModel()->selectedIndexes().value(0).row(), 0);
    browser().setSortingModezA(nullptr);
    EXPECT_EQ(names(), (QStringList{"c.jpg", "B.jpg", "a.jpg"}));
}

TEST_F(BrowserTest, RemovingEntriesUpdatesTheCount)
{
    choose({picture(QStringLiteral("a.png"), 10, 10), picture(QStringLiteral("b.png"), 10, 10),
            picture(QStringLiteral("c.png"), 10, 10)});
    browser().myPhotoCollectionView->selectionModel()->select(list().index(1), QItemSelectionModel::ClearAndSelect);
    // Only the selected b is removed and the count text follows it.
    browser().hRemoveSelectedObject(nullptr);
    EXPECT_EQ(names(), (QStringList{"a.png", "c.png"}));
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("2"));

    browser().myPhotoCollectionView->selectionModel()->clearSelection();
    // With nothing selected, this remove does nothing.
    browser().hRemoveSelectedPhotoObject();
    EXPECT_EQ(list().count(), 2);

    // Removing everything turns the preview box off and puts the empty placeholder picture in the
    // preview.
    setState(browser().cbShowPreview, 1);
    browser().hRemoveAllPhoto(nullptr);
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("0"));
    EXPECT_EQ(state(browser().cbShowPreview), 0);
    EXPECT_EQ(korv::imageOf(browser().myTemplatePreview), korv::Bundle::imageNamed(QStringLiteral("BasisEmpty.png")));

    // a.png is still on disk, so it can be chosen again. Since choosing makes the first row
    // current, the following remove empties the list once more.
    choose({file(QStringLiteral("a.png"))});
    browser().hRemoveSelectedObject(nullptr);
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("0"));
    EXPECT_EQ(korv::imageOf(browser().myTemplatePreview), korv::Bundle::imageNamed(QStringLiteral("BasisEmpty.png")));
}

TEST_F(BrowserTest, ReplacingTheSelectedEntryKeepsItsPlace)
{
    choose({picture(QStringLiteral("a.png"), 10, 10), picture(QStringLiteral("b.png"), 10, 10)});
    const QString moved = picture(QStringLiteral("moved.png"), 20, 40);
    browser().myPhotoCollectionView->selectionModel()->select(list().index(0), QItemSelectionModel::ClearAndSelect);
    // The moved file takes row 0 in place of a. At 20x40 it is portrait, and the count stays 2.
    browser().hReplaceSelectedPhotoObject(moved);
    EXPECT_EQ(names(), (QStringList{"moved.png", "b.png"}));
    EXPECT_EQ(list().itemAt(0).myPhotoOrientation, QStringLiteral("P"));
    EXPECT_EQ(list().itemAt(0).myPhotoDescription, moved);
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("2"));
}

TEST_F(BrowserTest, MarkAllSetsEveryEntryAndTheBoxShowsTheMarks)
{
    choose({picture(QStringLiteral("a.png"), 10, 10), picture(QStringLiteral("b.png"), 10, 10),
            picture(QStringLiteral("c.png"), 10, 10)});
    // The box is tri-state: 1 when every entry is marked, -1 when only some are, and 0 when none
    // is.
    EXPECT_EQ(state(browser().cbPhotoToProcess), 1);
    list().setData(list().index(0), Qt::Unchecked, PhotoListModel::MarkRole);
    list().setData(list().index(2), Qt::Unchecked, PhotoListModel::MarkRole);
    EXPECT_EQ(list().itemAt(0).myPhotoSelect, 0);
    EXPECT_EQ(state(browser().cbPhotoToProcess), -1);
    list().setData(list().index(1), Qt::Unchecked, PhotoListModel::MarkRole);
    EXPECT_EQ(state(browser().cbPhotoToProcess), 0);

    setState(browser().cbPhotoToProcess, 1);
    // The handler copies the box's state to every entry, both for on and for off.
    browser().hProcessAllPhotoFlag(browser().cbPhotoToProcess);
    for (const cCollectionViewItem& item : list().arrangedObjects())
        EXPECT_EQ(item.myPhotoSelect, 1);
    setState(browser().cbPhotoToProcess, 0);
    browser().hProcessAllPhotoFlag(browser().cbPhotoToProcess);
    for (const cCollectionViewItem& item : list().arrangedObjects())
        EXPECT_EQ(item.myPhotoSelect, 0);
}

TEST_F(BrowserTest, DraggingReordersAndIgnoresStaleIndexes)
{
    struct Case {
        QList<int> dragged;
        int dropIndex;
        QStringList order;
    };
    const QStringList start{"a.png", "b.png", "c.png", "d.png"};
    // Each row gives the dragged rows, the drop row and the expected order. The drop row counts in
    // the list after the dragged entries are taken out. Take {0} at 2: a,b,c,d minus a is b,c,d,
    // and inserting at 2 gives b,c,a,d. Row 4 is the end of the list, while 9, -1, 7 and an empty
    // drag leave the order unchanged. Each of these drops still reports success.
    const QList<Case> table{
        {{0}, 2, {"b.png", "c.png", "a.png", "d.png"}},
        {{3}, 1, {"a.png", "d.png", "b.png", "c.png"}},
        {{0}, 4, {"b.png", "c.png", "d.png", "a.png"}},
        {{0}, 0, start},
        {{1, 2}, 0, {"b.png", "c.png", "a.png", "d.png"}},
        {{7}, 1, start},
        {{-1}, 1, start},
        {{0}, 9, start},
        {{}, 1, start},
    };
    QStringList paths;
    for (const QString& name : start)
        paths << picture(name, 10, 10);
    for (const Case& c : table) {
        browser().hRemoveAllPhoto(nullptr);
        // The list is rebuilt each round, so every row starts from a, b, c, d.
        choose(paths);
        // The drop reads the indexes as the drag wrote them, stale ones included.
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << c.dragged;
        QMimeData data;
        data.setData(PhotoListModel::indexesMimeType(), bytes);
        EXPECT_TRUE(list().dropMimeData(&data, Qt::CopyAction, c.dropIndex, 0, QModelIndex()));
        EXPECT_EQ(names(), c.order) << "drop at " << c.dropIndex;
        EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("4"));
    }

    // A drag made by the view carries the selected rows; a drop on an entry lands there.
    std::unique_ptr<QMimeData> dragged(list().mimeData({list().index(3)}));
    // With row -1 and entry 0 as the parent, d lands at row 0.
    EXPECT_TRUE(list().dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, list().index(0)));
    EXPECT_EQ(names(), (QStringList{"d.png", "a.png", "b.png", "c.png"}));
    QMimeData foreign;
    foreign.setText(QStringLiteral("a.png"));
    // Data without the list's own index type is refused.
    EXPECT_FALSE(list().dropMimeData(&foreign, Qt::CopyAction, 0, 0, QModelIndex()));

    // Dropped on the view, onto the first entry, the entry moves there and none is lost.
    QListView* view = browser().myPhotoCollectionView;
    // The window is sized, shown and its events processed so the view lays out its entries and
    // visualRect gives real places.
    nib->window()->resize(1200, 800);
    nib->window()->show();
    QCoreApplication::processEvents();
    std::unique_ptr<QMimeData> third(list().mimeData({list().index(2)}));
    const QPoint onFirst = view->visualRect(list().index(0)).center();
    QDragEnterEvent move(onFirst, Qt::CopyAction | Qt::MoveAction, third.get(), Qt::LeftButton, Qt::NoModifier);
    // The drag enter comes before the drop, as in a real drag, so the view takes the drop that
    // follows.
    QCoreApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(QPointF(onFirst), Qt::CopyAction | Qt::MoveAction, third.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    // The list was d,a,b,c, and b dropped on the first entry's centre moves to row 0.
    EXPECT_EQ(names(), (QStringList{"b.png", "d.png", "a.png", "c.png"}));
}

// Dragged entries dropped on the view between two entries land in that place: the drag's
// events go to the list's viewport at a point in the gap, as a drag from the view sends them.
// The list shows three entries a line, so d starts the second line.
TEST_F(BrowserTest, AnEntryDroppedBetweenTwoEntriesLandsThere)
{
    const QStringList start{"a.png", "b.png", "c.png", "d.png"};
    QStringList paths;
    for (const QString& name : start)
        paths << picture(name, 10, 10);
    QListView* view = browser().myPhotoCollectionView;
    // The size matches the drag test above, giving three entries on a line, which the asserts
    // below confirm each round.
    nib->window()->resize(1200, 800);
    nib->window()->show();
    const auto cell = [&](int row) { return view->visualRect(list().index(row)); };
    // The gap between the entries at two rows of one line, half-way across, at their middles.
    const auto between = [&](int left, int right) {
        return QPoint((cell(left).right() + cell(right).left()) / 2, cell(left).center().y());
    };
    struct Case {
        const char* place;
        int dragged;
        std::function<QPoint()> point;
        QStringList order;
    };
    // The first two cases drop on the same gap after a, from after the gap (d) and from just past
    // it (c). Dropping b into the gap just before itself, or dropping below every entry, leaves
    // the order unchanged.
    const QList<Case> table{
        {"d between a and b", 3, [&] { return between(0, 1); }, {"a.png", "d.png", "b.png", "c.png"}},
        {"c between a and b", 2, [&] { return between(0, 1); }, {"a.png", "c.png", "b.png", "d.png"}},
        {"d between b and c", 3, [&] { return between(1, 2); }, {"a.png", "b.png", "d.png", "c.png"}},
        {"a between b and c", 0, [&] { return between(1, 2); }, {"b.png", "a.png", "c.png", "d.png"}},
        {"b between a and b", 1, [&] { return between(0, 1); }, start},
        {"a after c, at the end of the first line", 0,
         [&] { return QPoint(cell(2).right() + 6, cell(2).center().y()); }, {"b.png", "c.png", "a.png", "d.png"}},
        {"b before d, at the start of the second line", 1, [&] { return QPoint(1, cell(3).center().y()); },
         {"a.png", "c.png", "b.png", "d.png"}},
        {"a after d, at the end of the list", 0,
         [&] { return QPoint(cell(3).right() + 6, cell(3).center().y()); }, {"b.png", "c.png", "d.png", "a.png"}},
        {"d below every entry", 3, [&] { return cell(0).bottomLeft() + QPoint(0, 400); }, start},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.place);
        browser().hRemoveAllPhoto(nullptr);
        choose(paths);
        // Events are processed after refilling so visualRect reflects the new layout before the
        // points are worked out.
        QCoreApplication::processEvents();
        ASSERT_EQ(cell(2).top(), cell(0).top());
        ASSERT_GT(cell(3).top(), cell(2).top());
        const QPoint place = c.point();
        // The point is on no entry.
        ASSERT_FALSE(view->indexAt(place).isValid());
        std::unique_ptr<QMimeData> dragged(list().mimeData({list().index(c.dragged)}));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(place, actions, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(place, actions, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        // An accepted move shows the view will take the drop at that point.
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(place), actions, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        EXPECT_EQ(names(), c.order);
        EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("4"));
    }
}

// The single-shot timer can only have run before hDroppedPhotos returns, so sawFilling being true
// shows that filling spins the event loop. It also shows the timer's changes came while isFilling
// was true.
TEST_F(BrowserTest, ListChangesWaitWhileTheListFills)
{
    const QStringList paths{picture(QStringLiteral("a.png"), 10, 10), picture(QStringLiteral("b.png"), 10, 10),
                            picture(QStringLiteral("c.png"), 10, 10)};
    const QString late = picture(QStringLiteral("late.png"), 10, 10);
    bool sawFilling = false;
    QTimer::singleShot(0, [&] {
        sawFilling = browser().isFilling();
        browser().hRemoveAllPhoto(nullptr);
        browser().hDroppedPhotos({late});
    });
    browser().hDroppedPhotos(paths);
    EXPECT_TRUE(sawFilling);
    // a, b and c stay and late.png follows them, so the remove-all made while filling does not
    // clear the entries being added.
    EXPECT_EQ(names(), (QStringList{"a.png", "b.png", "c.png", "late.png"}));
    EXPECT_EQ(browser().tfImageCount->text(), QStringLiteral("4"));
}

}  // namespace
