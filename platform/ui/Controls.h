#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QObject;

namespace korv::platform {

// Lenient control semantics for widgets reached through outlets. Every
// function takes a possibly null control: reading a null (unconnected) outlet gives 0, an
// empty text, off, -1 for "nothing selected" or an invalid colour; setting one does nothing.
// A control of a kind that has no such value reads the same way.
//
// Setting a value from code never sends the control's action. Handlers that react to a
// person are connected to these user signals, which Qt's setters do not emit:
//   QAbstractButton (check box, radio, push button)  clicked
//   QComboBox                                          activated, textActivated
//   QLineEdit                                          editingFinished, returnPressed, textEdited
//   QAbstractSpinBox                                   editingFinished
//   QAbstractSlider                                    sliderMoved, actionTriggered
//   FloatSlider                                        actionTriggered (the new value is set)
//   QTabWidget                                         tabBarClicked
//   SegmentedControl, RadioMatrix                      activated
//   ColorWell                                          colorChanged
// Signals such as toggled, currentIndexChanged, textChanged and valueChanged follow every
// change, also from code, and serve to keep dependent controls in step. QTabWidget's
// currentChanged follows every change, so a tab switched from code still updates what
// depends on it.

// --- Values --------------------------------------------------------------------------------

// Text of a line edit, text edit, label, combo box (its current text), spin box; a check box
// or radio button gives its state as a number ("1"); a slider or progress bar its value (a
// FloatSlider or ProgressIndicator its double value, "0.25").
QString stringValue(const QObject* control);
// Numbers: the leading number of the text of a text control ("  12abc" is 12, "3.9" is 3);
// the value of a spin box, slider or progress bar; the state of a check box. A FloatSlider
// gives and takes its double value (floatValue 0.25), within its minValue to maxValue.
int intValue(const QObject* control);
qint64 integerValue(const QObject* control);
float floatValue(const QObject* control);
double doubleValue(const QObject* control);

void setStringValue(QObject* control, const QString& text);
void setIntValue(QObject* control, int value);
void setIntegerValue(QObject* control, qint64 value);
void setFloatValue(QObject* control, float value);
void setDoubleValue(QObject* control, double value);

// --- Check boxes and radio buttons ----------------------------------------------------------

// 1 on, 0 off, -1 mixed.
int state(const QObject* control);
// -1 is mixed where the check box allows it and on otherwise; any other non-zero value is on.
void setState(QObject* control, int state);

// --- Pop-ups and combo boxes (QComboBox) ----------------------------------------------------

// -1 with nothing selected.
int indexOfSelectedItem(const QObject* control);
// Empty with nothing selected.
QString titleOfSelectedItem(const QObject* control);
int numberOfItems(const QObject* control);
QStringList itemTitles(const QObject* control);
// -1 clears the selection; an index outside the list is ignored.
void selectItemAtIndex(QObject* control, int index);
// Selects the first item with this title; without one the selection is cleared.
void selectItemWithTitle(QObject* control, const QString& title);
void removeAllItems(QObject* control);
// On a pop-up (a combo box that is not editable) titles are unique: an item with the same
// title is removed before the new one is added at the end. An editable combo box keeps
// duplicates.
void addItemWithTitle(QObject* control, const QString& title);
void addItemsWithTitles(QObject* control, const QStringList& titles);
// The list entry of an editable combo box, only while the text it shows is the entry chosen
// from its list; empty when no entry is chosen or the text was typed or changed since. A
// pop-up gives its selected title.
QString objectValueOfSelectedItem(const QObject* control);
// Sets the text an editable combo box shows and leaves its list and selection alone (the
// text then counts as typed); on a pop-up it selects the item with that title, or none.
void setObjectValue(QObject* control, const QString& value);

// --- Segmented controls and radio matrices --------------------------------------------------

// -1 with no segment selected.
int selectedSegment(const QObject* control);
// -1 clears the selection; an index outside the control is ignored.
void selectSegment(QObject* control, int segment);
// False, the selection unchanged, when no segment has the tag.
bool selectSegmentWithTag(QObject* control, int tag);

// -1 with no cell selected.
int selectedRow(const QObject* control);
// -1 clears the selection; a row outside the matrix is ignored.
void selectCellAtRow(QObject* control, int row);
// 0 for anything but a radio matrix.
int numberOfRows(const QObject* control);

// --- Tab views (QTabWidget) -----------------------------------------------------------------

// -1 with no tabs.
int indexOfSelectedTab(const QObject* control);
// The label as shown: the mnemonic marks of the form ("&Batch mode") are not part of it.
QString labelOfSelectedTab(const QObject* control);
// The "identifier" property of the selected page.
QString identifierOfSelectedTab(const QObject* control);
void selectTabAtIndex(QObject* control, int index);
// Does nothing when no page has the identifier.
void selectTabWithIdentifier(QObject* control, const QString& identifier);

// --- Colour wells ---------------------------------------------------------------------------

QColor color(const QObject* control);
void setColor(QObject* control, const QColor& color);

// --- Text colours ---------------------------------------------------------------------------

// The platform's named colours that the program gives texts.
QColor whiteColor();
QColor systemBlueColor();
// The colour of the text a field, text view, combo box or label shows; an invalid colour
// does nothing.
void setTextColor(QObject* control, const QColor& color);
QColor textColor(const QObject* control);

// --- Any widget -----------------------------------------------------------------------------

bool isEnabled(const QObject* control);
void setEnabled(QObject* control, bool enabled);
bool isHidden(const QObject* control);
void setHidden(QObject* control, bool hidden);
void setToolTip(QObject* control, const QString& text);
// Title of a button, group box or window, shown as it stands (an "&" stays an "&").
void setTitle(QObject* control, const QString& title);

}  // namespace korv::platform
