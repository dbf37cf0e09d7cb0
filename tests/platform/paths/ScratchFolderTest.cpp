// The scratch folder every running copy of the program shares: what one stages there is held while
// in use, and a clean-up takes only what nobody holds.
#include "platform/paths/ScratchFolder.h"

#include "platform/paths/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using korv::platform::AppFolders;
using korv::platform::removeUnheldScratchItems;
using korv::platform::StagingFolder;

namespace {

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_oldData);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    static QString scratch() { return AppFolders::scratchFolder(); }
    QString home() const { return m_home.path(); }
    static void write(const QString& path, const QByteArray& bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The folder in the scratch folder that holds a staging folder: its program's own.
    static QString holderOf(const QString& staging) { return QFileInfo(QFileInfo(staging).path()).fileName(); }
    static QStringList items()
    {
        return QDir(scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name);
    }

private:
    QTemporaryDir m_home;
    bool m_hadData = false;
    QByteArray m_oldData;
};

// Another process that stages a photo in a folder of its own and goes on holding it until told
// to end (it then removes the folder, done with it) or killed.
class Stager {
public:
    Stager()
    {
        int told[2];
        int go[2];
        if (::pipe(told) != 0 || ::pipe(go) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(told[0]);
            ::close(go[1]);
            int status = 1;
            {
                const StagingFolder staging(QStringLiteral("gallery-"));
                const QByteArray path = QFile::encodeName(staging.path());
                const int photo = ::open((path + "/IMG_1.jpg").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                         0600);
                if (staging.isValid() && photo >= 0
                    && ::write(told[1], path.constData(), size_t(path.size())) == path.size()) {
                    ::close(told[1]);
                    char byte = 0;
                    status = ::read(go[0], &byte, 1) == 0 ? 0 : 2;
                }
            }
            ::_exit(status);
        }
        ::close(told[1]);
        ::close(go[0]);
        m_go = go[1];
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(told[0], buffer, sizeof buffer)) > 0)
            m_path += QFile::decodeName(QByteArray(buffer, qsizetype(got)));
        ::close(told[0]);
    }
    ~Stager()
    {
        if (m_pid > 0)
            kill();
    }
    QString path() const { return m_path; }
    // Ends it as it ends when done; its exit status.
    int end()
    {
        ::close(m_go);
        return wait();
    }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        ::close(m_go);
        wait();
    }

private:
    int wait()
    {
        int status = 0;
        const bool ended = ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = -1;
    int m_go = -1;
    QString m_path;
};

TEST_F(ScratchFolder, WhatAnyProcessStillStagesStaysAndWhatNobodyHoldsGoes)
{
    Stager other;
    Stager killed;
    ASSERT_TRUE(other.path().startsWith(scratch() + QStringLiteral("/work-"))) << other.path().toStdString();
    ASSERT_TRUE(QFileInfo(other.path()).fileName().startsWith(QStringLiteral("gallery-")));
    ASSERT_TRUE(QFile::exists(killed.path() + QStringLiteral("/IMG_1.jpg")));
    killed.kill();
    // This process's own work in progress (a gallery while the window closes) stays as well.
    const StagingFolder own(QStringLiteral("upload-"));
    ASSERT_TRUE(own.isValid()) << own.errorString().toStdString();
    write(own.path() + QStringLiteral("/IMG_2.jpg"));
    // What copies killed earlier left, and a link, which goes without being followed.
    write(scratch() + QStringLiteral("/upload-LEFT01/inner/IMG_3.jpg"));
    ASSERT_EQ(::chmod(QFile::encodeName(scratch() + QStringLiteral("/upload-LEFT01/inner")).constData(), 0500), 0);
    write(scratch() + QStringLiteral("/copy.jpg"));
    write(home() + QStringLiteral("/Pictures/holiday.jpg"));
    ASSERT_TRUE(QFile::link(home() + QStringLiteral("/Pictures"), scratch() + QStringLiteral("/link")));
    write(scratch() + QStringLiteral("/.hidden"));

    EXPECT_EQ(removeUnheldScratchItems(), 4);

    EXPECT_TRUE(QFile::exists(other.path() + QStringLiteral("/IMG_1.jpg")));
    EXPECT_TRUE(QFile::exists(own.path() + QStringLiteral("/IMG_2.jpg")));
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("/Pictures/holiday.jpg")));
    QStringList kept{QStringLiteral(".hidden"), holderOf(other.path()), holderOf(own.path())};
    kept.sort();
    EXPECT_EQ(items(), kept);

    // Done with it, the other process takes its folders away itself.
    EXPECT_EQ(other.end(), 0);
    EXPECT_FALSE(QFileInfo::exists(scratch() + QLatin1Char('/') + holderOf(other.path())));
    EXPECT_EQ(removeUnheldScratchItems(), 0);
}

