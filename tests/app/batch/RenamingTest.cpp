// The renaming function and C-Actions on the real main window: new names previewed in the photo
// list or copied into the destination, C-Action files saved and imported, and the rename-action
// list renaming what the other runs write.
#include "BatchTestSupport.h"

#include "platform/paths/AtomicFile.h"
#include "platform/ui/ArrayController.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserDefaults.h"
#include "services/FileSystemOps.h"
#include "services/SupportFolders.h"
#include "services/cKeepNumber.h"
#include "support/Fixtures.h"

#include <QDialog>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <functional>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using korv::platform::ScriptedDialogs;
using korv::services::SupportFolders;

namespace {

const QString kTrimRecord = QStringLiteral("Strip\tKorvalume9\t3\t0\t\t\t\t\t0\t0\t1");

// Fixture on the real main window whose dialogs answer from a script. SetUp must run the base
// setup first so the window exists. Only then does it swap in the scripted panels and create the
// C-Actions folder. It also stores that folder in the user defaults under kCActionsKey, which is
// why the save and open panels are expected to offer it as their directory.
class Renaming : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        // setProvider hands back the provider it replaces; it is kept so TearDown can put it back
        // and later fixtures do not get scripted panels.
        m_previous = korv::platform::Dialogs::setProvider(panels);
        QDir().mkpath(cActions());
        korv::platform::UserDefaults::standard().setString(cActions(), SupportFolders::kCActionsKey);
    }
    void TearDown() override { korv::platform::Dialogs::setProvider(m_previous); }

    // output() ends with a slash, as the "plain" and "x_a.jpg" paths built on it show, so this
    // folder sits beside the destination, not inside it; C-Action files therefore never appear in
    // written() or everything().
    QString cActions() const { return output() + "../C-Actions"; }
    // Writes a camera JPEG of the given size into the photos folder and returns its full path; a
    // 400 by 300 photo resized to width 200 comes out 200 by 150.
    QString camera(const QString& name, int width = 400, int height = 300)
    {
        korv::test::makeCameraJpeg(photos() + name, width, height);
        return photos() + name;
    }
    // A five-byte file that is no image, returned by full path, so a run must also carry along
    // files it cannot decode.
    QString text(const QString& name)
    {
        QFile file(photos() + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
        return photos() + name;
    }
    // An unreadable or missing file gives an empty array, so it can only match an expected empty
    // content.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    korv::platform::ArrayController& list() { return nib->renameActions; }
    // Every file of the destination, hidden ones included: names that begin with "." and
    // left-over temporary files show.
    QStringList everything() const
    {
        // Sorted by name, so comparisons with a fixed list do not depend on directory order.
        return QDir(output()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // ---- A person's steps, as real input on visible controls ----------------------------------

    void click(QWidget* widget)
    {
        // The visibility check turns a click on a hidden or absent control into a failure instead
        // of a silent no-op; as a gtest ASSERT in a helper, it returns only from this helper.
        ASSERT_TRUE(widget && widget->isVisible()) << (widget ? widget->objectName().toStdString() : "null");
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Moves a pop-up to the item with its arrow keys.
    void pick(QComboBox* popUp, int index)
    {
        ASSERT_TRUE(popUp && popUp->isVisible());
        // Home puts the pop-up on index 0 whatever it showed, so the count of Down presses equals
        // the wanted index.
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        // Arrow keys skip or stop at items that cannot be chosen, so this check catches an index
        // that was never reached.
        ASSERT_EQ(popUp->currentIndex(), index);
    }
    void chooseRenaming()
    {
        click(gui().btnFileManagement);
        // Item 2 of the file-management pop-up selects the renaming function, confirmed through
        // the shared selected-function model rather than the pop-up's text.
        pick(gui().pubFileManagementSelect, 2);
        ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("fileRenaming"));
    }
    void chooseResize(int width)
    {
        click(gui().btnEditPhoto);
        // Item 8 of the edit pop-up together with the first scale and maximum types makes the run
        // a resize to the typed width.
        pick(gui().pubEditPhoto, 8);
        pick(gui().pubScaleType, 0);
        pick(gui().pubScaleMaxType, 0);
        type(gui().tfScaleMaxVal, QString::number(width));
    }
    void renamingTab(const QString& label)
    {
        QTabBar* bar = gui().tbvFileRenaming->tabBar();
        // Clicks the tab whose text matches; the check after the loop fails if no tab had that
        // label or the click did not select it.
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == label)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(korv::platform::labelOfSelectedTab(gui().tbvFileRenaming), label);
    }
    void type(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field && field->isVisible());
        // Select-all then Delete empties the field, so the typed keys replace its text and pass
        // through the field's validator one by one, as a person's would.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Space flips the checkbox whatever its state, so callers read the state first and toggle only
    // when it differs.
    void togglePreview() { QTest::keyClick(gui().cbShowPreview, Qt::Key_Space); }
    void choosePhotos(const QStringList& paths)
    {
        // The answer is queued before the click because the click opens the open panel, which
        // takes the queued paths.
        panels->answer(paths);
        click(nib->collectionViewController.btnChoosePhotos);
    }
    void importCAction(const QString& path)
    {
        panels->answer({path});
        click(gui().btnImportCAction);
    }
    // A C-Action file with the record, as another person may have shared it.
    QString cActionFile(const QString& name, const QString& record)
    {
        // Written straight into the C-Actions folder with no validation, so a record can hold
        // values the window's fields would refuse.
        const QString path = cActions() + '/' + name + ".c-action";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(record.toUtf8());
        return path;
    }
    void processByClick() { click(gui().btnProcessPhotos); }
    // Reads the display text of each row, which is where a preview puts the new names in place of
    // the file names.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < nib->photoList.rowCount(); ++row)
            names << nib->photoList.index(row).data().toString();
        return names;
    }

    // Shared, so the provider installed in SetUp and the fixture script the same object.
    std::shared_ptr<ScriptedDialogs> panels = std::make_shared<ScriptedDialogs>();

private:
    std::shared_ptr<korv::platform::DialogProvider> m_previous;
};

