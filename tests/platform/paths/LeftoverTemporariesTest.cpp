#include "platform/paths/LeftoverTemporaries.h"
#include "support/UserAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/xattr.h>
#include <utime.h>

using korv::platform::removeLeftoverTemporaries;

namespace {

// A temporary the program writes carries its own name in this attribute.
void mark(const QString& path, const QByteArray& name)
{
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.korvalume.temporary", name.constData(),
                         size_t(name.size()), 0),
              0);
}

void makeFile(const QString& path, bool old, bool marked = true)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("partial");
    file.close();
    if (marked)
        mark(path, QFile::encodeName(QFileInfo(path).fileName()));
    if (old) {
        // As a run killed an hour before this one started left it.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        const utimbuf times{info.st_atime - 3600, info.st_mtime - 3600};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
}

TEST(LeftoverTemporariesTest, OnlyOurOldMarkedTemporaryFilesAndFoldersGoOncePerFolder)
{
    const korv::test::UserAttributesFolder dir;
    if (dir.path().isEmpty())
        GTEST_SKIP() << dir.why().toStdString();
    const QDir folder(dir.path());
    makeFile(folder.filePath(QStringLiteral(".korv-0123456789abcdef")), true);
    makeFile(folder.filePath(QStringLiteral(".korv-00000000000000ff")), true);
    // Being written now: its writer holds it.
    makeFile(folder.filePath(QStringLiteral(".korv-fedcba9876543210")), false);
    const int writing = ::open(QFile::encodeName(folder.filePath(QStringLiteral(".korv-fedcba9876543210"))).constData(),
                               O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writing, LOCK_SH), 0);
    // Not names AtomicFile makes.
    makeFile(folder.filePath(QStringLiteral(".korv-0123")), true);
    makeFile(folder.filePath(QStringLiteral(".korv-0123456789ABCDEF")), true);
    makeFile(folder.filePath(QStringLiteral("photo.jpg")), true);
    // A file under such a name without the mark, or with the mark of another name, was never
    // written there by the program: a person's photo a crash left in flight, a file swapped out
    // of its name, a copy of a leftover.
    makeFile(folder.filePath(QStringLiteral(".korv-4444444444444444")), true, false);
    makeFile(folder.filePath(QStringLiteral(".korv-5555555555555555")), true, false);
    mark(folder.filePath(QStringLiteral(".korv-5555555555555555")), ".korv-0123456789abcdef");
    // A link, and a folder of that name without the mark, are never ours.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("photo.jpg")), folder.filePath(QStringLiteral(".korv-1111111111111111"))));
    ASSERT_TRUE(folder.mkdir(QStringLiteral(".korv-2222222222222222")));
    // A folder's copy a kill left part-way carries its mark and goes with what was copied into it,
    // a read-only subfolder included.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".korv-6666666666666666/album")));
    makeFile(folder.filePath(QStringLiteral(".korv-6666666666666666/album/IMG_1.jpg")), false, false);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.filePath(QStringLiteral(".korv-6666666666666666/album"))).constData(), 0555), 0);
    mark(folder.filePath(QStringLiteral(".korv-6666666666666666")), ".korv-6666666666666666");
    const utimbuf aged{::time(nullptr) - 3600, ::time(nullptr) - 3600};
    ASSERT_EQ(::utime(QFile::encodeName(folder.filePath(QStringLiteral(".korv-6666666666666666"))).constData(), &aged), 0);

    EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 3);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{".korv-0123", ".korv-0123456789ABCDEF", ".korv-1111111111111111", ".korv-2222222222222222",
                           ".korv-4444444444444444", ".korv-5555555555555555", ".korv-fedcba9876543210", "photo.jpg"}));

    // A folder is looked through once: anything left there later is this process's own.
    makeFile(folder.filePath(QStringLiteral(".korv-3333333333333333")), true);
    EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 0);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral(".korv-3333333333333333"))));
    EXPECT_EQ(removeLeftoverTemporaries(folder.filePath(QStringLiteral("missing"))), 0);
    ::close(writing);
}

