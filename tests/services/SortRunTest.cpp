// What the batch sort does with the files that meet its criteria: copies, moves, links and
// Trash under the run guard, on hostile destinations.
#include "FileTestHelpers.h"

#include "support/QtPrinters.h"
#include "platform/log/Log.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "services/FileSystemOps.h"
#include "services/SortRun.h"
#include "services/cNSFileHandling.h"
#include "support/Fixtures.h"
#include "support/LinkTraps.h"
#include "support/OddDisks.h"
#include "support/Permissions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using korv::services::BatchRun;
using korv::services::SortRun;
using namespace korv::test;

namespace {

const char* nameOf(int action)
{
    static const char* const names[] = {"copy", "move", "link", "trash"};
    return names[action];
}

class SortRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString file(const QString& relative, const QByteArray& content)
    {
        EXPECT_TRUE(writeFile(path(relative), content));
        return path(relative);
    }
    void TearDown() override
    {
        korv::services::setBeforePlacingForTesting({});
        korv::services::setBeforeLettingGoForTesting({});
        korv::services::setLookingForTesting({});
    }

    // Runs the action over the files, each of them meeting the criteria, with the person's
    // answer about the files in the destination under their names, asked first.
    SortRun sort(int action, const QString& destination, const QStringList& files,
                 BatchRun::ExistingFiles existing = BatchRun::ExistingFiles::KeepBoth)
    {
        SortRun run(action, destination, files, m_files);
        run.filesInTheWay(files);
        run.setExistingFiles(existing);
        for (const QString& f : files)
            run.act(f);
        return run;
    }
    static QString linkTarget(const QString& path) { return QFile::symLinkTarget(path); }

    // Two photos moved by the sorter out of `from` into a fresh folder; right before the first
    // would go, it changes in `behind` (the same folder, seen another way). The changed one stays
    // as it now is, its copy stays in the destination and the answer says it was copied, not
    // moved; the other is moved.
    void moveWhileOneChangesLate(const QString& from, const QString& behind, LateChange change)
    {
        const QString base = QString::number(int(change));
        SCOPED_TRACE(base.toStdString());
        const QString into = path(base + "/into");
        const QString kept = behind + "/" + base + "/IMG_1.jpg";
        ASSERT_TRUE(writeFile(kept, "the photo as it was copied"));
        ASSERT_TRUE(writeFile(behind + "/" + base + "/IMG_2.jpg", "a photo no one changes"));
        const QString changed = from + "/" + base + "/IMG_1.jpg";
        const QString unchanged = from + "/" + base + "/IMG_2.jpg";
        if (change == LateChange::EditedInPlace) {
            ASSERT_TRUE(freshenAtANewSecond(kept));
        }
        std::optional<QByteArray> newer;
        bool timesKept = true;
        korv::services::setBeforeLettingGoForTesting([&](int, const QByteArray& name) {
            if (name == "IMG_1.jpg" && !newer)
                newer = changeLate(change, kept, &timesKept);
        });
        const SortRun run = sort(SortRun::Move, into, {changed, unchanged});
        korv::services::setBeforeLettingGoForTesting({});
        ASSERT_TRUE(newer);
        ASSERT_TRUE(timesKept) << "the edit did not keep the photo's size and times";
        EXPECT_EQ(readFile(changed), *newer);
        EXPECT_FALSE(QFileInfo::exists(unchanged));
        EXPECT_EQ(entriesOf(into), QStringList({"IMG_1.jpg", "IMG_2.jpg"}));
        EXPECT_EQ(readFile(into + "/IMG_1.jpg"), "the photo as it was copied");
        EXPECT_EQ(readFile(into + "/IMG_2.jpg"), "a photo no one changes");
        EXPECT_EQ(run.actedCount(), 1);
        EXPECT_EQ(run.failureLines(),
                  QStringList({changed + ": it changed while it was moved, so it was copied, not moved: the copy is "
                               + into + "/IMG_1.jpg, the photo stays where it was"}));
    }

    QTemporaryDir m_dir;
    cNSFileHandling m_files;
};

TEST_F(SortRunTest, FilesOfOneNameFromTwoFoldersBothArrive)
{
    for (int action : {SortRun::Copy, SortRun::Move, SortRun::Link}) {
        SCOPED_TRACE(nameOf(action));
        const QString base = QString::fromLatin1(nameOf(action));
        const QString first = file(base + "/a/x.jpg", "first");
        const QString second = file(base + "/b/x.jpg", "second");
        const QString third = file(base + "/c/x.jpg", "third");
        const QString dest = path(base + "/dest/");
        const SortRun run = sort(action, dest, {first, second, third});
        EXPECT_EQ(run.actedCount(), 3);
        EXPECT_EQ(run.failedCount(), 0);
        EXPECT_EQ(entriesOf(dest), QStringList({"x.jpg", "x_2.jpg", "x_3.jpg"}));
        EXPECT_EQ(readFile(dest + "x.jpg"), "first");
        EXPECT_EQ(readFile(dest + "x_2.jpg"), "second");
        EXPECT_EQ(readFile(dest + "x_3.jpg"), "third");
        if (action == SortRun::Link) {
            EXPECT_TRUE(isSymLink(dest + "x.jpg"));
            EXPECT_EQ(linkTarget(dest + "x_2.jpg"), second);
        }
        EXPECT_EQ(QFile::exists(first), action != SortRun::Move);
        EXPECT_EQ(QFile::exists(second), action != SortRun::Move);
    }
}

