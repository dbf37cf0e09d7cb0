// The update check against an HTTPS server on this machine: which answers show the update
// sheet, which say why there is none, that hostile answers are cut off at their bounds, and that
// nothing is asked before a person asks.
#include "AppTestSupport.h"
#include "LocalHttpsServer.h"

#include "app/cAppUpdater.h"
#include "app/mainAppWindow.h"
#include "platform/ui/UserDefaults.h"
#include "services/WebSite.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <chrono>

using korv::platform::UserDefaults;
using korv::services::WebSite;
using korv::test::LocalHttpsServer;
using korv::test::LogCapture;
using namespace std::chrono_literals;

namespace {

// Fixture: each test builds a fresh MainNib whose updater reads the version file from a local
// HTTPS server. The server's host is stored under WebSite::kHostKey. The host is read at every
// check, since later tests change it between checks.
class UpdateCheck : public korv::test::PrivateHome {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the host setting and the window are made inside the
        // private home.
        PrivateHome::SetUp();
        ASSERT_TRUE(server.isListening());
        setHost(server.host());
        nib = std::make_unique<korv::MainNib>();
        ASSERT_TRUE(nib->problems().isEmpty()) << nib->problems().join('\n').toStdString();
        // The window is shown so the sheet and the alert have a visible parent and their isVisible
        // checks mean something.
        nib->window()->show();
        // This trusts the server's own certificate; without it, every check fails the way the
        // first block of ServersThatCannotBeReadOrTrustedSayWhy shows.
        updater().setTrustedCertificates({server.certificate()});
    }
    void TearDown() override
    {
        // The window is destroyed before the host key is removed and the private home is torn
        // down.
        nib.reset();
        UserDefaults::standard().removeObjectForKey(WebSite::kHostKey);
        PrivateHome::TearDown();
    }

    static void setHost(const QString& host) { UserDefaults::standard().setString(host, WebSite::kHostKey); }
    cAppUpdater& updater() { return nib->appUpdater; }
    QDialog* sheet() { return updater().wwApplicationVersionWindow; }
    QString sheetText() { return updater().tfNewApplicationVersion->text(); }
    QDialog* alert() { return nib->guiControls.wwAlertWindow; }
    // The alert's message, and the alert closed; empty when none is shown.
    QString takeAlert()
    {
        // takeAlert also checks the alert's title. It clicks the close button so the next case
        // starts with no alert shown.
        if (!alert()->isVisible())
            return {};
        EXPECT_EQ(nib->guiControls.tfHTMLAlertTitle->text(), QStringLiteral("Check for updates"));
        const QString message = nib->guiControls.tfHTMLAlertInfo->text();
        QTest::mouseClick(alert()->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet")), Qt::LeftButton);
        EXPECT_FALSE(alert()->isVisible());
        return message;
    }

    // Runs a check against the running build and waits for its end.
    void check(int build)
    {
        // The spy is made before the call because a check may end inside getAppVersion itself, for
        // example for an http address. count() covers that case and wait() covers an end that
        // comes later.
        QSignalSpy ended(&updater(), &cAppUpdater::checkEnded);
        updater().getAppVersion(build);
        ASSERT_TRUE(ended.count() == 1 || ended.wait(25000));
    }
    void closeSheet()
    {
        QTest::mouseClick(sheet()->findChild<QAbstractButton*>(QStringLiteral("btnCloseApplicationVersion")),
                          Qt::LeftButton);
        ASSERT_FALSE(sheet()->isVisible());
    }

    LocalHttpsServer server;
    std::unique_ptr<korv::MainNib> nib;
};

TEST_F(UpdateCheck, OnlyANewerPublishedBuildShowsTheSheet)
{
    const QString noNumber = QStringLiteral("Mgr throws an exception: the build of the version file is no number");
    const QString noNumberAlert = QStringLiteral("Could not check for updates: the build of the version file is no number.");
    // Each case gives the body served, the running build, the sheet text (or null for no sheet),
    // and the expected log line and alert, where empty means none.
    const struct {
        QByteArray body;
        int running;
        const char* shown;  // null: no sheet
        QString logged;
        QString alerted;
    } cases[] = {
        {"5.2;120;New filters", 119, "5.2 New filters", {}, {}},
        {"5.2;120;New filters", 120, nullptr, {}, QStringLiteral("Korvalume is up to date (build 120).")},
        {"5.2;120;New filters", 121, nullptr, {}, QStringLiteral("Korvalume is up to date (build 121).")},
        {"5.2;120;New filters;more", 119, "5.2 New filters", {}, {}},
        {"5.2; 120;New filters", 119, "5.2 New filters", {}, {}},
        {"5.2;abc;notes", 119, nullptr, noNumber, noNumberAlert},
        {"5.2;abc;notes", -1, nullptr, noNumber, noNumberAlert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString() + " " + std::to_string(c.running));
        // The answer's fields are the status, the body, extra header lines, whether the server
        // never answers, and (in later tests) whether the body never ends.
        server.setAnswer({200, c.body, {}, false});
        LogCapture log;
        check(c.running);
        EXPECT_EQ(log.lines(), c.logged.isEmpty() ? QStringList() : QStringList{c.logged});
        EXPECT_EQ(takeAlert(), c.alerted);
        ASSERT_EQ(sheet()->isVisible(), c.shown != nullptr);
        if (!c.shown)
            continue;
        // The sheet shows the version, a blank and the note: "5.2;120;New filters" gives "5.2 New
        // filters".
        EXPECT_EQ(sheetText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(sheet()->parentWidget(), nib->window());
        EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
        closeSheet();
    }
    // Each check asked for the version file afresh.
    EXPECT_EQ(server.requests().size(), int(std::size(cases)));
    EXPECT_EQ(server.requests().value(0), QByteArray("GET /version/Korvalume.txt HTTP/1.1"));
}

// A note as long as a version file may hold: the update sheet, an answer sheet like every other,
// stays within the screen and scrolls to the note's end.
TEST_F(UpdateCheck, ALongNoteScrollsWithinTheScreen)
{
    QByteArray note;
    // The 32-byte sentence is repeated 1563 times, which gives 50016 bytes, under the 64 KB limit
    // that the next test enforces.
    while (note.size() < 50000)
        note += "Faster filters and a new frame. ";
    server.setAnswer({200, "5.2;120;" + note, {}, false});
    check(119);
    ASSERT_TRUE(sheet()->isVisible());
    const QRect room = sheet()->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(sheet()->frameGeometry()))
        << sheet()->frameGeometry().width() << "x" << sheet()->frameGeometry().height();
    auto* scroll = sheet()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(updater().tfNewApplicationVersion));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The largest scroll value is the content height less the viewport height, so scrolling
    // reaches exactly the note's end.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), scroll->widget()->height() - scroll->viewport()->height());
    // The note is shown whole, not cut short.
    EXPECT_EQ(sheetText(), QStringLiteral("5.2 ") + QString::fromUtf8(note));
    closeSheet();
}

