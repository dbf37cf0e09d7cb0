#pragma once

#include "support/Fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace korv::test {

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry of a folder, hidden ones included, so that left-over temporary files show.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

inline bool isSymLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The files below the folder (links not followed) that carry the program's temporary mark, as
// getfattr reads them.
inline QStringList markedFiles(const QString& folder)
{
    const ToolResult found = runTool(QStringLiteral("getfattr"),
                                     {QStringLiteral("-R"), QStringLiteral("-P"), QStringLiteral("--absolute-names"),
                                      QStringLiteral("-m"), QStringLiteral("^user\\.korvalume\\.temporary$"), folder});
    QStringList files;
    for (const QByteArray& line : found.out.split('\n'))
        if (line.startsWith("# file: "))
            files << QString::fromUtf8(line.mid(8));
    return files;
}

// What another program does to a photo in `folder` (a handle) while it is being moved: saves a
// newer version beside it and renames that over it, appends to it in place, or puts a folder
// holding a file of its own at its name. `photo` is the photo's path.
enum class SourceChange { SavedBeside, Appended, Folder };

inline void changeSource(SourceChange change, int folder, const QByteArray& name, const QString& photo)
{
    if (change == SourceChange::SavedBeside) {
        const QByteArray saving = "." + name + ".saving";
        ASSERT_TRUE(writeFile(QFileInfo(photo).absolutePath() + "/" + QFile::decodeName(saving), "newer version"));
        ASSERT_EQ(::renameat(folder, saving.constData(), folder, name.constData()), 0);
    } else if (change == SourceChange::Appended) {
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, " and more", 9), 9);
        ::close(fd);
    } else {
        ASSERT_EQ(::unlinkat(folder, name.constData(), 0), 0);
        ASSERT_EQ(::mkdirat(folder, name.constData(), 0755), 0);
        ASSERT_TRUE(writeFile(photo + "/inside.jpg", "inside"));
    }
}

}  // namespace korv::test
