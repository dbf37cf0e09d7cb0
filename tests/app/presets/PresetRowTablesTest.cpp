// Every row table of the watermark, sorting, renaming, metadata, upload and code-image presets:
// what a saved row holds, and that applying it brings back what every control showed.
#include "PresetRowTables.h"

using korv::test::RowTable;
using korv::test::RowTablesWindow;
using namespace korv::platform;

namespace {

class PresetRowTables : public RowTablesWindow {};

// Each table from fileAndWatermarkTables is put through the same round trip: value set 1 is put in
// every control, saved and read back, then value set 2 is put in, and the stored row is applied
// again through the table's loader.
TEST_F(PresetRowTables, EachTableBringsBackEveryControlAndKeepsTheOtherColumnsEmpty)
{
    launch();
    for (const RowTable& table : korv::test::fileAndWatermarkTables()) {
        SCOPED_TRACE(table.process);
        // The layout lists the columns this table writes, and the controls whose text `shown`
        // collects.
        const korv::presets::PresetLayout& layout = table.layout();
        set(layout, 1);
        const QStringList saved = shown(layout);
        // The row is read back from the database, so the checks see what was actually written.
        const Row stored = saveAndRead(table.saver);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored.value("Process"), QLatin1String(table.process));
        EXPECT_EQ(stored.value("Action"), QLatin1String(table.action));
        QSet<int> used;
        for (const korv::presets::PresetColumn& column : layout.columns) {
            used.insert(column.field);
            // Actions columns are left out of the non-empty check; every other column of the
            // layout must hold text.
            if (column.form != korv::presets::Form::Actions) {
                EXPECT_NE(stored.value(korv::presets::fieldColumn(column.field)), QString()) << column.outlet;
            }
        }
        // Columns from 3 to 101 that this layout does not use must stay empty, so a saver that
        // writes into another table's column fails here.
        for (int field = 3; field <= 101; ++field) {
            if (!used.contains(field)) {
                EXPECT_EQ(stored.value(korv::presets::fieldColumn(field)), QString()) << field;
            }
        }

        set(layout, 2);
        const QStringList changed = shown(layout);
        // Every control must show something different under value set 2; if one did not, the final
        // comparison could not tell an applied value from one left standing.
        for (int i = 0; i < saved.size(); ++i)
            EXPECT_NE(changed.value(i), saved.at(i));
        (presets().*table.loader)(stored);
        EXPECT_EQ(shown(layout), saved);
    }
    // No table may raise an alert anywhere in the loop.
    EXPECT_EQ(takeAlert(), QString());
}

// Two presets are saved by different savers; filtering the list by Process must show each under
// its own process only.
TEST_F(PresetRowTables, TheTwoCodeImageListsAreApart)
{
    for (const char* name : {"qr", "archive"}) {
        setStringValue(presets().tfInputPDM, QLatin1String(name));
        if (QLatin1String(name) == QLatin1String("qr"))
            presets().addGenerateQRValuesToDB();
        else
            presets().addBatchArchiveValuesToDB();
    }
    presets().hUpdateLoadPresetsTableView("Presets", "Process", "batchQR");
    EXPECT_EQ(listed(), QStringList{"qr"});
    presets().hUpdateLoadPresetsTableView("Presets", "Process", "batchArchive");
    EXPECT_EQ(listed(), QStringList{"archive"});
}

// Applying an empty row must leave every shown value as it was; only tables whose layout sets
// clearsPreview switch the simulation box to 0, and the others keep it at 1.
TEST_F(PresetRowTables, AnEmptyRowChangesNothingButTheSimulationOfTheFourThatTurnItOff)
{
    launch();
    for (const RowTable& table : korv::test::fileAndWatermarkTables()) {
        SCOPED_TRACE(table.process);
        const korv::presets::PresetLayout& layout = table.layout();
        set(layout, 1);
        // The simulation box is switched on first, so a loader that turns it off shows up as 0.
        setState(control("cbWMSimulationMode"), 1);
        const QStringList before = shown(layout);
        (presets().*table.loader)({});
        EXPECT_EQ(shown(layout), before);
        EXPECT_EQ(state(control("cbWMSimulationMode")), layout.clearsPreview ? 0 : 1);
    }
}

}  // namespace
