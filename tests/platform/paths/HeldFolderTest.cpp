#include "platform/paths/AtomicFile.h"
#include "platform/paths/HeldFolder.h"
#include "support/LinkTraps.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using korv::platform::AtomicFile;
using korv::platform::HeldFolder;
using korv::test::treeListing;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class HeldFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("dest/sub")));
        ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("decoy/sub")));
        QFile decoy(path(QStringLiteral("decoy/sub/p.jpg")));
        ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
        decoy.write("DECOY");
    }
    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return root() + QLatin1Char('/') + relative; }
    // Another process of the same user moves the folder aside and puts a link to the decoy at
    // its name.
    void swapForLinkToDecoy()
    {
        ASSERT_EQ(std::rename(QFile::encodeName(path(QStringLiteral("dest"))).constData(),
                              QFile::encodeName(path(QStringLiteral("moved"))).constData()),
                  0);
        ASSERT_TRUE(QFile::link(path(QStringLiteral("decoy")), path(QStringLiteral("dest"))));
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(HeldFolderTest, WritesGoToTheFolderHeldWhateverItsPathLeadsToNow)
{
    const HeldFolder held(path(QStringLiteral("dest")));
    ASSERT_TRUE(held.isOpen());
    swapForLinkToDecoy();
    const QStringList decoyBefore = treeListing(path(QStringLiteral("decoy")));

    QString error;
    EXPECT_TRUE(AtomicFile::writeBelow(held, path(QStringLiteral("dest/sub/p.jpg")), "NEW", &error)) << qPrintable(error);
    EXPECT_TRUE(AtomicFile::writeNewBelow(held, path(QStringLiteral("dest/q.jpg")), "NEW", &error)) << qPrintable(error);
    EXPECT_EQ(AtomicFile::stateBelow(held, path(QStringLiteral("dest/sub/p.jpg"))), AtomicFile::NameState::RegularFile);

    EXPECT_EQ(treeListing(path(QStringLiteral("decoy"))), decoyBefore);
    EXPECT_EQ(readAll(path(QStringLiteral("moved/sub/p.jpg"))), "NEW");
    EXPECT_EQ(readAll(path(QStringLiteral("moved/q.jpg"))), "NEW");
    EXPECT_FALSE(held.isStillAtPath());
    EXPECT_EQ(held.currentPath(), path(QStringLiteral("moved")));
}

TEST_F(HeldFolderTest, AFolderMadeByTheRunIsNotTakenThroughALink)
{
    ASSERT_TRUE(QFile::link(path(QStringLiteral("decoy")), path(QStringLiteral("made"))));
    QString reason;
    EXPECT_FALSE(HeldFolder(path(QStringLiteral("made")), HeldFolder::LastName::NoFollow, &reason).isOpen());
    EXPECT_FALSE(reason.isEmpty());
    // The person's own folder may be a link: it is where they pointed.
    const HeldFolder chosen(path(QStringLiteral("made")));
    ASSERT_TRUE(chosen.isOpen());
    EXPECT_TRUE(chosen.isStillAtPath());
}

TEST_F(HeldFolderTest, ARemovedFolderIsNowhereAndTakesNoWrite)
{
    const HeldFolder held(path(QStringLiteral("dest/sub")));
    ASSERT_TRUE(QDir(path(QStringLiteral("dest/sub"))).removeRecursively());
    EXPECT_FALSE(held.isStillAtPath());
    EXPECT_TRUE(held.currentPath().isEmpty());
    EXPECT_FALSE(AtomicFile::writeNewBelow(held, path(QStringLiteral("dest/sub/p.jpg")), "NEW"));
}
