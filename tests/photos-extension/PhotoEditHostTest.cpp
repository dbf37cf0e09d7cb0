// The edit host's own window with the real plug-in, driven by clicks and keys, and the program
// on bad input.

#include "EditHostFixture.h"

#include "photos-extension/host/PrivateFolder.h"
#include "platform/paths/AppFolders.h"
#include "platform/paths/NativeNames.h"

#include <QProcess>

#include <cstdio>
#include <filesystem>
#include <iterator>

using namespace korv::test;

namespace {

using korv::platform::AppFolders;

// Everything in the container home named like the editor's private folders.
QStringList privateFolderNames()
{
    // All kinds of entries are listed, hidden and system ones too, so a file or link with a
    // matching name counts as well as a folder.
    return QDir(AppFolders::containerHome())
        .entryList({QStringLiteral("photo-edit-*")},
                   QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST_F(EditHostWindow, ShowsThePhotoUprightAndTheChosenPanelsAndDoneWithoutAPreviewWritesNothing)
{
    openWindow();
    // The preview label carries its image in the "korvImage" property; 768 wide by 1024 high, a
    // portrait size.
    const QImage placeholder = control<QLabel>("ivUiPreview")->property("korvImage").value<QImage>();
    EXPECT_EQ(placeholder.size(), QSize(768, 1024));

    auto* functions = control<QComboBox>("qvUiFunctionType");
    // Function items: 2 shows rounded corners, 0 framing and 3 filters, which starts on the
    // circular screen.
    pick(functions, 2);
    EXPECT_TRUE(control("qvUiFPRoundedCorners")->isVisible());
    pick(functions, 0);
    EXPECT_TRUE(control("qvUiFPFraming")->isVisible());
    EXPECT_FALSE(control("qvUiFPRoundedCorners")->isVisible());
    pick(functions, 3);
    EXPECT_TRUE(control("qvUiFilterCircularScreen")->isVisible());
    pick(control<QComboBox>("pubUiFilterType"), 1);
    EXPECT_TRUE(control("qvUiFilterDotScreen")->isVisible());
    // Filter items 1 and 2 share the dot-screen panel; its size field shows each item's preset, 25
    // and then 50.
    EXPECT_EQ(control<QLineEdit>("tfScreenSize_dot")->text(), QStringLiteral("25"));
    pick(control<QComboBox>("pubUiFilterType"), 2);
    EXPECT_EQ(control<QLineEdit>("tfScreenSize_dot")->text(), QStringLiteral("50"));
    EXPECT_FALSE(control("qvUiFilterCircularScreen")->isVisible());

    // Done without a Preview: the program still exits with 0, and the single alert says nothing
    // was rendered.
    endWith("btnDone");
    EXPECT_EQ(host->exitStatus(), 0);
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().message, QStringLiteral("Nothing was rendered; Harbour.jpg is unchanged."));
    expectNothingChanged();
}

TEST_F(EditHostWindow, AnEarlierEditIsEditedAsItIsSinceTheExtensionCannotApplyItsDataAgain)
{
    // An earlier edit beside the original, with a ".adjustment" sidecar holding the extension's
    // identifier, version "1.0", its data and the original's name.
    const QString edit = m_photos.filePath(QStringLiteral("Harbour_edited.jpg"));
    korv::test::makeCameraJpeg(edit, 300, 200);
    QFile sidecar(edit + QStringLiteral(".adjustment"));
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    sidecar.write(R"({"formatIdentifier": "com.tessvikapp.Korvalume.Korvalume-for-Photos", "formatVersion": "1.0",
                     "data": "AA==", "original": "Harbour.jpg"})");
    sidecar.close();
    // photo is set before openWindow so the window opens the edit, not the original.
    photo = edit;
    openWindow();
    // The preview is 300×200, the size of the edit itself: the controller refuses the data, so the
    // edit is shown as it is rather than rebuilt from the original.
    EXPECT_EQ(control<QLabel>("ivUiPreview")->property("korvImage").value<QImage>().size(), QSize(300, 200));
}

TEST_F(EditHostWindow, CancelWritesNothing)
{
    openWindow();
    // A function is chosen before Cancel, so a changed panel still writes nothing.
    pick(control<QComboBox>("qvUiFunctionType"), 1);
    endWith("btnCancel");
    EXPECT_EQ(host->exitStatus(), 0);
    expectNothingChanged();
}

TEST(EditHostProgram, BadInputIsNamedOnStandardErrorWithExitStatus1AndNothingWritten)
{
    QTemporaryDir folder;
    // A text file with a .jpg name, and a path to a file that does not exist.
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
        // The program path is the string of the KORV_PHOTO_EDIT macro; each path is its only
        // argument.
        const korv::test::ToolResult result = korv::test::runTool(QStringLiteral(KORV_PHOTO_EDIT), {c.path});
        EXPECT_EQ(result.exitCode, 1) << c.path.toStdString();
        // Qt may add lines of its own (a missing runtime folder, say).
        EXPECT_TRUE(QString::fromUtf8(result.err).split(QLatin1Char('\n')).contains(c.path + QStringLiteral(": ") + c.reason))
            << result.err.toStdString();
    }
    // Only the text file remains, so neither failure wrote anything into the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("notes.jpg")});
}

