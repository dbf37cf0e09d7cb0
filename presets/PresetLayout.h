#pragma once

#include <QString>

#include <vector>

// How a function's option panel becomes one row of the table Presets and back: for each column
// the control (by its outlet name), the form its value takes, and the controls that follow the
// value just applied. One generic saver and one generic loader (cPresetManager) read every
// layout.
namespace korv::presets {

// The text form of a control's value.
enum class Form {
    State,        // check box: "1" on, "0" off, "-1" mixed
    Index,        // pop-up: the selected index, "-1" for none
    Segment,      // segmented control: the selected segment, applied by index only
    Text,         // text field: as typed
    Tab,          // tab view: the label of the selected tab; the layout's labels give the tab
    Color,        // colour well: presetColorString, typed-stream archive
    Folder,       // folder path field: presetBookmarkString of a folder
    // Combo box by position, with the selected title kept beside it in the column's titleField;
    // the loader selects the title when the list holds it, else the position.
    IndexAndTitle,
    Row,            // radio matrix: the selected row, "-1" for none; applied in column 0
    // Editable combo box: the list entry while it is the text shown, else ""; applied by
    // selecting that entry (the text shown follows), so that what the panel uses is what it shows.
    ItemValue,
    // Font combo box: the text the field shows, a list entry or a name typed; applied by
    // selecting the entry of that name, or, when the list has none, by showing the name; an empty
    // name selects the default family (cToolBox::defaultFontIndex), as a run does for an empty field.
    ListEntry,
    SegmentAndTag,  // segmented control: the selected segment, applied by index, then by tag
    SegmentTag,     // segmented control: the selected segment, applied by tag only
    PlainText,      // text view: its text without formatting, applied plain in white
    Actions,        // the text watermark's rename-action list: twmActionsString, "" for none
    File,           // file path field: presetBookmarkString of a file; see PresetColumn::fileView
    KeyedColor,   // colour well: presetColorString, keyed archive (the gallery row)
    Opacity,      // slider: its value as "%f"
};

// The colour a folder field's text takes when its stored folder is applied.
enum class TextColour { Unchanged, White, SystemBlue };

// Which way the dependent controls go after a value was applied.
enum class Follow {
    None,
    EnabledAtOne,   // enabled when the value read is 1, disabled otherwise
    DisabledAtOne,  // disabled when the value read is 1, enabled otherwise
    EnabledAtZero,  // enabled when the value read is 0, disabled otherwise
    EnabledNotZero, // enabled when the value read is not 0, disabled at 0
    ShownAtValue,   // shown when the value read is PresetColumn::shownAt, hidden otherwise
};

struct PresetColumn {
    int field = 0;                      // the column StrField<field>
    const char* outlet = nullptr;       // the control, by the manager's outlet name
    Form form = Form::Text;
    Follow follow = Follow::None;
    std::vector<const char*> dependents{};
    // Tab: the labels of the tabs by index. Text: the text an empty column applies (or none).
    std::vector<const char*> labels{};
    const char* emptyAs = nullptr;
    // Kept only when the layout's branch index passes; null: always.
    bool (*storedWhen)(int branch) = nullptr;
    // Text: a colour well that also takes the colour of the hexadecimal text applied; a text the
    // field refuses leaves it.
    const char* hexWell = nullptr;
    // IndexAndTitle: the column that keeps the selected title.
    int titleField = 0;
    // Folder: the colour of the field's text once a folder was applied.
    TextColour textColour = TextColour::Unchanged;
    // Follow::ShownAtValue: the value that shows the dependents.
    int shownAt = 0;
    // File: the image view that shows the file applied.
    const char* fileView = nullptr;
    // False: the saver keeps the value, the loader does not read it.
    bool applied = true;
    // Text: a text of digits shorter than this is left-padded with "0" to it before it is
    // applied (a colour that an older file gives back in a number's form, "0" for "000000").
    int digitsPaddedTo = 0;
};

// Sub-panels of a container, one shown at a time: by the branch index, 0 or any other, or,
// where byBranch is given, the one it names (null: the container keeps what it shows).
struct SubPanels {
    const char* container = nullptr;
    const char* atZero = nullptr;
    const char* otherwise = nullptr;
    const char* (*byBranch)(int branch) = nullptr;
};

// Controls enabled and disabled by the loader for the branch indexes that pass.
struct BranchControls {
    bool (*when)(int branch) = nullptr;
    std::vector<const char*> enabled{};
    std::vector<const char*> disabled{};
};

struct PresetLayout {
    // The loader first clears the second preview view and turns the watermark simulation off.
    bool clearsPreview = false;
    // In the order the loader applies them; the saver reads them in the same order.
    std::vector<PresetColumn> columns;
    // The column of the pop-up whose index chooses which columns are kept (0: none); the
    // saver reads that pop-up, the loader the stored index, and shows the sub-panel it chooses
    // right after applying it.
    int branchField = 0;
    SubPanels subPanels{};
    std::vector<BranchControls> branchControls{};
    // The loader only turns the watermark simulation off and leaves the second view alone.
    bool keepsSecondView = false;
    // The saver writes the log lines "N", "O", "P" and "Q" around the refill of the list.
    bool logsRefill = false;
};

// The tint, framing and rounded-corner rows.
const PresetLayout& tintLayout();
const PresetLayout& framingLayout();
const PresetLayout& roundingsLayout();
// The profile, rotation, resize and crop rows.
const PresetLayout& profileConversionLayout();
const PresetLayout& rotatePhotosLayout();
const PresetLayout& resizePhotosLayout();
const PresetLayout& cropPhotosLayout();
const PresetLayout& filterPhotosLayout();
// The web gallery pane.
const PresetLayout& photoGalleryLayout();

// The text and image watermark rows.
const PresetLayout& textWatermarkLayout();
const PresetLayout& imageWatermarkLayout();
// The manual and batch sorting rows.
const PresetLayout& manSortLayout();
const PresetLayout& batchSortLayout();
// The five renaming rows, one per tab.
const PresetLayout& stripFilenameLayout();
const PresetLayout& replaceFilenameLayout();
const PresetLayout& prefixFilenameLayout();
const PresetLayout& postfixFilenameLayout();
const PresetLayout& numberingFilenameLayout();
// The EXIF, upload and code-image rows (the code-image row serves two Process values).
const PresetLayout& exifLayout();
const PresetLayout& uploadPhotosLayout();
const PresetLayout& codeImageLayout();

// The destination folder and the orientation, file type and JPEG quality of every edit row.
const PresetColumn& destinationColumn();
std::vector<PresetColumn> sharedOutputColumns();

// The column name of a field: "StrField3" ... "StrField101".
inline QString fieldColumn(int field) { return QStringLiteral("StrField%1").arg(field); }

}  // namespace korv::presets
