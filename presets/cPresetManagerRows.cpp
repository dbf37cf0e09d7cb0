// The savers and loaders: one generic saver and loader over the row layouts, the named ones of
// each function calling them with its layout.
#include "presets/cPresetManager.h"

#include "platform/ui/ArrayController.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NumberText.h"
#include "platform/ui/PanelContainer.h"
#include "presets/PresetColor.h"
#include "presets/PresetValues.h"
#include "presets/dbViewController.h"
#include "services/CActions.h"
#include "services/cToolBox.h"
#include "services/HexColorField.h"
#include "services/cNSColorHandling.h"
#include "services/cNSStringHandling.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <limits>

using namespace korv::platform;
using namespace korv::presets;
using korv::services::CActions;

namespace {

// Key under which each rename action sits in the array controller's entries. Saving reads it and
// loading writes it.
const QString kEntryKey = QStringLiteral("cActions");
// Suffix added to a preset name that is already stored for the same process.
const QString kClash = QStringLiteral("_[x]");
// Text the actions store gives for an empty list. It is saved as empty text and ignored when
// loading.
const QString kNoActions = QStringLiteral("NO ACTIONS");

// Decimal text to int, through the shared string helper.
int numberOf(const QString& text) { return cNSStringHandling::intValue(text); }

// KeyedColor columns use the keyed colour archive and Color columns use the typed one. Saving and
// loading share this mapping, so a colour is read back in the same form it was written.
ColorArchive archiveOf(Form form) { return form == Form::KeyedColor ? ColorArchive::Keyed : ColorArchive::Typed; }

// What a control of each form holds, in characters: a number, a line of text (a line edit's
// own limit), a path's reference, the rename-action list. A stored value beyond it is damage
// and is left out before it reaches the control.
constexpr qsizetype kLongestNumber = 64;
constexpr qsizetype kLongestLine = 32767;
constexpr qsizetype kLongestPathReference = 8192;
constexpr qsizetype kLongestActions = 64 * 1024;
// A text the reader cut short (at a byte count, a UTF-16 unit per three bytes or fewer) is
// still longer than any control holds, so it is refused, never applied cut.
static_assert(std::max({kLongestNumber, kLongestLine, kLongestPathReference, kLongestActions, kLongestColorText}) * 3
                  < dbViewController::kLongestText,
              "a text cut by the reader must stay too long for every control");

// The cap in characters that applyValue and markRefusedColor check before a stored value reaches a
// control. The final return is reached only for a value outside the enum, and then any non-empty
// text is over the cap.
qsizetype longestValue(Form form)
{
    switch (form) {
    case Form::State:
    case Form::Index:
    case Form::IndexAndTitle:
    case Form::Segment:
    case Form::Row:
    case Form::SegmentAndTag:
    case Form::SegmentTag:
    case Form::Opacity:
        return kLongestNumber;
    case Form::Text:
    case Form::Tab:
    case Form::ItemValue:
    case Form::ListEntry:
    case Form::PlainText:
        return kLongestLine;
    case Form::Color:
    case Form::KeyedColor:
        // The colour's reader refuses a text beyond an archive's bound, undecoded, as a colour
        // that does not decode.
        return std::numeric_limits<qsizetype>::max();
    case Form::Folder:
    case Form::File:
        return kLongestPathReference;
    case Form::Actions:
        return kLongestActions;
    }
    return 0;
}

// A text of fewer digits than the column's width, as a number column of an older file gives it
// back, with its leading zeros again.
QString withLeadingZeros(const QString& text, int width)
{
    // True only for a non-empty text made of ASCII digits alone, so an empty text is never padded.
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    // With width 3, "7" becomes "007", while "1234" and "7a" are returned unchanged.
    return digits && text.size() < width ? text.rightJustified(width, QLatin1Char('0')) : text;
}

// The text a text column applies.
QString appliedText(const PresetColumn& column, const QString& value)
{
    // A column with emptyAs set shows that text in place of an empty stored value, and padding is
    // not applied to it.
    if (value.isEmpty() && column.emptyAs)
        return QLatin1String(column.emptyAs);
    // Padding applies only when digitsPaddedTo is non-zero.
    return column.digitsPaddedTo ? withLeadingZeros(value, column.digitsPaddedTo) : value;
}

// A text a colour field refuses: an earlier version kept such a text as typed.
bool isRefusedColor(const QObject* control, const QString& text)
{
    // True only for a non-empty text in a field that has a swatch and whose text typedHexColor
    // rejects. A field without a swatch never counts as refusing.
    return !text.isEmpty() && korv::services::swatchOf(control) && !korv::services::typedHexColor(text);
}

}  // namespace

