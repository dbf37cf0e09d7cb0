// Support images as a person handles them: pattern and watermark files imported into the
// support folder from the preferences sheet, a gallery model's pattern image picked, the support
// folder shown, and the maker's pages opened from the Help menu.
#include "BatchTestSupport.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/UserDefaults.h"
#include "services/SupportFolders.h"
#include "services/WebPages.h"
#include "services/WebSite.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QPalette>
#include <QScrollArea>

#include <sys/stat.h>

using korv::platform::NotificationCenter;
using korv::platform::UserDefaults;
using korv::services::SupportFolders;
using korv::test::sha256;

namespace {

// Every test starts and ends with the support-folder, web-host and review-page settings removed,
// and launches the window between, so no test sees a choice stored by another.
class SupportImages : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        // Removed before the base setup and the launch, so the window reads none of these keys
        // when it starts.
        forgetSettings();
        BatchWindow::SetUp();
        launch();
    }
    void TearDown() override
    {
        BatchWindow::TearDown();
        // Removed again once the base teardown has run, so keys a test stored do not stay for
        // whatever runs next.
        forgetSettings();
    }
    static void forgetSettings()
    {
        for (const QString& key :
             {SupportFolders::kRootKey, SupportFolders::kPatternsKey, SupportFolders::kWatermarksKey,
              SupportFolders::kCActionsKey, korv::services::WebSite::kHostKey, korv::services::WebPages::kReviewKey})
            UserDefaults::standard().removeObjectForKey(key);
    }

    cGUIcontrols& gui() const { return nib->guiControls; }
    QString supportRoot() const { return root() + QStringLiteral("/Support"); }
    // Patterns and Watermarks sit in a fixed subfolder under the chosen root, so once the root is
    // known the tests can name where imports land.
    QString patterns() const { return supportRoot() + QStringLiteral("/TessvikApp_SupportFiles/Patterns"); }
    QString watermarks() const { return supportRoot() + QStringLiteral("/TessvikApp_SupportFiles/Watermarks"); }

    // The support folder as a first import makes it, with the program's patterns in Patterns:
    // the root chosen, the file panel cancelled, the preferences closed.
    void chooseSupportFolder()
    {
        // The root must exist on disk before the chooser hands it back.
        ASSERT_TRUE(QDir().mkpath(supportRoot()));
        openPreferences();
        // Answers are queued in order: the root goes to the chooser that the import button raises
        // while no root is stored, and the cancel goes to the file panel that follows it.
        panels->answer({supportRoot()});
        panels->answerCancel();
        click(preferencesButton("btnImportPatternImages"));
        click(preferencesButton("btnClosePreferencesSheet"));
        ASSERT_FALSE(nib->sheetControl.wwPreferencesWindow->isVisible());
        // Choosing the root fills Patterns even though the file panel was cancelled; later tests
        // rely on those files being there.
        ASSERT_FALSE(QDir(patterns()).isEmpty());
    }
    // A small picture of one colour.
    QString picture(const QString& name, const QString& colour, int width = 40, int height = 30)
    {
        const QString path = photos() + name;
        // The convert tool paints a canvas of one colour at the given size; for example,
        // picture("tile.png", "green") writes a 40×30 file under photos().
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                             QStringLiteral("xc:") + colour, path});
        return path;
    }

    void openPreferences()
    {
        // Triggers the menu action directly, so the sheet opens without going through the menu
        // bar.
        nib->window()->menuBar()->findChild<QAction*>(QStringLiteral("actionPreferences"))->trigger();
        ASSERT_TRUE(nib->sheetControl.wwPreferencesWindow->isVisible());
    }
    QAbstractButton* preferencesButton(const char* name) const
    {
        // The name is looked up only inside the preferences sheet, so a button of the same name
        // elsewhere is not found.
        return nib->sheetControl.wwPreferencesWindow->findChild<QAbstractButton*>(QLatin1String(name));
    }

    // The gallery's pattern rows, shown as a person opens them.
    void showGallery()
    {
        click(gui().btnExportHtml);
        ASSERT_TRUE(gui().vwHtmlExport->isVisible());
    }
    static void chooseLookUp(QComboBox* lookUp, int index)
    {
        // Keys move the selection as a person would. For example, index 2 is Home then two Down
        // presses; the last assert catches a combo with fewer items than the index.
        ASSERT_TRUE(lookUp->isVisible());
        scrollTo(lookUp);
        QTest::keyClick(lookUp, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(lookUp, Qt::Key_Down);
        ASSERT_EQ(lookUp->currentIndex(), index);
    }
    // The row's button, scrolled into view as a person scrolls down the gallery panel.
    QAbstractButton* patternButton(const char* model) const
    {
        auto* button = gui().vwHtmlExport->findChild<QAbstractButton*>(
            QStringLiteral("btnChoose%1Pattern").arg(QLatin1String(model)));
        scrollTo(button);
        return button;
    }
    static void scrollTo(QWidget* widget)
    {
        // The panel lays itself out once the window has its events.
        QCoreApplication::processEvents();
        // Each enclosing scroll area is asked in turn, so nested areas all bring the widget into
        // view; a null widget scrolls nothing.
        for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(parent))
                area->ensureWidgetVisible(widget);
    }
};

