// The library in a folder: the index says what the library holds, the files carry the photos.
#include "platform/photos/LibraryFolder.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/PhotoStore.h"

#include "platform/log/Log.h"

#include <QFile>
#include <QHash>
#include <QUuid>

#include <mutex>

namespace korv::platform {
namespace {

// Reads come from the index under m_lock; a change goes in stages (files, then the index in one
// transaction, then album folders), and a failing stage undoes only what this change stored.
class FolderPhotoStore final : public PhotoStore {
public:
    explicit FolderPhotoStore(const QString& root)
        : m_folder(root)
        , m_index(m_folder.indexPath())
    {
    }

    QList<PhotoAlbum> albums() const override
    {
        const std::lock_guard lock(m_lock);
        QList<PhotoAlbum> found;
        // Without an index file the library reads as empty, not as an error; readRefusal() is
        // where a failing open is reported.
        if (readable())
            for (const LibraryIndex::Album& album : m_index.albums())
                found << album.album;
        return found;
    }
    std::optional<PhotoAlbum> album(const QString& id) const override
    {
        const std::lock_guard lock(m_lock);
        const std::optional<LibraryIndex::Album> found = readable() ? m_index.album(id) : std::nullopt;
        return found ? std::optional<PhotoAlbum>(found->album) : std::nullopt;
    }
    QList<PhotoAsset> assets() const override
    {
        const std::lock_guard lock(m_lock);
        QList<PhotoAsset> found = readable() ? m_index.assets() : QList<PhotoAsset>();
        for (PhotoAsset& asset : found)
            asset.filePath = m_folder.originalPath(asset.localIdentifier, asset.fileName);
        return found;
    }
    std::optional<PhotoAsset> asset(const QString& id) const override
    {
        const std::lock_guard lock(m_lock);
        std::optional<PhotoAsset> found = readable() ? m_index.asset(id) : std::nullopt;
        if (found)
            found->filePath = m_folder.originalPath(found->localIdentifier, found->fileName);
        return found;
    }
    QStringList members(const QString& albumId) const override
    {
        const std::lock_guard lock(m_lock);
        return readable() ? m_index.members(albumId) : QStringList();
    }
    QByteArray assetBytes(const QString& id) const override
    {
        // Takes no lock itself but goes through asset(): m_lock is a plain std::mutex, so locking
        // here too would deadlock, and the file is read without holding up other readers.
        const std::optional<PhotoAsset> found = asset(id);
        QFile file(found ? found->filePath : QString());
        return found && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<QString> apply(const PhotoChangeSet& changes) override
    {
        QString error;
        // Every file step of the change goes through this handle; when the root cannot be made,
        // the change stops before the index is touched.
        const HeldFolder library = m_folder.hold(&error);
        if (!library.isOpen())
            return error;
        {
            const std::lock_guard lock(m_lock);
            if (!m_index.open(true, &error))
                return QStringLiteral("The library index \u201c%1\u201d cannot be opened: %2").arg(m_folder.indexPath(), error);
            // A link at "Albums" or at an album's folder would lead the change out of the library.
            if (!changes.albums.isEmpty() || !changes.memberships.isEmpty()) {
                QStringList folders;
                for (const PhotoChangeSet::Membership& membership : changes.memberships)
                    if (const std::optional<LibraryIndex::Album> album = m_index.album(membership.albumId))
                        folders << album->folder;
                // Albums made by addAlbum() have an empty folder name, which must not be checked
                // as a name under "Albums".
                folders.removeAll(QString());
                if (const std::optional<QString> refusal = m_folder.albumsRefusal(library, folders))
                    return refusal;
            }
        }
        // The photos' files come first, outside the lock, so that reads go on meanwhile; they
        // are new files in new folders and go again when the index refuses the change.
        QHash<QString, QString> stored;
        // Undoes, by asset id and stored name, the files this change has stored so far.
        const auto removeStored = [&] {
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                m_folder.removeOriginal(library, it.key(), it.value());
        };
        for (const PhotoChangeSet::NewAsset& asset : changes.assets) {
            const std::optional<ImportedBytes> photo = importedBytes(asset, &error);
            // A photo whose bytes cannot be read never reaches storeOriginal(); either failure
            // leaves its reason in error.
            const std::optional<QString> name = photo ? m_folder.storeOriginal(library, asset.id, *photo, &error) : std::nullopt;
            if (!name) {
                removeStored();
                return error;
            }
            // Keyed by asset id so that record() gives each index row the name the file was stored
            // under, which can differ from the source's.
            stored.insert(asset.id, *name);
        }

        QList<std::pair<QString, QString>> newFolders;
        QList<std::pair<QString, QString>> newMembers;
        {
            const std::lock_guard lock(m_lock);
            // lastError() is read before rollback(), so that the reported reason is the write's;
            // then the files stored by this change are removed.
            if (!record(library, changes, stored, &newFolders, &newMembers)) {
                error = m_index.lastError();
                m_index.rollback();
                removeStored();
                return QStringLiteral("The library index \u201c%1\u201d cannot be written: %2").arg(m_folder.indexPath(), error);
            }
        }
        // The index holds the change now; the album folders only show it, and an album folder
        // that cannot show it makes the change's answer no "OK".
        QStringList failures;
        for (const auto& [id, folder] : newFolders)
            if (const std::optional<QString> failure = m_folder.makeAlbumFolder(library, folder))
                failures << *failure;
        for (const auto& [folder, assetId] : newMembers) {
            // Called with the lock released, since asset() takes m_lock itself; an asset the index
            // does not know gets no link.
            const std::optional<PhotoAsset> member = asset(assetId);
            if (!member)
                continue;
            if (const std::optional<QString> failure = m_folder.linkMember(library, folder, assetId, member->fileName))
                failures << *failure;
        }
        if (failures.isEmpty())
            return std::nullopt;
        // Failures are joined with "; ", as in "...: A; B.", and reported although the index
        // change stands.
        return QStringLiteral("The change is in the library index, but the album folders do not show all of it: %1.")
            .arg(failures.join(QStringLiteral("; ")));
    }

    std::optional<QString> readRefusal() const override
    {
        const std::lock_guard lock(m_lock);
        QString error;
        // Unlike readable(), a successful open is enough, so a missing index is no refusal.
        if (m_index.open(false, &error))
            return std::nullopt;
        return QStringLiteral("The library index \u201c%1\u201d cannot be opened: %2").arg(m_folder.indexPath(), error);
    }

    QString addAlbum(const QString& title, PhotoAlbum::Subtype subtype) override
    {
        // Uppercase, hyphenated, without braces; the id is answered even when the album could not
        // be stored, and the failure is only logged.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QString error;
        const std::lock_guard lock(m_lock);
        // The album gets an empty folder name, so it has no album folder and record() makes no
        // links for its members.
        if (!m_folder.hold(&error).isOpen() || !m_index.open(true, &error) || !m_index.insertAlbum({id, title, subtype}, QString()))
            Log::line(QStringLiteral("The album %1 cannot be added: %2").arg(title, error.isEmpty() ? m_index.lastError() : error));
        return id;
    }

private:
    // A missing index is an empty library; nothing is made just to read it.
    bool readable() const
    {
        QString error;
        // The open can succeed without an index file; isOpen() then makes that an empty library
        // rather than a readable one.
        return m_index.open(false, &error) && m_index.isOpen();
    }

    // Writes the change into the index in one transaction; the regular albums made, with their
    // folders, and the memberships added, by album folder.
    bool record(const HeldFolder& library, const PhotoChangeSet& changes, const QHash<QString, QString>& stored,
                QList<std::pair<QString, QString>>* newFolders, QList<std::pair<QString, QString>>* newMembers)
    {
        // Each false below leaves the transaction open; apply() rolls it back.
        if (!m_index.begin())
            return false;
        for (const PhotoChangeSet::NewAlbum& album : changes.albums) {
            // Checked against names the index already holds as well as items under "Albums",
            // because album folders are made only after the commit.
            const QString folder = m_folder.albumFolderName(
                library, album.title, [this](const QString& name) { return m_index.isFolderTaken(name); });
            if (!m_index.insertAlbum({album.id, album.title, PhotoAlbum::Subtype::Regular}, folder))
                return false;
            newFolders->append({album.id, folder});
        }
        for (const PhotoChangeSet::NewAsset& asset : changes.assets)
            if (!m_index.insertAsset(asset.id, stored.value(asset.id)))
                return false;
        for (const PhotoChangeSet::Membership& membership : changes.memberships) {
            const std::optional<LibraryIndex::Album> album = m_index.album(membership.albumId);
            for (const QString& assetId : membership.assetIds) {
                bool added = false;
                // A membership naming an unknown album fails the whole change instead of being
                // skipped.
                if (!album || !m_index.insertMember(membership.albumId, assetId, &added))
                    return false;
                // added is false for a pair already in the index, so a repeated membership makes
                // no second link; an album without a folder gets none.
                if (added && !album->folder.isEmpty())
                    newMembers->append({album->folder, assetId});
            }
        }
        for (const PhotoChangeSet::Favorite& favorite : changes.favorites)
            if (!m_index.setFavorite(favorite.assetId, favorite.favorite))
                return false;
        return m_index.commit();
    }

    LibraryFolder m_folder;
    // Mutable so that the const reads can lock it; held only around index work, never across file
    // reads or album folder steps.
    mutable std::mutex m_lock;
    // Opened at the first read that finds it or the first change.
    mutable LibraryIndex m_index;
};

}  // namespace

std::unique_ptr<PhotoStore> PhotoStore::inFolder(const QString& root) { return std::make_unique<FolderPhotoStore>(root); }

}  // namespace korv::platform
