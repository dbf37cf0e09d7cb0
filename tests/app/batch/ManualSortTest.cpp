// Manual sorting on the real main window: six sort folders chosen in the folder panel, the
// selected photo copied, converted, moved, linked or trashed with the buttons of their rows.
#include "BatchTestSupport.h"

#include "app/cCollectionViewController.h"
#include "app/cCollectionViewItem.h"
#include "app/cSharing.h"
#include "app/PhotoListModel.h"
#include "platform/paths/AtomicFile.h"
#include "platform/ui/PrintPanel.h"
#include "services/FileSystemOps.h"
#include "services/cSelectedFunction.h"
#include "support/FileSizeLimit.h"
#include "support/Fixtures.h"
#include "support/OddDisks.h"
#include "support/Permissions.h"
#include "support/PrivateDisk.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using korv::test::exiftoolRead;
using korv::test::identify;
using korv::test::sha256;
using korv::platform::PrintPanel;
using korv::platform::ScriptedPrintPanel;

namespace {

class ManualSort : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        // No print panel of the system ever opens: one with no answer is cancelled.
        m_previousPrintPanel = PrintPanel::setProvider(printPanel);
        launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
    }
    void TearDown() override
    {
        BatchWindow::TearDown();
        PrintPanel::setProvider(m_previousPrintPanel);
        korv::services::setBeforeLettingGoForTesting({});
        korv::services::setLookingForTesting({});
    }

    cCollectionViewController& browser() { return nib->collectionViewController; }
    QString folder(int row) const { return root() + QStringLiteral("/sort%1").arg(row); }
    template <class T = QAbstractButton>
    T* control(const char* stem, int row) const
    {
        const QString name = QLatin1String(stem) + QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
        return nib->form(QStringLiteral("vwFileManagementSorting"))->findChild<T*>(name);
    }

    // ---- A person's steps --------------------------------------------------------------------

    void openManualSort()
    {
        click(gui().btnFileManagement);
        chooseFunction(QStringLiteral("Sort photos & files"));
        // Copies keep the photo's type unless a test asks for another.
        setOutput(output(), QStringLiteral("original file type"));
        QTabBar* bar = gui().mySortTabView->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QLatin1String("Manual"))
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("manSort"));
    }
    // The file function chosen with the pop-up's arrow keys.
    void chooseFunction(const QString& title)
    {
        QComboBox* popUp = gui().pubFileManagementSelect;
        ASSERT_TRUE(popUp->isVisible() && popUp->isEnabled());
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < popUp->count() && popUp->currentText() != title; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        ASSERT_EQ(popUp->currentText(), title);
    }
    // Every row's folder chosen in the folder panel (which answers without a final "/").
    void chooseSortFolders()
    {
        for (int row = 1; row <= 6; ++row) {
            QDir().mkpath(folder(row));
            panels->answer({folder(row)});
            click(control("btnSetSortDestination", row));
        }
    }
    QString photo(const QString& name, int orientation = 1)
    {
        korv::test::makeCameraJpeg(photos() + name, 400, 300, orientation);
        return photos() + name;
    }
    void list(const QStringList& paths)
    {
        addPhotos(paths);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !browser().isFilling(); }));
    }
    void select(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QListView* view = browser().myPhotoCollectionView;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                          view->visualRect(view->model()->index(row, 0)).center());
    }
    // A second click with Control held takes the entry out of the selection.
    void deselect(int row) { select(row, Qt::ControlModifier); }
    bool alertShown() { return gui().wwAlertWindow && gui().wwAlertWindow->isVisible(); }
    // The alert's title and message, and the alert closed by its button; empty when none shows.
    QString takeAlert()
    {
        if (!alertShown())
            return {};
        const QString text = alertTitle() + QLatin1Char(' ') + alertMessage();
        click(gui().wwAlertWindow->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet")));
        EXPECT_FALSE(alertShown());
        return text;
    }
    // The print button, with the person choosing a PDF file in the print panel.
    void printTo(const QString& pdf)
    {
        printPanel->answerPrint([pdf](QPrinter& printer) { printer.setOutputFileName(pdf); });
        click(control(QStringLiteral("btnPrintPhoto")));
    }
    // The pixel sizes of the pictures in a PDF and its page count, as poppler reads them.
    static QStringList pdfPictures(const QString& pdf)
    {
        const korv::test::ToolResult info = korv::test::runTool(QStringLiteral("pdfinfo"), {pdf});
        const QString pages = QRegularExpression(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption)
                                  .match(QString::fromUtf8(info.out))
                                  .captured(1);
        QStringList found{QStringLiteral("pages ") + pages};
        const korv::test::ToolResult list =
            korv::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // Two heading lines, then: page, num, type, width, height, ...
        for (const QString& line : QString::fromUtf8(list.out).split(QLatin1Char('\n')).mid(2)) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            if (columns.size() > 4 && columns[2] == QLatin1String("image"))
                found << columns[3] + QLatin1Char('x') + columns[4];
        }
        return found;
    }
    template <class T = QAbstractButton>
    T* control(const QString& name) const
    {
        return nib->form(QStringLiteral("vwFileManagementSorting"))->findChild<T*>(name);
    }
    // Two photos listed from `from` and moved one after the other into folder 5 with the button
    // of its row; right before the first would go, it changes in `behind` (the same folder, seen
    // another way). The changed one stays as it now is and listed, its copy stays in the folder
    // and the alert says it was copied, not moved; the other is moved.
    void moveWhileOneChangesLate(const QString& from, const QString& behind, korv::test::LateChange change)
    {
        const QString kept = behind + QStringLiteral("/IMG_1.JPG");
        korv::test::makeCameraJpeg(kept, 400, 300, 1);
        korv::test::makeCameraJpeg(behind + QStringLiteral("/IMG_2.JPG"), 300, 200, 1);
        const QString changed = from + QStringLiteral("/IMG_1.JPG");
        const QString unchanged = from + QStringLiteral("/IMG_2.JPG");
        const QString moved = folder(5) + QStringLiteral("/IMG_2.JPG");
        const QString sum = sha256(changed);
        const QString unchangedSum = sha256(unchanged);
        list({changed, unchanged});
        openManualSort();
        chooseSortFolders();
        if (change == korv::test::LateChange::EditedInPlace) {
            ASSERT_TRUE(korv::test::freshenAtANewSecond(kept));
        }
        std::optional<QByteArray> newer;
        bool timesKept = true;
        korv::services::setBeforeLettingGoForTesting([&](int, const QByteArray& name) {
            if (name == "IMG_1.JPG" && !newer)
                newer = korv::test::changeLate(change, kept, &timesKept);
        });
        select(0);
        click(control("btnMoveToSortDestination", 5));
        korv::services::setBeforeLettingGoForTesting({});
        ASSERT_TRUE(newer);
        ASSERT_TRUE(timesKept) << "the edit did not keep the photo's size and times";
        const QString target = folder(5) + QStringLiteral("/IMG_1.JPG");
        EXPECT_EQ(takeAlert(), QStringLiteral("The photo was not moved. %1: it changed while it was moved, so it was "
                                              "copied, not moved: the copy is %2, the photo stays where it was.")
                                   .arg(changed, target));
        QFile now(changed);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll(), *newer);
        EXPECT_EQ(sha256(target), sum);
        select(1);
        click(control("btnMoveToSortDestination", 5));
        EXPECT_EQ(takeAlert(), QString());
        EXPECT_FALSE(QFileInfo::exists(unchanged));
        EXPECT_EQ(sha256(moved), unchangedSum);
        EXPECT_EQ(listed(), (QStringList{changed, moved}));
        EXPECT_EQ(everything(folder(5)), (QStringList{"IMG_1.JPG", "IMG_2.JPG"}));
    }

    QStringList listed()
    {
        QStringList paths;
        for (const cCollectionViewItem& item : gui().myPhotoArrayController->arrangedObjects())
            paths << item.myPhotoDescription;
        return paths;
    }
    // The photo copied into folder 1, moved into folder 2 and linked into folder 3 with a
    // Prefix entry in the rename-action list; the one name each folder then holds.
    QString sortedWithPrefix(const QString& prefix)
    {
        const QString original = photo(QStringLiteral("IMG_1.JPG"));
        list({original});
        importPrefix(prefix);
        openManualSort();
        chooseSortFolders();
        select(0);
        click(control("btnCopyToSortDestination", 1));
        click(control("btnLinkToSortDestination", 3));
        click(control("btnMoveToSortDestination", 2));
        const QStringList name = everything(folder(1));
        EXPECT_EQ(name.size(), 1);
        for (int row : {2, 3})
            EXPECT_EQ(everything(folder(row)), name) << row;
        EXPECT_EQ(QFileInfo(folder(3) + '/' + name.value(0)).symLinkTarget(), original);
        EXPECT_EQ(listed(), QStringList{folder(2) + '/' + name.value(0)});
        return name.value(0);
    }
    void importPrefix(const QString& prefix)
    {
        importAction(QStringLiteral("prefix"), QStringLiteral("Prefix\tKorvalume9\t%1\t\t0\t0").arg(prefix));
    }
    // A C-Action file imported into the rename-action list of the renaming function.
    void importAction(const QString& name, const QString& text)
    {
        const QString record = root() + QLatin1Char('/') + name + QStringLiteral(".c-action");
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        click(gui().btnFileManagement);
        chooseFunction(QStringLiteral("Rename files"));
        panels->answer({record});
        click(gui().btnImportCAction);
    }

    std::shared_ptr<ScriptedPrintPanel> printPanel = std::make_shared<ScriptedPrintPanel>();

