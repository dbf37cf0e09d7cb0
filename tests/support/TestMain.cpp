// Every test process runs with a private home and, unless it runs under a window manager of its
// own, the offscreen platform, so no test touches a real home folder or a person's display. Its
// skipped tests are written down where KORV_SKIPPED_TESTS asks (see SkippedTests.h).
#include "platform/graphics/PictureMemory.h"
#include "support/SkippedTests.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Tests run with the program's own allocator settings.
    korv::platform::reusePictureMemory();
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/korv-test-home-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    // A test program may ask for the offscreen platform with its own screen, or run on the display
    // that tests/support/under-window-manager made for it.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:"))
        && !qEnvironmentVariableIsSet("KORV_WINDOW_MANAGER"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QDir().mkpath(QString::fromUtf8(root + "/data"));
    QDir().mkpath(QString::fromUtf8(root + "/config"));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new korv::test::SkippedTests);
    return RUN_ALL_TESTS();
}