// ---- Saving ---------------------------------------------------------------------------------------

QString cPresetManager::valueOf(const PresetColumn& column) const
{
    // Each column finds its control by its outlet name on every save.
    const QObject* control = outlet(QLatin1String(column.outlet));
    // Numeric forms are stored as decimal text, and each form reads the property its loader in
    // applyValue sets.
    switch (column.form) {
    case Form::State:
        return QString::number(state(control));
    case Form::Index:
    case Form::IndexAndTitle:
        // For IndexAndTitle, saveRow also stores the item's title in the column's titleField.
        return QString::number(indexOfSelectedItem(control));
    case Form::Segment:
        return QString::number(selectedSegment(control));
    case Form::Text:
        // A colour field that refused its text is kept as the colour it kept.
        return korv::services::keptColorText(control);
    case Form::Tab:
        return labelOfSelectedTab(control);
    case Form::Color:
    case Form::KeyedColor: {
        const QColor shown = color(control);
        // A colour that is not valid is stored as empty text, which applyValue skips on load and
        // so leaves the control's colour unchanged.
        return shown.isValid() ? presetColorString(shown, archiveOf(column.form)) : QString();
    }
    case Form::Folder:
    case Form::File:
        // The folder or file path is stored as a bookmark string, not as the path text.
        return presetBookmarkString(stringValue(control));
    case Form::Row:
        return QString::number(selectedRow(control));
    case Form::ItemValue:
        return objectValueOfSelectedItem(control);
    case Form::ListEntry:
        // What the field shows: a name typed there is what the run draws with.
        return stringValue(control);
    case Form::SegmentAndTag:
    case Form::SegmentTag:
        // Both tag forms store the selected segment's index. applyValue reads SegmentAndTag as an
        // index or a tag, and reads SegmentTag as a tag only.
        return QString::number(selectedSegment(control));
    case Form::PlainText:
        return stringValue(control);
    case Form::Actions: {
        const QString actions = hGetTWMActionsToStore();
        // An empty list is stored as empty text, not as kNoActions.
        return actions == kNoActions ? QString() : actions;
    }
    case Form::Opacity:
        // Written with six decimals, so 0.5 is stored as "0.500000".
        return QString::asprintf("%f", double(floatValue(control)));
    }
    return {};
}