TEST_F(Renaming, TheWindowsObjectsShareOneRenameActionList)
{
    // All three views and the image handling point at the one controller, so an import seen in one
    // is seen in all.
    EXPECT_EQ(gui().cActionsTWMArrayController, &list());
    EXPECT_EQ(nib->imageHandling.cActionsTWMArrayController, &list());
    EXPECT_EQ(gui().tvcTWMActions->model(), &list());
    EXPECT_EQ(nib->form("vwFileManagementRename")->findChild<QWidget*>("btnAddTWMCActions"), nullptr);
    // An empty list stores as this marker, and renaming through an empty list yields an empty
    // name.
    EXPECT_EQ(gui().hGetTWMActionsToStore(), "NO ACTIONS");
    EXPECT_EQ(gui().hRenameTWMFile("/p/a.jpg", "a.jpg", {}), "");
}

TEST_F(Renaming, TheStripTabIsSavedAsACActionAndImportedIntoTheList)
{
    chooseRenaming();
    renamingTab("Strip");
    type(gui().tfStripNumberOfChar, "3");
    // The save panel's answer is queued first; the click takes it as the chosen path.
    panels->answer({cActions() + "/Trim.c-action"});
    click(gui().btnSaveCAction);

    // The last save request holds what the panel was asked to offer: name, folder and allowed
    // types.
    const korv::platform::SavePanelOptions asked = panels->saveRequests().last();
    EXPECT_EQ(asked.suggestedName, "StripFilename.c-action");
    EXPECT_EQ(asked.directory, cActions());
    EXPECT_EQ(asked.allowedTypes, QStringList{"c-action"});
    EXPECT_EQ(bytes(cActions() + "/Trim.c-action"), kTrimRecord.toUtf8());

    importCAction(cActions() + "/Trim.c-action");
    EXPECT_EQ(panels->openRequests().last().directory, cActions());
    ASSERT_EQ(list().count(), 1);
    // A list entry is the file's base name, a TAB, a run of 65 spaces, a TAB, then the record
    // exactly as read from the file.
    const QString entry = "Trim\t" + QString(65, ' ') + '\t' + kTrimRecord;
    EXPECT_EQ(list().arrangedObjects().first(), (QVariantMap{{"cActions", entry}}));
    EXPECT_EQ(gui().tvcTWMActions->model()->index(0, 0).data().toString(), entry);
    // Applied to "IMG_12.JPG", the Strip record with 3 removes "IMG" and leaves "_12.JPG".
    EXPECT_EQ(gui().hRenameTWMFile(photos() + "IMG_12.JPG", "IMG_12.JPG", list().arrangedObjects()), "_12.JPG");

    // Its stored form comes back with the presets' filler, after the entries there are.
    const QString stored = gui().hGetTWMActionsToStore();
    // The stored form drops the spaces between the two TABs and keeps the name and the record.
    EXPECT_EQ(stored, "Trim\t\t" + kTrimRecord);
    // Entries are separated by "\r"; the stored Trim entry is added after the one already there,
    // and the line without a known kind adds nothing, so the count goes from 1 to 2.
    gui().hLoadTWMActions(stored + "\rno kind here");
    ASSERT_EQ(list().count(), 2);
    // Loaded entries carry 46 spaces of filler, not the 65 of an import.
    EXPECT_EQ(list().arrangedObjects().last().value("cActions"), "Trim\t" + QString(46, ' ') + '\t' + kTrimRecord);
}

