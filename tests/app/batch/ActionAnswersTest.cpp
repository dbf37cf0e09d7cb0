// Every action answers, through the real window: a run that ends before writing anything says
// why, "Show" without a folder to show says so, an in-place turn leaves its line under the bar,
// and no text that comes from outside widens the window.
#include "GalleryWindow.h"

#include "app/Bundle.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/ui/ImageView.h"
#include "support/InputSteps.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QMenuBar>

#include <functional>

namespace {

using korv::test::GalleryWindow;

// U+200B, the zero-width space, which marks where a line may break; read() removes it before texts
// are compared.
constexpr QChar kZeroWidthSpace(0x200B);

class ActionAnswers : public GalleryWindow {
protected:
    void SetUp() override
    {
        GalleryWindow::SetUp();
        // Each test starts from the window reopen builds at 1024 × 700.
        reopen();
    }

    // A new window as the program opens it, at 1024 × 700.
    void reopen(QSize size = QSize(1024, 700))
    {
        // The old window is destroyed before the new one is built, so only one set of controls
        // exists at a time.
        nib.reset();
        nib = std::make_unique<korv::MainNib>();
        ASSERT_TRUE(nib->problems().isEmpty());
        launch();
        nib->window()->resize(size);
        nib->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
        // Lets pending show and layout events run before a test acts on the window.
        QCoreApplication::processEvents();
    }

    cCollectionViewController& browser() { return nib->collectionViewController; }

