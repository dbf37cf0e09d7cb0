/*
 * Tests cNSFileHandling's file operations on real temporary folders. They cover making folders;
 * copy, move and link with their "OK" and "Failed" answers; deletion; text, data and property-list
 * files; size and date text; reveal and icons. They also cover moves across file systems, user
 * attributes, and what the program's hidden temporary files leave when a process is killed
 * part-way. path() leads into a plain QTemporaryDir unless keepUserAttributes() was called first,
 * so a test that needs attributes calls it before building any path. Several tests fork a child
 * that installs a testing hook which exits with status 9 at one step, then inspect the folder the
 * child left. Where a second file system or attribute support is missing, the test skips and gives
 * the reason.
 */
#include "FileTestHelpers.h"

#include "platform/paths/LeftoverTemporaries.h"
#include "services/FileSystemOps.h"
#include "services/SortRun.h"
#include "services/cNSFileHandling.h"
#include "support/Fixtures.h"
#include "support/Permissions.h"
#include "support/PrivateDisk.h"
#include "support/StandInLauncher.h"
#include "support/UserAttributes.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korv::test;

namespace {

class FileHandling : public ::testing::Test {
protected:
    // path() calls base() each time, so paths made before keepUserAttributes() point elsewhere
    // than paths made after it.
    QString path(const QString& relative) const { return base() + "/" + relative; }
    // base() falls back to the plain temporary folder when no attributes folder was asked for, or
    // when its path is empty.
    QString base() const { return m_attributes && !m_attributes->path().isEmpty() ? m_attributes->path() : m_dir.path(); }
    // For a test that sets or reads user attributes: from here on path() leads into a folder on a
    // file system that keeps them (UserAttributesFolder). Where none does, why not, in one line.
    QString keepUserAttributes()
    {
        // The returned text is empty when the attributes folder can be used. Otherwise the callers
        // pass it to GTEST_SKIP as the reason.
        m_attributes = std::make_unique<UserAttributesFolder>();
        return m_attributes->why();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<UserAttributesFolder> m_attributes;
    // One object serves each whole test, so fields it keeps, such as myFileSizeStr and dateString,
    // carry from one call to the next within a test.
    cNSFileHandling m_files;
};

enum class Op { Copy, Move, Link };

// Returns the operation's own answer text, so the three operations can be checked by one loop.
QString run(cNSFileHandling& files, Op op, const QString& source, const QString& destination)
{
    switch (op) {
    case Op::Copy: return files.hCopyFileTo(source, destination);
    case Op::Move: return files.hMoveFileTo(source, destination);
    case Op::Link: return files.hAliasFileTo(source, destination);
    }
    // Reached only for a value outside the three enumerators, and gives an empty answer.
    return {};
}

// Used only to label failure messages.
const char* nameOf(Op op) { return op == Op::Copy ? "copy" : op == Op::Move ? "move" : "link"; }

}  // namespace

TEST_F(FileHandling, CreateDirectory)
{
    ASSERT_TRUE(QDir().mkpath(path("a")));
    ASSERT_TRUE(writeFile(path("file"), "x"));
    // An existing folder and an existing file both answer "EXISTS". The file is left as a file.
    EXPECT_EQ(m_files.hCreateDirectory(path("a")), "EXISTS");
    EXPECT_EQ(m_files.hCreateDirectory(path("file")), "EXISTS");
    EXPECT_TRUE(QFileInfo(path("file")).isFile());
    // Missing folders in between are made, and the answer is "OK".
    EXPECT_EQ(m_files.hCreateDirectory(path("a/b/c")), "OK");
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
    // A path under a file, and an empty path, both answer "FAILED", in capitals, unlike the
    // "Failed" of the copy operations.
    EXPECT_EQ(m_files.hCreateDirectory(path("file/sub")), "FAILED");
    EXPECT_EQ(m_files.hCreateDirectory(""), "FAILED");
}

TEST_F(FileHandling, CopyMoveAndLinkIntoAMissingFolderAndOverAnOldFile)
{
    for (Op op : {Op::Copy, Op::Move, Op::Link}) {
        // Each operation works in its own subfolder named after it, so the three runs do not meet.
        const QString base = path(nameOf(op));
        const QString source = base + "/in/photo.jpg";
        ASSERT_TRUE(writeFile(source, "new photo"));

        const QString fresh = base + "/out/deeper/photo.jpg";
        // The missing folders out/deeper are made for the destination.
        EXPECT_EQ(run(m_files, op, source, fresh), "OK") << nameOf(op);
        if (op == Op::Link) {
            EXPECT_TRUE(isSymLink(fresh));
            // The link holds the source's absolute path as given.
            EXPECT_EQ(QFile::symLinkTarget(fresh), source);
        }
        EXPECT_EQ(readFile(fresh), "new photo") << nameOf(op);
        // Only a move removes the source.
        EXPECT_EQ(QFileInfo::exists(source), op != Op::Move) << nameOf(op);

        if (op == Op::Move) {
            // The move used up the source, so it is written again for the second half.
            ASSERT_TRUE(writeFile(source, "new photo"));
        }
        const QString old = base + "/out/old.jpg";
        // The old file is longer than the new text, so a result that was overwritten but not
        // truncated would show left-over bytes.
        ASSERT_TRUE(writeFile(old, "an older and longer file"));
        // For a link, the old regular file is replaced by the link itself.
        EXPECT_EQ(run(m_files, op, source, old), "OK") << nameOf(op);
        EXPECT_EQ(readFile(old), "new photo") << nameOf(op);
        // Nothing temporary is left beside the result.
        EXPECT_EQ(entriesOf(base + "/out"), QStringList({"deeper", "old.jpg"})) << nameOf(op);
    }
}

TEST_F(FileHandling, LinkKeepsTheSourceTextUnchanged)
{
    ASSERT_TRUE(writeFile(path("in/a.jpg"), "a"));
    // The relative text is stored as given. symLinkTarget resolves it from the link's folder out/,
    // which gives in/a.jpg.
    EXPECT_EQ(m_files.hAliasFileTo("../in/a.jpg", path("out/a.jpg")), "OK");
    EXPECT_EQ(QFile::symLinkTarget(path("out/a.jpg")), path("in/a.jpg"));
    // The buffer starts zeroed and readlink may fill at most 255 bytes. readlink adds no
    // terminator, so this keeps the text terminated for EXPECT_STREQ.
    char target[256] = {};
    ASSERT_GT(::readlink(QFile::encodeName(path("out/a.jpg")).constData(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "../in/a.jpg");
    // A relative text that names the destination itself would make a link to nothing.
    EXPECT_EQ(m_files.hAliasFileTo("a.jpg", path("in/a.jpg")), "Failed");
    EXPECT_EQ(readFile(path("in/a.jpg")), "a");
}

TEST_F(FileHandling, AFailingOperationLeavesTheOldTargetAsItWas)
{
    const QString target = path("out/target.jpg");
    ASSERT_TRUE(writeFile(target, "old target"));
    // A folder whose copy breaks off half-way: the named pipe cannot be copied.
    ASSERT_TRUE(writeFile(path("album/1.jpg"), "one"));
    // A named pipe in the folder makes the folder copy fail after 1.jpg.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("album/2.pipe")).constData(), 0600), 0);

    // A missing source fails both copy and move. A folder copy that fails part-way also fails, and
    // out/ holds nothing beyond the untouched target.
    EXPECT_EQ(m_files.hCopyFileTo(path("missing.jpg"), target), "Failed");
    EXPECT_EQ(m_files.hMoveFileTo(path("missing.jpg"), target), "Failed");
    EXPECT_EQ(m_files.hCopyFileTo(path("album"), target), "Failed");
    EXPECT_EQ(readFile(target), "old target");
    EXPECT_EQ(entriesOf(path("out")), QStringList({"target.jpg"}));
}

TEST_F(FileHandling, FailsWhereTheFolderCannotBeMadeOrAFolderWouldBeReplaced)
{
    ASSERT_TRUE(writeFile(path("source.jpg"), "s"));
    ASSERT_TRUE(writeFile(path("blocker"), "a file where a folder should be"));
    ASSERT_TRUE(writeFile(path("folder/keep.txt"), "keep"));
    for (Op op : {Op::Copy, Op::Move, Op::Link}) {
        // "blocker" is a file, so blocker/sub cannot be made, and all three operations fail.
        EXPECT_EQ(run(m_files, op, path("source.jpg"), path("blocker/sub/x.jpg")), "Failed") << nameOf(op);
        // An existing folder at the destination is not replaced, and its contents survive.
        EXPECT_EQ(run(m_files, op, path("source.jpg"), path("folder")), "Failed") << nameOf(op);
        EXPECT_EQ(readFile(path("folder/keep.txt")), "keep") << nameOf(op);
        EXPECT_EQ(readFile(path("source.jpg")), "s") << nameOf(op);
    }
}

TEST_F(FileHandling, ADestinationThatIsTheSourceIsLeftUntouched)
{
    const QString source = path("photos/a.jpg");
    ASSERT_TRUE(writeFile(source, "the only copy"));
    // The hard link gives the same file a second name in the same folder.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(path("photos/hard.jpg")).constData()), 0);
    ASSERT_TRUE(QFile::link(path("photos"), path("alias-of-photos")));
    ASSERT_TRUE(QFile::link(source, path("photos/soft.jpg")));

    struct Case {
        QString source;
        QString destination;
    };
    // The cases are: the same path; a path that normalises to it; a path through a linked folder;
    // a hard link to the same file; and a soft link used as the source while naming the file it
    // points to.
    const Case cases[] = {
        {source, source},
        {source, path("photos/./sub/../a.jpg")},
        {source, path("alias-of-photos/a.jpg")},
        {source, path("photos/hard.jpg")},
        // A link moved or copied over the file it points to would destroy it.
        {path("photos/soft.jpg"), source},
    };
    for (const Case& c : cases) {
        for (Op op : {Op::Copy, Op::Move, Op::Link}) {
            const QString answer = run(m_files, op, c.source, c.destination);
            // Copy and move answer "OK" and change nothing. Link answers "Failed". In every case
            // the source stays a regular file with its contents.
            EXPECT_EQ(answer, op == Op::Link ? "Failed" : "OK") << nameOf(op) << " " << c.destination.toStdString();
            EXPECT_FALSE(isSymLink(source));
            EXPECT_EQ(readFile(source), "the only copy") << nameOf(op) << " " << c.destination.toStdString();
        }
    }
}

TEST_F(FileHandling, ALinkAtTheDestinationIsReplacedNotFollowed)
{
    ASSERT_TRUE(writeFile(path("a.jpg"), "a"));
    ASSERT_TRUE(writeFile(path("b.jpg"), "b"));
    ASSERT_TRUE(QFile::link(path("a.jpg"), path("out.jpg")));
    // A link found at the destination is replaced by a regular copy. Its former target a.jpg keeps
    // "a".
    EXPECT_EQ(m_files.hCopyFileTo(path("b.jpg"), path("out.jpg")), "OK");
    EXPECT_FALSE(isSymLink(path("out.jpg")));
    EXPECT_EQ(readFile(path("out.jpg")), "b");
    EXPECT_EQ(readFile(path("a.jpg")), "a");
}

TEST_F(FileHandling, CopyKeepsModeAndModificationTime)
{
    const QString source = path("a.sh");
    ASSERT_TRUE(writeFile(source, "#!/bin/sh\n"));
    // Mode 0751 and a fixed modification time are set so the copy can be compared against both.
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0751), 0);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime when(QDate(2020, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();

    EXPECT_EQ(m_files.hCopyFileTo(source, path("copy/a.sh")), "OK");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("copy/a.sh")).constData(), &st), 0);
    // The mask 07777 takes in the setuid, setgid and sticky bits along with the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(QFileInfo(path("copy/a.sh")).lastModified(), when);
}

