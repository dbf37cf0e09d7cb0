/*
 * Tests AtomicFile, which puts bytes at a name only when that name is free or holds a regular
 * file. write creates or replaces the file; writeNew only creates one. Both refuse links, folders
 * and special files, returning a reason through the error pointer and changing nothing. stateOf
 * and isFreeOrRegularFile judge the last name without following a link there, while links in
 * earlier folder components are followed. A failed write leaves the old file and no temporary
 * behind. A replaced file keeps its mode, and a hard-linked one is replaced by name.
 * setBeforePlacing lets a test run code just before the hidden temporary takes its name.
 */
#include "platform/paths/AtomicFile.h"
#include "support/QtPrinters.h"
#include "support/Fixtures.h"
#include "support/FileSizeLimit.h"
#include "support/LinkTraps.h"
#include "support/UserAttributes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using korv::platform::AtomicFile;
using korv::test::LinkTraps;
using korv::test::treeListing;

namespace {

// Qt's local file-name encoding, for handing paths to POSIX calls.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A distinct marker for unreadable files, so a comparison with empty content cannot pass by
    // accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_ in a void helper returns only from the helper, and the calling test then continues.
void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    // lstat judges a link itself, not its target; 07777 keeps the permission bits together with
    // the setuid, setgid and sticky bits.
    EXPECT_EQ(::lstat(native(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

using korv::test::FileSizeLimit;

class AtomicFileTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QTemporaryDir m_dir;
};

TEST_F(AtomicFileTest, AnythingButARegularFileTakesTheNameAndNothingChangesAnywhere)
{
    // The fixture's names a, b and c are links, d is a folder and e is a special file, as the case
    // table below states.
    const LinkTraps traps(m_dir.path(), QStringLiteral("jpg"));
    // A listing of the whole trap tree is taken, so the end of the test can show nothing changed
    // anywhere, including the link targets.
    const QStringList before = traps.listing();
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"a.jpg", "the output name is taken by a link"},
        {"b.jpg", "the output name is taken by a link"},
        {"c.jpg", "the output name is taken by a link"},
        {"d.jpg", "the output name is taken by a folder"},
        {"e.jpg", "the output name is taken by a special file"},
    };
    for (const auto& c : cases) {
        const QString target = traps.destination() + QLatin1Char('/') + QLatin1String(c.name);
        SCOPED_TRACE(c.name);
        QString error;
        // write and writeNew must both refuse with the same reason, and isFreeOrRegularFile must
        // agree with them.
        EXPECT_FALSE(AtomicFile::write(target, "new bytes", &error));
        EXPECT_EQ(error, QLatin1String(c.reason));
        // Clearing between calls makes writeNew's reason count on its own.
        error.clear();
        EXPECT_FALSE(AtomicFile::writeNew(target, "new bytes", &error));
        EXPECT_EQ(error, QLatin1String(c.reason));
        EXPECT_FALSE(AtomicFile::isFreeOrRegularFile(target));
    }
    EXPECT_EQ(traps.listing(), before);
}

TEST_F(AtomicFileTest, StateOfANameIsJudgedWithoutFollowingALinkThere)
{
    const LinkTraps traps(m_dir.path(), QStringLiteral("png"));
    writePlain(traps.destination() + QStringLiteral("/plain.png"), "x");
    const struct {
        QString path;
        AtomicFile::NameState state;
    } cases[] = {
        {traps.destination() + QStringLiteral("/free.png"), AtomicFile::NameState::Free},
        {traps.destination() + QStringLiteral("/plain.png"), AtomicFile::NameState::RegularFile},
        {traps.destination() + QStringLiteral("/a.png"), AtomicFile::NameState::Link},
        {traps.destination() + QStringLiteral("/b.png"), AtomicFile::NameState::Link},
        {traps.destination() + QStringLiteral("/d.png"), AtomicFile::NameState::Folder},
        {traps.destination() + QStringLiteral("/e.png"), AtomicFile::NameState::SpecialFile},
        {QStringLiteral("/dev/null"), AtomicFile::NameState::SpecialFile},
        {path(QStringLiteral("no-such-folder/x.png")), AtomicFile::NameState::Unreachable},
        {traps.destination() + QStringLiteral("/plain.png/x.png"), AtomicFile::NameState::Unreachable},
        {traps.destination() + QStringLiteral("/"), AtomicFile::NameState::Unreachable},
        {QString(), AtomicFile::NameState::Unreachable},
    };
    // A path through a regular file, a trailing slash, an empty path and a missing parent folder
    // all count as Unreachable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(AtomicFile::stateOf(c.path), c.state);
        // isFreeOrRegularFile is true for exactly the Free and RegularFile states.
        EXPECT_EQ(AtomicFile::isFreeOrRegularFile(c.path),
                  c.state == AtomicFile::NameState::Free || c.state == AtomicFile::NameState::RegularFile);
        // takenReason is empty exactly when the name can be written.
        EXPECT_EQ(AtomicFile::takenReason(c.state).isEmpty(), AtomicFile::isFreeOrRegularFile(c.path));
    }
}

