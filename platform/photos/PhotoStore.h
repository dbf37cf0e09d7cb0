#pragma once

// What a library keeps and how: the stores behind PhotoLibrary. Only PhotoLibrary uses them.

#include "platform/photos/PhotoLibrary.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace korv::platform {

// The requests of one change block, in the order they are carried out: new albums, new photos,
// memberships, favourite flags.
struct PhotoChangeSet {
    struct NewAlbum {
        QString id;
        QString title;
    };
    // From the file at sourcePath when it is not empty, else of the picture.
    struct NewAsset {
        QString id;
        QString sourcePath;
        QImage image;
    };
    struct Membership {
        QString albumId;
        QStringList assetIds;
    };
    struct Favorite {
        QString assetId;
        bool favorite = false;
    };

    QList<NewAlbum> albums;
    QList<NewAsset> assets;
    QList<Membership> memberships;
    QList<Favorite> favorites;

    bool isEmpty() const { return albums.isEmpty() && assets.isEmpty() && memberships.isEmpty() && favorites.isEmpty(); }
};

// A photo's bytes and its file name, read when its change is carried out.
struct ImportedBytes {
    QString fileName;
    QByteArray bytes;
};
// The bytes of a new photo; the reason when the file cannot be read or the picture encoded.
std::optional<ImportedBytes> importedBytes(const PhotoChangeSet::NewAsset& asset, QString* error);

// Keeps albums and photos. Reads may come from any thread; apply() only from the library's
// thread, one change at a time, after PhotoLibrary has checked that every identifier it names
// exists. Each store locks what it shares.
class PhotoStore {
public:
    virtual ~PhotoStore() = default;

    virtual QList<PhotoAlbum> albums() const = 0;
    virtual std::optional<PhotoAlbum> album(const QString& id) const = 0;
    virtual QList<PhotoAsset> assets() const = 0;
    virtual std::optional<PhotoAsset> asset(const QString& id) const = 0;
    virtual QStringList members(const QString& albumId) const = 0;
    virtual QByteArray assetBytes(const QString& id) const = 0;

    // Carries out every request or none; the reason when none.
    virtual std::optional<QString> apply(const PhotoChangeSet& changes) = 0;
    // Why the library cannot be read now (its index refused to open); nothing when it can.
    virtual std::optional<QString> readRefusal() const { return std::nullopt; }
    virtual QString addAlbum(const QString& title, PhotoAlbum::Subtype subtype) = 0;

    static std::unique_ptr<PhotoStore> inMemory();
    static std::unique_ptr<PhotoStore> inFolder(const QString& root);
};

}  // namespace korv::platform
