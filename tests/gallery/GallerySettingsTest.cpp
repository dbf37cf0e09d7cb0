// How the pane's values become the stylesheet's: column widths, the backdrop's opacity, the
// weights, and the texts the pane must hold; under a comma-decimal locale as well.
#include "gallery/CssNumbers.h"
#include "gallery/GallerySettings.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

using namespace korv::gallery;

namespace {

// Holds every number check, so one body runs under the usual locale and again under a
// comma-decimal one; the same expected texts then prove that no output follows the locale.
void expectNumbersAsWritten()
{
    // No width passes the row's: a cell never juts out of the page.
    EXPECT_EQ(columnWidths(4), (QStringList{"25.000000", "31.250000", "46.875000", "82.031250", "100.000000", "100"}));
    // Each row starts at 100 ÷ columns and is multiplied by 1.25, 1.5, 1.75 and 2 in turn. For 20
    // columns: 5, 6.25, 9.375, 16.40625, 32.8125. For 4 columns the last step, 82.03125 × 2 =
    // 164.0625, is held at 100. The sixth entry is always "100", written without decimals.
    EXPECT_EQ(columnWidths(20), (QStringList{"5.000000", "6.250000", "9.375000", "16.406250", "32.812500", "100"}));
    // More than 20 columns lay out 20.
    EXPECT_EQ(columnWidths(25), columnWidths(20));
    // 100 ÷ 3 is taken whole before the factors.
    EXPECT_EQ(columnWidths(3), (QStringList{"33.000000", "41.250000", "61.875000", "100.000000", "100.000000", "100"}));
    // With 2 columns the fourth step, 93.75 × 1.75, already passes 100 and is held there. With 1
    // column every step is held.
    EXPECT_EQ(columnWidths(2), (QStringList{"50.000000", "62.500000", "93.750000", "100.000000", "100.000000", "100"}));
    EXPECT_EQ(columnWidths(1), (QStringList{"100.000000", "100.000000", "100.000000", "100.000000", "100.000000", "100"}));

    // The slider value is divided by 100, clamped to 0..1 and written with only the digits it
    // needs. So 72.5 gives "0.725", 70 gives "0.7", 150 gives "1" and -5 gives "0".
    const QList<std::pair<double, QString>> opacities{
        {75, "0.75"}, {70, "0.7"}, {100, "1"}, {50, "0.5"}, {0, "0"}, {72.5, "0.725"}, {33.33333, "0.3333333"},
        {150, "1"},   {-5, "0"},
    };
    for (const auto& [slider, text] : opacities)
        EXPECT_EQ(backdropOpacity(slider), text) << slider;
    // Unlike the opacity, sixDecimals always writes six places and keeps the sign.
    EXPECT_EQ(sixDecimals(127.5), "127.500000");
    EXPECT_EQ(sixDecimals(-0.25), "-0.250000");
}

TEST(GallerySettings, ColumnWidthsAndOpacityAreWrittenWithADecimalPoint) { expectNumbersAsWritten(); }

TEST(GallerySettings, ACommaDecimalLocaleChangesNoNumber)
{
    const korv::test::CommaLocale german;
    // problem() is empty only when the comma locale could be set. Without it, the rerun below
    // would repeat the first test and prove nothing.
    ASSERT_TRUE(german.problem().isEmpty()) << german.problem().toStdString();
    expectNumbersAsWritten();
}

TEST(GallerySettings, WeightTitlesAndAlignmentSegmentsBecomeCssWords)
{
    // Only the exact titles Light to Black map to their weights. Anything else falls to "900": a
    // number, a lowercase title or the empty text.
    const QList<std::pair<QString, QString>> weights{
        {"Light", "300"}, {"Regular", "400"}, {"Medium", "500"}, {"Bold", "700"},
        {"Black", "900"}, {"400", "900"},     {"bold", "900"},   {"", "900"},
    };
    for (const auto& [title, weight] : weights)
        EXPECT_EQ(fontWeight(title), weight) << title.toStdString();
    EXPECT_EQ(textAlignment(0), "left");
    EXPECT_EQ(textAlignment(1), "center");
    EXPECT_EQ(textAlignment(2), "right");
    // Segment 0 is left and 1 is center. Any other index is right, including -1.
    EXPECT_EQ(textAlignment(-1), "right");
}

TEST(GallerySettings, OnlyTextsThatCannotLeaveTheirDeclarationPass)
{
    // Each text with the four answers it must get: hex, hex with the empty text allowed, digits
    // with blanks, and a number.
    struct Case {
        QString text;
        bool hex;
        bool hexOrNothing;
        bool digits;
        bool number;
    };
    // "90" and "00" pass both as hex and as digits. The empty text is hex only when allowed.
    // Blanks pass the digits check but fail the number check unless digits are there. A sign, '#',
    // a newline or anything after a value fails all four.
    const QList<Case> cases{
        {"FFFFFF", true, true, false, false},
        {"37677b", true, true, false, false},
        {"90", true, true, true, true},
        {"", false, true, true, false},
        {" ", false, false, true, false},
        {"00", true, true, true, true},
        {"12.5", false, false, false, true},
        {" 90 ", false, false, true, true},
        {"12;}", false, false, false, false},
        {"FFF;}body{x:1", false, false, false, false},
        {"1px;x", false, false, false, false},
        {"90%;x", false, false, false, false},
        {"#FFFFFF", false, false, false, false},
        {"FF\nFF", false, false, false, false},
        {"-5", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isHexColorText(c.text, false), c.hex) << c.text.toStdString();
        EXPECT_EQ(isHexColorText(c.text, true), c.hexOrNothing) << c.text.toStdString();
        EXPECT_EQ(isDigitsOrBlanks(c.text), c.digits) << c.text.toStdString();
        EXPECT_EQ(isNumberText(c.text), c.number) << c.text.toStdString();
    }
}

}  // namespace