private:
    std::shared_ptr<korv::platform::PrintPanelProvider> m_previousPrintPanel;
};

TEST_F(ManualSort, ChosenFoldersEndInOneSlashAndAreShown)
{
    openManualSort();
    chooseSortFolders();
    for (int row = 1; row <= 6; ++row) {
        QLineEdit* field = control<QLineEdit>("tfSortDestination", row);
        EXPECT_EQ(field->text(), folder(row) + '/');
        EXPECT_EQ(field->toolTip(), folder(row) + '/');
    }
    // A cancelled panel keeps the folder.
    panels->answerCancel();
    click(control("btnSetSortDestination", 2));
    EXPECT_EQ(control<QLineEdit>("tfSortDestination", 2)->text(), folder(2) + '/');
    // Each row's show button shows its own folder; a folder that is gone shows nothing.
    QDir(folder(5)).removeRecursively();
    for (int row : {4, 1, 6, 5, 2, 3})
        click(control("btnShowSortDestination", row));
    EXPECT_EQ(desktop->revealedFiles(), (QStringList{folder(4), folder(1), folder(6), folder(2), folder(3)}));
}

TEST_F(ManualSort, CopyMoveLinkAndPrintFollowTheirRowsAndProcessingChangesNothing)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    korv::test::makeCameraJpeg(photos() + QStringLiteral("IMG_2.JPG"), 240, 160);
    const QString other = photos() + QStringLiteral("IMG_2.JPG");
    const QString digest = sha256(original);
    list({original, other});
    openManualSort();
    chooseSortFolders();
    // Nothing selected: the print button prints nothing, shows no panel and says why.
    deselect(0);
    ASSERT_TRUE(browser().hGetActiveFileFilePath().isEmpty());
    click(control(QStringLiteral("btnPrintPhoto")));
    EXPECT_EQ(printPanel->panelsShown(), 0);
    EXPECT_EQ(runSummary(), QStringLiteral("Nothing was printed: no photo is selected in the list."));
    select(0);

    // Copy into folder 3 with the photo's own type; a second click replaces nothing.
    click(control("btnCopyToSortDestination", 3));
    const QString copy = folder(3) + QStringLiteral("/IMG_1.JPG");
    ASSERT_EQ(sha256(copy), digest);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(other, copy));
    const QString replaced = sha256(copy);
    click(control("btnCopyToSortDestination", 3));
    EXPECT_EQ(sha256(copy), replaced);
    EXPECT_EQ(takeAlert(), QStringLiteral("The photo was not copied. %1: IMG_1.JPG lies there already.").arg(original));

    // A link in folder 1 holds the photo's full path; the list does not change.
    click(control("btnLinkToSortDestination", 1));
    EXPECT_EQ(QFileInfo(folder(1) + QStringLiteral("/IMG_1.JPG")).symLinkTarget(), original);
    EXPECT_EQ(listed(), (QStringList{original, other}));

    // A move into folder 2: the entry names the new path.
    click(control("btnMoveToSortDestination", 2));
    const QString moved = folder(2) + QStringLiteral("/IMG_1.JPG");
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_EQ(sha256(moved), digest);
    EXPECT_EQ(listed(), (QStringList{moved, other}));

    // The print button prints the selected photo, wherever it now lies, and follows the
    // selection; with the selection taken away it prints nothing.
    const QString prints = root() + QStringLiteral("/prints/");
    QDir().mkpath(prints);
    printTo(prints + QStringLiteral("moved.pdf"));
    EXPECT_EQ(runSummary(), QStringLiteral("Printed IMG_1.JPG to %1moved.pdf.").arg(prints));
    select(1);
    printTo(prints + QStringLiteral("other.pdf"));
    EXPECT_EQ(runSummary(), QStringLiteral("Printed IMG_2.JPG to %1other.pdf.").arg(prints));
    EXPECT_EQ(pdfPictures(prints + QStringLiteral("moved.pdf")), (QStringList{"pages 1", "400x300"}));
    EXPECT_EQ(pdfPictures(prints + QStringLiteral("other.pdf")), (QStringList{"pages 1", "240x160"}));
    deselect(1);
    ASSERT_TRUE(browser().hGetActiveFileFilePath().isEmpty());
    click(control(QStringLiteral("btnPrintPhoto")));
    EXPECT_EQ(printPanel->panelsShown(), 2);
    EXPECT_EQ(everything(prints), (QStringList{"moved.pdf", "other.pdf"}));

    // The live preview was switched on in the renaming function before sorting was chosen
    // again. The process button does nothing for manual sorting and gives the preview back.
    chooseFunction(QStringLiteral("Rename files"));
    click(gui().cbShowPreview);
    chooseFunction(QStringLiteral("Sort photos & files"));
    ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("manSort"));
    ASSERT_TRUE(gui().cbShowPreview->isChecked());
    const QStringList before = korv::test::BatchWindow::everything(root());
    const QStringList beforeEach[] = {everything(folder(1)), everything(folder(2)), everything(folder(3)),
                                      everything(photos()), everything(output())};
    click(gui().btnProcessPhotos);
    EXPECT_EQ(korv::test::BatchWindow::everything(root()), before);
    const QStringList afterEach[] = {everything(folder(1)), everything(folder(2)), everything(folder(3)),
                                     everything(photos()), everything(output())};
    for (size_t i = 0; i < std::size(beforeEach); ++i)
        EXPECT_EQ(afterEach[i], beforeEach[i]) << i;
    EXPECT_EQ(listed(), (QStringList{moved, other}));
    EXPECT_TRUE(gui().cbShowPreview->isChecked());
    // The click says where manual sorting is done.
    EXPECT_TRUE(alertShown());
    EXPECT_EQ(alertTitle(), QStringLiteral("Sort photos manually."));
}