// Collects one text per field from the layout's controls and checks the typed name against presets
// of the same process. It then inserts the row and refills the presets table for that process. On
// any database failure it alerts and returns without saving.
QString cPresetManager::saveRow(const char* process, const PresetLayout& layout)
{
    // The preset's name is whatever the name field holds.
    const QString typed = stringValue(tfInputPDM);
    // Every field starts empty, so a field no stored column fills is written as empty text.
    QStringList values(dbViewController::kFieldCount);
    // The branch is the selected index of the control in the branch field. It stays 0 when no
    // column of the layout is that field.
    int branch = 0;
    for (const PresetColumn& column : layout.columns)
        if (column.field == layout.branchField)
            branch = indexOfSelectedItem(outlet(QLatin1String(column.outlet)));
    for (const PresetColumn& column : layout.columns) {
        // storedWhen lets a column be saved only for some branches, and a skipped column keeps its
        // empty text.
        if (column.storedWhen && !column.storedWhen(branch))
            continue;
        values[column.field] = valueOf(column);
        if (column.form == Form::IndexAndTitle)
            values[column.titleField] = titleOfSelectedItem(outlet(QLatin1String(column.outlet)));
    }

    const FunctionKey* function = nullptr;
    // The loop does not stop early, so the last FunctionKey with this process wins.
    for (const FunctionKey& row : functionKeys())
        if (QLatin1String(row.process) == QLatin1String(process))
            function = &row;
    const QString processText = QLatin1String(process);
    dbViewController clash;
    const std::optional<QString> existing = clash.checkPresetNameFromTableNamed(
        dbViewController::kPresetsTable, QStringLiteral("NameOfPreset"), typed, QStringLiteral("Process"), processText);
    // A failed name check is reported as a failure and nothing is inserted.
    if (!clash.failure().isEmpty()) {
        alertFileProblem(QStringLiteral("Preset not saved."), clash.reason());
        return typed;
    }
    // existing equals typed only when a same-named preset of this process is stored. For example,
    // "Warm" is then stored as "Warm_[x]".
    values[0] = existing == typed ? typed + kClash : typed;
    values[1] = processText;
    // Field 2 is the function's action, or empty when no function matches the process.
    values[2] = function ? QLatin1String(function->action) : QString();

    dbViewController presets;
    // m_saved is set only after the insert succeeds.
    if (!presets.insertSortingPresetToDB01(values)) {
        alertFileProblem(QStringLiteral("Preset not saved."), presets.reason());
        return typed;
    }
    m_saved = true;
    // The refill markers are logged only for layouts that ask for them.
    const auto logLine = [&layout](const char* line) {
        if (layout.logsRefill)
            Log::line(QLatin1String(line));
    };
    logLine("N");
    logLine("O");
    // The cached rows are dropped before the table is refilled with this process's presets.
    thePresetsData.removeAllObjects();
    logLine("P");
    hUpdateLoadPresetsTableView(dbViewController::kPresetsTable, QStringLiteral("Process"), processText);
    logLine("Q");
    // Returns the typed name even when the row was stored with the clash suffix.
    return typed;
}

// ---- Loading --------------------------------------------------------------------------------------

void cPresetManager::follow(const PresetColumn& column, int value)
{
    // Sets the enabled state or the visibility of a column's dependents from the value just
    // applied. Follow::None changes nothing.
    bool enabled = true;
    switch (column.follow) {
    case Follow::None:
        return;
    case Follow::EnabledAtOne:
        // For example, a check box's state 1 enables the dependents and state 0 disables them.
        enabled = value == 1;
        break;
    case Follow::DisabledAtOne:
        enabled = value != 1;
        break;
    case Follow::EnabledAtZero:
        enabled = value == 0;
        break;
    case Follow::EnabledNotZero:
        enabled = value != 0;
        break;
    // Shows the dependents only when value equals shownAt and hides them otherwise, leaving their
    // enabled state as it was.
    case Follow::ShownAtValue:
        for (const char* dependent : column.dependents)
            setHidden(outlet(QLatin1String(dependent)), value != column.shownAt);
        return;
    }
    for (const char* dependent : column.dependents)
        setEnabled(outlet(QLatin1String(dependent)), enabled);
}

// −1 is accepted, as no selection. With 4 items, index 4 is recorded as unapplied and the
// selection is left unchanged, while −1 to 3 are selected.
void cPresetManager::applyIndex(QObject* control, const QString& name, int index)
{
    if (index < -1 || index >= numberOfItems(control))
        m_unapplied << QStringLiteral("%1: the list has no item %2").arg(name).arg(index);
    else
        selectItemAtIndex(control, index);
}

// Picks the sub-panel to show with byBranch when it is set. Otherwise it uses atZero for branch 0
// and otherwise for any other branch.
void cPresetManager::showSubPanel(const SubPanels& panels, int branch)
{
    if (!panels.container)
        return;
    const char* chosen = panels.byBranch ? panels.byBranch(branch) : branch == 0 ? panels.atZero : panels.otherwise;
    auto* container = qobject_cast<PanelContainer*>(outlet(QLatin1String(panels.container)));
    auto* panel = chosen ? qobject_cast<QWidget*>(outlet(QLatin1String(chosen))) : nullptr;
    // Nothing changes when the container or the panel is missing or is not of the expected widget
    // type.
    if (!container || !panel)
        return;
    // The panel is placed first, so the fit sizes the container to that panel.
    container->placePanel(panel);
    container->fitToShownPanel();
}