TEST_F(SortRunTest, AFileThatLayInTheDestinationIsKeptUnlessReplaceIsChosenAndAFailedCopyLeavesIt)
{
    const QString dest = path("dest");
    file("dest/x.jpg", "old x");
    file("dest/y.jpg", "old y");
    const QString x = file("in/x.jpg", "new x");
    const QString y = file("in/y.jpg", "new y");
    EXPECT_EQ(SortRun(SortRun::Copy, dest, {x, y}, m_files).filesInTheWay({x, y}),
              QStringList({dest + "/x.jpg", dest + "/y.jpg"}));
    EXPECT_EQ(SortRun(SortRun::Trash, QString(), {x, y}, m_files).filesInTheWay({x, y}), QStringList());

    // Unless told otherwise, both are kept.
    {
        SortRun run(SortRun::Copy, dest, {x}, m_files);
        run.act(x);
        EXPECT_EQ(run.actedCount(), 1);
    }
    EXPECT_EQ(entriesOf(dest), QStringList({"x.jpg", "x_2.jpg", "y.jpg"}));
    EXPECT_EQ(readFile(dest + "/x.jpg"), "old x");
    EXPECT_EQ(readFile(dest + "/x_2.jpg"), "new x");
    ASSERT_TRUE(QFile::remove(dest + "/x_2.jpg"));

    ASSERT_EQ(::chmod(QFile::encodeName(y).constData(), 0), 0);
    {
        const PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        LogCapture log;
        // The destination typed without its final "/".
        const SortRun run = sort(SortRun::Copy, dest, {x, y}, BatchRun::ExistingFiles::Replace);
        EXPECT_EQ(run.actedCount(), 1);
        ASSERT_EQ(run.failureLines(), QStringList({y + ": the file cannot be read"}));
        EXPECT_TRUE(log.lines().contains(y + ": not processed, the file cannot be read"));
    }
    ::chmod(QFile::encodeName(y).constData(), 0644);
    EXPECT_EQ(readFile(dest + "/x.jpg"), "new x");
    EXPECT_EQ(readFile(dest + "/y.jpg"), "old y");
    EXPECT_EQ(entriesOf(dest), QStringList({"x.jpg", "y.jpg"}));

    // A second run into the same folder replaces what the first wrote when so chosen.
    ASSERT_TRUE(writeFile(x, "newer x"));
    EXPECT_EQ(sort(SortRun::Copy, dest + "//", {x}, BatchRun::ExistingFiles::Replace).actedCount(), 1);
    EXPECT_EQ(entriesOf(dest), QStringList({"x.jpg", "y.jpg"}));
    EXPECT_EQ(readFile(dest + "/x.jpg"), "newer x");
}

TEST_F(SortRunTest, LinksFoldersAndFifosAtANameAreNeverWrittenThrough)
{
    for (int action : {SortRun::Copy, SortRun::Move, SortRun::Link}) {
        SCOPED_TRACE(nameOf(action));
        const QString root = path(QString::fromLatin1(nameOf(action)));
        ASSERT_TRUE(QDir().mkpath(root));
        const LinkTraps traps(root + "/traps", QStringLiteral("jpg"));
        const QStringList before = traps.listing();
        QStringList files;
        for (const QString& name : traps.names())
            files << file(QString::fromLatin1(nameOf(action)) + "/in/" + name, name.toLatin1());
        const SortRun run = sort(action, traps.destination(), files);
        EXPECT_EQ(run.actedCount(), 5);
        QStringList after = traps.listing();
        for (const QString& name : traps.names()) {
            const QString written = QString(name).replace(".jpg", "_2.jpg");
            EXPECT_EQ(readFile(traps.destination() + "/" + written), name.toLatin1()) << written.toStdString();
            after.removeIf([&](const QString& line) { return line.startsWith("dest/" + written + " "); });
        }
        EXPECT_EQ(after, before);
    }
}

TEST_F(SortRunTest, NoChosenFileIsReplacedAndOneInTheDestinationStays)
{
    const QString dest = path("dest");
    const QString inside = file("dest/x.jpg", "lies in the destination");
    const QString sameName = file("a/x.jpg", "same name elsewhere");
    const QString target = file("dest/z.jpg", "a link points here");
    const QString link = path("a/link.jpg");
    ASSERT_TRUE(QFile::link(target, link));
    const QString another = file("b/z.jpg", "would replace the linked file");
    const QString pointsIn = path("a/z-link/z.jpg");
    ASSERT_TRUE(QDir().mkpath(path("a/z-link")));
    ASSERT_TRUE(QFile::link(target, pointsIn));

    for (int action : {SortRun::Copy, SortRun::Move, SortRun::Link}) {
        SCOPED_TRACE(nameOf(action));
        const SortRun run = sort(action, dest, {sameName, inside, link, another, pointsIn});
        EXPECT_EQ(run.leftInPlaceCount(), 2);
        EXPECT_EQ(run.failureLines(),
                  QStringList({sameName + ": the output would replace a photo of the list",
                               another + ": the output would replace a photo of the list"}));
        EXPECT_EQ(readFile(inside), "lies in the destination");
        EXPECT_EQ(readFile(target), "a link points here");
        EXPECT_FALSE(isSymLink(target));
        EXPECT_EQ(readFile(sameName), "same name elsewhere");
        EXPECT_EQ(readFile(another), "would replace the linked file");
        // The link to a file of the list goes in under its own name: copied as the photo,
        // moved as the link, linked as a link to the link.
        EXPECT_EQ(run.actedCount(), 1);
        EXPECT_EQ(readFile(dest + "/link.jpg"), "a link points here");
        EXPECT_EQ(isSymLink(dest + "/link.jpg"), action != SortRun::Copy);
        QFile::remove(dest + "/link.jpg");
        if (action == SortRun::Move) {
            ASSERT_TRUE(QFile::link(target, link));
        }
    }
    EXPECT_EQ(entriesOf(dest), QStringList({"x.jpg", "z.jpg"}));
}

