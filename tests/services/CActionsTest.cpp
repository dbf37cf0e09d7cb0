// C-Action records and entries, and a rename-action list applied to file names.
#include "services/CActions.h"
#include "services/cKeepNumber.h"

#include <gtest/gtest.h>

using korv::services::CActions;

namespace {

// Used to split records and entries into their fields.
const QString kTab = QStringLiteral("\t");

// Wraps a record as an entry named "Action" with the imported filler width.
QString entry(const QString& record) { return CActions::entry(QStringLiteral("Action"), CActions::kImportedFiller, record); }

// Numbering goes on from a shared running number across calls, and setting it to "0" starts each
// case from the same point.
void resetRunningNumber() { cKeepNumber::sharedNumber().setMyNumberString(QStringLiteral("0")); }

// Each record is made an entry and applied in order to the name, with a path under /photos/.
QString renamed(const QString& name, const QStringList& records)
{
    QStringList entries;
    for (const QString& record : records)
        entries << entry(record);
    return CActions::renamed(QStringLiteral("/photos/") + name, name, entries);
}

}  // namespace

TEST(CActions, ARecordIsTheKindTheMarkerAndTheValuesJoinedByTabs)
{
    // The kind and the marker come first, then the values; empty values leave tabs side by side.
    EXPECT_EQ(CActions::record(QStringLiteral("Strip"), {"3", "0", "", "", "", "", "0", "0", "1"}),
              QStringLiteral("Strip\tKorvalume9\t3\t0\t\t\t\t\t0\t0\t1"));
    EXPECT_EQ(CActions::record(QStringLiteral("Prefix"), {"x_", "", "0", "0"}),
              QStringLiteral("Prefix\tKorvalume9\tx_\t\t0\t0"));
    // An entry is the name, a filler of the given width in spaces, then the record, joined by
    // tabs.
    EXPECT_EQ(CActions::entry(QStringLiteral("Trim"), 65, QStringLiteral("Strip\tKorvalume9")),
              QStringLiteral("Trim\t") + QString(65, QLatin1Char(' ')) + QStringLiteral("\tStrip\tKorvalume9"));
}

TEST(CActions, TabsAndLineBreaksInTypedTextsAndNamesBecomeBlanks)
{
    // The format has no escape: a TAB would shift every later field, a line break would split
    // the stored list.
    const QString record = CActions::record(QStringLiteral("Prefix"), {"a\tb\rc\nd", "", "0", "0"});
    EXPECT_EQ(record, QStringLiteral("Prefix\tKorvalume9\ta b c d\t\t0\t0"));
    // Six fields: kind, marker and four values, with the cleaned text still one field.
    EXPECT_EQ(record.split(kTab).size(), 6);
    // The entry's name is cleaned as well, "My\tTrim\n" becoming "My Trim ", and the filler is two
    // spaces.
    EXPECT_EQ(CActions::entry(QStringLiteral("My\tTrim\n"), 2, record).split(kTab).mid(0, 3),
              (QStringList{"My Trim ", "  ", "Prefix"}));
    // Each of the three characters becomes one space, so the length is kept.
    EXPECT_EQ(CActions::fieldText(QStringLiteral("\t\r\n")), QStringLiteral("   "));
}

TEST(CActions, EachKindAppliesItsRuleWithItsRecordFields)
{
    struct Case {
        const char* what;
        QString name;
        QString record;
        QString expected;
    };
    // The short cases show that a record with a field too few leaves the name as it was; the kind
    // decides which fields are read, so a Strip record read as StripV2 is short.
    const Case cases[] = {
        {"strip three from the left of the base", "IMG_12.JPG", "Strip\tKorvalume9\t3\t0\t\t\t\t\t0\t0\t1", "_12.JPG"},
        {"strip a text", "IMG_12.JPG", "Strip\tKorvalume9\t0\t0\tIMG\t\t\t\t0\t0\t1", "_12.JPG"},
        {"strip a list of texts, separator \",\" in field 5", "a-b_c.jpg",
         "StripV2\tKorvalume9\t0\t0\t-,_\t1\t\t\t\t0\t0\t1", "abc.jpg"},
        {"replace, upper case", "img.jpg", "Replace\tKorvalume9\t2\t\t\t\t\t", "IMG.JPG"},
        {"replace a text", "holiday.jpg", "Replace\tKorvalume9\t0\t\t\t\tday\tnight", "holinight.jpg"},
        {"prefix", "a.jpg", "Prefix\tKorvalume9\tx_\t\t0\t0", "x_a.jpg"},
        {"postfix before the extension", "a.jpg", "Postfix\tKorvalume9\t_y\t\t0\t0\t1", "a_y.jpg"},
        {"numbering after the name", "a.jpg", "Numbering\tKorvalume9\t1\t_\t\t2\t0\t1", "a_01.jpg"},
        {"a kind in lower case is numbering", "a.jpg", "numbering\tKorvalume9\t7\t-\t\t3\t0\t1", "a-007.jpg"},
        {"an unknown kind is numbering", "a.jpg", "Frobnicate\tKorvalume9\t5\t\t\t1\t1\t1", "5a.jpg"},
        {"the marker is not checked", "a.jpg", "Prefix\tSomethingElse\tx_\t\t0\t0", "x_a.jpg"},
        {"an empty record", "a.jpg", "", "a.jpg"},
        {"strip with a field short", "IMG_12.JPG", "Strip\tKorvalume9\t3\t0\t\t\t\t\t0\t0", "IMG_12.JPG"},
        {"replace with a field short", "img.jpg", "Replace\tKorvalume9\t2\t\t\t\t", "img.jpg"},
        {"prefix with a field short", "a.jpg", "Prefix\tKorvalume9\tx_\t\t0", "a.jpg"},
        {"postfix with a field short", "a.jpg", "Postfix\tKorvalume9\t_y\t\t0\t0", "a.jpg"},
        {"numbering with a field short", "a.jpg", "Numbering\tKorvalume9\t1\t_\t\t2\t0", "a.jpg"},
        {"a Strip record read as StripV2 is short", "IMG_12.JPG", "StripV2\tKorvalume9\t3\t0\t\t\t\t\t0\t0\t1",
         "IMG_12.JPG"},
    };
    for (const Case& c : cases) {
        // Reset before each case so numbering cases do not depend on the cases before them.
        resetRunningNumber();
        EXPECT_EQ(renamed(c.name, {c.record}), c.expected) << c.what;
    }
}