TEST_F(AtomicFileTest, AFolderThatIsALinkToAFolderIsWhereTheWriteGoes)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    // "pointed" is a link to a folder. Only the last component is judged without following, so
    // writes beneath it land in "real".
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real")), path(QStringLiteral("pointed"))));
    EXPECT_TRUE(AtomicFile::write(path(QStringLiteral("pointed/a.txt")), "through the folder link"));
    EXPECT_TRUE(AtomicFile::writeNew(path(QStringLiteral("pointed/b.txt")), "new"));
    EXPECT_EQ(readAll(path(QStringLiteral("real/a.txt"))), "through the folder link");
    EXPECT_EQ(readAll(path(QStringLiteral("real/b.txt"))), "new");
    // Only the two written files are in "real", so no temporary file remains.
    EXPECT_EQ(QDir(path(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a.txt", "b.txt"}));
    // The folder link itself is left pointing where it did.
    EXPECT_EQ(QFile::symLinkTarget(path(QStringLiteral("pointed"))), path(QStringLiteral("real")));
}

TEST_F(AtomicFileTest, ReplacesARegularFileAndKeepsItsPermissions)
{
    const QString target = path(QStringLiteral("page.html"));
    writePlain(target, QByteArray(5000, 'x'));
    ASSERT_EQ(::chmod(native(target).constData(), 0640), 0);
    // Going from 5000 bytes to 5 shows the old content was replaced as a whole, not overwritten at
    // its start.
    EXPECT_TRUE(AtomicFile::write(target, "short"));
    EXPECT_EQ(readAll(target), "short");
    // The replacement keeps the 0640 mode of the file it replaced, not a default.
    EXPECT_EQ(modeOf(target), 0640u);

    // A new file gets what the umask allows, as any program's new file does.
    const mode_t oldMask = ::umask(027);
    EXPECT_TRUE(AtomicFile::write(path(QStringLiteral("new.html")), "new"));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(path(QStringLiteral("new.html"))), 0640u);

    QString error;
    // writeNew refuses an existing regular file with a reason of its own, distinct from the
    // reasons for links and folders.
    EXPECT_FALSE(AtomicFile::writeNew(target, "never", &error));
    EXPECT_EQ(error, QStringLiteral("the output name is taken by a file"));
    EXPECT_EQ(readAll(target), "short");
    // Two entries, page.html and new.html, so no leftovers exist.
    EXPECT_EQ(treeListing(m_dir.path()).size(), 2);
}

TEST_F(AtomicFileTest, AHardLinkedFileIsReplacedByNameNotWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("dest"))));
    writePlain(path(QStringLiteral("original.jpg")), "the only copy");
    // A hard link shares its inode with original.jpg, so writing in place would change both names.
    ASSERT_EQ(::link(native(path(QStringLiteral("original.jpg"))).constData(),
                     native(path(QStringLiteral("dest/a.jpg"))).constData()),
              0);
    EXPECT_TRUE(AtomicFile::write(path(QStringLiteral("dest/a.jpg")), "output"));
    EXPECT_EQ(readAll(path(QStringLiteral("dest/a.jpg"))), "output");
    // The original is unchanged, so write put a new file at dest/a.jpg instead of writing through
    // the shared inode.
    EXPECT_EQ(readAll(path(QStringLiteral("original.jpg"))), "the only copy");
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const QString target = path(QStringLiteral("keep.jpg"));
    writePlain(target, "old content");
    const QStringList before = treeListing(m_dir.path());
    QString error;
    {
        // While limit lives, the 1 MiB (1 << 20 bytes) write is expected to fail partway; the
        // scope ends the limit before the checks.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(AtomicFile::write(target, QByteArray(1 << 20, 'n'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(target), "old content");
    // The tree equals the snapshot, so the partly written temporary file was removed.
    EXPECT_EQ(treeListing(m_dir.path()), before);
}

