// A photo of the photo library edited in the host's window: the edit becomes a new photo of the
// library in the original's albums, and nothing is written beside the album's link.

#include "EditHostFixture.h"

#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/UserDefaults.h"

using namespace korv::test;
using korv::platform::PhotoLibrary;
using korv::platform::UserDefaults;

namespace {

// Each test edits a photo that lives in a library folder; the library path is set through the
// "PhotoLibraryFolder" default before the library is opened.
class EditLibraryPhoto : public EditHostWindow {
protected:
    void SetUp() override
    {
        EditHostWindow::SetUp();
        ASSERT_TRUE(m_library.isValid());
        UserDefaults::standard().setString(m_library.path(), QStringLiteral("PhotoLibraryFolder"));
        // The camera photo imported into an album "Trip" and, on its own, a second photo.
        auto library = PhotoLibrary::openFolder(m_library.path());
        bool imported = false;
        library->performChanges(
            [&](korv::platform::PhotoChangeRequests& requests) {
                const QString album = requests.createAlbum(QStringLiteral("Trip"));
                requests.addAssets(album, {requests.createAssetFromFile(photo)});
            },
            [&](bool ok, const QString&) { imported = ok; });
        // performChanges reports through its completion; waitUntilIdle lets it finish before
        // imported is read.
        library->waitUntilIdle();
        ASSERT_TRUE(imported);
        // The file the library stores for the imported photo; its digest shows it is never changed
        // by the edit.
        original = library->assets().first().filePath;
        originalDigest = sha256(original);
        // The window then opens the album's symbolic link, not the library's file.
        photo = m_library.filePath(QStringLiteral("Albums/Trip/Harbour.jpg"));
        ASSERT_TRUE(QFileInfo(photo).isSymLink());
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("PhotoLibraryFolder"));
        // The access default is removed too, since the refusal test sets it.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("PhotoLibraryAccess"));
        EditHostWindow::TearDown();
    }
    void editWithFrame()
    {
        openWindow();
        // Framing position 1 with thickness 10, then Preview, so the edited store holds an image
        // when Done is pressed; Done without a preview renders nothing.
        pick(control<QComboBox>("pubUiFramingPosition"), 1);
        type("tfUiFramingThickness", QStringLiteral("10"));
        click(control<QPushButton>("btnPreview"));
        endWith("btnDone");
    }
    QStringList albumFolder() const
    {
        // The album's folder listed with hidden and system files, so anything written beside the
        // link shows up.
        return QDir(m_library.filePath(QStringLiteral("Albums/Trip"))).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_library;
    QString original;
    QString originalDigest;
};

TEST_F(EditLibraryPhoto, TheEditBecomesANewPhotoInTheOriginalsAlbum)
{
    editWithFrame();
    EXPECT_EQ(alerts->alerts().last().message,
              QStringLiteral("The edit of Harbour.jpg went into the photo library as Harbour_edited.jpg."));
    // Done as asked: told with the information icon, not a warning.
    EXPECT_EQ(alerts->alerts().last().kind, korv::platform::AlertKind::Information);

    auto library = PhotoLibrary::openFolder(m_library.path());
    const auto assets = library->assets();
    ASSERT_EQ(assets.size(), 2);
    EXPECT_EQ(assets.last().fileName, QStringLiteral("Harbour_edited.jpg"));
    const QString album = library->albums().first().localIdentifier;
    // The album holds the original and then the edit, in that order.
    EXPECT_EQ(library->members(album), (QStringList{assets.first().localIdentifier, assets.last().localIdentifier}));
    EXPECT_EQ(identify(assets.last().filePath, QStringLiteral("%m %w %h %Q")), QStringLiteral("JPEG 1576 2088 90"));
    EXPECT_EQ(sha256(original), originalDigest);
    for (const QString& entry : albumFolder())
        EXPECT_TRUE(QFileInfo(m_library.filePath(QStringLiteral("Albums/Trip/") + entry)).isSymLink()) << entry.toStdString();
    EXPECT_FALSE(QFileInfo::exists(privateFolder));
}

TEST_F(EditLibraryPhoto, ALibraryThatRefusesTheChangeStaysAsItWas)
{
    // An access value of "denied" makes the library refuse the change.
    UserDefaults::standard().setString(QStringLiteral("denied"), QStringLiteral("PhotoLibraryAccess"));
    editWithFrame();
    EXPECT_EQ(host->exitStatus(), 1);
    EXPECT_TRUE(alerts->alerts().last().message.startsWith(
        QStringLiteral("The photo library did not take the edit; Harbour.jpg is unchanged. ")))
        << alerts->alerts().last().message.toStdString();
    EXPECT_EQ(alerts->alerts().last().kind, korv::platform::AlertKind::Warning);
    auto library = PhotoLibrary::openFolder(m_library.path());
    EXPECT_EQ(library->assets().size(), 1);
    // The album folder holds only the original's link, and the library still one photo.
    EXPECT_EQ(albumFolder(), QStringList{QStringLiteral("Harbour.jpg")});
    EXPECT_EQ(sha256(original), originalDigest);
}

}  // namespace
