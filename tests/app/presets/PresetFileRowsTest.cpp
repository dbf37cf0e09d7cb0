// The sorting, renaming, metadata, upload and code-image rows: folders and their colours, the
// criteria groups, the renaming forms, texts that come back exact, and stored rows from
// elsewhere that cannot be applied whole.
#include "PresetRowTables.h"

#include "presets/PresetValues.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

using korv::test::RowTablesWindow;
using namespace korv::platform;

namespace {

// Fixture over RowTablesWindow that launches the application after the base set-up and adds a way
// to pick a renaming tab by its label.
class PresetFileRows : public RowTablesWindow {
protected:
    void SetUp() override
    {
        RowTablesWindow::SetUp();
        launch();
    }
    // Selects the tab whose text equals the label; when none matches, the current tab stays, and
    // when several match, the last one is left selected.
    void chooseRenamingTab(const QString& label)
    {
        auto* tabs = qobject_cast<QTabWidget*>(control("tbvFileRenaming"));
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == label)
                tabs->setCurrentIndex(i);
    }
};

TEST_F(PresetFileRows, ManualSortKeepsTheFoldersThatAreFilledAndBringsBackTheLiveOnes)
{
    // Destinations 01 and 03 are filled and saved into StrField3 and StrField5, while the empty
    // ones leave columns 4, 6, 7 and 8 empty.
    const QString one = folderFor(3, 1);
    const QString three = folderFor(5, 1);
    const char* const fields[] = {"tfSortDestination01", "tfSortDestination02", "tfSortDestination03",
                                  "tfSortDestination04", "tfSortDestination05", "tfSortDestination06"};
    for (const char* name : fields)
        text(name, QString());
    text("tfSortDestination01", one);
    text("tfSortDestination03", three);
    const Row stored = saveAndRead(&cPresetManager::addManSortValuesToDB);
    EXPECT_NE(stored.value("StrField3"), QString());
    EXPECT_NE(stored.value("StrField5"), QString());
    for (int field : {4, 6, 7, 8})
        EXPECT_EQ(stored.value(korv::presets::fieldColumn(field)), QString()) << field;

    // Every field gets "/else/" as text and tooltip and grey text first, so fields the load does
    // not touch remain recognisable.
    const QColor before(Qt::gray);
    for (const char* name : fields) {
        text(name, QStringLiteral("/else/"));
        setToolTip(control(name), QStringLiteral("/else/"));
        setTextColor(control(name), before);
    }
    // Only fields 01 and 03 take the stored folder as text and tooltip and turn white; the other
    // four keep "/else/", its tooltip and grey.
    presets().loadAddManSortValuesFromDB(stored);
    for (int i = 0; i < 6; ++i) {
        const bool applied = i == 0 || i == 2;
        const QString expected = i == 0 ? one : i == 2 ? three : QStringLiteral("/else/");
        EXPECT_EQ(text(fields[i]), expected) << i;
        EXPECT_EQ(qobject_cast<QWidget*>(control(fields[i]))->toolTip(), expected) << i;
        EXPECT_EQ(textColor(control(fields[i])), applied ? QColor(Qt::white) : before) << i;
    }

    // Folders gone since, garbage, or a file's reference leave their field and are named.
    const QString file = root() + QStringLiteral("/plain.txt");
    {
        // An empty plain file whose reference is stored in a folder column.
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    // After removal, the stored reference to folder one no longer resolves.
    ASSERT_TRUE(QDir(one).removeRecursively());
    text("tfSortDestination01", QStringLiteral("/else/"));
    text("tfSortDestination02", QStringLiteral("/else/"));
    text("tfSortDestination03", QStringLiteral("/else/"));
    // Column 3 holds the removed folder, 4 unreadable text and 5 a file's reference; each must
    // leave its field at "/else/" and be named in the returned alert.
    const QString alert = applyStored(
        "manSort", "manSort",
        row({{3, stored.value("StrField3")}, {4, QStringLiteral("!!garbage==")}, {5, korv::presets::presetBookmarkString(file)}}));
    for (const char* name : {"tfSortDestination01", "tfSortDestination02", "tfSortDestination03"}) {
        EXPECT_EQ(text(name), "/else/") << name;
        EXPECT_TRUE(alert.contains(QLatin1String(name))) << name << ' ' << alert.toStdString();
    }
}

TEST_F(PresetFileRows, BatchSortGroupsFollowTheirBoxesAndTheDestinationTurnsBlueWhenItResolves)
{
    const QString folder = folderFor(3, 1);
    text("tfBatchSortDestFolder", folder);
    // The property group is ticked and the file-name group not, so StrField8 stores "0" while its
    // variable "IMG" still goes to StrField11.
    setState(control("cbImagePropChoice"), 1);
    setState(control("cbFileNameChoice"), 0);
    selectItemAtIndex(control("pubFileName"), 1);
    selectItemAtIndex(control("pubFileNameSelector"), 2);
    text("tfFileNameVar", QStringLiteral("IMG"));
    setState(control("cbFileTagChoice"), 1);
    selectItemAtIndex(control("pubFileHandlingSelector"), 2);
    const Row stored = saveAndRead(&cPresetManager::addBatchSortValuesToDB);
    EXPECT_EQ(stored.value("StrField8"), "0");
    EXPECT_EQ(stored.value("StrField11"), "IMG");

    selectItemAtIndex(control("pubFileName"), 0);
    text("tfFileNameVar", QString());
    text("tfBatchSortDestFolder", QString());
    setTextColor(control("tfBatchSortDestFolder"), QColor(Qt::gray));
    // The load restores the selections of the unticked file-name group too, and the destination
    // text turns (0, 122, 255) because the folder resolves.
    presets().loadAddBatchSortValuesFromDB(stored);
    EXPECT_EQ(state(control("cbFileNameChoice")), 0);
    EXPECT_EQ(indexOfSelectedItem(control("pubFileName")), 1);
    EXPECT_EQ(indexOfSelectedItem(control("pubFileNameSelector")), 2);
    EXPECT_EQ(text("tfFileNameVar"), "IMG");
    EXPECT_EQ(text("tfBatchSortDestFolder"), folder);
    EXPECT_EQ(textColor(control("tfBatchSortDestFolder")), QColor(0, 122, 255));

    struct Group {
        int field;
        std::vector<const char*> controls;
    };
    // Each group's field is the column of its tick box; only the exact text "1" enables its
    // controls, while "0", "-1", "2" and "abc" all disable them.
    const QList<Group> groups{{4, {"pubImageProp", "pubImagePropSelector", "tfImagePropVar"}},
                              {8, {"pubFileName", "pubFileNameSelector", "tfFileNameVar"}},
                              {12, {"pubFileTagIsNot", "pubFileTag"}}};
    for (const Group& group : groups)
        for (const char* state : {"1", "0", "-1", "2", "abc"}) {
            presets().loadAddBatchSortValuesFromDB(row({{group.field, QLatin1String(state)}}));
            for (const char* name : group.controls)
                EXPECT_EQ(isEnabled(control(name)), QLatin1String(state) == QLatin1String("1")) << group.field << state << name;
        }

    // An empty destination stores "" and still the action; a deleted one leaves the colour.
    text("tfBatchSortDestFolder", QString());
    // An empty destination stores "" in StrField3, while handling choice 2 is still stored in
    // StrField15.
    selectItemAtIndex(control("pubFileHandlingSelector"), 2);
    const Row noFolder = saveAndRead(&cPresetManager::addBatchSortValuesToDB);
    EXPECT_EQ(noFolder.value("StrField3"), QString());
    EXPECT_EQ(noFolder.value("StrField15"), "2");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    setTextColor(control("tfBatchSortDestFolder"), QColor(Qt::gray));
    // With the folder removed, loading the first row leaves the destination empty and its grey
    // text as set.
    presets().loadAddBatchSortValuesFromDB(stored);
    EXPECT_EQ(text("tfBatchSortDestFolder"), QString());
    EXPECT_EQ(textColor(control("tfBatchSortDestFolder")), QColor(Qt::gray));
}

TEST_F(PresetFileRows, RenamingTextsRowsAndComboValuesComeBackAsStored)
{
    // Numbering texts are stored verbatim, leading zeros and space included, and the two matrices
    // store their selected rows in StrField8 and StrField9.
    text("tfNumberingDigits", QStringLiteral("007"));
    text("tfNumberingStartFrom", QStringLiteral(" 01"));
    selectCellAtRow(control("mxNumberingPosition"), 1);
    selectCellAtRow(control("mxNumberingSorting"), 2);
    const Row numbering = saveAndRead(&cPresetManager::addNumberingFilenameValuesToDB);
    EXPECT_EQ(numbering.value("StrField7"), "007");
    EXPECT_EQ(numbering.value("StrField4"), " 01");
    EXPECT_EQ(numbering.value("StrField8"), "1");
    EXPECT_EQ(numbering.value("StrField9"), "2");
    // The sort order is kept but not offered: no renaming reads it.
    EXPECT_TRUE(isHidden(control("mxNumberingSorting")));

    text("tfNumberingDigits", QStringLiteral("3"));
    text("tfNumberingStartFrom", QStringLiteral("1"));
    selectCellAtRow(control("mxNumberingPosition"), 0);
    selectCellAtRow(control("mxNumberingSorting"), 0);
    presets().loadNumberingFilenameValuesFromDB(numbering);
    EXPECT_EQ(text("tfNumberingDigits"), "007");
    EXPECT_EQ(text("tfNumberingStartFrom"), " 01");
    EXPECT_EQ(selectedRow(control("mxNumberingPosition")), 1);
    EXPECT_EQ(selectedRow(control("mxNumberingSorting")), 2);
    // A stored position of "-1" clears the matrix selection rather than picking a row.
    presets().loadNumberingFilenameValuesFromDB(row({{8, "-1"}}));
    EXPECT_EQ(selectedRow(control("mxNumberingPosition")), -1);

    // A combo box with text typed over its entry stores "", which empties it again.
    auto* meta = qobject_cast<QComboBox*>(control("cbxPrefixMetaData"));
    // Needs an editable combo box with at least two entries so entry 1 can be chosen and then
    // typed over.
    ASSERT_TRUE(meta && meta->isEditable() && meta->count() > 1);
    meta->setCurrentIndex(1);
    const QString entry = meta->currentText();
    EXPECT_EQ(saveAndRead(&cPresetManager::addPrefixFilenameValuesToDB).value("StrField5"), entry);
    // Text typed over the entry is saved as "", and loading that row empties the combo box's text.
    meta->lineEdit()->setText(QStringLiteral("typed"));
    const Row typed = saveAndRead(&cPresetManager::addPrefixFilenameValuesToDB);
    EXPECT_EQ(typed.value("StrField5"), QString());
    presets().loadPrefixFilenameValuesFromDB(typed);
    EXPECT_EQ(meta->currentText(), QString());

    // The strip rule's four delimiter modes.
    EXPECT_EQ(numberOfItems(control("pubStripRemPosition")), 4);
    // The last of the four modes, index 3, must round-trip through save and load.
    selectItemAtIndex(control("pubStripRemPosition"), 3);
    const Row strip = saveAndRead(&cPresetManager::addStripFilenameValuesToDB);
    selectItemAtIndex(control("pubStripRemPosition"), 0);
    presets().loadStripFilenameValuesFromDB(strip);
    EXPECT_EQ(indexOfSelectedItem(control("pubStripRemPosition")), 3);
}

TEST_F(PresetFileRows, TheRenamingTabPicksTheRowAndStaysAsItIs)
{
    // With the renaming function chosen, each save takes the process from the current tab, so one
    // name saved under two tabs gives two rows.
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("fileRenaming"));
    for (const char* tab : {"Strip", "Replace"}) {
        chooseRenamingTab(QLatin1String(tab));
        openSheet();
        add(QStringLiteral("Holiday"));
        closeSheet();
    }
    // Ordered by ID, the rows appear in the order they were added.
    EXPECT_EQ(stored(QStringLiteral("SELECT NameOfPreset, Process FROM Presets ORDER BY ID")),
              (QList<QStringList>{{"Holiday", "Strip"}, {"Holiday", "Replace"}}));

    chooseRenamingTab(QStringLiteral("Post"));
    text("tfPostfixToAdd", QStringLiteral("_end"));
    text("tfPrefixToAdd", QStringLiteral("pre_"));
    openSheet();
    add(QStringLiteral("Tail"));
    text("tfPostfixToAdd", QStringLiteral("x"));
    text("tfPrefixToAdd", QStringLiteral("y"));
    // The sheet lists only the presets of the current tab: "Tail", without the two "Holiday" rows.
    EXPECT_EQ(listed(), QStringList{"Tail"});
    apply(0);
    closeSheet();
    // Applying the Post row brings back the postfix, leaves the prefix "y" typed after saving, and
    // keeps the Post tab selected.
    EXPECT_EQ(text("tfPostfixToAdd"), "_end");
    EXPECT_EQ(text("tfPrefixToAdd"), "y");
    EXPECT_EQ(labelOfSelectedTab(control("tbvFileRenaming")), "Post");
}

