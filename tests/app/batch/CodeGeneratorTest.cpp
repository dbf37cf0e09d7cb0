// The code panel as a person uses it: "QR & barcode" chosen, the fields typed, "Generate code"
// clicked; the PNG files read back with zbarimg.
#include "BatchTestSupport.h"

#include "platform/ui/Controls.h"
#include "support/FileSizeLimit.h"

#include <QDialog>
#include <QFile>

using korv::test::identify;
using korv::test::runTool;

namespace {

// Every test starts with the window launched, "QR & barcode" picked in file management and its
// panel shown.
class CodeGenerator : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        // The base setup runs before launch.
        BatchWindow::SetUp();
        launch();
        click(gui().btnFileManagement);
        pick(gui().pubFileManagementSelect, QStringLiteral("QR & barcode"));
        // A fatal failure here stops the test before it types into a hidden panel.
        ASSERT_TRUE(gui().vwQRBarCode->isVisible());
    }

    void fill(const QString& text, const QString& name, const QString& folder, const QString& size)
    {
        // Fields are typed in the order text, name, folder, size; typeText asserts that each field
        // ends up holding exactly its value.
        for (const auto& [field, value] : {std::pair{gui().tfQRtext, text}, std::pair{gui().tfQRName, name},
                                           std::pair{gui().tfQRDestination, folder}, std::pair{gui().tfQRSize, size}}) {
            typeText(field, value);
        }
    }
    // Types the text key by key; a letter without a key of its own (é) comes as a key event
    // that carries it, as an input method sends it.
    static void typeText(QLineEdit* field, const QString& text)
    {
        // Clears the field first, so the typed keys replace the old text instead of adding to it.
        type(field, QString());
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar c : text) {
            // ASCII characters are typed as ordinary keys; any other character is sent as a key
            // event with no key code that carries the character as its text.
            if (c.unicode() < 128)
                QTest::keyClicks(field, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        ASSERT_EQ(field->text(), text);
    }
    void generate() { click(generateButton()); }
    // The kind of code by the keyboard: Home takes the first, Down the next.
    void chooseKind(const QString& title)
    {
        // Home goes to the first kind, then Down moves until the title matches; the assert fails
        // if the title is not among the kinds.
        QComboBox* kind = gui().pubCodeType;
        ASSERT_TRUE(kind->isVisible());
        QTest::keyClick(kind, Qt::Key_Home);
        // The loop stops at the last item, so a title that is not there cannot keep it pressing
        // Down forever.
        while (kind->currentText() != title && kind->currentIndex() + 1 < kind->count())
            QTest::keyClick(kind, Qt::Key_Down);
        ASSERT_EQ(kind->currentText(), title);
    }
    QAbstractButton* generateButton() const
    {
        // Looked up by object name inside the panel; returns null if there is no such button.
        return gui().vwQRBarCode->findChild<QAbstractButton*>(QStringLiteral("btnGenerateCode"));
    }
    QAbstractButton* folderButton() const
    {
        return gui().vwQRBarCode->findChild<QAbstractButton*>(QStringLiteral("btnChooseQRDestination"));
    }
    // Controls reached through nib, as in the tests' other fixtures.
    cGUIcontrols& gui() const { return nib->guiControls; }
    void closeAlert()
    {
        // The alert must be gone before the next case, or that case could read this alert instead
        // of its own.
        click(gui().wwAlertWindow->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet")));
        ASSERT_FALSE(gui().wwAlertWindow->isVisible());
    }

    // What a barcode reader finds in the file: "QR-Code:abc", "CODE-128:abc".
    static QString readCode(const QString& path)
    {
        // zbarimg prints "Type:data" for each symbol it finds; trimming drops the trailing
        // newline.
        const korv::test::ToolResult read = runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), path});
        return QString::fromUtf8(read.out).trimmed();
    }
    // The bytes the symbol carries, as they are.
    static QByteArray readBytes(const QString& path)
    {
        // "--raw" prints only the data, and "-Sbinary" leaves the bytes undecoded, so "café" reads
        // back as its UTF-8 bytes.
        return runTool(QStringLiteral("zbarimg"),
                       {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), path})
            .out;
    }
};