TEST_F(SupportImages, ImportedImagesReplaceThoseOfTheSameNamesInPatterns)
{
    chooseSupportFolder();
    const QStringList ours = QDir(patterns()).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(ours.size(), 2);
    // Named after the first two existing patterns, so importing them must overwrite those files
    // rather than add new ones.
    const QString first = picture(ours.at(0), QStringLiteral("red"));
    const QString second = picture(ours.at(1), QStringLiteral("blue"));
    // The modulo keeps the index in range. With exactly two patterns, 2 % 2 = 0 picks the first
    // file, whose hash is then never checked, because the check below needs more than two.
    const QString untouched = sha256(patterns() + QLatin1Char('/') + ours.at(2 % ours.size()));

    openPreferences();
    panels->answer({first, second});
    click(preferencesButton("btnImportPatternImages"));
    EXPECT_EQ(sha256(patterns() + QLatin1Char('/') + ours.at(0)), sha256(first));
    EXPECT_EQ(sha256(patterns() + QLatin1Char('/') + ours.at(1)), sha256(second));
    // Equal listings mean the import replaced contents only: no file was added or removed.
    EXPECT_EQ(everything(patterns()), ours);
    if (ours.size() > 2) {
        EXPECT_EQ(sha256(patterns() + QLatin1Char('/') + ours.at(2)), untouched);
    }

    // The latest request is the one the import above made.
    const korv::platform::OpenPanelOptions asked = panels->openRequests().constLast();
    EXPECT_EQ(asked.message, QStringLiteral("*** Choose your pattern image please ***"));
    EXPECT_EQ(asked.allowedTypes, (QStringList{"png", "jpg", "jpeg"}));
    EXPECT_TRUE(asked.allowsMultipleSelection);
    EXPECT_TRUE(asked.canChooseFiles);
    EXPECT_FALSE(asked.canChooseDirectories);

    // A file that lies in the folder already stays as it is; a cancelled panel copies nothing.
    const QString inPlace = patterns() + QLatin1Char('/') + ours.at(0);
    panels->answer({inPlace});
    click(preferencesButton("btnImportPatternImages"));
    EXPECT_EQ(sha256(inPlace), sha256(first));
    panels->answerCancel();
    click(preferencesButton("btnImportPatternImages"));
    EXPECT_EQ(everything(patterns()), ours);
}

