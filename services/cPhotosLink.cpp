/*
 * Connects the upload panel to a photo library kept in a folder: it fills the album table, runs
 * the new-album sheet and imports copies of photos. An upload comes in two halves: copyForUpload
 * makes a scratch copy and writes the IPTC entries into it, then importCopy builds a shared Upload
 * record and chains library changes, finding or making the album, importing the copy into it and
 * setting the favourite flag, each step started from the completion of the one before. The Upload
 * record is held by every closure of the chain; it carries the copy's folder and the identifiers
 * the steps produce, and its completion hears the result where the chain ends. The library is
 * opened from the settings at first need, and the destructor waits for its pending changes.
 */
#include "services/cPhotosLink.h"

#include "platform/log/Log.h"
#include "platform/paths/SafeName.h"
#include "platform/paths/ScratchFolder.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/ArrayController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Sheets.h"
#include "platform/ui/UserDefaults.h"
#include "services/NameOrder.h"
#include "services/cNSFileHandling.h"
#include "services/cToolBox.h"
#include "services/mMeta.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QStandardPaths>
#include <QTableWidget>

#include <algorithm>

using korv::platform::Log;
using korv::platform::PhotoAlbum;
using korv::platform::PhotoChangeRequests;
using korv::platform::PhotoLibrary;

namespace {

// Setting that names another folder for the library.
const QString kFolderSetting = QStringLiteral("PhotoLibraryFolder");
// Setting whose value "denied" opens the library as not authorised.
const QString kAccessSetting = QStringLiteral("PhotoLibraryAccess");
// Row keys of the album list, shared by getAllAlbums, showAlbums and selectedAlbumTitle.
const QString kTypeKey = QStringLiteral("photosAlbumType");
const QString kNameKey = QStringLiteral("photosAlbumName");
const QString kInfoKey = QStringLiteral("photosAlbumInfo");

// The first album of the Regular subtype whose title matches exactly, case included, in the order
// the library lists them; its local identifier, or nothing.
std::optional<QString> firstRegularAlbum(const PhotoLibrary& library, const QString& title)
{
    for (const PhotoAlbum& album : library.albums(PhotoAlbum::Subtype::Regular))
        if (album.title == title)
            return album.localIdentifier;
    return std::nullopt;
}

}  // namespace

// One upload on its way through the library's completions.
struct cPhotosLink::Upload {
    // Not owned: taken from the link's shared library in importCopy.
    PhotoLibrary* library = nullptr;
    // The copy the upload works on, in a folder of its own in the scratch folder, held until the
    // upload is done with it.
    std::shared_ptr<korv::platform::StagingFolder> folder;
    QString copy;
    QString albumTitle;
    bool favourite = false;
    // Set by the change blocks.
    QString foundAlbum;
    // Identifier returned by createAlbum in the change block, read by the completion that follows.
    QString createdAlbum;
    // Identifier of the new asset, set by import and used by markFavourite.
    QString asset;
    UploadCompletion completion;

    // An empty completion is skipped, so callers need not pass one.
    void finish(UploadResult result) const
    {
        if (completion)
            completion(result);
    }
};

namespace {

// A copy of the photo's bytes (a link's target, for a link) under the photo's file name, in a
// new folder of its own in the scratch folder, so that photos of one name never share a copy.
// The folder, held, and the copy; nothing when no copy could be made, and then nothing is left.
std::optional<cPhotosLink::UploadCopy> scratchCopy(const QString& photo)
{
    const QFileInfo info(photo);
    // Resolves a link to its target; the result is empty for a missing file, which then gives
    // nothing.
    const QString source = info.canonicalFilePath();
    const std::optional<QString> name = korv::platform::SafeName::sanitize(info.fileName());
    // A folder path, a missing file or a name that cannot be made safe gives no copy.
    if (source.isEmpty() || !QFileInfo(source).isFile() || !name)
        return std::nullopt;
    auto folder = std::make_shared<korv::platform::StagingFolder>(QStringLiteral("upload-"));
    if (!folder->isValid())
        return std::nullopt;
    const QString copy = folder->path() + QLatin1Char('/') + *name;
    // The copy helper reports success as the text "OK"; anything else gives no copy.
    if (cNSFileHandling().hCopyFileTo(source, copy) != QLatin1String("OK"))
        return std::nullopt;
    return cPhotosLink::UploadCopy{folder, copy};
}

}  // namespace

// The album list controller is parented to this object and goes with it.
cPhotosLink::cPhotosLink(QObject* parent)
    : QObject(parent)
    , m_photosData(new korv::platform::ArrayController(kNameKey, QStringLiteral("Album"), this))
{
}

