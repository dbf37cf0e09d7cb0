// The editor's private folders go through the handles held on them: a folder swapped for a link
// to a decoy, between the start-up clean-up's check and its removal or while its own editor
// runs, leaves the decoy file for file as it was.

#include "photos-extension/host/PrivateFolder.h"
#include "platform/paths/AppFolders.h"
#include "support/LinkTraps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <ctime>
#include <functional>
#include <memory>

using korv::platform::AppFolders;

namespace {

// A folder of 200 files and a sub-folder, each file of its own bytes.
void fillFolder(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
    for (int index = 0; index < 200; ++index) {
        QFile file(path + (index % 10 ? QStringLiteral("/") : QStringLiteral("/inner/"))
                   + QStringLiteral("file%1.bin").arg(index));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100 + index, char(index)));
    }
}

// Puts a link to decoy where the folder was, the folder itself moved aside to aside.
void swapForLink(const QString& folder, const QString& aside, const QString& decoy)
{
    ASSERT_TRUE(QDir().rename(folder, aside));
    ASSERT_TRUE(QFile::link(decoy, folder));
}

TEST(PrivateFolder, OneSwappedForALinkLeavesWhatTheLinkLeadsToAsItWas)
{
    ASSERT_TRUE(AppFolders::createContainerHome());
    const QDir home(AppFolders::containerHome());
    QTemporaryDir elsewhere;
    const QString decoy = elsewhere.filePath(QStringLiteral("decoy"));
    fillFolder(decoy);
    const QStringList decoyBefore = korv::test::treeListing(decoy);
    ASSERT_EQ(decoyBefore.size(), 201);

    struct Case {
        const char* name;
        // Swaps the folder under test for a link to the decoy, moving it to aside, at the moment
        // it should hit, then removes the link.
        std::function<void(const QString& aside)> swapAndRemove;
    };
    const Case cases[] = {
        {"a killed editor's folder, swapped between the clean-up's check and its removal",
         [&](const QString& aside) {
             const QString leftover = home.filePath(QStringLiteral("photo-edit-Swap01"));
             fillFolder(leftover);
             // Last changed an hour before this process started: a leftover.
             const timespec hourAgo{::time(nullptr) - 3600, 0};
             const timespec times[2]{hourAgo, hourAgo};
             EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(leftover).constData(), times, 0), 0);
             QStringList checked;
             korv::host::PrivateFolder::removeLeftovers([&](const QString& path) {
                 checked << path;
                 if (path == leftover)
                     swapForLink(leftover, aside, decoy);
             });
             EXPECT_TRUE(checked.contains(leftover));
             EXPECT_TRUE(QFileInfo(leftover).isSymLink());
             QFile::remove(leftover);
         }},
        {"an editor's own folder, swapped while it runs",
         [&](const QString& aside) {
             auto folder = std::make_unique<korv::host::PrivateFolder>();
             const QString own = folder->path();
             EXPECT_FALSE(own.isEmpty());
             fillFolder(own);
             swapForLink(own, aside, decoy);
             folder.reset();
             EXPECT_TRUE(QFileInfo(own).isSymLink());
             QFile::remove(own);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString aside = elsewhere.filePath(QStringLiteral("aside"));
        c.swapAndRemove(aside);
        EXPECT_EQ(korv::test::treeListing(decoy), decoyBefore);
        // What was checked is what went: the folder moved aside, emptied through its handle.
        EXPECT_EQ(QDir(aside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
        QDir(aside).removeRecursively();
    }
}

}  // namespace