TEST_F(SupportImages, WatermarkImagesGoToWatermarks)
{
    chooseSupportFolder();
    const QString logo = picture(QStringLiteral("logo.png"), QStringLiteral("white"));
    const QString mark = picture(QStringLiteral("mark.jpg"), QStringLiteral("black"));
    openPreferences();
    panels->answer({logo, mark});
    click(preferencesButton("btnImportWatermarkImages"));
    EXPECT_EQ(everything(watermarks()), (QStringList{"logo.png", "mark.jpg"}));
    EXPECT_EQ(sha256(watermarks() + QStringLiteral("/mark.jpg")), sha256(mark));
    EXPECT_EQ(panels->openRequests().last().message, QStringLiteral("*** Choose your watermark image please ***"));
}

TEST_F(SupportImages, OnlyFilesAreImportedALinkBringsItsFileAndEachRefusalIsNamedInOneAlert)
{
    chooseSupportFolder();
    const QString logo = picture(QStringLiteral("logo.png"), QStringLiteral("white"));
    const QString linked = photos() + QStringLiteral("linked.png");
    // QFile::link makes a symbolic link: one link to a real picture, one to a file that does not
    // exist, and one to a device.
    ASSERT_TRUE(QFile::link(logo, linked));
    const QString gone = photos() + QStringLiteral("gone.png");
    ASSERT_TRUE(QFile::link(photos() + QStringLiteral("nothing.png"), gone));
    const QString device = photos() + QStringLiteral("null.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString pipe = photos() + QStringLiteral("pipe.png");
    // A named pipe with owner-only access; 0 means it was made.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    openPreferences();
    panels->answer({logo, linked, gone, device, pipe});
    click(preferencesButton("btnImportWatermarkImages"));
    // Only the link to the real picture is imported, and it arrives as a regular copy of that
    // picture. The dangling link, the device link and the pipe are refused.
    EXPECT_EQ(everything(watermarks()), (QStringList{"linked.png", "logo.png"}));
    EXPECT_FALSE(QFileInfo(watermarks() + QStringLiteral("/linked.png")).isSymLink());
    EXPECT_EQ(sha256(watermarks() + QStringLiteral("/linked.png")), sha256(logo));
    EXPECT_EQ(alertTitle(), "3 images were not imported.");
    // The three refusals come in one message, in the order they were answered, each on its own
    // line after a newline.
    EXPECT_EQ(alertMessage(), QString::fromUtf8("\n\xe2\x80\x9cgone.png\xe2\x80\x9d: No such file or directory"
                                                "\n\xe2\x80\x9cnull.png\xe2\x80\x9d: not a regular file"
                                                "\n\xe2\x80\x9cpipe.png\xe2\x80\x9d: not a regular file"));
}

TEST_F(SupportImages, WithoutASupportFolderTheChooserRunsFirstAndTheFilesLandInIt)
{
    const QString tile = picture(QStringLiteral("tile.png"), QStringLiteral("green"));
    openPreferences();

    // A cancelled chooser leaves nowhere to copy to: no file panel follows.
    panels->answerCancel();
    click(preferencesButton("btnImportPatternImages"));
    // Only the cancelled chooser was asked for, so the count stays at one and no support folder
    // was made.
    EXPECT_EQ(panels->openRequests().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(supportRoot()));

    ASSERT_TRUE(QDir().mkpath(supportRoot()));
    panels->answer({supportRoot()});
    panels->answer({tile});
    click(preferencesButton("btnImportPatternImages"));
    // Three requests so far: the cancelled chooser, the second chooser, then the file panel. That
    // makes index 1 the second chooser.
    ASSERT_EQ(panels->openRequests().size(), 3);
    EXPECT_EQ(panels->openRequests().at(1).message,
              QStringLiteral("*** FIRST: Choose a root support folder please: ***"));
    EXPECT_TRUE(QFileInfo::exists(patterns() + QStringLiteral("/tile.png")));
    EXPECT_EQ(sha256(patterns() + QStringLiteral("/tile.png")), sha256(tile));

    // A Patterns folder that is there without a stored root asks for the root as well.
    UserDefaults::standard().removeObjectForKey(SupportFolders::kRootKey);
    const QString other = root() + QStringLiteral("/Other");
    ASSERT_TRUE(QDir().mkpath(other));
    panels->answer({other});
    panels->answer({tile});
    click(preferencesButton("btnImportPatternImages"));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/TessvikApp_SupportFiles/Patterns/tile.png")));
    // No queued answer is left, which shows both the chooser and the file panel were shown.
    EXPECT_EQ(panels->pendingAnswers(), 0);
}

TEST_F(SupportImages, ThePatternPickerStartsWhereItsLookUpSays)
{
    showGallery();
    struct Model {
        const char* name;
        QComboBox* lookUp;
    };
    // Each model pairs the middle of its button name (btnChoose…Pattern) with its own look-up
    // combo.
    const Model models[] = {
        {"Tb", gui().pubTbImageLookUp}, {"Ss", gui().pubSsImageLookUp}, {"Rg", gui().pubRgImageLookUp}};
    // Without the keys every panel starts in its own default folder.
    for (const Model& model : models) {
        // Before a support folder exists, every look-up index leaves the panel's starting
        // directory empty.
        for (int index = 0; index < 3; ++index) {
            chooseLookUp(model.lookUp, index);
            panels->answerCancel();
            click(patternButton(model.name));
            const QList<korv::platform::OpenPanelOptions> asked = panels->openRequests();
            ASSERT_FALSE(asked.isEmpty());
            EXPECT_EQ(asked.last().directory, QString()) << model.name << index;
        }
    }
    chooseSupportFolder();
    // Look-up index to start folder: 0 gives no directory, 1 gives Watermarks, 2 gives Patterns.
    // For example, Ss at index 1 expects watermarks().
    const QString starts[] = {QString(), watermarks(), patterns()};
    for (const Model& model : models) {
        for (int index = 0; index < 3; ++index) {
            chooseLookUp(model.lookUp, index);
            panels->answerCancel();
            click(patternButton(model.name));
            const QList<korv::platform::OpenPanelOptions> requests = panels->openRequests();
            ASSERT_FALSE(requests.isEmpty());
            const korv::platform::OpenPanelOptions& asked = requests.last();
            EXPECT_EQ(asked.directory, starts[index]) << model.name << index;
            EXPECT_FALSE(asked.allowsMultipleSelection);
            EXPECT_FALSE(asked.canChooseDirectories);
            // The pattern picker takes one file of a wider set of types than the import panel's
            // png, jpg and jpeg.
            EXPECT_EQ(asked.allowedTypes,
                      (QStringList{"pdf", "png", "jpg", "jpeg", "gif", "tif", "tiff", "tga", "targa", "psd"}));
        }
    }
}

TEST_F(SupportImages, AChosenPatternFillsItsRowAndAsksForOneRedraw)
{
    showGallery();
    // Counts each notification of that name posted while the test runs.
    int redraws = 0;
    QObject context;
    NotificationCenter::instance().addObserver(QStringLiteral("btnChooseWatermarkImageEntred"), &context,
                                               [&redraws](const korv::platform::Notification&) { ++redraws; });
    const QString tile = picture(QStringLiteral("tile.png"), QStringLiteral("orange"), 48, 32);

    // A cancelled panel leaves the row empty and posts nothing.
    panels->answerCancel();
    click(patternButton("Tb"));
    EXPECT_EQ(gui().tfTbPatternImageFilePath->text(), QString());
    EXPECT_EQ(redraws, 0);

    panels->answer({tile});
    click(patternButton("Tb"));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(gui().tfTbPatternImageFilePath->text(), tile);
    // The chosen path is shown in gray text.
    EXPECT_EQ(gui().tfTbPatternImageFilePath->palette().color(QPalette::Text), QColor(Qt::gray));
    // The row's image view holds the picture at its own 48×32 size.
    EXPECT_EQ(korv::imageOf(gui().iwTbPatternImage).size(), QSize(48, 32));
    // The other models keep what they had.
    EXPECT_EQ(gui().tfSsPatternImageFilePath->text(), QString());
    EXPECT_TRUE(korv::imageOf(gui().iwSsPatternImage).isNull());

    // A file that is no picture shows its path and no image.
    const QString broken = photos() + QStringLiteral("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    panels->answer({broken});
    click(patternButton("Rg"));
    // A file that cannot be read as a picture still posts one redraw, so the count goes from 1 to
    // 2.
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(gui().tfRgPatternImageFilePath->text(), broken);
    EXPECT_TRUE(korv::imageOf(gui().iwRgPatternImage).isNull());
}

TEST_F(SupportImages, TheShowButtonRevealsTheSupportFolder)
{
    // Before a support folder is chosen the field is empty.
    openPreferences();
    // Before a root is chosen the path field is empty, and the show button reveals nothing.
    EXPECT_EQ(nib->sheetControl.tfLibraryFilePath->text(), QString());
    click(preferencesButton("btnShowAppSupFilesDestinationFolder"));
    EXPECT_TRUE(desktop->revealedFiles().isEmpty());
    click(preferencesButton("btnClosePreferencesSheet"));

    chooseSupportFolder();
    openPreferences();
    EXPECT_EQ(nib->sheetControl.tfLibraryFilePath->text(), supportRoot());
    click(preferencesButton("btnShowAppSupFilesDestinationFolder"));
    // Once chosen, the root is both shown in the field and revealed, one entry only.
    EXPECT_EQ(desktop->revealedFiles(), QStringList{supportRoot()});
}

TEST_F(SupportImages, TheHelpMenuOpensTheMakersPages)
{
    // The host key is stored first, so every address below is built from it.
    UserDefaults::standard().setString(QStringLiteral("https://example.org/"), korv::services::WebSite::kHostKey);
    const std::pair<const char*, const char*> items[] = {
        {"actionSupportPage", "https://example.org/docs/Korvalume.html"},
        {"actionFeedbackPage", "https://example.org/support/feedback.html"},
        {"actionReviewPage", "https://example.org/apps/Korvalume.html#review"},
        {"actionTessvikImgPage", "https://example.org/apps/TessvikImg.html"},
        {"actionWebPage", "https://example.org/"},
    };
    QMenu* help = nib->window()->menuBar()->findChild<QMenu*>(QStringLiteral("menuHelp"));
    ASSERT_NE(help, nullptr);
    for (const auto& [name, url] : items) {
        QAction* action = help->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        // The action must be listed in the Help menu itself, not merely be a child object of it.
        ASSERT_TRUE(help->actions().contains(action)) << name;
        action->trigger();
        // Each trigger opens one address; the last one opened is compared.
        EXPECT_EQ(desktop->openedUrls().last(), QUrl(QLatin1String(url))) << name;
    }

    // A page of its own is taken when it is a secure address, and passed over otherwise.
    UserDefaults::standard().setString(QStringLiteral("https://store.example.com/review?app=korvalume"),
                                       korv::services::WebPages::kReviewKey);
    help->findChild<QAction*>(QStringLiteral("actionReviewPage"))->trigger();
    // A review page stored in its own key and given with https is opened as it stands.
    EXPECT_EQ(desktop->openedUrls().last(), QUrl(QStringLiteral("https://store.example.com/review?app=korvalume")));
    // Each of these stored values is passed over: the host-based review page opens instead, and
    // exactly one log line is written.
    for (const char* unsafe : {"file:///etc/passwd", "http://store.example.com/review", "javascript:alert(1)"}) {
        UserDefaults::standard().setString(QLatin1String(unsafe), korv::services::WebPages::kReviewKey);
        // The capture is made inside the loop, so its line count covers this trigger only.
        korv::test::LogCapture log;
        help->findChild<QAction*>(QStringLiteral("actionReviewPage"))->trigger();
        EXPECT_EQ(desktop->openedUrls().last(), QUrl(QStringLiteral("https://example.org/apps/Korvalume.html#review")))
            << unsafe;
        EXPECT_EQ(log.lines().size(), 1);
    }
}

}  // namespace