TEST_F(CodeGenerator, TheButtonWritesAQrCodeAndASecondClickReplacesIt)
{
    // A typed size of 300 gives a 150 by 150 PNG.
    fill(QStringLiteral("abc"), QStringLiteral("code"), output(), QStringLiteral("300"));
    generate();
    const QString file = output() + QStringLiteral("code.png");
    EXPECT_EQ(identify(file, QStringLiteral("%m %w %h")), QStringLiteral("PNG 150 150"));
    EXPECT_EQ(readCode(file), QStringLiteral("QR-Code:abc"));
    EXPECT_FALSE(gui().wwAlertWindow->isVisible());
    EXPECT_EQ(runSummary(), QStringLiteral("code.png written to %1").arg(output()));

    // The same name again: the new code replaces the file, and the folder still holds a single
    // file.
    fill(QStringLiteral("xyz"), QStringLiteral("code"), output(), QStringLiteral("300"));
    generate();
    EXPECT_EQ(readCode(file), QStringLiteral("QR-Code:xyz"));
    EXPECT_EQ(everything(output()), QStringList{QStringLiteral("code.png")});
}

TEST_F(CodeGenerator, Code128IsStretchedToItsFixedProportions)
{
    chooseKind(QStringLiteral("Code 128"));
    fill(QStringLiteral("abc"), QStringLiteral("bar"), output(), QStringLiteral("680"));
    generate();
    const QString file = output() + QStringLiteral("bar.png");
    EXPECT_EQ(identify(file, QStringLiteral("%m %w %h")), QStringLiteral("PNG 340 50"));
    EXPECT_EQ(readCode(file), QStringLiteral("CODE-128:abc"));
}

TEST_F(CodeGenerator, AnEmptyFieldShowsMissingParameterAndWritesNothing)
{
    // Each pass leaves one of text, name and folder empty; the size stays 300.
    const QString filled[] = {QStringLiteral("abc"), QStringLiteral("code"), output()};
    for (int empty = 0; empty < 3; ++empty) {
        SCOPED_TRACE(empty);
        QString fields[3] = {filled[0], filled[1], filled[2]};
        fields[empty].clear();
        fill(fields[0], fields[1], fields[2], QStringLiteral("300"));
        generate();
        EXPECT_TRUE(gui().wwAlertWindow->isVisible());
        EXPECT_EQ(alertTitle(), QStringLiteral("Missing parameter"));
        EXPECT_EQ(alertMessage(),
                  QStringLiteral(
                      "Sorry, we are missing some information to generate the code.\nPlease check the input fields."));
        // The alert is closed before the next pass.
        closeAlert();
    }
    // None of the three passes wrote a file.
    EXPECT_TRUE(everything(output()).isEmpty());
}

