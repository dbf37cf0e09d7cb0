#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QObject;
class QWidget;

// File-system panels and folder operations for the rest of the program. Panels run modally
// through the Dialogs seam of platform/ui; a cancelled panel answers a choice of nothing (an empty
// list, nothing, or the empty text) and the caller then changes nothing. Callers make a fresh
// object for each call.
//
// Whatever a panel or a caller names, a file is written only inside the folder chosen, under a
// name made safe ("/" and NUL become "_"; "", "." and ".." are refused), through a temporary
// file renamed into place; a link, folder or other item that is no plain file at that name is
// never replaced.
class cToolBox {
public:
    // What the save-a-copy panel wrote: the file, its type word and the source's base name.
    struct SavedCopy {
        QUrl url;
        QString type;
        QString baseName;
    };

    cToolBox();
    ~cToolBox();
    cToolBox(const cToolBox&) = delete;
    cToolBox& operator=(const cToolBox&) = delete;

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
    // user default "CActionsDestination"; the path written, or the empty text when cancelled or
    // when the file could not be written (writeFailure then says why, and the failure is logged).
    QString hSaveWriteDialogFile2(const QString& text, const QString& suggestedName);
    // Reads a chosen ".c-action" file: its base name, TAB, 65 spaces, TAB, its UTF-8 text (no
    // text when it is not valid UTF-8); the empty text when cancelled. TABs and line breaks in
    // the base name become blanks, so that the entry's fields stay where they belong. Only a
    // regular file of at most 1 MB is read: anything else answers the empty text, readFailure
    // then names the file and why ("not a regular file", "the file is larger than 1 MB"), and
    // the refusal is logged.
    QString hReadNSDataInFile(const QString& startFolder);

    // The installed font families as the text drawing resolves them, one entry a family, without
    // names that begin with ".".
    QStringList hGetAllInstalledFonts();
    // The font chosen on a person's behalf where none is (at first start, and when a run finds
    // the font field empty): the index in fonts of the family the text drawing resolves for the
    // generic sans family; failing that the first family that draws Latin letters; -1 for none.
    // A symbol font is never chosen this way, wherever it stands in the list.
    static int defaultFontIndex(const QStringList& fonts);

    // The application's private scratch folder ($XDG_DATA_HOME/Korvalume/Temp) and its private
    // home folder ($XDG_DATA_HOME/Korvalume); nothing is created.
    static QString hGetTempDir();
    static QString hGetHomeDir();

    // ---- Save panels (cToolBoxSaving.cpp) -----------------------------------------------------

    // Saves a copy of the photo in the type chosen in the panel's accessory (`wwFormats`):
    // "pdf" (one page), "png" and "tiff" (with the photo's metadata), "bmp", "gif", "jpeg"
    // (quality "1" to "8" give 0.1 to 0.8, any other 0.9) or "jp2"; the picture as a person
    // sees it. The panel starts on the Desktop with the photo's base name; the file gets the
    // type's extension. Nothing when cancelled, and nothing, with a log line, when nothing
    // could be written (another type, the photo itself as the target, a write that failed).
    std::optional<SavedCopy> hSaveDialogFile(const QString& sourcePath);
    // Actions of the accessory's pop-ups while the panel is open: the file type (the JPEG
    // quality pop-up is enabled only for "jpeg") and the JPEG quality.
    void hChooseFileType(QObject* sender);
    void hChooseCompType(QObject* sender);
    // Writes the text as UTF-8 under a chosen name of the given type (a plain extension; any
    // other type shows no panel). A failed write is logged.
    static void hSaveWriteDialogFile(const QString& type, const QString& text, const QString& suggestedName);
    // Writes the bytes under a chosen ".c-action" name; the path written, or the empty text when
    // cancelled or when the file could not be written.
    QString hSaveNSDataWriteDialogFile(const QByteArray& data, const QString& suggestedName);
    // A folder and a project name typed in the panel's accessory field, the name made safe;
    // nothing when cancelled or when the name is refused.
    std::optional<std::pair<QString, QString>> hSaveProjectDialog();

    // ---- Small file operations (cToolBoxFiles.cpp) --------------------------------------------

    // Copies the file into its own folder under the new name; "successfull", or "Failed" when
    // the name is taken or refused or the copy fails (nothing is left behind then).
    static QString hStoreFiles(const QString& sourcePath, const QString& newName);
    // Copies the file to the destination path, whose folder must exist; "successfull", or
    // "Failed" when something lies there already, the name is refused or the copy fails.
    static QString hStoreFiles2(const QString& sourcePath, const QString& destinationPath);
    // Copies the file into the scratch folder under the name; "successfull" or "Failed" as
    // hStoreFiles2.
    static QString hStoreTempFile(const QString& sourcePath, const QString& name);
    // Hands the file of the path to the desktop, which opens it in its program.
    static void hShowURL(const QString& path);
    void hShowURL2(const QString& path);
    // "?", "=", "&" and "+" percent-encoded (every other character as it is), read as a URL;
    // an invalid URL when the result is not one.
    static QUrl hNSStrToUrl(const QString& text);
    // The running system's version text ("12" on Debian 12).
    static QString hGetMacOSVersion();

    // Why the last hSaveWriteDialogFile2 wrote no file; empty after a cancel or a save.
    QString writeFailure;
    // Why the last hReadNSDataInFile read no file; empty after a cancel or a read.
    QString readFailure;

    // ---- Save-a-copy state --------------------------------------------------------------------

    QString myFileType;
    QString myCompType;
    QStringList extensions;

    // The accessory of the save-a-copy panel (form "toolbox/wwFormats"), loaded with it.
    QWidget* wwFormats = nullptr;
    QComboBox* pubFileType = nullptr;
    QComboBox* pubJPEGcompression = nullptr;

private:
    void loadFormats();

    std::unique_ptr<QWidget> m_formats;
};