// Waits so that no change started here still runs once the object is gone; createAlbumWithName's
// completion queues a call on this object.
cPhotosLink::~cPhotosLink() { waitForPendingChanges(); }

// Each control is handed to the binder by name; the table setup and each button connection run
// only for controls that came back non-null.
void cPhotosLink::bindOutlets(korv::platform::OutletBinder& binder)
{
    binder.bind("myPhotosTableView", m_photosTableView);
    binder.bind("tfAddKeyword", tfAddKeyword);
    binder.bind("tfAddTitle", tfAddTitle);
    binder.bind("tfAddDescription", tfAddDescription);
    binder.bind("cbAddToFavorite", cbAddToFavorite);
    binder.bind("cbWarnDuplicates", cbWarnDuplicates);
    binder.bind("btnNewPhotosAlbum", btnNewPhotosAlbum);
    binder.bind("wwMainWindow", wwMainWindow);
    binder.bind("wwPhotosAlbumWindow", wwPhotosAlbumWindow);
    binder.bind("tfPhotosAlbumName", tfPhotosAlbumName);
    binder.bind("btnPhotosAlbumOK", btnPhotosAlbumOK);
    binder.bind("btnPhotosAlbumCancel", btnPhotosAlbumCancel);
    if (m_photosTableView) {
        // One whole row at a time, never edited in place, so a selected row always maps to one
        // album title.
        m_photosTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_photosTableView->setSelectionMode(QAbstractItemView::SingleSelection);
        m_photosTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_photosTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        m_photosTableView->verticalHeader()->hide();
    }
    if (btnNewPhotosAlbum)
        connect(btnNewPhotosAlbum, &QAbstractButton::clicked, this, [this] { hMakeNewAlbums(btnNewPhotosAlbum); });
    if (btnPhotosAlbumOK)
        connect(btnPhotosAlbumOK, &QAbstractButton::clicked, this,
                [this] { okClosePhotosAlbumSheetObjC(btnPhotosAlbumOK); });
    if (btnPhotosAlbumCancel)
        connect(btnPhotosAlbumCancel, &QAbstractButton::clicked, this,
                [this] { cancelClosePhotosAlbumSheetObjC(btnPhotosAlbumCancel); });
}

// ---- The album list and the sheet ---------------------------------------------------------------

void cPhotosLink::hGetAllAlbums(QObject*) { getAllAlbums(); }

// Empties the controller, reads every album of any subtype, sorts the rows and redraws the table.
void cPhotosLink::getAllAlbums()
{
    if (!m_photosData)
        return;
    m_photosData->removeAllObjects();
    QList<QVariantMap> rows;
    const QList<PhotoAlbum> albums = library()->albums();
    // One picture for every row of the fill.
    const QImage picture = albums.isEmpty() || !imageNamed ? QImage() : imageNamed(QStringLiteral("Album.tiff"));
    for (const PhotoAlbum& album : albums)
        rows << QVariantMap{{kTypeKey, picture}, {kNameKey, album.title}, {kInfoKey, QStringLiteral("Album")}};
    const korv::services::NameOrder order;
    // A stable sort keeps the library's order among titles the name order treats as equal.
    std::stable_sort(rows.begin(), rows.end(), [&order](const QVariantMap& a, const QVariantMap& b) {
        return order(a.value(kNameKey).toString(), b.value(kNameKey).toString());
    });
    for (const QVariantMap& row : rows)
        m_photosData->addObject(row);
    showAlbums();
}

// Rebuilds the table from the controller's arranged rows; the selection is cleared first because
// row numbers no longer match the old rows.
void cPhotosLink::showAlbums()
{
    if (!m_photosTableView || !m_photosData)
        return;
    const QList<QVariantMap> rows = m_photosData->arrangedObjects();
    m_photosTableView->clearSelection();
    m_photosTableView->clearContents();
    m_photosTableView->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const QImage picture = rows[row].value(kTypeKey).value<QImage>();
        auto* name = new QTableWidgetItem(rows[row].value(kNameKey).toString());
        if (!picture.isNull())
            name->setIcon(QIcon(QPixmap::fromImage(picture)));
        name->setToolTip(rows[row].value(kInfoKey).toString());
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_photosTableView->setItem(row, 0, name);
    }
}

