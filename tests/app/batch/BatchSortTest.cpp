// The batch sort on the real main window: criteria, action and destination set with the mouse
// and keyboard on the "Batch mode" tab, files chosen in the panel behind "Choose files & sort".
#include "BatchTestSupport.h"

#include "app/Bundle.h"
#include "platform/paths/FileLabels.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Sheets.h"
#include "services/FileSystemOps.h"
#include "services/QVFileSorterRoutine.h"
#include "support/Permissions.h"
#include "support/InputSteps.h"
#include "support/UserAttributes.h"

#include <QDialog>
#include <QFile>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using korv::Bundle;

using korv::test::tick;
using korv::test::arrowTo;

namespace {

// Sheet texts break lines with carriage returns; the sheet's label shows line feeds.
QString shown(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// The program's labels, with one file removed while the run asks for another file's label:
// a file that vanishes in the middle of a run.
class VanishingLabels final : public korv::platform::FileLabels {
public:
    // Asking for askedFor's label deletes the file at removes, then the standard labels answer. A
    // later file of the run thereby disappears while the run is under way.
    std::optional<int> labelNumber(const QString& path) const override
    {
        if (path == askedFor)
            QFile::remove(removes);
        return standard().labelNumber(path);
    }
    QString askedFor;
    QString removes;
};

// Launches the real main window, waits until it is on screen, and makes the sort destination.
class BatchSort : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        launch();
        // A failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
        QDir().mkpath(dest());
    }

    QVFileSorterRoutine& sorter() const { return nib->fileSorterRoutine; }
    QString dest() const { return root() + QStringLiteral("/sorted"); }
    // Writes content under photos(), creating subfolders, and returns the path. A failed open is
    // counted as a test failure, but the path is still returned.
    QString file(const QString& relative, const QByteArray& content = "photo")
    {
        const QString path = photos() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path;
    }
    // Returns "<missing>" for an unreadable or absent file, so a failed comparison shows why
    // instead of an empty value.
    static QByteArray contentOf(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // Looks the child up by object name in the sorting form. findChild returns nullptr when there
    // is none, which the last check of the controls test relies on.
    template <class T = QWidget>
    T* control(const char* name) const
    {
        return nib->form(QStringLiteral("vwFileManagementSorting"))->findChild<T*>(QLatin1String(name));
    }
    bool sheetShown() const { return sorter().alertWindowBatchSort->isVisible(); }
    QString sheetTitle() const { return sorter().tfAlertWwTitle->text(); }
    // As read: without the invisible points where a long name may break.
    QString sheetText() const { return sorter().tfAlertWwInfo->text().remove(QChar(0x200B)); }

    // ---- A person's steps --------------------------------------------------------------------

    void openBatchMode()
    {
        // Opens the mode button, chooses the sort entry, and clicks the centre of the tab titled
        // "Batch mode". The asserts then confirm that the batch sort function is selected and that
        // its button shows.
        click(gui().btnFileManagement);
        pick(gui().pubFileManagementSelect, QStringLiteral("Sort photos & files"));
        QTabBar* bar = gui().mySortTabView->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QLatin1String("Batch mode"))
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("batchSort"));
        ASSERT_TRUE(sorter().btnChooseFiles->isVisible());
    }
    void chooseDestination(const QString& folder)
    {
        // The answer is queued before the click, because the panel takes the queued answer when it
        // opens.
        panels->answer({folder});
        click(control<QAbstractButton>("btnChooseDestFolder"));
    }
    void sortFiles(const QStringList& files)
    {
        // Queues the chosen files, then starts the sort with the button, which opens the files
        // panel.
        panels->answer(files);
        click(sorter().btnChooseFiles);
    }
    void closeSheet()
    {
        // Both asserts make sure the sheet was up and that the close button took it down.
        ASSERT_TRUE(sheetShown());
        click(sorter().alertWindowBatchSort->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertBatchSort")));
        ASSERT_FALSE(sheetShown());
    }
};

// What the progress bar shows while a run goes, as the window paints it.
class ProgressWatch : public QObject {
public:
    // Records each value the bar takes and, for each positive value, the bar's maximum at that
    // moment. The final reset to 0 is recorded without a maximum.
    explicit ProgressWatch(korv::platform::ProgressIndicator* bar)
        : m_bar(bar)
    {
        bar->installEventFilter(this);
        connect(bar, &QProgressBar::valueChanged, this, [this](int value) {
            values << value;
            if (value > 0)
                maxima << m_bar->maxValue();
        });
    }
    // Returning false lets every paint event through. The filter only counts them.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    QList<int> values;
    QList<double> maxima;
    int paints = 0;

private:
    korv::platform::ProgressIndicator* m_bar;
};