TEST_F(CodeGenerator, TextsAndSizesThatMakeNoReadableCodeSayWhyAndWriteNothing)
{
    // "0", "-5", "abc" and "83" all get this message; the next case shows that 84 is the smallest
    // size accepted for "abc".
    const QString tooSmallQr = QStringLiteral("Size too small for this text: choose at least 84.");
    const struct {
        const char* kind;
        QString text;
        const char* size;
        QString message;
    } cases[] = {
        {"QR code", QStringLiteral("abc"), "0", tooSmallQr},
        {"QR code", QStringLiteral("abc"), "-5", tooSmallQr},
        {"QR code", QStringLiteral("abc"), "abc", tooSmallQr},
        {"QR code", QStringLiteral("abc"), "83", tooSmallQr},
        {"QR code", QString(3000, QLatin1Char('x')), "4000", QStringLiteral("The text is too long for a QR code.")},
        {"Code 128", QStringLiteral("ABC-12345"), "400", QStringLiteral("Size too small for this text: choose at least 548.")},
        {"Code 128", QStringLiteral("café"), "400", QStringLiteral("Code 128 takes ASCII text only.")},
        {"Code 128", QStringLiteral("Zürich"), "4000", QStringLiteral("Code 128 takes ASCII text only.")},
    };
    for (const auto& c : cases) {
        // The trace keeps the first 20 characters, so the 3000-character case stays readable.
        SCOPED_TRACE(c.text.left(20).toStdString() + " " + c.size);
        chooseKind(QString::fromLatin1(c.kind));
        fill(c.text, QStringLiteral("code"), output(), QString::fromLatin1(c.size));
        generate();
        // A fatal assert, because closeAlert would fail if there were no alert.
        ASSERT_TRUE(gui().wwAlertWindow->isVisible());
        EXPECT_EQ(alertTitle(), QStringLiteral("No code was written."));
        EXPECT_EQ(alertMessage(), c.message);
        closeAlert();
    }
    EXPECT_TRUE(everything(output()).isEmpty());

    // At the size named the barcode reads; "café" makes a QR code of its UTF-8 bytes.
    fill(QStringLiteral("ABC-12345"), QStringLiteral("bar"), output(), QStringLiteral("548"));
    generate();
    EXPECT_EQ(readCode(output() + QStringLiteral("bar.png")), QStringLiteral("CODE-128:ABC-12345"));
    chooseKind(QStringLiteral("QR code"));
    fill(QStringLiteral("café"), QStringLiteral("code"), output(), QStringLiteral("400"));
    generate();
    // The QR code carries UTF-8 bytes here, while Code 128 refused the same text above.
    EXPECT_EQ(readBytes(output() + QStringLiteral("code.png")), QByteArray("caf\xc3\xa9"));
    EXPECT_FALSE(gui().wwAlertWindow->isVisible());
}

TEST_F(CodeGenerator, TheFileGoesInsideTheFolderUnderASafeName)
{
    // No trailing slash; the cases append "", "/" or "//".
    const QString folder = root() + QStringLiteral("/codes");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* folderText;
        const char* name;
        const char* written;
    } cases[] = {
        {"", "plain", "plain.png"}, {"/", "slash", "slash.png"}, {"//", "slashes", "slashes.png"},
        {"", "../x", ".._x.png"},   {"", "a/b", "a_b.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(QStringLiteral("abc"), QString::fromUtf8(c.name), folder + QString::fromUtf8(c.folderText),
             QStringLiteral("100"));
        generate();
        EXPECT_EQ(readCode(folder + QLatin1Char('/') + QString::fromUtf8(c.written)), QStringLiteral("QR-Code:abc"));
    }
    EXPECT_EQ(everything(folder), (QStringList{".._x.png", "a_b.png", "plain.png", "slash.png", "slashes.png"}));
    // Nothing was written beside the folder.
    EXPECT_EQ(everything(root()), (QStringList{"codes", "out", "photos"}));

    // A name that can be no file name and a folder that is not there write nothing and say so.
    korv::test::LogCapture log;
    const struct {
        const char* name;
        QString folder;
        QString message;
    } refused[] = {
        {"..", folder, QStringLiteral("\"..\" is no file name.")},
        {"code", root() + QStringLiteral("/missing/"),
         QStringLiteral("The folder %1/missing/ does not exist.").arg(root())},
        {"code", folder + QStringLiteral("/plain.png"), QStringLiteral("The folder %1/plain.png/ does not exist.").arg(folder)},
    };
    for (const auto& r : refused) {
        fill(QStringLiteral("abc"), QString::fromLatin1(r.name), r.folder, QStringLiteral("100"));
        generate();
        ASSERT_TRUE(gui().wwAlertWindow->isVisible());
        EXPECT_EQ(alertMessage(), r.message);
        closeAlert();
    }
    // One log line for each refused case.
    EXPECT_EQ(log.lines().size(), 3);
    // The refusals left the five earlier files as they were.
    EXPECT_EQ(everything(folder).size(), 5);
    // The missing folder is not created as a side effect.
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/missing")));
}

