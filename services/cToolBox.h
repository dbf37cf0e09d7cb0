#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// File-system panels and folder operations for the rest of the program. Panels run modally
// through the Dialogs seam of platform/ui; a cancelled panel answers a choice of nothing (an empty
// list, nothing, or the empty text) and the caller then changes nothing. Callers make a fresh
// object for each call.
class cToolBox {
public:
    // Files chosen by mode ("EMM", "EMMDir", "sort", "rescale", "rename", "renameDir",
    // "batchSortImages", "sortDir"); folder modes answer the files below the chosen folder whose
    // extension is one of the mode's, compared case-sensitively. Nothing, and no panel, for any
    // other mode.
    static std::optional<QStringList> hOpenDialogFilesOC(const QString& mode);
    // The same with the second mode table ("EMM", "batchSort", "sort", "watermark", "rescale",
    // "rename", "renameDir", "sortDir", "WatermarkDir", "WatermarkFiles").
    static std::optional<QStringList> hOpenDialogFiles(const QString& mode);

    // One folder, without a trailing "/"; nothing when cancelled.
    std::optional<QString> hChooseDirectory();
    // The folder's direct items that are not hidden, as file URLs; nothing when the folder
    // cannot be read.
    std::optional<QList<QUrl>> hGetFilesInDir(const QString& folder);

    // Saves a C-Action record under a chosen ".c-action" name, starting in the folder of the
    // user default "CActionsDestination"; the path written, or the empty text when cancelled.
    QString hSaveWriteDialogFile2(const QString& text, const QString& suggestedName);
    // Reads a chosen ".c-action" file: its base name, TAB, 65 spaces, TAB, its UTF-8 text (no
    // text when it is not valid UTF-8); the empty text when cancelled.
    QString hReadNSDataInFile(const QString& startFolder);

    // The installed font families, without names that begin with ".".
    QStringList hGetAllInstalledFonts();

    // The application's private scratch folder ($XDG_DATA_HOME/Korvalume/Temp) and its private
    // home folder ($XDG_DATA_HOME/Korvalume); nothing is created.
    static QString hGetTempDir();
    static QString hGetHomeDir();
};