    // A small landscape photo.
    QString landscape(const QString& name)
    {
        // photos() is joined to the name with no separator in between.
        const QString path = photos() + name;
        // 60 × 40 is a 3:2 landscape; ConvertFileTypeShowsTheSelectedPhotoInThePreview checks that
        // ratio in the preview.
        korv::test::convert(
            {QStringLiteral("-size"), QStringLiteral("60x40"), QStringLiteral("gradient:#2060a0-#e0c080"), path});
        return path;
    }
    QStringList fiveLandscapes()
    {
        QStringList paths;
        for (int i = 1; i <= 5; ++i)
            paths << landscape(QStringLiteral("Storm%1.jpg").arg(i));
        return paths;
    }
    // The Add button under the list, the photos picked in its panel.
    void addWithButton(const QStringList& paths)
    {
        // The answer is queued before the click, so the open panel the button raises returns these
        // paths.
        panels->answer(paths);
        click(browser().btnChoosePhotos);
    }
    void chooseDestination(const QString& folder)
    {
        panels->answer({folder});
        click(gui().btnChooseDestination);
    }
    void chooseFileManagement(int index)
    {
        click(gui().btnFileManagement);
        korv::test::pick(gui().pubFileManagementSelect, index);
    }
    void selectRow(int row)
    {
        QListView* view = browser().myPhotoCollectionView;
        const QModelIndex index = view->model()->index(row, 0);
        // Scrolled first, so the row's visual rectangle lies in the viewport when it is clicked.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    // False both when no alert window exists yet and when it is hidden.
    bool alertShown() const { return gui().wwAlertWindow && gui().wwAlertWindow->isVisible(); }
    // The texts as a person reads them: where a line may break is not part of them.
    static QString read(QString text) { return text.remove(kZeroWidthSpace); }
    cGUIcontrols& gui() const { return nib->guiControls; }

    // The buttons of the window's rows lie wholly inside the window, which keeps its size.
    ::testing::AssertionResult buttonsInside(QSize size)
    {
        QWidget* window = nib->window();
        // The window has to keep the given size, and its minimum must not exceed that size, or a
        // long text has widened it.
        if (window->size() != size || window->minimumWidth() > size.width() || window->minimumHeight() > size.height())
            return ::testing::AssertionFailure()
                   << "the window is " << window->width() << "x" << window->height() << ", at least "
                   << window->minimumWidth() << "x" << window->minimumHeight();
        for (const char* name :
             {"btnProcessPhotos", "btnRotateLeft", "btnRotateRight", "btnFlipHorizontal", "btnFlipVertical",
              "btnChoosePhotos", "btnRemoveAll", "btnEditPhoto", "btnFileManagement", "btnExportHtml"}) {
            auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
            if (!button)
                return ::testing::AssertionFailure() << name << " not found";
            const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
            // A button that is hidden counts as a failure, just as one placed outside the window
            // does.
            if (!button->isVisible() || !window->rect().contains(inWindow))
                return ::testing::AssertionFailure()
                       << name << " lies at " << inWindow.x() << "," << inWindow.y() << ", outside the window";
        }
        return ::testing::AssertionSuccess();
    }
};

// One way a run can stop before writing: the steps that set it up, the exact alert title, and a
// piece the alert message must contain.
struct EarlyEnd {
    const char* name;
    std::function<void()> steps;
    QString title;
    QString message;
};

TEST_F(ActionAnswers, ARunThatEndsBeforeWritingAnythingSaysWhy)
{
    const QList<EarlyEnd> cases{
        {"no destination", [this] { addWithButton(fiveLandscapes()); }, QStringLiteral("Missing destination."),
         QStringLiteral("Please choose a destination folder")},
        {"no photo in the list", [this] { chooseDestination(output()); }, QStringLiteral("No photos to process."),
         QStringLiteral("Please choose photos firs")},
        {"Apply on leaves no photo",
         [this] {
             addWithButton(fiveLandscapes());
             chooseDestination(output());
             pick(gui().pubPhotoOrientation, QStringLiteral("Portrait"));
         },
         QStringLiteral("No photos to process."), QStringLiteral("No marked photo is Portrait: nothing was written.")},
        {"Apply on leaves no photo in another function",
         [this] {
             addWithButton(fiveLandscapes());
             chooseDestination(output());
             click(gui().btnEditPhoto);
             korv::test::pick(gui().pubEditPhoto, 8);
             pick(gui().pubPhotoOrientation, QStringLiteral("Square"));
         },
         QStringLiteral("No photos to process."), QStringLiteral("No marked photo is Square: nothing was written.")},
        {"manual sort chosen",
         [this] {
             addWithButton(fiveLandscapes());
             chooseFileManagement(0);
         },
         QStringLiteral("Sort photos manually."), QStringLiteral("to send the selected photo there")},
        {"code images chosen", [this] { chooseFileManagement(4); }, QStringLiteral("Generate a QR and '128' code."),
         QStringLiteral("\"Generate code\" button")},
    };
    for (const EarlyEnd& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh window, so no choice from the case before carries over.
        reopen();
        c.steps();
        // No alert before the click, so the alert checked below comes from Process.
        ASSERT_FALSE(alertShown());
        click(gui().btnProcessPhotos);
        EXPECT_TRUE(alertShown());
        EXPECT_EQ(read(alertTitle()), c.title);
        EXPECT_TRUE(read(alertMessage()).contains(c.message)) << alertMessage().toStdString();
        // Nothing may be written into the output folder.
        EXPECT_EQ(everything(output()), QStringList());
        // The button is usable again after the early end.
        EXPECT_TRUE(gui().btnProcessPhotos->isEnabled());
    }
}

// A destination removed after it was chosen is told once, before any photo is read, as "Show"
// tells it, by every run that writes into it.
TEST_F(ActionAnswers, ARunIntoADestinationRemovedSinceItWasChosenSaysSoOnce)
{
    // A folder that exists when it is chosen and is removed afterwards.
    const QString gone = root() + QStringLiteral("/gone");
    const QList<std::pair<const char*, std::function<void()>>> runs{
        {"an edit function",
         [this] {
             click(gui().btnEditPhoto);
             pick(gui().pubEditPhoto, QStringLiteral("Resize"));
         }},
        {"face crops",
         [this] {
             click(gui().btnEditPhoto);
             pick(gui().pubEditPhoto, QStringLiteral("Face crops"));
         }},
        {"the type conversion",
         [this] {
             click(gui().btnFileManagement);
             pick(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
         }},
    };
    for (const auto& [name, chooseRun] : runs) {
        SCOPED_TRACE(name);
        reopen();
        addWithButton(fiveLandscapes());
        ASSERT_TRUE(QDir().mkpath(gone));
        chooseDestination(gone);
        chooseRun();
        // Removed after it is chosen and after the run is set up, so the choice itself was
        // accepted.
        ASSERT_TRUE(QDir(gone).removeRecursively());
        // The number of logged runs before the click; an equal count afterwards shows that no run
        // started.
        const qsizetype loggedRuns = korv::platform::RunLog::runs().size();
        click(gui().btnProcessPhotos);
        EXPECT_EQ(read(alertTitle()), QStringLiteral("The destination folder cannot be used."));
        // The message names the folder with a trailing slash.
        EXPECT_EQ(read(alertMessage()), gone + QStringLiteral("/ no longer exists."));
        EXPECT_EQ(korv::platform::RunLog::runs().size(), loggedRuns);
        // The run must not create the folder again.
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_TRUE(gui().btnProcessPhotos->isEnabled());
    }
}

TEST_F(ActionAnswers, ShowWithoutAFolderToShowSaysWhy)
{
    const QString gone = root() + QStringLiteral("/gone");
    struct Case {
        const char* name;
        std::function<void()> steps;
        QString message;
    };
    const QList<Case> cases{
        {"destination not chosen", [this] { click(gui().btnShowDestination); }, QStringLiteral("No folder is chosen.")},
        {"destination removed since it was chosen",
         [this, &gone] {
             ASSERT_TRUE(QDir().mkpath(gone));
             chooseDestination(gone);
             ASSERT_TRUE(QDir(gone).removeRecursively());
             click(gui().btnShowDestination);
         },
         gone + QStringLiteral("/ no longer exists.")},
        {"no support folder",
         [this] {
             // Preferences are opened through the menu action, as a person opens them.
             nib->window()->menuBar()->findChild<QAction*>(QStringLiteral("actionPreferences"))->trigger();
             QDialog* preferences = nib->sheetControl.wwPreferencesWindow;
             ASSERT_TRUE(preferences->isVisible());
             click(preferences->findChild<QAbstractButton*>(QStringLiteral("btnShowAppSupFilesDestinationFolder")));
         },
         QStringLiteral("No folder is chosen.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        c.steps();
        EXPECT_TRUE(alertShown());
        EXPECT_EQ(read(alertTitle()), QStringLiteral("The folder cannot be shown."));
        EXPECT_EQ(read(alertMessage()), c.message);
        // Nothing is handed to the file manager when the alert is shown.
        EXPECT_EQ(desktop->revealedFiles(), QStringList());
    }

    // A folder that is there is handed to the file manager, without a word.
    reopen();
    chooseDestination(output());
    click(gui().btnShowDestination);
    EXPECT_FALSE(alertShown());
    // The path is compared in its cleaned form.
    EXPECT_EQ(desktop->revealedFiles(), QStringList{QDir::cleanPath(output())});
}

TEST_F(ActionAnswers, ATurnOrFlipInPlaceSaysWhatItDidUnderTheBar)
{
    struct Case {
        const char* button;
        QString line;
    };
    const QList<Case> cases{
        {"btnRotateLeft", QStringLiteral("Turned Storm1.jpg to the left in place")},
        {"btnRotateRight", QStringLiteral("Turned Storm1.jpg to the right in place")},
        {"btnFlipHorizontal", QStringLiteral("Flipped Storm1.jpg horizontally in place")},
        {"btnFlipVertical", QStringLiteral("Flipped Storm1.jpg vertically in place")},
    };
    // One photo, selected once; the four buttons then act on it in turn.
    addWithButton({landscape(QStringLiteral("Storm1.jpg"))});
    selectRow(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        click(nib->window()->findChild<QAbstractButton*>(QLatin1String(c.button)));
        // Each button replaces the line under the bar with its own.
        EXPECT_EQ(read(runSummary()), c.line);
        EXPECT_FALSE(alertShown());
    }
}

TEST_F(ActionAnswers, ConvertFileTypeShowsTheSelectedPhotoInThePreview)
{
    addWithButton({landscape(QStringLiteral("Storm1.jpg"))});
    selectRow(0);
    chooseFileManagement(3);
    // Confirms that index 3 chose the file conversion before the preview is checked.
    ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("batchFileConvert"));
    // The photo is read beside the window; the pane shows it once that read is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser().previewBeingDrawn(); }));
    const QImage shown = korv::imageOf(browser().myTemplatePreview);
    EXPECT_FALSE(shown.isNull());
    EXPECT_NE(shown, korv::Bundle::imageNamed(QStringLiteral("BasisEmpty.png")));
    // The 3:2 shape of the 60 × 40 photo: 60 × 2 = 120 = 40 × 3, unlike the placeholder image.
    EXPECT_EQ(shown.width() * 2, shown.height() * 3);
}

// "Add…" and "Insert…" offer every type that is read under one name, and any file under "All
// files".
TEST_F(ActionAnswers, TheAddAndInsertPanelsOfferEveryTypeThatIsRead)
{
    // The cast gives both entries one type for the initializer list.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(browser().btnChoosePhotos),
                                    nib->window()->findChild<QAbstractButton*>(QStringLiteral("btnInsertPhotos"))}) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->objectName().toStdString());
        // The number of open requests before the click; the click must add exactly one.
        const qsizetype asked = panels->openRequests().size();
        // The panel is cancelled, so nothing is added and only the request is inspected.
        panels->answerCancel();
        click(button);
        ASSERT_EQ(panels->openRequests().size(), asked + 1);
        const korv::platform::OpenPanelOptions request = panels->openRequests().last();
        EXPECT_EQ(request.typesName, QStringLiteral("Photos"));
        const QStringList filters = korv::platform::openPanelFilters(request);
        ASSERT_EQ(filters.size(), 2);
        EXPECT_TRUE(filters.first().startsWith(QStringLiteral("Photos (*.")));
        EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
        // Takes what lies inside the parentheses and splits it on spaces: "Photos (*.jpg *.png)"
        // gives "*.jpg *.png)", then "*.jpg *.png", then ["*.jpg", "*.png"].
        const QStringList patterns = filters.first().section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '));
        for (const QString& extension : korv::platform::ImageFormats::readExtensions())
            EXPECT_TRUE(patterns.contains(QStringLiteral("*.") + extension)) << extension.toStdString();
        // These extensions are required by name, besides whatever readExtensions reports.
        for (const char* extension : {"webp", "jp2", "heif", "heic", "tif", "jpeg"})
            EXPECT_TRUE(patterns.contains(QStringLiteral("*.") + QLatin1String(extension))) << extension;
    }
}

