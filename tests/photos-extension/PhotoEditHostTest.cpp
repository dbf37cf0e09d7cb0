// The edit host's own window with the real plug-in, driven by clicks and keys, and the program
// on bad input.

#include "EditHostFixture.h"

using namespace korv::test;

namespace {

TEST_F(EditHostWindow, ShowsThePhotoUprightAndTheChosenPanelsAndDoneWithoutAPreviewWritesNothing)
{
    openWindow();
    const QImage placeholder = control<QLabel>("ivUiPreview")->property("korvImage").value<QImage>();
    EXPECT_EQ(placeholder.size(), QSize(768, 1024));

    auto* functions = control<QComboBox>("qvUiFunctionType");
    pick(functions, 2);
    EXPECT_TRUE(control("qvUiFPRoundedCorners")->isVisible());
    pick(functions, 0);
    EXPECT_TRUE(control("qvUiFPFraming")->isVisible());
    EXPECT_FALSE(control("qvUiFPRoundedCorners")->isVisible());
    pick(functions, 3);
    EXPECT_TRUE(control("qvUiFilterCircularScreen")->isVisible());
    pick(control<QComboBox>("pubUiFilterType"), 1);
    EXPECT_TRUE(control("qvUiFilterDotScreen")->isVisible());
    EXPECT_EQ(control<QLineEdit>("tfScreenSize_dot")->text(), QStringLiteral("25"));
    pick(control<QComboBox>("pubUiFilterType"), 2);
    EXPECT_EQ(control<QLineEdit>("tfScreenSize_dot")->text(), QStringLiteral("50"));
    EXPECT_FALSE(control("qvUiFilterCircularScreen")->isVisible());

    endWith("btnDone");
    EXPECT_EQ(host->exitStatus(), 0);
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().message, QStringLiteral("Nothing was rendered; Harbour.jpg is unchanged."));
    expectNothingChanged();
}

TEST_F(EditHostWindow, AnEarlierEditIsEditedAsItIsSinceTheExtensionCannotApplyItsDataAgain)
{
    const QString edit = m_photos.filePath(QStringLiteral("Harbour_edited.jpg"));
    korv::test::makeCameraJpeg(edit, 300, 200);
    QFile sidecar(edit + QStringLiteral(".adjustment"));
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    sidecar.write(R"({"formatIdentifier": "com.tessvikapp.Korvalume.Korvalume-for-Photos", "formatVersion": "1.0",
                     "data": "AA==", "original": "Harbour.jpg"})");
    sidecar.close();
    photo = edit;
    openWindow();
    EXPECT_EQ(control<QLabel>("ivUiPreview")->property("korvImage").value<QImage>().size(), QSize(300, 200));
}

TEST_F(EditHostWindow, CancelWritesNothing)
{
    openWindow();
    pick(control<QComboBox>("qvUiFunctionType"), 1);
    endWith("btnCancel");
    EXPECT_EQ(host->exitStatus(), 0);
    expectNothingChanged();
}

TEST(EditHostProgram, BadInputIsNamedOnStandardErrorWithExitStatus1AndNothingWritten)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture\n");
    file.close();
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {text, QStringLiteral("not an image")},
        {folder.filePath(QStringLiteral("gone.jpg")), QStringLiteral("the file is missing")},
    };
    for (const auto& c : cases) {
        const korv::test::ToolResult result = korv::test::runTool(QStringLiteral(KORV_PHOTO_EDIT), {c.path});
        EXPECT_EQ(result.exitCode, 1) << c.path.toStdString();
        // Qt may add lines of its own (a missing runtime folder, say).
        EXPECT_TRUE(QString::fromUtf8(result.err).split(QLatin1Char('\n')).contains(c.path + QStringLiteral(": ") + c.reason))
            << result.err.toStdString();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("notes.jpg")});
}

TEST(EditHostProgram, AMissingPlugInIsNamed)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("Harbour.jpg"));
    korv::test::makeCameraJpeg(photo, 64, 48);
    korv::test::LogCapture log;
    PhotoEditHost host(folder.filePath(QStringLiteral("korvalume-for-photos.so")));
    EXPECT_FALSE(host.open(photo));
    EXPECT_EQ(host.exitStatus(), 1);
    EXPECT_EQ(log.standardError(), folder.filePath(QStringLiteral("korvalume-for-photos.so: the plug-in is missing\n")));
}

}  // namespace