TEST_F(Renaming, EveryTabSavesItsRecordUnderItsOfferedName)
{
    chooseRenaming();
    struct Case {
        const char* tab;
        QLineEdit* field;
        const char* typed;
        const char* offered;
        QString record;
    };
    // Each row: the tab to select, the field to type into, the typed text, the file name the save
    // panel offers, and the exact bytes expected in the saved file.
    const Case cases[] = {
        {"Replace", gui().tfReplaceFindText, "day", "ReplaceFilename.c-action",
         "Replace\tKorvalume9\t0\t\t\t\tday\t"},
        {"Pre", gui().tfPrefixToAdd, "x_", "PrefixFilename.c-action", "Prefix\tKorvalume9\tx_\t\t0\t0"},
        {"Post", gui().tfPostfixToAdd, "_y", "PostfixFilename.c-action", "Postfix\tKorvalume9\t_y\t\t0\t0\t1"},
        {"Nr", gui().tfNumberingPrefixToAdd, "_", "NumberingFilename.c-action",
         "Numbering\tKorvalume9\t1\t_\t\t3\t0\t1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        renamingTab(c.tab);
        // Only the one field is typed per tab; every other field keeps whatever the window holds,
        // and those values are part of the expected record.
        type(c.field, c.typed);
        const QString path = cActions() + '/' + c.tab + ".c-action";
        panels->answer({path});
        click(gui().btnSaveCAction);
        EXPECT_EQ(panels->saveRequests().last().suggestedName, c.offered);
        EXPECT_EQ(bytes(path), c.record.toUtf8());
    }
    // A pasted TAB or line break cannot shift the record's fields.
    renamingTab("Pre");
    type(gui().tfPrefixToAdd, QString());
    // The pasted text holds a TAB and a line break; the field keeps them both.
    QGuiApplication::clipboard()->setText("a\tb\nc");
    QTest::keyClick(gui().tfPrefixToAdd, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(gui().tfPrefixToAdd->text(), "a\tb\nc");
    panels->answer({cActions() + "/Tab.c-action"});
    click(gui().btnSaveCAction);
    // In the written record each of them became a space, "a b c", so the record keeps its field
    // count.
    EXPECT_EQ(bytes(cActions() + "/Tab.c-action"), "Prefix\tKorvalume9\ta b c\t\t0\t0");

    // Cancelled: nothing is written.
    const QStringList before = QDir(cActions()).entryList(QDir::Files);
    panels->answerCancel();
    click(gui().btnSaveCAction);
    EXPECT_EQ(QDir(cActions()).entryList(QDir::Files), before);
}

TEST_F(Renaming, ACActionThatCannotBeWrittenShowsAnAlertAndLeavesNoFile)
{
    chooseRenaming();
    renamingTab("Strip");
    // A regular file named "plain" in the destination makes "plain/Trim.c-action" a path under a
    // file, so creating it fails.
    QFile plain(output() + "plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString target = output() + "plain/Trim.c-action";
    korv::test::LogCapture log;
    panels->answer({target});
    click(gui().btnSaveCAction);
    EXPECT_EQ(alertTitle(), "C-Action not saved.");
    EXPECT_TRUE(gui().wwAlertWindow->isVisible());
    EXPECT_FALSE(QFileInfo::exists(target));
    // Only "plain" is in the destination afterward, so the failed save left no temporary file
    // behind.
    EXPECT_EQ(written(), QStringList{"plain"});
}

TEST_F(Renaming, ACActionFileThatIsNoSmallRegularFileIsRefusedByNameAndNothingWaits)
{
    chooseRenaming();
    const QString fifo = cActions() + "/Pipe.c-action";
    // A FIFO with no writer would block a reader indefinitely, and a link to /dev/zero never
    // reaches end of file; refusing both before reading is what keeps this from hanging.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = cActions() + "/Zero.c-action";
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    // 1024 * 1024 + 1 = 1048577 bytes, one byte over the 1 MB limit named in the message.
    const QString huge = cActionFile("Huge", QString(1024 * 1024 + 1, 'x'));
    const struct {
        QString path;
        const char* shown;
    } cases[] = {
        {fifo, "\xe2\x80\x9cPipe.c-action\xe2\x80\x9d: not a regular file"},
        {zero, "\xe2\x80\x9cZero.c-action\xe2\x80\x9d: not a regular file"},
        {huge, "\xe2\x80\x9cHuge.c-action\xe2\x80\x9d: the file is larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        importCAction(c.path);
        EXPECT_EQ(alertTitle(), "C-Action not loaded.");
        EXPECT_EQ(alertMessage(), "\nThe C-Action file could not be read:\n" + QString::fromUtf8(c.shown));
        EXPECT_EQ(list().count(), 0);
        // The alert is closed each round so the next import's title and message are read fresh.
        closeAlert();
    }
    // A good file after them loads as ever.
    importCAction(cActionFile("One", "Prefix\tKorvalume9\t1_\t\t0\t0"));
    // After three refusals the list is still usable: a valid file adds exactly one entry.
    EXPECT_EQ(list().count(), 1);
}

TEST_F(Renaming, TheNumberingWidthTakesNineDigitsAtMost)
{
    chooseRenaming();
    renamingTab("Nr");
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"2000000000", "2"}, {"9", "9"}, {"12", "1"}, {"x", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(gui().tfNumberingDigits, c.typed);
        EXPECT_EQ(gui().tfNumberingDigits->text(), c.kept);
    }
    // A shared file asking for more digits gets nine; the name comes at once.
    const QString photo = text("a.txt");
    // Starting the shared counter at "0" makes the numbered name predictable.
    cKeepNumber::sharedNumber().setMyNumberString("0");
    importCAction(cActionFile("Wide", "Numbering\tKorvalume9\t1\t_\t\t2000000000\t0\t1"));
    // The record asks for 2000000000 digits, but the name gets nine, "000000001", and renaming
    // works at once after the import.
    EXPECT_EQ(gui().hRenameTWMFile(photo, "a.txt", list().arrangedObjects()), "a_000000001.txt");
}

TEST_F(Renaming, TheSelectedEntryIsRemoved)
{
    chooseRenaming();
    importCAction(cActionFile("One", "Prefix\tKorvalume9\t1_\t\t0\t0"));
    importCAction(cActionFile("Two", "Prefix\tKorvalume9\t2_\t\t0\t0"));
    // A cancelled import adds nothing.
    panels->answerCancel();
    click(gui().btnImportCAction);
    ASSERT_EQ(list().count(), 2);

    // Nothing selected: nothing goes.
    click(gui().btnRemoveTWMCActions);
    ASSERT_EQ(list().count(), 2);

    QTableView* table = gui().tvcTWMActions;
    // Clicking the centre of row 1 selects the second entry, "Two", which the remove button then
    // takes away, leaving "One".
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    click(gui().btnRemoveTWMCActions);
    ASSERT_EQ(list().count(), 1);
    EXPECT_TRUE(list().arrangedObjects().first().value("cActions").toString().startsWith("One\t"));
}

TEST_F(Renaming, APreviewShowsTheNewNamesAndACopyRunWritesThem)
{
    chooseRenaming();
    const QString a = camera("a.jpg");
    const QString img = camera("IMG_12.jpg");
    const QString notes = text("notes.txt");
    choosePhotos({a, img, notes});
    ASSERT_EQ(nib->photoList.count(), 3);
    ASSERT_EQ(nib->photoList.itemAt(2).myRenameSelect, 1);
    // Hashes of the three sources before any run; comparing them afterward shows no run touched
    // the originals.
    const QString sums = korv::test::sha256(a) + korv::test::sha256(img) + korv::test::sha256(notes);

    renamingTab("Pre");
    type(gui().tfPrefixToAdd, "x_");
    gui().tfImageDestinationFolder->setText(output());
    // The preview checkbox is toggled only when it is not already on, since togglePreview flips
    // it.
    if (korv::platform::state(gui().cbShowPreview) != 1)
        togglePreview();
    ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);

    // Two preview runs give "x_a.jpg", not "x_x_a.jpg", so each preview renames from the original
    // names, not from the names shown.
    for (int run = 0; run < 2; ++run) {
        processByClick();
        EXPECT_EQ(shownNames(), (QStringList{"x_a.jpg", "x_IMG_12.jpg", "x_notes.txt"})) << run;
        EXPECT_TRUE(written().isEmpty());
        EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    }

    // Turning the preview off makes the next click a copy run into the destination.
    togglePreview();
    processByClick();
    EXPECT_EQ(written(), (QStringList{"x_IMG_12.jpg", "x_a.jpg", "x_notes.txt"}));
    EXPECT_EQ(runSummary(), "3 files copied to " + output());
    EXPECT_FALSE(gui().wwAlertWindow->isVisible());
    EXPECT_EQ(korv::test::sha256(output() + "x_a.jpg"), korv::test::sha256(a));
    EXPECT_EQ(bytes(output() + "x_notes.txt"), "notes");
    EXPECT_EQ(korv::test::sha256(a) + korv::test::sha256(img) + korv::test::sha256(notes), sums);
    // The photos folder still holds the original names, so a copy run renames only the copies.
    EXPECT_EQ(QDir(photos()).entryList(QDir::Files, QDir::Name), (QStringList{"IMG_12.jpg", "a.jpg", "notes.txt"}));
    EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 0);

    // A second run asks first; keeping both leaves the first copies as they are.
    QFile mine(output() + "x_a.jpg");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    // processAnswering returns the question shown and answers it; Cancel leaves the destination as
    // it was.
    EXPECT_EQ(processAnswering("Cancel"), "3 files in " + output() + " already have the names of this run's outputs.");
    EXPECT_EQ(written(), (QStringList{"x_IMG_12.jpg", "x_a.jpg", "x_notes.txt"}));
    // "Keep both" puts each copy under the next free name with "_2" before the extension and
    // leaves "mine" untouched.
    EXPECT_EQ(processAnswering("Keep both"), "3 files in " + output() + " already have the names of this run's outputs.");
    EXPECT_EQ(bytes(output() + "x_a.jpg"), "mine");
    EXPECT_EQ(written(), (QStringList{"x_IMG_12.jpg", "x_IMG_12_2.jpg", "x_a.jpg", "x_a_2.jpg", "x_notes.txt",
                                      "x_notes_2.txt"}));
    EXPECT_EQ(korv::test::sha256(output() + "x_a_2.jpg"), korv::test::sha256(a));
    EXPECT_EQ(bytes(output() + "x_notes_2.txt"), "notes");
    EXPECT_EQ(runSummary(),
              "3 files copied to " + output() + ". 3 files went under new names, as their names were taken.");
    // "Replace" puts the source's bytes back at x_a.jpg and writes no new names, so the count
    // stays at six.
    EXPECT_EQ(processAnswering("Replace"), "3 files in " + output() + " already have the names of this run's outputs.");
    EXPECT_EQ(korv::test::sha256(output() + "x_a.jpg"), korv::test::sha256(a));
    EXPECT_EQ(written().size(), 6);
    // The answer names each file replaced.
    EXPECT_EQ(runSummary(), "3 files copied to " + output() + ". " + a + " replaced " + output() + "x_a.jpg. " + img
                                + " replaced " + output() + "x_IMG_12.jpg. " + notes + " replaced " + output()
                                + "x_notes.txt.");

    // A preview first takes every earlier preview away, also from entries no longer marked.
    togglePreview();
    processByClick();
    ASSERT_EQ(shownNames(), (QStringList{"x_a.jpg", "x_IMG_12.jpg", "x_notes.txt"}));
    QCheckBox* markAll = nib->collectionViewController.cbPhotoToProcess;
    // Space flips the mark-all box; if that turned it on, a second Space turns it off, so no photo
    // is marked.
    QTest::keyClick(markAll, Qt::Key_Space);
    if (korv::platform::state(markAll) == 1)
        QTest::keyClick(markAll, Qt::Key_Space);
    ASSERT_EQ(nib->photoList.itemAt(0).myPhotoSelect, 0);
    processByClick();
    // With nothing marked, the preview still clears the names shown before, and every row shows
    // its own name again.
    EXPECT_EQ(shownNames(), (QStringList{"a.jpg", "IMG_12.jpg", "notes.txt"}));
}

// A preview run answers under the bar, and the new names are shown only while the renaming
// function is chosen with the live preview on.
TEST_F(Renaming, APreviewSaysWhatItShowedAndItsNamesGoWhenThePreviewDoes)
{
    chooseRenaming();
    choosePhotos({camera("a.jpg"), camera("IMG_12.jpg"), text("notes.txt")});
    renamingTab("Pre");
    type(gui().tfPrefixToAdd, "x_");
    const QStringList own{"a.jpg", "IMG_12.jpg", "notes.txt"};
    const QStringList renamed{"x_a.jpg", "x_IMG_12.jpg", "x_notes.txt"};
    // Turns the preview on only when it is off, so every round starts with it on.
    const auto previewOn = [this] {
        if (korv::platform::state(gui().cbShowPreview) != 1)
            togglePreview();
        ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    };
    struct Away {
        const char* name;
        std::function<void()> step;
    };
    // Each step moves away from a previewing renaming run; after any of them the list must show
    // the photos' own names again.
    const Away aways[] = {
        {"the live preview turned off", [this] { togglePreview(); }},
        {"an edit function chosen", [this] { chooseResize(100); }},
        {"the metadata function chosen",
         [this] {
             click(gui().btnFileManagement);
             pick(gui().pubFileManagementSelect, 1);
         }},
        {"the web gallery chosen", [this] { click(gui().btnExportHtml); }},
    };
    for (const Away& away : aways) {
        SCOPED_TRACE(away.name);
        // Renaming is chosen again each round because the previous step left another function or
        // the preview off.
        chooseRenaming();
        previewOn();
        processByClick();
        EXPECT_EQ(shownNames(), renamed);
        EXPECT_EQ(runSummary(), "3 new names shown in the list, no file copied");
        EXPECT_FALSE(gui().wwAlertWindow->isVisible());
        away.step();
        EXPECT_EQ(shownNames(), own);
    }
    EXPECT_TRUE(written().isEmpty());
}

// Something appears at a copy's new name right before the rename that puts the copy there: it
// stays as it is, and the copy takes the next free name and says so.
TEST_F(Renaming, AnItemThatAppearsAtANewNameJustBeforeTheCopyIsPlacedIsKept)
{
    chooseRenaming();
    const QString a = camera("a.jpg");
    choosePhotos({a});
    renamingTab("Pre");
    type(gui().tfPrefixToAdd, "x_");
    gui().tfImageDestinationFolder->setText(output());
    if (korv::platform::state(gui().cbShowPreview) == 1)
        togglePreview();
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link appears" : "a file appears");
        QDir(output()).removeRecursively();
        QDir().mkpath(output());
        // The hook runs right before the copy is placed, with the folder's descriptor and the name
        // used for placement.
        korv::services::setBeforePlacingForTesting([link](int folder, const QByteArray& name) {
            // The name in the folder, or a whole path where the placement goes by path.
            if (name.mid(name.lastIndexOf('/') + 1) != "x_a.jpg")
                return;
            if (link) {
                // A relative, dangling link; its target resolves against the destination folder,
                // which is why it reads back as output() + "elsewhere.jpg".
                ASSERT_EQ(::symlinkat("elsewhere.jpg", folder, name.constData()), 0);
                return;
            }
            // O_EXCL creates the file only if nothing is there yet, so the hook puts a new file at
            // the name.
            const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "APPEARED", 8), 8);
            ::close(fd);
        });
        processByClick();
        // The hook is cleared so later rounds and tests place files without interference.
        korv::services::setBeforePlacingForTesting({});

        if (link)
            EXPECT_EQ(QFileInfo(output() + "x_a.jpg").symLinkTarget(), output() + "elsewhere.jpg");
        else
            EXPECT_EQ(bytes(output() + "x_a.jpg"), "APPEARED");
        // everything() lists hidden files as well, so this also shows that no temporary file was
        // left behind.
        EXPECT_EQ(everything(), (QStringList{"x_a.jpg", "x_a_2.jpg"}));
        EXPECT_EQ(korv::test::sha256(output() + "x_a_2.jpg"), korv::test::sha256(a));
        EXPECT_EQ(runSummary(),
                  "1 file copied to " + output() + ". 1 file went under a new name, as its name was taken.");
        EXPECT_FALSE(gui().wwAlertWindow->isVisible());
    }
}

