// The editor as a person starts it (korvalume-photo-edit PHOTO), on a small screen under a real
// window manager: the window, with the frame the window manager puts around it, lies wholly
// within the screen, so Done, Cancel and the status line below the view are all on it. Seen
// from outside the program, as the X server has the windows.

#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What an X tool prints, or empty when it fails.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

int field(const QString& text, const QString& name)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The window's contents on the screen, as xwininfo reads them.
QRect contentsOf(const QString& window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    return {field(info, QStringLiteral("Absolute upper-left X")), field(info, QStringLiteral("Absolute upper-left Y")),
            field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height"))};
}

// The window and the frame its window manager says it put around it (_NET_FRAME_EXTENTS:
// left, right, top, bottom); the window alone while the manager has said nothing.
QRect framedOf(const QString& window)
{
    const QRect inner = contentsOf(window);
    const QString extents =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!match.hasMatch())
        return inner;
    return inner.adjusted(-match.captured(1).toInt(), -match.captured(3).toInt(), match.captured(2).toInt(),
                          match.captured(4).toInt());
}

TEST(EditorOnScreen, TheEditorAsStartedLiesWithItsFrameWithinTheScreen)
{
    if (!qEnvironmentVariableIsSet("KORV_WINDOW_MANAGER"))
        GTEST_SKIP() << "runs on the display tests/support/under-window-manager makes";
    const QString root = run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const QRect screen(0, 0, field(root, QStringLiteral("Width")), field(root, QStringLiteral("Height")));
    ASSERT_FALSE(screen.isEmpty()) << "xwininfo (x11-utils) reads the screen";

    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("Harbour.jpg"));
    korv::test::makeCameraJpeg(photo, 2048, 1536);
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(KORV_PHOTO_EDIT), {photo});
    ASSERT_TRUE(editor.waitForStarted());

    // The editor's window, once it is shown and the window manager has placed and framed it and
    // it stays as it is.
    QString window;
    QRect framed;
    bool wasFramed = false;
    QElapsedTimer settling;
    QElapsedTimer waiting;
    waiting.start();
    while (waiting.elapsed() < 60000 && editor.state() == QProcess::Running) {
        if (window.isEmpty())
            window = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--pid"), QString::number(editor.processId())})
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                         .value(0);
        const QRect now = window.isEmpty() ? QRect() : framedOf(window);
        const bool framedNow = !window.isEmpty() && now != contentsOf(window);
        if (!framedNow || now != framed) {
            framed = now;
            settling.start();
        } else if (settling.elapsed() > 1500) {
            wasFramed = true;
            break;
        }
        QTest::qWait(100);
    }
    ASSERT_FALSE(window.isEmpty()) << "the editor showed no window: " << editor.readAllStandardError().toStdString();
    ASSERT_TRUE(wasFramed) << "the window manager did not frame the window, or it did not settle";

    EXPECT_TRUE(screen.contains(framed)) << "screen " << screen.width() << "x" << screen.height() << ", window with frame "
                                         << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                         << framed.height();
    // The window takes the room it has: a small screen leaves no strip unused.
    EXPECT_GE(framed.height(), screen.height() - 60);

    editor.terminate();
    if (!editor.waitForFinished(10000)) {
        editor.kill();
        editor.waitForFinished();
    }
}

}  // namespace
