// The run log: where it lives, what it keeps, and that it is never written through a link.
#include "platform/log/RunLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using korv::platform::RunLog;

namespace {

// Each test gets a fresh temporary root. XDG_STATE_HOME points at its "state" subfolder, so
// RunLog::path() resolves inside that tree. TearDown puts the caller's value back.
class RunLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary directory failed, state() would be a relative path, so the test stops
        // before the environment is touched.
        ASSERT_TRUE(m_root.isValid());
        // Both the value and whether it was set are saved, because an unset variable and an empty
        // one are restored differently.
        m_saved = qgetenv("XDG_STATE_HOME");
        m_hadState = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state().toUtf8());
    }
    void TearDown() override
    {
        // Puts back exactly what SetUp found: the saved value if the variable existed, otherwise
        // no variable at all, so later tests see the original environment.
        if (m_hadState)
            qputenv("XDG_STATE_HOME", m_saved);
        else
            qunsetenv("XDG_STATE_HOME");
    }

    // The state folder is not created here; tests that need it on disk call mkpath first.
    QString state() const { return m_root.path() + QStringLiteral("/state"); }
    QString root() const { return m_root.path(); }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty bytes, so a "before" snapshot still compares
        // when nothing was there.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_root;
    QByteArray m_saved;
    bool m_hadState = false;
};

TEST_F(RunLogTest, LivesInTheStateFolder)
{
    // An absolute XDG_STATE_HOME puts the log at <state>/<app folder>/<log name>.
    EXPECT_EQ(RunLog::path(), state() + QStringLiteral("/Korvalume/korvalume.log"));
    // An empty value and a relative one are both expected to be ignored and fall back to
    // ~/.local/state.
    for (const char* unusable : {"", "relative/state"}) {
        qputenv("XDG_STATE_HOME", unusable);
        EXPECT_EQ(RunLog::path(), QDir::homePath() + QStringLiteral("/.local/state/Korvalume/korvalume.log"));
    }
}

TEST_F(RunLogTest, KeepsTheLastRunsEachLineOnOneLine)
{
    // kKeptRuns + 2 runs are written, numbered from 1, and only the newest kKeptRuns should
    // remain. With 5 kept, runs 1..7 are written and runs 3..7 survive, so the oldest kept is
    // always run 3.
    for (int run = 1; run <= RunLog::kKeptRuns + 2; ++run)
        ASSERT_TRUE(RunLog::appendRun(QStringLiteral("Resize"),
                                      {QStringLiteral("run %1").arg(run), QStringLiteral("/p/two\nlines.jpg: damaged file"),
                                       QStringLiteral("== not a heading")}));
    // Each entry is one run: its heading line, then its lines in order.
    const QList<QStringList> runs = RunLog::runs();
    ASSERT_EQ(runs.size(), RunLog::kKeptRuns);
    EXPECT_EQ(runs.first().value(1), QStringLiteral("run 3"));
    EXPECT_EQ(runs.last().value(1), QStringLiteral("run %1").arg(RunLog::kKeptRuns + 2));
    for (const QStringList& run : runs) {
        // 4 is the heading plus the three appended lines, so the embedded newline must not have
        // split a line in two.
        ASSERT_EQ(run.size(), 4);
        EXPECT_TRUE(run[0].startsWith(QStringLiteral("== "))) << run[0].toStdString();
        EXPECT_TRUE(run[0].endsWith(QStringLiteral("  Resize"))) << run[0].toStdString();
        // The newline inside the line is stored as a backslash followed by n, which keeps it on
        // one log line.
        EXPECT_EQ(run[2], QStringLiteral("/p/two\\nlines.jpg: damaged file"));
        // A line that starts like a heading gets a leading space, so it cannot be read back as the
        // start of a new run.
        EXPECT_EQ(run[3], QStringLiteral(" == not a heading"));
    }
    // 0x0077 masks the group and other permission bits; zero means only the owner can reach the
    // log's folder.
    EXPECT_EQ(QFile::permissions(state() + QStringLiteral("/Korvalume")) & 0x0077, 0);
}

TEST_F(RunLogTest, ALinkAtTheLogsNameIsReplacedNotFollowed)
{
    const QString target = root() + QStringLiteral("/precious.txt");
    QFile precious(target);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me\n");
    precious.close();
    ASSERT_TRUE(QDir().mkpath(state() + QStringLiteral("/Korvalume")));
    // The link is created at the log's own name and points at precious.txt, outside the state
    // folder.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(RunLog::path()).constData()), 0);

    // Not read through the link either.
    EXPECT_TRUE(RunLog::runs().isEmpty());
    // Appending must put a regular file in place of the link rather than open the link's target.
    ASSERT_TRUE(RunLog::appendRun(QStringLiteral("Crop"), {QStringLiteral("1 photo written to /out/")}));
    EXPECT_EQ(contents(target), QByteArray("keep me\n"));
    EXPECT_FALSE(QFileInfo(RunLog::path()).isSymLink());
    EXPECT_EQ(RunLog::runs().size(), 1);
    // Only the log remains in its folder, so no hidden or temporary file from the replacement is
    // left behind.
    EXPECT_EQ(QDir(state() + QStringLiteral("/Korvalume")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("korvalume.log")});
}

// Opening a FIFO blocks until the other end is opened, so this test would hang, not fail, if the
// log opened the FIFO.
TEST_F(RunLogTest, AFifoAtTheLogsNameIsReplacedNotWaitedOn)
{
    ASSERT_TRUE(QDir().mkpath(state() + QStringLiteral("/Korvalume")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(RunLog::path()).constData(), 0600), 0);

    EXPECT_TRUE(RunLog::runs().isEmpty());
    ASSERT_TRUE(RunLog::appendRun(QStringLiteral("Crop"), {QStringLiteral("1 photo written to /out/")}));
    // After the append, the name holds a regular file where the FIFO was.
    EXPECT_TRUE(QFileInfo(RunLog::path()).isFile());
    EXPECT_EQ(RunLog::runs().size(), 1);
}

TEST_F(RunLogTest, AnUnwritableFolderIsSaidAndLeavesTheLogAsItWas)
{
    ASSERT_TRUE(RunLog::appendRun(QStringLiteral("Crop"), {QStringLiteral("first")}));
    // Snapshot of the log after one good run, used to show that the failed run changed nothing.
    const QByteArray before = contents(RunLog::path());
    // A file where the folder should be makes every write fail, also for root.
    qputenv("XDG_STATE_HOME", (root() + QStringLiteral("/blocked")).toUtf8());
    QFile blocker(root() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // appendRun reports the failure by returning false.
    EXPECT_FALSE(RunLog::appendRun(QStringLiteral("Crop"), {QStringLiteral("second")}));
    // Switching back makes RunLog::path() name the first log again, so it can be compared with the
    // snapshot.
    qputenv("XDG_STATE_HOME", state().toUtf8());
    EXPECT_EQ(contents(RunLog::path()), before);
}

}  // namespace