// "Replace" answered for both new names; another program then writes x_b.jpg again (unlinked
// and made anew, so that its inode number may come back) or edits it in place, right before the
// copy would swap it out: that file is kept, the copy takes the next free name, and the answer
// names the one file replaced.
TEST_F(Renaming, ReplaceKeepsAFileMadeAnewOrEditedSinceTheAnswer)
{
    chooseRenaming();
    const QString a = camera("a.jpg");
    const QString b = camera("b.jpg");
    choosePhotos({a, b});
    renamingTab("Pre");
    type(gui().tfPrefixToAdd, "x_");
    gui().tfImageDestinationFolder->setText(output());
    if (korv::platform::state(gui().cbShowPreview) == 1)
        togglePreview();
    for (const bool anew : {true, false}) {
        SCOPED_TRACE(anew ? "made anew" : "edited in place");
        QDir(output()).removeRecursively();
        QDir().mkpath(output());
        // Both names are taken by "ASKED" files before the run, so the run asks and is answered
        // "Replace".
        for (const char* name : {"x_a.jpg", "x_b.jpg"}) {
            QFile mine(output() + name);
            ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
            mine.write("ASKED");
            mine.close();
            // Setting both times an hour back gives the hook's later write a modification time
            // clearly different from the one seen when the answer was given.
            const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(output() + name).constData(), anHourAgo, 0), 0);
        }
        korv::services::setBeforePlacingForTesting([anew](int folder, const QByteArray& name) {
            if (name != "x_b.jpg")
                return;
            // Unlinking first and then creating with O_EXCL makes a new file at the name, possibly
            // with the same inode number; otherwise the existing file is opened and edited in
            // place.
            if (anew)
                ASSERT_EQ(::unlinkat(folder, name.constData(), 0), 0);
            const int fd = ::openat(folder, name.constData(), anew ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            // "THEIR" overwrites all five bytes of "ASKED" from offset 0, so the file reads
            // "THEIR" in both cases.
            EXPECT_EQ(::pwrite(fd, "THEIR", 5, 0), 5);
            ::close(fd);
        });
        EXPECT_EQ(processAnswering("Replace"), "2 files in " + output() + " already have the names of this run's outputs.");
        korv::services::setBeforePlacingForTesting({});
        // x_a.jpg was replaced as answered; x_b.jpg, changed after the answer, is kept and b's
        // copy goes to x_b_2.jpg.
        EXPECT_EQ(everything(), (QStringList{"x_a.jpg", "x_b.jpg", "x_b_2.jpg"}));
        EXPECT_EQ(korv::test::sha256(output() + "x_a.jpg"), korv::test::sha256(a));
        EXPECT_EQ(bytes(output() + "x_b.jpg"), "THEIR");
        EXPECT_EQ(korv::test::sha256(output() + "x_b_2.jpg"), korv::test::sha256(b));
        EXPECT_EQ(runSummary(), "2 files copied to " + output() + ". 1 file went under a new name, as its name was taken. "
                                    + a + " replaced " + output() + "x_a.jpg.");
    }
}

