// The support folder chosen in a folder panel: its layout, the keys that remember it, and the
// pattern images a first use copies into it.
#include "FileTestHelpers.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/UserDefaults.h"
#include "services/QVbookmarks.h"
#include "services/SupportFolders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using korv::platform::Dialogs;
using korv::platform::ScriptedDialogs;
using korv::platform::UserDefaults;
using korv::services::SupportFolders;
using korv::test::entriesOf;
using korv::test::readFile;
using korv::test::writeFile;

namespace {

// Each test gets a fresh temporary folder and a scripted dialog provider that answers the folder
// panel. All support-folder keys are cleared first, so no choice made by an earlier test carries
// over.
class SupportFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The scripted panels replace the process-wide provider. The previous provider is kept so
        // TearDown can put it back; without that, later tests would still get these scripted
        // answers.
        m_previous = Dialogs::setProvider(panels);
        // Clearing every key before each test means storedRoot starts empty, which
        // ARootThatIsGoneNoLongerResolves checks on its first line.
        for (const QString& key : keys())
            UserDefaults::standard().removeObjectForKey(key);
        // The program's patterns as the chooser finds them: plain files, one of them read-only
        // as files in the program's resources are.
        ASSERT_TRUE(writeFile(patternSource() + "/Linen.png", "linen"));
        ASSERT_TRUE(writeFile(patternSource() + "/Dots.png", "dots"));
        // Dots.png ends up read-only (0444), yet the first test expects its copy at 0644. So
        // copying must not carry over the source's permission bits.
        QFile::setPermissions(patternSource() + "/Dots.png", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    void TearDown() override { Dialogs::setProvider(m_previous); }

    // These are the four keys that setLibraryDestination and chooseLibraryDestination write. The
    // fixture clears them, and the cancel test takes a snapshot of them.
    static QStringList keys()
    {
        return {SupportFolders::kRootKey, SupportFolders::kPatternsKey, SupportFolders::kWatermarksKey,
                SupportFolders::kCActionsKey};
    }
    QString root() const { return m_dir.path() + "/Root"; }
    QString support() const { return root() + "/TessvikApp_SupportFiles"; }
    QString patternSource() const { return m_dir.path() + "/bundle/Patterns"; }
    static QString stored(const QString& key) { return UserDefaults::standard().stringForKey(key); }

    // The tests script the panel's answers through this member and read back the requests it
    // received.
    std::shared_ptr<ScriptedDialogs> panels = std::make_shared<ScriptedDialogs>();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<korv::platform::DialogProvider> m_previous;
};

TEST_F(SupportFolder, ARootHoldsTheThreeFoldersAndTheKeysRememberIt)
{
    QDir().mkpath(root());
    // The panel may answer the folder with a final "/".
    panels->answer({root() + "/"});
    // The answer ended in "/", but the returned root has no trailing slash, so the chosen path
    // comes back without it.
    EXPECT_EQ(SupportFolders::setLibraryDestination(nullptr, patternSource()), root());

    // The first-use panel lets the person pick only a single folder, may create one, and carries
    // the prompt message.
    const korv::platform::OpenPanelOptions asked = panels->openRequests().last();
    EXPECT_EQ(asked.message, "*** FIRST: Choose a root support folder please: ***");
    EXPECT_FALSE(asked.canChooseFiles);
    EXPECT_TRUE(asked.canChooseDirectories);
    EXPECT_FALSE(asked.allowsMultipleSelection);
    EXPECT_TRUE(asked.canCreateDirectories);

    EXPECT_EQ(stored(SupportFolders::kPatternsKey), support() + "/Patterns");
    EXPECT_EQ(stored(SupportFolders::kWatermarksKey), support() + "/Watermarks");
    EXPECT_EQ(stored(SupportFolders::kCActionsKey), support() + "/C-Actions");
    // The reference is of the root itself, not of the folder made in it.
    EXPECT_EQ(QVbookmarks().urlForBookmark(UserDefaults::standard().dataForKey(SupportFolders::kRootKey)).toLocalFile(),
              root());
    EXPECT_EQ(SupportFolders::storedRoot(), root());
    EXPECT_EQ(entriesOf(support()), (QStringList{"C-Actions", "Patterns", "Watermarks"}));

    // The patterns are copied complete, and the person may change them.
    EXPECT_EQ(entriesOf(support() + "/Patterns"), (QStringList{"Dots.png", "Linen.png"}));
    EXPECT_EQ(readFile(support() + "/Patterns/Dots.png"), "dots");
    for (const char* name : {"Dots.png", "Linen.png"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(support() + "/Patterns/" + name).constData(), &info), 0);
        // Masking with 0777 compares only the permission bits, so both the read-only Dots.png and
        // Linen.png must end up at 0644.
        EXPECT_EQ(info.st_mode & 0777, 0644u) << name;
    }
}

