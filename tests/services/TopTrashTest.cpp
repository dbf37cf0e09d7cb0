// The trash of another file system: a disk of the test's own (PrivateDisk) in a mount namespace
// of its own, so that a trash folder somebody else made at its top can be put there first.
#include "FileTestHelpers.h"

#include "platform/log/RunLog.h"
#include "platform/paths/AppFolders.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "services/FileSystemOps.h"
#include "services/SortRun.h"
#include "services/cNSFileHandling.h"
#include "support/OddDisks.h"
#include "support/Permissions.h"
#include "support/PrivateDisk.h"
#include "support/UserAttributes.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace korv::test;

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

void makeFolder(const QString& path, mode_t mode, uid_t owner)
{
    ASSERT_EQ(::mkdir(native(path).constData(), mode), 0) << path.toStdString();
    // The umask does not reach the sticky bit and group or other bits given here.
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
    ASSERT_EQ(::chown(native(path).constData(), owner, owner), 0);
}

class TopTrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home, and its trash, on a disk that keeps user attributes, as the program's mark is
        // one, wherever the temporary folder is.
        if (!m_home.path().isEmpty())
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        // CI runs as root, which may mount.
        ASSERT_TRUE(m_mount.isValid());
        m_disk = std::make_unique<PrivateDisk>(top());
        if (!m_disk->isMounted())
            GTEST_SKIP() << m_disk->skipReason().toStdString();
    }
    void TearDown() override
    {
        m_disk.reset();
        qputenv("XDG_DATA_HOME", m_dataHome);
    }

    QString top() const { return m_mount.path(); }
    static QString homeTrash() { return korv::platform::AppFolders::dataHome() + "/Trash"; }
    // Why the home trash cannot keep the program's mark; empty when it can.
    const QString& whyNoMarksAtHome() const { return m_home.why(); }
    QString uid() const { return QString::number(::getuid()); }
    // Everything at the top of the mounted file system goes, and the home trash with it.
    void startAfresh()
    {
        for (const QString& entry : entriesOf(top())) {
            const QString path = top() + "/" + entry;
            ASSERT_TRUE(isSymLink(path) || !QFileInfo(path).isDir() ? QFile::remove(path) : QDir(path).removeRecursively());
        }
        QDir(homeTrash()).removeRecursively();
    }

private:
    const QByteArray m_dataHome = qgetenv("XDG_DATA_HOME");
    const UserAttributesFolder m_home;
    QTemporaryDir m_mount;
    std::unique_ptr<PrivateDisk> m_disk;
};