TEST_F(ManualSort, AMoveNeverReplacesAFileOfTheSameName)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    chooseSortFolders();
    QFile taken(folder(5) + QStringLiteral("/IMG_1.JPG"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's");
    taken.close();
    select(0);
    click(control("btnMoveToSortDestination", 5));
    EXPECT_EQ(takeAlert(), QStringLiteral("The photo was not moved. %1: IMG_1.JPG lies there already.").arg(original));
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_EQ(listed(), QStringList{original});
    QFile kept(taken.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "someone else's");
}

// A move to another disk copies first: a file that appears at the name just before the copy is
// put there stays, and the photo stays where it was.
TEST_F(ManualSort, AMoveToAnotherDiskNeverReplacesAFileThatAppearsMeanwhile)
{
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem;
    QDir cleanup(other);
    const QString original = other + QStringLiteral("/IMG_1.JPG");
    korv::test::makeCameraJpeg(original, 400, 300, 1);
    const QString sum = sha256(original);
    list({original});
    openManualSort();
    chooseSortFolders();
    const QString target = folder(5) + QStringLiteral("/IMG_1.JPG");
    int placements = 0;
    korv::services::setBeforePlacingForTesting([&](int, const QByteArray& name) {
        // The first two tries are plain renames, which the other disk refuses; the third puts the copy.
        if (++placements == 3 && name == QFile::encodeName(target)) {
            QFile appeared(target);
            ASSERT_TRUE(appeared.open(QIODevice::WriteOnly));
            appeared.write("APPEARED");
        }
    });
    select(0);
    click(control("btnMoveToSortDestination", 5));
    korv::services::setBeforePlacingForTesting({});
    EXPECT_EQ(placements, 3);
    EXPECT_TRUE(takeAlert().startsWith(QStringLiteral("The photo was not moved. %1: ").arg(original)));
    EXPECT_EQ(sha256(original), sum);
    EXPECT_EQ(listed(), QStringList{original});
    EXPECT_EQ(everything(folder(5)), QStringList{"IMG_1.JPG"});
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "APPEARED");
    cleanup.removeRecursively();
}