// A name whose bytes are not UTF-8 reads as text that names another file: the program refuses
// it in the main window's words, beside a look-alike or alone, before any folder is made.
TEST(EditHostProgram, ANameThatIsNotItsBytesIsRefusedAndTheLookAlikeLeftAlone)
{
    QTemporaryDir folder;
    // The folder's path as bytes, so a raw byte can be appended that a QString path cannot carry.
    const QByteArray native = QFile::encodeName(folder.path());
    const QString lookAlike = folder.filePath(QString::fromUtf8("bad\xef\xbf\xbd.jpg"));
    for (const bool besideLookAlike : {true, false}) {
        SCOPED_TRACE(besideLookAlike);
        const QString made = folder.filePath(QStringLiteral("made.jpg"));
        korv::test::makeCameraJpeg(made, 64, 48);
        // The photo is made through Qt under a plain name, then renamed with raw bytes so its name
        // holds a byte that is not UTF-8.
        ASSERT_EQ(std::rename(QFile::encodeName(made).constData(), (native + "/bad\xff.jpg").constData()), 0);
        if (besideLookAlike)
            korv::test::makeCameraJpeg(lookAlike, 64, 48);
        // The look-alike's digest, taken before the run, shows later that the program did not
        // touch it.
        const QString digest = besideLookAlike ? korv::test::sha256(lookAlike) : QString();

        // The shell passes the name as bytes: printf turns the octal escape into the same raw byte
        // used in the rename, and $0 and $1 take the program and the folder.
        const korv::test::ToolResult result = korv::test::runTool(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1/$(printf 'bad\\377.jpg')\""),
             QStringLiteral(KORV_PHOTO_EDIT), folder.path()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(
            QString::fromUtf8(result.err)
                .split(QLatin1Char('\n'))
                .contains(folder.filePath(QStringLiteral("bad\uFFFD.jpg: ")) + korv::platform::NativeNames::kRefusal))
            << result.err.toStdString();
        if (besideLookAlike) {
            EXPECT_EQ(korv::test::sha256(lookAlike), digest);
        }
        // Counted by bytes: a listing as text takes the two names for one.
        const auto entries = std::filesystem::directory_iterator(native.toStdString());
        EXPECT_EQ(std::distance(begin(entries), end(entries)), besideLookAlike ? 2 : 1);
        // The refusal comes before the editor's private folder is made.
        EXPECT_TRUE(privateFolderNames().isEmpty());
        // Both files are removed so the second pass starts from an empty folder, where the byte
        // count must be 1.
        QFile::remove(lookAlike);
        ASSERT_EQ(std::remove((native + "/bad\xff.jpg").constData()), 0);
    }
}

// An editor killed while it runs leaves its private folder; the next editor's start removes it,
// and nothing else: not the folder of an editor still running, nor things of the same name
// that are no editor's folder.
TEST(EditHostProgram, AKilledEditorsFolderIsGoneAtTheNextStart)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("Harbour.jpg"));
    korv::test::makeCameraJpeg(photo, 64, 48);
    const QString photoDigest = korv::test::sha256(photo);
    ASSERT_TRUE(privateFolderNames().isEmpty());
    QProcess killed;
    killed.start(QStringLiteral(KORV_PHOTO_EDIT), {photo});
    // The killed editor is started with a real photo and given up to 30 s to make its private
    // folder, which shows it is running.
    ASSERT_TRUE(QTest::qWaitFor([] { return !privateFolderNames().isEmpty(); }, 30000));
    const QString left = QDir(AppFolders::containerHome()).filePath(privateFolderNames().first());
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    // A kill runs no cleanup, so the folder is still there.
    ASSERT_TRUE(QFileInfo(left).isDir());

    // A PrivateFolder made in this process stands for an editor still running.
    const korv::host::PrivateFolder running;
    ASSERT_FALSE(running.path().isEmpty());
    const QDir home(AppFolders::containerHome());
    // A plain file, a link to the test folder and a folder with something in it, all with the
    // private-folder prefix: none of these may be removed at the next start.
    QFile file(home.filePath(QStringLiteral("photo-edit-AbC123")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(folder.path(), home.filePath(QStringLiteral("photo-edit-Link12"))));
    ASSERT_TRUE(home.mkpath(QStringLiteral("photo-edit-old/kept")));
    const QStringList kept{QFileInfo(running.path()).fileName(), QStringLiteral("photo-edit-AbC123"),
                           QStringLiteral("photo-edit-Link12"), QStringLiteral("photo-edit-old")};

    // The next editor gets a missing file and exits with 1, yet its start has already removed the
    // killed editor's folder.
    const korv::test::ToolResult next = korv::test::runTool(QStringLiteral(KORV_PHOTO_EDIT),
                                                            {folder.filePath(QStringLiteral("gone.jpg"))});
    EXPECT_EQ(next.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(left));
    QStringList remaining = privateFolderNames();
    QStringList expected = kept;
    remaining.sort();
    expected.sort();
    // Sorted on both sides, since the listing order is not part of the check.
    EXPECT_EQ(remaining, expected);
    EXPECT_EQ(korv::test::sha256(photo), photoDigest);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("photo-edit-old/kept"))));
    // These entries lie in the container home, not in the temporary folder, so they are removed by
    // hand.
    for (const QString& name : {QStringLiteral("photo-edit-AbC123"), QStringLiteral("photo-edit-Link12")})
        QFile::remove(home.filePath(name));
    QDir(home.filePath(QStringLiteral("photo-edit-old"))).removeRecursively();
}

TEST(EditHostProgram, AMissingPlugInIsNamed)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("Harbour.jpg"));
    korv::test::makeCameraJpeg(photo, 64, 48);
    korv::test::LogCapture log;
    // A host pointed at a plug-in path where no file exists.
    PhotoEditHost host(folder.filePath(QStringLiteral("korvalume-for-photos.so")));
    EXPECT_FALSE(host.open(photo));
    EXPECT_EQ(host.exitStatus(), 1);
    // Standard error holds exactly one line: the path and the same "the plug-in is missing" reason
    // the loader gives.
    EXPECT_EQ(log.standardError(), folder.filePath(QStringLiteral("korvalume-for-photos.so: the plug-in is missing\n")));
}

}  // namespace
