#include "FileTestHelpers.h"

#include "platform/paths/AppFolders.h"
#include "services/SortRun.h"
#include "services/cNSFileHandling.h"
#include "support/Permissions.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

QString trashFolder() { return korv::platform::AppFolders::dataHome() + "/Trash"; }

// How many handles this process has open.
int openHandles() { return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()); }

QMap<QString, QString> infoRecord(const QString& trashName)
{
    const QList<QByteArray> lines = readFile(trashFolder() + "/info/" + trashName + ".trashinfo").split('\n');
    QMap<QString, QString> record;
    EXPECT_EQ(lines.value(0), "[Trash Info]");
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            record.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1)));
    }
    return record;
}

}  // namespace

// A running program trashes photos of one camera name again and again (each Trash finds the
// names before it taken in the trash), from the file menu and from the sorter, and Trashes that
// cannot place their photo: the handles it holds stay at their level however many went.
TEST(Trash, HandlesStayAtTheirLevelHoweverManyPhotosOfOneNameAreTrashed)
{
    QTemporaryDir dir;
    QDir(trashFolder()).removeRecursively();
    cNSFileHandling files;
    const auto card = [&](const QString& card) {
        const QString photo = dir.path() + "/" + card + "/IMG_0001.jpg";
        EXPECT_TRUE(writeFile(photo, card.toUtf8()));
        return photo;
    };
    // The first Trash makes the trash and opens what any Trash opens once.
    ASSERT_EQ(files.hTrashFile(card("card0")), "OK");
    const int before = openHandles();
    for (int n = 1; n <= 12; ++n)
        ASSERT_EQ(files.hTrashFile(card(QString("card%1").arg(n))), "OK") << n;
    EXPECT_EQ(openHandles(), before) << "after 12 Trashes of one name";

    QStringList sorted;
    for (int n = 13; n <= 20; ++n)
        sorted << card(QString("card%1").arg(n));
    korv::services::SortRun run(korv::services::SortRun::Trash, QString(), sorted, files);
    for (const QString& photo : sorted)
        run.act(photo);
    EXPECT_EQ(run.actedCount(), 8);
    EXPECT_EQ(openHandles(), before) << "after the sorter's Trash of 8 photos of one name";
    EXPECT_EQ(entriesOf(trashFolder() + "/files").size(), 21);

    // Trashes whose record is written and whose photo cannot then be placed.
    QStringList unplaced;
    for (int n = 21; n <= 24; ++n)
        unplaced << card(QString("card%1").arg(n));
    ASSERT_EQ(::chmod(QFile::encodeName(trashFolder() + "/files").constData(), 0500), 0);
    {
        const PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        for (const QString& photo : unplaced)
            EXPECT_EQ(files.hTrashFile(photo), "Failed");
    }
    for (const QString& photo : unplaced)
        EXPECT_EQ(readFile(photo), QFileInfo(photo).dir().dirName().toUtf8());
    ::chmod(QFile::encodeName(trashFolder() + "/files").constData(), 0700);
    EXPECT_EQ(openHandles(), before) << "after 4 Trashes that could not place their photo";
    EXPECT_EQ(entriesOf(trashFolder() + "/info").size(), 21);
    QDir(trashFolder()).removeRecursively();
}

TEST(Trash, MovesItemsIntoTheHomeTrashWithTheirRecords)
{
    QTemporaryDir dir;
    const QString photo = dir.path() + QString::fromUtf8("/Sommer ferie ü.jpg");
    ASSERT_TRUE(writeFile(photo, "photo"));
    cNSFileHandling files;

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(files.hTrashFile(photo), "OK");
    EXPECT_FALSE(QFileInfo::exists(photo));
    const QString trashName = QFileInfo(photo).fileName();
    EXPECT_EQ(readFile(trashFolder() + "/files/" + trashName), "photo");
    const QMap<QString, QString> record = infoRecord(trashName);
    EXPECT_EQ(record.value("Path"), QString::fromLatin1(QUrl::toPercentEncoding(photo, "/")));
    EXPECT_TRUE(record.value("Path").contains("%20"));
    EXPECT_TRUE(record.value("Path").contains("%C3%BC"));
    const QDateTime deleted = QDateTime::fromString(record.value("DeletionDate"), "yyyy-MM-ddTHH:mm:ss");
    EXPECT_TRUE(deleted.isValid());
    EXPECT_GE(deleted, before);

    // A second item of the same name gets a name of its own in the trash.
    ASSERT_TRUE(writeFile(photo, "second photo"));
    EXPECT_EQ(files.hTrashFile(photo), "OK");
    EXPECT_EQ(readFile(trashFolder() + "/files/" + trashName), "photo");
    const QStringList trashed = entriesOf(trashFolder() + "/files").filter("Sommer ferie");
    EXPECT_EQ(trashed.size(), 2);
    EXPECT_EQ(entriesOf(trashFolder() + "/info").filter("Sommer ferie").size(), 2);

    // Folders go with their contents.
    ASSERT_TRUE(writeFile(dir.path() + "/album/a.jpg", "a"));
    EXPECT_EQ(files.hTrashFile(dir.path() + "/album"), "OK");
    EXPECT_EQ(readFile(trashFolder() + "/files/album/a.jpg"), "a");

    EXPECT_EQ(files.hTrashFile(dir.path() + "/missing.jpg"), "Failed");
    EXPECT_EQ(files.hTrashFile(""), "Failed");
}

TEST(Trash, AnItemThatCannotBeTrashedStaysWhereItIs)
{
    QTemporaryDir dir;
    const QString photo = dir.path() + "/keep.jpg";
    ASSERT_TRUE(writeFile(photo, "only copy"));

    // A broken trash: its info folder is a file.
    QDir(trashFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(trashFolder() + "/files"));
    ASSERT_TRUE(writeFile(trashFolder() + "/info", "not a folder"));
    EXPECT_EQ(cNSFileHandling().hTrashFile(photo), "Failed");
    EXPECT_EQ(readFile(photo), "only copy");
    EXPECT_EQ(entriesOf(trashFolder() + "/files"), QStringList());
    QDir(trashFolder()).removeRecursively();
}