// Puts one stored text into its column's control. What it cannot apply goes into m_unapplied as
// "outlet: reason", and the control keeps its current value.
void cPresetManager::applyValue(const PresetColumn& column, const QString& value)
{
    const QString name = QLatin1String(column.outlet);
    QObject* control = outlet(name);
    const auto leftAsItWas = [this, &name](const QString& why) { m_unapplied << QStringLiteral("%1: %2").arg(name, why); };
    const auto tooLong = [&leftAsItWas](const QString& text, qsizetype longest) {
        if (text.size() <= longest)
            return false;
        leftAsItWas(QStringLiteral("the stored value is too long (%1 characters)").arg(text.size()));
        return true;
    };
    // The length check comes before any change, so an over-long value leaves the control
    // untouched.
    if (tooLong(value, longestValue(column.form)))
        return;
    switch (column.form) {
    case Form::State:
        // The dependents follow the same number that was applied.
        setState(control, numberOf(value));
        follow(column, numberOf(value));
        return;
    case Form::Index:
        applyIndex(control, name, numberOf(value));
        follow(column, numberOf(value));
        return;
    case Form::IndexAndTitle: {
        // The title is read from the row that loadRow keeps in m_row.
        const QString title = m_row.value(fieldColumn(column.titleField));
        if (tooLong(title, kLongestLine))
            return;
        // Selecting by title finds the item even when the list's order has changed. The stored
        // index is used only when the title is empty or missing from the list.
        if (!title.isEmpty() && itemTitles(control).contains(title))
            selectItemWithTitle(control, title);
        else
            applyIndex(control, name, numberOf(value));
        return;
    }
    case Form::Segment: {
        const int segment = numberOf(value);
        const int before = selectedSegment(control);
        selectSegment(control, segment);
        // The control is checked after selecting. A segment it does not have restores the earlier
        // one, while a negative value is not checked.
        if (segment >= 0 && selectedSegment(control) != segment) {
            selectSegment(control, before);
            leftAsItWas(QStringLiteral("the control has no segment %1").arg(segment));
        }
        return;
    }
    case Form::Text: {
        QString text = appliedText(column, value);
        // A colour field reads a stored text as it reads one typed: "0f0" shows as 0000F0, the
        // colour every reader of the field then takes.
        if (korv::services::swatchOf(control))
            text = korv::services::colorDigits(text).value_or(text);
        setStringValue(control, text);
        // A text the field refuses leaves the colour of its swatch.
        if (column.hexWell && !isRefusedColor(control, text))
            setColor(outlet(QLatin1String(column.hexWell)), cNSColorHandling().colorFromHexToRGB(text));
        return;
    }
    case Form::Tab:
        // Every label that matches selects its tab. A value with no matching label leaves the tab
        // as it was and is not recorded.
        for (int tab = 0; tab < int(column.labels.size()); ++tab)
            if (value == QLatin1String(column.labels[tab]))
                selectTabAtIndex(control, tab);
        return;
    case Form::Color:
    case Form::KeyedColor: {
        // An empty stored colour is skipped without being recorded, as valueOf saves an invalid
        // colour.
        if (value.isEmpty())
            return;
        const std::optional<QColor> stored = colorFromPresetString(value, archiveOf(column.form));
        if (stored)
            setColor(control, *stored);
        else
            leftAsItWas(QStringLiteral("the stored colour does not decode"));
        return;
    }
    case Form::Folder: {
        if (value.isEmpty())
            return;
        const std::optional<QString> folder = folderOfPresetBookmark(value);
        if (!folder) {
            leftAsItWas(QStringLiteral("the stored folder is gone or was replaced"));
            return;
        }
        setStringValue(control, *folder);
        setToolTip(control, *folder);
        // Text colour is set only for the two named colours, and any other choice keeps the
        // control's colour.
        if (column.textColour == TextColour::White)
            setTextColor(control, whiteColor());
        else if (column.textColour == TextColour::SystemBlue)
            setTextColor(control, systemBlueColor());
        return;
    }
    case Form::Row: {
        const int row = numberOf(value);
        // −1 selects no cell. Any other row outside the matrix is recorded and the selection is
        // kept.
        if (row < -1 || row >= numberOfRows(control))
            leftAsItWas(QStringLiteral("the matrix has no row %1").arg(row));
        else
            selectCellAtRow(control, row);
        return;
    }
    case Form::ItemValue:
        // The entry itself is selected, not only its text shown: renaming and the saver read
        // the selected entry.
        if (itemTitles(control).contains(value))
            selectItemWithTitle(control, value);
        else
            leftAsItWas(QStringLiteral("the list has no entry \"%1\"").arg(value));
        return;
    case Form::ListEntry:
        if (value.isEmpty()) {
            // Saved from an empty field, which a run fills with the default family: the preset
            // draws in that family whatever the field holds now.
            selectItemAtIndex(control, -1);
            selectItemAtIndex(control, cToolBox::defaultFontIndex(itemTitles(control)));
            return;
        }
        // A family not in the list is set as the field's text rather than selected.
        if (itemTitles(control).contains(value))
            selectItemWithTitle(control, value);
        else
            setObjectValue(control, value);
        return;
    case Form::SegmentAndTag: {
        // The value is tried first as an index and then as a tag. The earlier segment is restored
        // only when both fail, so with segments 0 to 2 a value of 3 still applies if a segment is
        // tagged 3.
        const int segment = numberOf(value);
        const int before = selectedSegment(control);
        selectSegment(control, segment);
        const bool byIndex = selectedSegment(control) == segment;
        if (!selectSegmentWithTag(control, segment) && !byIndex) {
            selectSegment(control, before);
            leftAsItWas(QStringLiteral("the control has no segment %1").arg(segment));
        }
        return;
    }
    case Form::SegmentTag:
        // The stored number is used as a tag only.
        if (!selectSegmentWithTag(control, numberOf(value)))
            leftAsItWas(QStringLiteral("the control has no segment tagged %1").arg(numberOf(value)));
        return;
    case Form::PlainText:
        setStringValue(control, value);
        setTextColor(control, whiteColor());
        return;
    case Form::Actions:
        // Loaded entries are added to whatever the list already holds.
        if (!value.isEmpty() && value != kNoActions)
            hLoadTWMActions(value);
        return;
    case Form::File:
        applyFile(column, value);
        return;
    case Form::Opacity:
        // The text is turned into a number by floatValueOfText, the same form valueOf writes with
        // six decimals.
        setFloatValue(control, floatValueOfText(value));
        return;
    }
}

