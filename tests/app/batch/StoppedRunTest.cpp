// A run stopped while a photo's work never comes back: closing the window again ends the
// program, whose run log names that photo, and nothing of it is written. The window runs in a
// program of its own (StoppedRunWindow.cpp), as it ends that program.
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int kHeldWidth = 300;
constexpr int kGateWidth = 250;

// The window's program run on three photos made of the given sizes, in its own home.
class StoppedRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir().mkpath(photos());
        QDir().mkpath(output());
    }
    QString photos() const { return m_root.filePath(QStringLiteral("photos")); }
    QString output() const { return m_root.filePath(QStringLiteral("out")); }
    QString home() const { return m_root.filePath(QStringLiteral("home")); }

    QStringList makePhotos(const std::vector<std::pair<const char*, const char*>>& named)
    {
        QStringList files;
        for (const auto& [name, size] : named) {
            files << photos() + QLatin1Char('/') + QLatin1String(name);
            korv::test::convert({QStringLiteral("-size"), QLatin1String(size), QStringLiteral("xc:#806040"), files.last()});
        }
        return files;
    }
    // Runs the window until it ends the program; answers what it said on standard error.
    QString runWindow(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        for (const char* name : {"DATA", "CONFIG", "CACHE", "STATE"})
            environment.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(name)),
                               home() + QLatin1Char('/') + QString::fromLatin1(name).toLower());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(KORV_STOPPED_RUN_WINDOW), arguments);
        EXPECT_TRUE(window.waitForStarted());
        const bool ended = window.waitForFinished(3 * 60 * 1000);
        if (!ended) {
            window.kill();
            window.waitForFinished();
        }
        const QString said = QString::fromLocal8Bit(window.readAllStandardError());
        EXPECT_TRUE(ended) << "The stopped run never ended:\n" << said.toStdString();
        EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(window.exitCode(), 0) << said.toStdString();
        return said;
    }
    QString logged() const
    {
        QFile log(home() + QStringLiteral("/state/Korvalume/korvalume.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
        return QString::fromUtf8(log.readAll());
    }
    // Everything in the destination, hidden files included.
    QStringList written() const
    {
        return QDir(output()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_root;
};

TEST_F(StoppedRun, ClosingTheWindowAgainWhileAPhotoNeverComesBackEndsTheProgramNamingThatPhoto)
{
    const QStringList files = makePhotos({{"a.png", "200x150"}, {"b.png", "200x150"}, {"c.png", "300x200"}});
    const QString held = files.last();
    runWindow(files + QStringList{output(), QString::number(kHeldWidth)});

    // The photos that came back are written whole; nothing of the one left, no temporary either.
    EXPECT_EQ(written(), (QStringList{QStringLiteral("f1_a.png"), QStringLiteral("f1_b.png")}));
    for (const char* name : {"f1_a.png", "f1_b.png"})
        EXPECT_EQ(korv::test::identify(output() + QLatin1Char('/') + QLatin1String(name), QStringLiteral("%m %w %h")),
                  QStringLiteral("PNG 40 40"))
            << name;
    const QString log = logged();
    EXPECT_TRUE(log.contains(held + QStringLiteral(": left unfinished when the run was stopped"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("2 photos written to ") + output())) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Stopped when the window was closed, after 2 of 3 photos; 1 left unfinished.")))
        << log.toStdString();
}

// Two photos never come back; the one listed before them comes back only after the first close.
// The words that the run is stopping stay beside the bar meanwhile, and the log counts as done
// only the photo that came back.
TEST_F(StoppedRun, TheStopStaysToldAndTheLogCountsOnlyThePhotosThatCameBack)
{
    const QStringList files = makePhotos({{"a.png", "250x150"}, {"b.png", "300x200"}, {"c.png", "300x200"}});
    const QString said =
        runWindow(files + QStringList{output(), QString::number(kHeldWidth), QString::number(kGateWidth)});

    EXPECT_TRUE(said.contains(QStringLiteral("Beside the bar: Stopping once the photos being written are done; close "
                                             "the window again to leave them unfinished.")))
        << said.toStdString();
    EXPECT_EQ(written(), QStringList{QStringLiteral("f1_a.png")});
    const QString log = logged();
    for (const QString& left : files.mid(1))
        EXPECT_TRUE(log.contains(left + QStringLiteral(": left unfinished when the run was stopped"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("1 photo written to ") + output())) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Stopped when the window was closed, after 1 of 3 photos; 2 left unfinished.")))
        << log.toStdString();
}

}  // namespace