// Indices in the action pop-up. Index 0 copies, as the "Copied" summaries show.
constexpr int kMove = 1;
constexpr int kLink = 2;
constexpr int kTrash = 3;

TEST_F(BatchSort, ChooseFilesAndSortMovesTheMatchingFilesIntoTheChosenFolder)
{
    // Three of the five names contain IMG in some case: IMG_0001.jpg, more/IMG_0002.png and
    // myimg.tif.
    const QStringList five{file("IMG_0001.jpg", "one"), file("holiday.jpg"), file("more/IMG_0002.png", "two"),
                           file("notes.txt"), file("myimg.tif", "three")};
    openBatchMode();
    // The name text stays disabled until its criterion box is ticked.
    EXPECT_FALSE(sorter().tfFileNameVar->isEnabled());
    tick(sorter().btnFileNameChoice);
    arrowTo(sorter().puFileName, 0);
    arrowTo(sorter().puFileNameSelector, 0);
    type(sorter().tfFileNameVar, QStringLiteral("IMG"));
    arrowTo(sorter().puFileHandlingSelector, kMove);
    chooseDestination(dest());
    // The chosen folder is shown with a trailing slash.
    EXPECT_EQ(sorter().tfDestFolder->text(), dest() + "/");

    ProgressWatch progress(sorter().showSortProgress);
    sortFiles(five);

    // myimg.tif matches although the name field holds capital IMG. IMG_0002.png from the subfolder
    // lands directly in the destination.
    EXPECT_EQ(QDir(dest()).entryList(QDir::Files, QDir::Name), QStringList({"IMG_0001.jpg", "IMG_0002.png", "myimg.tif"}));
    EXPECT_EQ(contentOf(dest() + "/IMG_0001.jpg"), "one");
    EXPECT_EQ(contentOf(dest() + "/IMG_0002.png"), "two");
    EXPECT_EQ(contentOf(dest() + "/myimg.tif"), "three");
    for (int moved : {0, 2, 4})
        EXPECT_FALSE(QFileInfo::exists(five[moved])) << moved;
    EXPECT_TRUE(QFileInfo::exists(five[1]));
    EXPECT_TRUE(QFileInfo::exists(five[3]));
    // There is one step per chosen file, including the two that do not match, then 0 when the bar
    // is reset. Each recorded maximum is the file count, 5.
    EXPECT_EQ(progress.values, QList<int>({1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(progress.maxima, QList<double>(5, 5.0));
    // At least one paint per file shows that the bar is repainted while the run goes on.
    EXPECT_GE(progress.paints, 5);
    EXPECT_FALSE(sorter().showSortProgress->isVisible());
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(panels->pendingAnswers(), 0);
    EXPECT_EQ(lastLoggedRun(), QStringList({"Moved 3 of 5 chosen files to " + dest() + "/"}));
    // The window says so under the bar.
    EXPECT_EQ(runSummary(), "Moved 3 of 5 chosen files to " + dest() + "/");
    // Two panels were opened, one for the folder and one for the files. The files panel allows
    // several files and filters no types.
    ASSERT_EQ(panels->openRequests().size(), 2);
    EXPECT_TRUE(panels->openRequests().last().allowsMultipleSelection);
    EXPECT_TRUE(panels->openRequests().last().allowedTypes.isEmpty());
}

TEST_F(BatchSort, MissingValuesAreNamedInOneSheetBeforeAnyPanel)
{
    // The sheet's texts are looked up, so the sheet can be compared line by line.
    const QString noDestination = Bundle::localizedString(QStringLiteral("NoDestination"));
    const QString noImageValue = Bundle::localizedString(QStringLiteral("No variable image parameter defined"));
    const QString noNameValue = Bundle::localizedString(QStringLiteral("No variable filename or file extension parameter defined"));
    openBatchMode();

    // Copy, the image criterion on without its value, no destination.
    tick(sorter().btnImagePropChoice);
    // No answer is queued, so a sheet that is refused correctly opens no panel here.
    click(sorter().btnChooseFiles);
    EXPECT_EQ(sheetTitle(), Bundle::localizedString(QStringLiteral("MissingValues")));
    EXPECT_EQ(sheetTitle(), QStringLiteral("Missing values."));
    // Each missing value gives one line, the destination first, joined by a carriage return that
    // the label shows as a line feed.
    EXPECT_EQ(sheetText(), shown(noDestination + "\r" + noImageValue));
    EXPECT_EQ(sheetText(), "Folder path not defined or doesn't exist anymore.\n" + noImageValue);
    // The sheet is a window-modal child of the main window.
    EXPECT_EQ(sorter().alertWindowBatchSort->parentWidget(), nib->window());
    EXPECT_EQ(sorter().alertWindowBatchSort->windowModality(), Qt::WindowModal);
    closeSheet();

    // The Trash needs no destination.
    const QString old = file("old.jpg");
    const QString keep = file("keep.jpg");
    // A second tick turns the image criterion off again, since tick toggles the box.
    tick(sorter().btnImagePropChoice);
    tick(sorter().btnFileNameChoice);
    type(sorter().tfFileNameVar, QStringLiteral("old"));
    arrowTo(sorter().puFileHandlingSelector, kTrash);
    sortFiles({old, keep});
    EXPECT_FALSE(sheetShown());
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(keep));
    // The trashed file ends up in the XDG trash under XDG_DATA_HOME.
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/old.jpg"));

    // Only the name value missing, the destination set: the text starts with the line break.
    arrowTo(sorter().puFileHandlingSelector, 0);
    chooseDestination(dest());
    // Select-all followed by delete empties the name value.
    QTest::keyClick(sorter().tfFileNameVar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(sorter().tfFileNameVar, Qt::Key_Delete);
    click(sorter().btnChooseFiles);
    // With the destination present, its line is empty, so the text begins with the break.
    EXPECT_EQ(sheetText(), shown("\r" + noNameValue));
    closeSheet();
    // The panels shown: the files for the Trash and the folder, none for a refused run.
    EXPECT_EQ(panels->openRequests().size(), 2);
    EXPECT_EQ(panels->unansweredPanels(), 0);
    EXPECT_EQ(everything(dest()), QStringList());
}

TEST_F(BatchSort, AFirstFileInTheDestinationIsRefusedHoweverTheFolderIsNamed)
{
    const QString inside = file("x.jpg", "the only copy");
    // A symlink to the photo folder gives a second name for the same folder.
    const QString linkToPhotos = root() + QStringLiteral("/photos-link");
    ASSERT_TRUE(QFile::link(photos(), linkToPhotos));
    openBatchMode();
    tick(sorter().btnFileNameChoice);
    type(sorter().tfFileNameVar, QStringLiteral("x"));
    // Copy and move are each tried with the folder named directly and through the link.
    for (int action : {0, kMove}) {
        arrowTo(sorter().puFileHandlingSelector, action);
        for (const QString& folder : {photos(), linkToPhotos}) {
            SCOPED_TRACE(folder.toStdString());
            chooseDestination(folder);
            sortFiles({inside});
            EXPECT_EQ(sheetTitle(), Bundle::localizedString(QStringLiteral("Folder Error.")));
            EXPECT_EQ(sheetText(), Bundle::localizedString(QStringLiteral("Source and destination folder are the same.")));
            closeSheet();
            // After each refusal, the single source file is still the only entry and keeps its
            // content.
            EXPECT_EQ(everything(photos()), QStringList({"x.jpg"}));
            EXPECT_EQ(contentOf(inside), "the only copy");
        }
    }
    // A cancelled panel does nothing and says nothing.
    panels->answerCancel();
    click(sorter().btnChooseFiles);
    EXPECT_FALSE(sheetShown());
}

TEST_F(BatchSort, WithNoCriterionOnTheBarRunsThroughEveryFileAndNothingIsTouched)
{
    const QStringList files{file("a.jpg"), file("b.jpg"), file("c.txt")};
    openBatchMode();
    arrowTo(sorter().puFileHandlingSelector, kMove);
    chooseDestination(dest());
    ProgressWatch progress(sorter().showSortProgress);
    sortFiles(files);
    // The progress still steps through all three files, although none is touched without a
    // criterion.
    EXPECT_EQ(progress.values, QList<int>({1, 2, 3, 0}));
    EXPECT_EQ(everything(dest()), QStringList());
    EXPECT_EQ(everything(photos()), QStringList({"a.jpg", "b.jpg", "c.txt"}));
    EXPECT_FALSE(sheetShown());
}

TEST_F(BatchSort, SameNamedFilesFromTwoFoldersBothArriveAndFailuresAreNamed)
{
    const QString first = file("one/x.jpg", "first");
    const QString second = file("two/x.jpg", "second");
    // Its file is deleted during the run through VanishingLabels.
    const QString vanishing = file("three/x.jpg", "third");
    const QString locked = file("four/x.jpg", "locked");
    // Mode 0 makes the file unreadable to its owner.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    VanishingLabels labels;
    labels.askedFor = second;
    labels.removes = vanishing;
    sorter().fileLabels = &labels;

    openBatchMode();
    tick(sorter().btnFileNameChoice);
    arrowTo(sorter().puFileName, 1);
    arrowTo(sorter().puFileNameSelector, 3);
    type(sorter().tfFileNameVar, QStringLiteral("jpg"));
    // Every file that is not labelled red, and so every file whose label cannot be read: the
    // label is asked for each, after its name passed.
    tick(sorter().btnFileTagChoice);
    arrowTo(sorter().puFileTagIsNot, 1);
    arrowTo(sorter().puFileTag, 6);
    arrowTo(sorter().puFileHandlingSelector, 0);
    chooseDestination(dest());
    {
        // The sort runs while this object is alive, and the test stops unless it reports active.
        const korv::test::PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        sortFiles({first, second, vanishing, locked});
    }
    ::chmod(QFile::encodeName(locked).constData(), 0644);
    sorter().fileLabels = nullptr;

    // The second x.jpg takes the _2 suffix, and the two failed files add nothing.
    EXPECT_EQ(everything(dest()), QStringList({"x.jpg", "x_2.jpg"}));
    EXPECT_EQ(contentOf(dest() + "/x.jpg"), "first");
    EXPECT_EQ(contentOf(dest() + "/x_2.jpg"), "second");
    ASSERT_TRUE(sheetShown());
    EXPECT_EQ(sheetTitle(), "Some files were not sorted.");
    // The sheet shows the summary, a blank line, the failure count, one line per failed file, a
    // blank line and the log's path.
    EXPECT_EQ(sheetText().split('\n'),
              QStringList({"Copied 2 of 4 chosen files to " + dest() + "/", "", "2 files could not be sorted:",
                           vanishing + ": the file is missing", locked + ": the file cannot be read", "",
                           "The log is in " + korv::platform::RunLog::path()}));
    EXPECT_EQ(lastLoggedRun(), QStringList({"Copied 2 of 4 chosen files to " + dest() + "/",
                                            vanishing + ": the file is missing", locked + ": the file cannot be read"}));
    closeSheet();
}

// A file of the person's own under a sorted file's name: the question comes before anything is
// placed, for a copy, a move and a link alike, and each answer does what it says.
TEST_F(BatchSort, APersonsOwnFileUnderTheNameIsAskedAboutBeforeAnythingIsPlaced)
{
    struct Case {
        int action;
        const char* answer;
    };
    // Every action with every answer, nine cases in all.
    const Case cases[] = {{0, "Keep both"}, {0, "Replace"}, {0, "Cancel"},     {kMove, "Keep both"}, {kMove, "Replace"},
                          {kMove, "Cancel"}, {kLink, "Keep both"}, {kLink, "Replace"}, {kLink, "Cancel"}};
    openBatchMode();
    tick(sorter().btnFileNameChoice);
    type(sorter().tfFileNameVar, QStringLiteral("p"));
    for (const Case& c : cases) {
        const QString answer = QString::fromUtf8(c.answer);
        SCOPED_TRACE(QStringLiteral("action %1, %2").arg(c.action).arg(answer).toStdString());
        // Each case gets its own folder, named by action and answer, so earlier cases leave
        // nothing in its way.
        const QString into = root() + QStringLiteral("/into %1 %2").arg(c.action).arg(answer);
        QDir().mkpath(into);
        QFile own(into + "/p.jpg");
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("PERSONS-OWN");
        own.close();
        // The source has the same name as the person's file already in the destination.
        const QString source = file(QStringLiteral("%1 %2/p.jpg").arg(c.action).arg(answer), "sorted file");
        arrowTo(sorter().puFileHandlingSelector, c.action);
        chooseDestination(into);
        // The destination panel has already taken its answer, so this one goes to the files panel.
        panels->answer({source});

        // Clicks the button, gives the answer to the question that appears, and returns the
        // question's text.
        EXPECT_EQ(clickAnswering(sorter().btnChooseFiles, answer),
                  "1 file in " + into + "/ already has the name of one of this run's outputs.");

        // Keep both places the output under the next free name, p_2.jpg. Replace places it at
        // p.jpg.
        const QString placed = into + (answer == "Keep both" ? "/p_2.jpg" : "/p.jpg");
        // A cancel leaves both files as they were, even for a move, and reports that nothing was
        // written.
        if (answer == "Cancel") {
            EXPECT_EQ(everything(into), QStringList({"p.jpg"}));
            EXPECT_EQ(contentOf(into + "/p.jpg"), "PERSONS-OWN");
            EXPECT_EQ(contentOf(source), "sorted file");
            EXPECT_EQ(runSummary(), "Cancelled: nothing was written to " + into + "/");
            continue;
        }
        EXPECT_EQ(everything(into), answer == "Keep both" ? QStringList({"p.jpg", "p_2.jpg"}) : QStringList({"p.jpg"}));
        if (answer == "Keep both") {
            // With Keep both, the person's file stays a regular file with its own content.
            EXPECT_FALSE(QFileInfo(into + "/p.jpg").isSymLink());
            EXPECT_EQ(contentOf(into + "/p.jpg"), "PERSONS-OWN");
        }
        // A link must point at the source, while copy and move place a regular file.
        EXPECT_EQ(QFileInfo(placed).isSymLink(), c.action == kLink);
        if (c.action == kLink)
            EXPECT_EQ(QFileInfo(placed).symLinkTarget(), source);
        EXPECT_EQ(contentOf(placed), "sorted file");
        // Only a move removes the source.
        EXPECT_EQ(QFileInfo::exists(source), c.action != kMove);
        EXPECT_FALSE(sheetShown());
    }
}

// The destination moved away and a link to another folder of the person's put at its path after
// the first of three files: the other two still go into the folder the run holds, nothing goes
// into the link's folder, "Replace" replaces only the file that was asked about, and the answer
// says where the files are.
TEST_F(BatchSort, ADestinationSwappedForALinkAfterTheFirstFileReceivesEveryFileWhereverItWent)
{
    struct Case {
        int action;
        const char* done;
    };
    const Case cases[] = {{0, "Copied 3 of 3 chosen files to"}, {kMove, "Moved 3 of 3 chosen files to"},
                          {kLink, "Linked 3 of 3 chosen files in"}};
    openBatchMode();
    tick(sorter().btnFileNameChoice);
    type(sorter().tfFileNameVar, QStringLiteral("s_"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QString base = root() + QStringLiteral("/swap%1").arg(c.action);
        const QString into = base + "/into";
        const QString gone = base + "/gone";
        const QString outside = base + "/outside";
        QDir().mkpath(into);
        QDir().mkpath(outside);
        // The into folder holds the only clash, s_b.jpg. The outside folder holds the names s_b
        // and s_c, so any write through the link would show in it.
        for (const auto& [path, content] : {std::pair{into + "/s_b.jpg", "ASKED ABOUT"}, {outside + "/s_b.jpg", "OUTSIDE B"},
                                            {outside + "/s_c.jpg", "OUTSIDE C"}}) {
            QFile own(path);
            ASSERT_TRUE(own.open(QIODevice::WriteOnly));
            own.write(content);
        }
        const QStringList files{file(QStringLiteral("%1/s_a.jpg").arg(c.action), "a"),
                                file(QStringLiteral("%1/s_b.jpg").arg(c.action), "b"),
                                file(QStringLiteral("%1/s_c.jpg").arg(c.action), "c")};
        arrowTo(sorter().puFileHandlingSelector, c.action);
        chooseDestination(into);
        panels->answer(files);
        int placements = 0;
        // The hook runs before each placement. Before the second file, the destination is renamed
        // to gone and a link to outside is put at its old path.
        korv::services::setBeforePlacingForTesting([&](int, const QByteArray&) {
            if (++placements == 2) {
                ASSERT_EQ(::rename(QFile::encodeName(into).constData(), QFile::encodeName(gone).constData()), 0);
                ASSERT_TRUE(QFile::link(outside, into));
            }
        });

        // Only into/s_b.jpg clashes when the run starts, so one question is asked, before any file
        // is placed.
        EXPECT_EQ(clickAnswering(sorter().btnChooseFiles, QStringLiteral("Replace")),
                  "1 file in " + into + "/ already has the name of one of this run's outputs.");
        // An empty hook removes it, so the next case and later tests run without it.
        korv::services::setBeforePlacingForTesting({});

        EXPECT_EQ(everything(outside), QStringList({"s_b.jpg", "s_c.jpg"}));
        EXPECT_EQ(contentOf(outside + "/s_b.jpg"), "OUTSIDE B");
        EXPECT_EQ(contentOf(outside + "/s_c.jpg"), "OUTSIDE C");
        // All three files, including the replaced s_b.jpg, are in the renamed folder the run kept
        // hold of.
        EXPECT_EQ(everything(gone), QStringList({"s_a.jpg", "s_b.jpg", "s_c.jpg"}));
        for (const char* name : {"a", "b", "c"}) {
            EXPECT_EQ(contentOf(gone + "/s_" + name + ".jpg"), name);
            EXPECT_EQ(QFileInfo(gone + "/s_" + name + ".jpg").isSymLink(), c.action == kLink);
        }
        // The log holds the summary, the replacement and where the moved folder went.
        const QStringList summary{QString::fromUtf8(c.done) + " " + into + "/",
                                  files[1] + " replaced " + into + "/s_b.jpg.",
                                  "The folder " + into + "/ was moved to " + gone + "/ during the run; the files are there."};
        EXPECT_FALSE(sheetShown());
        EXPECT_EQ(lastLoggedRun(), summary);
        // The window's summary joins the three lines, with a period after the first.
        EXPECT_EQ(runSummary(), summary[0] + ". " + summary[1] + " " + summary[2]);
    }
}

// A name the file system cannot take once "_2" is added: the file is named with the system's reason.
TEST_F(BatchSort, ANameTooLongForTheFolderIsNamedWithTheSystemsReason)
{
    // 251 letters plus ".jpg" make 255 bytes, the usual Linux limit for a name, so adding "_2"
    // makes the name too long.
    const QString longName = QString(251, QLatin1Char('n')) + ".jpg";
    const QString source = file(longName, "sorted file");
    QFile own(dest() + "/" + longName);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("PERSONS-OWN");
    own.close();
    openBatchMode();
    tick(sorter().btnFileNameChoice);
    type(sorter().tfFileNameVar, QStringLiteral("n"));
    chooseDestination(dest());
    panels->answer({source});

    // Keep both asks for the "_2" name, which the file system refuses.
    EXPECT_EQ(clickAnswering(sorter().btnChooseFiles, QStringLiteral("Keep both")),
              "1 file in " + dest() + "/ already has the name of one of this run's outputs.");

    const QString line = source + ": the output could not be written: File name too long";
    ASSERT_TRUE(sheetShown());
    EXPECT_EQ(sheetText().split('\n'), QStringList({"Copied 0 of 1 chosen file to " + dest() + "/", "",
                                                     "1 file could not be sorted:", line, "",
                                                     "The log is in " + korv::platform::RunLog::path()}));
    EXPECT_EQ(lastLoggedRun(), QStringList({"Copied 0 of 1 chosen file to " + dest() + "/", line}));
    // The person's file is the only entry left and is unchanged.
    EXPECT_EQ(everything(dest()), QStringList({longName}));
    EXPECT_EQ(contentOf(dest() + "/" + longName), "PERSONS-OWN");
    closeSheet();
}

// The labelled photos lie on a disk that keeps user attributes, as a label is one.
TEST_F(BatchSort, LabelsAndPixelWidthsPickTheirFiles)
{
    const korv::test::UserAttributesFolder disk;
    // Without a folder on a disk that keeps user attributes, the test is skipped with the reason.
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.why().toStdString();
    const QString red = disk.filePath("red.jpg");
    const QString plain = disk.filePath("plain.jpg");
    for (const QString& path : {red, plain}) {
        QFile photo(path);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write(QFileInfo(path).baseName().toUtf8());
    }
    // Gives red.jpg the label value 6, which the label criterion at index 6 matches.
    ASSERT_EQ(korv::test::runTool("setfattr", {"-n", "user.korvalume.label", "-v", "6", red}).exitCode, 0);
    const QString wide = photos() + "wide.jpg";
    const QString narrow = photos() + "narrow.png";
    korv::test::convert({"-size", "1920x20", "xc:navy", wide});
    // The two pictures differ only in pixel width.
    korv::test::convert({"-size", "1280x20", "xc:navy", narrow});

    openBatchMode();
    tick(sorter().btnFileTagChoice);
    arrowTo(sorter().puFileTag, 6);
    chooseDestination(dest());
    sortFiles({red, plain});
    EXPECT_EQ(everything(dest()), QStringList({"red.jpg"}));

    // The second run turns the label criterion off and selects by width 1920. Action 2 is kLink.
    tick(sorter().btnFileTagChoice);
    tick(sorter().btnImagePropChoice);
    arrowTo(sorter().puImageProp, 1);
    arrowTo(sorter().puImagePropSelector, 3);
    type(sorter().tfImagePropVar, QStringLiteral("1920"));
    arrowTo(sorter().puFileHandlingSelector, 2);
    sortFiles({wide, narrow, red});
    // Only wide.jpg is linked. red.jpg is still there from the first run.
    EXPECT_EQ(everything(dest()), QStringList({"red.jpg", "wide.jpg"}));
    EXPECT_EQ(QFile::symLinkTarget(dest() + "/wide.jpg"), wide);
    EXPECT_FALSE(sheetShown());
}

TEST_F(BatchSort, AFifoOrANameThatIsNotUtf8AmongTheFilesIsNamedAndNothingWaits)
{
    const QString wide = photos() + "wide.jpg";
    korv::test::convert({"-size", "1920x20", "xc:navy", wide});
    const QString pipe = photos() + "pipe.jpg";
    // Opening a fifo to read blocks until a writer appears, so the run must not open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // "\xff.jpg" and its look-alike "\xef\xbf\xbd.jpg" read as the same text.
    const QByteArray hidden = QFile::encodeName(photos()) + "\xff.jpg";
    const QByteArray lookAlike = QFile::encodeName(photos()) + "\xef\xbf\xbd.jpg";
    // The look-alike is created by its text name, so it exists with those bytes.
    ASSERT_TRUE(QFile::copy(wide, QFile::decodeName(lookAlike)));
    ASSERT_TRUE(QFile::copy(wide, photos() + "copy.jpg"));
    // The copy is renamed by raw bytes, because the non-UTF-8 name cannot be written as text.
    ASSERT_EQ(::rename(QFile::encodeName(photos() + "copy.jpg").constData(), hidden.constData()), 0);
    auto alerts = std::make_shared<korv::platform::RecordingAlertSink>();
    // Alerts are recorded for the length of the sort, and the previous sink is put back after it.
    const auto previousAlerts = korv::platform::Alerts::setSink(alerts);

    openBatchMode();
    tick(sorter().btnImagePropChoice);
    arrowTo(sorter().puImageProp, 1);
    arrowTo(sorter().puImagePropSelector, 3);
    type(sorter().tfImagePropVar, QStringLiteral("1920"));
    arrowTo(sorter().puFileHandlingSelector, kMove);
    chooseDestination(dest());
    // The decoded name of the hidden file reads like the look-alike's name.
    sortFiles({wide, pipe, QFile::decodeName(hidden)});
    korv::platform::Alerts::setSink(previousAlerts);

    // The name that is not its own bytes never reaches the sorter; the fifo is named, unread.
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().message,
              QString::fromUtf8("\xe2\x80\x9c\xef\xbf\xbd.jpg\xe2\x80\x9d: the file name is not valid UTF-8; rename it to use it here"));
    EXPECT_EQ(everything(dest()), QStringList({"wide.jpg"}));
    EXPECT_TRUE(QFileInfo::exists(pipe));
    // Both files remain. Had the decoded name been used, the look-alike would have been moved
    // instead.
    EXPECT_EQ(::access(hidden.constData(), F_OK), 0);
    EXPECT_EQ(::access(lookAlike.constData(), F_OK), 0);
    EXPECT_EQ(sheetTitle(), "Some files were not sorted.");
    // The fifo is reported in the sheet as a failed file, not as an alert.
    EXPECT_TRUE(sheetText().contains(pipe + ": not a regular file")) << sheetText().toStdString();
    closeSheet();
    // The test's folder is removed by names it cannot hold.
    ::unlink(hidden.constData());
}

TEST_F(BatchSort, TheGroupsFollowTheirBoxesAndTheButtonsBesideTheFolder)
{
    openBatchMode();
    const QList<std::pair<QAbstractButton*, QList<QWidget*>>> groups{
        {sorter().btnImagePropChoice, {sorter().puImageProp, sorter().puImagePropSelector, sorter().tfImagePropVar}},
        {sorter().btnFileNameChoice, {sorter().puFileName, sorter().puFileNameSelector, sorter().tfFileNameVar}},
        {sorter().btnFileTagChoice, {sorter().puFileTagIsNot, sorter().puFileTag}},
    };
    // Each group's controls start disabled, are enabled by one tick and disabled again by a
    // second.
    for (const auto& [box, members] : groups) {
        for (QWidget* member : members)
            EXPECT_FALSE(member->isEnabled()) << member->objectName().toStdString();
        tick(box);
        for (QWidget* member : members)
            EXPECT_TRUE(member->isEnabled()) << member->objectName().toStdString();
        tick(box);
        for (QWidget* member : members)
            EXPECT_FALSE(member->isEnabled()) << member->objectName().toStdString();
    }

    // "Show" shows nothing without a folder, then the chosen one; a cancelled panel keeps it.
    auto* show = control<QAbstractButton>("btnShowBatchDestinationFolder");
    click(show);
    // With no folder chosen, "Show" reveals nothing.
    EXPECT_TRUE(desktop->revealedFiles().isEmpty());
    chooseDestination(dest());
    // The cancel answers the next destination panel, and the folder chosen before stays.
    panels->answerCancel();
    click(control<QAbstractButton>("btnChooseDestFolder"));
    EXPECT_EQ(sorter().tfDestFolder->text(), dest() + "/");
    click(show);
    EXPECT_EQ(desktop->revealedFiles(), QStringList({dest()}));

    // Help, and no button that does nothing.
    click(control<QAbstractButton>("btnBatchSortHelp"));
    EXPECT_EQ(nib->sheetControl.tfInfoTitle->text(), Bundle::localizedString(QStringLiteral("isBatchSort")));
    // nullptr means the form has no control by that name.
    EXPECT_EQ(control("btnChooseFolder"), nullptr);
}

TEST_F(BatchSort, ASortWaitsForTheRunInProgress)
{
    const QString a = photos() + "a.jpg";
    const QString b = photos() + "b.jpg";
    korv::test::makeCameraJpeg(a, 400, 300);
    korv::test::makeCameraJpeg(b, 400, 300);
    addPhotos({a, b});
    chooseEdit(8);
    resizeToWidth(200);
    setOutput(output(), QStringLiteral("jpeg"));
    // While the photos are resized, the person tries to turn to the sort: the mode buttons wait
    // for the end of the run, so the function stays what the run was started with.
    bool clickedDuringTheRun = false;
    bool modeButtonShut = false;
    // A zero-delay shot runs on the first event loop pass inside process(), so it runs while the
    // resize is going on.
    QTimer::singleShot(0, nib->window(), [&] {
        clickedDuringTheRun = gui().isRunning();
        modeButtonShut = !gui().btnFileManagement->isEnabled();
        QTest::mouseClick(gui().btnFileManagement, Qt::LeftButton);
    });
    process();
    EXPECT_TRUE(clickedDuringTheRun);
    EXPECT_TRUE(modeButtonShut);
    // The click during the run did not change the selected function.
    EXPECT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("resizePhotos"));
    EXPECT_EQ(everything(dest()), QStringList());
    EXPECT_FALSE(sheetShown());
    // The sort itself also refuses while another run is in progress.
    sorter().otherRunInProgress = [] { return true; };
    openBatchMode();
    tick(sorter().btnFileNameChoice);
    type(sorter().tfFileNameVar, QStringLiteral("a"));
    chooseDestination(dest());
    panels->answer({a});
    click(sorter().btnChooseFiles);
    // The queued answer is still waiting, so the files panel never opened.
    EXPECT_EQ(panels->pendingAnswers(), 1);
    EXPECT_EQ(everything(dest()), QStringList());
}

TEST_F(BatchSort, TheOperationsNoControlCallsWorkOnOneFile)
{
    const QString wide = photos() + "wide.jpg";
    korv::test::convert({"-size", "1920x20", "xc:navy", wide});
    // The controls are set directly, without the window's mouse and keyboard steps.
    sorter().tfDestFolder->setText(dest());
    korv::platform::selectItemAtIndex(sorter().puImageProp, 1);
    korv::platform::selectItemAtIndex(sorter().puImagePropSelector, 3);
    sorter().tfImagePropVar->setText(QStringLiteral("1920"));
    // The image criterion box is still off, so this call places nothing.
    sorter().hBatchSortPhotos(wide, {}, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(everything(dest()), QStringList());
    korv::platform::setState(sorter().btnImagePropChoice, 1);
    // Once the box is on, the same call copies the 1920-wide file.
    sorter().hBatchSortPhotos(wide, {}, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(everything(dest()), QStringList({"wide.jpg"}));

    QDialog* sheet = sorter().alertWindowBatchSort;
    korv::platform::Sheets::begin(sheet, nib->window());
    // Ending the sheet with code 1 hides it and leaves 1 as its result.
    sorter().sheetDidEnd(sheet, 1, nullptr);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), 1);
}

}  // namespace