// A move to another disk whose photo an editor saves anew (beside it, then renamed over it)
// after its copy was checked: the newer version stays where it is and listed, the copy stays in
// the folder, and the alert says the photo was copied, not moved.
TEST_F(ManualSort, AMoveToAnotherDiskKeepsANewerVersionSavedMeanwhile)
{
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem;
    QDir cleanup(other);
    const QString original = other + QStringLiteral("/IMG_1.JPG");
    korv::test::makeCameraJpeg(original, 400, 300, 1);
    const QString sum = sha256(original);
    list({original});
    openManualSort();
    chooseSortFolders();
    const QString target = folder(5) + QStringLiteral("/IMG_1.JPG");
    const QString newer = other + QStringLiteral("/.IMG_1.JPG.saving");
    korv::test::makeCameraJpeg(newer, 200, 100, 1);
    const QString newerSum = sha256(newer);
    korv::services::setBeforeLettingGoForTesting([](int folder, const QByteArray& name) {
        ASSERT_EQ(::renameat(folder, ".IMG_1.JPG.saving", folder, name.constData()), 0);
    });
    select(0);
    click(control("btnMoveToSortDestination", 5));
    korv::services::setBeforeLettingGoForTesting({});
    EXPECT_EQ(takeAlert(), QStringLiteral("The photo was not moved. %1: it changed while it was moved, so it was "
                                          "copied, not moved: the copy is %2, the photo stays where it was.")
                               .arg(original, target));
    EXPECT_EQ(sha256(original), newerSum);
    EXPECT_EQ(listed(), QStringList{original});
    EXPECT_EQ(everything(folder(5)), QStringList{"IMG_1.JPG"});
    EXPECT_EQ(sha256(target), sum);
    cleanup.removeRecursively();
}

// A folder listed and moved to a sort folder on another disk is copied there and stays where it
// was: the alert's title says it was copied, not moved.
TEST_F(ManualSort, AFolderMovedToAnotherDiskIsCopiedAndTheTitleSaysSo)
{
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem;
    QDir cleanup(other);
    const QString holiday = other + QStringLiteral("/Holiday");
    ASSERT_TRUE(QDir().mkpath(holiday));
    korv::test::makeCameraJpeg(holiday + QStringLiteral("/IMG_1.JPG"), 40, 30, 1);
    const QString sum = sha256(holiday + QStringLiteral("/IMG_1.JPG"));
    list({holiday});
    openManualSort();
    chooseSortFolders();
    select(0);
    click(control("btnMoveToSortDestination", 5));
    const QString copy = folder(5) + QStringLiteral("/Holiday");
    EXPECT_EQ(takeAlert(), QStringLiteral("The folder was copied, not moved. %1: a folder is copied to another disk, not "
                                          "moved: the copy is %2, holding 1 file, the folder stays where it was.")
                               .arg(holiday, copy));
    EXPECT_EQ(sha256(holiday + QStringLiteral("/IMG_1.JPG")), sum);
    EXPECT_EQ(sha256(copy + QStringLiteral("/IMG_1.JPG")), sum);
    EXPECT_EQ(listed(), QStringList{holiday});
    cleanup.removeRecursively();
}

// A move out of a FUSE view whose photo an editor saves anew in the folder behind the view right
// before the photo would go: the view's cached attributes still show the photo as it was copied,
// the file system itself the newer version, which stays.
TEST_F(ManualSort, AMoveOutOfAFuseViewKeepsANewerVersionSavedBehindIt)
{
    const QString backing = root() + QStringLiteral("/backing");
    ASSERT_TRUE(QDir().mkpath(backing));
    const korv::test::FuseView view(backing);
    if (view.path().isEmpty())
        GTEST_SKIP() << "no FUSE view: " << view.why().toStdString();
    moveWhileOneChangesLate(view.path(), backing, korv::test::LateChange::SavedBeside);
}

// The same on a file system whose client answers from attributes kept since the copy began, as
// FUSE and network file systems do, on any machine; the photo appended to.
TEST_F(ManualSort, AMoveFromStaleAttributesKeepsANewerVersion)
{
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system";
    QDir cleanup(other);
    korv::services::setLookingForTesting(korv::test::staleLooks());
    moveWhileOneChangesLate(other, other, korv::test::LateChange::Appended);
    korv::services::setLookingForTesting({});
    cleanup.removeRecursively();
}

// A move out of ext4 with 128-byte inodes, whose times have whole seconds: a same-size edit in
// place within the photo's second leaves its size and times as they were, and what the photo
// holds tells the change.
TEST_F(ManualSort, AMoveFromAWholeSecondDiskKeepsAnEditWithinTheSecond)
{
    const korv::test::WholeSecondDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << "no whole-second disk: " << disk.why().toStdString();
    moveWhileOneChangesLate(disk.path(), disk.path(), korv::test::LateChange::EditedInPlace);
}

// The same where the file system answers with FAT's two-second times, on any machine.
TEST_F(ManualSort, AMoveFromWholeSecondTimesKeepsAnEditWithinTheSecond)
{
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system";
    QDir cleanup(other);
    korv::services::setLookingForTesting(korv::test::wholeSecondLooks());
    moveWhileOneChangesLate(other, other, korv::test::LateChange::EditedInPlace);
    korv::services::setLookingForTesting({});
    cleanup.removeRecursively();
}

TEST_F(ManualSort, AConvertedCopyStandsUprightWithThePhotosProperties)
{
    const QString portrait = photo(QStringLiteral("IMG_1.JPG"), 6);
    list({portrait});
    openManualSort();
    chooseSortFolders();
    setOutput(output(), QStringLiteral("png"));
    select(0);
    click(control("btnCopyToSortDestination", 3));
    const QString png = folder(3) + QStringLiteral("/IMG_1.png");
    ASSERT_TRUE(QFileInfo::exists(png));
    EXPECT_EQ(identify(png, QStringLiteral("%m %wx%h")), QStringLiteral("PNG 300x400"));
    const QJsonObject tags = exiftoolRead(png);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(QDir(folder(3)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("IMG_1.png")});

    // Another picture of that name lies there now: a converted copy replaces it no more than a
    // plain copy does, and takes no other name.
    QFile::remove(png);
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:orange"), png});
    const QString someoneElses = sha256(png);
    click(control("btnCopyToSortDestination", 3));
    EXPECT_EQ(takeAlert(), QStringLiteral("The photo was not copied. %1: IMG_1.png lies there already.").arg(portrait));
    EXPECT_EQ(sha256(png), someoneElses);
    EXPECT_EQ(everything(folder(3)), QStringList{QStringLiteral("IMG_1.png")});
}