TEST(CActions, EntriesApplyInOrderAndNumberingRunsOnAcrossCalls)
{
    resetRunningNumber();
    const QStringList records{QStringLiteral("Prefix\tKorvalume9\tx_\t\t0\t0"),
                              QStringLiteral("Numbering\tKorvalume9\t1\t_\t\t2\t0\t1")};
    // The running number goes on across calls: a gets 01 and b gets 02.
    EXPECT_EQ(renamed(QStringLiteral("a.jpg"), records), QStringLiteral("x_a_01.jpg"));
    EXPECT_EQ(renamed(QStringLiteral("b.jpg"), records), QStringLiteral("x_b_02.jpg"));
    // Each entry works on the name the previous one left.
    EXPECT_EQ(renamed(QStringLiteral("a.jpg"), {records[1], records[0]}), QStringLiteral("x_a_03.jpg"));
    // A short entry only is passed over; the others still apply.
    resetRunningNumber();
    // The short Strip entry is passed over, and numbering starts again at 01 after the reset.
    EXPECT_EQ(renamed(QStringLiteral("a.jpg"), {records[0], QStringLiteral("Strip\tKorvalume9\t3"), records[1]}),
              QStringLiteral("x_a_01.jpg"));
}

TEST(CActions, AnEmptyListGivesTheEmptyText)
{
    // An empty list gives the empty text, not the unchanged name, while a single broken entry
    // gives the name back.
    EXPECT_EQ(CActions::renamed(QStringLiteral("/p/a.jpg"), QStringLiteral("a.jpg"), {}), QString());
    // An entry that has no record at all changes nothing.
    EXPECT_EQ(CActions::renamed(QStringLiteral("/p/a.jpg"), QStringLiteral("a.jpg"), {QStringLiteral("Broken")}),
              QStringLiteral("a.jpg"));
}

TEST(CActions, TheStoredFormLeavesOutTheFillerAndRestoresFortySixSpaces)
{
    // An empty list is stored as "NO ACTIONS", which reads back as no entries.
    EXPECT_EQ(CActions::toStore({}), QStringLiteral("NO ACTIONS"));
    EXPECT_TRUE(CActions::fromStore(QStringLiteral("NO ACTIONS")).isEmpty());

    const QStringList entries{entry(QStringLiteral("Prefix\tKorvalume9\tx_\t\t0\t0")),
                              CActions::entry(QStringLiteral("Nr"), 46, QStringLiteral("Numbering\tKorvalume9\t1\t_\t\t2\t0\t1"))};
    const QString stored = CActions::toStore(entries);
    // The filler is left out, leaving two tabs between name and record, and entries are joined by
    // carriage returns.
    EXPECT_EQ(stored, QStringLiteral("Action\t\tPrefix\tKorvalume9\tx_\t\t0\t0\rNr\t\tNumbering\tKorvalume9\t1\t_\t\t2\t0\t1"));

    const QStringList restored = CActions::fromStore(stored);
    ASSERT_EQ(restored.size(), 2);
    // The filler comes back as 46 spaces, so the first entry equals one built with 46 and not with
    // its imported width.
    EXPECT_EQ(restored[0], CActions::entry(QStringLiteral("Action"), 46, QStringLiteral("Prefix\tKorvalume9\tx_\t\t0\t0")));
    EXPECT_EQ(restored[1], entries[1]);

    // Pieces without a kind (fewer than three fields) are skipped; the others are kept.
    EXPECT_EQ(CActions::fromStore(QStringLiteral("Lone\rName\t\rA\t\tPrefix\r\r")),
              QStringList{CActions::entry(QStringLiteral("A"), 46, QStringLiteral("Prefix"))});
}
