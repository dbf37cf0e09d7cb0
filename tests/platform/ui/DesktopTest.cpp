#include "platform/ui/Desktop.h"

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
    Desktop::setNoProgramHandler([&told](const QString& what) { told << what; });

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
