// The trash of another file system: a tmpfs mounted by the test in a mount namespace of its own,
// so that a trash folder somebody else made at its top can be put there first.
#include "FileTestHelpers.h"

#include "platform/paths/AppFolders.h"
#include "services/cNSFileHandling.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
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
        // CI runs as root, which may mount.
        if (::getuid() != 0)
            GTEST_SKIP() << "mounting a second file system needs root here";
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "mounting is not allowed here: " << std::strerror(errno);
        ASSERT_TRUE(m_mount.isValid());
        if (::mount("tmpfs", native(top()).constData(), "tmpfs", 0, "size=8m,mode=0755") != 0)
            GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << std::strerror(errno);
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(native(top()).constData(), MNT_DETACH);
    }

    QString top() const { return m_mount.path(); }
    static QString homeTrash() { return korv::platform::AppFolders::dataHome() + "/Trash"; }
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
    QTemporaryDir m_mount;
    bool m_mounted = false;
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

}  // namespace
