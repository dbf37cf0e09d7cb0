// The launch set-up, the relayed preview notifications, Tab in the watermark text and the
// scratch folder at the end.
#include "AppTestSupport.h"

#include "app/Bundle.h"
#include "platform/ui/ImageView.h"
#include "app/mainAppWindow.h"
#include "platform/graphics/TextLayout.h"
#include "platform/paths/ScratchFolder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NotificationCenter.h"
#include "services/cSelectedFunction.h"
#include "services/cToolBox.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>

using namespace korv::platform;

namespace {

// Holds the nib until a test calls launch, so each test can first arrange files in the private
// home; the same nib and delegate then serve every later check in that test.
class Launch : public korv::test::PrivateHome {
protected:
    // Builds a fresh MainNib and runs the delegate's will-finish-launching step; after nib.reset()
    // a second call replays a launch in the same home.
    void launch()
    {
        nib = std::make_unique<korv::MainNib>();
        delegate().applicationWillFinishLaunching();
    }
    // Both accessors dereference nib, so they may only be used after launch().
    AppDelegate& delegate() { return nib->appDelegate; }
    QLabel* preview() const { return nib->appDelegate.myTemplatePreview; }
    // Compares image contents, not label identity; for example it is true for "BasisEmpty.png"
    // once a redraw has replaced an example picture.
    bool previewShows(const char* name) const
    {
        return korv::imageOf(preview()) == korv::Bundle::imageNamed(QLatin1String(name));
    }

    // Count of rows of a table, read with SQLite itself; -1 when the table is missing.
    int rows(const QString& table) const
    {
        // Opened read-only, so counting rows never writes to the file whose hash
        // MakesThePresetsDatabaseOnce compares.
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(presetsFile()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        int count = -1;
        // The table name is spliced into the SQL; a missing table makes prepare fail, and count
        // stays -1, as it does when no row comes back.
        if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table.toUtf8()).constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        // Runs on every path; SQLite accepts a null statement here and a null handle in
        // sqlite3_close.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    std::unique_ptr<korv::MainNib> nib;
};

// Launch must empty only the scratch folder, removing loose files and subfolders but keeping the
// dotfile, and must leave files elsewhere under the home unchanged.
TEST_F(Launch, EmptiesOnlyTheProgramsOwnScratchFolder)
{
    write(home() + QStringLiteral("/Temp/keep.txt"), "mine");
    write(scratch() + QStringLiteral("/copy.jpg"));
    write(scratch() + QStringLiteral("/upload/inner.jpg"));
    write(scratch() + QStringLiteral("/.hidden"));
    // The hash is taken before launch, so a change to the contents shows, not only a deletion.
    const QString keep = korv::test::sha256(home() + QStringLiteral("/Temp/keep.txt"));

    launch();

    EXPECT_EQ(korv::test::sha256(home() + QStringLiteral("/Temp/keep.txt")), keep);
    // Hidden entries are listed too, so the result proves that upload/ and copy.jpg went and that
    // only .hidden stayed.
    EXPECT_EQ(QDir(scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".hidden")});
    // The toolbox's temporary folder is this same scratch path.
    EXPECT_EQ(cToolBox::hGetTempDir(), scratch());

