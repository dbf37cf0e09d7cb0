/*
 * Runs change blocks one at a time on a worker thread started by the constructor, while reads go
 * straight to the store from any thread. performChanges() only queues a block with its completion;
 * the worker takes it, lets the block record its requests into a PhotoChangeSet, waits out any
 * test delay, then apply() checks access, the test failures and check()'s existence rules before
 * handing the whole set to the store, and the completion hears the result. One mutex guards the
 * queue, the busy and stopping flags, access, the test failures and the delay; one condition
 * variable wakes the worker, another wakes those waiting for idle.
 */
#include "platform/photos/PhotoLibrary.h"

#include "platform/log/Log.h"
#include "platform/photos/PhotoStore.h"

#include <QSet>
#include <QUuid>

#include <exception>

namespace korv::platform {
namespace {

QString newIdentifier() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace

// ---- Requests ---------------------------------------------------------------------------------

PhotoChangeRequests::PhotoChangeRequests(PhotoChangeSet& changes)
    : m_changes(changes)
{
}

// Only records the request: the id can be used at once by later requests of the same block, though
// no album exists until the change is applied.
QString PhotoChangeRequests::createAlbum(const QString& title)
{
    const QString id = newIdentifier();
    m_changes.albums.append({id, title});
    return id;
}

QString PhotoChangeRequests::createAssetFromFile(const QString& path)
{
    const QString id = newIdentifier();
    // Only the path is filled here; createAssetFromImage below fills only the image.
    m_changes.assets.append({id, path, QImage()});
    return id;
}

QString PhotoChangeRequests::createAssetFromImage(const QImage& image)
{
    const QString id = newIdentifier();
    m_changes.assets.append({id, QString(), image});
    return id;
}

void PhotoChangeRequests::addAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers)
{
    m_changes.memberships.append({albumIdentifier, assetIdentifiers});
}

void PhotoChangeRequests::setFavorite(const QString& assetIdentifier, bool favorite)
{
    m_changes.favorites.append({assetIdentifier, favorite});
}

// ---- The library ------------------------------------------------------------------------------

std::shared_ptr<PhotoLibrary> PhotoLibrary::openFolder(const QString& root, Authorization access)
{
    // The constructor is private, so the shared_ptr is made from new rather than with make_shared.
    return std::shared_ptr<PhotoLibrary>(new PhotoLibrary(PhotoStore::inFolder(root), root, access));
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::inMemory(Authorization access)
{
    return std::shared_ptr<PhotoLibrary>(new PhotoLibrary(PhotoStore::inMemory(), QString(), access));
}

PhotoLibrary::PhotoLibrary(std::unique_ptr<PhotoStore> store, const QString& root, Authorization access)
    : m_store(std::move(store))
    , m_root(root)
    , m_access(access)
{
    // Started in the body, after every member has been built, since the worker reads them at once.
    m_worker = std::thread([this] { work(); });
}

PhotoLibrary::~PhotoLibrary()
{
    // Runs every queued change first, including those that completions queue meanwhile, so none is
    // dropped.
    waitUntilIdle();
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

QList<PhotoAlbum> PhotoLibrary::albums() const { return m_store->albums(); }

// Filters one snapshot of the store and keeps its order.
QList<PhotoAlbum> PhotoLibrary::albums(PhotoAlbum::Subtype subtype) const
{
    QList<PhotoAlbum> chosen;
    for (const PhotoAlbum& album : m_store->albums())
        if (album.subtype == subtype)
            chosen << album;
    return chosen;
}

std::optional<PhotoAlbum> PhotoLibrary::album(const QString& localIdentifier) const
{
    return m_store->album(localIdentifier);
}

std::optional<PhotoAsset> PhotoLibrary::asset(const QString& localIdentifier) const
{
    return m_store->asset(localIdentifier);
}

void PhotoLibrary::performChanges(ChangeBlock block, Completion completion)
{
    {
        const std::lock_guard lock(m_lock);
        m_jobs.push_back({std::move(block), std::move(completion)});
    }
    // Notified after the lock is released, so the woken worker does not wait for it.
    m_wake.notify_one();
}

bool PhotoLibrary::isLibraryThread() const { return std::this_thread::get_id() == m_worker.get_id(); }

PhotoLibrary::Authorization PhotoLibrary::authorization() const
{
    const std::lock_guard lock(m_lock);
    return m_access;
}

void PhotoLibrary::setAuthorization(Authorization access)
{
    const std::lock_guard lock(m_lock);
    m_access = access;
}

QString PhotoLibrary::deniedError() { return QStringLiteral("Access to the photo library is denied."); }

void PhotoLibrary::failChanges(ChangeKind kind, const QString& error)
{
    const std::lock_guard lock(m_lock);
    // An empty error clears the failure for that kind.
    if (error.isEmpty())
        m_failures.erase(kind);
    else
        m_failures[kind] = error;
}

void PhotoLibrary::waitUntilIdle()
{
    // A completion that waited for the library would wait for itself.
    if (isLibraryThread())
        return;
    std::unique_lock lock(m_lock);
    // Both conditions are needed: a running job has already left the queue, so an empty queue
    // alone would return while it still runs.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void PhotoLibrary::delayChanges(std::chrono::milliseconds delay)
{
    const std::lock_guard lock(m_lock);
    m_delay = delay;
}

QString PhotoLibrary::addAlbumForTesting(const QString& title, PhotoAlbum::Subtype subtype)
{
    return m_store->addAlbum(title, subtype);
}

QList<PhotoAsset> PhotoLibrary::assets() const { return m_store->assets(); }

QStringList PhotoLibrary::members(const QString& albumIdentifier) const { return m_store->members(albumIdentifier); }

QByteArray PhotoLibrary::assetBytes(const QString& localIdentifier) const { return m_store->assetBytes(localIdentifier); }

void PhotoLibrary::work()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        // Stopping with jobs still queued runs them all: the loop returns only once the queue is
        // empty.
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        // Unlocked while the job runs, so a completion can call performChanges() and other threads
        // are not held up.
        lock.unlock();
        run(job);
        // What the block and the completion hold goes here, before the library counts as idle.
        job = Job();
        lock.lock();
        m_busy = false;
        // Idle is announced only when nothing else is queued; a completion that queued another
        // change keeps the waiters waiting.
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

void PhotoLibrary::run(Job& job)
{
    PhotoChangeSet changes;
    PhotoChangeRequests requests(changes);
    std::optional<QString> failure;
    // An exception from the block becomes the failure, and apply() is then skipped.
    try {
        if (job.block)
            job.block(requests);
    } catch (const std::exception& error) {
        failure = QStringLiteral("The change could not be prepared: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        failure = QStringLiteral("The change could not be prepared.");
    }
    std::chrono::milliseconds delay{0};
    {
        const std::lock_guard lock(m_lock);
        delay = m_delay;
    }
    // The delay is read under the lock but slept outside it, and it applies even when the block
    // failed.
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    if (!failure)
        failure = apply(changes);
    // Exceptions from the completion are logged and not rethrown, so the worker thread keeps
    // running.
    try {
        if (job.completion)
            job.completion(!failure.has_value(), failure.value_or(QString()));
    } catch (const std::exception& error) {
        Log::line(QStringLiteral("A photo library completion failed: %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        Log::line(QStringLiteral("A photo library completion failed."));
    }
}

std::optional<QString> PhotoLibrary::apply(const PhotoChangeSet& changes)
{
    // A block that asked for nothing succeeds, even while access is denied.
    if (changes.isEmpty())
        return std::nullopt;
    {
        const std::lock_guard lock(m_lock);
        if (m_access == Authorization::Denied)
            return deniedError();
        // Checked in this order, so a set that both creates an album and imports, with both kinds
        // failing, hears the album-creation error. Memberships belong to no kind and never fail
        // here.
        const std::pair<ChangeKind, bool> asked[] = {
            {ChangeKind::AlbumCreation, !changes.albums.isEmpty()},
            {ChangeKind::Import, !changes.assets.isEmpty()},
            {ChangeKind::Favorite, !changes.favorites.isEmpty()},
        };
        for (const auto& [kind, present] : asked) {
            const auto failure = m_failures.find(kind);
            if (present && failure != m_failures.end())
                return failure->second;
        }
    }
    if (const std::optional<QString> refusal = check(changes))
        return refusal;
    try {
        // An exception from the store becomes the reason, so the completion still hears why.
        return m_store->apply(changes);
    } catch (const std::exception& error) {
        return QStringLiteral("The photo library could not be changed: %1").arg(QString::fromLocal8Bit(error.what()));
    }
}

std::optional<QString> PhotoLibrary::check(const PhotoChangeSet& changes) const
{
    // A library that cannot be read would make every album and photo look missing.
    if (!changes.memberships.isEmpty() || !changes.favorites.isEmpty())
        if (std::optional<QString> refusal = m_store->readRefusal())
            return refusal;
    QSet<QString> newAlbums;
    for (const PhotoChangeSet::NewAlbum& album : changes.albums)
        newAlbums.insert(album.id);
    QSet<QString> newAssets;
    for (const PhotoChangeSet::NewAsset& asset : changes.assets)
        newAssets.insert(asset.id);
    // A photo made in the same set counts as existing without any store lookup.
    const auto assetExists = [&](const QString& id) { return newAssets.contains(id) || m_store->asset(id).has_value(); };

    for (const PhotoChangeSet::Membership& membership : changes.memberships) {
        // A block that creates album A and adds a new photo P to it passes without any lookup;
        // adding P to an existing Shared album is refused, naming its title.
        if (!newAlbums.contains(membership.albumId)) {
            const std::optional<PhotoAlbum> album = m_store->album(membership.albumId);
            if (!album)
                return QStringLiteral("The album %1 does not exist.").arg(membership.albumId);
            if (album->subtype != PhotoAlbum::Subtype::Regular)
                return QStringLiteral("Photos cannot be added to the album \u201c%1\u201d, which is not one of your own.")
                    .arg(album->title);
        }
        for (const QString& id : membership.assetIds)
            if (!assetExists(id))
                return QStringLiteral("The photo %1 does not exist.").arg(id);
    }
    for (const PhotoChangeSet::Favorite& favorite : changes.favorites)
        if (!assetExists(favorite.assetId))
            return QStringLiteral("The photo %1 does not exist.").arg(favorite.assetId);
    return std::nullopt;
}

}  // namespace korv::platform
