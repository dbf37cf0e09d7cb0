/*
 * Lays traps at output names and lists a whole tree, so that a test can compare the tree before
 * and after a write. The constructor makes the dest, elsewhere and locked folders and writes the
 * two files that must not change. It then makes locked read-only and lays three links, a folder
 * and a fifo in dest; the destructor makes locked writable again. treeListing describes each item
 * through lstat, so links are shown and not followed, and a regular file shows as its mode and a
 * SHA-256 of its bytes.
 */
#include "support/LinkTraps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace korv::test {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString describe(const QString& path)
{
    struct stat st {};
    // lstat describes a link itself rather than its target, so a dangling link reads as a link and
    // not as "missing".
    if (::lstat(native(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    // Only the permission bits, in octal: a mode of 0100644 masked with 07777 gives "644".
    const QString mode = QString::number(st.st_mode & 07777, 8);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link -> ") + QFile::symLinkTarget(path);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder ") + mode;
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("special");
    QFile file(path);
    // An unreadable file is hashed as these placeholder bytes, so it still gets a line.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("file %1 %2").arg(mode, QString::fromLatin1(hash));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

QStringList treeListing(const QString& folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        lines << base.relativeFilePath(path) + QLatin1Char(' ') + describe(path);
    }
    // QDirIterator's order depends on the file system, so the lines are sorted to make two
    // listings comparable line by line.
    lines.sort();
    return lines;
}

LinkTraps::LinkTraps(const QString& root, const QString& extension)
    : m_root(root)
    , m_extension(extension)
{
    const QString ext = QLatin1Char('.') + extension;
    for (const char* folder : {"dest", "elsewhere", "locked"})
        EXPECT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder)));
    writeBytes(root + QStringLiteral("/elsewhere/photo") + ext, "the only copy of a photo");
    writeBytes(root + QStringLiteral("/locked/system") + ext, "a system file");
    // The folder is locked only after system.<ext> is written in it, since a 0555 folder takes no
    // new entries.
    EXPECT_EQ(::chmod(native(root + QStringLiteral("/locked")).constData(), 0555), 0);
    const QString dest = destination() + QLatin1Char('/');
    EXPECT_TRUE(QFile::link(root + QStringLiteral("/elsewhere/photo") + ext, dest + QStringLiteral("a") + ext));
    // The link is made although its target does not exist, which leaves b dangling.
    EXPECT_TRUE(QFile::link(root + QStringLiteral("/elsewhere/missing") + ext, dest + QStringLiteral("b") + ext));
    EXPECT_TRUE(QFile::link(root + QStringLiteral("/locked/system") + ext, dest + QStringLiteral("c") + ext));
    EXPECT_TRUE(QDir().mkpath(dest + QStringLiteral("d") + ext));
    EXPECT_EQ(::mkfifo(native(dest + QStringLiteral("e") + ext).constData(), 0644), 0);
}

LinkTraps::~LinkTraps() { ::chmod(native(m_root + QStringLiteral("/locked")).constData(), 0755); }

QStringList LinkTraps::names() const
{
    QStringList list;
    for (const char* name : {"a", "b", "c", "d", "e"})
        list << QLatin1String(name) + QLatin1Char('.') + m_extension;
    return list;
}

// names() lists a, b and c first, so the first three entries are the links.
QStringList LinkTraps::linkNames() const { return names().mid(0, 3); }

}  // namespace korv::test