    // Closing the last window empties it again, and makes it when it has gone.
    write(scratch() + QStringLiteral("/later.png"));
    // Closing the last window both asks to terminate and runs the clean-up once more.
    EXPECT_TRUE(delegate().applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_FALSE(QFile::exists(scratch() + QStringLiteral("/later.png")));
    // With the folder removed completely, the next close must make it again as a directory.
    QDir(scratch()).removeRecursively();
    EXPECT_TRUE(delegate().applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_TRUE(QFileInfo(scratch()).isDir());
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/Temp/keep.txt")));
}

// Every running copy of the program under one home stages its work in the scratch folder: the
// start and the close of one copy take only what nobody holds, never what another still works on.
class ScratchFolderShared : public Launch {
protected:
    // A copy of the program in the same home, started with the argument.
    static void start(QProcess& copy, const QString& argument)
    {
        // Starts from the full system environment and adds only the offscreen platform, so the
        // other copy needs no display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        copy.setProcessEnvironment(environment);
        copy.start(QStringLiteral(KORV_OTHER_COPY), {argument});
        ASSERT_TRUE(copy.waitForStarted());
    }
    // The staging folder another copy holds, once it has told its path.
    static QString stagedBy(QProcess& copy)
    {
        // Waits up to 60 s for the helper's first line, which it flushes right after printing its
        // staging path.
        EXPECT_TRUE(copy.waitForReadyRead(60 * 1000));
        // The line is decoded locally, to match the encodeName the helper printed with; trimmed
        // drops the newline.
        return QString::fromLocal8Bit(copy.readLine()).trimmed();
    }
    static void end(QProcess& copy)
    {
        // Closing its standard input ends the helper's read loop, which lets a "stage" copy finish
        // and give up its folder.
        copy.closeWriteChannel();
        // Allows two minutes; on a timeout the other copy's standard error is printed with the
        // failure.
        ASSERT_TRUE(copy.waitForFinished(2 * 60 * 1000)) << copy.readAllStandardError().toStdString();
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
    }
};

TEST_F(ScratchFolderShared, ThisCopysStartAndCloseLeaveWhatAnotherStillStages)
{
    QProcess other;
    start(other, QStringLiteral("stage"));
    const QString staged = stagedBy(other);
    ASSERT_TRUE(staged.startsWith(scratch() + QStringLiteral("/work-"))) << staged.toStdString();
    // What a copy killed earlier left: nobody holds it.
    write(scratch() + QStringLiteral("/upload-LEFT01/IMG_2.jpg"));
    // A loose file, also held by nobody.
    write(scratch() + QStringLiteral("/copy.jpg"));

    // This launch takes the left-over upload-LEFT01 folder and copy.jpg but must keep the photo
    // the other copy is still staging.
    launch();
    EXPECT_TRUE(QFile::exists(staged + QStringLiteral("/IMG_1.jpg")));
    EXPECT_FALSE(QFileInfo::exists(scratch() + QStringLiteral("/upload-LEFT01")));
    EXPECT_FALSE(QFileInfo::exists(scratch() + QStringLiteral("/copy.jpg")));

    write(scratch() + QStringLiteral("/later.png"));
    // The close clean-up likewise removes later.png and leaves the held folder alone.
    EXPECT_TRUE(delegate().applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_TRUE(QFile::exists(staged + QStringLiteral("/IMG_1.jpg")));
    EXPECT_FALSE(QFileInfo::exists(scratch() + QStringLiteral("/later.png")));

    // Done with it, the other copy takes its folder away itself.
    end(other);
    // The parent work- folder is gone once the other copy ends normally.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(staged).path()));

    // One killed while it stages holds nothing any more: the next clean-up takes its folder.
    QProcess killed;
    start(killed, QStringLiteral("stage"));
    const QString left = stagedBy(killed);
    ASSERT_TRUE(QFile::exists(left + QStringLiteral("/IMG_1.jpg")));
    // A killed copy never closes its folder itself, so only this copy's next clean-up can remove
    // it.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    EXPECT_TRUE(delegate().applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(left).path()));
    // After that clean-up the scratch folder is completely empty, hidden entries included.
    EXPECT_EQ(QDir(scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Here the roles swap: this process holds a gallery staging folder, and another copy's start and
// close must take both left-overs but keep that folder.
TEST_F(ScratchFolderShared, AnotherCopysStartAndCloseLeaveWhatThisOneStages)
{
    write(scratch() + QStringLiteral("/upload-LEFT01/IMG_2.jpg"));
    write(scratch() + QStringLiteral("/gallery-LEFT02/IMG_3.jpg"));
    // This copy makes a gallery meanwhile.
    const StagingFolder staging(QStringLiteral("gallery-"));
    ASSERT_TRUE(staging.isValid()) << staging.errorString().toStdString();
    write(staging.path() + QStringLiteral("/IMG_1.jpg"));

    QProcess other;
    start(other, QStringLiteral("start-and-close"));
    end(other);

    EXPECT_TRUE(QFile::exists(staging.path() + QStringLiteral("/IMG_1.jpg")));
    // Exactly one entry remains: the work- folder around this process's staging path, with both
    // LEFT folders gone.
    EXPECT_EQ(QDir(scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(QFileInfo(staging.path()).path()).fileName()});
}

// When the scratch path is a symbolic link to the person's Pictures, neither launch nor close may
// delete through it, and the refusal is logged.
TEST_F(Launch, AScratchFolderThatIsALinkIsLeftAlone)
{
    const QString mine = home() + QStringLiteral("/Pictures");
    write(mine + QStringLiteral("/holiday.jpg"));
    // The link's parent folders must exist before QFile::link can create it at the scratch path.
    QDir().mkpath(QFileInfo(scratch()).path());
    ASSERT_TRUE(QFile::link(mine, scratch()));
    // Capturing starts before launch, so the message written during launch is caught.
    korv::test::LogCapture log;
    launch();
    EXPECT_TRUE(QFile::exists(mine + QStringLiteral("/holiday.jpg")));
    EXPECT_TRUE(delegate().applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_TRUE(QFile::exists(mine + QStringLiteral("/holiday.jpg")));
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("%1 is not a folder of Korvalume's own; nothing in it is removed.").arg(scratch())));
}

// The first launch creates the database with no presets and one bookmark row; a second launch in
// the same home leaves the file byte-for-byte unchanged and shows no alert.
TEST_F(Launch, MakesThePresetsDatabaseOnce)
{
    launch();
    ASSERT_TRUE(QFile::exists(presetsFile()));
    EXPECT_EQ(rows(QStringLiteral("Presets")), 0);
    EXPECT_EQ(rows(QStringLiteral("AppBookmarks")), 1);
    const QString first = korv::test::sha256(presetsFile());
    // The first nib is destroyed before the second launch, so the second one opens the database
    // anew.
    nib.reset();
    launch();
    EXPECT_EQ(korv::test::sha256(presetsFile()), first);
    EXPECT_FALSE(nib->guiControls.wwAlertWindow->isVisible());
}

TEST_F(Launch, GoesOnWithoutPresetsWhenTheDatabaseCannotBeOpened)
{
    // A directory at the database path makes opening it fail.
    QDir().mkpath(presetsFile());
    launch();
    // Lets queued events run before the alert's visibility is checked.
    QCoreApplication::processEvents();
    cGUIcontrols& gui = nib->guiControls;
    EXPECT_TRUE(gui.wwAlertWindow->isVisible());
    EXPECT_EQ(gui.tfHTMLAlertTitle->text(), QStringLiteral("Presets Db failed to open."));
    EXPECT_TRUE(gui.tfHTMLAlertInfo->text().contains(presetsFile()));
    // The rest of the set-up ran.
    EXPECT_TRUE(previewShows("BasisEmpty.png"));
    EXPECT_EQ(numberOfItems(delegate().cbxPostfixMetaData), 45);
}

TEST_F(Launch, FillsTheListsAndTheFirstPicture)
{
    launch();
    // Both metadata lists hold 45 titles, with an empty title first and selected, then
    // AcquisitionMake through WhiteBalance.
    for (QComboBox* list : {delegate().cbxPrefixMetaData, delegate().cbxPostfixMetaData}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(numberOfItems(list), 45);
        EXPECT_EQ(indexOfSelectedItem(list), 0);
        EXPECT_EQ(itemTitles(list).first(), QString());
        EXPECT_EQ(itemTitles(list).at(1), QStringLiteral("AcquisitionMake"));
        EXPECT_EQ(itemTitles(list).last(), QStringLiteral("WhiteBalance"));
    }
    // The family of the generic sans, whatever stands first or second in the list.
    const QStringList fonts = cToolBox().hGetAllInstalledFonts();
    // The font list matches the installed fonts in the same order.
    EXPECT_EQ(itemTitles(delegate().cbFontList), fonts);
    EXPECT_EQ(titleOfSelectedItem(delegate().cbFontList), korv::platform::TextLayout::sansSerifFamily());
    // On the test machine the generic sans family is expected to resolve to this family.
    EXPECT_EQ(titleOfSelectedItem(delegate().cbFontList), QStringLiteral("DejaVu Sans"));

    EXPECT_TRUE(previewShows("BasisEmpty.png"));
    EXPECT_EQ(indexOfSelectedItem(delegate().pubResizeType), 0);
    EXPECT_EQ(indexOfSelectedItem(delegate().pubScaleType), 0);
    EXPECT_FALSE(isHidden(delegate().pubScaleType));
    EXPECT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("textWM"));
    EXPECT_TRUE(QFileInfo(dataHome() + QStringLiteral("/TessvikAppCom")).isDir());
}

TEST_F(Launch, TheWatermarkNotificationsRedrawThePreview)
{
    launch();
    // Checking the size first keeps the loop from passing vacuously on an empty list.
    ASSERT_EQ(AppDelegate::WMPreviewNotification().size(), 31);
    for (const QString& name : AppDelegate::WMPreviewNotification()) {
        // The preview is reset to an example picture before each post, so every redraw back to the
        // empty basis can be seen.
        korv::setImage(preview(), korv::Bundle::imageNamed(QStringLiteral("Ex01XL.png")));
        NotificationCenter::instance().post(name);
        EXPECT_TRUE(previewShows("BasisEmpty.png")) << name.toStdString();
    }
    korv::setImage(preview(), korv::Bundle::imageNamed(QStringLiteral("Ex01XL.png")));
    // This name is not one of the relayed notifications, so the example picture stays.
    NotificationCenter::instance().post(QStringLiteral("cbTextEntredLater"));
    EXPECT_TRUE(previewShows("Ex01XL.png"));
}

TEST_F(Launch, TabInTheWatermarkTextMovesOn)
{
    launch();
    mainAppWindow* window = nib->window();
    // The window must be active for the key click to move the focus.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QPlainTextEdit* text = delegate().tvWaterMarkText;
    ASSERT_NE(text, nullptr);
    ASSERT_NE(delegate().nextTextField, nullptr);

    // Holds the cbShowPreview state, the watermark-type tab index and whether the preview should
    // be redrawn.
    struct Case {
        int previewState;
        int tab;
        bool redraws;
    };
    // The preview off on the text tab gives no redraw, the preview on the text tab redraws, and
    // the preview on the image tab gives no redraw.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}}) {
        // Encodes the case as one number, for example state 1 with tab 1 gives 11.
        SCOPED_TRACE(c.previewState * 10 + c.tab);
        delegate().tbvWatermarkType->setCurrentIndex(c.tab);
        setState(delegate().cbShowPreview, c.previewState);
        text->setPlainText(QStringLiteral("© 2024"));
        text->setFocus();
        korv::setImage(preview(), korv::Bundle::imageNamed(QStringLiteral("Ex02XL.png")));
        QTest::keyClick(text, Qt::Key_Tab);
        // Tab moves the focus on instead of being inserted into the text.
        EXPECT_EQ(text->toPlainText(), QStringLiteral("© 2024"));
        // The text and the field after it lie on the text tab; behind the image tab neither can
        // take the focus.
        if (c.tab == 0) {
            EXPECT_EQ(QApplication::focusWidget(), delegate().nextTextField);
        }
        EXPECT_EQ(previewShows("BasisEmpty.png"), c.redraws);
    }
    // The delegate reports a newline command as not handled, so the text view goes on to insert
    // the newline itself.
    EXPECT_FALSE(delegate().textViewDoCommandBySelector(text, QStringLiteral("insertNewline:")));
}

}  // namespace
