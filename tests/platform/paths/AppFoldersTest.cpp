/*
 * Checks how AppFolders derives its folder paths from XDG_DATA_HOME and how it creates those
 * folders on disk. Each test sets the variable through ScopedEnv, which restores the old state
 * when the scope ends, and then either compares the derived paths or creates folders and inspects
 * them. The derived paths all hang off dataHome(): the app's container folder, its Temp scratch
 * folder, and a separate presets folder with the presets file inside it. An unset, empty or
 * relative value is expected to fall back to ~/.local/share.
 */
#include "platform/paths/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using korv::platform::AppFolders;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Whether the variable existed is recorded before it is changed, because qgetenv returns empty
    // for both an unset and an empty variable.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // Re-sets the old value if one existed, otherwise removes the variable.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is stored; callers pass string literals, which outlive the object.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

}  // namespace

TEST(AppFolders, FollowDataHome)
{
    QTemporaryDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.path().toUtf8());
    // An absolute XDG_DATA_HOME is used exactly as given, and applicationSupport() gives the same
    // folder.
    EXPECT_EQ(AppFolders::dataHome(), dir.path());
    EXPECT_EQ(AppFolders::applicationSupport(), dir.path());
    EXPECT_EQ(AppFolders::containerHome(), dir.path() + "/Korvalume");
    EXPECT_EQ(AppFolders::scratchFolder(), dir.path() + "/Korvalume/Temp");
    EXPECT_EQ(AppFolders::presetsFolder(), dir.path() + "/TessvikAppCom");
    EXPECT_EQ(AppFolders::presetsFile(), dir.path() + "/TessvikAppCom/Korvalume9.sql");
}

TEST(AppFolders, UnsetEmptyOrRelativeDataHomeFallsBackToHome)
{
    const QString fallback = QDir::homePath() + "/.local/share";
    // QByteArray() sets the variable to an empty value; the relative value must be rejected just
    // the same.
    for (const QByteArray& value : {QByteArray(), QByteArray("relative/share")}) {
        ScopedEnv data("XDG_DATA_HOME", value);
        EXPECT_EQ(AppFolders::dataHome(), fallback) << value.constData();
        EXPECT_EQ(AppFolders::scratchFolder(), fallback + "/Korvalume/Temp");
    }
    // ScopedEnv is only here to restore the caller's state at the end. The qunsetenv on the next
    // line then covers the fully unset case.
    ScopedEnv data("XDG_DATA_HOME", QByteArray());
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(AppFolders::presetsFile(), fallback + "/TessvikAppCom/Korvalume9.sql");
}

TEST(AppFolders, CreatesPrivateFoldersWithMissingParents)
{
    QTemporaryDir dir;
    // Three levels are missing, so creating the folders must also make their parents.
    const QString root = dir.path() + "/not/yet/there";
    ScopedEnv data("XDG_DATA_HOME", root.toUtf8());

    ASSERT_TRUE(AppFolders::createScratchFolder());
    ASSERT_TRUE(AppFolders::createPresetsFolder());
    EXPECT_TRUE(QFileInfo(root + "/Korvalume/Temp").isDir());
    EXPECT_TRUE(QFileInfo(root + "/TessvikAppCom").isDir());

    for (const QString& folder : {AppFolders::containerHome(), AppFolders::scratchFolder()}) {
        // Only the container and scratch folders are checked for mode 0700, meaning owner-only
        // access.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
    }
    // Existing folders are fine the second time.
    EXPECT_TRUE(AppFolders::createScratchFolder());
}

// A regular file at the container folder's name blocks both the container and the scratch folder
// beneath it.
TEST(AppFolders, CreationFailsWhereAFileIsInTheWay)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/Korvalume");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnv data("XDG_DATA_HOME", dir.path().toUtf8());
    EXPECT_FALSE(AppFolders::createContainerHome());
    EXPECT_FALSE(AppFolders::createScratchFolder());
    // The blocking file must survive as a file; creation does not remove or replace it.
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}