TEST_F(PresetFileRows, MetadataUploadAndCodeRowsKeepTheirTextsExact)
{
    const QString destination = folderFor(3, 1);
    text("tfImageDestinationFolder", destination);
    text("tfIPTCKeyWords", QStringLiteral("sea; beach"));
    setState(control("cbAddToFavorite"), 1);
    selectItemAtIndex(control("pubCodeType"), 1);
    text("tfQRSize", QStringLiteral("0300"));
    text("tfQRDestination", root() + QStringLiteral("/no such folder"));
    // Three rows from one panel state: the metadata and upload rows store no destination folder in
    // StrField3, and the code row keeps size "0300" with its leading zero and type 1.
    const Row exif = saveAndRead(&cPresetManager::addEUCValuesToDB);
    const Row upload = saveAndRead(&cPresetManager::addBatchUploadPhotosValuesToDB);
    const Row code = saveAndRead(&cPresetManager::addGenerateQRValuesToDB);
    EXPECT_EQ(exif.value("StrField3"), QString());
    EXPECT_EQ(exif.value("StrField7"), "sea; beach");
    EXPECT_EQ(upload.value("StrField3"), QString());
    EXPECT_EQ(upload.value("StrField7"), "1");
    EXPECT_EQ(code.value("StrField8"), "1");
    EXPECT_EQ(code.value("StrField7"), "0300");

    text("tfImageDestinationFolder", QStringLiteral("/kept/"));
    text("tfIPTCKeyWords", QString());
    setState(control("cbAddToFavorite"), 0);
    selectItemAtIndex(control("pubCodeType"), 0);
    text("tfQRSize", QString());
    text("tfQRDestination", QString());
    // The metadata and upload rows restore keywords and the favourite box but leave the
    // destination at "/kept/", since they hold none.
    presets().loadEUCValuesFromDB(exif);
    presets().loadBatchUploadPhotosValuesFromDB(upload);
    EXPECT_EQ(text("tfImageDestinationFolder"), "/kept/");
    EXPECT_EQ(text("tfIPTCKeyWords"), "sea; beach");
    EXPECT_EQ(state(control("cbAddToFavorite")), 1);
    // The code row brings back the destination, type, size and the missing folder's path exactly
    // as typed.
    presets().loadGenerateQRValuesFromDB(code);
    EXPECT_EQ(text("tfImageDestinationFolder"), destination);
    EXPECT_EQ(indexOfSelectedItem(control("pubCodeType")), 1);
    EXPECT_EQ(text("tfQRSize"), "0300");
    EXPECT_EQ(text("tfQRDestination"), root() + QStringLiteral("/no such folder"));
}

TEST_F(PresetFileRows, AStoredRowThatCannotBeAppliedWholeNamesWhatItLeft)
{
    selectCellAtRow(control("mxNumberingPosition"), 1);
    chooseRenamingTab(QStringLiteral("Nr"));
    // StrField8 holds "7" for the position matrix and StrField7 "4" for the digits: the digits
    // apply, the selection stays at row 1, and the alert names the matrix it left.
    const QString alert =
        applyStored("fileRenaming", "Numbering", row({{8, QStringLiteral("7")}, {7, QStringLiteral("4")}}));
    EXPECT_EQ(selectedRow(control("mxNumberingPosition")), 1);
    EXPECT_EQ(text("tfNumberingDigits"), "4");
    EXPECT_TRUE(alert.contains(QLatin1String("mxNumberingPosition"))) << alert.toStdString();
}

}  // namespace