// The converted copy is placed from the sort folder held since the click, like a batch output:
// a file that appears at its name while it is converted stays, and the copy takes the next free
// name and says so; the folder swapped for a link meanwhile leads the copy nowhere else.
TEST_F(ManualSort, AConvertedCopyIsPlacedFromTheHeldFolderAndReplacesNothing)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    chooseSortFolders();
    setOutput(output(), QStringLiteral("png"));
    select(0);
    const QString outside = root() + QStringLiteral("/outside");
    const QString moved = root() + QStringLiteral("/moved");
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "folder swapped for a link" : "file appears");
        const int row = swapped ? 4 : 3;
        const QString png = folder(row) + QStringLiteral("/IMG_1.png");
        if (swapped) {
            ASSERT_TRUE(QDir().mkpath(outside));
            QFile theirs(outside + QStringLiteral("/IMG_1_2.png"));
            ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
            theirs.write("OUTSIDE");
        }
        korv::platform::AtomicFile::setBeforePlacing([&](const QString& at) {
            if (QFileInfo(at).fileName() != QLatin1String("IMG_1.png"))
                return;
            QFile appeared(png);
            ASSERT_TRUE(appeared.open(QIODevice::WriteOnly));
            appeared.write("APPEARED");
            appeared.close();
            if (swapped) {
                ASSERT_TRUE(QDir().rename(folder(row), moved));
                ASSERT_TRUE(QFile::link(outside, folder(row)));
            }
        });
        click(control("btnCopyToSortDestination", row));
        korv::platform::AtomicFile::setBeforePlacing({});
        EXPECT_EQ(takeAlert(), QString());
        // The folder moved away is named where the copy went, not by its old path.
        const QString held = swapped ? moved : folder(row);
        EXPECT_EQ(runSummary(),
                  QStringLiteral("Copied IMG_1.JPG to %1/ as IMG_1_2.png, as IMG_1.png was taken").arg(held));
        EXPECT_EQ(everything(held), QStringList({QStringLiteral("IMG_1.png"), QStringLiteral("IMG_1_2.png")}));
        QFile kept(held + QStringLiteral("/IMG_1.png"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "APPEARED");
        EXPECT_EQ(identify(held + QStringLiteral("/IMG_1_2.png"), QStringLiteral("%m %wx%h")),
                  QStringLiteral("PNG 400x300"));
    }
    EXPECT_EQ(everything(outside), QStringList{QStringLiteral("IMG_1_2.png")});
    QFile untouched(outside + QStringLiteral("/IMG_1_2.png"));
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), "OUTSIDE");
}

TEST_F(ManualSort, ThePhotosOwnFileIsNeverWrittenOver)
{
    const QString original = photo(QStringLiteral("IMG_1.jpg"));
    const QString digest = sha256(original);
    list({original});
    openManualSort();
    panels->answer({photos().chopped(1)});
    click(control("btnSetSortDestination", 1));
    select(0);
    for (const char* type : {"original file type", "jpeg"}) {
        SCOPED_TRACE(type);
        setOutput(output(), QString::fromUtf8(type));
        for (const char* stem : {"btnCopyToSortDestination", "btnLinkToSortDestination", "btnMoveToSortDestination"}) {
            click(control(stem, 1));
            EXPECT_FALSE(takeAlert().isEmpty()) << stem;
        }
        EXPECT_EQ(sha256(original), digest);
        EXPECT_FALSE(QFileInfo(original).isSymLink());
        EXPECT_EQ(everything(photos()), QStringList{QStringLiteral("IMG_1.jpg")});
        EXPECT_EQ(listed(), QStringList{original});
    }
}

TEST_F(ManualSort, AnEmptyOrGoneFolderTakesNothingAndSaysWhy)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    const QString digest = sha256(original);
    list({original});
    openManualSort();
    select(0);
    const struct {
        const char* stem;
        const char* title;
    } actions[] = {{"btnCopyToSortDestination", "The photo was not copied."},
                   {"btnMoveToSortDestination", "The photo was not moved."},
                   {"btnLinkToSortDestination", "No link was made."}};
    // No folder chosen yet: the field is empty.
    ASSERT_TRUE(control<QLineEdit>("tfSortDestination", 2)->text().isEmpty());
    const QStringList untouched = everything(root());
    for (const auto& action : actions) {
        click(control(action.stem, 2));
        EXPECT_EQ(takeAlert(), QString::fromUtf8(action.title)
                                   + QStringLiteral(" This row has no folder yet: choose one with \"…\"."));
    }
    EXPECT_EQ(everything(root()), untouched);
    // Chosen, then gone: the copy and the move name the folder; the link fails as the system
    // says.
    chooseSortFolders();
    QDir(folder(2)).removeRecursively();
    const QStringList withoutFolder2 = everything(root());
    for (const auto& action : actions) {
        click(control(action.stem, 2));
        const QString said = takeAlert();
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(action.title))) << said.toStdString();
        if (QByteArray(action.stem) != "btnLinkToSortDestination")
            EXPECT_TRUE(said.endsWith(QStringLiteral("The folder %1/ does not exist.").arg(folder(2))))
                << said.toStdString();
        else
            EXPECT_EQ(said, QStringLiteral("No link was made. %1: No such file or directory.").arg(original));
    }
    EXPECT_FALSE(QFileInfo::exists(folder(2)));
    EXPECT_EQ(everything(root()), withoutFolder2);
    EXPECT_EQ(everything(photos()), QStringList{"IMG_1.JPG"});
    EXPECT_EQ(sha256(original), digest);
    EXPECT_EQ(listed(), QStringList{original});
}