// What the program makes under a name carries its mark from the moment the name shows (looked at
// right then), a file that is to keep its name holds all its bytes by then, and a name that is
// taken is never written over.
TEST(LeftoverTemporariesTest, WhatTheProgramMakesCarriesItsMarkFromTheMomentItHasItsName)
{
    const korv::test::UserAttributesFolder dir;
    if (dir.path().isEmpty())
        GTEST_SKIP() << dir.why().toStdString();
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    QStringList seen;
    korv::platform::setAfterNamingTemporaryForTesting([&](int in, const QByteArray& name) {
        char value[64] = {};
        const QByteArray path = QFile::encodeName(dir.path()) + "/" + name;
        const ssize_t size = ::getxattr(path.constData(), "user.korvalume.temporary", value, sizeof value - 1);
        struct stat st {};
        ::fstatat(in, name.constData(), &st, AT_SYMLINK_NOFOLLOW);
        seen << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(name), QString::fromLatin1(value, size > 0 ? size : 0),
                                                S_ISREG(st.st_mode) ? QString::number(st.st_size) : QStringLiteral("folder"));
    });
    const int file = korv::platform::createMarkedTemporary(folder, ".korv-0123456789abcdef", 0600);
    EXPECT_GE(file, 0);
    ::close(file);
    EXPECT_TRUE(korv::platform::createMarkedWhole(folder, "record.trashinfo", 0600, "[Trash Info]\n"));
    const int made = korv::platform::makeMarkedTemporaryFolder(folder, ".korv-fedcba9876543210");
    EXPECT_GE(made, 0);
    ::close(made);
    EXPECT_EQ(korv::platform::createMarkedTemporary(folder, "record.trashinfo", 0600), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(korv::platform::createMarkedWhole(folder, "record.trashinfo", 0600, "other"));
    EXPECT_EQ(errno, EEXIST);
    korv::platform::setAfterNamingTemporaryForTesting({});
    ::close(folder);

    EXPECT_EQ(seen, (QStringList{".korv-0123456789abcdef .korv-0123456789abcdef 0", "record.trashinfo record.trashinfo 13",
                                 ".korv-fedcba9876543210 .korv-fedcba9876543210 folder"}));
    QFile record(dir.path() + QStringLiteral("/record.trashinfo"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), "[Trash Info]\n");
}

// Runs the step in a process of its own, as another running copy of the program does; its exit
// status (9 where the step ends the process there).
int inOtherProcess(const std::function<int()>& step)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(step());
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<QByteArray> namesIn(const QString& folder)
{
    std::vector<QByteArray> names;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(QFile::encodeName(name));
    return names;
}

// What another process is still writing stays, whatever its times (an hour old, or dated in the
// future as a copy of a future-dated folder is): only its lock tells, which goes with the process.
// Once that process is gone, killed, the next clean-up (in a process of its own) takes its
// temporaries, a folder's partial copy with what is in it; a folder killed right after it was made,
// before its mark, leaves only an empty folder, which goes as well.
TEST(LeftoverTemporariesTest, WhatAnotherProcessStillWritesStaysWhateverItsTimesAndWhatAKilledOneLeftGoes)
{
    const korv::test::UserAttributesFolder dir;
    if (dir.path().isEmpty())
        GTEST_SKIP() << dir.why().toStdString();
    const QByteArray path = QFile::encodeName(dir.path());
    const QByteArray file = ".korv-0123456789abcdef";
    const QByteArray copy = ".korv-fedcba9876543210";
    const QByteArray unmarked = ".korv-00000000000000aa";
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        const int folder = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int written = korv::platform::createMarkedTemporary(folder, file, 0600);
        const int made = korv::platform::makeMarkedTemporaryFolder(folder, copy);
        const int inside = ::openat(made, "IMG_1.jpg", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const struct timespec times[2][2] = {{{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}},
                                             {{::time(nullptr) + 86400 * 365, 0}, {::time(nullptr) + 86400 * 365, 0}}};
        if (written < 0 || made < 0 || inside < 0 || ::futimens(written, times[0]) != 0 || ::futimens(made, times[1]) != 0)
            ::_exit(3);
        // A folder made right before the clean-up looks, not yet marked, is left alone as well.
        korv::platform::setBeforeMarkingFolderForTesting([&](int, const QByteArray&) {
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
                ::_exit(4);
        });
        korv::platform::makeMarkedTemporaryFolder(folder, unmarked);
        ::_exit(5);
    }
    ASSERT_GT(writer, 0);
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::vector<QByteArray> writing{".korv-00000000000000aa-new", file, copy};
    EXPECT_EQ(namesIn(dir.path()), writing);
    EXPECT_EQ(inOtherProcess([&] { return removeLeftoverTemporaries(dir.path()); }), 0);
    EXPECT_EQ(namesIn(dir.path()), writing);
    EXPECT_EQ(namesIn(dir.path() + "/" + copy), std::vector<QByteArray>{"IMG_1.jpg"});

    // Killed between making the folder and marking it, with its other temporaries unplaced.
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ::close(ready[0]);
    ::close(go[1]);
    EXPECT_EQ(inOtherProcess([&] { return removeLeftoverTemporaries(dir.path()); }), 3);
    EXPECT_EQ(namesIn(dir.path()), std::vector<QByteArray>{});
}

