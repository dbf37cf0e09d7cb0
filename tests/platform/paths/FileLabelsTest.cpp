// Labels kept in the user.korvalume.label attribute, set here as a person would, with setfattr.
#include "platform/paths/FileLabels.h"
#include "support/Fixtures.h"
#include "support/Permissions.h"
#include "support/UserAttributes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using korv::platform::ExtendedAttributeLabels;
using korv::platform::FileLabels;
using korv::test::runTool;

namespace {

class FileLabelsTest : public ::testing::Test {
protected:
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
        return path;
    }
    static void label(const QString& path, const QString& value)
    {
        const auto result = runTool(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.korvalume.label"),
                                                                  QStringLiteral("-v"), value, path});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    static std::optional<int> read(const QString& path) { return FileLabels::standard().labelNumber(path); }

    // Labels are user attributes: the files lie on a disk that keeps them.
    void SetUp() override
    {
        if (m_dir.path().isEmpty())
            GTEST_SKIP() << m_dir.why().toStdString();
    }

    korv::test::UserAttributesFolder m_dir;
};

TEST_F(FileLabelsTest, TheAttributeGivesTheLabelAndNoAttributeNoLabel)
{
    const struct {
        const char* value;  // nullptr: no attribute
        std::optional<int> label;
    } cases[] = {
        {nullptr, 0}, {"0", 0}, {"1", 1}, {"3", 3}, {"7", 7},
        // A value written by hand with a line break still names its label.
        {"\"5\n\"", 5},
        // Values that are no label number cannot be read as one.
        {"8", std::nullopt}, {"12", std::nullopt}, {"-1", std::nullopt}, {"red", std::nullopt}, {"\"\"", std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = file(QStringLiteral("file%1.jpg").arg(n++));
        if (c.value)
            label(path, QString::fromLatin1(c.value));
        EXPECT_EQ(read(path), c.label) << (c.value ? c.value : "(none)");
    }
}

TEST_F(FileLabelsTest, ALinkShowsItsFilesLabelAndWhatCannotBeReadHasNone)
{
    const QString photo = file(QStringLiteral("photo.jpg"));
    label(photo, QStringLiteral("4"));
    const QString link = m_dir.filePath(QStringLiteral("link.jpg"));
    ASSERT_TRUE(QFile::link(photo, link));
    EXPECT_EQ(read(link), 4);

    const QString dangling = m_dir.filePath(QStringLiteral("dangling.jpg"));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone.jpg")), dangling));
    EXPECT_EQ(read(dangling), std::nullopt);
    EXPECT_EQ(read(m_dir.filePath(QStringLiteral("missing.jpg"))), std::nullopt);
    EXPECT_EQ(read(photo + QStringLiteral("/inside")), std::nullopt);
    EXPECT_EQ(read(QString()), std::nullopt);

    // A file the person may not read keeps its label to itself.
    const QString locked = file(QStringLiteral("locked.jpg"));
    label(locked, QStringLiteral("2"));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    {
        const korv::test::PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        EXPECT_EQ(read(locked), std::nullopt);
    }
    ::chmod(QFile::encodeName(locked).constData(), 0644);
    EXPECT_EQ(read(locked), 2);
}

}  // namespace