TEST_F(ManualSort, EachActionSaysWhatItDidUnderTheBar)
{
    const QString original = photo(QStringLiteral("Storm.jpg"));
    list({original});
    openManualSort();
    chooseSortFolders();
    select(0);
    const struct {
        const char* stem;
        int row;
        QString line;
    } cases[] = {
        {"btnCopyToSortDestination", 1, QStringLiteral("Copied Storm.jpg to %1/").arg(folder(1))},
        {"btnLinkToSortDestination", 3, QStringLiteral("Linked Storm.jpg to %1/").arg(folder(3))},
        {"btnMoveToSortDestination", 2, QStringLiteral("Moved Storm.jpg to %1/").arg(folder(2))},
    };
    for (const auto& c : cases) {
        click(control(c.stem, c.row));
        EXPECT_EQ(runSummary(), c.line) << c.stem;
        EXPECT_FALSE(alertShown()) << c.stem;
    }
    // A converted copy and a renamed one say the name they were given.
    setOutput(output(), QStringLiteral("png"));
    click(control("btnCopyToSortDestination", 4));
    EXPECT_EQ(runSummary(), QStringLiteral("Copied Storm.jpg to %1/ as Storm.png").arg(folder(4)));
    setOutput(output(), QStringLiteral("original file type"));
    importPrefix(QStringLiteral("trip_"));
    openManualSort();
    click(control("btnCopyToSortDestination", 5));
    EXPECT_EQ(runSummary(), QStringLiteral("Copied Storm.jpg to %1/ as trip_Storm.jpg").arg(folder(5)));
    // Trash.
    click(gui().btnTrashPhoto);
    EXPECT_EQ(runSummary(), QStringLiteral("Moved Storm.jpg to the Trash"));
    EXPECT_TRUE(listed().isEmpty());
    // Nothing selected.
    click(control("btnCopyToSortDestination", 1));
    EXPECT_EQ(takeAlert(), QStringLiteral("The photo was not copied. No photo is selected in the list."));
}

TEST_F(ManualSort, TheTabShowsTheFileTypeAndTheRenameActionsCopyGoesThrough)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    chooseSortFolders();
    // The file type Copy writes in shows on the tab; the landed default is kept.
    ASSERT_TRUE(gui().pubFileType->isVisible());
    EXPECT_EQ(gui().pubFileType->currentText(), QStringLiteral("original file type"));
    QLabel* sortLine = nib->form(QStringLiteral("vwFileManagementSorting"))
                           ->findChild<QLabel*>(QStringLiteral("lbManualSortRenameActions"));
    ASSERT_NE(sortLine, nullptr);
    EXPECT_FALSE(sortLine->isVisible());
    // The batch tab writes no converted copies: no file type there.
    QTabBar* bar = gui().mySortTabView->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == QLatin1String("Batch mode"))
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    EXPECT_FALSE(gui().pubFileType->isVisible());

    // With "original file type" the copy is the file byte for byte.
    openManualSort();
    select(0);
    click(control("btnCopyToSortDestination", 1));
    EXPECT_EQ(sha256(folder(1) + QStringLiteral("/IMG_1.JPG")), sha256(original));

    // One rename action: the line says so under the rows and under an edit function's
    // destination.
    importPrefix(QStringLiteral("x_"));
    const QString line = QStringLiteral("Output names go through 1 rename action (Manage files › Rename files)");
    openManualSort();
    EXPECT_TRUE(sortLine->isVisible());
    EXPECT_EQ(sortLine->text(), line);
    click(gui().btnEditPhoto);
    QLabel* destinationLine =
        nib->form(QStringLiteral("vwMainDestination"))->findChild<QLabel*>(QStringLiteral("lbDestinationRenameActions"));
    ASSERT_NE(destinationLine, nullptr);
    EXPECT_TRUE(destinationLine->isVisible());
    EXPECT_EQ(destinationLine->text(), line);
}

TEST_F(ManualSort, MoveAndTrashWaitWhileTheListFillsOrARunIsInProgress)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    const QString digest = sha256(original);
    list({original});
    openManualSort();
    chooseSortFolders();
    select(0);
    const auto nothingChanged = [&](const QStringList& expectedList) {
        EXPECT_EQ(sha256(original), digest);
        EXPECT_TRUE(everything(folder(2)).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/IMG_1.JPG"));
        EXPECT_EQ(listed(), expectedList);
    };

    // More photos are dropped on the window; while they are being listed, the person clicks.
    const QString later = photo(QStringLiteral("IMG_2.JPG"));
    bool clickedWhileFilling = false;
    QString selectedMeanwhile;
    QTimer::singleShot(0, nib->window(), [&] {
        clickedWhileFilling = browser().isFilling();
        selectedMeanwhile = browser().hGetActiveFileFilePath();
        click(control("btnMoveToSortDestination", 2));
        click(gui().btnTrashPhoto);
    });
    list({later});
    EXPECT_TRUE(clickedWhileFilling);
    EXPECT_EQ(selectedMeanwhile, original);
    nothingChanged({original, later});

    // A run marks the list as in progress for as long as it goes (and shuts the panels, so no
    // click reaches these buttons then); the actions wait for that mark as well.
    browser().setRunInProgress(true);
    click(control("btnMoveToSortDestination", 2));
    click(gui().btnTrashPhoto);
    browser().setRunInProgress(false);
    nothingChanged({original, later});

    // Once the list is free, the same clicks do their work.
    click(control("btnMoveToSortDestination", 2));
    EXPECT_EQ(everything(folder(2)), QStringList{"IMG_1.JPG"});
    EXPECT_EQ(listed(), (QStringList{folder(2) + QStringLiteral("/IMG_1.JPG"), later}));
}

TEST_F(ManualSort, ARenameActionNamesTheCopyTheMoveAndTheLink)
{
    EXPECT_EQ(sortedWithPrefix(QStringLiteral("x_")), QStringLiteral("x_IMG_1.JPG"));
}