TEST_F(SortRunTest, ACopiedLinkIsACopyOfItsPhotoAndAMovedOneStaysALink)
{
    const QString photo = file("photos/p.jpg", "the photo");
    ASSERT_TRUE(QDir().mkpath(path("links")));
    const QString relative = path("links/rel.jpg");
    ASSERT_TRUE(QFile::link("../photos/p.jpg", relative));
    const QString dangling = path("links/dangling.jpg");
    ASSERT_TRUE(QFile::link("../photos/gone.jpg", dangling));

    const SortRun copied = sort(SortRun::Copy, path("copies"), {relative, dangling});
    EXPECT_EQ(copied.failureLines(), QStringList({dangling + ": the file is missing"}));
    EXPECT_FALSE(isSymLink(path("copies/rel.jpg")));
    EXPECT_EQ(readFile(path("copies/rel.jpg")), "the photo");
    EXPECT_EQ(entriesOf(path("copies")), QStringList({"rel.jpg"}));

    const SortRun moved = sort(SortRun::Move, path("moved"), {relative});
    EXPECT_EQ(moved.actedCount(), 1);
    EXPECT_TRUE(isSymLink(path("moved/rel.jpg")));
    EXPECT_EQ(readFile(photo), "the photo");
}

TEST_F(SortRunTest, AVanishedFileFailsAsMissingAndTheRunGoesOn)
{
    for (int action : {SortRun::Copy, SortRun::Move, SortRun::Link, SortRun::Trash}) {
        SCOPED_TRACE(nameOf(action));
        const QString base = QString::fromLatin1(nameOf(action));
        const QString gone = file(base + "/in/gone.jpg", "soon gone");
        const QString stays = file(base + "/in/stays.jpg", "stays");
        const QString dest = path(base + "/dest/");
        SortRun run(action, dest, {gone, stays}, m_files);
        ASSERT_TRUE(QFile::remove(gone));
        run.act(gone);
        run.act(stays);
        EXPECT_EQ(run.failureLines(), QStringList({gone + ": the file is missing"}));
        EXPECT_EQ(run.actedCount(), 1);
        EXPECT_FALSE(QFileInfo::exists(dest + "gone.jpg") || isSymLink(dest + "gone.jpg"));
    }
}

