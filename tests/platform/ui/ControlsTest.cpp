/*
 * Tests the free functions that read and write values on Qt widgets and on the project's own
 * controls through plain widget or object pointers. One table of read cases checks every value
 * reader against each kind of widget at once. Later tests cover the setters, how numbers are
 * written, check box states, and selection in pop-ups, segments, cell matrices and tab views, as
 * well as colours, enabling, hiding and titles. A null pointer, or a widget without the value
 * asked for, must read as an empty value and must ignore setters. The last test checks that
 * setters never send user-action signals, while signals that only follow state changes still fire.
 */
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewTags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korv::platform;

namespace {

// One row of the read table: a factory for the widget, and what each reader must return for it.
// intValue is expected from both intValue and integerValue, and doubleValue is expected from
// doubleValue and, narrowed to float, from floatValue.
struct ReadCase {
    const char* name;
    std::function<QWidget*()> make;  // null: an unconnected outlet
    QString string;
    int intValue;
    double doubleValue;
    int state;
};

// Builds a non-editable combo box with the given items and current index. An index of -1 leaves
// nothing selected. The box has no parent, so the caller owns it.
QComboBox* popUp(const QStringList& items, int selected)
{
    auto* combo = new QComboBox;
    combo->addItems(items);
    combo->setCurrentIndex(selected);
    return combo;
}

// Text is read as its leading number: "  12abc" reads 12, "2.5x" reads int 2 and double 2.5, and
// "abc" or empty text reads 0. Two-state controls read 1, 0 or -1, and their string is that
// number. A push button titled "42", a colour well and a segmented control read as nothing,
// because value readers do not look at titles, colours or segments.
std::vector<ReadCase> readCases()
{
    return {
        {"null outlet", nullptr, QString(), 0, 0.0, 0},
        {"line edit", [] { return new QLineEdit(QStringLiteral("  12abc")); }, QStringLiteral("  12abc"), 12, 12.0, 0},
        {"line edit fraction", [] { return new QLineEdit(QStringLiteral("2.5x")); }, QStringLiteral("2.5x"), 2, 2.5, 0},
        {"line edit no number", [] { return new QLineEdit(QStringLiteral("abc")); }, QStringLiteral("abc"), 0, 0.0, 0},
        {"empty line edit", [] { return new QLineEdit; }, QString(), 0, 0.0, 0},
        {"label", [] { return new QLabel(QStringLiteral("3.9")); }, QStringLiteral("3.9"), 3, 3.9, 0},
        {"plain text edit", [] { return new QPlainTextEdit(QStringLiteral("-4 apples")); }, QStringLiteral("-4 apples"), -4, -4.0, 0},
        {"text edit", [] { return new QTextEdit(QStringLiteral("7")); }, QStringLiteral("7"), 7, 7.0, 0},
        {"editable combo box",
         [] {
             auto* combo = new QComboBox;
             combo->setEditable(true);
             // The leading space and the trailing "%" show that leading blanks are skipped and
             // trailing text is dropped, so " 40%" reads 40 while the string keeps its exact text.
             combo->setEditText(QStringLiteral(" 40%"));
             return combo;
         },
         QStringLiteral(" 40%"), 40, 40.0, 0},
        {"pop-up", [] { return popUp({QStringLiteral("10"), QStringLiteral("20")}, 1); }, QStringLiteral("20"), 20, 20.0, 0},
        {"pop-up with nothing selected", [] { return popUp({QStringLiteral("10")}, -1); }, QString(), 0, 0.0, 0},
        {"spin box",
         [] {
             auto* spin = new QSpinBox;
             spin->setRange(-100, 100);
             spin->setValue(17);
             return spin;
         },
         QStringLiteral("17"), 17, 17.0, 0},
        {"double spin box",
         [] {
             auto* spin = new QDoubleSpinBox;
             // Uses the C locale so the spin box shows "3.75" with a point as the separator,
             // whatever the test machine's locale.
             spin->setLocale(QLocale::c());
             // 3.75 reads as int 3: the integer readers drop the fraction rather than round it.
             spin->setValue(3.75);
             return spin;
         },
         QStringLiteral("3.75"), 3, 3.75, 0},
        {"slider",
         [] {
             auto* slider = new QSlider;
             slider->setValue(30);
             return slider;
         },
         QStringLiteral("30"), 30, 30.0, 0},
        {"check box on",
         [] {
             auto* box = new QCheckBox;
             box->setChecked(true);
             return box;
         },
         QStringLiteral("1"), 1, 1.0, 1},
        {"check box off", [] { return new QCheckBox; }, QStringLiteral("0"), 0, 0.0, 0},
        {"check box mixed",
         [] {
             auto* box = new QCheckBox;
             box->setTristate(true);
             // A mixed check box reads -1 in every reader, and its string is "-1".
             box->setCheckState(Qt::PartiallyChecked);
             return box;
         },
         QStringLiteral("-1"), -1, -1.0, -1},
        {"radio button on",
         [] {
             auto* radio = new QRadioButton;
             radio->setChecked(true);
             return radio;
         },
         QStringLiteral("1"), 1, 1.0, 1},
        {"push button", [] { return new QPushButton(QStringLiteral("42")); }, QString(), 0, 0.0, 0},
        {"progress indicator",
         [] {
             auto* bar = new ProgressIndicator;
             bar->setMaxValue(1000);
             // 999.99 reads as int 999, so the fraction is dropped here too, while the string
             // keeps both decimals.
             bar->setDoubleValue(999.99);
             return bar;
         },
         QStringLiteral("999.99"), 999, 999.99, 0},
        {"colour well", [] { return new ColorWell; }, QString(), 0, 0.0, 0},
        {"segmented control",
         [] {
             auto* segments = new SegmentedControl;
             segments->setLabels({QStringLiteral("1"), QStringLiteral("2")});
             // Segment 1 is selected and is labelled "2", yet every value reads empty or 0. The
             // selection is reachable only through selectedSegment.
             segments->setSelectedSegment(1);
             return segments;
         },
         QString(), 0, 0.0, 0},
    };
}

}  // namespace

