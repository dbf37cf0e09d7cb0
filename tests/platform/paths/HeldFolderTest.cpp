/*
 * Checks that writes through a HeldFolder go into the folder opened when it was built, even after
 * its path is moved or replaced by a link. It also checks that AtomicFile::placeBelow replaces
 * only the exact file the person answered "Replace" for. The fixture builds dest/sub and
 * decoy/sub/p.jpg, and swapForLinkToDecoy moves dest aside and puts a link to decoy at its name.
 * Hooks for before placing, before renaming and after swapping let a test act at chosen steps
 * inside a placement, and each test resets them after its call. HeldOutputs, while it lives, sends
 * plain AtomicFile::write calls through a held folder.
 */
#include "platform/paths/AtomicFile.h"
#include "platform/paths/HeldFolder.h"
#include "platform/paths/HeldOutputs.h"
#include "support/LinkTraps.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using korv::platform::AtomicFile;
using korv::platform::HeldFolder;
using korv::platform::HeldOutputs;
using korv::test::treeListing;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class HeldFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("dest/sub")));
        ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("decoy/sub")));
        QFile decoy(path(QStringLiteral("decoy/sub/p.jpg")));
        ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
        // The known DECOY bytes let later checks show that no write landed in the decoy.
        decoy.write("DECOY");
    }
    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return root() + QLatin1Char('/') + relative; }
    // Another process of the same user moves the folder aside and puts a link to the decoy at
    // its name.
    void swapForLinkToDecoy()
    {
        // The folder keeps its identity under the name "moved", so a handle opened on "dest" now
        // refers to "moved".
        ASSERT_EQ(std::rename(QFile::encodeName(path(QStringLiteral("dest"))).constData(),
                              QFile::encodeName(path(QStringLiteral("moved"))).constData()),
                  0);
        ASSERT_TRUE(QFile::link(path(QStringLiteral("decoy")), path(QStringLiteral("dest"))));
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(HeldFolderTest, WritesGoToTheFolderHeldWhateverItsPathLeadsToNow)
{
    const HeldFolder held(path(QStringLiteral("dest")));
    ASSERT_TRUE(held.isOpen());
    swapForLinkToDecoy();
    const QStringList decoyBefore = treeListing(path(QStringLiteral("decoy")));

    QString error;
    // The paths are spelled under dest, which now leads to the decoy, yet the writes are expected
    // to land in moved.
    EXPECT_TRUE(AtomicFile::writeBelow(held, path(QStringLiteral("dest/sub/p.jpg")), "NEW", &error)) << qPrintable(error);
    EXPECT_TRUE(AtomicFile::writeNewBelow(held, path(QStringLiteral("dest/q.jpg")), "NEW", &error)) << qPrintable(error);
    EXPECT_EQ(AtomicFile::stateBelow(held, path(QStringLiteral("dest/sub/p.jpg"))), AtomicFile::NameState::RegularFile);

    EXPECT_EQ(treeListing(path(QStringLiteral("decoy"))), decoyBefore);
    EXPECT_EQ(readAll(path(QStringLiteral("moved/sub/p.jpg"))), "NEW");
    EXPECT_EQ(readAll(path(QStringLiteral("moved/q.jpg"))), "NEW");
    // The held folder is no longer the one at its path, and currentPath reports its new location.
    EXPECT_FALSE(held.isStillAtPath());
    EXPECT_EQ(held.currentPath(), path(QStringLiteral("moved")));
}

TEST_F(HeldFolderTest, AFolderMadeByTheRunIsNotTakenThroughALink)
{
    ASSERT_TRUE(QFile::link(path(QStringLiteral("decoy")), path(QStringLiteral("made"))));
    QString reason;
    // NoFollow refuses a link as the last name and gives a reason.
    EXPECT_FALSE(HeldFolder(path(QStringLiteral("made")), HeldFolder::LastName::NoFollow, &reason).isOpen());
    EXPECT_FALSE(reason.isEmpty());
    // The person's own folder may be a link: it is where they pointed.
    const HeldFolder chosen(path(QStringLiteral("made")));
    ASSERT_TRUE(chosen.isOpen());
    EXPECT_TRUE(chosen.isStillAtPath());
}

TEST_F(HeldFolderTest, ARemovedFolderIsNowhereAndTakesNoWrite)
{
    const HeldFolder held(path(QStringLiteral("dest/sub")));
    ASSERT_TRUE(QDir(path(QStringLiteral("dest/sub"))).removeRecursively());
    EXPECT_FALSE(held.isStillAtPath());
    // A removed folder has no current path, so it reports an empty string.
    EXPECT_TRUE(held.currentPath().isEmpty());
    EXPECT_FALSE(AtomicFile::writeNewBelow(held, path(QStringLiteral("dest/sub/p.jpg")), "NEW"));
}

TEST_F(HeldFolderTest, ARemovedFolderHasNoFreeName)
{
    const HeldFolder held(path(QStringLiteral("dest/sub")));
    ASSERT_EQ(AtomicFile::stateBelow(held, path(QStringLiteral("dest/sub/p.jpg"))), AtomicFile::NameState::Free);
    ASSERT_TRUE(QDir(path(QStringLiteral("dest/sub"))).removeRecursively());
    // The same name was Free before removal; afterwards it is Unreachable, so a removed folder
    // offers no free name.
    EXPECT_EQ(AtomicFile::stateBelow(held, path(QStringLiteral("dest/sub/p.jpg"))), AtomicFile::NameState::Unreachable);
}

// The system marks a removed folder's name with " (deleted)"; a folder can have such a name.
TEST_F(HeldFolderTest, AFolderNamedLikeARemovedOneIsWhereItIs)
{
    ASSERT_TRUE(QDir(root()).mkdir(QStringLiteral("x (deleted)")));
    const HeldFolder named(path(QStringLiteral("x (deleted)")));
    EXPECT_EQ(named.currentPath(), path(QStringLiteral("x (deleted)")));

    const HeldFolder held(path(QStringLiteral("dest")));
    // Renamed to a name ending in " (deleted)", the folder must still be reported where it is, not
    // taken for a removed one.
    ASSERT_TRUE(QDir(root()).rename(QStringLiteral("dest"), QStringLiteral("moved (deleted)")));
    EXPECT_EQ(held.currentPath(), path(QStringLiteral("moved (deleted)")));
    EXPECT_TRUE(AtomicFile::writeNewBelow(held, path(QStringLiteral("dest/q.jpg")), "NEW"));
    EXPECT_EQ(readAll(path(QStringLiteral("moved (deleted)/q.jpg"))), "NEW");
}

namespace {

// What stands at the output's name when the run places it: the person's file, there before the
// run or put there by another program right before the rename.
// What another program does to the file answered for between the last look at it and the swap.
enum class AtSwap { Nothing, MadeAnew, EditedInPlace };

struct PlaceCase {
    const char* name;
    bool fileThere;        // a file of the person's stands at the name
    bool answeredFor;      // ... the one the person answered "Replace" for
    bool changedSince;     // ... changed after the answer
    bool appearsAtRename;  // a file of the person's appears at the name right before the rename
    // The expected outcome: true if the output gets the name.
    bool placed;
    // What the rename hook does to the answered-for file just before the swap.
    AtSwap atSwap = AtSwap::Nothing;
};

}  // namespace

TEST_F(HeldFolderTest, AnOutputReplacesOnlyTheFileAnsweredFor)
{
    const QList<PlaceCase> cases{
        {"free name", false, false, false, false, true},
        {"file answered for", true, true, false, false, true},
        {"file answered for, changed since", true, true, true, false, false},
        {"file not answered for", true, false, false, false, false},
        {"file appearing right before the rename", false, false, false, true, false},
        {"file answered for, swapped right before the rename", true, true, false, true, false},
        // Unlinked and written again (the inode number may come back), or rewritten in place, of
        // the same size, after the last look and before the swap: what the swap brings out is
        // not the file answered for.
        {"file answered for, made anew right before the swap", true, true, false, false, false, AtSwap::MadeAnew},
        {"file answered for, edited in place right before the swap", true, true, false, false, false,
         AtSwap::EditedInPlace},
    };
    const HeldFolder held(path(QStringLiteral("dest")));
    int n = 0;
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own name (p1.jpg, p2.jpg, …), so one case's leftovers cannot affect
        // the next.
        const QString output = path(QStringLiteral("dest/p%1.jpg").arg(++n));
        const QByteArray native = QFile::encodeName(output);
        std::optional<korv::platform::FileIdentity> replaceable;
        if (c.fileThere) {
            QFile mine(output);
            ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
            mine.write("MINE");
        }
        struct stat info {};
        if (c.fileThere) {
            // Written an hour ago, as a person's file is.
            const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            // Flags 0 follow links and set both access and modification time.
            ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), anHourAgo, 0), 0);
        }
        if (c.answeredFor) {
            ASSERT_EQ(::lstat(native.constData(), &info), 0);
            // The identity is taken at the moment of the answer; any later change to that file
            // should make placeBelow refuse.
            replaceable = korv::platform::FileIdentity::of(info);
        }
        if (c.changedSince) {
            QFile mine(output);
            // One byte appended after the answer changes the file from the one answered for.
            ASSERT_TRUE(mine.open(QIODevice::Append));
            mine.write("+");
        }
        const QByteArray before = c.fileThere ? readAll(output) : QByteArray();
        AtomicFile::setBeforePlacing([&](const QString& at) {
            // The hook fires for every placement, so it acts only in cases meant to have a file
            // appear, and only at this case's name.
            if (!c.appearsAtRename || at != output)
                return;
            QFile::remove(output);
            QFile theirs(output);
            if (theirs.open(QIODevice::WriteOnly))
                theirs.write("THEIRS");
        });
        AtomicFile::setBeforeRenaming([&](int folder, const QByteArray& name) {
            // Only the rename of this case's file name, its last path component, is affected.
            if (name != native.mid(native.lastIndexOf('/') + 1))
                return;
            if (c.atSwap == AtSwap::MadeAnew) {
                // The file is unlinked and created again with the same size: 4 bytes, like "MINE".
                ASSERT_EQ(::unlinkat(folder, name.constData(), 0), 0);
                const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ASSERT_GE(fd, 0);
                EXPECT_EQ(::write(fd, "ANEW", 4), 4);
                ::close(fd);
            } else if (c.atSwap == AtSwap::EditedInPlace) {
                const int fd = ::openat(folder, name.constData(), O_WRONLY);
                ASSERT_GE(fd, 0);
                // pwrite at offset 0 keeps the inode and the size and changes only the content.
                EXPECT_EQ(::pwrite(fd, "EDIT", 4, 0), 4);
                ::close(fd);
            }
        });
        korv::platform::FileIdentity identity;
        bool taken = false;
        bool replaced = false;
        QString error;
        // replaceable names the one file allowed to be replaced, or none. identity receives the
        // placed file's identity, taken says the name was occupied, and replaced says an existing
        // file was swapped out.
        const bool placed =
            AtomicFile::placeBelow(held, output, "NEW", replaceable, &identity, &taken, &error, &replaced);
        // Clearing the hooks at once keeps them from firing in the next case.
        AtomicFile::setBeforePlacing({});
        AtomicFile::setBeforeRenaming({});

        EXPECT_EQ(placed, c.placed) << qPrintable(error);
        EXPECT_EQ(taken, !c.placed);
        // replaced is expected only when the output was placed over an existing file.
        EXPECT_EQ(replaced, c.placed && c.fileThere);
        if (c.placed) {
            EXPECT_EQ(readAll(output), "NEW");
            ASSERT_EQ(::lstat(native.constData(), &info), 0);
            // The returned identity's inode matches the file now at the name.
            EXPECT_EQ(identity.inode, quint64(info.st_ino));
        } else if (c.atSwap != AtSwap::Nothing) {
            // The file that another program recreated or edited stays at the name.
            EXPECT_EQ(readAll(output), c.atSwap == AtSwap::MadeAnew ? QByteArray("ANEW") : QByteArray("EDIT"));
        } else {
            EXPECT_EQ(readAll(output), c.appearsAtRename ? QByteArray("THEIRS") : before);
        }
        // No hidden ".korv-" temporary is left in any case, placed or not.
        EXPECT_EQ(QDir(path(QStringLiteral("dest"))).entryList(QDir::Hidden | QDir::Files).filter(".korv-"),
                  QStringList());
    }
}

