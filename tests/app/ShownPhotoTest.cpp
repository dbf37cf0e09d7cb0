// The preview pane's photo: read off the window's thread once, kept while the same file is shown
// at the same size, read anew when the file changes; a newer photo takes the place of one still
// being read.
#include "app/ShownPhoto.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>

namespace korv {
namespace {

// A reader that records where it ran and answers a picture as wide as the file's name is long.
class ShownPhotoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const QString name : {QStringLiteral("a"), QStringLiteral("bb")})
            write(name, "first");
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    ShownPhoto::Reader reader()
    {
        return [this](const QString& file, const QSize& room) {
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                reads << file;
                onWindowThread = onWindowThread || QThread::currentThread() == QCoreApplication::instance()->thread();
            }
            QImage picture(int(QFileInfo(file).fileName().size()), room.height(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::red);
            return platform::Image::fromQImage(picture);
        };
    }
    QStringList readsSoFar()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return reads;
    }
    ShownPhoto::Shown show()
    {
        return [this](const QImage& picture) { shown << picture.width(); };
    }

    QTemporaryDir folder;
    QList<int> shown;
    std::atomic<bool> onWindowThread{false};

private:
    std::mutex m_lock;
    QStringList reads;
};

TEST_F(ShownPhotoTest, APhotoIsReadOffTheWindowsThreadOnceAndKeptWhileItIsShown)
{
    ShownPhoto photo(reader());
    photo.show(path(QStringLiteral("a")), QSize(10, 10), show());
    // The call only asks: the picture comes once the window's loop turns.
    EXPECT_TRUE(photo.pending());
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !photo.pending(); }));
    EXPECT_EQ(shown, QList<int>{1});

    // Shown again and again (typing, options), it is handed over at once and never read again.
    for (int i = 0; i < 5; ++i)
        photo.show(path(QStringLiteral("a")), QSize(10, 10), show());
    EXPECT_FALSE(photo.pending());
    EXPECT_EQ(shown, QList<int>({1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(readsSoFar(), QStringList{path(QStringLiteral("a"))});
    EXPECT_FALSE(onWindowThread.load());
}

// What makes the kept picture stale: another photo, another size of the pane, the file changed.
TEST_F(ShownPhotoTest, AnotherPhotoAnotherSizeOrAChangedFileIsReadAnew)
{
    ShownPhoto photo(reader());
    const auto showAndWait = [&](const QString& name, const QSize& room) {
        photo.show(path(name), room, show());
        return QTest::qWaitFor([&] { return !photo.pending(); });
    };
    ASSERT_TRUE(showAndWait(QStringLiteral("a"), QSize(10, 10)));
    ASSERT_TRUE(showAndWait(QStringLiteral("bb"), QSize(10, 10)));
    ASSERT_TRUE(showAndWait(QStringLiteral("bb"), QSize(10, 20)));
    write(QStringLiteral("bb"), "second, longer");
    ASSERT_TRUE(showAndWait(QStringLiteral("bb"), QSize(10, 20)));
    EXPECT_EQ(readsSoFar().size(), 4);
    ASSERT_TRUE(showAndWait(QStringLiteral("bb"), QSize(10, 20)));
    EXPECT_EQ(readsSoFar().size(), 4);
    // Back to the first: only the photo shown is kept.
    ASSERT_TRUE(showAndWait(QStringLiteral("a"), QSize(10, 10)));
    EXPECT_EQ(readsSoFar().size(), 5);
    EXPECT_EQ(shown, QList<int>({1, 2, 2, 2, 2, 1}));
}

// Photos selected one after the other while the first is read: only the last is shown; one
// forgotten is never shown.
TEST_F(ShownPhotoTest, OnlyTheLastPhotoAskedForIsShownAndAForgottenOneNever)
{
    ShownPhoto photo(reader());
    photo.show(path(QStringLiteral("a")), QSize(10, 10), show());
    photo.show(path(QStringLiteral("bb")), QSize(10, 10), show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !photo.pending(); }));
    QTest::qWait(20);
    EXPECT_EQ(shown, QList<int>{2});

    photo.show(path(QStringLiteral("a")), QSize(10, 10), show());
    photo.forget();
    EXPECT_FALSE(photo.pending());
    QTest::qWait(50);
    EXPECT_EQ(shown, QList<int>{2});
}

}  // namespace
}  // namespace korv
