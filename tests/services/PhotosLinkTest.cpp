// The photo library's link: the album list, album lookup and creation, and uploads that change
// only their own copy, checked with exiftool and sha256.
#include "support/QtPrinters.h"
#include "platform/log/Log.h"
#include "platform/paths/AppFolders.h"
#include "platform/paths/ScratchFolder.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/ArrayController.h"
#include "platform/ui/UserDefaults.h"
#include "services/cPhotosLink.h"
#include "services/cToolBox.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using korv::platform::Log;
using korv::platform::PhotoAlbum;
using korv::platform::PhotoAsset;
using korv::platform::PhotoLibrary;
using korv::test::exiftoolRead;
using korv::test::sha256;
using Result = cPhotosLink::UploadResult;

namespace {

// Collects the album names of the rows in row order, which is the order the list shows.
QStringList names(const QList<QVariantMap>& rows)
{
    QStringList found;
    for (const QVariantMap& row : rows)
        found << row.value(QStringLiteral("photosAlbumName")).toString();
    return found;
}

// exiftool gives one value as a scalar and several as an array; both become a string list, and a
// missing tag becomes an empty list.
QStringList jsonList(const QJsonValue& value)
{
    QStringList found;
    if (value.isArray())
        for (const QJsonValue& item : value.toArray())
            found << item.toVariant().toString();
    else if (!value.isUndefined())
        found << value.toVariant().toString();
    return found;
}

// Each test gets its own temporary folder holding an on-disk library, plus a log sink that records
// every line together with whether the main thread wrote it.
class PhotosLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The scratch folder of this test process starts empty.
        QDir(scratch()).removeRecursively();
        library = PhotoLibrary::openFolder(libraryRoot());
        link.setLibrary(library);
        // Uploads log from other threads, so the sink appends under m_lock. m_lines and
        // m_mainThread grow together, so index i of one describes line i of the other. The sink
        // being replaced is kept for TearDown.
        m_previousSink = Log::setSink([this](Log::Stream, const QString& text) {
            const std::lock_guard lock(m_lock);
            m_lines << text;
            m_mainThread << (QThread::currentThread() == QCoreApplication::instance()->thread());
        });
    }
    void TearDown() override
    {
        // Pending changes are awaited before the old sink comes back, so every line logged by this
        // test's changes reaches this fixture's sink.
        link.waitForPendingChanges();
        Log::setSink(std::move(m_previousSink));
    }

    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString libraryRoot() const { return path(QStringLiteral("Library")); }
    static QString scratch() { return cToolBox::hGetTempDir(); }
    // The camera JPEG of the fixtures with a caption of its own.
    QString camera(const QString& relative, int width = 160, int height = 120)
    {
        const QString at = path(relative);
        // The folder is made first because the relative path may name one, as in in1/IMG_1.jpg.
        QDir().mkpath(QFileInfo(at).path());
        korv::test::makeCameraJpeg(at, width, height);
        // The upload is never given a caption, so tests can check that this one survives into the
        // library's copy.
        korv::test::exiftoolWrite(at, {QStringLiteral("-IPTC:Caption-Abstract=Old caption")});
        return at;
    }

    // Uploads and waits for every change the upload started.
    Result upload(const QString& photo, const QString& album, const QString& keywords = QString(),
                  const QString& title = QString(), const QString& description = QString(),
                  const QString& favourite = QStringLiteral("0"))
    {
        // The completion may run later on another thread, so it writes into shared storage that
        // the lambda keeps alive rather than into locals of this call.
        auto result = std::make_shared<std::optional<Result>>();
        auto onMainThread = std::make_shared<bool>(true);
        link.uploadToPhotos(photo, album, keywords, title, description, favourite, [result, onMainThread](Result r) {
            *result = r;
            *onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        link.waitForPendingChanges();
        // The completion must have run by the time waitForPendingChanges returns.
        EXPECT_TRUE(result->has_value());
        // Completions are counted so tests can require that none runs on the main thread.
        completionsOnMainThread += *onMainThread ? 1 : 0;
        // A missing result reads as NotImported, after the failure above has been reported.
        return result->value_or(Result::NotImported);
    }
    QString onlyAlbum(const QString& title) const
    {
        QStringList found;
        for (const PhotoAlbum& album : library->albums())
            if (album.title == title)
                found << album.localIdentifier;
        // Exactly one album with the title must exist; when there is none, the empty string is
        // answered.
        EXPECT_EQ(found.size(), 1) << title.toStdString();
        return found.value(0);
    }
    QStringList lines()
    {
        const std::lock_guard lock(m_lock);
        return m_lines;
    }
    // Log lines written on the main thread.
    QStringList mainThreadLines()
    {
        const std::lock_guard lock(m_lock);
        QStringList found;
        for (int i = 0; i < int(m_lines.size()); ++i)
            if (m_mainThread[i])
                found << m_lines[i];
        return found;
    }
    static QStringList scratchItems()
    {
        // Hidden entries count too, so nothing an upload leaves in scratch escapes notice.
        return QDir(scratch()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::shared_ptr<PhotoLibrary> library;
    cPhotosLink link;
    int completionsOnMainThread = 0;

private:
    QTemporaryDir m_dir;
    std::mutex m_lock;
    QStringList m_lines;
    QList<bool> m_mainThread;
    Log::Sink m_previousSink;
};

TEST_F(PhotosLink, TheAlbumListShowsEveryAlbumSortedAsAFileManagerSortsNames)
{
    struct Case {
        QStringList titles;
        QStringList shown;
    };
    // Runs of digits compare by value and letters compare without case, so "album 2" precedes
    // "Album 10", and both "a9" and "a09x" precede "a10". "B" comes before "b" when only case
    // differs, and an empty title sorts first.
    const QList<Case> cases{
        {{"Album 10", "album 2", "Album 1"}, {"Album 1", "album 2", "Album 10"}},
        {{"Trip 2024-10", "trip 2024-9", "Trip 2023"}, {"Trip 2023", "trip 2024-9", "Trip 2024-10"}},
        {{"b", "B", "a10", "a9", "a09x"}, {"a9", "a09x", "a10", "B", "b"}},
        {{"Zoo", "", "zebra"}, {"", "zebra", "Zoo"}},
    };
    int pictureLoads = 0;
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // imageNamed is replaced so the test sees each picture load; one fill must load Album.tiff
    // once, not once per row.
    link.imageNamed = [&](const QString& name) {
        EXPECT_EQ(name, QStringLiteral("Album.tiff"));
        ++pictureLoads;
        return picture;
    };
    QTableWidget table;
    table.setColumnCount(1);
    link.setMyPhotosTableView(&table);
    for (const Case& c : cases) {
        // Each case gets a fresh in-memory library, so albums from earlier cases do not mix in.
        link.setLibrary(PhotoLibrary::inMemory());
        // The first title of each case becomes a shared album and the rest become regular ones,
        // and all of them must be listed.
        for (int i = 0; i < int(c.titles.size()); ++i)
            link.library()->addAlbumForTesting(c.titles[i], i == 0 ? PhotoAlbum::Subtype::Shared : PhotoAlbum::Subtype::Regular);
        pictureLoads = 0;
        link.hGetAllAlbums(nullptr);
        const QList<QVariantMap> rows = link.theApplePhotosData()->arrangedObjects();
        EXPECT_EQ(names(rows), c.shown);
        EXPECT_EQ(pictureLoads, 1);
        ASSERT_EQ(table.rowCount(), int(c.shown.size()));
        for (int row = 0; row < table.rowCount(); ++row) {
            EXPECT_EQ(table.item(row, 0)->text(), c.shown[row]);
            // Every row shows the same info text and picture, whatever its album's subtype.
            EXPECT_EQ(rows[row].value(QStringLiteral("photosAlbumInfo")).toString(), QStringLiteral("Album"));
            EXPECT_EQ(rows[row].value(QStringLiteral("photosAlbumType")).value<QImage>(), picture);
        }
    }
    // The selected row names the album of an upload; none selected names none.
    EXPECT_EQ(link.selectedAlbumTitle(), QString());
    // After the last case the rows are "", "zebra" and "Zoo", so selecting row 1 names "zebra".
    table.selectRow(1);
    EXPECT_EQ(link.selectedAlbumTitle(), QStringLiteral("zebra"));
}

TEST_F(PhotosLink, AnUploadChangesOnlyItsCopyWhichTheLibraryKeepsWithThePanelsEntries)
{
    struct Case {
        const char* favourite;
        bool marked;
    };
    int number = 0;
    // Only "1" marks the asset as a favourite; "0" and "-1" both leave it unmarked.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"-1", false}}) {
        // Each photo sits in its own folder: in1/IMG_1.jpg, in2/IMG_2.jpg and in3/IMG_3.jpg.
        const QString photo = camera(QStringLiteral("in%1/IMG_%1.jpg").arg(++number));
        const QString before = sha256(photo);
        ASSERT_EQ(upload(photo, QStringLiteral("Trip"), QStringLiteral("a; b"), QStringLiteral("T"), QString(),
                         QString::fromLatin1(c.favourite)),
                  Result::Imported);
        // The original must hash as before, because the entries go into the copy only.
        EXPECT_EQ(sha256(photo), before) << c.favourite;

        const QString trip = onlyAlbum(QStringLiteral("Trip"));
        // The album's last member is taken as the asset this pass just uploaded.
        const QString assetId = library->members(trip).last();
        const PhotoAsset asset = *library->asset(assetId);
        EXPECT_EQ(asset.fileName, QFileInfo(photo).fileName());
        EXPECT_EQ(asset.favorite, c.marked) << c.favourite;
        const QJsonObject tags = exiftoolRead(asset.filePath);
        // The keywords are trimmed, as the metadata panel's are.
        EXPECT_EQ(jsonList(tags.value(QStringLiteral("IPTC:Keywords"))), (QStringList{"a", "b"}));
        EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("T"));
        // No description was given, so the caption put in by camera() must stay.
        EXPECT_EQ(tags.value(QStringLiteral("IPTC:Caption-Abstract")).toString(), QStringLiteral("Old caption"));
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
        // Equal page digests mean the copy differs from the photo only in its metadata.
        EXPECT_EQ(korv::test::pageDigests(asset.filePath), korv::test::pageDigests(photo));
        // The album's folder in the library shows the photo.
        const QString shown = libraryRoot() + QStringLiteral("/Albums/Trip/") + asset.fileName;
        EXPECT_EQ(QFileInfo(shown).symLinkTarget(), asset.filePath);
    }
    // Three uploads share one Trip album, so later uploads reuse the album the first one made, as
    // the single creation line below confirms.
    EXPECT_EQ(library->members(onlyAlbum(QStringLiteral("Trip"))).size(), 3);
    // After successful uploads, nothing of their copies is left in scratch.
    EXPECT_TRUE(scratchItems().isEmpty()) << scratchItems().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(completionsOnMainThread, 0);
    const QStringList logged = lines();
    EXPECT_EQ(logged.count(QStringLiteral("Successfully created album: Trip")), 1);
    // This line is logged for every import, including those whose favourite flag was "0" or "-1".
    EXPECT_EQ(logged.count(QStringLiteral("Image added to Photos library and marked as favorite")), 3);
    EXPECT_EQ(logged.count(QStringLiteral("Comment added successfully")), 3);
    // No log line from an upload may come from the main thread.
    EXPECT_TRUE(mainThreadLines().isEmpty()) << mainThreadLines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PhotosLink, TheAlbumIsTheFirstRegularOneOfTheTitleOrANewOne)
{
    // The library starts with three regular albums, two of them titled Garden, beside one shared
    // album and one synced album.
    const QString sharedOnly = library->addAlbumForTesting(QStringLiteral("Family"), PhotoAlbum::Subtype::Shared);
    library->addAlbumForTesting(QStringLiteral("Phone"), PhotoAlbum::Subtype::Synced);
    const QString first = library->addAlbumForTesting(QStringLiteral("Garden"), PhotoAlbum::Subtype::Regular);
    const QString second = library->addAlbumForTesting(QStringLiteral("Garden"), PhotoAlbum::Subtype::Regular);
    const QString lower = library->addAlbumForTesting(QStringLiteral("garden"), PhotoAlbum::Subtype::Regular);
    struct Case {
        const char* title;
        int regularAlbumsAfter;
    };
    // Neither a shared nor a synced album is used, so Family and Phone each get a new regular
    // album (3 becomes 4, then 5). Garden goes into the first of its two albums, garden matches
    // only its own case, and the trailing blank of "Garden " makes a sixth album.
    const Case cases[] = {{"Family", 4}, {"Phone", 5}, {"Garden", 5}, {"garden", 5}, {"Garden ", 6}};
    int number = 0;
    for (const Case& c : cases) {
        const QString photo = camera(QStringLiteral("p%1.jpg").arg(++number));
        ASSERT_EQ(upload(photo, QString::fromUtf8(c.title)), Result::Imported) << c.title;
        EXPECT_EQ(library->albums(PhotoAlbum::Subtype::Regular).size(), c.regularAlbumsAfter) << c.title;
    }
    EXPECT_TRUE(library->members(sharedOnly).isEmpty());
    EXPECT_EQ(library->members(first).size(), 1);
    EXPECT_TRUE(library->members(second).isEmpty());
    EXPECT_EQ(library->members(lower).size(), 1);
    const QList<PhotoAlbum> regular = library->albums(PhotoAlbum::Subtype::Regular);
    // The new albums follow the three made before, at positions 3 to 5.
    EXPECT_EQ(regular[3].title, QStringLiteral("Family"));
    EXPECT_EQ(regular[4].title, QStringLiteral("Phone"));
    EXPECT_EQ(regular[5].title, QStringLiteral("Garden "));
}

TEST_F(PhotosLink, WithoutAnAlbumThePhotoGoesIntoTheLibraryOutsideAnyAlbum)
{
    ASSERT_EQ(upload(camera(QStringLiteral("IMG_7.jpg")), QString()), Result::Imported);
    EXPECT_TRUE(library->albums().isEmpty());
    ASSERT_EQ(library->assets().size(), 1);
    EXPECT_EQ(library->assets().first().fileName, QStringLiteral("IMG_7.jpg"));
}

TEST_F(PhotosLink, FailuresAreLoggedInTheirWordsAndTold)
{
    struct Case {
        PhotoLibrary::ChangeKind kind;
        Result result;
        const char* line;
        bool copyLeft;
        int assets;
    };
    // A failed import leaves no asset and leaves its copy behind. A failed favourite mark still
    // leaves the imported asset and answers NotMarkedFavourite. A failed album creation still
    // imports the photo, outside any album.
    const Case cases[] = {
        {PhotoLibrary::ChangeKind::Import, Result::NotImported,
         "Failed to add image to Photos library and mark as favorite: disk full", true, 0},
        {PhotoLibrary::ChangeKind::Favorite, Result::NotMarkedFavourite, "Failed to add comment: disk full", false, 1},
        {PhotoLibrary::ChangeKind::AlbumCreation, Result::Imported, "Error creating album: disk full", false, 1},
    };
    int number = 0;
    for (const Case& c : cases) {
        // Each case gets a fresh in-memory library and an empty scratch folder, so one case's
        // failure or leftover copy does not reach the next.
        link.setLibrary(library = PhotoLibrary::inMemory());
        QDir(scratch()).removeRecursively();
        // Every change of this kind fails with the given reason, which ends the logged line.
        library->failChanges(c.kind, QStringLiteral("disk full"));
        const QString photo = camera(QStringLiteral("f%1/IMG_1.jpg").arg(++number));
        const QString before = sha256(photo);
        EXPECT_EQ(upload(photo, QStringLiteral("Trip"), QStringLiteral("k"), QString(), QString(), QStringLiteral("1")),
                  c.result)
            << c.line;
        EXPECT_TRUE(lines().contains(QString::fromUtf8(c.line))) << lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(library->assets().size(), c.assets) << c.line;
        EXPECT_EQ(sha256(photo), before);
        // A failed import leaves its copy, let go of, for the scratch folder's next clean-up.
        const QStringList left = scratchItems();
        EXPECT_EQ(left.size(), c.copyLeft ? 1 : 0) << c.line;
        // The copy left behind sits in one upload folder inside the scratch item, under the
        // photo's own name.
        if (c.copyLeft && !left.isEmpty()) {
            const QDir held(scratch() + QLatin1Char('/') + left.first());
            const QStringList uploads = held.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            ASSERT_EQ(uploads.size(), 1);
            EXPECT_TRUE(QFileInfo::exists(held.filePath(uploads.first() + QStringLiteral("/IMG_1.jpg"))));
            // The copy is no longer held, so removeUnheldScratchItems removes exactly that one
            // item.
            EXPECT_EQ(korv::platform::removeUnheldScratchItems(), 1);
            EXPECT_TRUE(scratchItems().isEmpty());
        }
    }
    // Without its album the photo went in all the same, outside any album.
    EXPECT_TRUE(library->albums().isEmpty());
    EXPECT_EQ(completionsOnMainThread, 0);
}

TEST_F(PhotosLink, WithoutACopyNothingIsUploadedAndThePhotoStaysAsItWas)
{
    const QString photo = camera(QStringLiteral("IMG_8.jpg"));
    const QString before = sha256(photo);
    // A file where the scratch folder belongs: no copy can be made.
    QDir().mkpath(QFileInfo(scratch()).path());
    {
        // The parent folder is made so the blocking file can be created where the scratch folder
        // would be, and the QFile closes when this block ends, before the upload runs.
        QFile blocker(scratch());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const Result result = upload(photo, QStringLiteral("Trip"), QStringLiteral("a"), QStringLiteral("T"),
                                 QStringLiteral("D"), QStringLiteral("1"));
    // The blocker is removed before the checks, so a failing ASSERT below cannot leave it in place
    // for later tests.
    QFile::remove(scratch());
    EXPECT_EQ(result, Result::NotCopied);
    EXPECT_EQ(sha256(photo), before);
    EXPECT_TRUE(library->assets().isEmpty());
    EXPECT_TRUE(library->albums().isEmpty());
    // Only the refusal is logged, because with no copy neither album creation nor import is tried.
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines().first().startsWith(photo + QStringLiteral(": not added to the photo library")));

    // A photo that is gone has nothing to copy either.
    EXPECT_EQ(upload(path(QStringLiteral("gone.jpg")), QString()), Result::NotCopied);
    EXPECT_TRUE(library->assets().isEmpty());
}

// A Photoshop file named as a JPEG whose image resources and first resource state more bytes than
// it holds: the entries cannot go into its copy, which a log line says, and the upload goes on
// with the copy as it is; the photo stays as it was.
TEST_F(PhotosLink, APhotoWhoseLengthsLieGoesUpWithoutItsEntriesAndTheProgramGoesOn)
{
    const QString photo = path(QStringLiteral("lying.jpg"));
    korv::test::makeLyingPhotoshop(photo, 0x7FFFFFF0);
    const QString before = sha256(photo);
    // The entries cannot be written, yet the copy is still imported.
    EXPECT_EQ(upload(photo, QString(), QStringLiteral("a"), QStringLiteral("T")), Result::Imported);
    EXPECT_EQ(sha256(photo), before);
    const QStringList logged = lines();
    // There must be exactly one refusal line, with the same prefix the metadata writers use when a
    // file cannot be written.
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const QString& line) { return line.startsWith("lying.jpg: metadata not written, "); }),
              1)
        << logged.join(QLatin1Char('\n')).toStdString();
    // Scratch is emptied even though the metadata step failed.
    EXPECT_TRUE(scratchItems().isEmpty()) << scratchItems().join(QLatin1Char(' ')).toStdString();
}

