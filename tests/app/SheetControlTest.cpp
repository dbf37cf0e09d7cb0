// The help and information sheets, the preferences sheet with the support folder, the update
// and alert sheets, the menu bar and the web pages, on the real main window.
#include "AppTestSupport.h"

#include "app/Bundle.h"
#include "app/mainAppWindow.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/UserDefaults.h"
#include "platform/ui/ViewTags.h"
#include "services/SupportFolders.h"
#include "services/WebSite.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using korv::Bundle;
using korv::platform::UserDefaults;
using korv::services::SupportFolders;

namespace {

// The sheets show a carriage return as a newline, so each expected string goes through this before
// it is compared; the text is taken by value, so replace changes only the copy.
QString shown(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

class SheetControl : public korv::test::PrivateHome {
protected:
    void SetUp() override
    {
        PrivateHome::SetUp();
        // Removing every stored support-folder key before the window is built means each test
        // starts with no root chosen; the preferences test relies on this when it expects the
        // field to keep its earlier text.
        for (const QString& key : {SupportFolders::kRootKey, SupportFolders::kPatternsKey,
                                   SupportFolders::kWatermarksKey, SupportFolders::kCActionsKey})
            UserDefaults::standard().removeObjectForKey(key);
        nib = std::make_unique<korv::MainNib>();
        // Any problems found while building the window are joined into the failure message, so a
        // broken build says what went wrong.
        ASSERT_TRUE(nib->problems().isEmpty()) << nib->problems().join('\n').toStdString();
        nib->window()->show();
    }

    cSheetControl& sheets() { return nib->sheetControl; }
    bool infoShown() const { return nib->sheetControl.wwInfoWindow->isVisible(); }
    QString infoTitle() const { return nib->sheetControl.tfInfoTitle->text(); }
    QString infoMessage() const { return nib->sheetControl.tfInfoDescription->toPlainText(); }
    // The sheet is closed through its own button, so the close takes the same path as a person's
    // click.
    void closeInfo() { nib->sheetControl.wwInfoWindow->findChild<QAbstractButton*>("btnCloseInfoSheet")->click(); }
    QAction* menuAction(const char* name) const { return nib->window()->menuBar()->findChild<QAction*>(name); }
    QString root() const { return home() + "/Root"; }

    // Scripted panels: an answer queued with answer or answerCancel is what the next panel
    // returns, and the options each panel was asked with stay readable through openRequests and
    // saveRequests.
    korv::test::ScriptedPanels panels;
    std::unique_ptr<korv::MainNib> nib;
};

TEST_F(SheetControl, EveryHelpButtonOfTheFormsOpensItsSheet)
{
    struct Case {
        const char* form;
        const char* button;
        const char* title;
        const char* message;
    };
    // Each case names the form that holds the button and the two string keys whose localized texts
    // the info sheet must show.
    const Case cases[] = {
        {"vwFileManagementSorting", "btnManSortHelp", "isManSort", "isManSortMessage"},
        {"vwFileManagementSorting", "btnBatchSortHelp", "isBatchSort", "isBatchSortMessage"},
        {"vwFileManagementEXIF", "btnExifHelp", "isBatchExif", "isBatchExifMessage"},
        {"vwShowPreview", "btnPreviewHelp", "callPreviewTitle", "callPreviewMessage"},
        {"vwFileManagementRename", "btnCActionsHelp", "callCActionsTitle", "callCActionsMessage"},
        {"vwFileManagementRename", "btnNumberingHelp", "NumberingStart", "NumberingHowTo"},
        {"vwHtmlExport", "btnExportHtmlHelp", "exportHTML", "exportHTMLMessage"},
        {"mainContent", "btnPresetsHelp", "Presets", "PresetsHowTo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = nib->form(QLatin1String(c.form))->findChild<QAbstractButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        // Each case starts with the sheet closed, so a sheet left open by the case before fails
        // here instead of passing the next check by accident.
        ASSERT_FALSE(infoShown());
        button->click();
        EXPECT_TRUE(infoShown());
        EXPECT_EQ(sheets().wwInfoWindow->parentWidget(), nib->window());
        EXPECT_EQ(sheets().wwInfoWindow->windowModality(), Qt::WindowModal);
        EXPECT_EQ(infoTitle(), shown(Bundle::localizedString(QLatin1String(c.title))));
        EXPECT_EQ(infoMessage(), shown(Bundle::localizedString(QLatin1String(c.message))));
        // localizedString returns the key itself when the strings lack it, so this guards against
        // a title shown as its raw key.
        EXPECT_NE(infoTitle(), QLatin1String(c.title));
        closeInfo();
        EXPECT_FALSE(infoShown());
    }
}

TEST_F(SheetControl, HelpByTagShowsOnlyTheThreeTaggedSheets)
{
    QPushButton sender;
    // Tags 0 and 4 lie just outside the three tagged helps, and -1 and 99 lie further off; none of
    // them opens the sheet, and neither does a null sender.
    for (int tag : {0, 4, -1, 99}) {
        korv::platform::setTag(&sender, tag);
        sheets().hCallForHelp(&sender);
        EXPECT_FALSE(infoShown()) << tag;
    }
    sheets().hCallForHelp(nullptr);
    EXPECT_FALSE(infoShown());

    // Tags 1, 2 and 3 pick the manual sorting, batch sorting and EXIF helps, in that order.
    const std::pair<int, const char*> tagged[] = {{1, "isManSortMessage"}, {2, "isBatchSortMessage"},
                                                  {3, "isBatchExifMessage"}};
    for (const auto& [tag, message] : tagged) {
        korv::platform::setTag(&sender, tag);
        sheets().hCallForHelp(&sender);
        EXPECT_TRUE(infoShown()) << tag;
        EXPECT_EQ(infoMessage(), shown(Bundle::localizedString(QLatin1String(message)))) << tag;
        closeInfo();
    }
    // A key the strings do not hold shows as itself.
    EXPECT_EQ(Bundle::localizedString(QStringLiteral("isNoSuchHelp")), QStringLiteral("isNoSuchHelp"));
}

TEST_F(SheetControl, TheHelpMenuShowsTheSheetsThatHaveNoButton)
{
    QMenu* help = nib->window()->menuBar()->findChild<QMenu*>("menuHelp");
    ASSERT_NE(help, nullptr);
    // Each menu item has no button on a form; its title key also gives the action's text.
    const std::tuple<const char*, const char*, const char*> items[] = {
        {"actionMetadataHelp", "Metadata", "MetaDataHowTo"},
        {"actionSupportFolderHelp", "Application Support Libraries", "fromLibMessage"},
        {"actionExportHelp", "isSave", "exportActionBrakemont"},
    };
    for (const auto& [name, title, message] : items) {
        QAction* action = menuAction(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(help->actions().contains(action)) << name;
        EXPECT_EQ(action->text(), Bundle::localizedString(QLatin1String(title)));
        action->trigger();
        EXPECT_TRUE(infoShown()) << name;
        EXPECT_EQ(infoTitle(), Bundle::localizedString(QLatin1String(title)));
        EXPECT_EQ(infoMessage(), shown(Bundle::localizedString(QLatin1String(message))));
        closeInfo();
    }
}

TEST_F(SheetControl, PreferencesShowTheSupportRootAndSayWhenItIsGone)
{
    QDialog* preferences = sheets().wwPreferencesWindow;
    QLabel* field = sheets().tfLibraryFilePath;
    ASSERT_NE(preferences, nullptr);
    // Seeding the field with text tells a field left alone apart from one that was cleared.
    field->setText(QStringLiteral("earlier text"));

    // Without a stored root the field keeps its text.
    menuAction("actionPreferences")->trigger();
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(preferences->parentWidget(), nib->window());
    EXPECT_EQ(field->text(), QStringLiteral("earlier text"));

    // The sheet's own button chooses a new root: an empty Patterns folder.
    QDir().mkpath(root());
    // The queued path is what the panel opened by the choose button returns.
    panels->answer({root()});
    preferences->findChild<QAbstractButton*>("btnChooseLibraryDestination")->click();
    EXPECT_EQ(field->text(), root());
    // The root chosen through the sheet's button gets a TessvikApp_SupportFiles folder with an
    // empty Patterns folder, and its C-Actions path is stored in the defaults.
    EXPECT_TRUE(QDir(root() + "/TessvikApp_SupportFiles/Patterns").isEmpty());
    EXPECT_EQ(UserDefaults::standard().stringForKey(SupportFolders::kCActionsKey),
              root() + "/TessvikApp_SupportFiles/C-Actions");
    {
        // LogCapture gathers the log lines written while it is in scope: closing by the button
        // logs NSModalResponseOK, and reject below logs NSModalResponseCancel.
        korv::test::LogCapture log;
        preferences->findChild<QAbstractButton*>("btnClosePreferencesSheet")->click();
        EXPECT_FALSE(preferences->isVisible());
        EXPECT_EQ(log.lines(), QStringList{"NSModalResponseOK"});
    }

    // With a root stored, opening the sheet fills the emptied field from the defaults again.
    field->setText(QString());
    sheets().hCallPreferencesWw(nullptr);
    EXPECT_EQ(field->text(), root());
    sheets().closePreferencesSheetObjC(nullptr);

    // Once the stored root is gone from the disk, the field shows a warning instead of the old
    // path.
    ASSERT_TRUE(QDir(root()).removeRecursively());
    sheets().hCallPreferencesWw(nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Oh! Your previous defined folder has gone!?\nSelect a new location please."));
    {
        korv::test::LogCapture log;
        preferences->reject();
        EXPECT_EQ(log.lines(), QStringList{"NSModalResponseCancel"});
    }
}

TEST_F(SheetControl, AFirstUseCopiesTheProgramsPatternsWritable)
{
    // As the operations that need a support folder do: a fresh object without outlets.
    QDir().mkpath(root());
    panels->answer({root()});
    // A temporary cSheetControl has no field to fill, yet setLibraryDestination must still store
    // the keys and copy the program's patterns.
    cSheetControl().setLibraryDestination();
    const QString patterns = root() + "/TessvikApp_SupportFiles/Patterns";
    EXPECT_EQ(UserDefaults::standard().stringForKey(SupportFolders::kPatternsKey), patterns);
    // The program's patterns live in the resource folder ":/Patterns"; the copies must have the
    // same file names in the same sorted order.
    const QStringList ours = QDir(QStringLiteral(":/Patterns")).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(ours.isEmpty());
    EXPECT_EQ(QDir(patterns).entryList(QDir::Files, QDir::Name), ours);
    for (const QString& name : ours) {
        // identify with "%m" names the format found in each file's content, so every copy must
        // hold real PNG data and not just carry the name.
        EXPECT_EQ(korv::test::identify(patterns + '/' + name, "%m"), "PNG") << name.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(patterns + '/' + name).constData(), &info), 0);
        // Masking with 0777 keeps only the permission bits; 0644 means the owner can write the
        // copy and everyone else can read it.
        EXPECT_EQ(info.st_mode & 0777, 0644u) << name.toStdString();
    }
    EXPECT_EQ(panels->openRequests().last().message, "*** FIRST: Choose a root support folder please: ***");

    // The window's object shows the root it chose.
    const QString second = home() + "/Second";
    QDir().mkpath(second);
    panels->answer({second});
    // The window's own sheet object puts the newly chosen root into its path field.
    sheets().setLibraryDestination();
    EXPECT_EQ(sheets().tfLibraryFilePath->text(), second);
}

TEST_F(SheetControl, TheStampwellPagesOpenOnTheWebHostSetting)
{
    // RecordingDesktop keeps the URLs it is asked to open instead of opening them; setService
    // returns the service it replaces, which is put back afterwards so later tests use the
    // original.
    auto desktop = std::make_shared<korv::platform::RecordingDesktop>();
    const auto previous = korv::platform::Desktop::setService(desktop);
    // The pages are built from the host stored under kHostKey; the key is removed again before any
    // check, so a failed expectation cannot leave it set.
    UserDefaults::standard().setString(QStringLiteral("https://example.org/"), korv::services::WebSite::kHostKey);
    sheets().hCallStampwellInfo(nullptr);
    sheets().goToProductPage(nullptr);
    UserDefaults::standard().removeObjectForKey(korv::services::WebSite::kHostKey);
    korv::platform::Desktop::setService(previous);

    ASSERT_EQ(desktop->openedUrls().size(), 2);
    // The information page is the host followed by docs/Stampwell.html; for the product page only
    // the host is checked.
    EXPECT_EQ(desktop->openedUrls().at(0), QUrl(QStringLiteral("https://example.org/docs/Stampwell.html")));
    EXPECT_EQ(desktop->openedUrls().at(1).host(), QStringLiteral("example.org"));
}

TEST_F(SheetControl, TheUpdateAndAlertSheetsTakeTheirTexts)
{
    sheets().tvWhatsNew->setPlainText(QStringLiteral("Notes:"));
    // The version and build are joined with a space, and the notes are added after the text
    // already in the view; the markup in them stays plain text.
    sheets().hCallApplicationUpdate(QStringLiteral("9.2"), QStringLiteral("(812)"), QStringLiteral(" <b>faster</b>"));
    EXPECT_TRUE(sheets().wwApplicationVersionWindow->isVisible());
    EXPECT_EQ(sheets().tfNewApplicationVersion->text(), QStringLiteral("9.2 (812)"));
    EXPECT_EQ(sheets().tvWhatsNew->toPlainText(), QStringLiteral("Notes: <b>faster</b>"));
    sheets().wwApplicationVersionWindow->findChild<QAbstractButton*>("btnCloseApplicationVersion")->click();
    EXPECT_FALSE(sheets().wwApplicationVersionWindow->isVisible());

    // The window keeps one alert sheet: the sheet controller's alert is the window's.
    EXPECT_EQ(sheets().wwAlertWindow, nib->guiControls.wwAlertWindow);
    {
        korv::test::LogCapture log;
        // The arguments are ignored: the call logs its own name and the sheet shows the title
        // "Dju!".
        sheets().hCallAlertSheet(QStringLiteral("unused"), QStringLiteral("unused"));
        EXPECT_EQ(log.lines(), QStringList{"hCallAlertSheet"});
    }
    EXPECT_TRUE(nib->guiControls.wwAlertWindow->isVisible());
    EXPECT_EQ(nib->guiControls.tfHTMLAlertTitle->text(), QStringLiteral("Dju!"));
    // The window's next alert waits until the sheet controller's has been closed.
    nib->guiControls.hAlertWindow(QStringLiteral("Missing destination."), QStringLiteral("x"));
    EXPECT_EQ(sheets().tfAlertTitle->text(), QStringLiteral("Dju!"));
    EXPECT_EQ(nib->window()->findChildren<QDialog*>("wwAlertWindow").size(), 1);
    sheets().closeAlertSheet(nullptr);
    EXPECT_FALSE(nib->guiControls.wwAlertWindow->isVisible());
    // The waiting alert shows only after the event loop turns, which is why this waits instead of
    // checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nib->guiControls.wwAlertWindow->isVisible(); }));
    EXPECT_EQ(sheets().tfAlertTitle->text(), QStringLiteral("Missing destination."));
    sheets().closeAlertSheet(nullptr);
    EXPECT_FALSE(nib->guiControls.wwAlertWindow->isVisible());

    // Called with null pointers and a zero code; the test needs only that it returns.
    sheets().didEndSheet(nullptr, 0, nullptr);
}

}  // namespace