TEST_F(FileHandling, MoveAFolderOverAFile)
{
    ASSERT_TRUE(writeFile(path("album/1.jpg"), "one"));
    // A file at the destination is replaced by the moved folder. The earlier test shows that a
    // folder at the destination is not replaced.
    ASSERT_TRUE(writeFile(path("out/album"), "a file in the way"));
    EXPECT_EQ(m_files.hMoveFileTo(path("album"), path("out/album")), "OK");
    EXPECT_EQ(readFile(path("out/album/1.jpg")), "one");
    EXPECT_FALSE(QFileInfo::exists(path("album")));
    EXPECT_EQ(entriesOf(path("out")), QStringList({"album"}));
}

TEST_F(FileHandling, DeleteFiles)
{
    // An empty list answers "OK". Missing files and non-local URLs are passed over and still give
    // "OK".
    EXPECT_EQ(m_files.hDeleteFiles({}), "OK");
    EXPECT_EQ(m_files.hDeleteFiles({QUrl::fromLocalFile(path("missing")), QUrl("https://example.org/x")}), "OK");

    ASSERT_TRUE(writeFile(path("scratch/a.jpg"), "a"));
    ASSERT_TRUE(writeFile(path("scratch/sub/b.jpg"), "b"));
    ASSERT_TRUE(writeFile(path("elsewhere/keep.jpg"), "keep"));
    // The link in scratch points at elsewhere/. Deleting it removes only the link.
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("scratch/link")));
    EXPECT_EQ(m_files.hDeleteFiles({QUrl::fromLocalFile(path("scratch/a.jpg")), QUrl::fromLocalFile(path("scratch/sub")),
                                    QUrl::fromLocalFile(path("scratch/link"))}),
              "OK");
    EXPECT_EQ(entriesOf(path("scratch")), QStringList());
    // Removing a link never reaches what it points to.
    EXPECT_EQ(readFile(path("elsewhere/keep.jpg")), "keep");
}