// A gallery page name of one unbroken run of letters: the run says the name cannot be written,
// and the window keeps the size the person gave i
TEST_F(ActionAnswers, AnUnbrokenNameInTheRunsAnswerLeavesTheWindowAsItWas)
{
    // Two window sizes times two name lengths make four runs, each in a new window.
    for (const QSize size : {QSize(1024, 700), QSize(1920, 1080)}) {
        for (const int length : {300, 4000}) {
            SCOPED_TRACE(QStringLiteral("%1x%2, %3").arg(size.width()).arg(size.height()).arg(length).toStdString());
            reopen(size);
            ASSERT_EQ(nib->window()->size(), size);
            // A folder of its own for each run: nothing there to ask about.
            const QString folder =
                root() + QStringLiteral("/gallery%1x%2-%3").arg(size.width()).arg(size.height()).arg(length);
            ASSERT_TRUE(QDir().mkpath(folder));
            addWithButton({landscape(QStringLiteral("Storm1.jpg"))});
            chooseDestination(folder);
            showThePane();
            QLineEdit* name = pane<QLineEdit>("tfHTMLfileName");
            ASSERT_NE(name, nullptr);
            // Selecting all and pressing Backspace empties the field before the paste.
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Backspace);
            // Pasted, as a person brings a long name.
            QGuiApplication::clipboard()->setText(QString(length, QLatin1Char('a')));
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(name->text().size(), length);
            // Return commits the name before Process is clicked.
            QTest::keyClick(name, Qt::Key_Return);
            click(gui().btnProcessPhotos);
            // Posted layout requests are handled first, so the windows have reacted to the long
            // text before they are measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const QString answer = read(runSummary()) + read(alertMessage());
            // The name, with zero-width spaces removed, has to appear in the summary line or the
            // alert as a run of at least 40 letters.
            EXPECT_TRUE(answer.contains(QString(40, QLatin1Char('a')))) << answer.toStdString();
            EXPECT_TRUE(buttonsInside(size));
            // Whether or not an alert appears, the window must keep its size; an alert that does
            // appear must be no wider than the window.
            if (alertShown()) {
                EXPECT_LE(gui().wwAlertWindow->width(), size.width());
                closeAlert();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            // Checked again once the alert is closed and layouts have run, in case closing it
            // changes the window.
            EXPECT_TRUE(buttonsInside(size));
        }
    }
}

}  // namespace