// Builds each case's widget and runs all six readers against the same row. The unique_ptr deletes
// the widget before the next case.
TEST(Controls, ReadValuesAsTheDesktopDoes)
{
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        // A row with no factory yields a null pointer, which is how an unconnected outlet is
        // tested.
        std::unique_ptr<QWidget> widget(c.make ? c.make() : nullptr);
        EXPECT_EQ(stringValue(widget.get()), c.string);
        EXPECT_EQ(intValue(widget.get()), c.intValue);
        EXPECT_EQ(integerValue(widget.get()), c.intValue);
        EXPECT_DOUBLE_EQ(doubleValue(widget.get()), c.doubleValue);
        // The expected double is narrowed to float before comparing, so floatValue is held to
        // float precision only.
        EXPECT_FLOAT_EQ(floatValue(widget.get()), static_cast<float>(c.doubleValue));
        EXPECT_EQ(state(widget.get()), c.state);
    }
}

// On a null object every reader returns its empty value: -1 for indices, an empty string, 0 items,
// an invalid colour, or false. Every setter just returns. The second half passes as long as
// nothing crashes.
TEST(Controls, UnconnectedOutletsReadAsNothingAndIgnoreSetters)
{
    QObject* none = nullptr;
    EXPECT_EQ(indexOfSelectedItem(none), -1);
    EXPECT_EQ(titleOfSelectedItem(none), QString());
    EXPECT_EQ(numberOfItems(none), 0);
    EXPECT_TRUE(itemTitles(none).isEmpty());
    EXPECT_EQ(selectedSegment(none), -1);
    EXPECT_EQ(selectedRow(none), -1);
    EXPECT_EQ(indexOfSelectedTab(none), -1);
    EXPECT_EQ(labelOfSelectedTab(none), QString());
    EXPECT_EQ(identifierOfSelectedTab(none), QString());
    EXPECT_FALSE(color(none).isValid());
    EXPECT_FALSE(isEnabled(none));
    // A null outlet counts as neither enabled nor hidden.
    EXPECT_FALSE(isHidden(none));
    // selectSegmentWithTag reports through its result whether any segment took the tag.
    EXPECT_FALSE(selectSegmentWithTag(none, 1));

    setStringValue(none, QStringLiteral("x"));
    setIntValue(none, 1);
    setIntegerValue(none, 1);
    setFloatValue(none, 1.0f);
    setDoubleValue(none, 1.0);
    setState(none, 1);
    selectItemAtIndex(none, 0);
    selectItemWithTitle(none, QStringLiteral("x"));
    removeAllItems(none);
    addItemWithTitle(none, QStringLiteral("x"));
    addItemsWithTitles(none, {QStringLiteral("x")});
    selectSegment(none, 0);
    selectCellAtRow(none, 0);
    selectTabAtIndex(none, 0);
    selectTabWithIdentifier(none, QStringLiteral("1"));
    setColor(none, Qt::red);
    setEnabled(none, true);
    setHidden(none, true);
    setToolTip(none, QStringLiteral("x"));
    setTitle(none, QStringLiteral("x"));
}