TEST_F(ManualSort, ANameFromTheRenameActionsStaysInsideTheFolder)
{
    const QString name = sortedWithPrefix(QStringLiteral("../"));
    EXPECT_FALSE(name.contains('/'));
    EXPECT_TRUE(name.endsWith(QStringLiteral("IMG_1.JPG")));
    EXPECT_EQ(everything(root()), (QStringList{"out", "photos", "prefix.c-action", "sort1", "sort2", "sort3", "sort4",
                                               "sort5", "sort6"}));
}

TEST_F(ManualSort, ANumberingEntryCountsEveryClickAndTheProcessButtonStartsItAgain)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    importAction(QStringLiteral("numbering"), QStringLiteral("Numbering\tKorvalume9\t1\t_\t\t2\t0\t1"));
    openManualSort();
    chooseSortFolders();
    QDir(folder(2)).removeRecursively();
    select(0);
    click(gui().btnProcessPhotos);
    // The click into the folder that is gone writes nothing but takes its number.
    click(control("btnCopyToSortDestination", 2));
    EXPECT_FALSE(takeAlert().isEmpty());
    click(control("btnCopyToSortDestination", 1));
    EXPECT_EQ(everything(folder(1)), QStringList{"IMG_1_02.JPG"});
    click(gui().btnProcessPhotos);
    click(control("btnCopyToSortDestination", 3));
    EXPECT_EQ(everything(folder(3)), QStringList{"IMG_1_01.JPG"});
}

TEST_F(ManualSort, TrashTakesTheSelectedPhotoOutOfTheList)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    // Nothing selected: nothing happens.
    browser().myPhotoCollectionView->selectionModel()->clearSelection();
    click(gui().btnTrashPhoto);
    EXPECT_TRUE(QFileInfo::exists(original));
    select(0);
    click(gui().btnTrashPhoto);
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/IMG_1.JPG"));
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(ManualSort, APhotoNoTrashTakesStaysListedAndTheReasonIsShown)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    // A broken home trash: its info folder is a file.
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    QDir(trash).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(trash + "/files"));
    QFile blocker(trash + "/info");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    select(0);
    click(gui().btnTrashPhoto);
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_EQ(listed(), QStringList{original});
    EXPECT_EQ(alertTitle(), "The photo was not moved to the Trash.");
    EXPECT_EQ(alertMessage(),
              QString::fromUtf8("\xe2\x80\x9c") + original + QString::fromUtf8("\xe2\x80\x9d stays where it is: ") + trash
                  + " cannot hold trashed items");
    QDir(trash).removeRecursively();
}

// A folder dropped on the window lies on a disk whose own trash belongs to another user, so the
// Trash copies it into the home trash and lets it go item by item. The photos of a read-only
// subfolder stay, a removal refused part-way keeps its photo, and a photo saved into the folder
// after its copy was made stays: the alert names each and where the rest is, the folder stays
// listed, and every other photo is in the Trash beside the folder's record.
TEST_F(ManualSort, AFolderTrashedInPartKeepsWhatCannotGoAndTheAlertSaysWhereTheRestIs)
{
    const QString disk = root() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const korv::test::PrivateDisk mounted(disk);
    if (!mounted.isMounted())
        GTEST_SKIP() << mounted.skipReason().toStdString();
    const QByteArray ownTrash = QFile::encodeName(disk + QStringLiteral("/.Trash-%1").arg(::getuid()));
    ASSERT_EQ(::mkdir(ownTrash.constData(), 0700), 0);
    ASSERT_EQ(::chown(ownTrash.constData(), 1000, 1000), 0);
    const QString holiday = disk + QStringLiteral("/data/Holiday");
    const QStringList photos{"IMG_01.jpg", "IMG_02.jpg", "IMG_03.jpg",          "IMG_04.jpg",
                             "IMG_05.jpg", "IMG_06.jpg", "originals/IMG_a.jpg", "originals/IMG_b.jpg"};
    QMap<QString, QString> sums;
    for (const QString& name : photos) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(holiday + '/' + name).path()));
        korv::test::makeCameraJpeg(holiday + '/' + name, 40, 30);
        sums.insert(name, sha256(holiday + '/' + name));
    }
    const auto setMode = [&](const QString& folder, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(holiday + folder).constData(), mode), 0);
    };
    setMode(QStringLiteral("/originals"), 0555);
    list({holiday});
    openManualSort();
    select(0);

    // The folder is locked just while IMG_04.jpg would go; a photo is saved into it as its copy
    // is put in the Trash.
    korv::services::setBeforeLettingGoForTesting([&](int, const QByteArray& name) {
        if (name == "IMG_04.jpg" || name == "IMG_05.jpg")
            setMode(QString(), name == "IMG_04.jpg" ? 0555 : 0755);
    });
    korv::services::setBeforePlacingForTesting([&](int, const QByteArray& name) {
        if (name.endsWith("/files/Holiday"))
            korv::test::makeCameraJpeg(holiday + QStringLiteral("/IMG_07.jpg"), 40, 30);
    });
    {
        const korv::test::PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        click(gui().btnTrashPhoto);
    }
    korv::services::setBeforeLettingGoForTesting({});
    korv::services::setBeforePlacingForTesting({});
    setMode(QStringLiteral("/originals"), 0755);

    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    EXPECT_EQ(alertTitle(), QStringLiteral("The folder was moved to the Trash only in part."));
    EXPECT_EQ(alertMessage(),
              QStringLiteral("\u201c%1\u201d: only part of it went to the Trash: IMG_04.jpg (Permission denied), "
                             "IMG_07.jpg (put there while the folder was copied), originals/IMG_a.jpg (Permission "
                             "denied) and originals/IMG_b.jpg (Permission denied) stay in it; the rest is in the "
                             "Trash as %2/files/Holiday")
                  .arg(holiday, trash));
    EXPECT_EQ(listed(), QStringList{holiday});
    const QStringList staying{"IMG_04.jpg", "originals/IMG_a.jpg", "originals/IMG_b.jpg"};
    for (const QString& name : photos) {
        SCOPED_TRACE(name.toStdString());
        if (staying.contains(name)) {
            EXPECT_EQ(sha256(holiday + '/' + name), sums.value(name));
        } else {
            EXPECT_FALSE(QFileInfo::exists(holiday + '/' + name));
            EXPECT_EQ(sha256(trash + QStringLiteral("/files/Holiday/") + name), sums.value(name));
        }
    }
    EXPECT_TRUE(QFileInfo(holiday + QStringLiteral("/IMG_07.jpg")).isFile());
    QFile record(trash + QStringLiteral("/info/Holiday.trashinfo"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().contains("\nPath=" + QUrl::toPercentEncoding(holiday, "/") + "\n"));
}