// "Replace" answered for x_a.jpg, which another program edits right before the copy is swapped
// in, while a third one moves the copy on from x_a.jpg right after the swap: the edited file
// cannot be swapped back, and it is kept under its own name; the answer says where it is.
TEST_F(Renaming, ASwapThatCannotBeUndoneKeepsTheEditedFileAndSaysWhere)
{
    chooseRenaming();
    const QString a = camera("a.jpg");
    choosePhotos({a});
    renamingTab("Pre");
    type(gui().tfPrefixToAdd, "x_");
    gui().tfImageDestinationFolder->setText(output());
    if (korv::platform::state(gui().cbShowPreview) == 1)
        togglePreview();
    QDir().mkpath(output());
    const QString onward = output() + "../onward/";
    QDir().mkpath(onward);
    {
        // The inner block closes the file before its times are set back, so the close does not
        // change the modification time again.
        QFile mine(output() + "x_a.jpg");
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("ASKED");
    }
    const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(output() + "x_a.jpg").constData(), anHourAgo, 0), 0);
    // The flag makes the edit happen on the first call for x_a.jpg only, even if the hook is
    // called again for that name.
    bool edited = false;
    korv::services::setBeforePlacingForTesting([&edited](int folder, const QByteArray& name) {
        if (name != "x_a.jpg" || edited)
            return;
        edited = true;
        const int fd = ::openat(folder, name.constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::pwrite(fd, "THEIR", 5, 0), 5);
        ::close(fd);
    });
    // Right after the swap this moves x_a.jpg, now the copy, into the onward folder, so undoing
    // the swap finds no file there.
    korv::platform::AtomicFile::setAfterSwapping([&onward](int folder, const QByteArray& name) {
        ASSERT_EQ(::renameat(folder, name.constData(), AT_FDCWD, QFile::encodeName(onward + "x_a.jpg").constData()), 0);
    });
    EXPECT_EQ(processAnswering("Replace"),
              "1 file in " + output() + " already has the name of one of this run's outputs.");
    korv::services::setBeforePlacingForTesting({});
    korv::platform::AtomicFile::setAfterSwapping({});
    // Only the edited file is left in the destination, under its own name, while the copy ended up
    // in the onward folder.
    EXPECT_EQ(everything(), QStringList{"x_a.jpg"});
    EXPECT_EQ(bytes(output() + "x_a.jpg"), "THEIR");
    EXPECT_EQ(korv::test::sha256(onward + "x_a.jpg"), korv::test::sha256(a));
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    // Zero-width spaces are removed from the alert text before matching, so the plain paths in the
    // expected text can match.
    EXPECT_TRUE(alertMessage().remove(QChar(0x200B)).contains(
        a + ": the output could not be written: the swap with x_a.jpg could not be undone (No such file or directory); "
            "the file that was there is kept as " + output() + "x_a.jpg"))
        << alertMessage().toStdString();
}