TEST_F(FileHandling, WriteTextFileReplacesTheWholeFile)
{
    const QString page = path("page.html");
    // The 1000 bytes of 'x' must be gone entirely, so the write truncates the file. The text is
    // written as UTF-8.
    ASSERT_TRUE(writeFile(page, QByteArray(1000, 'x')));
    m_files.hWritHTMLFile(page, QString::fromUtf8("<p>Ærø</p>"));
    EXPECT_EQ(readFile(page), QByteArray("<p>\xc3\x86r\xc3\xb8</p>"));
    // A missing folder on the path is not made, so nothing is written.
    m_files.hWritHTMLFile(path("no/such/folder/page.html"), "x");
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(FileHandling, CopiesThatNeverReplace)
{
    ASSERT_TRUE(writeFile(path("a.jpg"), "a"));
    ASSERT_TRUE(writeFile(path("dest/taken.jpg"), "taken"));

    // hRenameFile2 copies under the new name and leaves the source in place.
    m_files.hRenameFile2(path("a.jpg"), path("dest/new name.jpg"));
    EXPECT_EQ(readFile(path("dest/new name.jpg")), "a");
    // An existing destination keeps its contents.
    m_files.hRenameFile2(path("a.jpg"), path("dest/taken.jpg"));
    EXPECT_EQ(readFile(path("dest/taken.jpg")), "taken");
    EXPECT_EQ(readFile(path("a.jpg")), "a");
    // A missing destination folder is not made.
    m_files.hRenameFile2(path("a.jpg"), path("missing/b.jpg"));
    EXPECT_FALSE(QFileInfo::exists(path("missing")));

    ASSERT_TRUE(writeFile(path("tree/x/1.txt"), "1"));
    // The relative link inside the tree is copied as a link.
    ASSERT_TRUE(QFile::link("x/1.txt", path("tree/link")));
    EXPECT_EQ(m_files.hCopyFolderTo(path("tree"), path("tree-copy")), "Success");
    EXPECT_EQ(readFile(path("tree-copy/x/1.txt")), "1");
    EXPECT_TRUE(isSymLink(path("tree-copy/link")));
    // A destination that already exists answers "Failed", as does a missing source. Success here
    // is answered as "Success", not "OK".
    EXPECT_EQ(m_files.hCopyFolderTo(path("tree"), path("tree-copy")), "Failed");
    EXPECT_EQ(m_files.hCopyFolderTo(path("missing"), path("other")), "Failed");
    EXPECT_EQ(entriesOf(path("dest")), QStringList({"new name.jpg", "taken.jpg"}));
}

TEST_F(FileHandling, UncalledCopyAndRenameOperations)
{
    ASSERT_TRUE(writeFile(path("app/Korvalume"), "program"));
    ASSERT_TRUE(writeFile(path("app/readme.txt"), "readme"));
    ASSERT_TRUE(QDir().mkpath(path("app/folder")));

    // The file is copied into the given folder under its own name, and the folders into/here are
    // made.
    EXPECT_EQ(m_files.hCopyFileToDest(path("app/readme.txt"), path("into/here")), "OK");
    EXPECT_EQ(readFile(path("into/here/readme.txt")), "readme");

    ASSERT_TRUE(writeFile(path("install/readme.txt"), "older readme"));
    LogCapture log;
    // The program file is copied into install/. The readme already there keeps its older text, the
    // subfolder is not copied, and exactly one line starting "Error Copying: " is logged.
    EXPECT_EQ(m_files.hCopyAppTo(path("app/Korvalume"), path("install")), "Success");
    EXPECT_EQ(readFile(path("install/Korvalume")), "program");
    EXPECT_EQ(readFile(path("install/readme.txt")), "older readme");
    EXPECT_FALSE(QFileInfo::exists(path("install/folder")));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("Error Copying: ")) << log.lines().first().toStdString();

    // hRenameFile takes a new name inside the same folder.
    m_files.hRenameFile(path("app/readme.txt"), "notes.txt");
    EXPECT_EQ(readFile(path("app/notes.txt")), "readme");
    // A slash in the new name becomes an underscore, so "../escaped.txt" stays in app/ as
    // ".._escaped.txt".
    m_files.hRenameFile(path("app/notes.txt"), "../escaped.txt");
    EXPECT_EQ(readFile(path("app/.._escaped.txt")), "readme");
    // The name ".." and a name already in use ("Korvalume") are both refused, and both files keep
    // their contents.
    m_files.hRenameFile(path("app/.._escaped.txt"), "..");
    m_files.hRenameFile(path("app/.._escaped.txt"), "Korvalume");
    EXPECT_EQ(readFile(path("app/.._escaped.txt")), "readme");
    EXPECT_EQ(readFile(path("app/Korvalume")), "program");
}