TEST_F(CodeGenerator, ALinkAtTheNameIsNeverWrittenThrough)
{
    const QString victim = root() + QStringLiteral("/victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // A symbolic link to victim now sits at the name the code will be written under.
    ASSERT_TRUE(QFile::link(victim, output() + QStringLiteral("code.png")));
    korv::test::LogCapture log;
    fill(QStringLiteral("abc"), QStringLiteral("code"), output(), QStringLiteral("300"));
    generate();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target's contents are unchanged, and the link is still a link, not a replaced file.
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(output() + QStringLiteral("code.png")).isSymLink());
    EXPECT_EQ(everything(output()), QStringList{QStringLiteral("code.png")});
    // One log line, the same as the alert's message.
    EXPECT_EQ(log.lines().size(), 1);
    // The alert names the file and the reason.
    ASSERT_TRUE(gui().wwAlertWindow->isVisible());
    EXPECT_TRUE(alertMessage().startsWith(output() + QStringLiteral("code.png was not written: ")))
        << alertMessage().toStdString();
    EXPECT_EQ(log.lines().value(0), alertMessage());
}

TEST_F(CodeGenerator, AWriteThatFailsNamesTheFileAndTheReason)
{
    fill(QStringLiteral("abc"), QStringLiteral("code"), output(), QStringLiteral("400"));
    korv::test::LogCapture log;
    {
        // The disk takes no more than 100 bytes.
        const korv::test::FileSizeLimit full(100);
        // The limit lasts only for this block, so later checks and teardown can write freely.
        generate();
    }
    ASSERT_TRUE(gui().wwAlertWindow->isVisible());
    EXPECT_EQ(alertTitle(), QStringLiteral("No code was written."));
    EXPECT_TRUE(alertMessage().startsWith(output() + QStringLiteral("code.png was not written: ")))
        << alertMessage().toStdString();
    // "File too large" is the system's text for going over the file-size limit.
    EXPECT_TRUE(alertMessage().contains(QStringLiteral("File too large"))) << alertMessage().toStdString();
    // No partial file is left behind, and no summary claims a file was written.
    EXPECT_TRUE(everything(output()).isEmpty());
    EXPECT_TRUE(runSummary().isEmpty());
}

TEST_F(CodeGenerator, TheFolderButtonFillsTheFolderFromAPanel)
{
    const QString chosen = root() + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The fake panel answers the next request with the chosen folder; answerCancel makes the one
    // after that cancel.
    panels->answer({chosen});
    click(folderButton());
    // The chosen folder gets a trailing slash.
    EXPECT_EQ(gui().tfQRDestination->text(), chosen + QLatin1Char('/'));
    panels->answerCancel();
    click(folderButton());
    // Cancelling leaves the field as it was.
    EXPECT_EQ(gui().tfQRDestination->text(), chosen + QLatin1Char('/'));
    ASSERT_EQ(panels->openRequests().size(), 2);
    // The request lets the user pick only folders.
    EXPECT_FALSE(panels->openRequests().at(0).canChooseFiles);
    EXPECT_TRUE(panels->openRequests().at(0).canChooseDirectories);

    // Only text and name are typed; the folder comes from the panel and the size is left as the
    // panel had it.
    typeText(gui().tfQRtext, QStringLiteral("abc"));
    typeText(gui().tfQRName, QStringLiteral("code"));
    generate();
    EXPECT_EQ(readCode(chosen + QStringLiteral("/code.png")), QStringLiteral("QR-Code:abc"));
}

}  // namespace