TEST_F(SortRunTest, AFileItsFolderWillNotLetGoIsNotMoved)
{
    const QString dest = path("dest");
    const QString locked = file("locked/x.jpg", "kept");
    file("dest/x.jpg", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked")).constData(), 0555), 0);
    {
        const PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        const SortRun run = sort(SortRun::Move, dest, {locked});
        EXPECT_EQ(run.failureLines(), QStringList({locked + ": it cannot be taken out of its folder"}));
    }
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
    EXPECT_EQ(readFile(locked), "kept");
    EXPECT_EQ(readFile(dest + "/x.jpg"), "old");
    EXPECT_EQ(entriesOf(dest), QStringList({"x.jpg"}));
}

TEST_F(SortRunTest, MovesToAnotherFileSystemArriveWholeBeforeTheSourceGoes)
{
    const QString other = folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << kNoSecondFileSystem;
    QDir cleanup(other);
    const QString first = other + "/a/x.jpg";
    const QString second = other + "/b/x.jpg";
    ASSERT_TRUE(writeFile(first, QByteArray(300000, 'a')));
    ASSERT_TRUE(writeFile(second, "second"));
    const QString dest = path("dest/");
    const SortRun run = sort(SortRun::Move, dest, {first, second});
    EXPECT_EQ(run.actedCount(), 2);
    EXPECT_EQ(readFile(dest + "x.jpg"), QByteArray(300000, 'a'));
    EXPECT_EQ(readFile(dest + "x_2.jpg"), "second");
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(entriesOf(dest), QStringList({"x.jpg", "x_2.jpg"}));
    cleanup.removeRecursively();
}

// A folder the sorter moves to another disk is copied, never let go: the failure line says so
// truly, and no file in the copy keeps the program's temporary mark.
TEST_F(SortRunTest, AFolderMovedToAnotherDiskIsCopiedAndTheLineSaysSo)
{
    const QString other = folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system";
    QDir cleanup(other);
    const QString album = other + "/album";
    ASSERT_TRUE(writeFile(album + "/a.jpg", "a"));
    ASSERT_TRUE(writeFile(album + "/sub/b.jpg", "b"));
    const QString dest = path("dest/");
    const SortRun run = sort(SortRun::Move, dest, {album});
    EXPECT_EQ(run.failureLines(), QStringList{album + ": a folder is copied to another disk, not moved: the copy is "
                                              + dest + "album, holding 2 files, the folder stays where it was"});
    EXPECT_EQ(readFile(album + "/sub/b.jpg"), "b");
    EXPECT_EQ(readFile(dest + "album/sub/b.jpg"), "b");
    EXPECT_EQ(markedFiles(dest), QStringList());
    cleanup.removeRecursively();
}

TEST_F(SortRunTest, TheTrashTakesTheFileWithItsRecord)
{
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    const QString photo = file("in/trashed-by-sort.jpg", "to the trash");
    const SortRun run = sort(SortRun::Trash, QString(), {photo});
    EXPECT_EQ(run.actedCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_EQ(readFile(trash + "/files/trashed-by-sort.jpg"), "to the trash");
    EXPECT_TRUE(QFileInfo::exists(trash + "/info/trashed-by-sort.jpg.trashinfo"));
    EXPECT_EQ(run.summaryLines(3), QStringList({"Moved 1 of 3 chosen files to the Trash"}));
}

TEST_F(SortRunTest, NoFolderToWriteIntoWritesNothing)
{
    const QString photo = file("in/x.jpg", "x");
    const QString here = QDir::currentPath();
    QDir::setCurrent(path("in"));
    for (const QString& destination : {QString(), QStringLiteral("relative/")}) {
        const SortRun run = sort(SortRun::Copy, destination, {photo});
        EXPECT_EQ(run.failureLines(), QStringList({photo + ": the output could not be written"}));
    }
    QDir::setCurrent(here);
    EXPECT_EQ(entriesOf(path("in")), QStringList({"x.jpg"}));
    // An action the pop-up does not offer does nothing and reports nothing.
    const SortRun none = sort(7, path("dest"), {photo});
    EXPECT_EQ(none.actedCount() + none.failedCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("dest")));
}

// Something of the person's appears at the claimed name right before the system call that puts
// the sorted file there: it stays as it is, and the file takes the next free name and says so.
TEST_F(SortRunTest, AnItemThatAppearsAtTheNameJustBeforeThePlacementIsKept)
{
    struct Case {
        int action;
        bool link;  // a link appears instead of a file
        BatchRun::ExistingFiles answer;
    };
    const Case cases[] = {
        {SortRun::Copy, false, BatchRun::ExistingFiles::KeepBoth}, {SortRun::Move, false, BatchRun::ExistingFiles::KeepBoth},
        {SortRun::Link, false, BatchRun::ExistingFiles::KeepBoth}, {SortRun::Copy, true, BatchRun::ExistingFiles::KeepBoth},
        {SortRun::Move, true, BatchRun::ExistingFiles::KeepBoth},  {SortRun::Link, true, BatchRun::ExistingFiles::KeepBoth},
        // "Replace" answered for p.jpg: what appears at p_2.jpg meanwhile was never asked about.
        {SortRun::Copy, false, BatchRun::ExistingFiles::Replace},  {SortRun::Move, true, BatchRun::ExistingFiles::Replace},
    };
    int number = 0;
    for (const Case& c : cases) {
        const QString base = QStringLiteral("case%1").arg(++number);
        SCOPED_TRACE(base.toStdString() + " " + nameOf(c.action));
        const QString into = path(base + "/into");
        file(base + "/into/p.jpg", "PERSONS-OWN");
        file(base + "/into/q.jpg", "IN THE WAY");
        const QString p = file(base + "/in/p.jpg", "sorted p");
        const QString q = file(base + "/in/q.jpg", "sorted q");
        // p's file is claimed p_2.jpg, with Keep both at once, with Replace once the file now at
        // p.jpg turns out not to be the one asked about; the racer takes p_2.jpg.
        const QByteArray claimed = "p_2.jpg";
        int placements = 0;
        korv::services::setBeforePlacingForTesting([&](int folder, const QByteArray& name) {
            ++placements;
            // The name in the folder, or a whole path where the placement goes by path.
            if (name.mid(name.lastIndexOf('/') + 1) != claimed)
                return;
            if (c.link) {
                ASSERT_EQ(::symlinkat("../elsewhere.jpg", folder, name.constData()), 0);
            } else {
                const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, "APPEARED", 8), 8);
                ::close(fd);
            }
        });
        SortRun run(c.action, into, {p, q}, m_files);
        ASSERT_EQ(run.filesInTheWay({p, q}), QStringList({into + "/p.jpg", into + "/q.jpg"}));
        run.setExistingFiles(c.answer);
        // After the answer another file of the person's takes p.jpg's place: it was never asked about.
        if (c.answer == BatchRun::ExistingFiles::Replace) {
            ASSERT_TRUE(writeFile(into + "/.new", "PERSONS-OWN"));
            ASSERT_EQ(::rename(QFile::encodeName(into + "/.new").constData(), QFile::encodeName(into + "/p.jpg").constData()), 0);
        }
        run.act(p);
        run.act(q);
        korv::services::setBeforePlacingForTesting({});
        EXPECT_GE(placements, 2);

        EXPECT_EQ(run.failureLines(), QStringList());
        EXPECT_EQ(run.actedCount(), 2);
        if (c.link)
            EXPECT_EQ(linkTarget(into + "/p_2.jpg"), path(base + "/elsewhere.jpg"));
        else
            EXPECT_EQ(readFile(into + "/p_2.jpg"), "APPEARED");
        EXPECT_EQ(readFile(into + "/p.jpg"), "PERSONS-OWN");
        EXPECT_EQ(readFile(into + "/p_3.jpg"), "sorted p");
        EXPECT_EQ(isSymLink(into + "/p_3.jpg"), c.action == SortRun::Link);
        const bool replaced = c.answer == BatchRun::ExistingFiles::Replace;
        EXPECT_EQ(readFile(into + (replaced ? "/q.jpg" : "/q_2.jpg")), "sorted q");
        EXPECT_EQ(entriesOf(into), replaced ? QStringList({"p.jpg", "p_2.jpg", "p_3.jpg", "q.jpg"})
                                            : QStringList({"p.jpg", "p_2.jpg", "p_3.jpg", "q.jpg", "q_2.jpg"}));
        const QStringList summary = run.summaryLines(2);
        EXPECT_TRUE(summary.contains(p + " went in as p_3.jpg, as p.jpg was taken.")) << summary.join('\n').toStdString();
        EXPECT_EQ(summary.contains(q + " went in as q_2.jpg, as q.jpg was taken."), !replaced);
        EXPECT_EQ(summary.contains(q + " replaced " + into + "/q.jpg."), replaced);
    }
}