// A new name the folder cannot take: the photo is named with the system's reason.
TEST_F(Renaming, ANewNameTooLongForTheFolderIsNamedWithTheSystemsReason)
{
    chooseRenaming();
    const QString a = camera("a.jpg");
    choosePhotos({a});
    renamingTab("Pre");
    // 252 characters of prefix plus "a.jpg" make a 257-byte name, more than the usual 255-byte
    // limit on one name.
    type(gui().tfPrefixToAdd, QString(252, QLatin1Char('n')));
    gui().tfImageDestinationFolder->setText(output());
    if (korv::platform::state(gui().cbShowPreview) == 1)
        togglePreview();
    processByClick();
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    // The reason is the system's own error text for an over-long name.
    EXPECT_TRUE(alertMessage().remove(QChar(0x200B)).contains(a + ": the output could not be written: File name too long"))
        << alertMessage().toStdString();
    // Nothing is written for the failed photo, and no temporary file is left.
    EXPECT_TRUE(everything().isEmpty());
}

TEST_F(Renaming, ACopyRunNeedsADestinationAndAPreviewDoesNot)
{
    chooseRenaming();
    choosePhotos({camera("a.jpg")});
    renamingTab("Pre");
    type(gui().tfPrefixToAdd, "x_");
    gui().tfImageDestinationFolder->setText(QString());
    if (korv::platform::state(gui().cbShowPreview) == 1)
        togglePreview();
    processByClick();
    EXPECT_EQ(alertTitle(), "Missing destination.");
    EXPECT_TRUE(written().isEmpty());
    // The alert is closed before the preview run, whose check needs the alert window hidden.
    gui().closeApplicationAlertSheetObjC(nullptr);

    togglePreview();
    processByClick();
    EXPECT_EQ(shownNames(), QStringList{"x_a.jpg"});
    EXPECT_FALSE(gui().wwAlertWindow->isVisible());
}

