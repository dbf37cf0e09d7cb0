/*
 * Tests the Dialogs facade over a replaceable DialogProvider. ScriptedDialogs answers each panel
 * from a queue of answers in order and records the options it was asked with. FileDialogProvider
 * runs a real QFileDialog, driven by a zero-delay timer that acts on the modal dialog once its
 * event loop runs. ProviderScope reinstalls the previous provider when a test ends.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Alerts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korv::platform;

namespace {

// Installs a provider for one test and puts the previous one back.
class ProviderScope {
public:
    // setProvider returns the provider it replaces. The scope keeps that one and puts it back in
    // its destructor.
    explicit ProviderScope(std::shared_ptr<DialogProvider> provider)
        : m_previous(Dialogs::setProvider(std::move(provider)))
    {
    }
    ~ProviderScope() { Dialogs::setProvider(m_previous); }

private:
    std::shared_ptr<DialogProvider> m_previous;
};

// Acts on the file dialog once its modal loop runs.
void whenDialogShows(std::function<void(QFileDialog*)> act)
{
    // A zero-delay timer fires only once an event loop runs, and here that loop is the dialog's
    // modal one. So this must be called before the panel is run. An ASSERT inside the lambda ends
    // only the lambda, not the test.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

void touch(const QString& path)
{
    QFile file(path);
    // The file is closed when QFile goes out of scope, leaving it empty.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Answers are used in call order: two paths, then a cancel that gives an empty list, then a
// folder, then a save path. chooseFolder is recorded as an open request that allows only
// directories and allows creating them, with its message and prompt. That makes three open
// requests.
TEST(Dialogs, ScriptedAnswersInOrder)
{
    auto script = std::make_shared<ScriptedDialogs>();
    ProviderScope scope(script);
    script->answer({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")});
    script->answerCancel();
    script->answer({QStringLiteral("/p/out/")});
    script->answer({QStringLiteral("/p/Trim.c-action")});

    OpenPanelOptions open;
    open.allowedTypes = {QStringLiteral("jpg"), QStringLiteral("jpeg")};
    open.allowsMultipleSelection = true;
    EXPECT_EQ(Dialogs::openFiles(nullptr, open), (QStringList{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")}));
    EXPECT_TRUE(Dialogs::openFiles(nullptr, open).isEmpty());
    // The scripted answer "/p/out/" comes back as "/p/out", without its trailing slash.
    EXPECT_EQ(Dialogs::chooseFolder(nullptr, QStringLiteral("Choose folder"), QStringLiteral("OK")), QStringLiteral("/p/out"));

    SavePanelOptions save;
    save.suggestedName = QStringLiteral("Trim");
    save.allowedTypes = {QStringLiteral("c-action")};
    EXPECT_EQ(Dialogs::saveFile(nullptr, save), QStringLiteral("/p/Trim.c-action"));
    EXPECT_EQ(script->pendingAnswers(), 0);
    EXPECT_EQ(script->unansweredPanels(), 0);

    // With no answer left a panel is cancelled and counted.
    EXPECT_EQ(Dialogs::saveFile(nullptr, save), QString());
    EXPECT_EQ(script->unansweredPanels(), 1);

    ASSERT_EQ(script->openRequests().size(), 3);
    EXPECT_EQ(script->openRequests()[0].allowedTypes, open.allowedTypes);
    EXPECT_TRUE(script->openRequests()[0].allowsMultipleSelection);
    const OpenPanelOptions folder = script->openRequests()[2];
    EXPECT_TRUE(folder.canChooseDirectories);
    EXPECT_FALSE(folder.canChooseFiles);
    EXPECT_TRUE(folder.canCreateDirectories);
    EXPECT_EQ(folder.message, QStringLiteral("Choose folder"));
    EXPECT_EQ(folder.prompt, QStringLiteral("OK"));
    ASSERT_EQ(script->saveRequests().size(), 2);
    EXPECT_EQ(script->saveRequests()[0].suggestedName, QStringLiteral("Trim"));
}

TEST(Dialogs, ANullProviderRestoresTheFileDialogs)
{
    // Setting a null provider makes Dialogs fall back to a FileDialogProvider. The provider it
    // replaced is put back afterwards.
    const std::shared_ptr<DialogProvider> previous = Dialogs::setProvider(nullptr);
    EXPECT_NE(dynamic_cast<FileDialogProvider*>(&Dialogs::provider()), nullptr);
    Dialogs::setProvider(previous);
}

// A file of another type is left out, and named with why: the caller's words, or the types the
// panel takes.
TEST(FileDialogProvider, OpenLeavesOutFilesOfOtherTypesAndNamesThem)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.JPG")));
    touch(dir.filePath(QStringLiteral("b.png")));
    touch(dir.filePath(QStringLiteral("c.psd")));
    const auto alerts = std::make_shared<RecordingAlertSink>();
    const std::shared_ptr<AlertSink> previous = Alerts::setSink(alerts);
    FileDialogProvider provider;
    OpenPanelOptions options;
    options.directory = dir.path();
    options.allowedTypes = {QStringLiteral("jpg"), QStringLiteral("tif")};
    options.allowsMultipleSelection = true;
    options.whyNotTaken = [](const QString& path) {
        return path.endsWith(QLatin1String(".psd")) ? QStringLiteral("Photoshop documents are not supported") : QString();
    };
    whenDialogShows([](QFileDialog* dialog) {
        // The quoted list selects all three files at once. "a.JPG" matches "jpg" regardless of
        // case. "b.png" is left out with the list of allowed types, and "c.psd" with the caller's
        // reason.
        dialog->selectFile(QStringLiteral("\"a.JPG\" \"b.png\" \"c.psd\""));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(provider.runOpenPanel(nullptr, options), QStringList{dir.filePath(QStringLiteral("a.JPG"))});
    Alerts::setSink(previous);
    ASSERT_EQ(alerts->alerts().size(), 1);
    // All rejected files are gathered into one alert. Its title counts them, and the message joins
    // one line per file with "\r".
    EXPECT_EQ(alerts->alerts().first().title, QStringLiteral("2 chosen files were not taken."));
    EXPECT_EQ(alerts->alerts().first().message,
              QStringLiteral("\u201cb.png\u201d: its type is not one of jpg, tif\r"
                             "\u201cc.psd\u201d: Photoshop documents are not supported"));
}

TEST(FileDialogProvider, CancelAnswersNothing)
{
    FileDialogProvider provider;
    whenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(provider.runOpenPanel(nullptr, OpenPanelOptions()).isEmpty());
    // Each panel run needs its own scheduled action, since every timer fires once.
    whenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(provider.runSavePanel(nullptr, SavePanelOptions()), QString());
}

// The allowed type is appended when the chosen name lacks it. "Trim.txt" has a different
// extension, so ".c-action" is added after it rather than replacing it.
TEST(FileDialogProvider, SaveAppendsTheAllowedType)
{
    QTemporaryDir dir;
    FileDialogProvider provider;
    SavePanelOptions options;
    options.directory = dir.path();
    options.suggestedName = QStringLiteral("Trim");
    options.allowedTypes = {QStringLiteral("c-action")};
    whenDialogShows([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    EXPECT_EQ(provider.runSavePanel(nullptr, options), dir.filePath(QStringLiteral("Trim.c-action")));

    options.suggestedName = QStringLiteral("Trim.txt");
    whenDialogShows([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    EXPECT_EQ(provider.runSavePanel(nullptr, options), dir.filePath(QStringLiteral("Trim.txt.c-action")));
}

TEST(FileDialogProvider, FoldersComeWithoutATrailingSlash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    auto provider = std::make_shared<FileDialogProvider>();
    ProviderScope scope(provider);
    whenDialogShows([&dir](QFileDialog* dialog) {
        dialog->setDirectory(dir.path());
        dialog->selectFile(QStringLiteral("out"));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The starting directory is passed to chooseFolder. The chosen "out" folder comes back as
    // dir/out, without a trailing slash.
    EXPECT_EQ(Dialogs::chooseFolder(nullptr, QString(), QString(), dir.path()), dir.filePath(QStringLiteral("out")));
}

// The accessory is moved into the dialog while it is open, where it is found as a child and is
// visible. Afterwards it returns to its owner, whether the panel is accepted or cancelled.
TEST(FileDialogProvider, AccessoryIsShownWhileOpenAndHandedBack)
{
    QTemporaryDir dir;
    QWidget owner;
    auto* accessory = new QLineEdit(&owner);
    accessory->setObjectName(QStringLiteral("projectName"));
    FileDialogProvider provider;
    SavePanelOptions options;
    options.directory = dir.path();
    options.suggestedName = QStringLiteral("Copy");
    options.allowedTypes = {QStringLiteral("png")};
    options.accessory = accessory;
    bool shownInDialog = false;
    whenDialogShows([&](QFileDialog* dialog) {
        shownInDialog = dialog->findChild<QLineEdit*>(QStringLiteral("projectName")) == accessory
            && accessory->isVisibleTo(dialog);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(provider.runSavePanel(nullptr, options), dir.filePath(QStringLiteral("Copy.png")));
    EXPECT_TRUE(shownInDialog);
    EXPECT_EQ(accessory->parentWidget(), &owner);

    // A cancelled panel hands it back too.
    OpenPanelOptions open;
    open.canChooseFiles = false;
    open.canChooseDirectories = true;
    open.accessory = accessory;
    whenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(provider.runOpenPanel(nullptr, open).isEmpty());
    EXPECT_EQ(accessory->parentWidget(), &owner);
}

TEST(Dialogs, ScriptedPanelsLetTheAccessoryBeUsedBeforeTheAnswer)
{
    auto script = std::make_shared<ScriptedDialogs>();
    ProviderScope scope(script);
    QLineEdit field;
    // The callback gets the accessory before the answer is returned, so text typed there is in the
    // field afterwards. The cancel's callback gets null, because the save options carry no
    // accessory.
    script->answer({QStringLiteral("/p/folder")},
                   [](QWidget* accessory) { qobject_cast<QLineEdit*>(accessory)->setText(QStringLiteral("Album")); });
    script->answerCancel([](QWidget* accessory) { EXPECT_EQ(accessory, nullptr); });
    OpenPanelOptions options;
    options.accessory = &field;
    EXPECT_EQ(Dialogs::openFiles(nullptr, options), QStringList{QStringLiteral("/p/folder")});
    EXPECT_EQ(field.text(), QStringLiteral("Album"));
    EXPECT_TRUE(Dialogs::saveFile(nullptr, SavePanelOptions()).isEmpty());
    EXPECT_EQ(script->saveRequests().size(), 1);
}
