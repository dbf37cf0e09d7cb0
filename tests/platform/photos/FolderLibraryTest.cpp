// The folder a library keeps: its index, the photos' files and the album folders of links.
#include "platform/photos/PhotoLibrary.h"

#include "support/QtPrinters.h"
#include "support/LinkTraps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using korv::platform::PhotoAlbum;
using korv::platform::PhotoChangeRequests;
using korv::platform::PhotoLibrary;
using korv::test::treeListing;

namespace {

// Gives "<unreadable>" when the file cannot be opened. A missing file then fails a comparison with
// a visible marker instead of matching empty bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The text a symbolic link holds, as written.
QString linkContent(const QString& link)
{
    char buffer[4096];
    // readlink adds no terminating NUL, so only the returned size is used. A failure, such as a
    // path that is not a link, gives an empty string.
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(buffer, size));
}

// Each test gets a fresh temporary folder, and the library is opened on "Korvalume Library" inside
// it before that folder exists.
class FolderLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        library = PhotoLibrary::openFolder(root());
    }

    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString root() const { return path(QStringLiteral("Korvalume Library")); }
    // Makes the parent folders first and returns the full path. A failed open is an EXPECT, so the
    // test goes on and fails later on the missing bytes.
    QString file(const QString& relative, const QByteArray& bytes)
    {
        const QString at = path(relative);
        QDir().mkpath(QFileInfo(at).path());
        QFile out(at);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return at;
    }
    // Runs one change; its error, empty when it succeeded.
    QString change(const PhotoLibrary::ChangeBlock& block, std::shared_ptr<PhotoLibrary> on = nullptr)
    {
        // The callback holds its own reference to the string, so it stays valid whenever the
        // callback runs. waitUntilIdle comes before the read so the result is in place. An empty
        // text on failure becomes "failed without words", so a failure never reads as success.
        auto error = std::make_shared<QString>();
        (on ? on : library)->performChanges(block, [error](bool ok, const QString& text) {
            *error = ok ? QString() : (text.isEmpty() ? QStringLiteral("failed without words") : text);
        });
        (on ? on : library)->waitUntilIdle();
        return *error;
    }
    QString makeAlbum(const QString& title)
    {
        QString id;
        // The id is the one createAlbum assigned inside the change; if the change fails the EXPECT
        // marks the test and the id may be empty.
        EXPECT_EQ(change([&id, title](PhotoChangeRequests& c) { id = c.createAlbum(title); }), QString());
        return id;
    }
    QString import(const QString& file, const QString& albumId)
    {
        QString id;
        // The assignment inside the braces records the new asset's id while passing it to
        // addAssets, so the photo is created and joined to the album in one change.
        EXPECT_EQ(change([&](PhotoChangeRequests& c) { c.addAssets(albumId, {id = c.createAssetFromFile(file)}); }),
                  QString());
        return id;
    }
    QStringList albumFolders() const
    {
        // QDir::System also lists broken links, so a link into nowhere still shows. Sorting by
        // name makes the lists comparable.
        return QDir(root() + QStringLiteral("/Albums")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    // Shared, so a test can reset it to close the library before opening the same folder again.
    std::shared_ptr<PhotoLibrary> library;

private:
    QTemporaryDir m_dir;
};

TEST_F(FolderLibraryTest, NothingIsMadeInTheFolderBeforeTheFirstChange)
{
    EXPECT_TRUE(library->albums().isEmpty());
    EXPECT_TRUE(library->assets().isEmpty());
    EXPECT_FALSE(library->asset(QStringLiteral("x")).has_value());
    // Reading the empty library left the root absent; the first change below creates it along with
    // the index.
    EXPECT_FALSE(QFileInfo::exists(root()));
    makeAlbum(QStringLiteral("Trip"));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/.library.sqlite")));
    EXPECT_EQ(library->rootFolder(), root());
}

TEST_F(FolderLibraryTest, PhotosLieUnderTheirIdentifiersAndAlbumFoldersLinkToThem)
{
    const QString trip = makeAlbum(QStringLiteral("Trip"));
    const QString a = import(file(QStringLiteral("a/IMG_1.jpg"), "picture from a"), trip);
    const QString b = import(file(QStringLiteral("b/IMG_1.jpg"), "picture from b"), trip);

    // Each photo is copied to originals/<asset id>/<its own name>, so the two files named
    // IMG_1.jpg do not collide.
    const QString aFile = root() + QStringLiteral("/originals/") + a + QStringLiteral("/IMG_1.jpg");
    EXPECT_EQ(library->asset(a)->filePath, aFile);
    EXPECT_EQ(readAll(aFile), QByteArray("picture from a"));
    EXPECT_EQ(readAll(library->asset(b)->filePath), QByteArray("picture from b"));
    EXPECT_EQ(QFileInfo(aFile).permissions() & QFileDevice::WriteOther, 0);

    const QString albumFolder = root() + QStringLiteral("/Albums/Trip/");
    // The second link with the same name gets " 2" before the extension. It sorts first because a
    // space comes before ".".
    EXPECT_EQ(QDir(albumFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              (QStringList{"IMG_1 2.jpg", "IMG_1.jpg"}));
    // symLinkTarget gives the resolved absolute path; the link text itself is checked below to be
    // relative.
    EXPECT_EQ(QFile::symLinkTarget(albumFolder + QStringLiteral("IMG_1.jpg")), aFile);
    EXPECT_EQ(QFileInfo(albumFolder + QStringLiteral("IMG_1.jpg")).symLinkTarget(), aFile);
    // Relative links: the library can move as a whole.
    EXPECT_TRUE(QFile(albumFolder + QStringLiteral("IMG_1 2.jpg")).symLinkTarget().endsWith(b + QStringLiteral("/IMG_1.jpg")));
    const QString linkText = linkContent(albumFolder + QStringLiteral("IMG_1.jpg"));
    // From Albums/Trip, "../../" climbs to the library root.
    EXPECT_TRUE(linkText.startsWith(QStringLiteral("../../originals/"))) << linkText.toStdString();
    EXPECT_EQ(readAll(albumFolder + QStringLiteral("IMG_1 2.jpg")), QByteArray("picture from b"));

    // Adding a member twice links it once.
    EXPECT_EQ(change([&](PhotoChangeRequests& c) { c.addAssets(trip, {a}); }), QString());
    // count includes "." and "..", so 4 means the folder still holds just the two links.
    EXPECT_EQ(QDir(albumFolder).count(), 4u);
}

TEST_F(FolderLibraryTest, AlbumTitlesBecomeSafeFolderNamesNumberedWhenTaken)
{
    // Something of the person's own already lies under one of the names.
    const QString mine = file(QStringLiteral("Korvalume Library/Albums/Garden"), "my notes");
    // The shared album adds one to the album count below but takes no folder under Albums.
    library->addAlbumForTesting(QStringLiteral("Shared trip"), PhotoAlbum::Subtype::Shared);
    struct Case {
        const char* title;
        const char* folder;
    };
    // Traced: the second "Trip" becomes "Trip 2"; "/" becomes "_"; "" and ".." both become
    // "Untitled album", the second numbered 2; "Garden" is taken by the person's file, so "Garden
    // 2"; quotes and semicolons stay as written.
    const Case cases[] = {
        {"Trip", "Trip"},
        {"Trip", "Trip 2"},
        {"Summer/Winter", "Summer_Winter"},
        {"", "Untitled album"},
        {"..", "Untitled album 2"},
        {"Garden", "Garden 2"},
        {"Robert'); DROP TABLE albums;--", "Robert'); DROP TABLE albums;--"},
    };
    // The person's file keeps the name "Garden" and must be untouched afterwards.
    QStringList expected{QStringLiteral("Garden")};
    for (const Case& c : cases) {
        const QString id = makeAlbum(QString::fromUtf8(c.title));
        EXPECT_EQ(library->album(id)->title, QString::fromUtf8(c.title));
        expected << QString::fromUtf8(c.folder);
    }
    expected.sort();
    EXPECT_EQ(albumFolders(), expected);
    EXPECT_EQ(readAll(mine), QByteArray("my notes"));
    // Seven albums made here plus the shared one.
    EXPECT_EQ(library->albums().size(), 8);
}

TEST_F(FolderLibraryTest, AnotherLibraryOnTheFolderReadsWhatWasKept)
{
    const QString trip = makeAlbum(QStringLiteral("Trip"));
    const QString photo = import(file(QStringLiteral("IMG_5.jpg"), "bytes"), trip);
    EXPECT_EQ(change([&](PhotoChangeRequests& c) { c.setFavorite(photo, true); }), QString());
    library->addAlbumForTesting(QStringLiteral("Family"), PhotoAlbum::Subtype::Shared);
    // Dropping the only reference closes this library before another instance opens the folder.
    library.reset();

    const std::shared_ptr<PhotoLibrary> again = PhotoLibrary::openFolder(root());
    ASSERT_EQ(again->albums().size(), 2);
    EXPECT_EQ(again->albums(PhotoAlbum::Subtype::Shared).first().title, QStringLiteral("Family"));
    EXPECT_EQ(again->members(trip), QStringList{photo});
    EXPECT_TRUE(again->asset(photo)->favorite);
    EXPECT_EQ(again->assetBytes(photo), QByteArray("bytes"));
    // A second album of the title, made later, still gets a folder of its own.
    EXPECT_EQ(change([](PhotoChangeRequests& c) { c.createAlbum(QStringLiteral("Trip")); }, again), QString());
    // The reopened instance finds "Trip" taken and numbers the new folder "Trip 2", so the taken
    // name is found again after reopening.
    EXPECT_EQ(albumFolders(), (QStringList{"Trip", "Trip 2"}));
}

TEST_F(FolderLibraryTest, ALinkAtTheIndexsNameIsNeverFollowedAndTheChangeKeepsNothing)
{
    const QString elsewhere = file(QStringLiteral("elsewhere/notes.txt"), "not an index");
    QDir().mkpath(root());
    // The index's name is now a link to a plain text file outside the library folder.
    ASSERT_TRUE(QFile::link(elsewhere, root() + QStringLiteral("/.library.sqlite")));
    const QStringList before = treeListing(path(QString()));
    const QString photo = file(QStringLiteral("IMG_6.jpg"), "bytes");
    // Taken after the photo is written, so the later comparison shows that the failed change adds
    // nothing anywhere under the temporary folder.
    const QStringList afterPhoto = treeListing(path(QString()));

    const QString error = change([&](PhotoChangeRequests& c) { c.addAssets(c.createAlbum(QStringLiteral("T")), {c.createAssetFromFile(photo)}); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("The library index"))) << error.toStdString();
    // Nothing was written through the link.
    EXPECT_EQ(readAll(elsewhere), QByteArray("not an index"));
    EXPECT_EQ(treeListing(path(QString())), afterPhoto);
    EXPECT_FALSE(before.isEmpty());
    // The refused album is not kept in memory either.
    EXPECT_TRUE(library->albums().isEmpty());
}

TEST_F(FolderLibraryTest, ALinkOrFileAtAlbumsOrAtAnAlbumsFolderRefusesTheChangeAndNothingLeavesTheLibrary)
{
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString trip = makeAlbum(QStringLiteral("Trip"));
    const QString albums = root() + QStringLiteral("/Albums");
    const QString tripFolder = albums + QStringLiteral("/Trip");
    const QString photo = file(QStringLiteral("IMG_7.jpg"), "bytes");
    // Builds the exact message with typographic quotes; item is "a link" or "no folder".
    const auto refusal = [](const QString& at, const char* item) {
        return QStringLiteral("The library\u2019s album folder \u201c%1\u201d is %2; the change is refused.")
            .arg(at, QLatin1String(item));
    };

    // An album's folder swapped for a link to a folder outside, then for a file.
    ASSERT_TRUE(QDir(tripFolder).removeRecursively());
    // The album exists in the index, but its folder now leads outside the library.
    ASSERT_TRUE(QFile::link(outside, tripFolder));
    const auto addToTrip = [&](PhotoChangeRequests& c) { c.addAssets(trip, {c.createAssetFromFile(photo)}); };
    EXPECT_EQ(change(addToTrip), refusal(tripFolder, "a link"));
    ASSERT_TRUE(QFile::remove(tripFolder));
    file(QStringLiteral("Korvalume Library/Albums/Trip"), "a file");
    // A plain file at the folder's name is refused as well.
    EXPECT_EQ(change(addToTrip), refusal(tripFolder, "no folder"));
    // Neither refused change keeps the new photo or the membership.
    EXPECT_TRUE(library->members(trip).isEmpty());
    EXPECT_TRUE(library->assets().isEmpty());

    // "Albums" itself a link: no album is made, in the index or outside.
    ASSERT_TRUE(QDir(albums).removeRecursively());
    ASSERT_TRUE(QFile::link(outside, albums));
    EXPECT_EQ(change([](PhotoChangeRequests& c) { c.createAlbum(QStringLiteral("Garden")); }), refusal(albums, "a link"));
    // Only "Trip" remains; "Garden" was never recorded.
    EXPECT_EQ(library->albums().size(), 1);
    EXPECT_EQ(treeListing(outside), QStringList());
    // No photo was stored by any refused change.
    EXPECT_TRUE(QDir(root() + QStringLiteral("/originals")).isEmpty());
}

// Each change that fails says what failed, in words that name the cause, and a change that the
// album folders cannot show answers no "OK".
TEST_F(FolderLibraryTest, AFailedChangeNamesItsTrueCause)
{
    const QString trip = makeAlbum(QStringLiteral("Trip"));
    const QString index = root() + QStringLiteral("/.library.sqlite");
    const QString photo = file(QStringLiteral("p.jpg"), "bytes");

    // The album's folder has no free name left for the photo's link.
    const QString tripFolder = root() + QStringLiteral("/Albums/Trip");
    // Fills p.jpg and p 2.jpg through p 999.jpg with dangling links, so no name is left for the
    // new photo's link.
    for (int number = 1; number < 1000; ++number)
        ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere"),
                                tripFolder + (number == 1 ? QStringLiteral("/p.jpg") : QStringLiteral("/p %1.jpg").arg(number))));
    // The index takes the change but the link cannot be made, and the answer says both parts
    // instead of success.
    EXPECT_EQ(change([&](PhotoChangeRequests& c) { c.addAssets(trip, {c.createAssetFromFile(photo)}); }),
              QStringLiteral("The change is in the library index, but the album folders do not show all of it: The album "
                             "folder %1 cannot show p.jpg: File exists.")
                  .arg(tripFolder));
    // The membership stays in the index even though the folder does not show it.
    EXPECT_EQ(library->members(trip).size(), 1);
    // Emptied and made again so the next part starts from a usable album folder.
    ASSERT_TRUE(QDir(tripFolder).removeRecursively() && QDir().mkpath(tripFolder));

    // A link at the index's journal: the link is named.
    const QString journal = index + QStringLiteral("-journal");
    // The journal's name is a link to a path that does not exist, so anything created through the
    // link would show up there.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere-journal")), journal));
    const QString error = change([](PhotoChangeRequests& c) { c.createAlbum(QStringLiteral("Garden")); });
    EXPECT_TRUE(error.contains(journal + QStringLiteral(" is a link, which is never followed"))) << error.toStdString();
    // The target was not created, so the link was not followed.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere-journal"))));
    ASSERT_TRUE(QFile::remove(journal));

    // The index itself a link, for a library opened afterwards: the album is not said to be missing.
    ASSERT_TRUE(QFile::rename(index, path(QStringLiteral("moved.sqlite"))));
    // The index now sits behind a link, and the library opened afterwards meets it only there.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("moved.sqlite")), index));
    const std::shared_ptr<PhotoLibrary> later = PhotoLibrary::openFolder(root());
    // The error names the index link, not a missing "Trip", even though this library never read
    // the album.
    EXPECT_EQ(change([&](PhotoChangeRequests& c) { c.addAssets(trip, {c.createAssetFromFile(photo)}); }, later),
              QStringLiteral("The library index \u201c%1\u201d cannot be opened: it is a link, which is never followed")
                  .arg(index));
}

TEST_F(FolderLibraryTest, AFolderThatCannotBeMadeFailsEveryChange)
{
    // A file stands where the library folder would be made.
    file(QStringLiteral("Korvalume Library"), "a file where the folder would be");
    const QString error = change([](PhotoChangeRequests& c) { c.createAlbum(QStringLiteral("Trip")); });
    EXPECT_EQ(error, QStringLiteral("The library folder \u201c%1\u201d cannot be made.").arg(root()));
    // The failed change keeps no album in memory.
    EXPECT_TRUE(library->albums().isEmpty());
}

}  // namespace