TEST_F(AtomicFileTest, RefusesNamesThatCannotBeWritten)
{
    writePlain(path(QStringLiteral("file")), "x");
    // A name with an embedded NUL cannot reach the system unchanged and must be refused.
    const QString withNul = path(QStringLiteral("a")) + QChar(u'\0') + QStringLiteral("b");
    // The cases are an empty path, the folder with a trailing slash, a missing parent, a parent
    // that is a regular file, and the NUL name.
    const QString cases[] = {QString(), path(QString()), path(QStringLiteral("missing/a.txt")),
                             path(QStringLiteral("file/a.txt")), withNul};
    const QStringList before = treeListing(m_dir.path());
    for (const QString& target : cases) {
        SCOPED_TRACE(target.toStdString());
        QString error;
        EXPECT_FALSE(AtomicFile::write(target, "x", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(treeListing(m_dir.path()), before);
}

TEST_F(AtomicFileTest, AFileTheUserMayNotWriteIsNotReplaced)
{
    // Root passes permission checks, so the refusal could not happen and the test is skipped.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    const QString target = path(QStringLiteral("protected.jpg"));
    writePlain(target, "protected");
    // With mode 0444 a rename in the writable folder would still succeed, so the write has to
    // check the file's own write permission.
    ASSERT_EQ(::chmod(native(target).constData(), 0444), 0);
    QString error;
    EXPECT_FALSE(AtomicFile::write(target, "x", &error));
    EXPECT_EQ(error, QStringLiteral("the file is protected against writing"));
    EXPECT_EQ(readAll(target), "protected");
}

}  // namespace

// A write ended by a kill right before its rename leaves only a hidden file that carries the
// program's mark for that very name (read with getfattr), which the clean-up of leftovers
// removes; a file that has its name carries no mark, whether it is new or replaced one. The mark
// is a user attribute: the writes go to a disk that keeps them.
TEST_F(AtomicFileTest, TheTemporaryMarkStaysUntilTheFileHasItsName)
{
    // UserAttributesFolder yields an empty path when no disk with user attributes is available,
    // and why() says which.
    const korv::test::UserAttributesFolder disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.why().toStdString();
    // getfattr --only-values prints just the attribute's bytes; a nonzero exit code means the
    // attribute is absent.
    const auto mark = [](const QString& file) {
        return korv::test::runTool(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"),
                                                                QStringLiteral("user.korvalume.temporary"), file});
    };
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "new");
        const QString folder = disk.path() + (replacing ? QStringLiteral("/replacing") : QStringLiteral("/new"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/p.jpg");
        if (replacing)
            writePlain(target, "OLD");
        // The write runs in a child so the hook can end it with _exit(9) just before the rename,
        // much as a kill would, while the parent inspects what is left.
        const pid_t child = ::fork();
        if (child == 0) {
            // _exit skips destructors and atexit handlers, so nothing gets a chance to remove the
            // temporary file.
            AtomicFile::setBeforePlacing([](const QString&) { ::_exit(9); });
            AtomicFile::write(target, "NEW");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Exit status 9 proves the hook ran; 0 would mean write returned without reaching it.
        ASSERT_EQ(WEXITSTATUS(status), 9);
        const QStringList left = QDir(folder).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".korv-"));
        ASSERT_EQ(left.size(), 1);
        // The leftover's mark holds the leftover's own file name.
        EXPECT_EQ(mark(folder + QLatin1Char('/') + left.first()).out, left.first().toUtf8());
        // Removed so the completed write that follows starts from a folder with no leftover.
        QFile::remove(folder + QLatin1Char('/') + left.first());

        EXPECT_TRUE(AtomicFile::write(target, "NEW"));
        EXPECT_EQ(readAll(target), "NEW");
        // A nonzero exit from getfattr means the placed file has no mark.
        EXPECT_NE(mark(target).exitCode, 0);
    }
}