// Applies a stored row to a layout's controls in column order, with the branch deciding which
// columns count. It marks refused colour texts only after every column is applied.
void cPresetManager::loadRow(const PresetLayout& layout, const Row& row)
{
    // Clearing the preview and turning off simulation mode happen even for an empty row.
    if (layout.clearsPreview) {
        auto* view = qobject_cast<QLabel*>(outlet(QStringLiteral("my2ndView")));
        if (view && !layout.keepsSecondView) {
            // A clearImage hook, when set, is used in place of QLabel's own clear.
            if (clearImage)
                clearImage(view);
            else
                view->clear();
        }
        setState(outlet(QStringLiteral("cbWMSimulationMode")), 0);
    }
    // An empty row stops after the preview is cleared, and no control is changed.
    if (row.isEmpty())
        return;
    // m_row lets IndexAndTitle read its title field, and it is cleared when the load ends.
    m_row = row;
    // The branch is the number stored in the branch field, or 0 when the layout has none.
    const int branch = layout.branchField ? numberOf(row.value(fieldColumn(layout.branchField))) : 0;
    for (const PresetColumn& column : layout.columns) {
        // A column is skipped when its branch does not store it or when it is not applied on load.
        if ((column.storedWhen && !column.storedWhen(branch)) || !column.applied)
            continue;
        applyValue(column, row.value(fieldColumn(column.field)));
        // Right after the branch control is set, the sub-panel is shown and the branch's controls
        // are enabled or disabled. Columns applied later can change these states again through
        // follow.
        if (layout.branchField && column.field == layout.branchField) {
            showSubPanel(layout.subPanels, branch);
            for (const BranchControls& controls : layout.branchControls) {
                if (!controls.when(branch))
                    continue;
                for (const char* name : controls.enabled)
                    setEnabled(outlet(QLatin1String(name)), true);
                for (const char* name : controls.disabled)
                    setEnabled(outlet(QLatin1String(name)), false);
            }
        }
    }
    // After every column, so that the mark names the colour of a swatch stored in a column of
    // its own.
    for (const PresetColumn& column : layout.columns)
        if ((!column.storedWhen || column.storedWhen(branch)) && column.applied)
            markRefusedColor(column, row.value(fieldColumn(column.field)));
    m_row.clear();
}

