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

namespace {

constexpr int kHeldWidth = 300;

TEST(StoppedRun, ClosingTheWindowAgainWhileAPhotoNeverComesBackEndsTheProgramNamingThatPhoto)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString photos = root.filePath(QStringLiteral("photos"));
    const QString output = root.filePath(QStringLiteral("out"));
    QDir().mkpath(photos);
    QDir().mkpath(output);
    QStringList files;
    for (const auto& [name, size] : {std::pair{"a.png", "200x150"}, {"b.png", "200x150"}, {"c.png", "300x200"}}) {
        files << photos + QLatin1Char('/') + QLatin1String(name);
        korv::test::convert({QStringLiteral("-size"), QLatin1String(size), QStringLiteral("xc:#806040"), files.last()});
    }
    const QString held = files.last();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = root.filePath(QStringLiteral("home"));
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"DATA", "CONFIG", "CACHE", "STATE"})
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(name)),
                           home + QLatin1Char('/') + QString::fromLatin1(name).toLower());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(KORV_STOPPED_RUN_WINDOW), files + QStringList{output, QString::number(kHeldWidth)});
    ASSERT_TRUE(window.waitForStarted());
    const bool ended = window.waitForFinished(3 * 60 * 1000);
    if (!ended) {
        window.kill();
        window.waitForFinished();
    }
    const QString said = QString::fromLocal8Bit(window.readAllStandardError());
    ASSERT_TRUE(ended) << "The stopped run never ended:\n" << said.toStdString();
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0) << said.toStdString();

    // The photos that came back are written whole; nothing of the one left, no temporary either.
    EXPECT_EQ(QDir(output).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name),
              (QStringList{QStringLiteral("f1_a.png"), QStringLiteral("f1_b.png")}));
    for (const char* name : {"f1_a.png", "f1_b.png"})
        EXPECT_EQ(korv::test::identify(output + QLatin1Char('/') + QLatin1String(name), QStringLiteral("%m %w %h")),
                  QStringLiteral("PNG 40 40"))
            << name;
    QFile log(home + QStringLiteral("/state/Korvalume/korvalume.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(held + QStringLiteral(": left unfinished when the run was stopped")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("2 photos written to ") + output)) << logged.toStdString();
}

}  // namespace
