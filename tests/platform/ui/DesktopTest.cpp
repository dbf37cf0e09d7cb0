#include "platform/ui/Desktop.h"

#include "support/StandInLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace korv::platform;

TEST(Desktop, RequestsGoToTheInstalledService)
{
    auto recorder = std::make_shared<RecordingDesktop>();
    const std::shared_ptr<DesktopService> previous = Desktop::setService(recorder);

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(Desktop::openUrl(QUrl(QStringLiteral("https://example.org/help"))));
    EXPECT_FALSE(Desktop::openUrl(QUrl()));
    EXPECT_TRUE(Desktop::revealFile(photo));
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_TRUE(Desktop::revealFile(QStringLiteral("photo.jpg")));
    QDir::setCurrent(previousDir);
    EXPECT_FALSE(Desktop::revealFile(dir.filePath(QStringLiteral("gone.jpg"))));
    EXPECT_FALSE(Desktop::revealFile(QString()));

    Desktop::setService(previous);
    EXPECT_EQ(recorder->openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/help"))});
    EXPECT_EQ(recorder->revealedFiles(), (QStringList{photo, photo}));
}

TEST(Desktop, WhatNoProgramOpensIsHandedToTheHandler)
{
    auto recorder = std::make_shared<RecordingDesktop>();
    recorder->setNoProgram(true);
    const std::shared_ptr<DesktopService> previous = Desktop::setService(recorder);
    QStringList told;
    Desktop::setNoProgramHandler([&told](const QString& what, const QString&) { told << what; });

    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath();
    EXPECT_FALSE(Desktop::openUrl(QUrl(QStringLiteral("https://example.org/help"))));
    EXPECT_FALSE(Desktop::openUrl(QUrl::fromLocalFile(folder)));
    EXPECT_FALSE(Desktop::revealFile(folder));
    // Requests that are no requests tell nothing.
    EXPECT_FALSE(Desktop::openUrl(QUrl()));
    EXPECT_FALSE(Desktop::revealFile(dir.filePath(QStringLiteral("gone.jpg"))));

    Desktop::setNoProgramHandler({});
    Desktop::setService(previous);
    EXPECT_EQ(told, (QStringList{QStringLiteral("https://example.org/help"), folder, folder}));
}

TEST(Desktop, ALauncherThatFailsIsToldWithItsReasonAndOneThatOpensIsNot)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath();
    const QUrl url = QUrl::fromLocalFile(folder);
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        const korv::test::StandInLauncher launcher(status);
        using Told = QList<std::pair<QString, QString>>;
        Told told;
        Desktop::setNoProgramHandler([&told](const QString& what, const QString& reason) {
            told.append({what, reason});
        });
        // The launcher started: the answer comes before its end.
        EXPECT_TRUE(Desktop::openUrl(url));
        ASSERT_TRUE(korv::test::StandInLauncher::waitForLaunchers());
        Desktop::setNoProgramHandler({});
        EXPECT_EQ(launcher.opened(), QStringList{url.toString(QUrl::FullyEncoded)});
        const QString reason =
            QStringLiteral("xdg-open: no method available for opening '%1'").arg(url.toString(QUrl::FullyEncoded));
        EXPECT_EQ(told, (status == 0 ? Told{} : Told{{folder, reason}}));
    }
}
