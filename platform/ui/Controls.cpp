/*
 * Free functions that read and change the values of Qt widgets handed over as plain QObject
 * pointers, choosing what to do by trying qobject_cast against each kind of control in turn. Text
 * controls are handled first by textOf and setTextOf; other kinds go through numberOf and
 * setNumberOf, which work on a double that each integer control truncates with clamping. Since
 * qobject_cast of a null pointer gives null, a null control fails every cast and falls to the
 * default value or to doing nothing. Where kinds are related, the more specific cast comes first,
 * for instance QCheckBox before QAbstractButton.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/NumberText.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShownText.h"
#include "platform/ui/ViewTags.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

#include <cmath>
#include <limits>

namespace korv::platform {
namespace {

// Numeric text as the platform writes a number into a text control.
QString textOfDouble(double value) { return QString::asprintf("%.16g", value); }
// A float is written with 7 significant digits, so 0.1f gives "0.1" instead of the "0.100000001"
// its double would give at 16.
QString textOfFloat(float value) { return QString::asprintf("%.7g", static_cast<double>(value)); }

// Converts a double to the integer type without leaving its range: NaN gives 0, values at or past
// either end give that end, and anything else truncates toward zero, so 3.9 gives 3 and -3.9 gives
// -3.
template <class Integer>
Integer truncated(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
    // For qint64 the maximum rounds up to 2^63 as a double, so the >= test also catches the
    // doubles just past the range, which a plain cast could not hold.
    constexpr double high = static_cast<double>(std::numeric_limits<Integer>::max());
    if (value <= low)
        return std::numeric_limits<Integer>::min();
    if (value >= high)
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(value);
}

// The text of a control that holds text, or nothing for other controls.
bool textOf(const QObject* control, QString& text)
{
    // A combo box gives its current text, which for an editable one is what its line edit shows.
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        text = edit->text();
    else if (const auto* label = qobject_cast<const QLabel*>(control))
        text = label->text();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        text = plain->toPlainText();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        text = rich->toPlainText();
    else if (const auto* combo = qobject_cast<const QComboBox*>(control))
        text = combo->currentText();
    else
        return false;
    return true;
}

// The number a control that is not a text control holds, or nothing.
bool numberOf(const QObject* control, double& number)
{
    // A plain push button is not checkable and so holds no number; a checkable button gives its
    // state, 1, 0 or -1.
    if (const auto* indicator = qobject_cast<const ProgressIndicator*>(control))
        number = indicator->doubleValue();
    else if (const auto* floatSlider = qobject_cast<const FloatSlider*>(control))
        number = floatSlider->doubleValue();
    else if (const auto* bar = qobject_cast<const QProgressBar*>(control))
        number = bar->value();
    else if (const auto* doubleSpin = qobject_cast<const QDoubleSpinBox*>(control))
        number = doubleSpin->value();
    else if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        number = spin->value();
    else if (const auto* slider = qobject_cast<const QAbstractSlider*>(control))
        number = slider->value();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control); button && button->isCheckable())
        number = state(control);
    else
        return false;
    return true;
}

// Sets a text control's text; false for other controls.
bool setTextOf(QObject* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // A value is plain text: a file name with "<b>" in it must not turn bold.
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An editable combo box takes the text into its line edit; a pop-up instead selects the
        // item with that text.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentText(text);
    } else {
        return false;
    }
    return true;
}

// Sets the number of a control that holds a number; false for other controls.
bool setNumberOf(QObject* control, double number)
{
    if (auto* indicator = qobject_cast<ProgressIndicator*>(control))
        indicator->setDoubleValue(number);
    else if (auto* floatSlider = qobject_cast<FloatSlider*>(control))
        floatSlider->setDoubleValue(number);
    else if (auto* bar = qobject_cast<QProgressBar*>(control))
        bar->setValue(truncated<int>(number));
    else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(control))
        doubleSpin->setValue(number);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        spin->setValue(truncated<int>(number));
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        slider->setValue(truncated<int>(number));
    else if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable())
        setState(control, truncated<int>(number));
    else
        return false;
    return true;
}

}  // namespace

// --- Values ----------------------------------------------------------------------------------

QString stringValue(const QObject* control)
{
    QString text;
    // Text controls come first; spin boxes are asked next for their shown text, before numberOf
    // could give their bare value.
    if (textOf(control, text))
        return text;
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    // Double-valued controls keep their fraction with up to 16 digits, e.g. "0.25".
    if (const auto* indicator = qobject_cast<const ProgressIndicator*>(control))
        return textOfDouble(indicator->doubleValue());
    if (const auto* floatSlider = qobject_cast<const FloatSlider*>(control))
        return textOfDouble(floatSlider->doubleValue());
    double number = 0.0;
    if (numberOf(control, number))
        return QString::number(truncated<qint64>(number));
    return QString();
}

int intValue(const QObject* control)
{
    QString text;
    if (textOf(control, text))
        return intValueOfText(text);
    double number = 0.0;
    // Non-text controls truncate their number, so a FloatSlider at 0.75 reads 0 here while
    // doubleValue gives 0.75.
    return numberOf(control, number) ? truncated<int>(number) : 0;
}

qint64 integerValue(const QObject* control)
{
    QString text;
    if (textOf(control, text))
        return integerValueOfText(text);
    double number = 0.0;
    return numberOf(control, number) ? truncated<qint64>(number) : 0;
}

// Read through doubleValue, then narrowed to float.
float floatValue(const QObject* control) { return static_cast<float>(doubleValue(control)); }

double doubleValue(const QObject* control)
{
    QString text;
    if (textOf(control, text))
        return doubleValueOfText(text);
    double number = 0.0;
    return numberOf(control, number) ? number : 0.0;
}

void setStringValue(QObject* control, const QString& text)
{
    // Text controls take the text as it stands; only the kinds that hold a double parse it as one,
    // every other kind goes through intValueOfText. A control of neither sort is left unchanged,
    // since setNumberOf then does nothing.
    if (setTextOf(control, text))
        return;
    if (qobject_cast<QDoubleSpinBox*>(control) || qobject_cast<ProgressIndicator*>(control)
        || qobject_cast<FloatSlider*>(control))
        setNumberOf(control, doubleValueOfText(text));
    else
        setNumberOf(control, intValueOfText(text));
}

void setIntValue(QObject* control, int value)
{
    // A text control receives the number as decimal text, 42 as "42"; other controls the number.
    if (!setTextOf(control, QString::number(value)))
        setNumberOf(control, value);
}

void setIntegerValue(QObject* control, qint64 value)
{
    if (!setTextOf(control, QString::number(value)))
        setNumberOf(control, static_cast<double>(value));
}

void setFloatValue(QObject* control, float value)
{
    // Text controls get the 7-digit form written by textOfFloat.
    if (!setTextOf(control, textOfFloat(value)))
        setNumberOf(control, value);
}

void setDoubleValue(QObject* control, double value)
{
    if (!setTextOf(control, textOfDouble(value)))
        setNumberOf(control, value);
}

// --- Check boxes and radio buttons -------------------------------------------------------------

int state(const QObject* control)
{
    // Tried before QAbstractButton, since only a check box can be partially checked.
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return -1;
        case Qt::Unchecked:
            return 0;
        }
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isChecked() ? 1 : 0;
    // Anything that is not a button reads as off.
    return 0;
}

void setState(QObject* control, int value)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // 0 is off; -1 is mixed only on a tristate box, and every other value, 2 or -1 on a
        // two-state box, is on.
        if (value == 0)
            box->setCheckState(Qt::Unchecked);
        else if (value == -1 && box->isTristate())
            box->setCheckState(Qt::PartiallyChecked);
        else
            box->setCheckState(Qt::Checked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable()) {
        // A button that cannot be checked is left alone.
        button->setChecked(value != 0);
    }
}

// --- Pop-ups and combo boxes --------------------------------------------------------------------

int indexOfSelectedItem(const QObject* control)
{
    const auto* combo = qobject_cast<const QComboBox*>(control);
    return combo ? combo->currentIndex() : -1;
}

QString titleOfSelectedItem(const QObject* control)
{
    const auto* combo = qobject_cast<const QComboBox*>(control);
    // With the index at -1 (nothing selected) the title is empty instead of an item's text.
    return combo && combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString();
}

int numberOfItems(const QObject* control)
{
    const auto* combo = qobject_cast<const QComboBox*>(control);
    return combo ? combo->count() : 0;
}

QStringList itemTitles(const QObject* control)
{
    QStringList titles;
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            titles << combo->itemText(i);
    }
    return titles;
}

void selectItemAtIndex(QObject* control, int index)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    // -1 is let through so it clears the selection; indexes past the last item or below -1 change
    // nothing.
    if (combo && index >= -1 && index < combo->count())
        combo->setCurrentIndex(index);
}

void selectItemWithTitle(QObject* control, const QString& title)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex(combo->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString objectValueOfSelectedItem(const QObject* control)
{
    const auto* combo = qobject_cast<const QComboBox*>(control);
    if (!combo || combo->currentIndex() < 0)
        return {};
    const QString entry = combo->itemText(combo->currentIndex());
    // The entry counts only while the shown text equals it; once the person edits the text, the
    // two differ and the result is empty. On a pop-up the shown text is always the selected entry.
    return combo->currentText() == entry ? entry : QString();
}

void setObjectValue(QObject* control, const QString& value)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo)
        return;
    if (!combo->isEditable()) {
        selectItemWithTitle(combo, value);
        return;
    }
    // The line edit alone: QComboBox::setEditText would also pick a matching entry.
    if (combo->lineEdit())
        combo->lineEdit()->setText(value);
}

void removeAllItems(QObject* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->clear();
}

void addItemWithTitle(QObject* control, const QString& title)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo)
        return;
    if (!combo->isEditable()) {
        const int existing = combo->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Keeps pop-up titles unique: adding "b" to [a, b, c] gives [a, c, b].
        if (existing >= 0)
            combo->removeItem(existing);
    }
    combo->addItem(title);
}

void addItemsWithTitles(QObject* control, const QStringList& titles)
{
    // Each title goes through the same rule, so a title repeated in the list ends up once on a
    // pop-up, at the place of its last copy.
    for (const QString& title : titles)
        addItemWithTitle(control, title);
}

// --- Segmented controls and radio matrices ------------------------------------------------------

int selectedSegment(const QObject* control)
{
    const auto* segments = qobject_cast<const SegmentedControl*>(control);
    return segments ? segments->selectedSegment() : -1;
}

void selectSegment(QObject* control, int segment)
{
    // Only the upper bound is checked here, so -1 reaches the control and clears the selection.
    if (auto* segments = qobject_cast<SegmentedControl*>(control); segments && segment < segments->segmentCount())
        segments->setSelectedSegment(segment);
}

bool selectSegmentWithTag(QObject* control, int tag)
{
    auto* segments = qobject_cast<SegmentedControl*>(control);
    return segments && segments->selectSegmentWithTag(tag);
}

int selectedRow(const QObject* control)
{
    const auto* matrix = qobject_cast<const RadioMatrix*>(control);
    return matrix ? matrix->selectedRow() : -1;
}

void selectCellAtRow(QObject* control, int row)
{
    // As with segments, the row is checked only against the count, so -1 reaches the matrix to
    // clear the selection.
    if (auto* matrix = qobject_cast<RadioMatrix*>(control); matrix && row < matrix->numberOfRows())
        matrix->setSelectedRow(row);
}

int numberOfRows(const QObject* control)
{
    const auto* matrix = qobject_cast<const RadioMatrix*>(control);
    return matrix ? matrix->numberOfRows() : 0;
}

// --- Tab views ----------------------------------------------------------------------------------

int indexOfSelectedTab(const QObject* control)
{
    const auto* tabs = qobject_cast<const QTabWidget*>(control);
    return tabs ? tabs->currentIndex() : -1;
}

QString labelOfSelectedTab(const QObject* control)
{
    const auto* tabs = qobject_cast<const QTabWidget*>(control);
    // The tab text goes through shownText, which gives the label as the person sees it.
    return tabs && tabs->currentIndex() >= 0 ? shownText(tabs->tabText(tabs->currentIndex())) : QString();
}

QString identifierOfSelectedTab(const QObject* control)
{
    const auto* tabs = qobject_cast<const QTabWidget*>(control);
    return tabs ? identifierOf(tabs->currentWidget()) : QString();
}

void selectTabAtIndex(QObject* control, int index)
{
    // Unlike the combo box, -1 is not accepted here; a tab widget with pages always shows one.
    if (auto* tabs = qobject_cast<QTabWidget*>(control); tabs && index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
}

void selectTabWithIdentifier(QObject* control, const QString& identifier)
{
    auto* tabs = qobject_cast<QTabWidget*>(control);
    if (!tabs)
        return;
    // Pages are searched in order, and the first whose identifier matches is selected.
    for (int i = 0; i < tabs->count(); ++i) {
        if (identifierOf(tabs->widget(i)) == identifier) {
            tabs->setCurrentIndex(i);
            return;
        }
    }
}

// --- Colour wells -------------------------------------------------------------------------------

QColor color(const QObject* control)
{
    const auto* well = qobject_cast<const ColorWell*>(control);
    return well ? well->color() : QColor();
}

void setColor(QObject* control, const QColor& value)
{
    if (auto* well = qobject_cast<ColorWell*>(control))
        well->setColor(value);
}

// --- Text colours -------------------------------------------------------------------------------

QColor whiteColor() { return QColor(255, 255, 255); }

QColor systemBlueColor() { return QColor(0, 122, 255); }

void setTextColor(QObject* control, const QColor& value)
{
    // A widget without a valid colour is left untouched, keeping its palette as it was.
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget || !value.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, value);
    if (qobject_cast<QLabel*>(widget))
        palette.setColor(QPalette::WindowText, value);
    widget->setPalette(palette);
}

QColor textColor(const QObject* control)
{
    const auto* widget = qobject_cast<const QWidget*>(control);
    if (!widget)
        return {};
    return widget->palette().color(qobject_cast<const QLabel*>(widget) ? QPalette::WindowText : QPalette::Text);
}

// --- Any widget ---------------------------------------------------------------------------------

bool isEnabled(const QObject* control)
{
    const auto* widget = qobject_cast<const QWidget*>(control);
    return widget && widget->isEnabled();
}

void setEnabled(QObject* control, bool enabled)
{
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setEnabled(enabled);
}

bool isHidden(const QObject* control)
{
    const auto* widget = qobject_cast<const QWidget*>(control);
    return widget && widget->isHidden();
}

void setHidden(QObject* control, bool hidden)
{
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setHidden(hidden);
}

void setToolTip(QObject* control, const QString& text)
{
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setToolTip(text);
}

void setTitle(QObject* control, const QString& title)
{
    // Buttons and group boxes read "&" as a mnemonic mark, so their titles go through
    // withLiteralAmpersands; a window title shows "&" as it is and is set unchanged.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(withLiteralAmpersands(title));
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(withLiteralAmpersands(title));
    else if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow())
        widget->setWindowTitle(title);
}

}  // namespace korv::platform
