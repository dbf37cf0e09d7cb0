#pragma once

#include "platform/photos/PhotoLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace korv::platform {

// The SQLite index of a folder-backed library: albums with the folder that shows them, photos
// with their file names and favourite flags, and memberships, each in the order it was made.
// Every value is a bound parameter. Not thread-safe: the folder store locks around it.
class LibraryIndex {
public:
    struct Album {
        PhotoAlbum album;
        // The name of the album's folder under "Albums"; empty for an album without one.
        QString folder;
    };

    explicit LibraryIndex(const QString& path);
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex&) = delete;
    LibraryIndex& operator=(const LibraryIndex&) = delete;

    // Opens the index, making the file and its tables when create is true. Its folder is taken
    // as given (that folder, or one above it, may be a link); a link at the index's own name is
    // never followed ("it is a link, which is never followed"). False, with the reason, when it
    // cannot be opened; without create a missing file is no error but leaves the index closed.
    bool open(bool create, QString* error);
    bool isOpen() const { return m_db != nullptr; }
    // The last error of SQLite in its own words.
    QString lastError() const;

    // Reads answer nothing while the index is closed or unreadable.
    QList<Album> albums() const;
    std::optional<Album> album(const QString& id) const;
    QList<PhotoAsset> assets() const;
    std::optional<PhotoAsset> asset(const QString& id) const;
    QStringList members(const QString& albumId) const;
    bool isFolderTaken(const QString& folder) const;

    // Writes, each false when SQLite refuses it.
    bool begin();
    bool commit();
    void rollback();
    bool insertAlbum(const PhotoAlbum& album, const QString& folder);
    bool insertAsset(const QString& id, const QString& fileName);
    // False only on an error; a photo that is a member already is left where it is, and
    // *added tells which.
    bool insertMember(const QString& albumId, const QString& assetId, bool* added);
    bool setFavorite(const QString& assetId, bool favorite);

private:
    bool execute(const char* sql);

    QString m_path;
    sqlite3* m_db = nullptr;
};

}  // namespace korv::platform