TEST_F(SupportFolder, AnExistingPatternsFolderKeepsItsFilesAndGetsNone)
{
    ASSERT_TRUE(writeFile(support() + "/Patterns/Mine.png", "mine"));
    panels->answer({root()});
    ASSERT_TRUE(SupportFolders::setLibraryDestination(nullptr, patternSource()));
    // An existing Patterns folder is left as it is. No pattern is copied in beside Mine.png, but
    // its key is still set.
    EXPECT_EQ(entriesOf(support() + "/Patterns"), QStringList{"Mine.png"});
    EXPECT_EQ(readFile(support() + "/Patterns/Mine.png"), "mine");
    EXPECT_EQ(stored(SupportFolders::kPatternsKey), support() + "/Patterns");
    // Nothing is left beside it.
    EXPECT_EQ(entriesOf(support()), (QStringList{"C-Actions", "Patterns", "Watermarks"}));
}

TEST_F(SupportFolder, ChoosingFromThePreferencesMakesAnEmptyPatternsFolder)
{
    QDir().mkpath(root());
    panels->answer({root()});
    EXPECT_EQ(SupportFolders::chooseLibraryDestination(nullptr), root());
    // Called from the preferences, the panel carries no message, and no patterns are copied, so
    // Patterns stays empty.
    EXPECT_TRUE(panels->openRequests().last().message.isEmpty());
    EXPECT_TRUE(QFileInfo(support() + "/Patterns").isDir());
    EXPECT_TRUE(entriesOf(support() + "/Patterns").isEmpty());
    EXPECT_EQ(stored(SupportFolders::kCActionsKey), support() + "/C-Actions");
}

TEST_F(SupportFolder, ACancelledPanelLeavesEveryKey)
{
    QDir().mkpath(root());
    panels->answer({root()});
    ASSERT_TRUE(SupportFolders::chooseLibraryDestination(nullptr));
    // This snapshot is taken after a successful choice. Both cancelled calls below must leave
    // every key equal to it, the root bookmark included.
    QMap<QString, QVariant> before;
    for (const QString& key : keys())
        before.insert(key, UserDefaults::standard().objectForKey(key));

    panels->answerCancel();
    EXPECT_FALSE(SupportFolders::setLibraryDestination(nullptr, patternSource()));
    panels->answerCancel();
    EXPECT_FALSE(SupportFolders::chooseLibraryDestination(nullptr));
    for (const QString& key : keys())
        EXPECT_EQ(UserDefaults::standard().objectForKey(key), before.value(key)) << key.toStdString();
}

TEST_F(SupportFolder, ARootThatIsGoneNoLongerResolves)
{
    EXPECT_FALSE(SupportFolders::storedRoot());
    QDir().mkpath(root());
    panels->answer({root()});
    ASSERT_TRUE(SupportFolders::chooseLibraryDestination(nullptr));
    ASSERT_TRUE(QDir(root()).removeRecursively());
    // Once the root is removed, its bookmark no longer resolves, and storedRoot gives an empty
    // string rather than the old path.
    EXPECT_EQ(SupportFolders::storedRoot(), QString());
    // A folder made again under the same path is another folder.
    QDir().mkpath(root());
    // A folder recreated at the same path still does not resolve, so the bookmark is not matched
    // by its path alone.
    EXPECT_EQ(SupportFolders::storedRoot(), QString());
}

}  // namespace