TEST_F(PhotosLink, DeniedAccessFailsEveryChangeWithALogLine)
{
    link.setLibrary(library = PhotoLibrary::inMemory(PhotoLibrary::Authorization::Denied));
    const QString photo = camera(QStringLiteral("IMG_9.jpg"));
    // Denied access still lets the upload try each change, so it logs the album and import
    // failures and answers NotImported.
    EXPECT_EQ(upload(photo, QStringLiteral("Trip")), Result::NotImported);
    link.createAlbumWithName(QStringLiteral("Holiday"));
    link.addPhotoAsFavorite(QImage(2, 2, QImage::Format_RGB32));
    link.waitForPendingChanges();
    const QString denied = PhotoLibrary::deniedError();
    // The upload tries the album before the import, and the two direct calls follow in the order
    // they were made.
    EXPECT_EQ(lines(), (QStringList{"Error creating album: " + denied,
                                    "Failed to add image to Photos library and mark as favorite: " + denied,
                                    "Error creating album: " + denied, "Error adding photo as favorite: " + denied}));
    EXPECT_TRUE(library->albums().isEmpty());
    EXPECT_TRUE(library->assets().isEmpty());
}

TEST_F(PhotosLink, UploadsOfABatchMakeAMissingAlbumOnceAndKeepSameNamedPhotosApart)
{
    // Each change is held back a little so changes are still pending while later uploads start,
    // which lets the test see whether Trip gets made twice.
    library->delayChanges(std::chrono::milliseconds(2));
    // Batch photos are 88 to 120 wide in steps of 8, all 60 high, and the two IMG_1.jpg from other
    // folders are 200x100 and 100x200, so every source has its own size.
    QStringList photos;
    for (int i = 1; i <= 5; ++i)
        photos << camera(QStringLiteral("batch/IMG_%1.jpg").arg(i), 80 + 8 * i, 60);
    // Two photos of one name from two folders.
    photos << camera(QStringLiteral("one/IMG_1.jpg"), 200, 100) << camera(QStringLiteral("two/IMG_1.jpg"), 100, 200);
    // There is one slot per photo, filled through the index each callback captures; it is shared
    // so the callbacks write into storage that outlives the loop.
    auto results = std::make_shared<std::vector<std::optional<Result>>>(photos.size());
    // The counter is atomic because callbacks may run on different threads at once.
    auto mainThreadAnswers = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < int(photos.size()); ++i)
        link.uploadToPhotos(photos[i], QStringLiteral("Trip"), QString(), QStringLiteral("T"), QString(),
                            QStringLiteral("1"), [results, mainThreadAnswers, i](Result result) {
                                (*results)[i] = result;
                                if (QThread::currentThread() == QCoreApplication::instance()->thread())
                                    ++*mainThreadAnswers;
                            });
    link.waitForPendingChanges();
    for (const std::optional<Result>& result : *results)
        EXPECT_EQ(result, Result::Imported);
    EXPECT_EQ(*mainThreadAnswers, 0);

    ASSERT_EQ(library->albums().size(), 1);
    const QStringList members = library->members(onlyAlbum(QStringLiteral("Trip")));
    ASSERT_EQ(members.size(), 7);
    // Each asset holds its own picture, the two IMG_1.jpg of other folders included.
    QStringList sizes;
    for (const QString& id : members)
        sizes << korv::test::identify(library->asset(id)->filePath, QStringLiteral("%wx%h"));
    QStringList expected;
    for (const QString& photo : photos)
        expected << korv::test::identify(photo, QStringLiteral("%wx%h"));
    // Both lists are sorted so the check does not depend on member order.
    sizes.sort();
    expected.sort();
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(lines().count(QStringLiteral("Successfully created album: Trip")), 1);
    EXPECT_TRUE(mainThreadLines().isEmpty()) << mainThreadLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(scratchItems().isEmpty());
    // Seven entries in the album's folder show that the two same-named photos did not overwrite
    // each other there.
    EXPECT_EQ(QDir(libraryRoot() + QStringLiteral("/Albums/Trip")).entryList(QDir::System | QDir::Files).size(), 7);
}

