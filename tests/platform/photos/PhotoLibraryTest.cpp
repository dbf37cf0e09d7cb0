// The photo library: reads, atomic changes on its own thread, refusals, and the folder it keeps.
#include "platform/photos/PhotoLibrary.h"

#include "support/QtPrinters.h"
#include "support/LinkTraps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using korv::platform::PhotoAlbum;
using korv::platform::PhotoAsset;
using korv::platform::PhotoChangeRequests;
using korv::platform::PhotoLibrary;

namespace {

using Subtype = PhotoAlbum::Subtype;

// Writes the bytes over any earlier contents of the file. An ASSERT here returns only from this
// helper, so a failed write is reported as a failure but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Keeps the albums' order, so comparing these lists also compares the order in which the albums
// were made.
QStringList titles(const QList<PhotoAlbum>& albums)
{
    QStringList found;
    for (const PhotoAlbum& album : albums)
        found << album.title;
    return found;
}

// The answer of one change, kept by its completion.
struct Answer {
    bool ok = false;
    QString error;
    // Filled in from isLibraryThread() inside the completion, so it records where the completion
    // itself ran.
    bool onLibraryThread = false;
    // True when the completion ran on the thread that called change().
    bool onCallerThread = false;
};

// Every test runs against both kinds: a library kept in memory and a library opened on a folder
// inside the temporary directory.
enum class Kind { Memory, Folder };

class PhotoLibraryTest : public ::testing::TestWithParam<Kind> {
protected:
    // The folder library's root is the "Library" subfolder, so files made by file() lie beside it
    // rather than inside it, unless a name starts with that folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        library = GetParam() == Kind::Memory ? PhotoLibrary::inMemory() : PhotoLibrary::openFolder(root());
    }

    QString folder() const { return m_dir.path(); }
    QString root() const { return m_dir.path() + QStringLiteral("/Library"); }
    // Creates any missing parent folders first, so nested names such as "a/IMG_1.jpg" work.
    // Returns the full path, ready to pass to import().
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, bytes);
        return path;
    }

    // Runs one change and waits for its answer.
    Answer change(const PhotoLibrary::ChangeBlock& block)
    {
        // The answer is shared, so the completion holds its own reference to it rather than one
        // into this stack frame.
        auto answer = std::make_shared<Answer>();
        QThread* caller = QThread::currentThread();
        // The completion captures a raw pointer, not the shared_ptr, so it adds no reference to
        // the library it belongs to.
        PhotoLibrary* raw = library.get();
        library->performChanges(block, [answer, caller, raw](bool ok, const QString& error) {
            *answer = {ok, error, raw->isLibraryThread(), QThread::currentThread() == caller};
        });
        // Without this wait, *answer could still hold its defaults (ok false) when it is read
        // below.
        library->waitUntilIdle();
        return *answer;
    }
    QString makeAlbum(const QString& title)
    {
        // The id is set inside the block, which has run by the time change() returns.
        QString id;
        EXPECT_TRUE(change([&id, title](PhotoChangeRequests& changes) { id = changes.createAlbum(title); }).ok);
        return id;
    }
    QString import(const QString& path, const QString& albumId = QString())
    {
        // With an empty albumId the photo is imported without joining any album. When an album is
        // given, the import and the membership are one change.
        QString id;
        const Answer answer = change([&id, path, albumId](PhotoChangeRequests& changes) {
            id = changes.createAssetFromFile(path);
            if (!albumId.isEmpty())
                changes.addAssets(albumId, {id});
        });
        // Adds the library's error text to the failure message.
        EXPECT_TRUE(answer.ok) << answer.error.toStdString();
        return id;
    }

    // Made afresh by SetUp for each test. Tests read it directly and use its ForTesting setup
    // calls.
    std::shared_ptr<PhotoLibrary> library;

private:
    // Removed together with the fixture, and with it every file made by file() and the folder
    // library's contents.
    QTemporaryDir m_dir;
};