TEST_F(UpdateCheck, AnswersThatAreNoVersionFileSayWhyAndShowNoSheet)
{
    // Build 999999 is above any running build, so any of these answers read as valid would have
    // shown the sheet.
    const QByteArray valid = "5.2;999999;New filters";
    const QByteArray longBody = "5.2;999999;" + QByteArray(70 * 1024, 'x');
    // A server without encryption that would answer with a newer build.
    const QByteArray plainHttp = "Location: " + server.plainHost().toUtf8() + "/version/Korvalume.txt\r\n";
    // There are 150 short lines of about 15 bytes each, roughly 2 KB in all: over the 100-line
    // limit but well under 16 KB.
    QByteArray manyLines;
    for (int i = 0; i < 150; ++i)
        manyLines += "X-Line-" + QByteArray::number(i) + ": a\r\n";
    QByteArray flood;
    while (flood.size() < 100 * 1024)
        flood += "X-Flood: " + QByteArray(1000, 'f') + "\r\n";
    // This single line has no line end within 16 KB, so the header bound must apply inside a line
    // as well.
    const QByteArray endlessLine = "X-Endless: " + QByteArray(10 * 1024 * 1024, 'e') + "\r\n";
    const struct {
        const char* what;
        LocalHttpsServer::Answer answer;
        const char* logged;
        const char* reason;
    } cases[] = {
        {"not found", {404, valid, {}, false}, "failed to read", "the server answered 404"},
        {"server error", {500, valid, {}, false}, "failed to read", "the server answered 500"},
        {"partial content", {206, valid, {}, false}, "failed to read", "the server answered 206"},
        {"redirect to plain http", {301, valid, plainHttp, false}, "failed to read", "the server answered 301"},
        {"over 64 KB", {200, longBody, {}, false}, "failed to read", "the answer is longer than 64 KB"},
        {"endless body", {200, {}, {}, false, true}, "failed to read", "the answer is longer than 64 KB"},
        // Chunk sizes that would wrap round a signed or an unsigned sum, then bytes without end.
        {"chunk of 2^63 - 1 bytes",
         {200, "7fffffffffffffff\r\n", "Transfer-Encoding: chunked\r\n", false, true},
         "failed to read",
         "the answer is longer than 64 KB"},
        {"chunk of 2^64 - 1 bytes",
         {200, "ffffffffffffffff\r\n", "Transfer-Encoding: chunked\r\n", false, true},
         "failed to read",
         "the answer is longer than 64 KB"},
        {"chunk size past 64 bits",
         {200, "1ffffffffffffffff\r\n", "Transfer-Encoding: chunked\r\n", false, true},
         "failed to read",
         "the answer is longer than 64 KB"},
        {"100 KB of headers", {200, valid, flood, false}, "failed to read", "the answer's headers are longer than 16 KB"},
        {"one 10 MB header line",
         {200, valid, endlessLine, false},
         "failed to read",
         "the answer's headers are longer than 16 KB"},
        {"150 header lines", {200, valid, manyLines, false}, "failed to read", "the answer has more than 100 header lines"},
        {"empty", {200, {}, {}, false}, "failed to read", "the answer was empty"},
        {"two fields",
         {200, "5.2;999999", {}, false},
         "Mgr throws an exception: the version file holds 2 field(s), not three",
         "the version file holds 2 field(s), not three"},
        {"no text",
         {200, "5.2;999999;\xff", {}, false},
         "Mgr throws an exception: the version file is not UTF-8 text",
         "the version file is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setAnswer(c.answer);
        LogCapture log;
        // Transport and limit failures log "failed to read"; failures in the file's own fields log
        // the "Mgr throws an exception" line instead.
        check(1);
        EXPECT_FALSE(sheet()->isVisible());
        EXPECT_EQ(log.lines(), QStringList{QString::fromLatin1(c.logged)});
        EXPECT_EQ(takeAlert(), QStringLiteral("Could not check for updates: %1.").arg(QString::fromLatin1(c.reason)));
    }
    EXPECT_EQ(server.plainRequests(), 0);
}

TEST_F(UpdateCheck, ServersThatCannotBeReadOrTrustedSayWhy)
{
    server.setAnswer({200, "5.2;999999;New filters", {}, false});
    {
        // A server whose certificate nobody vouches for is not read.
        updater().setTrustedCertificates({});
        LogCapture log;
        check(1);
        EXPECT_EQ(log.lines(), QStringList{"failed to read"});
        const QString message = takeAlert();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Could not check for updates: "))) << message.toStdString();
        EXPECT_GT(message.size(), 40);
        updater().setTrustedCertificates({server.certificate()});
    }
    {
        // Nobody listens.
        QTcpServer closed;
        // Listening and then closing gives a local port that nobody listens on.
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        setHost(QStringLiteral("https://127.0.0.1:%1").arg(port));
        LogCapture log;
        check(1);
        EXPECT_EQ(log.lines(), QStringList{"failed to read"});
        EXPECT_EQ(takeAlert(), QStringLiteral("Could not check for updates: Connection refused."));
    }
    {
        // A server that never answers is given up at the time-out.
        server.setAnswer({200, {}, {}, true});
        setHost(server.host());
        updater().setTimeout(300ms);
        LogCapture log;
        check(1);
        EXPECT_EQ(log.lines(), QStringList{"failed to read"});
        EXPECT_EQ(takeAlert(), QStringLiteral("Could not check for updates: the server did not answer in time."));
    }
    {
        // The host setting names no secure server: nothing is asked.
        const int before = server.connections();
        // This is the same port with the http scheme; the unchanged connection count shows the
        // check refused before connecting.
        setHost(QStringLiteral("http://127.0.0.1:%1").arg(QUrl(server.host()).port()));
        LogCapture log;
        check(1);
        EXPECT_EQ(log.lines(), QStringList{"failed to read"});
        EXPECT_EQ(takeAlert(),
                  QStringLiteral("Could not check for updates: the web address is not a secure (https) one."));
        EXPECT_EQ(server.connections(), before);
    }
    EXPECT_FALSE(sheet()->isVisible());
}

TEST_F(UpdateCheck, NothingIsAskedUntilAPersonChoosesCheckForUpdates)
{
    // The published build is one above the running build, so a check would show the sheet.
    server.setAnswer(
        {200, "9.1;" + QByteArray::number(cAppUpdater::runningBuild() + 1) + ";Sharper previews", {}, false});
    // Launch is run, then 300 ms pass, and the zero connections show that startup does not check
    // on its own.
    nib->appDelegate.applicationWillFinishLaunching();
    QTest::qWait(300);
    EXPECT_EQ(server.connections(), 0);

    // The menu item is found by object name and triggered the way a person would trigger it.
    QAction* item = nib->window()->menuBar()->findChild<QAction*>(QStringLiteral("actionCheckForUpdates"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Check for updates…"));
    QSignalSpy ended(&updater(), &cAppUpdater::checkEnded);
    item->trigger();
    ASSERT_TRUE(ended.wait(25000));
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(sheetText(), QStringLiteral("9.1 Sharper previews"));
    // One check makes exactly one connection.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_FALSE(alert()->isVisible());
    closeSheet();

    // The running build itself, then nobody at the address: each check answers.
    server.setAnswer({200, "9.1;" + QByteArray::number(cAppUpdater::runningBuild()) + ";Same", {}, false});
    item->trigger();
    ASSERT_TRUE(ended.wait(25000));
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_EQ(takeAlert(), QStringLiteral("Korvalume is up to date (build %1).").arg(cAppUpdater::runningBuild()));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    setHost(QStringLiteral("https://127.0.0.1:%1").arg(port));
    item->trigger();
    ASSERT_TRUE(ended.wait(25000));
    EXPECT_EQ(takeAlert(), QStringLiteral("Could not check for updates: Connection refused."));
}

}  // namespace