// The destination moved away and a link to another folder put in its place after the first of
// three files: the others still go into the folder the run holds, nothing goes into the link's
// folder, "Replace" replaces only the file asked about, and each file is answered as placed.
TEST_F(SortRunTest, ADestinationSwappedForALinkStillReceivesEveryFile)
{
    for (int action : {SortRun::Copy, SortRun::Move, SortRun::Link}) {
        SCOPED_TRACE(nameOf(action));
        const QString base = QString::fromLatin1(nameOf(action));
        const QString dest = path(base + "/dest");
        const QString gone = path(base + "/gone");
        const QString outside = path(base + "/outside");
        file(base + "/dest/b.jpg", "ASKED ABOUT");
        file(base + "/outside/b.jpg", "OUTSIDE B");
        file(base + "/outside/c.jpg", "OUTSIDE C");
        const QStringList files{file(base + "/in/a.jpg", "a"), file(base + "/in/b.jpg", "b"), file(base + "/in/c.jpg", "c")};
        int placements = 0;
        korv::services::setBeforePlacingForTesting([&](int, const QByteArray&) {
            if (++placements == 2) {
                ASSERT_EQ(::rename(QFile::encodeName(dest).constData(), QFile::encodeName(gone).constData()), 0);
                ASSERT_TRUE(QFile::link(outside, dest));
            }
        });
        const QStringList outsideBefore = entriesOf(outside);
        const SortRun run = sort(action, dest, files, BatchRun::ExistingFiles::Replace);
        korv::services::setBeforePlacingForTesting({});
        EXPECT_EQ(run.failureLines(), QStringList());
        EXPECT_EQ(run.actedCount(), 3);
        EXPECT_EQ(entriesOf(outside), outsideBefore);
        EXPECT_EQ(readFile(outside + "/b.jpg"), "OUTSIDE B");
        EXPECT_EQ(readFile(outside + "/c.jpg"), "OUTSIDE C");
        EXPECT_EQ(entriesOf(gone), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
        for (const QString& name : {"a", "b", "c"})
            EXPECT_EQ(readFile(gone + "/" + name + ".jpg"), name.toLatin1());
        EXPECT_EQ(run.summaryLines(3),
                  QStringList({QStringLiteral("%1 3 of 3 chosen files %2 %3/")
                                   .arg(action == SortRun::Copy ? "Copied" : action == SortRun::Move ? "Moved" : "Linked",
                                        action == SortRun::Link ? "in" : "to", dest),
                               files[1] + " replaced " + dest + "/b.jpg.",
                               "The folder " + dest + "/ was moved to " + gone + "/ during the run; the files are there."}));
    }
}

TEST_F(SortRunTest, TheSummarySaysWhatWasDoneWhere)
{
    const QString a = file("in/a.jpg", "a");
    const QString b = file("dest/b.jpg", "b");
    const QString dest = path("dest/");
    EXPECT_EQ(sort(SortRun::Copy, dest, {a, b}).summaryLines(2),
              QStringList({"Copied 1 of 2 chosen files to " + dest, "1 file lay in " + dest + " already and was left there."}));
    // The copy of a.jpg lies there now: the link goes beside it, and the summary says so.
    EXPECT_EQ(sort(SortRun::Link, dest, {a}).summaryLines(1),
              QStringList({"Linked 1 of 1 chosen file in " + dest, a + " went in as a_2.jpg, as a.jpg was taken."}));
    EXPECT_EQ(sort(SortRun::Move, path("dest"), {}).summaryLines(4), QStringList({"Moved 0 of 4 chosen files to " + dest}));
}

}  // namespace

namespace {

// Runs the move in a child process that ends itself right before its placing step number
// `step` (counted from 1); answers whether the child got that far before it was done.
bool moveKilledBefore(int step, const QString& photo, const QString& into, BatchRun::ExistingFiles answer)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int steps = 0;
        korv::services::setBeforePlacingForTesting([&](int, const QByteArray&) {
            if (++steps == step)
                ::_exit(9);
        });
        cNSFileHandling files;
        SortRun run(SortRun::Move, into, {photo}, files);
        run.filesInTheWay({photo});
        run.setExistingFiles(answer);
        run.act(photo);
        ::_exit(run.actedCount() == 1 ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1);
    return WEXITSTATUS(status) == 9;
}

// The photo's bytes under a name a person sees (no hidden name), in any of the folders.
QStringList visibleCopiesOf(const QByteArray& content, const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders)
        for (const QString& name : entriesOf(folder))
            if (!name.startsWith(QLatin1Char('.')) && readFile(folder + "/" + name) == content)
                found << folder + "/" + name;
    return found;
}

}  // namespace

// A move ended by a kill right before each of its placing steps, then the clean-up of leftovers
// that the next start runs in that folder: the photo lies under a name a person sees, its old
// one or its new one, on one file system and across two.
TEST_F(SortRunTest, AMoveKilledBeforeAnyPlacingStepLeavesThePhotoUnderAVisibleName)
{
    const QString other = folderOnAnotherFileSystem();
    QDir cleanup(other);
    struct Case {
        const char* name;
        bool anotherDisk;
        BatchRun::ExistingFiles answer;
    };
    const Case cases[] = {
        {"same disk", false, BatchRun::ExistingFiles::KeepBoth},
        {"same disk, Replace", false, BatchRun::ExistingFiles::Replace},
        {"another disk", true, BatchRun::ExistingFiles::KeepBoth},
        {"another disk, Replace", true, BatchRun::ExistingFiles::Replace},
    };
    for (const Case& c : cases) {
        if (c.anotherDisk && other.isEmpty())
            continue;
        for (int step = 1;; ++step) {
            const QString base = QStringLiteral("%1-%2").arg(QString::fromLatin1(c.name), QString::number(step));
            SCOPED_TRACE(base.toStdString());
            const QString in = (c.anotherDisk ? other : path(QStringLiteral("in"))) + "/" + base;
            const QString into = path(base + "/into");
            ASSERT_TRUE(writeFile(into + "/IMG_1.jpg", "ASKED ABOUT"));
            const QByteArray photo = "the only copy of the photo";
            ASSERT_TRUE(writeFile(in + "/IMG_1.jpg", photo));
            // Taken an hour ago, as cameras' photos are.
            const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(in + "/IMG_1.jpg").constData(), anHourAgo, 0), 0);

            const bool killed = moveKilledBefore(step, in + "/IMG_1.jpg", into, c.answer);
            korv::platform::removeLeftoverTemporaries(into);
            EXPECT_EQ(visibleCopiesOf(photo, {in, into}).size(), 1) << entriesOf(into).join(' ').toStdString();
            if (!killed)
                break;
            ASSERT_LT(step, 10);
        }
    }
    // The cases on one disk have run; the others could not.
    if (other.isEmpty())
        GTEST_SKIP() << kNoSecondFileSystem;
    cleanup.removeRecursively();
}