TEST_P(PhotoLibraryTest, ReadsListAlbumsOfEveryKindOrOfOneKindInTheOrderTheyWereMade)
{
    // A new library of either kind starts with no albums.
    EXPECT_TRUE(library->albums().isEmpty());
    makeAlbum(QStringLiteral("Trip"));
    // Albums added directly and albums made through changes share one creation order. A subtype
    // filter keeps that order.
    library->addAlbumForTesting(QStringLiteral("Family"), Subtype::Shared);
    makeAlbum(QStringLiteral("Garden"));
    library->addAlbumForTesting(QStringLiteral("Phone"), Subtype::Synced);
    library->addAlbumForTesting(QStringLiteral("Card"), Subtype::Imported);

    EXPECT_EQ(titles(library->albums()), (QStringList{"Trip", "Family", "Garden", "Phone", "Card"}));
    EXPECT_EQ(titles(library->albums(Subtype::Regular)), (QStringList{"Trip", "Garden"}));
    EXPECT_EQ(titles(library->albums(Subtype::Shared)), QStringList{"Family"});
    const PhotoAlbum first = library->albums().first();
    EXPECT_EQ(library->album(first.localIdentifier)->title, QStringLiteral("Trip"));
    EXPECT_EQ(library->album(first.localIdentifier)->subtype, Subtype::Regular);
    // An unknown id gives an empty optional, not an error.
    EXPECT_FALSE(library->album(QStringLiteral("no-such-album")).has_value());
    EXPECT_FALSE(library->asset(QStringLiteral("no-such-photo")).has_value());
}

TEST_P(PhotoLibraryTest, ABlockAndItsCompletionRunOnTheLibrarysThreadAndThePlaceholdersNameWhatWasMade)
{
    const QString photo = file(QStringLiteral("in/IMG_1.jpg"), "first picture");
    QString albumId;
    QString assetId;
    // Atomic because the block writes it on the library's thread, while this thread reads it after
    // the wait.
    std::atomic<bool> blockOnLibraryThread = false;
    const Answer answer = change([&](PhotoChangeRequests& changes) {
        blockOnLibraryThread = library->isLibraryThread();
        albumId = changes.createAlbum(QStringLiteral("Trip"));
        assetId = changes.createAssetFromFile(photo);
        changes.addAssets(albumId, {assetId});
        changes.setFavorite(assetId, true);
    });
    ASSERT_TRUE(answer.ok) << answer.error.toStdString();
    EXPECT_TRUE(blockOnLibraryThread);
    EXPECT_TRUE(answer.onLibraryThread);
    EXPECT_FALSE(answer.onCallerThread);
    // This thread is not the library's thread, so the block and the completion both ran elsewhere.
    EXPECT_FALSE(library->isLibraryThread());

    EXPECT_EQ(library->album(albumId)->title, QStringLiteral("Trip"));
    EXPECT_EQ(library->members(albumId), QStringList{assetId});
    const std::optional<PhotoAsset> asset = library->asset(assetId);
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->fileName, QStringLiteral("IMG_1.jpg"));
    EXPECT_TRUE(asset->favorite);
    // The bytes were taken when the change ran: the file may change or go afterwards.
    writeFile(photo, "changed later");
    EXPECT_EQ(library->assetBytes(assetId), QByteArray("first picture"));
    QFile::remove(photo);
    EXPECT_EQ(library->assetBytes(assetId), QByteArray("first picture"));
}

TEST_P(PhotoLibraryTest, PhotosComeFromFilesOrPicturesAndAddingTwiceKeepsOneMembership)
{
    const QString albumId = makeAlbum(QStringLiteral("Trip"));
    // Both files are called IMG_1.jpg but sit in different folders. Each still becomes its own
    // asset with its own bytes.
    const QString a = import(file(QStringLiteral("a/IMG_1.jpg"), "from a"), albumId);
    const QString b = import(file(QStringLiteral("b/IMG_1.jpg"), "from b"), albumId);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QString c;
    ASSERT_TRUE(change([&](PhotoChangeRequests& changes) {
                    c = changes.createAssetFromImage(picture);
                    // a is already a member of the album, so adding it again leaves the members as
                    // a, b, c, each listed once.
                    changes.addAssets(albumId, {a, c});
                }).ok);

    EXPECT_EQ(library->members(albumId), (QStringList{a, b, c}));
    EXPECT_EQ(library->assetBytes(a), QByteArray("from a"));
    EXPECT_EQ(library->assetBytes(b), QByteArray("from b"));
    // A picture that came from no file is named Photo.png. Its stored bytes decode back to the
    // same red pixels.
    EXPECT_EQ(library->asset(c)->fileName, QStringLiteral("Photo.png"));
    EXPECT_EQ(QImage::fromData(library->assetBytes(c)).pixelColor(1, 1), QColor(Qt::red));
    // Three assets so far: a, b and c.
    EXPECT_EQ(library->assets().size(), 3);
    // A photo outside any album is in the library all the same.
    const QString outside = import(file(QStringLiteral("c.jpg"), "alone"));
    // assets() lists photos in the order they were imported, so the newest photo is last.
    EXPECT_EQ(library->assets().last().localIdentifier, outside);
    EXPECT_FALSE(library->asset(outside)->favorite);
}

