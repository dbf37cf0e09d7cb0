// The upload to the photo library in the real main window, driven by clicks and typing, with
// the library in its default folder under the test's private home.
#include "BatchTestSupport.h"

#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/ArrayController.h"
#include "platform/ui/UserDefaults.h"
#include "services/cPhotosLink.h"
#include "services/cToolBox.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QListView>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

using korv::platform::PhotoAlbum;
using korv::platform::PhotoAsset;
using korv::platform::PhotoLibrary;
using korv::test::exiftoolRead;
using korv::test::sha256;

namespace {

// Each test starts from an empty library in its default folder, with the window at 1400 × 900 and
// the program's quit-on-last-window behaviour wired up.
class UploadWindow : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        // Earlier tests of this process may have left a library in the private home.
        korv::platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("PhotoLibraryFolder"));
        korv::platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("PhotoLibraryAccess"));
        QDir(libraryRoot()).removeRecursively();
        BatchWindow::SetUp();
        nib->window()->resize(1400, 900);
        launch();
        // As the program does: when its last window has closed, it empties the scratch folder and
        // quits.
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &nib->appDelegate, [this] {
            if (nib->appDelegate.applicationShouldTerminateAfterLastWindowClosed())
                QCoreApplication::quit();
        });
        // This lets the events queued by launch() run before a test body starts clicking.
        QCoreApplication::processEvents();
    }

    static QString libraryRoot()
    {
        // The library lives under the Pictures folder of the test's private home, which SetUp also
        // deletes.
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Korvalume Library");
    }
    cPhotosLink& link() { return nib->photosLink; }
    PhotoLibrary& library() { return *link().library(); }

    // The program's event loop runs the steps and turns until the program quits, as it does
    // once its last window has closed. A loop that never ends fails the test.
    void runUntilTheProgramQuits(const std::function<void()>& steps)
    {
        // The flag starts true and turns false only when the two-minute timer fires; the timer
        // also quits the loop, so a hang ends exec() and fails the assertion instead of blocking
        // the run.
        bool quit = true;
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [&quit] {
            quit = false;
            QCoreApplication::quit();
        });
        stuck.start(std::chrono::minutes(2));
        // Queued with a zero delay, the steps run inside exec()'s loop, so the events they cause
        // are handled by the same loop that the quit ends.
        QTimer::singleShot(0, nib->window(), steps);
        QCoreApplication::exec();
        ASSERT_TRUE(quit) << "the program did not quit";
    }
    // Ctrl+Q closes the window, as the person's keys do. A desktop hands the focus back to the
    // window when a sheet goes; the offscreen platform leaves it with the hidden sheet.
    void pressQuitKeys()
    {
        QApplication::setActiveWindow(nib->window());
        QTest::keyClick(nib->window(), Qt::Key_Q, Qt::ControlModifier);
    }
    // A check box toggles where its box is drawn.
    void tick(QCheckBox* box)
    {
        ASSERT_TRUE(box && box->isVisible());
        // The click lands at (h/2, h/2), e.g. (10, 10) for a 20-pixel-high box; a box that was
        // already ticked gets unticked and fails the check.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        ASSERT_TRUE(box->isChecked());
    }
    void clickOn(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void typeInto(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field && field->isVisible()) << (field ? field->objectName().toStdString() : "no field");
        field->setFocus();
        // Ctrl+A and Delete clear the old text, so the typed text replaces it instead of joining
        // it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    void pickFileFunction(int index)
    {
        clickOn(gui().btnFileManagement);
        QComboBox* popUp = gui().pubFileManagementSelect;
        ASSERT_TRUE(popUp && popUp->isVisible());
        popUp->setFocus();
        // Home goes to the first item and each Down moves one on, so index 2 is Home, Down, Down;
        // the assertion catches keys that land elsewhere.
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        ASSERT_EQ(popUp->currentIndex(), index);
    }
    void showUploadTab()
    {
        pickFileFunction(0);
        QTabBar* tabs = gui().mySortTabView->tabBar();
        ASSERT_TRUE(tabs->isVisible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        ASSERT_EQ(gui().mySortTabView->currentIndex(), 2);
        // value_or gives an empty string when no function is set, so the comparison fails instead
        // of throwing.
        ASSERT_EQ(cSelectedFunction::sharedModel().myString().value_or(QString()), "batchUploadPhotos");
    }
    QStringList shownAlbums()
    {
        QStringList names;
        QTableWidget* table = link().myPhotosTableView();
        // A null table gives an empty list; column 0 holds the album name.
        for (int row = 0; table && row < table->rowCount(); ++row)
            names << table->item(row, 0)->text();
        return names;
    }
    void clickAlbum(const QString& name)
    {
        QTableWidget* table = link().myPhotosTableView();
        ASSERT_TRUE(table && table->isVisible());
        const int row = int(shownAlbums().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        // The item is scrolled into view first, so its visual rectangle lies inside the viewport
        // the click goes to.
        table->scrollToItem(table->item(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 0)).center());
        ASSERT_EQ(link().selectedAlbumTitle(), name);
    }
    void makeAlbumWithTheSheet(const QString& name)
    {
        clickOn(link().btnNewPhotosAlbum);
        ASSERT_TRUE(link().wwPhotosAlbumWindow->isVisible());
        typeInto(link().tfPhotosAlbumName, name);
        clickOn(link().btnPhotosAlbumOK);
        // The sheet closing after OK shows that the name was taken.
        ASSERT_FALSE(link().wwPhotosAlbumWindow->isVisible());
    }
    QString camera(const QString& name)
    {
        korv::test::makeCameraJpeg(photos() + name, 120, 90);
        return photos() + name;
    }
    QString text(const QString& name)
    {
        QFile file(photos() + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shopping list\n");
        return photos() + name;
    }
    void addWithButton(const QStringList& paths)
    {
        // The text file joins the list as the renaming function takes files.
        pickFileFunction(2);
        panels->answer(paths);
        clickOn(nib->collectionViewController.btnChoosePhotos);
        // Every path, the text file included, must reach the list.
        ASSERT_EQ(nib->photoList.count(), int(paths.size()));
    }
    static QStringList scratchItems()
    {
        // Hidden entries are included, so dot files left in the scratch folder also count.
        return QDir(cToolBox::hGetTempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(UploadWindow, ThreeMarkedPhotosGoIntoTheAlbumMadeThroughTheSheetAndTheCloseWaitsForTheLibrary)
{
    {
        // Albums that are there before the program looks.
        const std::shared_ptr<PhotoLibrary> earlier = PhotoLibrary::openFolder(libraryRoot());
        earlier->addAlbumForTesting(QStringLiteral("Album 10"), PhotoAlbum::Subtype::Regular);
        // The expected order puts "album 2" before "Album 10", which plain code-point order would
        // not, and lists the shared album alongside the regular one.
        earlier->addAlbumForTesting(QStringLiteral("album 2"), PhotoAlbum::Subtype::Shared);
    }
    const QStringList files{camera(QStringLiteral("IMG_1.jpg")), camera(QStringLiteral("IMG_2.jpg")),
                            camera(QStringLiteral("IMG_3.jpg")), text(QStringLiteral("notes.txt"))};
    QStringList sums;
    // These checksums of the sources are compared at the end to show that the upload left them
    // unchanged.
    for (const QString& file : files)
        sums << sha256(file);
    addWithButton(files);
    for (int row = 0; row < 4; ++row)
        ASSERT_GT(nib->photoList.itemAt(row).myPhotoSelect, 0) << row;
    // The text file is in the list for renaming only.
    ASSERT_EQ(nib->photoList.itemAt(3).myRenameSelect, 1);

    showUploadTab();
    EXPECT_EQ(shownAlbums(), (QStringList{"album 2", "Album 10"}));
    makeAlbumWithTheSheet(QStringLiteral("Holiday"));
    // QTRY_COMPARE polls, since the table may be refreshed after the pending changes finish.
    link().waitForPendingChanges();
    QTRY_COMPARE(shownAlbums(), (QStringList{"album 2", "Album 10", "Holiday"}));
    clickAlbum(QStringLiteral("Holiday"));
    typeInto(link().tfAddKeyword, QStringLiteral("a; b"));
    typeInto(link().tfAddTitle, QStringLiteral("T"));
    tick(link().cbAddToFavorite);
    // The field is left empty; the summary at the end names the library folder as the destination.
    ASSERT_EQ(gui().tfImageDestinationFolder->text(), QString());

    // The person closes the window as soon as the run has begun.
    library().delayChanges(std::chrono::milliseconds(20));
    runUntilTheProgramQuits([this] {
        // Because it is queued before the click, it fires once the click has been handled and
        // control is back in the loop, so the quit keys come after the run has begun.
        QTimer::singleShot(0, nib->window(), [this] { pressQuitKeys(); });
        clickOn(gui().btnProcessPhotos);
    });
    EXPECT_FALSE(nib->window()->isVisible());

    // The close waited: every import is done and the scratch folder is empty.
    const QList<PhotoAlbum> holiday = [this] {
        QList<PhotoAlbum> found;
        for (const PhotoAlbum& album : library().albums(PhotoAlbum::Subtype::Regular))
            if (album.title == QLatin1String("Holiday"))
                found << album;
        return found;
    }();
    ASSERT_EQ(holiday.size(), 1);
    const QStringList members = library().members(holiday.first().localIdentifier);
    ASSERT_EQ(members.size(), 3);
    QStringList names;
    for (const QString& id : members) {
        const PhotoAsset asset = *library().asset(id);
        names << asset.fileName;
        EXPECT_TRUE(asset.favorite);
        const QJsonObject tags = exiftoolRead(asset.filePath);
        EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("T"));
        EXPECT_EQ(tags.value(QStringLiteral("IPTC:Keywords")).toArray().size(), 2);
        // The album folder holds a link for each member, pointing at the asset's file.
        EXPECT_EQ(QFileInfo(libraryRoot() + QStringLiteral("/Albums/Holiday/") + asset.fileName).symLinkTarget(),
                  asset.filePath);
    }
    EXPECT_EQ(names, (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
    // There are three assets in all, because the text file was not imported.
    EXPECT_EQ(library().assets().size(), 3);
    EXPECT_TRUE(scratchItems().isEmpty()) << scratchItems().join(QLatin1Char(' ')).toStdString();
    for (int i = 0; i < int(files.size()); ++i)
        EXPECT_EQ(sha256(files[i]), sums[i]) << files[i].toStdString();
    // The summary says three, not four, because it counts only the photos.
    EXPECT_EQ(runSummary(), QStringLiteral("3 photos written to ") + libraryRoot() + QLatin1Char('/'));
}

TEST_F(UploadWindow, WithNoAlbumSelectedThePhotosGoOutsideAnyAlbumAndFailuresShowInTheAlert)
{
    addWithButton({camera(QStringLiteral("IMG_4.jpg")), camera(QStringLiteral("IMG_5.jpg"))});
    showUploadTab();
    EXPECT_TRUE(shownAlbums().isEmpty());
    // Favourite changes are set to fail with this message; the imports still happen, as the asset
    // count below shows.
    library().failChanges(PhotoLibrary::ChangeKind::Favorite, QStringLiteral("the flag is refused"));
    tick(link().cbAddToFavorite);
    korv::test::LogCapture log;
    clickOn(gui().btnProcessPhotos);

    EXPECT_TRUE(library().albums().isEmpty());
    EXPECT_EQ(library().assets().size(), 2);
    // Two lines are expected, one for each photo whose favourite change was refused.
    EXPECT_EQ(log.lines().count(QStringLiteral("Failed to add comment: the flag is refused")), 2);
    EXPECT_EQ(alertTitle(), QStringLiteral("Some photos were not processed."));
    // The alert is checked for IMG_4's source path and for how far that photo got.
    EXPECT_TRUE(alertMessage().contains(
        photos() + QStringLiteral("IMG_4.jpg: added to the photo library, but not marked as favourite")))
        << alertMessage().toStdString();
}

TEST_F(UploadWindow, AnAlbumStillBeingMadeIsWaitedForWhenTheWindowCloses)
{
    showUploadTab();
    // A delay of 50 ms per change keeps the new album pending when Ctrl+Q is pressed straight
    // after the sheet.
    library().delayChanges(std::chrono::milliseconds(50));
    korv::test::LogCapture log;
    runUntilTheProgramQuits([this] {
        makeAlbumWithTheSheet(QStringLiteral("Late"));
        pressQuitKeys();
    });
    EXPECT_FALSE(nib->window()->isVisible());
    // One album afterwards shows that the close waited for it.
    EXPECT_EQ(library().albums().size(), 1);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Successfully created album: Late")));
}

}  // namespace
