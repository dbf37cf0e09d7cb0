#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

// The one place where the application creates folders, copies, moves, links, trashes and
// deletes files, writes text and data files, reveals items in the file manager, turns file
// dates into file-name text and converts images to another file type. Paths are plain POSIX
// paths. Operations answer status texts and never throw.
//
// Every file written here appears at its path in one step: the new content is made under a
// temporary name in the target folder and renamed into place, so a failed operation leaves an
// existing file as it was. A destination that is the source itself (the same file, however it
// is named) is left untouched.
class cNSFileHandling {
public:
    // What a conversion wrote: the destination as a file URL, the type as passed, the
    // source's base name, and whether the file was written.
    struct ConversionResult {
        QUrl destination;
        QString type;
        QString baseName;
        bool written = false;
    };

    // ---- Dates as file-name text --------------------------------------------------------------

    // The file's birth time (empty where the file system keeps none) or modification time as
    // "6-May-2024T07-08-09": day, English month abbreviation, year, "T", then the local time
    // with "-" between its parts. Mode "0", "1" or "2"; any other mode, or a missing file,
    // gives the empty text.
    QString hGetCreationDateFile(const QString& path, const QString& mode);
    QString hGetModificationDateFile(const QString& path, const QString& mode);

    // ---- Folders and files --------------------------------------------------------------------

    // "EXISTS" when anything lies at the path (nothing is changed), else "OK" once the folder
    // and its missing parents are made, or "FAILED".
    QString hCreateDirectory(const QString& path);
    // Copy, move or symbolically link (the link holds the source path text unchanged) to a full
    // destination path; the destination's folder is created with its missing parents and an
    // existing file there is replaced. "OK" or "Failed". An existing folder at the destination
    // is never replaced ("Failed"). When the destination is the source, copy and move answer
    // "OK" and change nothing; link answers "Failed". A move to another file system copies,
    // and removes the source only once the copy is in place, as long as the source; a source
    // that changes meanwhile, or that its folder would not let go, is not moved ("Failed"). A
    // source that changed after its copy was checked (a newer version saved at its name, an
    // append, a folder put there) stays, its copy stays at the destination, and transferFailure
    // says it was copied, not moved.
    QString hCopyFileTo(const QString& source, const QString& destination);
    QString hMoveFileTo(const QString& source, const QString& destination);
    QString hAliasFileTo(const QString& source, const QString& destination);
    // hMoveFileTo that never replaces: an item at the destination, also one that appears there
    // while the file is copied to another file system, stays, and the move answers "Failed"
    // (transferFailure "File exists").
    QString hMoveFileToNewName(const QString& source, const QString& destination);
    // Why the last of these three failed in the system's words ("No space left on device",
    // "File name too long"); empty after success or when the system gave no reason.
    QString transferFailure;
    // The last of these moves was of a folder to another disk, which goes there as a copy and
    // stays where it was: "Failed", and transferFailure says where the copy is.
    bool transferCopiedFolder = false;
    // Moves the item into the desktop trash (freedesktop.org layout); "OK" or "Failed". An item
    // that cannot be trashed stays where it is, and trashFailure says why.
    QString hTrashFile(const QString& path);
    // Why the last hTrashFile left its item where it was; empty after a move.
    QString trashFailure;
    // The last hTrashFile moved only part of a folder to the Trash ("Failed"): trashFailure then
    // names what stays in the folder and where the rest is.
    bool trashedInPart = false;
    // Removes each item (folders with their contents), in order, errors ignored; "OK".
    QString hDeleteFiles(const QList<QUrl>& urls);
    // Shows the item selected in the desktop's file manager, or opens its folder. Answers the
    // empty text once the item is handed on (a desktop with no program for it says so itself),
    // otherwise why nothing is shown: "No folder is chosen." for the empty path, "PATH no longer
    // exists." for an item that is gone.
    QString hShowInFinder(const QString& path);
    // "PATH no longer exists.": what is said of a chosen item that is gone.
    static QString noLongerExists(const QString& path);
    // Sets the image as the item's custom icon where the desktop keeps per-file icons; nothing
    // happens elsewhere.
    void hAddIconToFile(const QString& path, const QImage& icon);
    // Writes the text as UTF-8 without a byte-order mark, replacing the file; errors ignored.
    void hWritHTMLFile(const QString& path, const QString& text);
    // Copies the item to the destination path; an existing item there is left as it was and
    // nothing is copied. False when nothing was copied, and errno then says why.
    bool hRenameFile2(const QString& source, const QString& destination);

    // Copies the source into the destination folder (made with its missing parents) under its
    // own name; "OK" or "Failed".
    QString hCopyFileToDest(const QString& source, const QString& destinationFolder);
    // Copies a folder with its contents, or a file, to a path where nothing lies yet;
    // "Success" or "Failed".
    QString hCopyFolderTo(const QString& source, const QString& destination);
    // Copies the source and every regular file beside it into the destination folder, under
    // their own names, leaving existing items there alone; a file that cannot be copied is
    // logged ("Error Copying: ..."). Always "Success".
    QString hCopyAppTo(const QString& source, const QString& destinationFolder);
    // Renames the item within its folder; a name that is not a safe file name, or that is taken
    // already, changes nothing.
    void hRenameFile(const QString& path, const QString& newName);
    // The type identifier of the item ("public.jpeg", "public.folder"); empty when nothing is
    // at the path.
    static QString hGetFileType(const QString& path);

    // A value of the top-level dictionary of an XML property list; invalid when the file or the
    // key is missing.
    QVariant readPlist(const QString& path, const QString& key);
    // Sets the value and writes the property list back; nothing happens when the file cannot
    // be read as a dictionary.
    void writeToPlist(const QString& path, const QString& key, const QVariant& value);
    void writeNSDataToFile(const QByteArray& data, const QString& path);
    std::optional<QByteArray> readNSDataFromFile(const QString& path);
    // "OK" when something exists at the path, else "NO".
    QString hCheckIfFileExist(const QString& path);
    // The size as file-manager text ("Zero KB", "340 bytes", "12 KB", "1.2 MB", "3.45 GB"); when
    // the size cannot be read, the text of this object's previous call.
    QString getFileSize(const QString& path);

    // ---- Image file-type conversion -----------------------------------------------------------

    // Re-encodes the image as the type its type argument ends with ("pdf", "png", "tiff",
    // "bmp", "gif", "jpeg", "jp2", "heic", tested in that order) at the full destination path.
    // Quality "1" to "8" give 0.1 to 0.8, anything else 0.9.
    ConversionResult hConvertFileType(const QString& source, const QString& type, const QString& quality,
                                      const QString& destination);
    // Writes folderPrefix + base name + "." + type and removes the source when it is another
    // file. The type must be one of the words above ("heic" may end a longer type).
    ConversionResult hSaveAsFileType(const QString& source, const QString& type, const QString& quality,
                                     const QString& folderPrefix);

    // The text last made by a date operation, the last conversion's destination, the last
    // size text.
    QString dateString;
    QUrl saveURL;
    QString myFileSizeStr;
};
