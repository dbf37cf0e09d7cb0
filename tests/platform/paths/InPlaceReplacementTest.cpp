// An in-place replacement keeps what makes the file the person's (owner, mode, extended
// attributes) and never loses a change another program made meanwhile or splits hard links.
#include "platform/paths/AtomicFile.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/UserAttributes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using korv::platform::AtomicFile;
using korv::platform::FileIdentity;
using korv::test::runTool;

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Answers the marker "<unreadable>" when the file cannot be opened, so a name that no longer
// exists compares equal to that marker (the "removed" case below relies on it).
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The default WriteOnly mode truncates; the "appended" case passes Append to add to the bytes
// another program left.
void writePlain(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Uses lstat, so a link at the name is identified itself rather than its target; EXPECT rather
// than ASSERT because gtest's fatal assertions need a void function.
FileIdentity identityOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(native(path).constData(), &st), 0);
    return FileIdentity::of(st);
}

// `stat -c FORMAT`, an independent reader of owner and mode.
QString statText(const QString& path, const QString& format)
{
    // trimmed() drops the newline stat prints after its answer.
    return QString::fromUtf8(runTool(QStringLiteral("stat"), {QStringLiteral("-c"), format, path}).out).trimmed();
}

// `getfattr -d` of one attribute: its value as getfattr prints it, empty when absent.
QString attribute(const QString& path, const QString& name)
{
    // Not trimmed: the value is compared as --only-values prints it, so "3" must come back
    // exactly.
    return QString::fromUtf8(
        runTool(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"), name, path}).out);
}

void setAttribute(const QString& path, const QString& name, const QString& value)
{
    ASSERT_EQ(runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), name, QStringLiteral("-v"), value, path}).exitCode,
              0);
}

QStringList entriesOf(const QString& folder)
{
    // Hidden names are listed so that a leftover ".korv-" temporary beside the file would show up;
    // sorted by name for a stable comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh temporary folder that is removed with the fixture.
class InPlaceReplacementTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList listing() const { return entriesOf(m_dir.path()); }
    QTemporaryDir m_dir;
};

// An access control list as the system keeps it: owner rw, user 1000 r, group r, mask r, others
// nothing.
const char kAcl[] = "0x0200000001000600ffffffff02000400e803000004000400ffffffff10000400ffffffff20000000ffffffff";

QString aclOf(const QString& path)
{
    const QString out = QString::fromUtf8(runTool(QStringLiteral("getfattr"), {QStringLiteral("-e"), QStringLiteral("hex"),
                                                                              QStringLiteral("-n"),
                                                                              QStringLiteral("system.posix_acl_access"), path})
                                              .out);
    // getfattr prints the attribute as name=0x…, so everything from "0x" on is the value; no "0x"
    // (attribute absent) gives an empty string.
    const qsizetype at = out.indexOf(QLatin1String("0x"));
    return at < 0 ? QString() : out.mid(at).trimmed();
}

// On a disk that keeps user attributes.
TEST_F(InPlaceReplacementTest, TheNewFileKeepsOwnerGroupModeAndExtendedAttributes)
{
    const korv::test::UserAttributesFolder disk;
    // The disk must keep user.* attributes or the test cannot tell whether they survive.
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.why().toStdString();
    const QString photo = disk.filePath(QStringLiteral("photo.jpg"));
    writePlain(photo, "old bytes");
    setAttribute(photo, QStringLiteral("user.korvalume.label"), QStringLiteral("3"));
    setAttribute(photo, QStringLiteral("user.note"), QStringLiteral("kept"));
    ASSERT_EQ(::chmod(native(photo).constData(), 0600), 0);
    // Only root may give the file to another owner; otherwise the owner is only checked to be
    // unchanged.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native(photo).constData(), 1000, 1000), 0);
    }
    // Read after any chown, so the same expectation holds for root and for others.
    const QString owner = statText(photo, QStringLiteral("%u:%g"));

    QString error;
    // The identity is taken just before the write, so nothing has changed in between and the
    // replacement must succeed.
    ASSERT_TRUE(AtomicFile::replaceInPlace(photo, "new bytes", identityOf(photo), &error)) << error.toStdString();
    EXPECT_EQ(readAll(photo), "new bytes");
    EXPECT_EQ(statText(photo, QStringLiteral("%a")), "600");
    EXPECT_EQ(statText(photo, QStringLiteral("%u:%g")), owner);
    if (root) {
        EXPECT_EQ(owner, "1000:1000");
    }
    EXPECT_EQ(attribute(photo, QStringLiteral("user.korvalume.label")), "3");
    EXPECT_EQ(attribute(photo, QStringLiteral("user.note")), "kept");
    // Only the photo remains: no temporary is left beside it.
    EXPECT_EQ(entriesOf(disk.path()), QStringList{"photo.jpg"});
}