TEST_F(PhotosLink, AnAlbumMadeByNameFillsTheListAgainOnTheMainThread)
{
    link.createAlbumWithName(QStringLiteral("Holiday"));
    link.waitForPendingChanges();
    // Creation is logged at once, but the list is filled only when the main thread's events run.
    EXPECT_EQ(lines(), QStringList{"Successfully created album: Holiday"});
    EXPECT_EQ(link.theApplePhotosData()->count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(link.theApplePhotosData()->arrangedObjects()), QStringList{"Holiday"});

    // An empty picture is refused with a reason, and the green one is added.
    link.addPhotoAsFavorite(QImage());
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::green);
    link.addPhotoAsFavorite(picture);
    link.waitForPendingChanges();
    EXPECT_EQ(lines().mid(1), (QStringList{"Error adding photo as favorite: The picture cannot be kept: it is empty",
                                           "Successfully added photo as favorite"}));
    ASSERT_EQ(library->assets().size(), 1);
    // The added photo is kept, but it is not marked as a favourite.
    EXPECT_FALSE(library->assets().first().favorite);
}

TEST(PhotosLinkSettings, TheLibraryLivesInThePicturesFolderUnlessASettingNamesAnotherAndCanBeDenied)
{
    korv::platform::UserDefaults& settings = korv::platform::UserDefaults::standard();
    // Both settings are removed so the defaults apply, and they are removed again at the end so
    // later tests also see the defaults.
    settings.removeObjectForKey(QStringLiteral("PhotoLibraryFolder"));
    settings.removeObjectForKey(QStringLiteral("PhotoLibraryAccess"));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_TRUE(pictures.startsWith(QDir::homePath()));
    // Without a setting, the library folder is a fixed name under the user's Pictures location.
    EXPECT_EQ(cPhotosLink::libraryFolder(), pictures + QStringLiteral("/Korvalume Library"));
    {
        // Each link is made in its own scope and reads the settings as they stand when it is
        // built.
        cPhotosLink link;
        EXPECT_EQ(link.library()->rootFolder(), pictures + QStringLiteral("/Korvalume Library"));
        EXPECT_EQ(link.library()->authorization(), PhotoLibrary::Authorization::Authorized);
    }
    QTemporaryDir elsewhere;
    // setString takes the value first and the key second.
    settings.setString(elsewhere.path(), QStringLiteral("PhotoLibraryFolder"));
    settings.setString(QStringLiteral("denied"), QStringLiteral("PhotoLibraryAccess"));
    {
        cPhotosLink link;
        EXPECT_EQ(link.library()->rootFolder(), elsewhere.path());
        EXPECT_EQ(link.library()->authorization(), PhotoLibrary::Authorization::Denied);
    }
    settings.removeObjectForKey(QStringLiteral("PhotoLibraryFolder"));
    settings.removeObjectForKey(QStringLiteral("PhotoLibraryAccess"));
}

}  // namespace