// The placement fails (a name too long for the file system) while another file has come to the
// photo's old name, where a photo set aside would have to go back: the photo stays where it was,
// nothing is left in the destination under any name, and the answer gives the system's words.
TEST_F(SortRunTest, AMoveThatCannotBePlacedLeavesThePhotoWhereItWas)
{
    const QString into = path("into");
    // 254 bytes with ".jpg": the next free name, with "_2", is longer than a name may be.
    const QString name = QString(250, QLatin1Char('p')) + ".jpg";
    file("into/" + name, "PERSONS-OWN");
    const QString photo = file("in/" + name, "photo");
    korv::services::setBeforePlacingForTesting([&](int, const QByteArray&) {
        const int fd = ::open(QFile::encodeName(photo).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "OTHER", 5), 5);
            ::close(fd);
        }
    });
    const SortRun run = sort(SortRun::Move, into, {photo});
    korv::services::setBeforePlacingForTesting({});
    EXPECT_EQ(run.actedCount(), 0);
    EXPECT_EQ(run.failureLines(), QStringList({photo + ": the output could not be written: File name too long"}));
    EXPECT_EQ(readFile(photo), "photo");
    EXPECT_EQ(entriesOf(into), QStringList({name}));
    EXPECT_EQ(readFile(into + "/" + name), "PERSONS-OWN");
}

// "Replace" answered for zzz.jpg, which another program then writes again (unlinked and made
// anew, so that the inode number may come back) or edits in place, after the last look before the
// swap: that file is kept, and the sorted file takes the next free name, for every action.
TEST_F(SortRunTest, ReplaceKeepsAFileMadeAnewOrEditedSinceTheAnswer)
{
    enum class Change { MadeAnew, EditedInPlace };
    for (int action : {SortRun::Copy, SortRun::Move, SortRun::Link})
        for (Change change : {Change::MadeAnew, Change::EditedInPlace}) {
            const QString base = QStringLiteral("%1-%2").arg(nameOf(action), change == Change::MadeAnew ? "anew" : "edited");
            SCOPED_TRACE(base.toStdString());
            const QString into = path(base + "/into");
            const QString asked = file(base + "/into/zzz.jpg", "ASKED");
            const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(asked).constData(), anHourAgo, 0), 0);
            const QString photo = file(base + "/in/zzz.jpg", "sorted");
            korv::services::setBeforePlacingForTesting([&](int folder, const QByteArray& name) {
                if (name != "zzz.jpg")
                    return;
                if (change == Change::MadeAnew) {
                    ASSERT_EQ(::unlinkat(folder, "zzz.jpg", 0), 0);
                    const int fd = ::openat(folder, "zzz.jpg", O_WRONLY | O_CREAT | O_EXCL, 0644);
                    ASSERT_GE(fd, 0);
                    EXPECT_EQ(::write(fd, "THEIR", 5), 5);
                    ::close(fd);
                } else {
                    const int fd = ::openat(folder, "zzz.jpg", O_WRONLY);
                    ASSERT_GE(fd, 0);
                    EXPECT_EQ(::pwrite(fd, "THEIR", 5, 0), 5);
                    ::close(fd);
                }
            });
            const SortRun run = sort(action, into, {photo}, BatchRun::ExistingFiles::Replace);
            korv::services::setBeforePlacingForTesting({});
            EXPECT_EQ(run.failureLines(), QStringList());
            EXPECT_EQ(readFile(into + "/zzz.jpg"), "THEIR");
            EXPECT_EQ(readFile(into + "/zzz_2.jpg"), "sorted");
            EXPECT_EQ(entriesOf(into), QStringList({"zzz.jpg", "zzz_2.jpg"}));
            EXPECT_EQ(QFileInfo::exists(photo), action != SortRun::Move);
            EXPECT_EQ(run.summaryLines(1).mid(1), QStringList({photo + " went in as zzz_2.jpg, as zzz.jpg was taken."}));
        }
}

// Another program takes every name the sorter claims, one after the other: the file stops after
// as many names as a batch output tries, and stays where it was.
TEST_F(SortRunTest, ANameTakenAgainAndAgainEndsTheTries)
{
    const QString into = path("into");
    const QString photo = file("in/p.jpg", "photo");
    int placements = 0;
    korv::services::setBeforePlacingForTesting([&](int folder, const QByteArray& name) {
        ++placements;
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0)
            ::close(fd);
    });
    const SortRun run = sort(SortRun::Move, into, {photo});
    korv::services::setBeforePlacingForTesting({});
    EXPECT_EQ(placements, 100);
    EXPECT_EQ(run.actedCount(), 0);
    EXPECT_EQ(run.failureLines(), QStringList({photo + ": the output could not be written: File exists"}));
    EXPECT_EQ(readFile(photo), "photo");
}

// The destination removed during the run: a file not moved yet stays where it was, and the
// answer says the folder was removed, not that the file is missing.
TEST_F(SortRunTest, AMoveIntoAFolderRemovedMeanwhileSaysSo)
{
    const QString into = path("into");
    const QString photo = file("in/p.jpg", "photo");
    ASSERT_TRUE(QDir().mkpath(into));
    SortRun run(SortRun::Move, into, {photo}, m_files);
    run.filesInTheWay({photo});
    ASSERT_TRUE(QDir(into).removeRecursively());
    run.act(photo);
    EXPECT_EQ(run.failureLines(),
              QStringList({photo + ": the output could not be written: the folder " + into + "/ was removed"}));
    EXPECT_EQ(readFile(photo), "photo");
}

