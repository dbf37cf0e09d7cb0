/*
 * Tests the Desktop facade that opens URLs and reveals files through a replaceable service. Each
 * test installs a recording service with setService, which returns the previous service so it can
 * be put back afterwards. A handler set with setNoProgramHandler receives what could not be
 * opened, along with a reason. The launcher tests check that a failing launcher's last error line
 * reaches both the handler and the log, with control characters written as codes and the line cut
 * at whole characters.
 */
#include "platform/ui/Desktop.h"

#include "support/Fixtures.h"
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
    // setService returns the service it replaces, and that one is reinstalled once the requests
    // are made.
    const std::shared_ptr<DesktopService> previous = Desktop::setService(recorder);

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(Desktop::openUrl(QUrl(QStringLiteral("https://example.org/help"))));
    // An empty URL is refused before it reaches the service, so only one URL is recorded.
    EXPECT_FALSE(Desktop::openUrl(QUrl()));
    EXPECT_TRUE(Desktop::revealFile(photo));
    const QString previousDir = QDir::currentPath();
    // The current directory is process-wide, so it is changed only for the relative request and
    // restored right after.
    QDir::setCurrent(dir.path());
    EXPECT_TRUE(Desktop::revealFile(QStringLiteral("photo.jpg")));
    QDir::setCurrent(previousDir);
    // A missing file and an empty path are refused without being recorded. The relative name was
    // recorded as the absolute photo path, so the list holds the same path twice.
    EXPECT_FALSE(Desktop::revealFile(dir.filePath(QStringLiteral("gone.jpg"))));
    EXPECT_FALSE(Desktop::revealFile(QString()));

    Desktop::setService(previous);
    EXPECT_EQ(recorder->openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/help"))});
    EXPECT_EQ(recorder->revealedFiles(), (QStringList{photo, photo}));
}

TEST(Desktop, WhatNoProgramOpensIsHandedToTheHandler)
{
    auto recorder = std::make_shared<RecordingDesktop>();
    // The service now reports that no program is available, so each real request returns false and
    // is handed to the handler.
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
    // A local-file URL is reported as its folder path, not in URL form. The empty URL and the
    // missing file never reach the handler.
    EXPECT_EQ(told, (QStringList{QStringLiteral("https://example.org/help"), folder, folder}));
}

TEST(Desktop, ALauncherThatFailsIsToldWithItsReasonAndOneThatOpensIsNot)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath();
    const QUrl url = QUrl::fromLocalFile(folder);
    // Each exit status is tried: 3 must reach the handler with the launcher's reason, and 0 must
    // not reach it at all. openUrl returns true in both cases, because it returns once the
    // launcher has started.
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
        // The report comes after openUrl has returned, so the handler is cleared only after
        // waiting for the launchers to end.
        ASSERT_TRUE(korv::test::StandInLauncher::waitForLaunchers());
        Desktop::setNoProgramHandler({});
        EXPECT_EQ(launcher.opened(), QStringList{url.toString(QUrl::FullyEncoded)});
        const QString reason =
            QStringLiteral("xdg-open: no method available for opening '%1'").arg(url.toString(QUrl::FullyEncoded));
        EXPECT_EQ(told, (status == 0 ? Told{} : Told{{folder, reason}}));
    }
}

// A launcher's last line of standard error as the handler and the log get it: the characters
// that would move the cursor, ring, erase, turn the writing direction or show nothing are
// written out as their codes, and a line over 200 characters is cut between whole characters.
TEST(Desktop, ALaunchersReasonShowsItsControlsAsCodesAndIsCutBetweenWholeCharacters)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(QDir(dir.path()).absolutePath());
    // Prints 198 'x' characters before each case's text, so the next character lands at the
    // 200-character limit. A whole character that does not fit before the ellipsis is dropped,
    // never split, and an escape sequence is dropped whole.
    const QByteArray x198 = "head -c 198 /dev/zero | tr '\\0' x; ";
    const QString xs(198, QLatin1Char('x'));
    struct Case {
        const char* name;
        QByteArray command;
        QString reason;
    };
    const Case cases[] = {
        {"NUL, ESC, BEL, backspace, a C1 control, DEL, U+202E and U+2066",
         "printf 'a\\000b\\033[31mc\\007d\\010e\\302\\233f\\177g\\342\\200\\256h\\342\\201\\246i\\n'",
         QStringLiteral("a\\x00b\\x1B[31mc\\x07d\\x08e\\x9Bf\\x7FgU+202EhU+2066i")},
        {"an emoji across the cut", x198 + "printf '\\360\\237\\230\\200 and more\\n'", xs + QChar(0x2026)},
        {"an emoji that ends at the cut", "head -c 197 /dev/zero | tr '\\0' x; printf '\\360\\237\\230\\200 and more\\n'",
         QString(197, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QChar(0x2026)},
        {"a letter and its accent across the cut", x198 + "printf 'e\\314\\201 and more\\n'", xs + QChar(0x2026)},
        {"an escape across the cut", x198 + "printf '\\033[0m and more\\n'", xs + QChar(0x2026)},
        {"a family emoji kept whole", "printf 'no \\360\\237\\221\\251\\342\\200\\215\\360\\237\\221\\247 here\\n'",
         QString::fromUtf8("no \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 here")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const korv::test::StandInLauncher launcher(1, c.command);
        QStringList told;
        Desktop::setNoProgramHandler([&told](const QString&, const QString& reason) { told << reason; });
        // Collects log lines for this scope. The escaped reason must appear in exactly one of
        // them.
        const korv::test::LogCapture log;
        EXPECT_TRUE(Desktop::openUrl(url));
        ASSERT_TRUE(korv::test::StandInLauncher::waitForLaunchers());
        Desktop::setNoProgramHandler({});
        EXPECT_EQ(told, QStringList{c.reason});
        EXPECT_EQ(log.lines().filter(c.reason).size(), 1) << log.lines().join('\n').toStdString();
    }
}
