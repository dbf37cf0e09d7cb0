// Sorting, renaming and code presets on the real main window: a run made, its settings kept as
// a preset, every value changed by hand, the preset applied, and the run made again elsewhere
// gives what the first gave. Every step is a click or keys on a visible control.
#include "PresetRowTables.h"

#include "services/QVFileSorterRoutine.h"
#include "support/Fixtures.h"
#include "support/InputSteps.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

using korv::test::RowTablesWindow;
using korv::test::runTool;

using korv::test::tick;
using korv::test::arrowTo;

namespace {

// Each test starts on a launched main window; SetUp fails the test at once if the window is never
// exposed, because every later step is a click or a key press on a visible control.
class PresetFileRuns : public RowTablesWindow {
protected:
    void SetUp() override
    {
        RowTablesWindow::SetUp();
        launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
    }
    // Makes the folder under root() first, because canonicalPath() gives an empty string for a
    // path that does not exist; the canonical form is what the tests compare against the
    // destination text the window shows.
    QString folder(const char* name)
    {
        const QString path = root() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return QDir(path).canonicalPath();
    }
    QVFileSorterRoutine& sorter() { return nib->fileSorterRoutine; }
    // Clicks each tab whose text equals label, then asserts that label is the selected one, so a
    // label no tab carries fails here rather than in a later step.
    void clickTab(QTabWidget* tabs, const QString& label)
    {
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == label)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(korv::platform::labelOfSelectedTab(tabs), label);
    }
    // Saves the window's current settings through the presets sheet under the given name.
    void keep(const QString& name)
    {
        openSheet();
        add(name);
        closeSheet();
    }
    // Expects exactly one listed preset, so a test must keep one preset and only one before
    // calling this.
    void applyKept()
    {
        openSheet();
        ASSERT_EQ(listed().size(), 1);
        apply(0);
        closeSheet();
    }
    // Only files are listed, hidden ones included and sorted by name; folders do not count, so two
    // destinations compare by the files they received.
    QStringList files(const QString& path) { return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // "first.jpg" and "second.jpg" in the list, "Rename files" chosen, live preview off, so that
    // a click on "Process photos" copies them under their new names.
    void renameTwoPhotos()
    {
        QStringList chosen;
        for (const char* name : {"first.jpg", "second.jpg"}) {
            chosen << photos() + QLatin1String(name);
            korv::test::makeCameraJpeg(chosen.last(), 64, 48);
        }
        click(gui().btnFileManagement);
        pick(gui().pubFileManagementSelect, QStringLiteral("Rename files"));
        ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("fileRenaming"));
        panels->answer(chosen);
        click(nib->collectionViewController.btnChoosePhotos);
        // State 1 means checked; one Space press turns the preview off, and the assertion after it
        // checks that the toggle took effect.
        if (korv::platform::state(gui().cbShowPreview) == 1)
            QTest::keyClick(gui().cbShowPreview, Qt::Key_Space);
        ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 0);
    }
    // A file that cannot be opened gives an empty array, so a missing file would equal another
    // missing or empty one; the code test asserts its first result is not empty for this reason.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PresetFileRuns, ABatchSortPresetSortsTheSameFilesAgain)
{
    const QString a = folder("A");
    const QString b = folder("B");
    const QString c = folder("C");
    QStringList chosen;
    // Names holding "narrow" are made 1280 pixels wide and the others 1920, so IMG_wide.jpg is the
    // only file that is both 1920 wide and has "IMG" in its name.
    for (const char* name : {"IMG_wide.jpg", "IMG_narrow.png", "wide.jpg"}) {
        chosen << photos() + QLatin1String(name);
        korv::test::convert({"-size", QLatin1String(name).contains(QLatin1String("narrow")) ? "1280x20" : "1920x20",
                             "xc:navy", chosen.last()});
    }

    click(gui().btnFileManagement);
    pick(gui().pubFileManagementSelect, QStringLiteral("Sort photos & files"));
    clickTab(gui().mySortTabView, QStringLiteral("Batch mode"));
    ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("batchSort"));
    tick(sorter().btnImagePropChoice);
    arrowTo(sorter().puImageProp, 1);
    arrowTo(sorter().puImagePropSelector, 3);
    type(sorter().tfImagePropVar, QStringLiteral("1920"));
    tick(sorter().btnFileNameChoice);
    arrowTo(sorter().puFileName, 0);
    arrowTo(sorter().puFileNameSelector, 1);
    type(sorter().tfFileNameVar, QStringLiteral("IMG"));
    arrowTo(sorter().puFileHandlingSelector, 0);
    QAbstractButton* destinationButton =
        nib->form(QStringLiteral("vwFileManagementSorting"))->findChild<QAbstractButton*>(QStringLiteral("btnChooseDestFolder"));
    panels->answer({a});
    click(destinationButton);
    panels->answer(chosen);
    click(sorter().btnChooseFiles);
    // The first run sorts only IMG_wide.jpg into A, which shows both conditions filtered the
    // files.
    ASSERT_EQ(files(a), QStringList{"IMG_wide.jpg"});

    keep(QStringLiteral("Wide IMG"));
    // After the preset is kept, each choice box is toggled, the tag condition is switched on with
    // another item, the handling is changed and the destination set to C, so applying must undo
    // every one of these changes.
    tick(sorter().btnImagePropChoice);
    tick(sorter().btnFileNameChoice);
    tick(sorter().btnFileTagChoice);
    arrowTo(sorter().puFileTag, 2);
    arrowTo(sorter().puFileHandlingSelector, 2);
    panels->answer({c});
    click(destinationButton);
    applyKept();
    // The destination comes back as the canonical folder with a trailing slash, and the tag pop-up
    // is disabled again because the tag choice was off when the preset was kept.
    EXPECT_EQ(sorter().tfDestFolder->text(), a + QLatin1Char('/'));
    EXPECT_FALSE(sorter().puFileTag->isEnabled());

    // B is chosen by hand after the apply, so the second run differs from the first only in its
    // folder.
    panels->answer({b});
    click(destinationButton);
    panels->answer(chosen);
    click(sorter().btnChooseFiles);
    EXPECT_EQ(files(b), files(a));
    // C staying empty shows the destination changed before the apply did not survive it.
    EXPECT_EQ(files(c), QStringList());
    EXPECT_EQ(bytes(b + "/IMG_wide.jpg"), bytes(a + "/IMG_wide.jpg"));
    EXPECT_EQ(takeAlert(), QString());
}