int openHandles()
{
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Temporaries that cannot be made (a file whose name is taken, again and again as a Trash walks
// the names of its records; a folder whose name is taken; a folder another program's clean-up
// takes away between its making and its opening) give back every handle they took, and the one
// taken away counts as a name taken, so that another is tried.
TEST(LeftoverTemporariesTest, WhatCannotBeMadeGivesBackWhatItTook)
{
    const korv::test::UserAttributesFolder dir;
    if (dir.path().isEmpty())
        GTEST_SKIP() << dir.why().toStdString();
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_TRUE(korv::platform::createMarkedWhole(folder, "IMG_1.jpg.trashinfo", 0600, "record"));
    ASSERT_EQ(::mkdir(QFile::encodeName(dir.path() + "/.korv-0123456789abcdef").constData(), 0700), 0);
    const int before = openHandles();
    for (int n = 0; n < 50; ++n) {
        errno = 0;
        EXPECT_FALSE(korv::platform::createMarkedWhole(folder, "IMG_1.jpg.trashinfo", 0600, "another record"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(korv::platform::makeMarkedTemporaryFolder(folder, ".korv-0123456789abcdef"), -1);
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(openHandles(), before);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<QByteArray>{".korv-0123456789abcdef", "IMG_1.jpg.trashinfo"}));

    korv::platform::setBeforeOpeningFolderForTesting(
        [](int in, const QByteArray& name) { ASSERT_EQ(::unlinkat(in, name.constData(), AT_REMOVEDIR), 0); });
    errno = 0;
    EXPECT_EQ(korv::platform::makeMarkedTemporaryFolder(folder, ".korv-fedcba9876543210"), -1);
    korv::platform::setBeforeOpeningFolderForTesting({});
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(openHandles(), before);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<QByteArray>{".korv-0123456789abcdef", "IMG_1.jpg.trashinfo"}));
    ::close(folder);
}

// A process killed right after a temporary folder was made, before its mark, leaves only an empty
// folder that the next clean-up removes; a person's folder of such a name, empty or not, stays.
TEST(LeftoverTemporariesTest, AFolderKilledBeforeItsMarkLeavesOnlyWhatTheNextCleanUpRemoves)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".korv-1111111111111111-new/album")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".korv-2222222222222222")));
    EXPECT_EQ(inOtherProcess([&] {
                  korv::platform::setBeforeMarkingFolderForTesting([](int, const QByteArray&) { ::_exit(9); });
                  const int held = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                  korv::platform::makeMarkedTemporaryFolder(held, ".korv-0123456789abcdef");
                  return 0;
              }),
              9);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<QByteArray>{".korv-0123456789abcdef-new", ".korv-1111111111111111-new", ".korv-2222222222222222"}));
    EXPECT_EQ(inOtherProcess([&] { return removeLeftoverTemporaries(dir.path()); }), 1);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<QByteArray>{".korv-1111111111111111-new", ".korv-2222222222222222"}));
}

}  // namespace