// While a run's outputs are held, no write goes by its path: a path spelled otherwise ("//",
// "/./") still lands in the held folder, wherever it now is, and one outside it is refused.
TEST_F(HeldFolderTest, HeldOutputsPlaceEveryWriteFromTheHandle)
{
    HeldOutputs::Rules rules;
    // The folder is opened before the swap, so the rules hold the original dest.
    rules.folder = HeldFolder(path(QStringLiteral("dest")));
    ASSERT_TRUE(rules.folder.isOpen());
    swapForLinkToDecoy();
    const QStringList decoyBefore = treeListing(path(QStringLiteral("decoy")));
    {
        // While outputs is in scope, AtomicFile::write goes through rules.folder instead of the
        // path.
        const HeldOutputs outputs(rules);
        QString error;
        // The "//" and "/./" spellings must still resolve inside the held folder, which is now
        // named "moved".
        EXPECT_TRUE(AtomicFile::write(path(QStringLiteral("dest//a.jpg")), "A", &error)) << qPrintable(error);
        EXPECT_TRUE(AtomicFile::write(path(QStringLiteral("dest/./sub/b.jpg")), "B", &error)) << qPrintable(error);
        // One path names the decoy directly; the other leaves dest through "..". Both are refused
        // as outside the held folder.
        for (const QString& outside : {path(QStringLiteral("decoy/c.jpg")), path(QStringLiteral("dest/../decoy/sub/p.jpg"))}) {
            SCOPED_TRACE(outside.toStdString());
            EXPECT_FALSE(AtomicFile::write(outside, "OUTSIDE", &error));
            EXPECT_EQ(error, "it is not inside " + path(QStringLiteral("dest/")));
        }
        // Only the two accepted writes are recorded as placed.
        EXPECT_EQ(outputs.placed().size(), 2);
    }
    EXPECT_EQ(treeListing(path(QStringLiteral("decoy"))), decoyBefore);
    EXPECT_EQ(readAll(path(QStringLiteral("decoy/sub/p.jpg"))), "DECOY");
    EXPECT_EQ(readAll(path(QStringLiteral("moved/a.jpg"))), "A");
    EXPECT_EQ(readAll(path(QStringLiteral("moved/sub/b.jpg"))), "B");
}