// However many staging folders are in use at once, the program holds one folder for them, with
// two handles, and once none is in use, none.
TEST_F(ScratchFolder, TheHandlesHeldDoNotGrowWithTheStagingFoldersInUse)
{
    const auto handles = [] {
        return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
    };
    const qsizetype before = handles();
    {
        std::vector<std::unique_ptr<StagingFolder>> inUse;
        for (int i = 0; i < 300; ++i) {
            inUse.push_back(std::make_unique<StagingFolder>(QStringLiteral("upload-")));
            ASSERT_TRUE(inUse.back()->isValid()) << i << inUse.back()->errorString().toStdString();
        }
        EXPECT_EQ(handles(), before + 2);
        EXPECT_EQ(items(), QStringList{holderOf(inUse.front()->path())});
        for (int i = 0; i < 300; i += 2)
            inUse[size_t(i)]->leave();
    }
    EXPECT_EQ(handles(), before);
    // What was left is left to the next clean-up, the folder that held it no longer held.
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(QDir(scratch() + QLatin1Char('/') + items().first()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
              150);
    EXPECT_EQ(removeUnheldScratchItems(), 1);
    EXPECT_EQ(items(), QStringList());
}

TEST_F(ScratchFolder, AFolderDoneWithGoesAndOneLeftGoesAtTheNextCleanUp)
{
    QString removed;
    {
        const StagingFolder staging(QStringLiteral("gallery-"));
        ASSERT_TRUE(staging.isValid());
        removed = staging.path();
        write(removed + QStringLiteral("/frame/IMG_1.png"));
        ASSERT_EQ(::chmod(QFile::encodeName(removed + QStringLiteral("/frame")).constData(), 0500), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(removed));

    StagingFolder left(QStringLiteral("upload-"));
    ASSERT_TRUE(left.isValid());
    write(left.path() + QStringLiteral("/IMG_1.jpg"));
    left.leave();
    EXPECT_TRUE(QFile::exists(left.path() + QStringLiteral("/IMG_1.jpg")));
    EXPECT_EQ(removeUnheldScratchItems(), 1);
    EXPECT_EQ(items(), QStringList());
}

TEST_F(ScratchFolder, NothingIsStagedOrRemovedThroughAScratchFolderThatIsNotTheProgramsOwn)
{
    const QByteArray pictures = QFile::encodeName(home() + QStringLiteral("/Pictures"));
    write(home() + QStringLiteral("/Pictures/holiday.jpg"));
    ASSERT_EQ(::chmod(pictures.constData(), 0755), 0);
    QDir().mkpath(QFileInfo(scratch()).path());
    ASSERT_TRUE(QFile::link(home() + QStringLiteral("/Pictures"), scratch()));
    EXPECT_EQ(removeUnheldScratchItems(), 0);
    const StagingFolder staging(QStringLiteral("gallery-"));
    EXPECT_FALSE(staging.isValid());
    EXPECT_FALSE(staging.errorString().isEmpty());
    EXPECT_EQ(QDir(home() + QStringLiteral("/Pictures")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("holiday.jpg")});
    // The person's folder keeps its mode: only the program's own folder is made private.
    struct stat st { };
    ASSERT_EQ(::stat(pictures.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

}  // namespace