// A line edit has text but no selection, segment, row, tab or colour, so those readers give their
// empty values. Its state is 0 rather than a parse of "5".
TEST(Controls, ControlsWithoutTheValueReadAsNothing)
{
    QLineEdit edit(QStringLiteral("5"));
    EXPECT_EQ(indexOfSelectedItem(&edit), -1);
    EXPECT_EQ(selectedSegment(&edit), -1);
    EXPECT_EQ(selectedRow(&edit), -1);
    EXPECT_EQ(labelOfSelectedTab(&edit), QString());
    EXPECT_FALSE(color(&edit).isValid());
    EXPECT_EQ(state(&edit), 0);
}

TEST(Controls, NumbersAreWrittenAsTheDesktopWritesThem)
{
    const struct {
        const char* name;
        std::function<void(QObject*)> set;
        QString shown;
    } cases[] = {
        {"int", [](QObject* c) { setIntValue(c, -3); }, QStringLiteral("-3")},
        {"integer", [](QObject* c) { setIntegerValue(c, 1000000000000LL); }, QStringLiteral("1000000000000")},
        {"double", [](QObject* c) { setDoubleValue(c, 2.5); }, QStringLiteral("2.5")},
        {"double tenth", [](QObject* c) { setDoubleValue(c, 0.1); }, QStringLiteral("0.1")},
        {"double sum", [](QObject* c) { setDoubleValue(c, 0.1 + 0.2); }, QStringLiteral("0.3")},
        {"double large", [](QObject* c) { setDoubleValue(c, 1e20); }, QStringLiteral("1e+20")},
        {"double million", [](QObject* c) { setDoubleValue(c, 1000000.0); }, QStringLiteral("1000000")},
        {"float tenth", [](QObject* c) { setFloatValue(c, 0.1f); }, QStringLiteral("0.1")},
        {"text", [](QObject* c) { setStringValue(c, QStringLiteral("  x ")); }, QStringLiteral("  x ")},
    };
    // Fresh widgets for each case, so no text from one case can carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        QLabel label;
        QPlainTextEdit plain;
        c.set(&edit);
        c.set(&label);
        c.set(&plain);
        EXPECT_EQ(edit.text(), c.shown);
        EXPECT_EQ(label.text(), c.shown);
        EXPECT_EQ(plain.toPlainText(), c.shown);
    }
}

// A string on a numeric control is parsed for its leading number: "12abc" gives 12 and "2.25 cm"
// gives 2.25. setDoubleValue(7.9) on an integer spin box gives 7 by dropping the fraction. On a
// pop-up, a string selects the item with that title, so "20" selects index 1.
TEST(Controls, SettersReachNumericControls)
{
    QSpinBox spin;
    spin.setRange(0, 100);
    setStringValue(&spin, QStringLiteral("12abc"));
    EXPECT_EQ(spin.value(), 12);
    setDoubleValue(&spin, 7.9);
    EXPECT_EQ(spin.value(), 7);

    QDoubleSpinBox doubleSpin;
    setStringValue(&doubleSpin, QStringLiteral("2.25 cm"));
    EXPECT_DOUBLE_EQ(doubleSpin.value(), 2.25);

    QSlider slider;
    setIntValue(&slider, 55);
    EXPECT_EQ(slider.value(), 55);

    ProgressIndicator bar;
    setDoubleValue(&bar, 12.5);
    EXPECT_DOUBLE_EQ(bar.doubleValue(), 12.5);

    QCheckBox box;
    setStringValue(&box, QStringLiteral("1"));
    EXPECT_EQ(state(&box), 1);

    std::unique_ptr<QComboBox> combo(popUp({QStringLiteral("10"), QStringLiteral("20")}, 0));
    setStringValue(combo.get(), QStringLiteral("20"));
    EXPECT_EQ(indexOfSelectedItem(combo.get()), 1);
}