TEST_F(FileHandling, TypeExistenceAndData)
{
    ASSERT_TRUE(writeFile(path("a.JPG"), "x"));
    ASSERT_TRUE(writeFile(path("notes"), "x"));
    // The type follows the suffix whatever its case. A file without a suffix is "public.data", a
    // folder is "public.folder", and a missing path gives "".
    EXPECT_EQ(cNSFileHandling::hGetFileType(path("a.JPG")), "public.jpeg");
    EXPECT_EQ(cNSFileHandling::hGetFileType(path("notes")), "public.data");
    EXPECT_EQ(cNSFileHandling::hGetFileType(m_dir.path()), "public.folder");
    EXPECT_EQ(cNSFileHandling::hGetFileType(path("missing.jpg")), "");

    ASSERT_TRUE(QFile::link(path("missing"), path("dangling")));
    EXPECT_EQ(m_files.hCheckIfFileExist(path("a.JPG")), "OK");
    EXPECT_EQ(m_files.hCheckIfFileExist(m_dir.path()), "OK");
    EXPECT_EQ(m_files.hCheckIfFileExist(path("missing")), "NO");
    // A link that points at nothing counts as missing: "NO".
    EXPECT_EQ(m_files.hCheckIfFileExist(path("dangling")), "NO");

    // The explicit length of 7 keeps the zero byte, which a plain C-string constructor would stop
    // at.
    const QByteArray bytes("\x00\x01\xff" "data", 7);
    m_files.writeNSDataToFile(bytes, path("data.bin"));
    EXPECT_EQ(m_files.readNSDataFromFile(path("data.bin")), bytes);
    // Reading a missing file or a folder gives nullopt rather than empty bytes.
    EXPECT_EQ(m_files.readNSDataFromFile(path("missing")), std::nullopt);
    EXPECT_EQ(m_files.readNSDataFromFile(m_dir.path()), std::nullopt);
}

