#include "FileTestHelpers.h"

#include "platform/paths/AppFolders.h"
#include "services/cNSFileHandling.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

QString trashFolder() { return korv::platform::AppFolders::dataHome() + "/Trash"; }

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