TEST_F(PresetFileRuns, ANumberingPresetNamesTheSameFilesAgain)
{
    const QString a = folder("A");
    const QString b = folder("B");
    ASSERT_NO_FATAL_FAILURE(renameTwoPhotos());

    clickTab(gui().tbvFileRenaming, QStringLiteral("Nr"));
    // Start 7, prefix "trip_", suffix "_x" and three digits give the first run's names, which the
    // second run must reproduce exactly.
    type(gui().tfNumberingStartFrom, QStringLiteral("7"));
    type(gui().tfNumberingPrefixToAdd, QStringLiteral("trip_"));
    type(gui().tfNumberingPostFixToAdd, QStringLiteral("_x"));
    type(gui().tfNumberingDigits, QStringLiteral("3"));
    panels->answer({a});
    click(gui().btnChooseDestination);
    click(gui().btnProcessPhotos);
    const QStringList named = files(a);
    ASSERT_EQ(named.size(), 2);

    keep(QStringLiteral("Trip"));
    // Each numbering field is then changed by hand, the suffix is emptied and the before-extension
    // button is toggled, so only the preset can restore the first names.
    type(gui().tfNumberingStartFrom, QStringLiteral("1"));
    type(gui().tfNumberingPrefixToAdd, QStringLiteral("other_"));
    type(gui().tfNumberingPostFixToAdd, QString());
    type(gui().tfNumberingDigits, QStringLiteral("5"));
    QTest::keyClick(gui().btNumberingBeforeExtension, Qt::Key_Space);
    applyKept();
    EXPECT_EQ(gui().tfImageDestinationFolder->text(), a + QLatin1Char('/'));
    // The preset also brings back the Nr tab of the renaming view.
    EXPECT_EQ(korv::platform::labelOfSelectedTab(gui().tbvFileRenaming), QStringLiteral("Nr"));

    panels->answer({b});
    click(gui().btnChooseDestination);
    click(gui().btnProcessPhotos);
    EXPECT_EQ(files(b), named);
    EXPECT_EQ(takeAlert(), QString());
}