TEST_F(Renaming, NewNamesFromTextsOfOutsideStayInsideTheDestination)
{
    chooseRenaming();
    choosePhotos({camera("a.jpg")});
    gui().tfImageDestinationFolder->setText(output());
    if (korv::platform::state(gui().cbShowPreview) == 1)
        togglePreview();
    renamingTab("Pre");
    // Prefixes taken from outside text: "../" gives ".._a.jpg" and "a/b" gives "a_ba.jpg", so each
    // slash becomes "_" and the name stays a single name inside the destination.
    for (const char* prefix : {"../", "a/b"}) {
        type(gui().tfPrefixToAdd, prefix);
        processByClick();
    }
    EXPECT_EQ(everything(), (QStringList{".._a.jpg", "a_ba.jpg"}));
    // The folder above the destination got no JPEG from either run.
    EXPECT_EQ(QDir(output() + "..").entryList({"*.jpg"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Renaming, ANewNameThatNamesNoFileCopiesNothing)
{
    chooseRenaming();
    // Stripping "x" from the whole names leaves "." and "..".
    choosePhotos({camera("x."), camera("x..")});
    gui().tfImageDestinationFolder->setText(output());
    if (korv::platform::state(gui().cbShowPreview) == 1)
        togglePreview();
    renamingTab("Strip");
    type(gui().tfStripChar, "x");
    // The preserve-extension box is turned off so the whole name, "x." and "x..", is stripped,
    // leaving "." and "..".
    QTest::keyClick(gui().btStripPreserveExtension, Qt::Key_Space);
    ASSERT_EQ(korv::platform::state(gui().btStripPreserveExtension), 0);
    korv::test::LogCapture log;
    processByClick();
    EXPECT_TRUE(everything().isEmpty());
    // Each of the two photos logs one "not renamed" line and one "not processed" line.
    EXPECT_EQ(log.lines().filter("not renamed").size(), 2) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.lines().filter("not processed, the rename actions make no usable file name").size(), 2);

    // The preview shows no new name for them, and says so.
    togglePreview();
    processByClick();
    // The preview leaves both rows under their own names and reports 0 new names.
    EXPECT_EQ(shownNames(), (QStringList{"x.", "x.."}));
    EXPECT_EQ(runSummary(), "0 new names shown in the list, no file copied. 2 files have no usable new name; the log "
                            "says why.");
}

TEST_F(Renaming, TheListRenamesWhatAnEditRunWrites)
{
    // Run as a resize: the list renames each output.
    addPhotos({camera("IMG_12.jpg"), camera("a.jpg")});
    chooseRenaming();
    importCAction(cActionFile("Trim", kTrimRecord));
    chooseResize(200);
    setOutput(output(), "jpeg");
    processByClick();
    // With the Trim entry, "IMG_12.jpg" becomes "_12.jpg" while "a.jpg" keeps its name.
    EXPECT_EQ(written(), (QStringList{"_12.jpg", "a.jpg"}));
    EXPECT_EQ(korv::test::identify(output() + "_12.jpg", "%w %h"), "200 150");

    // Numbering starts again with every run and counts the photos of the run.
    chooseRenaming();
    // Clearing the list first keeps the Trim entry from also applying to this run.
    list().removeAllObjects();
    importCAction(cActionFile("x", "Prefix\tKorvalume9\tx_\t\t0\t0"));
    importCAction(cActionFile("Nr", "Numbering\tKorvalume9\t1\t_\t\t2\t0\t1"));
    // The counter is set to 41, yet the names get 01 and 02: numbering starts again with each run,
    // two digits wide as the record asks, and counts the run's photos.
    cKeepNumber::sharedNumber().setMyNumberString("41");
    chooseResize(100);
    processByClick();
    EXPECT_TRUE(written().contains("x_IMG_12_01.jpg"));
    EXPECT_TRUE(written().contains("x_a_02.jpg"));
}

TEST_F(Renaming, TheListRenamesWhatAConversionWrites)
{
    addPhotos({camera("a.jpg")});
    chooseRenaming();
    importCAction(cActionFile("x", "Prefix\tKorvalume9\tx_\t\t0\t0"));
    // Item 3 of the file-management pop-up, with PNG as the output type, writes a converted copy;
    // the list's prefix still applies.
    pick(gui().pubFileManagementSelect, 3);
    setOutput(output(), "png");
    processByClick();
    EXPECT_EQ(written(), QStringList{"x_a.png"});
    EXPECT_EQ(korv::test::identify(output() + "x_a.png", "%m"), "PNG");
}

TEST_F(Renaming, ListNamesFromOutsideStayInsideTheDestinationOrFailThePhoto)
{
    addPhotos({camera("a.jpg")});
    chooseRenaming();
    importCAction(cActionFile("Up", "Prefix\tKorvalume9\t../\t\t0\t0"));
    chooseResize(100);
    setOutput(output(), "jpeg");
    processByClick();
    // The "../" prefix from the imported list becomes ".._" in a name inside the destination, as
    // it does for typed prefixes.
    EXPECT_EQ(everything(), QStringList{".._a.jpg"});
    EXPECT_TRUE(QDir(output() + "..").entryList({"*.jpg"}, QDir::Files | QDir::Hidden).isEmpty());

    // A list that leaves no usable name fails the photo; nothing is written for it.
    addPhotos({camera("x..")});
    chooseRenaming();
    list().removeAllObjects();
    // This Strip record leaves "x.." with no usable name, while "a.jpg" keeps its own name.
    importCAction(cActionFile("All", "Strip\tKorvalume9\t0\t0\tx\t\t\t\t0\t0\t0"));
    chooseResize(100);
    // The destination is emptied so everything() shows only this run's outputs.
    QDir(output()).removeRecursively();
    QDir().mkpath(output());
    korv::test::LogCapture log;
    processByClick();
    // The photo with a usable name is still written; only the failing photo is left out.
    EXPECT_EQ(everything(), QStringList{"a.jpg"});
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    const QString info = gui().tfHTMLAlertInfo->text();
    EXPECT_TRUE(info.startsWith("1 of 2 photos could not be processed:\n")) << info.toStdString();
    EXPECT_TRUE(info.contains("x..: the rename actions make no usable file name")) << info.toStdString();
    // The failure for "x.." is logged exactly once.
    EXPECT_EQ(log.lines().filter("x..").size(), 1) << log.lines().join('\n').toStdString();
}

}  // namespace
