#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace korv::platform {
class ArrayController;
class FolderFlushes;
class OutletBinder;
class PhotoLibrary;
class StagingFolder;
}

// The link to the person's photo library: the album list of the upload panel, the new-album
// sheet, and the upload of one photo into an album for the batch run.
//
// An upload never changes the person's photo: it copies the photo into a folder of its own in
// the scratch folder, writes the panel's keywords, title and description into the copy's IPTC
// in place (mMeta), imports the copy, marks the new photo as favourite when asked and removes
// the copy. The library's changes and their completions run on the library's own thread; the
// completions log what happened, in the words below, and touch no widget: the album list is
// filled again on this object's thread.
//
// The library is a folder, by default "Korvalume Library" in the person's Pictures folder; the
// setting "PhotoLibraryFolder" names another. The setting "PhotoLibraryAccess" set to "denied"
// refuses every change, as a person who did not allow the access would.
class cPhotosLink : public QObject {
    Q_OBJECT

public:
    // What became of one upload.
    enum class UploadResult {
        Imported,            // in the library, and marked as favourite when asked
        NotCopied,           // no copy could be made to work on: nothing was imported
        NotImported,         // the library did not take the copy
        NotMarkedFavourite,  // imported, but the favourite change failed
    };
    // Hears the result of an upload once, on the library's thread, or at once on the caller's
    // when no copy could be made.
    using UploadCompletion = std::function<void(UploadResult)>;

    explicit cPhotosLink(QObject* parent = nullptr);
    // Waits for the library's changes in hand.
    ~cPhotosLink() override;

    // Takes the upload panel's and the new-album sheet's controls and wires their buttons.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // ---- The album list and the new-album sheet ------------------------------------------------

    // The album list, filled from the library.
    void hGetAllAlbums(QObject* sender);
    // Every album of the library, of any kind, as rows {"photosAlbumType": the album picture,
    // "photosAlbumName": its title, "photosAlbumInfo": "Album"}, sorted by title as a file
    // manager sorts names (ignoring case, numbers by their value), shown in the album table.
    void getAllAlbums();
    // Shows the new-album sheet on the main window with an empty name field.
    void hMakeNewAlbums(QObject* sender);
    // Ends the sheet and makes an album of the name as typed (the empty name too).
    void okClosePhotosAlbumSheetObjC(QObject* sender);
    void cancelClosePhotosAlbumSheetObjC(QObject* sender);
    // Makes a regular album; once it is made the album list is filled again. Logs "Error
    // creating album: <reason>" or "Successfully created album: <title>".
    void createAlbumWithName(const QString& title);

    // ---- Uploads -------------------------------------------------------------------------------

    // Imports a copy of the photo into the first regular album titled albumTitle (exactly, case
    // included), made when there is none, or outside any album for the empty title; returns at
    // once. keywords: split at every ";" as they stand; empty texts leave the copy's entries as
    // they were. favourite "1" marks the photo as favourite; any other text leaves the flag.
    // Uploads of one batch that name the same missing album make it once: the album is looked
    // up again on the library's thread, where earlier uploads have made it. Logs, in order:
    // "Successfully created album: <title>" or "Error creating album: <reason>" when it had to
    // be made; "Image added to Photos library and marked as favorite" or "Failed to add image to
    // Photos library and mark as favorite: <reason>" (the copy then stays, let go, until the
    // scratch folder's next clean-up); "Comment added successfully" or "Failed to add comment:
    // <reason>" for the favourite change, after which the copy is removed.
    void uploadToPhotos(const QString& path, const QString& albumTitle, const QString& keywords, const QString& title,
                        const QString& description, const QString& favourite, UploadCompletion completion = {});
    // uploadToPhotos in two halves, so that a batch makes its copies side by side.
    // The first, on any thread: the copy in a folder of its own in the scratch folder, the
    // keywords, title and description written into it. Nothing when no copy could be made (then
    // logged, and nothing is left); the folder is flushed when the caller flushes folderFlushes.
    // The folder is held until the upload is done with it (or the last UploadCopy of it goes), so
    // that another running copy's clean-up leaves it.
    struct UploadCopy {
        std::shared_ptr<korv::platform::StagingFolder> folder;
        QString copy;
    };
    static std::optional<UploadCopy> copyForUpload(const QString& path, const QString& keywords, const QString& title,
                                                   const QString& description,
                                                   korv::platform::FolderFlushes* folderFlushes = nullptr);
    // The second, on this object's thread: the copy into the library as uploadToPhotos says;
    // without a copy the completion hears NotCopied at once.
    void importCopy(const std::optional<UploadCopy>& copy, const QString& albumTitle, const QString& favourite,
                    UploadCompletion completion = {});
    // Imports the picture as a new photo; logs "Successfully added photo as favorite" or "Error
    // adding photo as favorite: <reason>".
    void addPhotoAsFavorite(const QImage& image);

    // ---- The library ---------------------------------------------------------------------------

    // The library in use, opened from the settings at the first need.
    std::shared_ptr<korv::platform::PhotoLibrary> library();
    void setLibrary(std::shared_ptr<korv::platform::PhotoLibrary> library);
    // The folder the settings name for the library.
    static QString libraryFolder();
    // Blocks until every change started so far, and every change its completions started, is
    // done.
    void waitForPendingChanges();

    // ---- Properties and outlets ----------------------------------------------------------------

    korv::platform::ArrayController* theApplePhotosData() const { return m_photosData; }
    void setTheApplePhotosData(korv::platform::ArrayController* data) { m_photosData = data; }
    QTableWidget* myPhotosTableView() const { return m_photosTableView; }
    void setMyPhotosTableView(QTableWidget* table) { m_photosTableView = table; }
    // The title of the album row selected in the table; empty with no row selected.
    QString selectedAlbumTitle() const;

    QLineEdit* tfAddKeyword = nullptr;
    QLineEdit* tfAddTitle = nullptr;
    QLineEdit* tfAddDescription = nullptr;
    QCheckBox* cbAddToFavorite = nullptr;
    QCheckBox* cbWarnDuplicates = nullptr;
    QAbstractButton* btnNewPhotosAlbum = nullptr;
    QWidget* wwMainWindow = nullptr;
    QDialog* wwPhotosAlbumWindow = nullptr;
    QLineEdit* tfPhotosAlbumName = nullptr;
    QAbstractButton* btnPhotosAlbumOK = nullptr;
    QAbstractButton* btnPhotosAlbumCancel = nullptr;
    // The picture of an album row by its resource name ("Album.tiff").
    std::function<QImage(const QString&)> imageNamed;

private:
    // The steps of an upload after its copy, each started by the completion before it; they
    // run on the library's thread and touch nothing of this object's.
    struct Upload;
    static void findAlbumAndImport(const std::shared_ptr<Upload>& upload);
    static void import(const std::shared_ptr<Upload>& upload, const QString& albumId);
    static void markFavourite(const std::shared_ptr<Upload>& upload);
    void showAlbums();

    std::shared_ptr<korv::platform::PhotoLibrary> m_library;
    korv::platform::ArrayController* m_photosData = nullptr;
    QTableWidget* m_photosTableView = nullptr;
};
