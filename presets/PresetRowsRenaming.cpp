// The five renaming rows, one per tab of the renaming panel, each with the destination folder
// in StrField3. A loader touches its own tab's controls only.
#include "presets/PresetLayout.h"

namespace korv::presets {
namespace {

// Prepends the destination column and wraps the list in a layout whose first argument is false.
// Unlike editRow, it appends no shared output columns.
PresetLayout renamingRow(std::vector<PresetColumn> own)
{
    own.insert(own.begin(), destinationColumn());
    // own is moved into the layout, since the by-value parameter is not used afterwards.
    return {false, std::move(own)};
}

}  // namespace

const PresetLayout& stripFilenameLayout()
{
    // Field numbers start at 4 in every tab. StrField4 is the character count here, but the
    // replace case, prefix text, postfix text or start number in the other rows. Only the layout
    // used tells which control a field belongs to.
    static const PresetLayout layout = renamingRow({{4, "tfStripNumberOfChar", Form::Text},
                                                    {5, "pubStripFromLeftRight", Form::Index},
                                                    {6, "tfStripChar", Form::Text},
                                                    {7, "tfStripCharStart", Form::Text},
                                                    {8, "tfStripCharStop", Form::Text},
                                                    {9, "tfStripTextFrag", Form::Text},
                                                    {10, "pubStripRemPosition", Form::Index},
                                                    {11, "pubStripCharAllowed", Form::Index},
                                                    {12, "btStripPreserveExtension", Form::State}});
    return layout;
}

const PresetLayout& replaceFilenameLayout()
{
    static const PresetLayout layout = renamingRow({{4, "pubReplaceCase", Form::Index},
                                                    {5, "tfReplaceCharStart", Form::Text},
                                                    {6, "tfReplaceCharStop", Form::Text},
                                                    {7, "tfReplaceCharBy", Form::Text},
                                                    {8, "tfReplaceFindText", Form::Text},
                                                    {9, "tfReplaceTextBy", Form::Text}});
    return layout;
}

const PresetLayout& prefixFilenameLayout()
{
    // The metadata combo box uses ItemValue, unlike the Index pop-ups elsewhere, and the two date
    // buttons are State columns.
    static const PresetLayout layout = renamingRow({{4, "tfPrefixToAdd", Form::Text},
                                                    {5, "cbxPrefixMetaData", Form::ItemValue},
                                                    {6, "btPrefixCreationDate", Form::State},
                                                    {7, "btPrefixModifDate", Form::State}});
    return layout;
}

const PresetLayout& postfixFilenameLayout()
{
    // Same shape as the prefix row, plus field 8 for the before-extension button.
    static const PresetLayout layout = renamingRow({{4, "tfPostfixToAdd", Form::Text},
                                                    {5, "cbxPostfixMetaData", Form::ItemValue},
                                                    {6, "btPostfixCreationDate", Form::State},
                                                    {7, "btPostfixModifDate", Form::State},
                                                    {8, "btPostfixBeforeExtension", Form::State}});
    return layout;
}

const PresetLayout& numberingFilenameLayout()
{
    // Both matrices use Form::Row, the only Row columns in these rows.
    static const PresetLayout layout = renamingRow({{4, "tfNumberingStartFrom", Form::Text},
                                                    {5, "tfNumberingPrefixToAdd", Form::Text},
                                                    {6, "tfNumberingPostFixToAdd", Form::Text},
                                                    {7, "tfNumberingDigits", Form::Text},
                                                    {8, "mxNumberingPosition", Form::Row},
                                                    {9, "mxNumberingSorting", Form::Row},
                                                    {10, "btNumberingBeforeExtension", Form::State}});
    return layout;
}

}  // namespace korv::presets