// "Replace" answered for zzz.jpg, which another program edits right before the swap; right after
// the swap another one (a sync tool, a second sorter) moves the sorted item on from zzz.jpg, so
// that no swap back can bring the edited file home. It is never removed: it goes back under its
// own name, or under the next free one when something took that name meanwhile, and the answer
// says where.
TEST_F(SortRunTest, ASwapThatCannotBeUndoneKeepsThePersonsFileUnderAVisibleName)
{
    for (int action : {SortRun::Copy, SortRun::Move, SortRun::Link})
        for (const bool ownNameTaken : {false, true}) {
            const QString base = QStringLiteral("%1-%2").arg(nameOf(action), ownNameTaken ? "taken" : "free");
            SCOPED_TRACE(base.toStdString());
            const QString into = path(base + "/into");
            const QString asked = file(base + "/into/zzz.jpg", "ASKED");
            const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(asked).constData(), anHourAgo, 0), 0);
            const QString photo = file(base + "/in/zzz.jpg", "sorted");
            const QString onward = path(base + "/onward");
            ASSERT_TRUE(QDir().mkpath(onward));
            int renames = 0;
            korv::services::setBeforePlacingForTesting([&](int folder, const QByteArray& name) {
                if (name != "zzz.jpg")
                    return;
                if (++renames == 1) {
                    const int fd = ::openat(folder, "zzz.jpg", O_WRONLY);
                    ASSERT_GE(fd, 0);
                    EXPECT_EQ(::pwrite(fd, "THEIR", 5, 0), 5);
                    ::close(fd);
                } else if (ownNameTaken) {
                    const int fd = ::openat(folder, "zzz.jpg", O_WRONLY | O_CREAT | O_EXCL, 0644);
                    ASSERT_GE(fd, 0);
                    EXPECT_EQ(::write(fd, "NEWCOMER", 8), 8);
                    ::close(fd);
                }
            });
            korv::platform::AtomicFile::setAfterSwapping([&](int folder, const QByteArray& name) {
                ASSERT_EQ(::renameat(folder, name.constData(), AT_FDCWD, QFile::encodeName(onward + "/z.jpg").constData()),
                          0);
            });
            const SortRun run = sort(action, into, {photo}, BatchRun::ExistingFiles::Replace);
            korv::services::setBeforePlacingForTesting({});
            korv::platform::AtomicFile::setAfterSwapping({});
            const QString keptAs = into + (ownNameTaken ? "/zzz_2.jpg" : "/zzz.jpg");
            EXPECT_EQ(readFile(keptAs), "THEIR");
            EXPECT_EQ(entriesOf(into), ownNameTaken ? QStringList({"zzz.jpg", "zzz_2.jpg"}) : QStringList({"zzz.jpg"}));
            EXPECT_EQ(run.actedCount(), 0);
            EXPECT_EQ(run.failureLines(),
                      QStringList({photo + ": the output could not be written: the swap with zzz.jpg could not be "
                                           "undone (No such file or directory); the file that was there is kept as "
                                   + keptAs}));
            // The sorted item is where the other program put it; the photo itself was not lost.
            EXPECT_EQ(entriesOf(onward), QStringList({"z.jpg"}));
            EXPECT_EQ(QFileInfo::exists(photo), action != SortRun::Move);
            EXPECT_EQ(readFile(action == SortRun::Move ? onward + "/z.jpg" : photo), "sorted");
        }
}

// A move to another disk whose photo changes after its copy was checked and before the photo
// would go: a newer version saved beside it and renamed over it, an append in place, a folder of
// the person's put at its name. Nothing of theirs is removed: the photo stays as it now is, its
// copy stays in the destination, and the answer says it was copied, not moved.
TEST_F(SortRunTest, AMoveToAnotherDiskLetsGoOnlyOfTheVeryFileItCopied)
{
    const QString other = folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << kNoSecondFileSystem;
    QDir cleanup(other);
    using Change = SourceChange;
    for (const Change change : {Change::SavedBeside, Change::Appended, Change::Folder}) {
        const QString base = QString::number(int(change));
        SCOPED_TRACE(base.toStdString());
        const QString photo = other + "/" + base + "/IMG_1.jpg";
        ASSERT_TRUE(writeFile(photo, "old version"));
        const QString into = path(base + "/into");
        korv::services::setBeforeLettingGoForTesting(
            [&](int folder, const QByteArray& name) { changeSource(change, folder, name, photo); });
        const SortRun run = sort(SortRun::Move, into, {photo});
        korv::services::setBeforeLettingGoForTesting({});
        if (change == Change::Folder)
            EXPECT_EQ(readFile(photo + "/inside.jpg"), "inside");
        else
            EXPECT_EQ(readFile(photo), change == Change::SavedBeside ? "newer version" : "old version and more");
        EXPECT_EQ(entriesOf(into), QStringList({"IMG_1.jpg"}));
        EXPECT_EQ(readFile(into + "/IMG_1.jpg"), "old version");
        EXPECT_EQ(run.actedCount(), 0);
        EXPECT_EQ(run.failureLines(),
                  QStringList({photo + ": it changed while it was moved, so it was copied, not moved: the copy is "
                               + into + "/IMG_1.jpg, the photo stays where it was"}));
    }
    cleanup.removeRecursively();
}

// A move out of a FUSE view whose photo is saved anew or appended to in the folder behind the
// view right before the photo would go: the view's cached attributes still show the photo as it
// was copied, the file system itself shows the newer version, which stays.
TEST_F(SortRunTest, AMoveOutOfAFuseViewKeepsANewerVersionSavedBehindIt)
{
    const QString backing = path("backing");
    ASSERT_TRUE(QDir().mkpath(backing));
    const FuseView view(backing);
    if (view.path().isEmpty())
        GTEST_SKIP() << "no FUSE view: " << view.why().toStdString();
    for (const LateChange change : {LateChange::SavedBeside, LateChange::Appended})
        moveWhileOneChangesLate(view.path(), backing, change);
}