QString cPhotosLink::selectedAlbumTitle() const
{
    // A table without a selection model, or no table or controller, gives the empty title.
    if (!m_photosTableView || !m_photosData || !m_photosTableView->selectionModel())
        return {};
    int first = -1;
    // The lowest selected row wins; with single selection there is at most one.
    for (const QModelIndex& index : m_photosTableView->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    const QList<QVariantMap> rows = m_photosData->arrangedObjects();
    return first >= 0 && first < int(rows.size()) ? rows[first].value(kNameKey).toString() : QString();
}

void cPhotosLink::hMakeNewAlbums(QObject*)
{
    // The sheet's result handler does nothing; the OK and Cancel buttons do the work.
    korv::platform::Sheets::begin(wwPhotosAlbumWindow, wwMainWindow, [](int) {});
    korv::platform::setStringValue(tfPhotosAlbumName, QString());
    if (tfPhotosAlbumName)
        tfPhotosAlbumName->setFocus();
}

void cPhotosLink::okClosePhotosAlbumSheetObjC(QObject*)
{
    // The name is read before the sheet ends; an empty name is still used.
    const QString name = korv::platform::stringValue(tfPhotosAlbumName);
    korv::platform::Sheets::end(wwPhotosAlbumWindow, QDialog::Accepted);
    createAlbumWithName(name);
}

void cPhotosLink::cancelClosePhotosAlbumSheetObjC(QObject*)
{
    korv::platform::Sheets::end(wwPhotosAlbumWindow, QDialog::Rejected);
}

void cPhotosLink::createAlbumWithName(const QString& title)
{
    PhotoLibrary* photos = library().get();
    // Carries the new album's identifier from the change block to the completion, which are
    // separate closures.
    auto placeholder = std::make_shared<QString>();
    photos->performChanges([placeholder, title](PhotoChangeRequests& changes) { *placeholder = changes.createAlbum(title); },
                           [this, photos, placeholder](bool ok, const QString& error) {
                               if (!ok) {
                                   Log::line(QStringLiteral("Error creating album: %1").arg(error));
                                   return;
                               }
                               // Looked up only for the log line; an album not found logs an empty
                               // title.
                               const std::optional<PhotoAlbum> album = photos->album(*placeholder);
                               // The list belongs to this object's thread.
                               QMetaObject::invokeMethod(this, [this] { getAllAlbums(); }, Qt::QueuedConnection);
                               Log::line(QStringLiteral("Successfully created album: %1")
                                             .arg(album ? album->title : QString()));
                           });
}

// ---- Uploads ------------------------------------------------------------------------------------

void cPhotosLink::uploadToPhotos(const QString& path, const QString& albumTitle, const QString& keywords,
                                 const QString& title, const QString& description, const QString& favourite,
                                 UploadCompletion completion)
{
    // The copy is made here, on the caller's thread, before the import is started.
    importCopy(copyForUpload(path, keywords, title, description), albumTitle, favourite, std::move(completion));
}

std::optional<cPhotosLink::UploadCopy> cPhotosLink::copyForUpload(const QString& path, const QString& keywords,
                                                                 const QString& title, const QString& description,
                                                                 korv::platform::FolderFlushes* folderFlushes)
{
    // The person's photo is never written: without a copy nothing is uploaded.
    const std::optional<UploadCopy> copy = scratchCopy(path);
    if (!copy) {
        Log::line(QStringLiteral("%1: not added to the photo library, no copy of it could be made in %2")
                      .arg(path, cToolBox::hGetTempDir()));
        return std::nullopt;
    }
    // A copy whose entries cannot be written (a type that cannot take them in place) goes as it
    // is; mMeta logs why.
    mMeta::writeIptcEntries(copy->copy, keywords, title, description, folderFlushes);
    return copy;
}

void cPhotosLink::importCopy(const std::optional<UploadCopy>& copy, const QString& albumTitle,
                             const QString& favourite, UploadCompletion completion)
{
    // The record is held by every closure of the chain, which keeps the copy's folder alive until
    // the last step lets it go.
    auto upload = std::make_shared<Upload>();
    upload->library = library().get();
    upload->albumTitle = albumTitle;
    // Only "1" asks for the favourite flag.
    upload->favourite = favourite == QLatin1String("1");
    upload->completion = std::move(completion);
    // Without a copy the completion hears NotCopied at once, on this thread, and no change is
    // started.
    if (!copy) {
        upload->finish(UploadResult::NotCopied);
        return;
    }
    upload->folder = copy->folder;
    upload->copy = copy->copy;

    // An empty title imports outside any album.
    if (albumTitle.isEmpty()) {
        import(upload, QString());
        return;
    }
    // An album already there is used directly; otherwise the lookup is made again inside a change
    // block.
    if (const std::optional<QString> album = firstRegularAlbum(*upload->library, albumTitle)) {
        import(upload, *album);
        return;
    }
    findAlbumAndImport(upload);
}

void cPhotosLink::findAlbumAndImport(const std::shared_ptr<Upload>& upload)
{
    upload->library->performChanges(
        [upload](PhotoChangeRequests& changes) {
            // An earlier upload of the batch may have made the album since this one looked.
            if (const std::optional<QString> album = firstRegularAlbum(*upload->library, upload->albumTitle))
                upload->foundAlbum = *album;
            else
                upload->createdAlbum = changes.createAlbum(upload->albumTitle);
        },
        [upload](bool ok, const QString& error) {
            // A found album made no change, so it is imported whatever ok reports.
            if (!upload->foundAlbum.isEmpty()) {
                import(upload, upload->foundAlbum);
                return;
            }
            // When making the album failed, the copy is still imported, outside any album.
            if (!ok) {
                Log::line(QStringLiteral("Error creating album: %1").arg(error));
                import(upload, QString());
                return;
            }
            // Looked up only for the log line, falling back to the requested title.
            const std::optional<PhotoAlbum> album = upload->library->album(upload->createdAlbum);
            Log::line(QStringLiteral("Successfully created album: %1").arg(album ? album->title : upload->albumTitle));
            import(upload, upload->createdAlbum);
        });
}

void cPhotosLink::import(const std::shared_ptr<Upload>& upload, const QString& albumId)
{
    upload->library->performChanges(
        [upload, albumId](PhotoChangeRequests& changes) {
            upload->asset = changes.createAssetFromFile(upload->copy);
            // An empty identifier leaves the new asset outside any album.
            if (!albumId.isEmpty())
                changes.addAssets(albumId, {upload->asset});
        },
        [upload](bool ok, const QString& error) {
            // On failure the folder is let go, not removed, and the chain ends with NotImported.
            if (!ok) {
                Log::line(QStringLiteral("Failed to add image to Photos library and mark as favorite: %1").arg(error));
                // The copy stays for the scratch folder's next clean-up.
                upload->folder->leave();
                upload->finish(UploadResult::NotImported);
                return;
            }
            Log::line(QStringLiteral("Image added to Photos library and marked as favorite"));
            markFavourite(upload);
        });
}

// The change block does nothing when the flag was not asked for; the completion still runs and
// ends the chain.
void cPhotosLink::markFavourite(const std::shared_ptr<Upload>& upload)
{
    upload->library->performChanges(
        [upload](PhotoChangeRequests& changes) {
            if (upload->favourite)
                changes.setFavorite(upload->asset, true);
        },
        [upload](bool ok, const QString& error) {
            if (ok)
                Log::line(QStringLiteral("Comment added successfully"));
            else
                Log::line(QStringLiteral("Failed to add comment: %1").arg(error));
            // The copy's folder is removed whether or not the flag change succeeded.
            upload->folder->remove();
            upload->finish(ok ? UploadResult::Imported : UploadResult::NotMarkedFavourite);
        });
}

// Creates one asset from the image in memory: no scratch copy, no album, no completion for the
// caller.
void cPhotosLink::addPhotoAsFavorite(const QImage& image)
{
    library()->performChanges([image](PhotoChangeRequests& changes) { changes.createAssetFromImage(image); },
                              [](bool ok, const QString& error) {
                                  if (ok)
                                      Log::line(QStringLiteral("Successfully added photo as favorite"));
                                  else
                                      Log::line(QStringLiteral("Error adding photo as favorite: %1").arg(error));
                              });
}

// ---- The library --------------------------------------------------------------------------------

std::shared_ptr<PhotoLibrary> cPhotosLink::library()
{
    // Opened once; the access setting is read only then, so later changes to it need setLibrary or
    // a new link.
    if (!m_library) {
        const bool denied = korv::platform::UserDefaults::standard().stringForKey(kAccessSetting)
                            == QLatin1String("denied");
        m_library = PhotoLibrary::openFolder(libraryFolder(), denied ? PhotoLibrary::Authorization::Denied
                                                                     : PhotoLibrary::Authorization::Authorized);
    }
    return m_library;
}

void cPhotosLink::setLibrary(std::shared_ptr<PhotoLibrary> library) { m_library = std::move(library); }

// The setting wins when it is not empty; otherwise a folder in the Pictures location.
QString cPhotosLink::libraryFolder()
{
    const QString chosen = korv::platform::UserDefaults::standard().stringForKey(kFolderSetting);
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Korvalume Library");
}

void cPhotosLink::waitForPendingChanges()
{
    // Nothing to wait for when the library was never opened.
    if (m_library)
        m_library->waitUntilIdle();
}