TEST_F(InPlaceReplacementTest, TheNewFileKeepsTheAccessControlList)
{
    const QString photo = path(QStringLiteral("shared.jpg"));
    writePlain(photo, "old bytes");
    // Writing the ACL fails where the file system has no ACL support, and the test is skipped
    // then.
    if (runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("system.posix_acl_access"),
                                             QStringLiteral("-v"), QLatin1String(kAcl), photo})
            .exitCode
        != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
    ASSERT_EQ(aclOf(photo), QLatin1String(kAcl));
    QString error;
    ASSERT_TRUE(AtomicFile::replaceInPlace(photo, "new bytes", identityOf(photo), &error)) << error.toStdString();
    EXPECT_EQ(readAll(photo), "new bytes");
    EXPECT_EQ(aclOf(photo), QLatin1String(kAcl));
    // With an ACL, the group bits stat shows are the mask, so owner rw, mask r and others nothing
    // read as 640.
    EXPECT_EQ(statText(photo, QStringLiteral("%a")), "640");
}

TEST_F(InPlaceReplacementTest, AChangeMadeMeanwhileOrAnotherNameRefusesTheWriteAndKeepsTheFile)
{
    const QString photo = path(QStringLiteral("photo.jpg"));
    const QString other = path(QStringLiteral("other.jpg"));
    // Each case changes the file in its own way and names the error text and the bytes expected
    // afterwards.
    const struct {
        const char* name;
        // Done by another program after the file was read (before, for a hard link the file has
        // all along); answers the bytes it leaves at the name.
        std::function<QByteArray()> meanwhile;
        const char* reason;
        bool beforeReading = false;
    } cases[] = {
        {"appended", [&] { writePlain(photo, " and more", QIODevice::Append); return QByteArray("old bytes and more"); },
         "changed by another program while it was written"},
        {"replaced",
         [&] {
             writePlain(other, "their bytes");
             EXPECT_EQ(::rename(native(other).constData(), native(photo).constData()), 0);
             return QByteArray("their bytes");
         },
         "changed by another program while it was written"},
        {"removed", [&] { QFile::remove(photo); return QByteArray("<unreadable>"); },
         "changed by another program while it was written"},
        {"hard link", [&] { EXPECT_EQ(::link(native(photo).constData(), native(other).constData()), 0); return QByteArray("old bytes"); },
         "it has other names (hard links); a new copy would split them", true},
    };
    // Each case starts again from "old bytes" and no "other.jpg".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(other);
        writePlain(photo, "old bytes");
        // The hard link is made before the identity is read, so the identity already sees two
        // names; every other change happens after reading.
        const QByteArray theirs = c.beforeReading ? c.meanwhile() : QByteArray();
        const FileIdentity read = identityOf(photo);
        const QByteArray expected = c.beforeReading ? theirs : c.meanwhile();
        QString error;
        // The write must be refused and must leave the name holding whatever the other program
        // left there.
        EXPECT_FALSE(AtomicFile::replaceInPlace(photo, "new bytes", read, &error));
        EXPECT_EQ(error, QLatin1String(c.reason));
        EXPECT_EQ(readAll(photo), expected);
        // A refused write leaves no ".korv-" temporary behind.
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral(".korv-*")}, QDir::Hidden | QDir::Files).isEmpty());
    }
    // "other.jpg" is the hard link from the last case; it still holds the old bytes because the
    // write was refused.
    EXPECT_EQ(readAll(other), "old bytes");
}

}  // namespace