// The same on a file system whose client answers from attributes kept since the copy began, as
// FUSE and network file systems do, on any machine.
TEST_F(SortRunTest, AMoveFromStaleAttributesKeepsANewerVersion)
{
    const QString other = folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system";
    QDir cleanup(other);
    korv::services::setLookingForTesting(staleLooks());
    for (const LateChange change : {LateChange::SavedBeside, LateChange::Appended})
        moveWhileOneChangesLate(other, other, change);
    korv::services::setLookingForTesting({});
    cleanup.removeRecursively();
}

// A move out of ext4 with 128-byte inodes, whose times have whole seconds: a same-size edit in
// place within the photo's second leaves its size and times as they were, and what the photo
// holds tells the change.
TEST_F(SortRunTest, AMoveFromAWholeSecondDiskKeepsAnEditWithinTheSecond)
{
    const WholeSecondDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << "no whole-second disk: " << disk.why().toStdString();
    moveWhileOneChangesLate(disk.path(), disk.path(), LateChange::EditedInPlace);
}

// The same where the file system answers with FAT's two-second times, on any machine.
TEST_F(SortRunTest, AMoveFromWholeSecondTimesKeepsAnEditWithinTheSecond)
{
    const QString other = folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system";
    QDir cleanup(other);
    korv::services::setLookingForTesting(wholeSecondLooks());
    moveWhileOneChangesLate(other, other, LateChange::EditedInPlace);
    korv::services::setLookingForTesting({});
    cleanup.removeRecursively();
}

// On one file system, a photo replaced by a newer version or a folder right before the move's
// rename: the rename moves what lies at the name then, and the answer says it was moved.
TEST_F(SortRunTest, AMoveOnOneDiskOfAPhotoReplacedJustBeforeSaysItWasMoved)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "newer version");
        const QString base = folder ? "folder" : "newer";
        const QString photo = file(base + "/in/p.jpg", "old version");
        const QString into = path(base + "/into");
        korv::services::setBeforePlacingForTesting([&](int, const QByteArray&) {
            ASSERT_TRUE(QFile::remove(photo));
            if (folder)
                ASSERT_TRUE(writeFile(photo + "/inside.jpg", "inside"));
            else
                ASSERT_TRUE(writeFile(photo, "newer version"));
        });
        const SortRun run = sort(SortRun::Move, into, {photo});
        korv::services::setBeforePlacingForTesting({});
        EXPECT_EQ(run.failureLines(), QStringList());
        EXPECT_EQ(run.actedCount(), 1);
        EXPECT_FALSE(QFileInfo::exists(photo));
        EXPECT_EQ(readFile(into + (folder ? "/p.jpg/inside.jpg" : "/p.jpg")), folder ? "inside" : "newer version");
    }
}

namespace {

// From here on this process is answered EINVAL by renameat2 with flags, as on a file system that
// has none (some network and FUSE file systems): the move takes its hard-link road.
bool withoutRenameFlags()
{
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program {};
    program.len = sizeof filter / sizeof filter[0];
    program.filter = filter;
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

// On a file system without the rename flags a move on one disk links the photo at its new name,
// then lets go of its old one: a newer version saved there between the two stays, the linked one
// stays in the destination, and the answer says the photo was copied, not moved. The same for the
// sorter and for the manual sort's move.
TEST_F(SortRunTest, AMoveByAHardLinkLetsGoOnlyOfTheVeryFileItLinked)
{
    const QString sorted = file("sorter/IMG_1.jpg", "old version");
    const QString manual = file("manual/IMG_2.jpg", "old version");
    const QString into = path("into");
    ASSERT_TRUE(QDir().mkpath(into));
    const QString answers = path("answers.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        if (!withoutRenameFlags())
            ::_exit(3);
        korv::services::setBeforeLettingGoForTesting([](int folder, const QByteArray& name) {
            // Saved beside the photo, as an editor saves: the manual sort names it by its whole path,
            // and the working folder may lie on another file system.
            const QByteArray saving = name.left(name.lastIndexOf('/') + 1) + ".saving";
            const int fd = ::openat(folder, saving.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::write(fd, "newer version", 13) != 13 || ::close(fd) != 0
                || ::renameat(folder, saving.constData(), folder, name.constData()) != 0)
                ::_exit(4);
        });
        cNSFileHandling files;
        SortRun run(SortRun::Move, into, {sorted}, files);
        run.filesInTheWay({sorted});
        run.act(sorted);
        const QString answer = files.hMoveFileToNewName(manual, into + "/IMG_2.jpg");
        QStringList lines = run.failureLines();
        lines << QString::number(run.actedCount()) << answer << files.transferFailure;
        ::_exit(writeFile(answers, lines.join('\n').toUtf8()) ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Debian's kernel lets every process filter its own system calls, CI's included; only a
    // sandbox that forbids it leaves this test without one.
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "no system call filter in this process";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QString copied = "it changed while it was moved, so it was copied, not moved: the copy is %1, the photo "
                           "stays where it was";
    EXPECT_EQ(QString::fromUtf8(readFile(answers)).split('\n'),
              QStringList({sorted + ": " + copied.arg(into + "/IMG_1.jpg"), "0", "Failed",
                           copied.arg(into + "/IMG_2.jpg")}));
    EXPECT_EQ(readFile(sorted), "newer version");
    EXPECT_EQ(readFile(manual), "newer version");
    EXPECT_EQ(entriesOf(into), QStringList({"IMG_1.jpg", "IMG_2.jpg"}));
    EXPECT_EQ(readFile(into + "/IMG_1.jpg"), "old version");
    EXPECT_EQ(readFile(into + "/IMG_2.jpg"), "old version");
}
