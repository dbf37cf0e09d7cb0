// Texts of buttons, segments, radio cells and group boxes show every "&" they hold.
#include "platform/ui/Controls.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShownText.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace korv::platform;

// withLiteralAmpersands doubles each "&" so that Qt does not read it as a mnemonic. shownText
// turns "&&" back into "&" and drops a lone "&". For example, "&&" becomes "&&&&" and is shown as
// "&&".
TEST(ShownText, AmpersandsStayLiteralAndTheShownFormDropsMnemonicMarks)
{
    struct Case {
        const char* text;
        const char* literal;
        const char* shown;
    };
    const Case table[] = {
        {"Choose files & sort", "Choose files && sort", "Choose files & sort"},
        {"&&", "&&&&", "&&"},
        {"Plain", "Plain", "Plain"},
        {"", "", ""},
        {"Ends with &", "Ends with &&", "Ends with &"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text);
        const QString literal = withLiteralAmpersands(QString::fromUtf8(c.text));
        EXPECT_EQ(literal, QString::fromUtf8(c.literal));
        EXPECT_EQ(shownText(literal), QString::fromUtf8(c.shown));
    }
    // A mnemonic mark is left out of what is shown.
    EXPECT_EQ(shownText(QStringLiteral("&Open")), QStringLiteral("Open"));
}

TEST(ShownText, TitlesSegmentsAndCellsShowTheirAmpersand)
{
    const QString title = QStringLiteral("Sort photos & files");
    QPushButton button;
    QGroupBox group;
    // setTitle stores the doubled form on both the button and the group box, so shownText of their
    // text gives back the title.
    setTitle(&button, title);
    setTitle(&group, title);
    EXPECT_EQ(shownText(button.text()), title);
    EXPECT_EQ(shownText(group.title()), title);

    SegmentedControl segments;
    segments.setLabels({QStringLiteral("Left & right"), QStringLiteral("Centre")});
    // setLabel replaces only segment 1. labels() answers the undoubled texts, while the buttons
    // hold the doubled ones.
    segments.setLabel(QStringLiteral("Top & bottom"), 1);
    EXPECT_EQ(segments.labels(), QStringList({QStringLiteral("Left & right"), QStringLiteral("Top & bottom")}));
    // There is one tool button per segment, so two labels give two buttons.
    const QList<QToolButton*> segmentButtons = segments.findChildren<QToolButton*>();
    ASSERT_EQ(segmentButtons.size(), 2);
    EXPECT_EQ(shownText(segmentButtons[0]->text()), QStringLiteral("Left & right"));

    RadioMatrix cells;
    // Cell titles are doubled on their radio buttons the same way, and cellTitles() answers them
    // undoubled.
    cells.setCellTitles({QStringLiteral("Before & after")});
    EXPECT_EQ(cells.cellTitles(), QStringList{QStringLiteral("Before & after")});
    EXPECT_EQ(shownText(cells.findChild<QRadioButton*>()->text()), QStringLiteral("Before & after"));
}

TEST(ShownText, SegmentsWithSymbolsCarryNames)
{
    SegmentedControl segments;
    // A form may give the names before the labels.
    segments.setSegmentNames({QStringLiteral("Top left"), QStringLiteral("Top")});
    segments.setLabels({QStringLiteral("↖"), QStringLiteral("↑")});
    const QList<QToolButton*> buttons = segments.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // Each segment's name becomes both its button's accessible name and its tool tip.
    EXPECT_EQ(buttons[0]->accessibleName(), QStringLiteral("Top left"));
    EXPECT_EQ(buttons[1]->toolTip(), QStringLiteral("Top"));
    EXPECT_EQ(segments.segmentNames(), QStringList({QStringLiteral("Top left"), QStringLiteral("Top")}));
    EXPECT_EQ(segments.labels(), QStringList({QStringLiteral("↖"), QStringLiteral("↑")}));
}