// A batch output placed with "Replace" over the file answered for, which another program edits
// right before the swap, while a third one moves the output on from its name right after the
// swap (or puts yet another file there): no swap back brings the edited file home. Nothing the
// swap brought out is removed; each goes under a visible name, its own if free, else the next
// free one, and the error says where.
TEST_F(HeldFolderTest, ASwapThatCannotBeUndoneKeepsWhatItBroughtOutUnderAVisibleName)
{
    enum class After { MovedOn, MovedOnAndOwnNameTakenBeforeItGoesBack, MovedOnAndAnotherFilePutThere };
    struct Case {
        const char* name;
        After after;
        QByteArray atOwnName;
        QByteArray atNextName;
        QString error;
    };
    const QString dest = path(QStringLiteral("dest/"));
    // When the own name is taken on the way back, the next free name p<n>_2.jpg is used, and the
    // error says so.
    const QList<Case> cases{
        {"moved on", After::MovedOn, "EDIT", {},
         "the swap with p1.jpg could not be undone (No such file or directory); the file that was there is kept as "
             + dest + "p1.jpg"},
        {"moved on, the name taken before the file goes back", After::MovedOnAndOwnNameTakenBeforeItGoesBack, "OTHER",
         "EDIT",
         "the swap with p2.jpg could not be undone (No such file or directory); the file that was there is kept as "
             + dest + "p2_2.jpg"},
        {"moved on, another file put there", After::MovedOnAndAnotherFilePutThere, "EDIT", "OTHER",
         "another program put an item at p3.jpg while it was replaced; that item is kept as " + dest + "p3_2.jpg"},
    };
    const HeldFolder held(path(QStringLiteral("dest")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("onward"))));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = QStringLiteral("p%1.jpg").arg(++n).toUtf8();
        const QString output = dest + QString::fromUtf8(name);
        {
            QFile mine(output);
            ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
            mine.write("MINE");
        }
        const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(output).constData(), anHourAgo, 0), 0);
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(output).constData(), &info), 0);
        // The identity of MINE, the file the person answered "Replace" for.
        const korv::platform::FileIdentity replaceable = korv::platform::FileIdentity::of(info);
        int renames = 0;
        // O_EXCL makes put fail, and its assertion trip, if the name is already taken.
        const auto put = [](int folder, const QByteArray& at, const QByteArray& bytes) {
            const int fd = ::openat(folder, at.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
            ::close(fd);
        };
        // The first rename of this name edits the answered-for file just before the swap. A later
        // rename, putting the swapped-out file back, finds OTHER there first in the own-name-taken
        // case.
        AtomicFile::setBeforeRenaming([&](int folder, const QByteArray& at) {
            if (at != name)
                return;
            if (++renames == 1) {
                const int fd = ::openat(folder, at.constData(), O_WRONLY);
                ASSERT_GE(fd, 0);
                EXPECT_EQ(::pwrite(fd, "EDIT", 4, 0), 4);
                ::close(fd);
            } else if (c.after == After::MovedOnAndOwnNameTakenBeforeItGoesBack) {
                put(folder, at, "OTHER");
            }
        });
        // Right after the swap, the new output is moved to onward/, so undoing the swap finds
        // nothing at the name (ENOENT in the error).
        AtomicFile::setAfterSwapping([&](int folder, const QByteArray& at) {
            const QByteArray onward = QFile::encodeName(path(QStringLiteral("onward/")) + QString::fromUtf8(name));
            ASSERT_EQ(::renameat(folder, at.constData(), AT_FDCWD, onward.constData()), 0);
            // In this case another item then takes the emptied name.
            if (c.after == After::MovedOnAndAnotherFilePutThere)
                put(folder, at, "OTHER");
        });
        korv::platform::FileIdentity identity;
        bool taken = false;
        bool replaced = false;
        QString error;
        const bool placed =
            AtomicFile::placeBelow(held, output, "NEW", replaceable, &identity, &taken, &error, &replaced);
        AtomicFile::setBeforeRenaming({});
        AtomicFile::setAfterSwapping({});
        // All three flags are false even though the swap happened, because it could not be
        // completed as answered.
        EXPECT_FALSE(placed);
        EXPECT_FALSE(taken);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(error, c.error);
        // p1 gets EDIT back at its own name. p2 keeps OTHER there and EDIT goes to p2_2. p3 keeps
        // EDIT and the other item goes to p3_2.
        EXPECT_EQ(readAll(output), c.atOwnName);
        const QString next = dest + QStringLiteral("p%1_2.jpg").arg(n);
        if (c.atNextName.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(next));
        else
            EXPECT_EQ(readAll(next), c.atNextName);
        // The output moved away by the other program keeps its NEW content; nothing the swap
        // touched was removed.
        EXPECT_EQ(readAll(path(QStringLiteral("onward/")) + QString::fromUtf8(name)), "NEW");
        EXPECT_EQ(QDir(dest).entryList(QDir::Hidden | QDir::Files).filter(".korv-"), QStringList());
    }
}
