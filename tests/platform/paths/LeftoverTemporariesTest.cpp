#include "platform/paths/LeftoverTemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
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

TEST(LeftoverTemporariesTest, OnlyOurOldMarkedTemporaryFilesGoOncePerFolder)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    makeFile(folder.filePath(QStringLiteral(".korv-0123456789abcdef")), true);
    makeFile(folder.filePath(QStringLiteral(".korv-00000000000000ff")), true);
    // Being written by this process now.
    makeFile(folder.filePath(QStringLiteral(".korv-fedcba9876543210")), false);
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
    // A link and a folder of that name are never ours.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("photo.jpg")), folder.filePath(QStringLiteral(".korv-1111111111111111"))));
    ASSERT_TRUE(folder.mkdir(QStringLiteral(".korv-2222222222222222")));

    EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 2);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{".korv-0123", ".korv-0123456789ABCDEF", ".korv-1111111111111111", ".korv-2222222222222222",
                           ".korv-4444444444444444", ".korv-5555555555555555", ".korv-fedcba9876543210", "photo.jpg"}));

    // A folder is looked through once: anything left there later is this process's own.
    makeFile(folder.filePath(QStringLiteral(".korv-3333333333333333")), true);
    EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 0);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral(".korv-3333333333333333"))));
    EXPECT_EQ(removeLeftoverTemporaries(dir.filePath(QStringLiteral("missing"))), 0);
}

}  // namespace
