#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace korv::services {

// The support folder: a root the person chooses once, in which the program keeps pattern
// images, watermark images and saved C-Actions, in the layout
//     <root>/TessvikApp_SupportFiles/Patterns
//     <root>/TessvikApp_SupportFiles/Watermarks
//     <root>/TessvikApp_SupportFiles/C-Actions
// It is remembered in the user defaults: a folder reference of the root (QVbookmarks) under
// kRootKey and the three paths, without a final "/", under their keys; the settings are
// written out after each change. Readers resolve the reference before they use the paths.
//
// Both choosers ask for the root in a folder panel and answer the chosen root, or nothing when
// the panel was cancelled; the keys then stay as they were. Folders that cannot be made and
// patterns that cannot be copied do not stop the choice: the keys are stored all the same.
class SupportFolders {
public:
    static const QString kRootKey;        // "SupportFilesDestination"
    static const QString kPatternsKey;    // "PatternsDestination"
    static const QString kWatermarksKey;  // "WatermarksDestination"
    static const QString kCActionsKey;    // "CActionsDestination"
    // The program's own pattern images.
    static const QString kBundlePatterns;

    // For a first use: the panel asks "*** FIRST: Choose a root support folder please: ***",
    // and a Patterns folder that does not exist yet is made with a copy of every file of
    // patternSource, each writable by the person (0644). An existing Patterns folder keeps its
    // files and gets none.
    static std::optional<QString> setLibraryDestination(QWidget* parent = nullptr,
                                                        const QString& patternSource = kBundlePatterns);
    // From the preferences: the panel asks nothing, and Patterns is made empty.
    static std::optional<QString> chooseLibraryDestination(QWidget* parent = nullptr);

    // The root the stored reference resolves to; nothing when no reference is stored, and the
    // empty text when the reference no longer resolves (the folder is gone or replaced).
    static std::optional<QString> storedRoot();

private:
    static std::optional<QString> choose(QWidget* parent, const QString& message,
                                         const std::optional<QString>& patternSource);
};

}  // namespace korv::services
