// A quarter turn or mirror in place keeps what makes the file the person's: its owner, mode and
// colour label; a photo with a second name (hard link) is refused and both names stay as they
// were.
#include "engine/QVImageHandling.h"
#include "support/Fixtures.h"
#include "support/UserAttributes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace korv::test;

namespace {

const QString kOK = QStringLiteral("OK");

// Reads the raw value of the user.korvalume.label extended attribute; --only-values drops the name
// line, so the result compares directly with "2".
QString label(const QString& path)
{
    return QString::fromUtf8(runTool(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"),
                                                                  QStringLiteral("user.korvalume.label"), path})
                                 .out);
}

// Octal permission bits and numeric owner id, such as "600 1000"; trimmed because stat ends its
// output with a newline.
QString modeAndOwner(const QString& path)
{
    return QString::fromUtf8(runTool(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a %u"), path}).out)
        .trimmed();
}

TEST(InPlaceTurnIdentity, ATurnKeepsOwnerModeAndLabelAndRefusesAHardLinkedPhoto)
{
    const korv::test::UserAttributesFolder dir;
    // A folder whose file system lacks user extended attributes gives an empty path, and why()
    // states the reason.
    if (dir.path().isEmpty())
        GTEST_SKIP() << dir.why().toStdString();
    const QString folder = dir.path() + QLatin1Char('/');
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    makeCameraJpeg(photo, 64, 48);
    ASSERT_EQ(runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.korvalume.label"),
                                                   QStringLiteral("-v"), QStringLiteral("2"), photo})
                  .exitCode,
              0);
    // A distinct mode makes its loss visible once the file has been rewritten.
    ASSERT_EQ(::chmod(QFile::encodeName(photo).constData(), 0600), 0);
    // Changing the owner needs root; without it the check compares only with the current owner.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(photo).constData(), 1000, 1000), 0);
    }
    const QString owner = modeAndOwner(photo);
    QVImageHandling engine;
    ASSERT_EQ(engine.hRotatePicture(photo, folder, QStringLiteral("90")), kOK) << engine.storeReason.toStdString();
    EXPECT_EQ(label(photo), "2");
    EXPECT_EQ(modeAndOwner(photo), owner);
    if (root) {
        EXPECT_EQ(owner, "600 1000");
    }

    const QString second = dir.filePath(QStringLiteral("second.jpg"));
    // A second hard link shares the photo's inode, so the mirror must fail, leave both names with
    // the old bytes and put no leftover file beside them.
    ASSERT_EQ(::link(QFile::encodeName(photo).constData(), QFile::encodeName(second).constData()), 0);
    const QString before = sha256(photo);
    EXPECT_EQ(engine.hFlipHorizontalPicture(photo, folder), QStringLiteral("Failed"));
    EXPECT_TRUE(engine.storeReason.contains(QLatin1String("it has other names (hard links)")))
        << engine.storeReason.toStdString();
    EXPECT_EQ(sha256(photo), before);
    EXPECT_EQ(sha256(second), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"photo.jpg", "second.jpg"}));
}

}  // namespace
