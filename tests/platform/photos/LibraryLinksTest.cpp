// Links in and around a folder-backed library: a link above the library or at the library folder
// is where the person put it; a link at any folder inside it, or at its index, refuses the change
// and nothing outside the library changes.
#include "platform/photos/PhotoLibrary.h"

#include "support/LinkTraps.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using korv::platform::PhotoChangeRequests;
using korv::platform::PhotoLibrary;
using korv::test::treeListing;

namespace {

class LibraryLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(outside());
        write(outside() + QStringLiteral("/mine.txt"), "the person's own");
        m_photo = path(QStringLiteral("IMG_1.jpg"));
        write(m_photo, "picture bytes");
    }

    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString outside() const { return path(QStringLiteral("outside")); }
    QString photo() const { return m_photo; }

    static void write(const QString& at, const QByteArray& bytes)
    {
        QFile out(at);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Runs one change on the library; its error, empty when it succeeded.
    static QString change(PhotoLibrary& library, const PhotoLibrary::ChangeBlock& block)
    {
        auto error = std::make_shared<QString>();
        library.performChanges(block, [error](bool ok, const QString& text) {
            *error = ok ? QString() : (text.isEmpty() ? QStringLiteral("failed without words") : text);
        });
        library.waitUntilIdle();
        return *error;
    }

private:
    QTemporaryDir m_dir;
    QString m_photo;
};

TEST_F(LibraryLinksTest, ALinkAtAFolderOfTheLibraryOrAtItsIndexRefusesTheChangeAndNothingOutsideChanges)
{
    struct Case {
        const char* name;
        // Lays the link in the library (root) before the change, pointing at `outside`.
        std::function<void(const QString& root, const QString& outside)> prepare;
        // The import goes into a new album "Z" (empty), or into the album of this title made before.
        const char* album;
        // The link laid while the change is prepared, at the new photo's own folder.
        bool linkAtPhotoFolder;
        const char* refusal;
    };
    const auto link = [](const QString& target, const QString& at) { ASSERT_TRUE(QFile::link(target, at)); };
    const Case cases[] = {
        {"originals", [&](const QString& root, const QString& out) { link(out, root + "/originals"); }, "", false,
         "The library\u2019s folder \u201c%1/originals\u201d is a link; the change is refused."},
        {"a photo's folder", [](const QString& root, const QString&) { QDir().mkpath(root + "/originals"); }, "", true,
         "The library\u2019s folder \u201c%1/originals/%2\u201d is a link; the change is refused."},
        {"Albums",
         [&](const QString& root, const QString& out) {
             ASSERT_TRUE(QDir(root + "/Albums").removeRecursively());
             link(out, root + "/Albums");
         },
         "", false,
         "The library\u2019s album folder \u201c%1/Albums\u201d is a link; the change is refused."},
        {"an album's folder",
         [&](const QString& root, const QString& out) {
             ASSERT_TRUE(QDir(root + "/Albums/Trip").removeRecursively());
             link(out, root + "/Albums/Trip");
         },
         "Trip", false, "The library\u2019s album folder \u201c%1/Albums/Trip\u201d is a link; the change is refused."},
        {"the index",
         [&](const QString& root, const QString& out) {
             ASSERT_TRUE(QFile::remove(root + "/.library.sqlite"));
             link(out + "/mine.txt", root + "/.library.sqlite");
         },
         "", false,
         "The library index \u201c%1/.library.sqlite\u201d cannot be opened: it is a link, which is never followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = path(QStringLiteral("Library %1").arg(QString::fromUtf8(c.name)));
        QString album;
        {
            // The library as it was before the link was laid: its index, and the album "Trip".
            const std::shared_ptr<PhotoLibrary> earlier = PhotoLibrary::openFolder(root);
            EXPECT_EQ(change(*earlier, [&](PhotoChangeRequests& r) { album = r.createAlbum(QStringLiteral("Trip")); }),
                      QString());
        }
        c.prepare(root, outside());
        const QStringList before = treeListing(outside());

        const std::shared_ptr<PhotoLibrary> library = PhotoLibrary::openFolder(root);
        QString imported;
        const QString error = change(*library, [&](PhotoChangeRequests& r) {
            const QString into = *c.album ? album : r.createAlbum(QStringLiteral("Z"));
            imported = r.createAssetFromFile(photo());
            r.addAssets(into, {imported});
            if (c.linkAtPhotoFolder)
                link(outside(), root + QStringLiteral("/originals/") + imported);
        });

        EXPECT_EQ(error, QString::fromUtf8(c.refusal).replace(QStringLiteral("%1"), root).replace(QStringLiteral("%2"), imported));
        EXPECT_EQ(treeListing(outside()), before);
        EXPECT_FALSE(library->asset(imported).has_value());
    }
}

TEST_F(LibraryLinksTest, ALibraryBehindALinkedParentOrItselfALinkTakesChangesAsThroughItsRealPath)
{
    struct Case {
        const char* name;
        const char* real;    // where the library's files really lie
        const char* linked;  // the link that is made
        const char* target;  // what that link points at
        const char* given;   // the library folder as the person set it
    };
    const Case cases[] = {
        {"a linked parent", "real/Pictures/Korvalume Library", "Pictures", "real/Pictures",
         "Pictures/Korvalume Library"},
        {"a linked grandparent", "deep/home/Pictures/Korvalume Library", "home", "deep/home",
         "home/Pictures/Korvalume Library"},
        {"a linked library folder", "kept/Korvalume Library", "Library", "kept/Korvalume Library", "Library"},
        // The system marks a removed folder's name so; this one is really called that.
        {"a library folder named like a removed one", "named/Library (deleted)", "Named", "named",
         "Named/Library (deleted)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(c.real))));
        ASSERT_TRUE(QFile::link(path(QString::fromUtf8(c.target)), path(QString::fromUtf8(c.linked))));
        const QString real = path(QString::fromUtf8(c.real));

        const std::shared_ptr<PhotoLibrary> library = PhotoLibrary::openFolder(path(QString::fromUtf8(c.given)));
        QString imported;
        QString album;
        EXPECT_EQ(change(*library, [&](PhotoChangeRequests& r) {
                      album = r.createAlbum(QStringLiteral("Z"));
                      imported = r.createAssetFromFile(photo());
                      r.addAssets(album, {imported});
                  }),
                  QString());

        EXPECT_EQ(library->members(album), QStringList{imported});
        EXPECT_EQ(library->assetBytes(imported), QByteArray("picture bytes"));
        EXPECT_TRUE(QFileInfo(real + QStringLiteral("/.library.sqlite")).isFile());
        QFile stored(real + QStringLiteral("/originals/") + imported + QStringLiteral("/IMG_1.jpg"));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), QByteArray("picture bytes"));
        EXPECT_EQ(QFileInfo(real + QStringLiteral("/Albums/Z/IMG_1.jpg")).symLinkTarget(), stored.fileName());
        // The same library through its real path reads what was kept.
        EXPECT_EQ(PhotoLibrary::openFolder(real)->members(album), QStringList{imported});
    }
}

}  // namespace