TEST_F(TopTrash, OnlyATrashFolderOfTheUsersOwnIsUsedAndAnyOtherSendsThePhotoHome)
{
    const uid_t other = 1000;
    const struct {
        const char* name;
        std::function<void(const QString& top, const QString& uid)> prepare;
        const char* used;  // the trash folder below the top that takes the photo; empty: the home trash
        const char* untouched;  // a folder that must stay empty
    } cases[] = {
        {"none yet: .Trash-UID is made", [](const QString&, const QString&) {}, ".Trash-UID", ""},
        {".Trash-UID of the user's own",
         [](const QString& t, const QString& u) { makeFolder(t + "/.Trash-" + u, 0700, ::getuid()); }, ".Trash-UID", ""},
        {".Trash-UID of another owner",
         [&](const QString& t, const QString& u) { makeFolder(t + "/.Trash-" + u, 0700, other); }, "", ".Trash-UID"},
        {".Trash-UID open to others",
         [](const QString& t, const QString& u) { makeFolder(t + "/.Trash-" + u, 0755, ::getuid()); }, "", ".Trash-UID"},
        {".Trash-UID a link to a private folder",
         [](const QString& t, const QString& u) {
             makeFolder(t + "/theirs", 0700, ::getuid());
             ASSERT_TRUE(QFile::link(t + "/theirs", t + "/.Trash-" + u));
         },
         "", "theirs"},
        {"a sticky .Trash with a private UID folder",
         [](const QString& t, const QString& u) {
             makeFolder(t + "/.Trash", 01777, 0);
             makeFolder(t + "/.Trash/" + u, 0700, ::getuid());
         },
         ".Trash/UID", ""},
        {".Trash without the sticky bit",
         [](const QString& t, const QString&) { makeFolder(t + "/.Trash", 0777, 0); }, ".Trash-UID", ".Trash"},
        {"a sticky .Trash whose UID folder belongs to another owner",
         [&](const QString& t, const QString& u) {
             makeFolder(t + "/.Trash", 01777, 0);
             makeFolder(t + "/.Trash/" + u, 0700, other);
         },
         ".Trash-UID", ".Trash/UID"},
        {".Trash a link to a sticky folder",
         [](const QString& t, const QString&) {
             makeFolder(t + "/sticky", 01777, 0);
             ASSERT_TRUE(QFile::link(t + "/sticky", t + "/.Trash"));
         },
         ".Trash-UID", "sticky"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        c.prepare(top(), uid());
        const QString photo = top() + "/album/IMG_1.jpg";
        ASSERT_TRUE(writeFile(photo, "only copy"));

        EXPECT_EQ(cNSFileHandling().hTrashFile(photo), "OK");
        EXPECT_FALSE(QFileInfo::exists(photo));
        const QString used = QString::fromLatin1(c.used).replace("UID", uid());
        const QString trash = used.isEmpty() ? homeTrash() : top() + "/" + used;
        EXPECT_EQ(readFile(trash + "/files/IMG_1.jpg"), "only copy");
        const QByteArray record = readFile(trash + "/info/IMG_1.jpg.trashinfo");
        // A trash at the top records the path from the top; the home trash the whole path.
        EXPECT_TRUE(record.contains("\nPath=" + (used.isEmpty() ? QUrl::toPercentEncoding(photo, "/") : "album/IMG_1.jpg")))
            << record.constData();
        const QString untouched = QString::fromLatin1(c.untouched).replace("UID", uid());
        if (!untouched.isEmpty()) {
            const QStringList left = entriesOf(top() + "/" + untouched);
            EXPECT_TRUE(left.isEmpty() || left == QStringList{uid()}) << left.join(' ').toStdString();
        }
        EXPECT_TRUE(used.isEmpty() || (QFileInfo(trash).permissions() & (QFile::ReadOther | QFile::ExeOther)) == 0);
    }
}

TEST_F(TopTrash, WhenNoTrashMayTakeThePhotoItStaysAndTheReasonsAreNamed)
{
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    QDir(homeTrash()).removeRecursively();
    ASSERT_TRUE(writeFile(homeTrash(), "a file where the home trash would be"));
    const QString photo = top() + "/IMG_2.jpg";
    ASSERT_TRUE(writeFile(photo, "only copy"));

    cNSFileHandling files;
    EXPECT_EQ(files.hTrashFile(photo), "Failed");
    EXPECT_EQ(readFile(photo), "only copy");
    EXPECT_EQ(files.trashFailure, top() + "/.Trash-" + uid() + " belongs to another user; the home trash " + homeTrash()
                                      + " cannot be made");
    EXPECT_TRUE(entriesOf(top() + "/.Trash-" + uid()).isEmpty());
    QFile::remove(homeTrash());
}

// A folder the home trash must take from another disk (the top's own trash belongs to another
// user) is copied there with its record, then let go item by item, each file only while it is
// still the very file copied. Whatever cannot go, changed meanwhile, was put there after the
// copy or holds nothing to copy (a fifo) stays in the folder; the rest is in the Trash with the record; the answer names what stays
// and where the rest is; no photo is ever lost, and no copied file keeps the temporary mark.
TEST_F(TopTrash, AFolderCopiedIntoTheHomeTrashGoesItemByItemAndWhatCannotGoStays)
{
    const QString holiday = top() + "/data/Holiday";
    const QString copy = homeTrash() + "/files/Holiday";
    const QString record = homeTrash() + "/info/Holiday.trashinfo";
    const QStringList photos{"IMG_01.jpg", "IMG_02.jpg",          "IMG_03.jpg",
                             "IMG_04.jpg", "originals/IMG_a.jpg", "originals/IMG_b.jpg"};
    const auto original = [](const QString& photo) { return ("photo " + photo).toUtf8(); };
    const auto lock = [&](const QString& folder) { ASSERT_EQ(::chmod(native(holiday + folder).constData(), 0555), 0); };
    const QString rest = "; the rest is in the Trash as " + copy;
    using Hook = std::function<void(int folder, const QByteArray& name)>;
    const struct {
        const char* name;
        std::function<void()> prepare;
        Hook beforePlacing;
        Hook beforeLettingGo;
        QMap<QString, QByteArray> staying;  // each photo left in the folder, with what it holds
        QString answer;  // empty for "OK"
        bool inPart;
    } cases[] = {
        {"everything goes", [] {}, {}, {}, {}, "", false},
        {"a read-only subfolder",
         [&] { lock("/originals"); },
         {},
         {},
         {{"originals/IMG_a.jpg", original("originals/IMG_a.jpg")}, {"originals/IMG_b.jpg", original("originals/IMG_b.jpg")}},
         "only part of it went to the Trash: originals/IMG_a.jpg (Permission denied) and originals/IMG_b.jpg "
         "(Permission denied) stay in it"
             + rest,
         true},
        {"the folder made read-only part-way",
         [] {},
         {},
         [&](int, const QByteArray& name) {
             if (name == "IMG_03.jpg")
                 lock("");
         },
         {{"IMG_03.jpg", original("IMG_03.jpg")}, {"IMG_04.jpg", original("IMG_04.jpg")}},
         "only part of it went to the Trash: IMG_03.jpg (Permission denied), IMG_04.jpg (Permission denied) and "
         "originals (Permission denied) stay in it"
             + rest,
         true},
        {"a newer version saved right before it would go",
         [] {},
         {},
         [&](int folder, const QByteArray& name) {
             if (name == "IMG_02.jpg")
                 changeSource(SourceChange::SavedBeside, folder, name, holiday + "/IMG_02.jpg");
         },
         {{"IMG_02.jpg", "newer version"}},
         "only part of it went to the Trash: IMG_02.jpg (changed after it was copied; the copy holds it as it was) "
         "stays in it"
             + rest,
         true},
        {"its copy gone from the Trash right before it would go",
         [] {},
         {},
         [&](int, const QByteArray& name) {
             if (name == "IMG_02.jpg") {
                 ASSERT_TRUE(QFile::remove(copy + "/IMG_02.jpg"));
             }
         },
         {{"IMG_02.jpg", original("IMG_02.jpg")}},
         "only part of it went to the Trash: IMG_02.jpg (its copy went missing before it could be let go) stays in it"
             + rest,
         true},
        {"the emptied folder taken by another program right before it would go",
         [] {},
         {},
         [&](int folder, const QByteArray& name) {
             if (name == "IMG_b.jpg") {
                 ASSERT_EQ(::unlinkat(folder, name.constData(), 0), 0);
                 ASSERT_TRUE(QDir(holiday).rmdir("originals"));
                 ASSERT_TRUE(QDir(holiday + "/..").rmdir("Holiday"));
             }
         },
         {},
         "",
         false},
        {"a photo saved into the folder after its copy was made",
         [] {},
         [&](int, const QByteArray& name) {
             if (name.endsWith("/files/Holiday")) {
                 ASSERT_TRUE(writeFile(holiday + "/IMG_05.jpg", "saved after the copy"));
             }
         },
         {},
         {{"IMG_05.jpg", "saved after the copy"}},
         "only part of it went to the Trash: IMG_05.jpg (put there while the folder was copied) stays in it" + rest,
         true},
        {"a fifo in the folder",
         [&] { ASSERT_EQ(::mkfifo(native(holiday + "/pipe").constData(), 0644), 0); },
         {},
         {},
         {},
         "only part of it went to the Trash: pipe (a fifo, which holds nothing that can be copied to another disk) "
         "stays in it"
             + rest,
         true},
        {"nothing can go",
         [&] {
             lock("/originals");
             lock("");
         },
         {},
         {},
         {{"IMG_01.jpg", original("IMG_01.jpg")},
          {"IMG_02.jpg", original("IMG_02.jpg")},
          {"IMG_03.jpg", original("IMG_03.jpg")},
          {"IMG_04.jpg", original("IMG_04.jpg")},
          {"originals/IMG_a.jpg", original("originals/IMG_a.jpg")},
          {"originals/IMG_b.jpg", original("originals/IMG_b.jpg")}},
         top() + "/.Trash-" + uid()
             + " belongs to another user; none of its items could be taken out of it: IMG_01.jpg (Permission "
               "denied), IMG_02.jpg (Permission denied), IMG_03.jpg (Permission denied), IMG_04.jpg (Permission "
               "denied), originals/IMG_a.jpg (Permission denied) and originals/IMG_b.jpg (Permission denied)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
        for (const QString& photo : photos)
            ASSERT_TRUE(writeFile(holiday + "/" + photo, original(photo)));
        cNSFileHandling files;
        QString answer;
        {
            const PermissionChecks checks;
            ASSERT_TRUE(checks.active());
            c.prepare();
            korv::services::setBeforePlacingForTesting(c.beforePlacing);
            korv::services::setBeforeLettingGoForTesting(c.beforeLettingGo);
            answer = files.hTrashFile(holiday);
            korv::services::setBeforePlacingForTesting({});
            korv::services::setBeforeLettingGoForTesting({});
        }
        ::chmod(native(holiday).constData(), 0755);
        ::chmod(native(holiday + "/originals").constData(), 0755);

        EXPECT_EQ(answer, c.answer.isEmpty() ? "OK" : "Failed");
        EXPECT_EQ(files.trashFailure, c.answer);
        EXPECT_EQ(files.trashedInPart, c.inPart);
        // Every photo lies in the folder or in the Trash, never lost.
        for (const QString& photo : photos) {
            SCOPED_TRACE(photo.toStdString());
            if (c.staying.contains(photo)) {
                EXPECT_EQ(readFile(holiday + "/" + photo), c.staying.value(photo));
            } else {
                EXPECT_FALSE(QFileInfo::exists(holiday + "/" + photo));
            }
            if (!c.staying.contains(photo) || c.staying.value(photo) != original(photo)) {
                EXPECT_EQ(readFile(copy + "/" + photo), original(photo));
            }
        }
        for (const QString& photo : c.staying.keys())
            EXPECT_EQ(readFile(holiday + "/" + photo), c.staying.value(photo)) << photo.toStdString();
        // The copy in the Trash has its record whenever anything of the folder went, and no file
        // in it carries the mark of a temporary.
        const bool wentAtAll = c.answer.isEmpty() || c.inPart;
        EXPECT_EQ(QFileInfo::exists(holiday), !c.answer.isEmpty());
        EXPECT_EQ(QFileInfo::exists(copy), wentAtAll);
        EXPECT_EQ(QFileInfo::exists(record), wentAtAll);
        if (wentAtAll) {
            EXPECT_TRUE(readFile(record).contains("\nPath=" + QUrl::toPercentEncoding(holiday, "/") + "\n"));
        }
        EXPECT_EQ(entriesOf(homeTrash() + "/files"), wentAtAll ? QStringList{"Holiday"} : QStringList());
        EXPECT_EQ(markedFiles(homeTrash()), QStringList());
    }
}

// How many handles this process has open.
int openHandles()
{
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Folders of one name copied into the home trash one after the other (each Trash finds the names
// before it taken), whole or in part: the handles the program holds stay at their level.
TEST_F(TopTrash, HandlesStayAtTheirLevelHoweverManyFoldersOfOneNameAreCopiedIntoTheTrash)
{
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    QDir(homeTrash()).removeRecursively();
    cNSFileHandling files;
    const auto card = [&](int n) {
        const QString holiday = top() + QString("/card%1/Holiday").arg(n);
        EXPECT_TRUE(writeFile(holiday + "/IMG_0001.jpg", "photo"));
        return holiday;
    };
    ASSERT_EQ(files.hTrashFile(card(0)), "OK");
    const int before = openHandles();
    for (int n = 1; n <= 12; ++n)
        ASSERT_EQ(files.hTrashFile(card(n)), "OK") << n;
    EXPECT_EQ(openHandles(), before) << "after 12 folders of one name";
    // A photo in each that cannot go: the folders go in part.
    for (int n = 13; n <= 18; ++n) {
        const QString holiday = card(n);
        ASSERT_TRUE(writeFile(holiday + "/locked/IMG_0002.jpg", "stays"));
        ASSERT_EQ(::chmod(native(holiday + "/locked").constData(), 0555), 0);
        {
            const PermissionChecks checks;
            ASSERT_TRUE(checks.active());
            EXPECT_EQ(files.hTrashFile(holiday), "Failed");
        }
        EXPECT_TRUE(files.trashedInPart);
        ::chmod(native(holiday + "/locked").constData(), 0755);
        EXPECT_EQ(readFile(holiday + "/locked/IMG_0002.jpg"), "stays");
    }
    EXPECT_EQ(openHandles(), before) << "after 6 folders of one name that went in part";
    EXPECT_EQ(entriesOf(homeTrash() + "/files").size(), 19);
}

// Another program removes a photo's copy right before the photo would go and makes a file at the
// copy's name, which the disk the copy lies on gives the copy's inode number: the photo stays,
// the file at the copy's name is left as it is, and the answer says the copy went missing. For a
// photo's Trash, one photo of a folder's Trash, a Move and a sorter's Move, each onto a second
// disk, quiet, that hands a removed file's number to the next file made.
TEST_F(TopTrash, ACopyReplacedOnItsInodeNumberRightBeforeTheLetGoKeepsThePhoto)
{
    const QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    if (const QString why = mountExt4(second.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", native(second.path() + "/share"));
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    const QString trash = homeTrash() + "/files";
    const QString moved = second.path() + "/moved";
    ASSERT_TRUE(QDir().mkpath(moved));
    cNSFileHandling files;

    // Right before the photo named `photo` would go, its copy gives way to another file.
    std::optional<std::pair<ino_t, ino_t>> numbers;
    const auto replaceCopyOf = [&](const QByteArray& photo, const QString& copy) {
        numbers.reset();
        korv::services::setBeforeLettingGoForTesting([&numbers, photo, copy](int, const QByteArray& name) {
            struct stat was {};
            struct stat now {};
            if (name != photo || numbers)
                return;
            ASSERT_EQ(::lstat(native(copy).constData(), &was), 0);
            ASSERT_TRUE(QFile::remove(copy));
            ASSERT_TRUE(writeFile(copy, "another program's file"));
            ASSERT_EQ(::lstat(native(copy).constData(), &now), 0);
            numbers = {was.st_ino, now.st_ino};
        });
    };
    const auto check = [&](const QString& photo, const QString& copy) {
        korv::services::setBeforeLettingGoForTesting({});
        ASSERT_TRUE(numbers);
        EXPECT_EQ(numbers->first, numbers->second) << "the disk gave the new file another number";
        EXPECT_EQ(readFile(photo), "photo " + QFileInfo(photo).fileName().toUtf8());
        EXPECT_EQ(readFile(copy), "another program's file");
    };
    const auto photo = [&](const QString& path) {
        EXPECT_TRUE(writeFile(path, "photo " + QFileInfo(path).fileName().toUtf8()));
        return path;
    };

    {
        SCOPED_TRACE("a photo's Trash");
        const QString trashed = photo(top() + "/a/IMG_1.jpg");
        replaceCopyOf("IMG_1.jpg", trash + "/IMG_1.jpg");
        EXPECT_EQ(files.hTrashFile(trashed), "Failed");
        EXPECT_EQ(files.trashFailure, top() + "/.Trash-" + uid() + " belongs to another user; "
                                          + korv::services::copyMissingText(trash + "/IMG_1.jpg"));
        check(trashed, trash + "/IMG_1.jpg");
    }
    {
        SCOPED_TRACE("a folder's Trash");
        const QString holiday = top() + "/b/Holiday";
        photo(holiday + "/IMG_01.jpg");
        const QString kept = photo(holiday + "/IMG_02.jpg");
        replaceCopyOf("IMG_02.jpg", trash + "/Holiday/IMG_02.jpg");
        EXPECT_EQ(files.hTrashFile(holiday), "Failed");
        EXPECT_EQ(files.trashFailure, "only part of it went to the Trash: IMG_02.jpg (its copy went missing before it "
                                      "could be let go) stays in it; the rest is in the Trash as "
                                          + trash + "/Holiday");
        EXPECT_FALSE(QFileInfo::exists(holiday + "/IMG_01.jpg"));
        check(kept, trash + "/Holiday/IMG_02.jpg");
    }
    {
        SCOPED_TRACE("a Move");
        const QString source = photo(top() + "/c/IMG_3.jpg");
        replaceCopyOf("IMG_3.jpg", moved + "/IMG_3.jpg");
        EXPECT_EQ(files.hMoveFileTo(source, moved + "/IMG_3.jpg"), "Failed");
        EXPECT_EQ(files.transferFailure, korv::services::copyMissingText(moved + "/IMG_3.jpg"));
        check(source, moved + "/IMG_3.jpg");
    }
    {
        SCOPED_TRACE("a sorter's Move");
        const QString source = photo(top() + "/d/IMG_4.jpg");
        replaceCopyOf("IMG_4.jpg", moved + "/IMG_4.jpg");
        korv::services::SortRun run(korv::services::SortRun::Move, moved, {source}, files);
        run.filesInTheWay({source});
        run.act(source);
        EXPECT_EQ(run.actedCount(), 0);
        EXPECT_EQ(run.failureLines(),
                  QStringList{source + ": " + korv::services::copyMissingText(moved + "/IMG_4.jpg")});
        check(source, moved + "/IMG_4.jpg");
    }
    qputenv("XDG_DATA_HOME", dataHome);
    ::umount2(native(second.path()).constData(), MNT_DETACH);
}

// The sorter's Trash action reaches the same road: its failure line says what stays and where
// the rest went, and its summary counts the folder as gone in part.
TEST_F(TopTrash, TheSortersTrashOfAFolderThatGoesInPartSaysWhatStays)
{
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    QDir(homeTrash()).removeRecursively();
    const QString holiday = top() + "/Holiday";
    ASSERT_TRUE(writeFile(holiday + "/IMG_1.jpg", "one"));
    ASSERT_TRUE(writeFile(holiday + "/locked/IMG_2.jpg", "two"));
    ASSERT_EQ(::chmod(native(holiday + "/locked").constData(), 0555), 0);
    cNSFileHandling files;
    QStringList failures;
    QStringList summary;
    {
        const PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        korv::services::SortRun run(korv::services::SortRun::Trash, QString(), {holiday}, files);
        run.act(holiday);
        failures = run.failureLines();
        summary = run.summaryLines(1);
    }
    ::chmod(native(holiday + "/locked").constData(), 0755);
    EXPECT_EQ(failures, QStringList{holiday + ": only part of it went to the Trash: locked/IMG_2.jpg (Permission denied) "
                                              "stays in it; the rest is in the Trash as "
                                    + homeTrash() + "/files/Holiday"});
    // The summary counts the folder apart: it went, in part.
    EXPECT_EQ(summary, QStringList{"Moved 0 of 1 chosen file to the Trash, and 1 folder only in part: what stays in it "
                                   "is named below"});
    EXPECT_EQ(readFile(holiday + "/locked/IMG_2.jpg"), "two");
    EXPECT_EQ(readFile(homeTrash() + "/files/Holiday/IMG_1.jpg"), "one");
    EXPECT_FALSE(QFileInfo::exists(holiday + "/IMG_1.jpg"));
    EXPECT_TRUE(QFileInfo::exists(homeTrash() + "/info/Holiday.trashinfo"));
}

// More photos saved into a folder while it is copied than an answer names: the answer names the
// first ten in the order a file manager lists them (NEW_6 before NEW_10) and points to the run
// log, which names every one in that order.
TEST_F(TopTrash, MorePhotosStayingThanTheAnswerNamesAreAllNamedInTheRunLogInReadingOrder)
{
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    QDir(homeTrash()).removeRecursively();
    const QString holiday = top() + "/Holiday";
    const QString copy = homeTrash() + "/files/Holiday";
    ASSERT_TRUE(writeFile(holiday + "/IMG_1.jpg", "one"));
    QStringList saved;
    for (int n = 6; n <= 19; ++n)
        saved << QStringLiteral("NEW_%1.jpg").arg(n);
    korv::services::setBeforePlacingForTesting([&](int, const QByteArray& name) {
        if (!name.endsWith("/files/Holiday"))
            return;
        for (const QString& photo : saved) {
            ASSERT_TRUE(writeFile(holiday + "/" + photo, "saved during the copy"));
        }
    });
    cNSFileHandling files;
    EXPECT_EQ(files.hTrashFile(holiday), "Failed");
    korv::services::setBeforePlacingForTesting({});

    const QString reason = QStringLiteral(" (put there while the folder was copied)");
    QStringList named;
    for (const QString& photo : saved.mid(0, 10))
        named << photo + reason;
    EXPECT_EQ(files.trashFailure, "only part of it went to the Trash: " + named.join(", ") + " and 4 more (the log "
                                      + korv::platform::RunLog::path() + " names each) stay in it; the rest is in the "
                                      "Trash as " + copy);
    const QList<QStringList> runs = korv::platform::RunLog::runs();
    ASSERT_FALSE(runs.isEmpty());
    QStringList logged{holiday + ": only part of it went to the Trash, the rest is in the Trash as " + copy
                       + "; these stay in it:"};
    for (const QString& photo : saved)
        logged << photo + reason;
    EXPECT_EQ(runs.last().mid(1), logged);
    EXPECT_TRUE(runs.last().first().endsWith("Move to the Trash")) << runs.last().first().toStdString();
    for (const QString& photo : saved)
        EXPECT_EQ(readFile(holiday + "/" + photo), "saved during the copy");
    EXPECT_EQ(readFile(copy + "/IMG_1.jpg"), "one");
}

// A name that is no valid text (bytes a camera or another system wrote) is copied into the Trash
// like any other, and the folder goes whole.
TEST_F(TopTrash, AFileWhoseNameIsNoValidTextGoesIntoTheTrashWithItsFolder)
{
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    QDir(homeTrash()).removeRecursively();
    const QString holiday = top() + "/Holiday";
    ASSERT_TRUE(writeFile(holiday + "/IMG_1.jpg", "one"));
    const QByteArray odd = "IMG_\xff\xfe.jpg";
    const QByteArray oddPath = native(holiday) + "/" + odd;
    const int fd = ::open(oddPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "odd", 3), 3);
    ASSERT_EQ(::close(fd), 0);

    cNSFileHandling files;
    EXPECT_EQ(files.hTrashFile(holiday), "OK") << files.trashFailure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(holiday));
    const QByteArray inTrash = native(homeTrash()) + "/files/Holiday/" + odd;
    const int in = ::open(inTrash.constData(), O_RDONLY);
    ASSERT_GE(in, 0);
    char bytes[8] = {};
    EXPECT_EQ(::read(in, bytes, sizeof bytes), 3);
    ::close(in);
    EXPECT_EQ(QByteArray(bytes), "odd");
    EXPECT_EQ(readFile(homeTrash() + "/files/Holiday/IMG_1.jpg"), "one");
}

// Without /proc (a container, a sandbox) the folder's items are let go through the held folders'
// handles all the same: nothing stays for want of /proc, and what stays is named truly.
TEST_F(TopTrash, AFolderGoesIntoTheHomeTrashWithoutProc)
{
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    QDir(homeTrash()).removeRecursively();
    const QString holiday = top() + "/Holiday";
    const QString answers = top() + "/answers.txt";
    ASSERT_TRUE(writeFile(holiday + "/IMG_1.jpg", "one"));
    ASSERT_TRUE(writeFile(holiday + "/album/IMG_2.jpg", "two"));
    const pid_t child = ::fork();
    if (child == 0) {
        // /proc covered by an empty file system, in a mount namespace of this process's own.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", "/proc", "tmpfs", 0, "size=1m") != 0 || ::access("/proc/self/fd", F_OK) == 0)
            ::_exit(3);
        korv::services::setBeforePlacingForTesting([&](int, const QByteArray& name) {
            if (name.endsWith("/files/Holiday"))
                writeFile(holiday + "/album/NEW_1.jpg", "saved during the copy");
        });
        cNSFileHandling files;
        const QString answer = files.hTrashFile(holiday);
        ::_exit(writeFile(answers, (answer + "\n" + files.trashFailure).toUtf8()) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "/proc cannot be covered here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(QString::fromUtf8(readFile(answers)),
              "Failed\nonly part of it went to the Trash: album/NEW_1.jpg (put there while the folder was copied) "
              "stays in it; the rest is in the Trash as "
                  + homeTrash() + "/files/Holiday");
    EXPECT_EQ(entriesOf(holiday), QStringList{"album"});
    EXPECT_EQ(entriesOf(holiday + "/album"), QStringList{"NEW_1.jpg"});
    EXPECT_EQ(readFile(homeTrash() + "/files/Holiday/IMG_1.jpg"), "one");
    EXPECT_EQ(readFile(homeTrash() + "/files/Holiday/album/IMG_2.jpg"), "two");
}

// Every item at the top of the folder, last changed an hour ago: as a process killed before this
// one started left it.
void ageEntries(const QString& folder)
{
    for (const QString& entry : entriesOf(folder)) {
        struct stat st {};
        const QByteArray path = native(folder + "/" + entry);
        ASSERT_EQ(::lstat(path.constData(), &st), 0);
        const struct timespec times[2] = {{st.st_atime - 3600, 0}, {st.st_mtime - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

// A Trash of a folder killed at any moment (while the folder is copied, right after its copy's
// folder is made, right before the copy or the folder takes its name in the trash, that is between
// the record and the placing) leaves only what carries the program's mark; the next Trash into
// that trash removes it and takes the folder whole: the trash then holds the folder with its one
// record, no copy without a record, no record without its item, nothing marked, no photo lost.
TEST_F(TopTrash, AFolderTrashKilledAtAnyMomentLeavesNothingOnceTheNextTrashHasRun)
{
    if (!whyNoMarksAtHome().isEmpty())
        GTEST_SKIP() << whyNoMarksAtHome().toStdString();
    const QStringList photos{"IMG_1.jpg", "IMG_2.jpg", "album/IMG_3.jpg", "album/IMG_4.jpg", "IMG_5.jpg"};
    const QString holiday = top() + "/Holiday";
    using Hooks = std::function<void()>;
    const auto killAt = [](const char* end) {
        korv::services::setBeforePlacingForTesting([end](int, const QByteArray& name) {
            if (name.endsWith(end))
                ::_exit(9);
        });
    };
    const struct {
        const char* name;
        bool homeTrash;  // copied into the home trash (else renamed into the disk's own)
        Hooks kill;      // set in the child before its Trash
    } cases[] = {
        {"while the folder is copied, at its third file", true,
         [] {
             auto files = std::make_shared<int>(0);
             korv::services::setLookingForTesting([files](int folder, const char* name, int flags, struct statx* st) {
                 const int rc = ::statx(folder, name, flags, STATX_BASIC_STATS, st);
                 if (rc == 0 && S_ISREG(st->stx_mode) && QByteArray(name).contains("/Holiday/") && ++*files == 3)
                     ::_exit(9);
                 return rc;
             });
         }},
        {"right after the copy's folder is made", true,
         [] { korv::platform::setAfterNamingTemporaryForTesting([](int, const QByteArray&) { ::_exit(9); }); }},
        {"right before the copy takes its name", true, [&] { killAt("/files/Holiday"); }},
        {"right before the folder takes its name in the disk's own trash", false, [&] { killAt("/files/Holiday"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        if (c.homeTrash)
            makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
        const QString trash = c.homeTrash ? homeTrash() : top() + "/.Trash-" + uid();
        for (const QString& photo : photos)
            ASSERT_TRUE(writeFile(holiday + "/" + photo, ("photo " + photo).toUtf8()));
        QStringList killed;
        // The first Trash, killed; then the next one, each in a process of its own, as a person
        // starts the program again.
        for (const bool kill : {true, false}) {
            const pid_t child = ::fork();
            if (child == 0) {
                if (kill)
                    c.kill();
                ::_exit(cNSFileHandling().hTrashFile(holiday) == "OK" ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), kill ? 9 : 0);
            if (kill) {
                killed = entriesOf(trash + "/files") + entriesOf(trash + "/info");
                // What the kill left carries the mark, which tells the clean-up it is the program's.
                EXPECT_FALSE(killed.isEmpty());
                for (const QString& left : entriesOf(trash + "/files") + entriesOf(trash + "/info")) {
                    const QString path = trash + (left.endsWith(".trashinfo") ? "/info/" : "/files/") + left;
                    EXPECT_TRUE(markedFiles(path).contains(path)) << path.toStdString();
                }
                EXPECT_TRUE(QFileInfo::exists(holiday));
                ageEntries(trash + "/files");
                ageEntries(trash + "/info");
            }
        }
        EXPECT_EQ(entriesOf(trash + "/files"), QStringList{"Holiday"}) << killed.join(' ').toStdString();
        EXPECT_EQ(entriesOf(trash + "/info"), QStringList{"Holiday.trashinfo"});
        EXPECT_FALSE(QFileInfo::exists(holiday));
        for (const QString& photo : photos)
            EXPECT_EQ(readFile(trash + "/files/Holiday/" + photo), ("photo " + photo).toUtf8()) << photo.toStdString();
        EXPECT_EQ(markedFiles(trash), QStringList());
    }
}

// The answer of the second copy of the program (started afresh, as a person starts it again) to
// the step; empty when it did not run to its end.
QString secondProgram(const QStringList& step)
{
    QProcess second;
    second.start(QStringLiteral(KORV_SECOND_PROGRAM), step);
    if (!second.waitForFinished(-1) || second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(second.readAllStandardOutput());
}

// A hidden leftover of the program's that a file manager put into the Trash, with a record of its
// own, is the person's trashed item: the next Trash's clean-up leaves it with its record.
TEST_F(TopTrash, ALeftoverAFileManagerTrashedStaysWithItsRecord)
{
    if (!whyNoMarksAtHome().isEmpty())
        GTEST_SKIP() << whyNoMarksAtHome().toStdString();
    startAfresh();
    ASSERT_TRUE(QDir().mkpath(homeTrash() + "/files"));
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    const QString leftover = homeTrash() + "/files/.korv-0123456789abcdef";
    const QString record = homeTrash() + "/info/.korv-0123456789abcdef.trashinfo";
    ASSERT_TRUE(writeFile(leftover, "what a kill left, trashed by hand"));
    ASSERT_EQ(::setxattr(native(leftover).constData(), "user.korvalume.temporary", ".korv-0123456789abcdef", 22, 0), 0);
    ASSERT_TRUE(writeFile(record, "[Trash Info]\nPath=/data/.korv-0123456789abcdef\nDeletionDate=2026-01-01T10:00:00\n"));
    ASSERT_TRUE(writeFile(top() + "/Other.jpg", "other"));

    EXPECT_EQ(secondProgram({"trash", top() + "/Other.jpg"}), "OK");
    EXPECT_EQ(entriesOf(homeTrash() + "/files"), (QStringList{".korv-0123456789abcdef", "Other.jpg"}));
    EXPECT_EQ(entriesOf(homeTrash() + "/info"), (QStringList{".korv-0123456789abcdef.trashinfo", "Other.jpg.trashinfo"}));
}

// A folder Trash killed between making its copy's folder and marking it leaves only that empty
// folder in the trash, which the next Trash (a program started afresh) removes before it takes
// the folder whole: nothing stays in the trash but the folder with its record.
TEST_F(TopTrash, AFolderTrashKilledBetweenItsCopysFolderAndItsMarkLeavesNothingOnceTheNextTrashHasRun)
{
    makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
    QDir(homeTrash()).removeRecursively();
    const QString holiday = top() + "/Holiday";
    ASSERT_TRUE(writeFile(holiday + "/IMG_1.jpg", "one"));
    ASSERT_TRUE(writeFile(holiday + "/album/IMG_2.jpg", "two"));
    const pid_t child = ::fork();
    if (child == 0) {
        korv::platform::setBeforeMarkingFolderForTesting([](int, const QByteArray&) { ::_exit(9); });
        cNSFileHandling().hTrashFile(holiday);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    const QStringList left = entriesOf(homeTrash() + "/files");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(entriesOf(homeTrash() + "/files/" + left.first()), QStringList());

    EXPECT_EQ(secondProgram({"trash", holiday}), "OK");
    EXPECT_EQ(entriesOf(homeTrash() + "/files"), QStringList{"Holiday"});
    EXPECT_EQ(entriesOf(homeTrash() + "/info"), QStringList{"Holiday.trashinfo"});
    EXPECT_EQ(readFile(homeTrash() + "/files/Holiday/IMG_1.jpg"), "one");
    EXPECT_EQ(readFile(homeTrash() + "/files/Holiday/album/IMG_2.jpg"), "two");
    EXPECT_FALSE(QFileInfo::exists(holiday));
}

// A folder Trash into the home trash killed at every step (each look at an item, made before
// and after each photo's copy is written and flushed; each placing; each photo let go once the
// copy is in place), then a Trash of what is left by a program started afresh: every photo lies at
// its place or in the Trash, byte for byte, every item in the trash has its record and every record
// its item, and nothing keeps the mark.
TEST_F(TopTrash, AFolderTrashKilledAtEveryStepThenTrashedAgainLosesNothing)
{
    if (!whyNoMarksAtHome().isEmpty())
        GTEST_SKIP() << whyNoMarksAtHome().toStdString();
    const QStringList photos{"IMG_1.jpg", "IMG_2.jpg", "album/IMG_3.jpg", "album/IMG_4.jpg", "IMG_5.jpg"};
    const QString holiday = top() + "/Holiday";
    const auto original = [](const QString& photo) { return ("photo " + photo).toUtf8(); };
    // Set in the process to be killed: ends it at the step-th moment of its kind.
    using Kill = std::function<void(int step)>;
    const struct {
        const char* name;
        Kill kill;
    } recipes[] = {
        {"at a look at an item",
         [](int step) {
             auto looks = std::make_shared<int>(0);
             korv::services::setLookingForTesting([looks, step](int folder, const char* name, int flags, struct statx* st) {
                 if (++*looks == step)
                     ::_exit(9);
                 return ::statx(folder, name, flags, STATX_BASIC_STATS, st);
             });
         }},
        {"right before a placing",
         [](int step) {
             auto placings = std::make_shared<int>(0);
             korv::services::setBeforePlacingForTesting([placings, step](int, const QByteArray&) {
                 if (++*placings == step)
                     ::_exit(9);
             });
         }},
        {"as a photo is let go",
         [](int step) {
             auto photos = std::make_shared<int>(0);
             korv::services::setBeforeLettingGoForTesting([photos, step](int, const QByteArray&) {
                 if (++*photos == step)
                     ::_exit(9);
             });
         }},
    };
    for (const auto& recipe : recipes) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(QStringLiteral("%1, step %2").arg(QString::fromLatin1(recipe.name)).arg(step).toStdString());
            startAfresh();
            makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
            for (const QString& photo : photos)
                ASSERT_TRUE(writeFile(holiday + "/" + photo, original(photo)));
            const pid_t child = ::fork();
            if (child == 0) {
                recipe.kill(step);
                ::_exit(cNSFileHandling().hTrashFile(holiday) == "OK" ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            // Past the last step of its kind the Trash runs to its end.
            if (WEXITSTATUS(status) != 9) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_GT(step, 1);
                break;
            }
            if (QFileInfo::exists(holiday)) {
                EXPECT_FALSE(secondProgram({"trash", holiday}).isEmpty());
            }
            const QStringList items = entriesOf(homeTrash() + "/files");
            QStringList records;
            for (const QString& item : items)
                records << item + ".trashinfo";
            records.sort();
            EXPECT_EQ(entriesOf(homeTrash() + "/info"), records);
            for (const QString& photo : photos) {
                QStringList found;
                if (QFileInfo::exists(holiday + "/" + photo))
                    found << holiday + "/" + photo;
                for (const QString& item : items)
                    if (QFileInfo::exists(homeTrash() + "/files/" + item + "/" + photo))
                        found << homeTrash() + "/files/" + item + "/" + photo;
                EXPECT_FALSE(found.isEmpty()) << photo.toStdString() << " is lost";
                for (const QString& place : found)
                    EXPECT_EQ(readFile(place), original(photo)) << place.toStdString();
            }
            EXPECT_EQ(markedFiles(homeTrash()), QStringList());
        }
    }
}

// A step of the program run in a process of its own, one of two running copies of the program
// (another TMPDIR, another machine sharing the home): it stops where `stopAt` (set up in that
// process) calls its function, until the test lets it go on, and writes its answer to a file.
class OtherProgram {
public:
    using Stop = std::function<void()>;
    OtherProgram(const std::function<void(const Stop&)>& stopAt, const std::function<QString()>& step,
                 const QString& answer)
    {
        if (::pipe(m_stopped) != 0 || ::pipe(m_goOn) != 0)
            return;
        m_child = ::fork();
        if (m_child != 0) {
            ::close(m_stopped[1]);
            ::close(m_goOn[0]);
            return;
        }
        ::close(m_stopped[0]);
        ::close(m_goOn[1]);
        const int stopped = m_stopped[1];
        const int goOn = m_goOn[0];
        auto once = std::make_shared<bool>(false);
        stopAt([stopped, goOn, once] {
            char byte = 1;
            if (*once)
                return;
            *once = true;
            if (::write(stopped, &byte, 1) != 1 || ::read(goOn, &byte, 1) != 1)
                ::_exit(5);
        });
        ::_exit(writeFile(answer, step().toUtf8()) ? 0 : 4);
    }
    ~OtherProgram() { finish(); }
    // Waits until it stops; false when it ended without stopping.
    bool stopped()
    {
        char byte = 0;
        return m_child > 0 && ::read(m_stopped[0], &byte, 1) == 1;
    }
    // Lets it go on and waits for its end; true when it wrote its answer.
    bool finish()
    {
        if (m_child <= 0)
            return false;
        char byte = 1;
        (void)!::write(m_goOn[1], &byte, 1);
        ::close(m_goOn[1]);
        ::close(m_stopped[0]);
        int status = 0;
        const bool ended = ::waitpid(m_child, &status, 0) == m_child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m_child = 0;
        return ended;
    }

private:
    int m_stopped[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
    pid_t m_child = 0;
};

QByteArray photoBytes(int n) { return QByteArray(2000, char('a' + n % 26)) + QByteArray::number(n); }

// Two running copies of the program share one home trash. The first trashes a folder of many photos
// from another disk into it, or moves a folder to another disk; stopped in the middle of the copy
// (or right before the copy takes its name), the second runs its own Trash into the same trash and
// its first write into the first's destination, whose clean-ups look at the first's copy: it is
// still being written and stays. Nothing is lost, and both answers are true.
TEST_F(TopTrash, ASecondRunningProgramNeverTakesTheCopyTheFirstIsStillWriting)
{
    const int kPhotos = 400;
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem;
    QTemporaryDir answers;
    const auto answerOf = [&](const QString& name) { return QString::fromUtf8(readFile(answers.filePath(name))); };
    const auto fill = [&](const QString& folder) {
        for (int n = 0; n < kPhotos; ++n)
            ASSERT_TRUE(writeFile(folder + QStringLiteral("/IMG_%1.jpg").arg(n), photoBytes(n)));
    };
    const auto holdsEveryPhoto = [&](const QString& folder) {
        EXPECT_EQ(entriesOf(folder).size(), kPhotos) << folder.toStdString();
        for (int n = 0; n < kPhotos; ++n)
            EXPECT_EQ(readFile(folder + QStringLiteral("/IMG_%1.jpg").arg(n)), photoBytes(n)) << n;
    };
    {
        SCOPED_TRACE("a folder trashed across disks, stopped at its 100th photo");
        startAfresh();
        makeFolder(top() + "/.Trash-" + uid(), 0700, 1000);
        const QString big = top() + "/Big";
        fill(big);
        ASSERT_TRUE(writeFile(top() + "/Other.jpg", "other"));
        OtherProgram first(
            [&](const OtherProgram::Stop& stop) {
                auto files = std::make_shared<int>(0);
                korv::services::setLookingForTesting([files, stop](int folder, const char* name, int flags, struct statx* st) {
                    const int rc = ::statx(folder, name, flags, STATX_BASIC_STATS, st);
                    if (rc == 0 && S_ISREG(st->stx_mode) && QByteArray(name).contains("/Big/") && ++*files == 100)
                        stop();
                    return rc;
                });
            },
            [&] {
                cNSFileHandling files;
                return files.hTrashFile(big) + "\n" + files.trashFailure;
            },
            answers.filePath("first"));
        ASSERT_TRUE(first.stopped());
        EXPECT_EQ(secondProgram({"trash", top() + "/Other.jpg"}), "OK");
        EXPECT_TRUE(first.finish());
        EXPECT_EQ(answerOf("first"), "OK\n");
        EXPECT_FALSE(QFileInfo::exists(big));
        EXPECT_EQ(entriesOf(homeTrash() + "/files"), (QStringList{"Big", "Other.jpg"}));
        EXPECT_EQ(entriesOf(homeTrash() + "/info"), (QStringList{"Big.trashinfo", "Other.jpg.trashinfo"}));
        holdsEveryPhoto(homeTrash() + "/files/Big");
        EXPECT_EQ(markedFiles(homeTrash()), QStringList());
    }
    {
        SCOPED_TRACE("a folder moved to another disk, stopped right before its copy takes its name");
        const QString album = top() + "/Album";
        const QString into = other + "/sorted";
        ASSERT_TRUE(QDir().mkpath(into));
        fill(album);
        ASSERT_TRUE(writeFile(top() + "/Another.jpg", "another"));
        OtherProgram first(
            [&](const OtherProgram::Stop& stop) {
                // The move's first try, a rename, comes before the copy is made.
                korv::services::setBeforePlacingForTesting([stop, into](int, const QByteArray& name) {
                    if (name.endsWith("/sorted/Album") && !entriesOf(into).isEmpty())
                        stop();
                });
            },
            [&] {
                cNSFileHandling files;
                return files.hMoveFileTo(album, into + "/Album") + "\n" + files.transferFailure;
            },
            answers.filePath("first"));
        ASSERT_TRUE(first.stopped());
        EXPECT_EQ(secondProgram({"copy", top() + "/Another.jpg", into + "/Another.jpg"}), "OK");
        EXPECT_TRUE(first.finish());
        EXPECT_EQ(answerOf("first"), "Failed\na folder is copied to another disk, not moved: the copy is " + into
                                         + "/Album, holding 400 files, the folder stays where it was");
        EXPECT_EQ(entriesOf(into), (QStringList{"Album", "Another.jpg"}));
        holdsEveryPhoto(album);
        holdsEveryPhoto(into + "/Album");
        EXPECT_EQ(markedFiles(into), QStringList());
        QDir(other).removeRecursively();
    }
}

}  // namespace