// Marks a text field whose stored text the field refuses, using the colour its swatch holds once
// the load has ended. Only Text-form line edits within the length cap are checked.
void cPresetManager::markRefusedColor(const PresetColumn& column, const QString& value)
{
    auto* field = qobject_cast<QLineEdit*>(outlet(QLatin1String(column.outlet)));
    if (column.form == Form::Text && field && value.size() <= longestValue(column.form)
        && isRefusedColor(field, appliedText(column, value)))
        korv::services::markRefused(field, color(korv::services::swatchOf(field)));
}

// ---- The text watermark's rename-action list ------------------------------------------------------

QString cPresetManager::hGetTWMActionsToStore() const
{
    // Packs the entries' values under kEntryKey into one stored text. Without a controller an
    // empty list is packed.
    return CActions::toStore(cActionsTWMArrayController ? cActionsTWMArrayController->valuesForKey(kEntryKey)
                                                        : QStringList());
}

void cPresetManager::hLoadTWMActions(const QString& text)
{
    // Without a controller the stored actions are not loaded.
    if (!cActionsTWMArrayController)
        return;
    // Each unpacked entry becomes a new object in the controller, keyed by kEntryKey.
    for (const QString& entry : CActions::fromStore(text))
        cActionsTWMArrayController->addObject({{kEntryKey, entry}});
}

// ---- The functions' savers and loaders --------------------------------------------------------------

QString cPresetManager::addTintValuesToDB() { return saveRow("addTint", tintLayout()); }

// Each saver below names its process and its layout. The process name tags the row and filters the
// table refill, so it is what ties the row to the function, while the loaders need only the
// layout.
QString cPresetManager::addFramingValuesToDB() { return saveRow("framing", framingLayout()); }

QString cPresetManager::addRoundingsValuesToDB() { return saveRow("roundings", roundingsLayout()); }

void cPresetManager::loadAddTintValuesFromDB(const Row& row) { loadRow(tintLayout(), row); }

void cPresetManager::loadAddFramingValuesFromDB(const Row& row) { loadRow(framingLayout(), row); }

void cPresetManager::loadAddRoundingsValuesFromDB(const Row& row) { loadRow(roundingsLayout(), row); }

// The same layout object serves each function's saver and loader, so columns are read back into
// the fields they were written from.
QString cPresetManager::addProfileConversionValuesToDB() { return saveRow("profileConversion", profileConversionLayout()); }

QString cPresetManager::addRotatePhotosValuesToDB() { return saveRow("rotatePhotos", rotatePhotosLayout()); }

QString cPresetManager::addResizePhotosValuesToDB() { return saveRow("resizePhotos", resizePhotosLayout()); }

QString cPresetManager::addCropPhotosValuesToDB() { return saveRow("cropPhotos", cropPhotosLayout()); }

void cPresetManager::loadAddProfileConversionValuesFromDB(const Row& row) { loadRow(profileConversionLayout(), row); }

void cPresetManager::loadAddRotatePhotosValuesFromDB(const Row& row) { loadRow(rotatePhotosLayout(), row); }

void cPresetManager::loadAddResizePhotosValuesFromDB(const Row& row) { loadRow(resizePhotosLayout(), row); }

void cPresetManager::loadAddCropPhotosValuesFromDB(const Row& row) { loadRow(cropPhotosLayout(), row); }

// Filter presets follow the same pattern under process "filters".
QString cPresetManager::addFilterPhotosValuesToDB() { return saveRow("filters", filterPhotosLayout()); }

void cPresetManager::loadAddFilterPhotosValuesFromDB(const Row& row) { loadRow(filterPhotosLayout(), row); }