TEST_P(PhotoLibraryTest, AChangeThatCannotBeCarriedOutKeepsNothingOfIt)
{
    const QString shared = library->addAlbumForTesting(QStringLiteral("Family"), Subtype::Shared);
    const QString photo = file(QStringLiteral("IMG_2.jpg"), "picture");
    const QString fifo = folder() + QStringLiteral("/pipe.jpg");
    // A named pipe with a .jpg name. With no writer, opening it for reading blocks, so this case
    // checks that the change fails instead of hanging.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    struct Case {
        const char* what;
        std::function<void(PhotoChangeRequests&)> block;
        const char* error;
    };
    // Most of these blocks make an album or a photo before the step that fails. The empty library
    // checked afterwards shows that this earlier work was dropped too.
    const QList<Case> cases{
        {"an album that does not exist",
         [&](PhotoChangeRequests& c) {
             c.createAlbum(QStringLiteral("New"));
             c.addAssets(QStringLiteral("missing-album"), {c.createAssetFromFile(photo)});
         },
         "The album missing-album does not exist."},
        {"an album of someone else's",
         [&](PhotoChangeRequests& c) { c.addAssets(shared, {c.createAssetFromFile(photo)}); },
         "Photos cannot be added to the album \u201cFamily\u201d, which is not one of your own."},
        {"a photo that does not exist",
         [&](PhotoChangeRequests& c) { c.addAssets(c.createAlbum(QStringLiteral("New")), {QStringLiteral("missing")}); },
         "The photo missing does not exist."},
        {"a favourite flag of a photo that does not exist",
         [&](PhotoChangeRequests& c) {
             c.createAssetFromFile(photo);
             c.setFavorite(QStringLiteral("gone"), true);
         },
         "The photo gone does not exist."},
        {"a file that is gone",
         [&](PhotoChangeRequests& c) {
             c.createAlbum(QStringLiteral("New"));
             c.createAssetFromFile(photo);
             c.createAssetFromFile(folder() + QStringLiteral("/gone.jpg"));
         },
         "The file \u201cgone.jpg\u201d cannot be read: No such file or directory"},
        {"a fifo, which is never waited for",
         [&](PhotoChangeRequests& c) { c.createAssetFromFile(fifo); },
         "The file \u201cpipe.jpg\u201d cannot be read: it is not a regular file"},
        {"an empty picture",
         [&](PhotoChangeRequests& c) { c.createAssetFromImage(QImage()); },
         "The picture cannot be kept: it is empty"},
    };
    for (const Case& c : cases) {
        const Answer answer = change(c.block);
        EXPECT_FALSE(answer.ok) << c.what;
        EXPECT_EQ(answer.error, QString::fromUtf8(c.error)) << c.what;
        EXPECT_TRUE(answer.onLibraryThread) << c.what;
    }
    // Only the album added outside any change remains, and no asset is left.
    EXPECT_EQ(titles(library->albums()), QStringList{"Family"});
    EXPECT_TRUE(library->assets().isEmpty());
    if (GetParam() == Kind::Folder) {
        // A folder library must also leave no copied original behind, hidden files included.
        EXPECT_TRUE(QDir(root() + QStringLiteral("/originals")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_P(PhotoLibraryTest, DeniedAccessFailsEveryChangeAndReadsGoOn)
{
    const QString albumId = makeAlbum(QStringLiteral("Trip"));
    // Access is denied only after Trip exists, so Trip is the one album expected afterwards.
    library->setAuthorization(PhotoLibrary::Authorization::Denied);
    EXPECT_EQ(library->authorization(), PhotoLibrary::Authorization::Denied);
    const QString photo = file(QStringLiteral("IMG_3.jpg"), "picture");
    for (const PhotoLibrary::ChangeBlock& block : QList<PhotoLibrary::ChangeBlock>{
             [](PhotoChangeRequests& c) { c.createAlbum(QStringLiteral("Other")); },
             [&](PhotoChangeRequests& c) { c.addAssets(albumId, {c.createAssetFromFile(photo)}); },
         }) {
        const Answer answer = change(block);
        EXPECT_FALSE(answer.ok);
        // Every refused block gets the same fixed error, whatever it asked for.
        EXPECT_EQ(answer.error, PhotoLibrary::deniedError());
    }
    EXPECT_EQ(titles(library->albums()), QStringList{"Trip"});
    EXPECT_TRUE(library->assets().isEmpty());
    library->setAuthorization(PhotoLibrary::Authorization::Authorized);
    // Once access is authorised again, the same file and album import without error.
    EXPECT_FALSE(import(photo, albumId).isEmpty());
}

TEST_P(PhotoLibraryTest, InjectedFailuresHitOnlyChangesOfTheirKindUntilCleared)
{
    const QString photo = file(QStringLiteral("IMG_4.jpg"), "picture");
    // Imported before any failure is injected, so the Favorite case has an existing photo to flag.
    const QString existing = import(photo);
    struct Case {
        PhotoLibrary::ChangeKind kind;
        const char* error;
    };
    for (const Case& c : {Case{PhotoLibrary::ChangeKind::AlbumCreation, "album refused"},
                          Case{PhotoLibrary::ChangeKind::Import, "import refused"},
                          Case{PhotoLibrary::ChangeKind::Favorite, "flag refused"}}) {
        // Injects a failure for one kind of change. The empty message at the end of the round
        // clears it again.
        library->failChanges(c.kind, QString::fromUtf8(c.error));
        const Answer album = change([](PhotoChangeRequests& r) { r.createAlbum(QStringLiteral("A")); });
        const Answer asset = change([&](PhotoChangeRequests& r) { r.createAssetFromFile(photo); });
        const Answer flag = change([&](PhotoChangeRequests& r) { r.setFavorite(existing, true); });
        const QList<std::pair<PhotoLibrary::ChangeKind, Answer>> answers{
            {PhotoLibrary::ChangeKind::AlbumCreation, album},
            {PhotoLibrary::ChangeKind::Import, asset},
            {PhotoLibrary::ChangeKind::Favorite, flag}};
        for (const auto& [kind, answer] : answers) {
            // Only the change of the injected kind fails. The others succeed and report an empty
            // error.
            EXPECT_EQ(answer.ok, kind != c.kind) << c.error;
            EXPECT_EQ(answer.error, kind == c.kind ? QString::fromUtf8(c.error) : QString()) << c.error;
        }
        library->failChanges(c.kind, QString());
    }
    // Albums: the first round refused album creation and the next two each made one, so 2. Assets:
    // one before the loop, plus one in each round that allowed imports, so 3.
    EXPECT_EQ(library->albums().size(), 2);
    EXPECT_EQ(library->assets().size(), 3);
}

TEST_P(PhotoLibraryTest, ChangesStartedByCompletionsRunInOrderAndWaitingWaitsForThemToo)
{
    library->delayChanges(std::chrono::milliseconds(5));
    std::mutex lock;
    QStringList order;
    // Completions run on the library's thread, so the shared list is guarded by the mutex.
    const auto note = [&](const QString& what) {
        const std::lock_guard guard(lock);
        order << what;
    };
    PhotoLibrary* raw = library.get();
    for (const QString& title : {QStringLiteral("one"), QStringLiteral("two")})
        library->performChanges([title](PhotoChangeRequests& c) { c.createAlbum(title); },
                                [raw, title, note](bool, const QString&) {
                                    note(title);
                                    // Each completion starts a follow-up change of its own.
                                    // waitUntilIdle() below must wait for these follow-up changes
                                    // as well.
                                    raw->performChanges([title](PhotoChangeRequests& c) { c.createAlbum(title + QStringLiteral(" again")); },
                                                        [title, note](bool, const QString&) { note(title + QStringLiteral(" again")); });
                                });
    library->waitUntilIdle();
    // Four notes: each title and its "again" follow-up.
    ASSERT_EQ(order.size(), 4);
    EXPECT_LT(order.indexOf("one"), order.indexOf("two"));
    EXPECT_LT(order.indexOf("one"), order.indexOf("one again"));
    EXPECT_LT(order.indexOf("two"), order.indexOf("two again"));
    // Albums are made in the same order as the completions note them, so the album list equals the
    // notes.
    EXPECT_EQ(titles(library->albums()), order);
}

// Gives the two parameter values readable names in the test output.
INSTANTIATE_TEST_SUITE_P(BothLibraries, PhotoLibraryTest, ::testing::Values(Kind::Memory, Kind::Folder),
                         [](const auto& info) { return info.param == Kind::Memory ? "InMemory" : "InAFolder"; });

}  // namespace