TEST_F(FileHandling, PropertyLists)
{
    const QString plist = path("Info.plist");
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>Name</key><string>Korvalume</string>
    <key>Build</key><integer>42</integer>
    <key>Ratio</key><real>0.5</real>
    <key>Enabled</key><true/>
    <key>Blob</key><data>AAEC</data>
    <key>List</key><array><string>a</string><integer>1</integer></array>
    <key>Nested</key><dict><key>Inner</key><false/></dict>
</dict>
</plist>
)";
    // The list has a string, an integer, a real, a boolean, data, an array and a nested
    // dictionary. Each type comes back as its QVariant type below.
    ASSERT_TRUE(writeFile(plist, xml));
    EXPECT_EQ(m_files.readPlist(plist, "Name"), QVariant("Korvalume"));
    EXPECT_EQ(m_files.readPlist(plist, "Build").toLongLong(), 42);
    EXPECT_EQ(m_files.readPlist(plist, "Ratio").toDouble(), 0.5);
    EXPECT_EQ(m_files.readPlist(plist, "Enabled"), QVariant(true));
    EXPECT_EQ(m_files.readPlist(plist, "Blob").toByteArray(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(m_files.readPlist(plist, "List").toList().size(), 2);
    EXPECT_EQ(m_files.readPlist(plist, "Nested").toMap().value("Inner"), QVariant(false));
    // A missing key, or a missing file, gives an invalid QVariant.
    EXPECT_FALSE(m_files.readPlist(plist, "Missing").isValid());
    EXPECT_FALSE(m_files.readPlist(path("missing.plist"), "Name").isValid());

    // Writing one key keeps every other key, including the nested dictionary. A UTC date and time
    // comes back equal.
    m_files.writeToPlist(plist, "Name", QString("Renamed"));
    m_files.writeToPlist(plist, "When", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_EQ(m_files.readPlist(plist, "Name"), QVariant("Renamed"));
    EXPECT_EQ(m_files.readPlist(plist, "Build").toLongLong(), 42);
    EXPECT_EQ(m_files.readPlist(plist, "When").toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_EQ(m_files.readPlist(plist, "Nested").toMap().value("Inner"), QVariant(false));

    // Nothing is made of a file that is not a property list, or of no file.
    ASSERT_TRUE(writeFile(path("text.plist"), "just text"));
    // A file that is not a property list is left as it was, and a missing one is not made.
    m_files.writeToPlist(path("text.plist"), "Name", QString("x"));
    EXPECT_EQ(readFile(path("text.plist")), "just text");
    m_files.writeToPlist(path("none.plist"), "Name", QString("x"));
    EXPECT_FALSE(QFileInfo::exists(path("none.plist")));
}

TEST_F(FileHandling, SizeText)
{
    // The units are decimal, 1000 each. 0 is "Zero KB" and 1 is "1 byte". Sizes below 1000 are
    // shown in bytes. Kilobytes are rounded to whole numbers: 1499 gives 1 KB and 1500 gives 2 KB.
    // 999500 rounds up to 1000 KB and so shows as 1 MB. Larger sizes keep up to two decimals, with
    // trailing zeros dropped: 1234567 gives 1.2 MB and 3450000000 gives 3.45 GB.
    const std::pair<qint64, const char*> cases[] = {
        {0, "Zero KB"},         {1, "1 byte"},          {999, "999 bytes"},         {1000, "1 KB"},
        {1499, "1 KB"},         {1500, "2 KB"},         {999499, "999 KB"},         {999500, "1 MB"},
        {1234567, "1.2 MB"},    {5000000, "5 MB"},      {3450000000LL, "3.45 GB"}, {2100000000000LL, "2.1 TB"},
    };
    for (const auto& [size, text] : cases) {
        QFile file(path("sized"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize sets the length without the test writing the bytes itself.
        ASSERT_TRUE(file.resize(size));
        file.close();
        EXPECT_EQ(m_files.getFileSize(path("sized")), text) << size;
    }
    // An unreadable size leaves the last text standing; a new object has none.
    EXPECT_EQ(m_files.getFileSize(path("missing")), "2.1 TB");
    EXPECT_EQ(m_files.myFileSizeStr, "2.1 TB");
    EXPECT_EQ(cNSFileHandling().getFileSize(path("missing")), "");
}

TEST_F(FileHandling, DatesAsFileNameText)
{
    const QString photo = path("photo.jpg");
    ASSERT_TRUE(writeFile(photo, "x"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
    file.close();

    const QLocale before;
    // The French default locale shows that the month name stays "May": the text does not follow
    // the default locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    for (const char* mode : {"0", "1", "2"})
        EXPECT_EQ(m_files.hGetModificationDateFile(photo, mode), "6-May-2024T07-08-09") << mode;
    EXPECT_EQ(m_files.dateString, "6-May-2024T07-08-09");
    // Mode "3" and a missing file give "".
    EXPECT_EQ(m_files.hGetModificationDateFile(photo, "3"), "");
    EXPECT_EQ(m_files.hGetModificationDateFile(path("missing"), "0"), "");

    const QDateTime birth = QFileInfo(photo).birthTime();
    const QString created = m_files.hGetCreationDateFile(photo, "0");
    // Some file systems do not record a creation time. Then birthTime is invalid and the answer is
    // "".
    if (birth.isValid())
        EXPECT_EQ(created, QLocale::c().toString(birth, "d-MMM-yyyyTHH-mm-ss"));
    else
        EXPECT_EQ(created, "");
    // The format has no spaces, commas or colons, so the text can be used in a file name.
    EXPECT_FALSE(created.contains(' ') || created.contains(',') || created.contains(':'));
    EXPECT_EQ(m_files.hGetCreationDateFile(path("missing"), "0"), "");
    QLocale::setDefault(before);
}

TEST_F(FileHandling, RevealOpensTheFolderWithoutAFileManagerService)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const StandInLauncher launcher(0);
    ASSERT_TRUE(writeFile(path("shown/a.jpg"), "a"));
    // An existing file answers with an empty string. A missing file and an empty path answer with
    // a message and open nothing.
    EXPECT_EQ(m_files.hShowInFinder(path("shown/a.jpg")), QString());
    EXPECT_EQ(m_files.hShowInFinder(path("missing.jpg")), path("missing.jpg") + " no longer exists.");
    EXPECT_EQ(m_files.hShowInFinder(""), "No folder is chosen.");
    ASSERT_TRUE(StandInLauncher::waitForLaunchers());
    // Only the existing file's folder was opened, once, as a fully encoded URL.
    EXPECT_EQ(launcher.opened(), QStringList{QUrl::fromLocalFile(path("shown")).toString(QUrl::FullyEncoded)});
}

TEST_F(FileHandling, CustomIconWithoutDesktopMetadataChangesNothing)
{
    ASSERT_TRUE(writeFile(path("icons/a.c-action"), "record"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // Without desktop metadata, setting an icon adds no side files and leaves the file's bytes as
    // they were. A missing file is not made.
    m_files.hAddIconToFile(path("icons/a.c-action"), icon);
    m_files.hAddIconToFile(path("icons/missing"), icon);
    EXPECT_EQ(entriesOf(path("icons")), QStringList({"a.c-action"}));
    EXPECT_EQ(readFile(path("icons/a.c-action")), "record");
}

TEST_F(FileHandling, AMoveToAnotherFileSystemKeepsTheSourceUntilItsCopyIsInPlace)
{
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem;
    QDir cleanup(other);
    const QByteArray photo(500000, 'p');
    ASSERT_TRUE(writeFile(other + "/in/photo.jpg", photo));
    ASSERT_TRUE(writeFile(path("out/photo.jpg"), "old"));
    // Mode 0555 on the source's folder means the file cannot be removed from it, so the move
    // across file systems has to fail before it places anything.
    ASSERT_EQ(::chmod(QFile::encodeName(other + "/in").constData(), 0555), 0);
    {
        // A source its folder will not let go is not moved: no second copy, the old file stays.
        const korv::test::PermissionChecks checks;
        // The refusal can only be seen while permissions are enforced, which active() has to
        // confirm.
        ASSERT_TRUE(checks.active());
        EXPECT_EQ(m_files.hMoveFileTo(other + "/in/photo.jpg", path("out/photo.jpg")), "Failed");
    }
    ::chmod(QFile::encodeName(other + "/in").constData(), 0755);
    EXPECT_EQ(readFile(path("out/photo.jpg")), "old");
    EXPECT_EQ(entriesOf(path("out")), QStringList({"photo.jpg"}));
    EXPECT_EQ(readFile(other + "/in/photo.jpg"), photo);

    // The same move now succeeds: the old file is replaced, the source is gone, and out/ holds
    // only the photo.
    EXPECT_EQ(m_files.hMoveFileTo(other + "/in/photo.jpg", path("out/photo.jpg")), "OK");
    EXPECT_EQ(readFile(path("out/photo.jpg")), photo);
    EXPECT_FALSE(QFileInfo::exists(other + "/in/photo.jpg"));
    EXPECT_EQ(entriesOf(path("out")), QStringList({"photo.jpg"}));
    cleanup.removeRecursively();
}

TEST_F(FileHandling, EmptyFilesAndFilesThatClaimToBeEmptyAreCopiedWhole)
{
    ASSERT_TRUE(writeFile(path("empty.jpg"), ""));
    // An empty source gives an empty regular file.
    EXPECT_EQ(m_files.hCopyFileTo(path("empty.jpg"), path("out/empty.jpg")), "OK");
    EXPECT_TRUE(QFileInfo(path("out/empty.jpg")).isFile());
    EXPECT_EQ(readFile(path("out/empty.jpg")), "");

    // The kernel's pseudo-files have the size 0 and yet hold text.
    EXPECT_EQ(m_files.hCopyFileTo("/proc/self/status", path("out/status")), "OK");
    EXPECT_TRUE(readFile(path("out/status")).startsWith("Name:"));
    EXPECT_EQ(entriesOf(path("out")), QStringList({"empty.jpg", "status"}));
}

// The colour label and other user attributes are part of the person's file: copies and moves,
// also to another file system, carry them (checked with getfattr). They go between a disk that
// keeps them and another file system: the second one the test is given, or where that holds the
// first (the temporary folder keeps none), a disk of the test's own. Where one of them keeps no
// user attributes no label could be seen kept, and the test says so.
TEST_F(FileHandling, CopiesAndMovesKeepTheLabelAndUserAttributes)
{
    if (const QString why = keepUserAttributes(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // getfattr with --only-values prints just the value, so the comparison below is against "4".
    const auto label = [](const QString& file) {
        return runTool(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"),
                                                    QStringLiteral("user.korvalume.label"), file})
            .out;
    };
    // Writes a file and gives it the label value "4". An ASSERT inside the lambda ends only the
    // lambda, not the test.
    const auto labelled = [](const QString& file) {
        ASSERT_TRUE(writeFile(file, "photo"));
        ASSERT_EQ(runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.korvalume.label"),
                                                       QStringLiteral("-v"), QStringLiteral("4"), file})
                      .exitCode,
                  0);
    };
    // The second file system given; where that holds the first already (the temporary folder keeps
    // no user attributes), a disk of the test's own.
    QString other = korv::test::folderOnAnotherFileSystem(base());
    // Keeping the given folder separately lets the guard remove it even after `other` is switched
    // to the test's own disk.
    const QString given = other;
    const auto removeGiven = qScopeGuard([&given] {
        if (!given.isEmpty())
            QDir(given).removeRecursively();
    });
    // The reason the other file system keeps no user attributes; empty when it keeps them.
    QString there = other.isEmpty() ? QString() : korv::test::whyNoUserAttributes(other);
    std::unique_ptr<PrivateDisk> own;
    // A disk is mounted under "own disk" only when the given file system is missing or keeps no
    // attributes, and the plain temporary folder keeps none either. If mounting fails, its reason
    // is added to `there`.
    if ((other.isEmpty() || !there.isEmpty()) && !korv::test::whyNoUserAttributes(m_dir.path()).isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(path("own disk")));
        own = std::make_unique<PrivateDisk>(path("own disk"));
        if (own->isMounted()) {
            other = path("own disk");
            there = korv::test::whyNoUserAttributes(other);
        } else {
            there += (there.isEmpty() ? "" : "; ") + own->skipReason();
        }
    }
    struct Case {
        QString source;
        Op op;
        QString destination;
    };
    // The copies on one disk run in every case. The move from, and the copy to, the other file
    // system are added only when it keeps attributes.
    QList<Case> cases{{path("a.jpg"), Op::Copy, path("copies/a.jpg")},
                      {path("album"), Op::Copy, path("copies/album")}};
    if (!other.isEmpty() && there.isEmpty()) {
        cases.append({other + "/b.jpg", Op::Move, path("moved/b.jpg")});
        cases.append({path("c.jpg"), Op::Copy, other + "/c.jpg"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        // For the album the label goes on inside.jpg and is read from the copy's inside.jpg, so a
        // folder copy must carry the attributes of the files it holds.
        labelled(c.source.endsWith("album") ? c.source + "/inside.jpg" : c.source);
        EXPECT_EQ(run(m_files, c.op, c.source, c.destination), "OK") << nameOf(c.op);
        EXPECT_EQ(label(c.source.endsWith("album") ? c.destination + "/inside.jpg" : c.destination), "4");
    }
    // The copies on one disk have run; the moves across file systems could not.
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem << (there.isEmpty() ? "" : "; " + there.toStdString());
    if (!there.isEmpty())
        GTEST_SKIP() << "no label could be carried to another file system: " << there.toStdString();
}

// The manual sort's move to another disk (hMoveFileToNewName) and the plain one: the photo
// changes after its copy was checked and before it would go (a newer version saved beside and
// renamed over it, an append in place, a folder of the person's put at its name). It stays as it
// now is, the copy stays at the destination, and the answer says it was copied, not moved.
TEST_F(FileHandling, AMoveToAnotherDiskLetsGoOnlyOfTheVeryFileItCopied)
{
    const QString other = korv::test::folderOnAnotherFileSystem();
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem;
    QDir cleanup(other);
    using Change = SourceChange;
    int n = 0;
    // Both move functions meet all three changes. n numbers a fresh folder for each of the six
    // runs.
    for (const bool newName : {true, false})
        for (const Change change : {Change::SavedBeside, Change::Appended, Change::Folder}) {
            const QString base = QString::number(++n);
            SCOPED_TRACE(base.toStdString());
            const QString photo = other + "/" + base + "/IMG_1.jpg";
            ASSERT_TRUE(writeFile(photo, "old version"));
            const QString target = path(base + "/IMG_1.jpg");
            // The hook gets a folder and a name and changes the photo at exactly that moment.
            korv::services::setBeforeLettingGoForTesting(
                [&](int folder, const QByteArray& name) { changeSource(change, folder, name, photo); });
            const QString answer = newName ? m_files.hMoveFileToNewName(photo, target)
                                           : m_files.hMoveFileTo(photo, target);
            // The hook is cleared before the checks, so later tests run without it.
            korv::services::setBeforeLettingGoForTesting({});
            // Every changed source makes the move answer "Failed". transferFailure names the
            // copy's path and says the photo stayed.
            EXPECT_EQ(answer, "Failed");
            EXPECT_EQ(m_files.transferFailure, "it changed while it was moved, so it was copied, not moved: the copy is "
                                                   + target + ", the photo stays where it was");
            if (change == Change::Folder)
                EXPECT_EQ(readFile(photo + "/inside.jpg"), "inside");
            else
                EXPECT_EQ(readFile(photo), change == Change::SavedBeside ? "newer version" : "old version and more");
            // The destination keeps the version that was copied, and it is the only file in its
            // folder.
            EXPECT_EQ(readFile(target), "old version");
            EXPECT_EQ(entriesOf(path(base)), QStringList({"IMG_1.jpg"}));
        }
    cleanup.removeRecursively();
}

// A folder moved to another disk is copied, never let go, and the answer says so truly. No file
// inside a copied folder keeps the program's temporary mark (read with getfattr), on one disk or
// across, also where the source file carries one left by a kill right after its rename. The
// marked file lies on a disk that keeps user attributes.
TEST_F(FileHandling, AFolderMovedToAnotherDiskIsCopiedAndSaysSoAndNoFileInACopiedFolderKeepsTheMark)
{
    if (const QString why = keepUserAttributes(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString other = korv::test::folderOnAnotherFileSystem(base());
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system";
    QDir cleanup(other);
    int n = 0;
    for (const bool newName : {true, false}) {
        const QString album = other + QStringLiteral("/%1/album").arg(++n);
        ASSERT_TRUE(writeFile(album + "/a.jpg", "a"));
        ASSERT_TRUE(writeFile(album + "/sub/b.jpg", "b"));
        const QString target = path(QStringLiteral("%1/album").arg(n));
        // A folder is copied, not removed, by both moves, and they answer "Failed".
        const QString answer = newName ? m_files.hMoveFileToNewName(album, target) : m_files.hMoveFileTo(album, target);
        EXPECT_EQ(answer, "Failed");
        // The count of 2 covers a.jpg and sub/b.jpg.
        EXPECT_EQ(m_files.transferFailure, "a folder is copied to another disk, not moved: the copy is " + target
                                               + ", holding 2 files, the folder stays where it was");
        EXPECT_EQ(readFile(album + "/sub/b.jpg"), "b");
        EXPECT_EQ(readFile(target + "/sub/b.jpg"), "b");
        // No file under the copy carries the temporary attribute.
        EXPECT_EQ(markedFiles(target), QStringList());
    }
    ASSERT_TRUE(writeFile(path("album/a.jpg"), "a"));
    ASSERT_TRUE(writeFile(path("album/sub/b.jpg"), "b"));
    // The source file gets the temporary attribute, with a name of the program's hidden-file form,
    // as a killed earlier run would leave it.
    ASSERT_EQ(runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.korvalume.temporary"),
                                                   QStringLiteral("-v"), QStringLiteral(".korv-0123456789abcdef"),
                                                   path("album/sub/b.jpg")})
                  .exitCode,
              0);
    // Copying on one disk and copying to the other file system both drop the mark from b.jpg.
    EXPECT_EQ(m_files.hCopyFileTo(path("album"), path("copies/album")), "OK");
    // The parent folder on the other file system is made before hCopyFolderTo runs.
    ASSERT_TRUE(QDir().mkpath(other + "/copies"));
    EXPECT_EQ(m_files.hCopyFolderTo(path("album"), other + "/copies/album"), "Success");
    for (const QString& copy : {path("copies/album"), other + "/copies/album"}) {
        EXPECT_EQ(readFile(copy + "/sub/b.jpg"), "b");
        EXPECT_EQ(markedFiles(copy), QStringList());
    }
    cleanup.removeRecursively();
}

// A move to another disk (the manual sort's, the sorter's) killed the moment its copy has its
// hidden name, before a byte is copied, leaves an empty hidden file that carries the program's
// mark for that very name: the next move into that folder removes it, and a file of that kind of
// name without the mark (a person's own) stays. The folder lies on a disk that keeps the mark.
TEST_F(FileHandling, AMoveKilledAsItsCopyIsNamedLeavesOnlyWhatTheNextWriteIntoTheFolderRemoves)
{
    if (const QString why = keepUserAttributes(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString other = korv::test::folderOnAnotherFileSystem(base());
    if (other.isEmpty())
        GTEST_SKIP() << korv::test::kNoSecondFileSystem;
    QDir cleanup(other);
    // Each road returns true only when it moved the photo.
    const struct {
        const char* name;
        std::function<bool(const QString& photo, const QString& into)> move;
    } roads[] = {
        {"the manual sort's move",
         [](const QString& photo, const QString& into) {
             return cNSFileHandling().hMoveFileToNewName(photo, into + "/" + QFileInfo(photo).fileName()) == "OK";
         }},
        {"the sorter's move",
         [](const QString& photo, const QString& into) {
             cNSFileHandling files;
             // The run is told about files in the way before it acts on the one photo. actedCount
             // of 1 means it moved it.
             korv::services::SortRun run(korv::services::SortRun::Move, into, {photo}, files);
             run.filesInTheWay({photo});
             run.act(photo);
             return run.actedCount() == 1;
         }},
    };
    int n = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const QString into = path(QStringLiteral("sorted%1").arg(++n));
        const QString photo = other + QStringLiteral("/%1/IMG_1.jpg").arg(n);
        ASSERT_TRUE(writeFile(photo, "photo"));
        ASSERT_TRUE(QDir().mkpath(into));
        // A person's own file with the hidden-name form but no mark. It must survive the clean-up.
        const QString persons = into + "/.korv-0123456789abcdef";
        ASSERT_TRUE(writeFile(persons, ""));
        // Only the child runs the hook. _exit skips destructors and atexit handlers, so the child
        // dies as abruptly as a kill would leave it.
        const pid_t child = ::fork();
        if (child == 0) {
            // This hook fires right after the hidden copy has its name, before any data is
            // written.
            korv::platform::setAfterNamingTemporaryForTesting([](int, const QByteArray&) { ::_exit(9); });
            road.move(photo, into);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Status 9 proves the hook was reached. Status 0 would mean the move finished without it.
        ASSERT_EQ(WEXITSTATUS(status), 9);
        QStringList left = entriesOf(into);
        left.removeAll(QFileInfo(persons).fileName());
        // Apart from the person's file exactly one entry is left: empty, and marked with its own
        // name.
        ASSERT_EQ(left.size(), 1);
        const QString leftover = into + "/" + left.first();
        EXPECT_EQ(QFileInfo(leftover).size(), 0);
        EXPECT_EQ(markedFiles(leftover), QStringList{leftover});
        // Both as a process killed before this one started leaves them.
        for (const QString& file : {leftover, persons}) {
            QFile aged(file);
            ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
            // Moving both times back an hour puts them before this process started.
            ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }

        // The next move into the folder succeeds and removes the marked leftover, while the
        // person's file stays.
        EXPECT_TRUE(road.move(photo, into));
        EXPECT_EQ(entriesOf(into), (QStringList{QFileInfo(persons).fileName(), "IMG_1.jpg"}));
        EXPECT_EQ(readFile(into + "/IMG_1.jpg"), "photo");
    }
    cleanup.removeRecursively();
}

// A copy ended by a kill right before it takes its name leaves only a hidden file that carries the
// program's mark for that very name (read with getfattr), which the clean-up removes; a copy
// that has its name carries no mark.
TEST_F(FileHandling, ACopyKeepsItsTemporaryMarkUntilItHasItsName)
{
    if (const QString why = keepUserAttributes(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(writeFile(path("in/p.jpg"), "photo"));
    // The child copies with a hook that exits just before the copy takes its final name.
    const pid_t child = ::fork();
    if (child == 0) {
        korv::services::setBeforePlacingForTesting([](int, const QByteArray&) { ::_exit(9); });
        m_files.hCopyFileTo(path("in/p.jpg"), path("out/p.jpg"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    const QStringList left = entriesOf(path("out"));
    ASSERT_EQ(left.size(), 1);
    // The only entry left is the hidden copy. The mark's value is that very name.
    ASSERT_TRUE(left.first().startsWith(".korv-"));
    const auto mark = [](const QString& file) {
        return runTool(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"),
                                                    QStringLiteral("user.korvalume.temporary"), file});
    };
    EXPECT_EQ(mark(path("out/") + left.first()).out, left.first().toUtf8());

    EXPECT_EQ(m_files.hCopyFileTo(path("in/p.jpg"), path("out/p.jpg")), "OK");
    // After a copy that completes, p.jpg has no mark, so getfattr fails to read the attribute.
    EXPECT_NE(mark(path("out/p.jpg")).exitCode, 0);
}
