#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace korv::platform {

class PhotoStore;
struct PhotoChangeSet;

// An album of the library. Only regular albums take new members; the other kinds come from
// elsewhere (shared by or synced from other people and devices, imported from a camera).
struct PhotoAlbum {
    enum class Subtype { Regular, Shared, Synced, Imported };

    QString localIdentifier;
    QString title;
    Subtype subtype = Subtype::Regular;
};

// A photo of the library: its bytes as they were imported, under the file name they came with.
struct PhotoAsset {
    QString localIdentifier;
    QString fileName;
    // Where a folder-backed library keeps the bytes; empty for a library in memory.
    QString filePath;
    bool favorite = false;
};

// What a change block asks for. Nothing happens while the block runs: the requests are carried
// out together once it returns, all of them or none. The identifiers answered are placeholders:
// they name the new album or photo in later requests of the same block, and in reads once the
// change has completed successfully.
class PhotoChangeRequests {
public:
    explicit PhotoChangeRequests(PhotoChangeSet& changes);

    // A new regular album with the title (any text, the empty one included).
    QString createAlbum(const QString& title);
    // A new photo with the bytes the file holds when the change is carried out, under the file's
    // own name; a file that cannot be read then fails the change.
    QString createAssetFromFile(const QString& path);
    // A new photo of the picture, kept as "Photo.png".
    QString createAssetFromImage(const QImage& image);
    // The photos become members of a regular album, after its members; a photo that is a member
    // already stays where it is.
    void addAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers);
    void setFavorite(const QString& assetIdentifier, bool favorite);

private:
    PhotoChangeSet& m_changes;
};

// The person's photo library: albums and photos, changed only through change blocks that run
// one after another on the library's own thread.
//
// Reads may come from any thread and see every change that has completed. performChanges()
// returns at once; the block and then its completion run on the library's thread, never on the
// caller's, and a completion may start further changes. A change fails as a whole (nothing of
// it is kept) when a request names an album or photo that does not exist, adds to an album that
// is not regular, names a file that cannot be read, when access is denied or when a test has
// asked for failures of its kind; the completion then hears false and the reason in plain words.
//
// Two libraries: one backed by a folder and one in memory for tests. The folder holds an index
// ".library.sqlite" (SQLite, every value bound), the photos' bytes as
// "originals/<photo identifier>/<file name>" (written new, through a temporary file renamed
// into place), and for every regular album a folder "Albums/<title>" of symbolic links to its
// members, the title made safe as a file name and numbered (" 2", " 3", ...) when another
// album's folder has that name. Nothing is made in the folder before the first change.
class PhotoLibrary {
public:
    using ChangeBlock = std::function<void(PhotoChangeRequests&)>;
    using Completion = std::function<void(bool ok, const QString& error)>;
    enum class Authorization { Authorized, Denied };
    // The kinds of change a test can make fail.
    enum class ChangeKind { AlbumCreation, Import, Favorite };

    static std::shared_ptr<PhotoLibrary> openFolder(const QString& root,
                                                    Authorization access = Authorization::Authorized);
    static std::shared_ptr<PhotoLibrary> inMemory(Authorization access = Authorization::Authorized);

    // Waits for the changes in hand, then stops the library's thread.
    ~PhotoLibrary();
    PhotoLibrary(const PhotoLibrary&) = delete;
    PhotoLibrary& operator=(const PhotoLibrary&) = delete;

    // The folder of a folder-backed library; empty for one in memory.
    QString rootFolder() const { return m_root; }

    // ---- Reads -------------------------------------------------------------------------------

    // Albums of every kind, or of one kind, in the order they were made.
    QList<PhotoAlbum> albums() const;
    QList<PhotoAlbum> albums(PhotoAlbum::Subtype subtype) const;
    std::optional<PhotoAlbum> album(const QString& localIdentifier) const;
    std::optional<PhotoAsset> asset(const QString& localIdentifier) const;
    // Every photo in the order of import; the members of an album in the order they were added.
    QList<PhotoAsset> assets() const;
    QStringList members(const QString& albumIdentifier) const;

    // ---- Changes -----------------------------------------------------------------------------

    void performChanges(ChangeBlock block, Completion completion);
    // True on the library's own thread.
    bool isLibraryThread() const;

    Authorization authorization() const;
    // Denied: every change fails with the words of deniedError().
    void setAuthorization(Authorization access);
    static QString deniedError();

    // ---- Test hooks --------------------------------------------------------------------------

    // Every change that asks for this kind fails with the error until an empty error is given.
    void failChanges(ChangeKind kind, const QString& error);
    // Blocks until no change is waiting or running, the changes started by completions
    // included. On the library's own thread it returns at once.
    void waitUntilIdle();
    // Every change waits this long before it is carried out, so that tests find it pending.
    void delayChanges(std::chrono::milliseconds delay);
    // An album of any kind as if it had come from elsewhere; its identifier.
    QString addAlbumForTesting(const QString& title, PhotoAlbum::Subtype subtype);
    // The bytes the library keeps for a photo; empty when there is none.
    QByteArray assetBytes(const QString& localIdentifier) const;

private:
    struct Job {
        ChangeBlock block;
        Completion completion;
    };

    PhotoLibrary(std::unique_ptr<PhotoStore> store, const QString& root, Authorization access);
    void work();
    void run(Job& job);
    // Carries out the requests of one block; the reason when they fail.
    std::optional<QString> apply(const PhotoChangeSet& changes);
    std::optional<QString> check(const PhotoChangeSet& changes) const;

    const std::unique_ptr<PhotoStore> m_store;
    const QString m_root;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    Authorization m_access;
    std::map<ChangeKind, QString> m_failures;
    std::chrono::milliseconds m_delay{0};
    std::thread m_worker;
};

}  // namespace korv::platform