// Setting a string on a label switches it to plain text, so markup is shown literally and reads
// back unchanged. A label already set to rich text keeps that format.
TEST(Controls, LabelValuesArePlainText)
{
    QLabel label;
    setStringValue(&label, QStringLiteral("<b>photo</b>.jpg"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(stringValue(&label), QStringLiteral("<b>photo</b>.jpg"));

    QLabel rich;
    rich.setTextFormat(Qt::RichText);
    setStringValue(&rich, QStringLiteral("<i>help</i>"));
    EXPECT_EQ(rich.textFormat(), Qt::RichText);
}

// Without tristate, any non-zero state (2 or -1) reads back as 1. Only a tristate box keeps -1 as
// mixed.
TEST(Controls, CheckBoxStates)
{
    const struct {
        bool tristate;
        int set;
        int read;
    } cases[] = {{false, 0, 0}, {false, 1, 1}, {false, 2, 1}, {false, -1, 1}, {true, -1, -1}, {true, 0, 0}, {true, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tristate " << c.tristate << " set " << c.set);
        QCheckBox box;
        box.setTristate(c.tristate);
        setState(&box, c.set);
        EXPECT_EQ(state(&box), c.read);
    }
    QRadioButton radio;
    setState(&radio, 1);
    EXPECT_TRUE(radio.isChecked());
    QPushButton plain;
    setState(&plain, 1);
    // A plain push button is not checkable, and setState does not make it so.
    EXPECT_FALSE(plain.isChecked());
}

// Indices past the end, such as 3 with three items, and negatives other than -1 are ignored. -1
// clears the selection. Title matching is case-sensitive, and a miss clears the selection.
TEST(Controls, PopUpSelection)
{
    std::unique_ptr<QComboBox> combo(popUp({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0));
    EXPECT_EQ(indexOfSelectedItem(combo.get()), 0);
    EXPECT_EQ(titleOfSelectedItem(combo.get()), QStringLiteral("a"));

    selectItemAtIndex(combo.get(), 2);
    EXPECT_EQ(titleOfSelectedItem(combo.get()), QStringLiteral("c"));
    selectItemAtIndex(combo.get(), 3);  // beyond the list: ignored
    EXPECT_EQ(indexOfSelectedItem(combo.get()), 2);
    selectItemAtIndex(combo.get(), -5);
    EXPECT_EQ(indexOfSelectedItem(combo.get()), 2);
    selectItemAtIndex(combo.get(), -1);
    EXPECT_EQ(indexOfSelectedItem(combo.get()), -1);
    EXPECT_EQ(titleOfSelectedItem(combo.get()), QString());

    selectItemWithTitle(combo.get(), QStringLiteral("b"));
    EXPECT_EQ(indexOfSelectedItem(combo.get()), 1);
    selectItemWithTitle(combo.get(), QStringLiteral("B"));
    EXPECT_EQ(indexOfSelectedItem(combo.get()), -1);

    // "a" was the first item. Afterwards the list is b, c, a, so an existing title is taken out
    // and added again at the end rather than doubled.
    addItemWithTitle(combo.get(), QStringLiteral("a"));
    EXPECT_EQ(itemTitles(combo.get()), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    // Adding "d" twice to the pop-up b, c, a leaves four items, so duplicates collapse. The
    // editable box below keeps both copies of "x".
    addItemsWithTitles(combo.get(), {QStringLiteral("d"), QStringLiteral("d")});
    EXPECT_EQ(numberOfItems(combo.get()), 4);

    QComboBox editable;
    editable.setEditable(true);
    addItemsWithTitles(&editable, {QStringLiteral("x"), QStringLiteral("x")});
    EXPECT_EQ(numberOfItems(&editable), 2);

    // Clearing the list also leaves nothing selected.
    removeAllItems(combo.get());
    EXPECT_EQ(numberOfItems(combo.get()), 0);
    EXPECT_EQ(indexOfSelectedItem(combo.get()), -1);
}

// The value is the selected list entry, but only while the shown text still matches it. Typing
// "Tit" over "Title" makes the value empty. The empty first entry and no selection both read as
// empty, so the value alone cannot tell them apart.
TEST(Controls, AComboBoxValueIsTheEntryChosenFromItsList)
{
    QComboBox editable;
    editable.setEditable(true);
    addItemsWithTitles(&editable, {QString(), QStringLiteral("FSName"), QStringLiteral("Title")});
    struct Case {
        const char* name;
        std::function<void()> set;
        QString value;
    };
    const QList<Case> cases{
        {"entry chosen", [&] { editable.setCurrentIndex(1); }, QStringLiteral("FSName")},
        {"empty first entry", [&] { editable.setCurrentIndex(0); }, QString()},
        {"text typed over an entry", [&] { editable.setCurrentIndex(2); editable.lineEdit()->setText(QStringLiteral("Tit")); },
         QString()},
        {"nothing selected", [&] { editable.setCurrentIndex(-1); }, QString()},
    };
    // All cases act on the same box in order, and each set replaces the state the previous one
    // left.
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(objectValueOfSelectedItem(&editable), c.value) << c.name;
    }

    // The value goes back as the text shown; list and selection stay.
    editable.setCurrentIndex(1);
    // On an editable box the value only replaces the shown text. Index 1 and all three items stay,
    // so the shown text no longer matches the selected item.
    setObjectValue(&editable, QStringLiteral("Title"));
    EXPECT_EQ(editable.currentText(), QStringLiteral("Title"));
    EXPECT_EQ(editable.currentIndex(), 1);
    EXPECT_EQ(numberOfItems(&editable), 3);
    setObjectValue(&editable, QString());
    EXPECT_EQ(editable.currentText(), QString());

    // A pop-up selects the entry, or nothing.
    std::unique_ptr<QComboBox> fonts(popUp({QStringLiteral("Sans"), QStringLiteral("Serif")}, 0));
    setObjectValue(fonts.get(), QStringLiteral("Serif"));
    EXPECT_EQ(objectValueOfSelectedItem(fonts.get()), QStringLiteral("Serif"));
    // On a pop-up, a title not in the list deselects everything (-1) instead of adding the title.
    setObjectValue(fonts.get(), QStringLiteral("Mono"));
    EXPECT_EQ(indexOfSelectedItem(fonts.get()), -1);
    EXPECT_EQ(objectValueOfSelectedItem(nullptr), QString());
}

// Runs for each of three text widget kinds. A set colour reads back. An invalid QColor is ignored,
// so the earlier colour stays. A null widget ignores the setter and reads an invalid colour.
TEST(Controls, TextColours)
{
    QLineEdit field;
    QPlainTextEdit view;
    QLabel label;
    for (QWidget* widget : {static_cast<QWidget*>(&field), static_cast<QWidget*>(&view), static_cast<QWidget*>(&label)}) {
        setTextColor(widget, systemBlueColor());
        EXPECT_EQ(textColor(widget), QColor(0, 122, 255)) << widget->metaObject()->className();
        setTextColor(widget, QColor());
        EXPECT_EQ(textColor(widget), QColor(0, 122, 255));
        setTextColor(widget, whiteColor());
        EXPECT_EQ(textColor(widget), QColor(Qt::white));
    }
    setTextColor(nullptr, whiteColor());
    EXPECT_FALSE(textColor(nullptr).isValid());
}

TEST(Controls, SegmentsAndCells)
{
    // Segments start unselected (-1). An index past the last segment is ignored and -1 clears the
    // selection. Tags are matched as numbers against the tag strings, so tag 10 selects segment 0.
    SegmentedControl segments;
    segments.setLabels({QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("R")});
    segments.setSegmentTags({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    EXPECT_EQ(selectedSegment(&segments), -1);
    selectSegment(&segments, 2);
    EXPECT_EQ(selectedSegment(&segments), 2);
    selectSegment(&segments, 3);  // beyond the control: ignored
    EXPECT_EQ(selectedSegment(&segments), 2);
    EXPECT_TRUE(selectSegmentWithTag(&segments, 10));
    EXPECT_EQ(selectedSegment(&segments), 0);
    // Segment index 2 exists, but no segment has tag 2. Matching is by tag only, so the call
    // returns false and the selection stays at 0.
    EXPECT_FALSE(selectSegmentWithTag(&segments, 2));
    EXPECT_EQ(selectedSegment(&segments), 0);
    selectSegment(&segments, -1);
    EXPECT_EQ(selectedSegment(&segments), -1);

    RadioMatrix matrix;
    // The matrix follows the same rules: row 2 lies past the two cells and is ignored, and -1
    // clears the selection.
    matrix.setCellTitles({QStringLiteral("after"), QStringLiteral("before")});
    EXPECT_EQ(selectedRow(&matrix), -1);
    selectCellAtRow(&matrix, 1);
    EXPECT_EQ(selectedRow(&matrix), 1);
    selectCellAtRow(&matrix, 2);
    EXPECT_EQ(selectedRow(&matrix), 1);
    selectCellAtRow(&matrix, -1);
    EXPECT_EQ(selectedRow(&matrix), -1);
}

// Tab labels are read without their mnemonic marks: "&Manual" reads "Manual", and "&&" reads as
// one "&". Page widgets carry identifiers set with setIdentifier. An unknown identifier ("9") and
// an index past the last tab (3) are ignored. An empty tab widget reads -1 and empty strings.
TEST(Controls, TabViews)
{
    QTabWidget tabs;
    const struct {
        const char* label;
        const char* identifier;
    } pages[] = {{"&Manual", "1"}, {"Batch mode", "2"}, {"Photos && albums", "3"}};
    for (const auto& page : pages) {
        auto* widget = new QWidget;
        setIdentifier(widget, QString::fromLatin1(page.identifier));
        tabs.addTab(widget, QString::fromLatin1(page.label));
    }
    // The first tab added becomes the current one, so Manual is selected without any call.
    EXPECT_EQ(labelOfSelectedTab(&tabs), QStringLiteral("Manual"));
    EXPECT_EQ(identifierOfSelectedTab(&tabs), QStringLiteral("1"));

    selectTabWithIdentifier(&tabs, QStringLiteral("2"));
    EXPECT_EQ(indexOfSelectedTab(&tabs), 1);
    EXPECT_EQ(labelOfSelectedTab(&tabs), QStringLiteral("Batch mode"));
    selectTabWithIdentifier(&tabs, QStringLiteral("9"));
    EXPECT_EQ(indexOfSelectedTab(&tabs), 1);

    selectTabAtIndex(&tabs, 2);
    EXPECT_EQ(labelOfSelectedTab(&tabs), QStringLiteral("Photos & albums"));
    selectTabAtIndex(&tabs, 3);
    EXPECT_EQ(indexOfSelectedTab(&tabs), 2);

    QTabWidget empty;
    EXPECT_EQ(indexOfSelectedTab(&empty), -1);
    EXPECT_EQ(labelOfSelectedTab(&empty), QString());
    EXPECT_EQ(identifierOfSelectedTab(&empty), QString());
}

TEST(Controls, ColourWellsAndWidgetState)
{
    ColorWell well;
    // A new colour well reads an invalid colour. The colour set next comes back with its alpha of
    // 128 intact.
    EXPECT_FALSE(color(&well).isValid());
    setColor(&well, QColor(10, 20, 30, 128));
    EXPECT_EQ(color(&well), QColor(10, 20, 30, 128));

    QLineEdit edit;
    setEnabled(&edit, false);
    EXPECT_FALSE(isEnabled(&edit));
    setHidden(&edit, true);
    // The widget was never shown, so isHidden reflects the explicit hide, not visibility on
    // screen.
    EXPECT_TRUE(isHidden(&edit));
    setToolTip(&edit, QStringLiteral("/Photos/out"));
    EXPECT_EQ(edit.toolTip(), QStringLiteral("/Photos/out"));

    QPushButton button;
    // setTitle reaches a button's text and a group box's title alike.
    setTitle(&button, QStringLiteral("Run"));
    EXPECT_EQ(button.text(), QStringLiteral("Run"));
    QGroupBox group;
    setTitle(&group, QStringLiteral("Size"));
    EXPECT_EQ(group.title(), QStringLiteral("Size"));
}

// Handlers react to user signals only; no setter may set one off.
TEST(Controls, SettersSendNoUserAction)
{
    int actions = 0;
    // One counter is shared by every user-action signal of every control, so one total is enough.
    const auto count = [&actions] { ++actions; };

    QLineEdit edit;
    QObject::connect(&edit, &QLineEdit::editingFinished, count);
    QObject::connect(&edit, &QLineEdit::returnPressed, count);
    QObject::connect(&edit, &QLineEdit::textEdited, count);
    std::unique_ptr<QComboBox> combo(popUp({QStringLiteral("a"), QStringLiteral("b")}, 0));
    QObject::connect(combo.get(), &QComboBox::activated, count);
    QObject::connect(combo.get(), &QComboBox::textActivated, count);
    QComboBox editable;
    editable.setEditable(true);
    QObject::connect(&editable, &QComboBox::activated, count);
    QCheckBox box;
    box.setTristate(true);
    QObject::connect(&box, &QCheckBox::clicked, count);
    QSpinBox spin;
    QObject::connect(&spin, &QSpinBox::editingFinished, count);
    QSlider slider;
    QObject::connect(&slider, &QSlider::sliderMoved, count);
    QObject::connect(&slider, &QSlider::actionTriggered, count);
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("one"));
    tabs.addTab(new QWidget, QStringLiteral("two"));
    // Only the first tab gets identifier "1", so selectTabWithIdentifier("1") moves back to tab 0
    // after selectTabAtIndex(1).
    setIdentifier(tabs.widget(0), QStringLiteral("1"));
    QObject::connect(&tabs, &QTabWidget::tabBarClicked, count);
    SegmentedControl segments;
    segments.setLabels({QStringLiteral("a"), QStringLiteral("b")});
    QObject::connect(&segments, &SegmentedControl::activated, count);
    RadioMatrix matrix;
    matrix.setCellTitles({QStringLiteral("a"), QStringLiteral("b")});
    QObject::connect(&matrix, &RadioMatrix::activated, count);
    ColorWell well;
    QObject::connect(&well, &ColorWell::colorChanged, count);
    QObject::connect(&well, &ColorWell::clicked, count);

    // Non-user signals still follow changes made by code.
    int toggles = 0;
    // stateChanged follows changes made by code. It is counted apart, and EXPECT_GT proves the
    // setters did change the box.
    QObject::connect(&box, &QCheckBox::stateChanged, [&toggles] { ++toggles; });

    // Every setter runs on every control, including setters that do not fit it. Those must be
    // ignored rather than fail.
    QList<QObject*> all{&edit, combo.get(), &editable, &box, &spin, &slider, &tabs, &segments, &matrix, &well};
    for (QObject* control : all) {
        setStringValue(control, QStringLiteral("1"));
        setIntValue(control, 0);
        setDoubleValue(control, 1.5);
        setState(control, -1);
        setState(control, 0);
        selectItemAtIndex(control, 1);
        selectItemWithTitle(control, QStringLiteral("a"));
        addItemWithTitle(control, QStringLiteral("c"));
        selectSegment(control, 1);
        selectSegmentWithTag(control, 0);
        selectCellAtRow(control, 1);
        selectTabAtIndex(control, 1);
        selectTabWithIdentifier(control, QStringLiteral("1"));
        setColor(control, Qt::blue);
        setEnabled(control, false);
        setEnabled(control, true);
    }
    EXPECT_EQ(actions, 0);
    EXPECT_GT(toggles, 0);
    // The segments end at 0 after selectSegment(1) and then selectSegmentWithTag(0), so the tag
    // call took effect on these untagged segments. The matrix row and the well's colour come from
    // the setters that fit them.
    EXPECT_EQ(selectedSegment(&segments), 0);
    EXPECT_EQ(selectedRow(&matrix), 1);
    EXPECT_EQ(color(&well), QColor(Qt::blue));
}
