// The library in memory, for tests: the same rules as the folder, nothing on disk.
#include "platform/photos/PhotoStore.h"

#include <QHash>
#include <QUuid>

#include <mutex>

namespace korv::platform {
namespace {

// Keeps albums, photos, their bytes and memberships in containers guarded by one mutex; each read
// returns a copy taken under the lock.
class MemoryPhotoStore final : public PhotoStore {
public:
    QList<PhotoAlbum> albums() const override
    {
        const std::lock_guard lock(m_lock);
        return m_albums;
    }
    std::optional<PhotoAlbum> album(const QString& id) const override
    {
        const std::lock_guard lock(m_lock);
        for (const PhotoAlbum& album : m_albums)
            if (album.localIdentifier == id)
                return album;
        return std::nullopt;
    }
    QList<PhotoAsset> assets() const override
    {
        const std::lock_guard lock(m_lock);
        return m_assets;
    }
    std::optional<PhotoAsset> asset(const QString& id) const override
    {
        const std::lock_guard lock(m_lock);
        const int index = indexOfAsset(id);
        return index < 0 ? std::nullopt : std::optional<PhotoAsset>(m_assets[index]);
    }
    QStringList members(const QString& albumId) const override
    {
        const std::lock_guard lock(m_lock);
        // An album without members, or an unknown id, gives an empty list.
        return m_members.value(albumId);
    }
    QByteArray assetBytes(const QString& id) const override
    {
        const std::lock_guard lock(m_lock);
        return m_bytes.value(id);
    }

    // All bytes are gathered before the lock is taken and before anything is added, so a photo
    // whose bytes cannot be had fails the whole change and nothing is kept.
    std::optional<QString> apply(const PhotoChangeSet& changes) override
    {
        QList<ImportedBytes> imported;
        for (const PhotoChangeSet::NewAsset& asset : changes.assets) {
            QString error;
            const std::optional<ImportedBytes> read = importedBytes(asset, &error);
            if (!read)
                return error;
            imported << *read;
        }
        const std::lock_guard lock(m_lock);
        for (const PhotoChangeSet::NewAlbum& album : changes.albums)
            m_albums.append({album.id, album.title, PhotoAlbum::Subtype::Regular});
        // imported[i] belongs to changes.assets[i], because the loop above added exactly one entry
        // per asset, in order.
        for (int i = 0; i < int(changes.assets.size()); ++i) {
            m_assets.append({changes.assets[i].id, imported[i].fileName, QString(), false});
            m_bytes.insert(changes.assets[i].id, imported[i].bytes);
        }
        for (const PhotoChangeSet::Membership& membership : changes.memberships) {
            // operator[] makes an empty list for an album without members, and an id already there
            // keeps its place: members [a, b] with [b, c] added become [a, b, c].
            QStringList& members = m_members[membership.albumId];
            for (const QString& id : membership.assetIds)
                if (!members.contains(id))
                    members << id;
        }
        // The new photos were appended above, so a favourite for a photo made in this same change
        // finds it.
        for (const PhotoChangeSet::Favorite& favorite : changes.favorites)
            m_assets[indexOfAsset(favorite.assetId)].favorite = favorite.favorite;
        return std::nullopt;
    }

    QString addAlbum(const QString& title, PhotoAlbum::Subtype subtype) override
    {
        // Made outside the lock, which guards only the list.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const std::lock_guard lock(m_lock);
        m_albums.append({id, title, subtype});
        return id;
    }

private:
    // A linear search; -1 when no photo has the id.
    int indexOfAsset(const QString& id) const
    {
        for (int i = 0; i < int(m_assets.size()); ++i)
            if (m_assets[i].localIdentifier == id)
                return i;
        return -1;
    }

    // mutable so that the const reads can lock it too.
    mutable std::mutex m_lock;
    QList<PhotoAlbum> m_albums;
    QList<PhotoAsset> m_assets;
    QHash<QString, QByteArray> m_bytes;
    QHash<QString, QStringList> m_members;
};

}  // namespace

std::unique_ptr<PhotoStore> PhotoStore::inMemory() { return std::make_unique<MemoryPhotoStore>(); }

}  // namespace korv::platform