TEST_F(PresetFileRuns, APrefixPresetRenamesWithItsAttributeAndKeepsItWhenSavedAgain)
{
    const QString a = folder("A");
    const QString b = folder("B");
    ASSERT_NO_FATAL_FAILURE(renameTwoPhotos());

    // Each photo's own name goes into its new name, chosen in the attribute list by the keyboard.
    clickTab(gui().tbvFileRenaming, QStringLiteral("Pre"));
    type(gui().tfPrefixToAdd, QStringLiteral("w"));
    QComboBox* attribute = gui().cbxPrefixMetaData;
    // The attribute pop-up is driven by keys; FSName must lie past index 0, otherwise the Up
    // presses later would leave it unchanged and the test would prove nothing.
    const int fileName = korv::platform::itemTitles(attribute).indexOf(QStringLiteral("FSName"));
    ASSERT_GT(fileName, 0);
    while (attribute->currentIndex() < fileName)
        QTest::keyClick(attribute, Qt::Key_Down);
    panels->answer({a});
    click(gui().btnChooseDestination);
    click(gui().btnProcessPhotos);
    const QStringList named = files(a);
    // Each new name is the attribute value (the file's own name), then the prefix "w", then the
    // original name.
    ASSERT_EQ(named, (QStringList{QStringLiteral("first.jpgwfirst.jpg"), QStringLiteral("second.jpgwsecond.jpg")}));

    keep(QStringLiteral("Own name"));
    // The attribute is moved back to the first item, so the apply has to select FSName again.
    while (attribute->currentIndex() > 0)
        QTest::keyClick(attribute, Qt::Key_Up);
    applyKept();
    EXPECT_EQ(attribute->currentText(), QStringLiteral("FSName"));
    panels->answer({b});
    click(gui().btnChooseDestination);
    click(gui().btnProcessPhotos);
    EXPECT_EQ(files(b), named);

    // Saving again straight after the apply stores FSName in StrField5, which shows the applied
    // attribute is what a new preset keeps.
    keep(QStringLiteral("Again"));
    EXPECT_EQ(stored(QStringLiteral("SELECT StrField5 FROM Presets WHERE NameOfPreset = 'Again'")),
              (QList<QStringList>{{QStringLiteral("FSName")}}));
    EXPECT_EQ(takeAlert(), QString());
}

TEST_F(PresetFileRuns, ACodePresetGeneratesTheSameCodeAgain)
{
    const QString codes = folder("codes");
    click(gui().btnFileManagement);
    pick(gui().pubFileManagementSelect, QStringLiteral("QR & barcode"));
    ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("batchQR"));
    type(gui().tfQRtext, QStringLiteral("kept text"));
    type(gui().tfQRName, QStringLiteral("card"));
    type(gui().tfQRDestination, codes);
    type(gui().tfQRSize, QStringLiteral("300"));
    QAbstractButton* generate = gui().vwQRBarCode->findChild<QAbstractButton*>(QStringLiteral("btnGenerateCode"));
    click(generate);
    const QString file = codes + QStringLiteral("/card.png");
    const QByteArray first = bytes(file);
    // The first code must exist and not be empty, otherwise the byte comparison after regeneration
    // could pass with no file at all.
    ASSERT_FALSE(first.isEmpty());

    keep(QStringLiteral("Card"));
    // Text, name, destination, size and code type are all changed; if any of them were not
    // restored, the code would differ or land elsewhere.
    type(gui().tfQRtext, QStringLiteral("other"));
    type(gui().tfQRName, QStringLiteral("other"));
    type(gui().tfQRDestination, root());
    type(gui().tfQRSize, QStringLiteral("120"));
    QTest::keyClick(gui().pubCodeType, Qt::Key_Down);
    applyKept();
    // The first file is removed so the second click has to write card.png anew; a failing remove
    // stops the test.
    ASSERT_TRUE(QFile::remove(file));
    click(generate);
    EXPECT_EQ(bytes(file), first);
    // zbarimg reads the regenerated image back as a QR code that holds the kept text.
    EXPECT_EQ(QString::fromUtf8(runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), file}).out).trimmed(),
              QStringLiteral("QR-Code:kept text"));
    // No other.png at root shows the changed name and folder were replaced by the preset's.
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/other.png")));
}

TEST_F(PresetFileRuns, ACodeNameFromAStoredRowStaysInsideTheStoredFolder)
{
    const QString codes = folder("codes");
    click(gui().btnFileManagement);
    pick(gui().pubFileManagementSelect, QStringLiteral("QR & barcode"));
    // The stored row puts the folder in field 4, the text in 5, a name climbing up with "../" in
    // 6, size 300 in 7 and 0 in 8.
    const QString alert = applyStored(
        "batchQR", "batchQR", row({{4, codes}, {5, QStringLiteral("abc")}, {6, QStringLiteral("../a/b")}, {7, "300"}, {8, "0"}}));
    EXPECT_EQ(alert, QString());
    // The name field shows the stored text unchanged; the generator is what changes it.
    EXPECT_EQ(gui().tfQRName->text(), QStringLiteral("../a/b"));
    click(gui().vwQRBarCode->findChild<QAbstractButton*>(QStringLiteral("btnGenerateCode")));
    EXPECT_EQ(takeAlert(), QString());
    // The slashes become underscores, so "../a/b" is written as ".._a_b.png" inside the stored
    // folder.
    EXPECT_EQ(runSummary(), QStringLiteral(".._a_b.png written to %1/").arg(codes));
    EXPECT_EQ(gui().tfQRDestination->text(), codes);
    EXPECT_EQ(files(codes), QStringList{".._a_b.png"});
    // root holds only its three starting folders, so nothing was written outside codes.
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"codes", "out", "photos"}));
}

}  // namespace