TEST_F(ManualSort, TheShareMenuOpensCopiesAndShowsThePhoto)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"), 6);
    list({original});
    openManualSort();
    QAbstractButton* share = nib->form(QStringLiteral("vwFileManagementSorting"))
                                 ->findChild<QAbstractButton*>(QStringLiteral("chooseServiceButton"));
    // Nothing selected: no menu.
    browser().myPhotoCollectionView->selectionModel()->clearSelection();
    click(share);
    EXPECT_EQ(nib->sharing.menu(), nullptr);
    select(0);
    const QStringList texts{"Open with default application", "Copy image", "Show in file manager"};
    for (const QString& text : texts) {
        click(share);
        QMenu* menu = nib->sharing.menu();
        ASSERT_TRUE(menu && menu->isVisible());
        QStringList shown;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            shown << action->text();
            if (action->text() == text)
                chosen = action;
        }
        ASSERT_EQ(shown, texts);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }
    EXPECT_EQ(desktop->openedUrls(), QList<QUrl>{QUrl::fromLocalFile(original)});
    EXPECT_EQ(desktop->revealedFiles(), QStringList{original});
    // The copied picture stands upright, and the line under the bar says what was copied.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(300, 400));
    EXPECT_EQ(runSummary(), QStringLiteral("Copied IMG_1.JPG to the clipboard, 300 × 400 pixels."));
}

// "Copy image" of a photo that went away or was spoilt after the menu opened copies nothing and
// says why, and the clipboard keeps what it held.
TEST_F(ManualSort, ACopyOfAPhotoThatCannotBeReadSaysWhyUnderTheBar)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    select(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const struct {
        const char* what;
        std::function<void()> spoil;
        QString reason;
    } cases[] = {
        {"removed", [&] { QFile::remove(original); }, QStringLiteral("the file is missing")},
        {"cut short", [&] { QFile::resize(original, 400); }, QStringLiteral("damaged file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        korv::test::makeCameraJpeg(original, 300, 200);
        click(control(QStringLiteral("chooseServiceButton")));
        QMenu* menu = nib->sharing.menu();
        ASSERT_TRUE(menu && menu->isVisible());
        QAction* copy = menu->actions().value(1);
        ASSERT_EQ(copy->text(), QStringLiteral("Copy image"));
        c.spoil();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
        EXPECT_EQ(runSummary(), QStringLiteral("Nothing was copied: %1: %2.").arg(original, c.reason));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
}

TEST_F(ManualSort, ACopyThatCannotBeWrittenNamesThePhotoAndTheReason)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    chooseSortFolders();
    select(0);
    for (const char* type : {"original file type", "png"}) {
        SCOPED_TRACE(type);
        setOutput(output(), QString::fromUtf8(type));
        {
            // The disk takes no more than 1 KB.
            const korv::test::FileSizeLimit full(1024);
            click(control("btnCopyToSortDestination", 1));
        }
        const QString said = takeAlert();
        EXPECT_TRUE(said.startsWith(QStringLiteral("The photo was not copied. %1: ").arg(original))) << said.toStdString();
        // A plain copy says what the system said; a conversion names the file it could not write.
        EXPECT_TRUE(said.contains(QByteArray(type) == "png" ? folder(1) + QStringLiteral("/IMG_1.png could not be written")
                                                            : QStringLiteral("File too large")))
            << said.toStdString();
        EXPECT_TRUE(everything(folder(1)).isEmpty());
    }
}

TEST_F(ManualSort, WhereNoProgramOpensAPageFileOrFolderTheWindowSaysSo)
{
    const QString original = photo(QStringLiteral("IMG_1.JPG"));
    list({original});
    openManualSort();
    chooseSortFolders();
    select(0);
    desktop->setNoProgram(true);
    const QString noProgram = QStringLiteral("Nothing was opened. No program was found to open %1.");

    // A sort folder's "Show".
    click(control("btnShowSortDestination", 2));
    EXPECT_EQ(takeAlert(), noProgram.arg(folder(2)));
    // "Open with default application" of the share menu.
    click(control(QStringLiteral("chooseServiceButton")));
    QMenu* menu = nib->sharing.menu();
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* open = menu->actions().value(0);
    ASSERT_EQ(open->text(), QStringLiteral("Open with default application"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
    EXPECT_EQ(takeAlert(), noProgram.arg(original));
    // A page of the Help menu.
    QAction* page = nib->window()->findChild<QAction*>(QStringLiteral("actionSupportPage"));
    ASSERT_NE(page, nullptr);
    page->trigger();
    ASSERT_EQ(desktop->openedUrls().size(), 2);
    EXPECT_EQ(takeAlert(), noProgram.arg(desktop->openedUrls().last().toString()));
}

TEST(Sharing, AFileThatIsNoImageShowsNoMenu)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QPushButton button;
    cSharing sharing;
    sharing.chooseServiceButton = &button;
    for (const QString& path : {text, QString(), folder.filePath(QStringLiteral("gone.jpg"))}) {
        sharing.chooseFromSharingServicePicker(path);
        EXPECT_EQ(sharing.menu(), nullptr) << path.toStdString();
    }
}

}  // namespace
