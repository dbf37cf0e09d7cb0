// File panels by mode, the folder chooser, C-Action files, the folder listing and the fonts.
#include "AppTestSupport.h"

#include "platform/ui/UserDefaults.h"
#include "services/cToolBox.h"
#include "support/Fixtures.h"

using korv::platform::UserDefaults;

namespace {

// Fixture for the tool box tests. Each test has its own ScriptedPanels and uses home(), dataHome()
// and write() from the base class. A test queues the panel's answer with answer() or
// answerCancel() before the call that shows the panel. It then reads the options the code asked
// for through openRequests() or saveRequests().
class ToolBox : public korv::test::PrivateHome {
protected:
    korv::test::ScriptedPanels panels;
};

// Each mode of the first table opens a panel for several files, limited to that mode's types, and
// returns the chosen paths. A cancel gives an empty list, which is distinct from the nothing that
// an unknown mode returns.
TEST_F(ToolBox, FilePanelsByModeAnswerThePanelsChoice)
{
    struct Case {
        const char* mode;
        QStringList allowed;
    };
    // Sort and rescale share these seven types; EMM keeps only the JPEG and TIFF spellings, and
    // rename passes an empty list.
    const QStringList seven{"pdf", "png", "jpg", "jpeg", "gif", "tif", "tiff"};
    for (const Case& c : {Case{"EMM", {"jpg", "jpeg", "tif", "tiff"}}, Case{"sort", seven}, Case{"rescale", seven},
                          Case{"rename", {}}}) {
        SCOPED_TRACE(c.mode);
        // The paths are deliberately out of order (c, a, b), so the equality below shows the
        // result keeps the panel's order and is not sorted.
        const QStringList chosen{QStringLiteral("/p/c.jpg"), QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.tif")};
        panels->answer(chosen);
        EXPECT_EQ(cToolBox::hOpenDialogFilesOC(QLatin1String(c.mode)), chosen);
        // last() is the options of the panel that was just shown, since every call adds one
        // request.
        const korv::platform::OpenPanelOptions asked = panels->openRequests().last();
        EXPECT_EQ(asked.allowedTypes, c.allowed);
        EXPECT_TRUE(asked.allowsMultipleSelection);
        EXPECT_TRUE(asked.canChooseFiles);
        EXPECT_FALSE(asked.canChooseDirectories);

        // A cancelled panel still answers with a list, only an empty one, so callers can tell
        // "nothing chosen" from "mode not known".
        panels->answerCancel();
        const std::optional<QStringList> cancelled = cToolBox::hOpenDialogFilesOC(QLatin1String(c.mode));
        ASSERT_TRUE(cancelled);
        EXPECT_TRUE(cancelled->isEmpty());
    }
    // Modes compare exactly; an unknown one shows no panel.
    const int asked = int(panels->openRequests().size());
    // Modes that differ in case only ("SORT", "renamedir"), one known only to the second table,
    // and the empty mode all return nothing.
    for (const char* mode : {"SORT", "batchSort", "", "renamedir"})
        EXPECT_FALSE(cToolBox::hOpenDialogFilesOC(QLatin1String(mode))) << mode;
    // The unchanged request count shows that none of those calls opened a panel.
    EXPECT_EQ(panels->openRequests().size(), asked);

    // The second table knows batch sorting, with its eleven types.
    panels->answer({QStringLiteral("/p/x.psd")});
    // hOpenDialogFiles uses a separate table; batchSort adds tga, targa, psd and HEIC to the seven
    // types above.
    EXPECT_EQ(cToolBox::hOpenDialogFiles(QStringLiteral("batchSort")), QStringList{QStringLiteral("/p/x.psd")});
    EXPECT_EQ(panels->openRequests().last().allowedTypes,
              (QStringList{"pdf", "png", "jpg", "jpeg", "gif", "tif", "tiff", "tga", "targa", "psd", "HEIC"}));
    // EMMDir is a folder mode of the first table only, so the second table does not know it.
    EXPECT_FALSE(cToolBox::hOpenDialogFiles(QStringLiteral("EMMDir")));
}

TEST_F(ToolBox, FolderModesCollectTheFilesBelowTheFolder)
{
    const QString root = home() + QStringLiteral("/shoot");
    // The fixtures mix upper-case and mixed-case extensions, a hidden file, a hidden folder, a
    // non-image, files two levels down, and a name whose last suffix is not an image type.
    for (const char* name : {"a.JPG", "b.Jpg", "c.png", ".hidden.jpg", "notes.txt", "sub/d.tif", "sub/e.tiff.bak",
                             ".cache/f.jpg", "sub/deeper/g.jpeg"})
        write(root + QLatin1Char('/') + QLatin1String(name));
    // sub/loop points back at root; no expected list holds anything under it, so the walk must not
    // follow the link.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/loop")));

    struct Case {
        const char* mode;
        bool second;
        QStringList expected;
        QString message;
    };
    // Going by these lists, "a.JPG" matches but "b.Jpg" does not, and hidden names are skipped in
    // every mode. renameDir takes every visible file whatever its type. Only batchSortImages sets
    // a panel message.
    const QList<Case> cases{
        {"sortDir", false, {"a.JPG", "c.png", "sub/d.tif", "sub/deeper/g.jpeg"}, {}},
        {"batchSortImages", false, {"a.JPG", "c.png", "sub/d.tif", "sub/deeper/g.jpeg"}, "Choose source folder"},
        {"EMMDir", false, {"a.JPG", "sub/d.tif", "sub/deeper/g.jpeg"}, {}},
        {"renameDir", false, {"a.JPG", "b.Jpg", "c.png", "notes.txt", "sub/d.tif", "sub/deeper/g.jpeg", "sub/e.tiff.bak"}, {}},
        {"WatermarkDir", true, {"a.JPG", "c.png", "sub/d.tif", "sub/deeper/g.jpeg"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        panels->answer({root});
        // second picks which of the two mode tables is asked.
        const std::optional<QStringList> found = c.second ? cToolBox::hOpenDialogFiles(QLatin1String(c.mode))
                                                          : cToolBox::hOpenDialogFilesOC(QLatin1String(c.mode));
        ASSERT_TRUE(found);
        // The paths are made relative and both lists are sorted, so the order of the walk does not
        // matter.
        QStringList relative;
        for (const QString& path : *found)
            relative << QDir(root).relativeFilePath(path);
        relative.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(relative, expected);
        const korv::platform::OpenPanelOptions asked = panels->openRequests().last();
        EXPECT_TRUE(asked.canChooseDirectories);
        EXPECT_FALSE(asked.canChooseFiles);
        EXPECT_FALSE(asked.allowsMultipleSelection);
        EXPECT_EQ(asked.message, c.message);
    }
}

// The chosen folder comes back without its trailing slash ("/p/out/" gives "/p/out"), and a cancel
// returns nothing.
TEST_F(ToolBox, ChoosingAFolder)
{
    panels->answer({QStringLiteral("/p/out/")});
    EXPECT_EQ(cToolBox().hChooseDirectory(), QStringLiteral("/p/out"));
    const korv::platform::OpenPanelOptions asked = panels->openRequests().last();
    EXPECT_EQ(asked.message, QStringLiteral("Choose folder"));
    EXPECT_EQ(asked.prompt, QStringLiteral("OK"));
    EXPECT_TRUE(asked.canCreateDirectories);
    panels->answerCancel();
    EXPECT_FALSE(cToolBox().hChooseDirectory());
}

TEST_F(ToolBox, CActionFilesAreWrittenAndReadBack)
{
    const QString folder = home() + QStringLiteral("/C-Actions");
    QDir().mkpath(folder);
    UserDefaults::standard().setString(folder, QStringLiteral("CActionsDestination"));
    const QString record = QStringLiteral("Strip\tKorvalume9\t2\t0\tÆ");
    panels->answer({folder + QStringLiteral("/Trim.c-action")});
    EXPECT_EQ(cToolBox().hSaveWriteDialogFile2(record, QStringLiteral("Trim")), folder + QStringLiteral("/Trim.c-action"));
    const korv::platform::SavePanelOptions saved = panels->saveRequests().last();
    EXPECT_EQ(saved.directory, folder);
    EXPECT_EQ(saved.suggestedName, QStringLiteral("Trim"));
    EXPECT_EQ(saved.allowedTypes, QStringList{QStringLiteral("c-action")});
    QFile written(folder + QStringLiteral("/Trim.c-action"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), record.toUtf8());

    panels->answer({folder + QStringLiteral("/Trim.c-action")});
    // Reading builds the entry "name\t", 65 spaces, "\t", then the file's text, where the name is
    // the file name without .c-action. For example, Trim.c-action gives "Trim\t" + 65 blanks +
    // "\tStrip\tKorvalume9\t2\t0\tÆ". The argument is the panel's start folder.
    EXPECT_EQ(cToolBox().hReadNSDataInFile(folder),
              QStringLiteral("Trim\t") + QString(65, QLatin1Char(' ')) + QLatin1Char('\t') + record);
    const korv::platform::OpenPanelOptions read = panels->openRequests().last();
    EXPECT_EQ(read.message, QStringLiteral("Choose a c-action file"));
    EXPECT_EQ(read.directory, folder);
    EXPECT_EQ(read.allowedTypes, QStringList{QStringLiteral("c-action")});
    EXPECT_FALSE(read.allowsMultipleSelection);

    // Text that is not UTF-8 gives the name and the separator only.
    write(folder + QStringLiteral("/Bad.c-action"), QByteArray("\xff\xfe\x80", 3));
    panels->answer({folder + QStringLiteral("/Bad.c-action")});
    // An empty start folder still shows the panel; bytes that are not UTF-8 leave the text part
    // empty.
    EXPECT_EQ(cToolBox().hReadNSDataInFile(QString()),
              QStringLiteral("Bad\t") + QString(65, QLatin1Char(' ')) + QLatin1Char('\t'));

    // Cancelling either panel gives an empty string.
    panels->answerCancel();
    EXPECT_EQ(cToolBox().hSaveWriteDialogFile2(record, QStringLiteral("Trim")), QString());
    panels->answerCancel();
    EXPECT_EQ(cToolBox().hReadNSDataInFile(folder), QString());
}

TEST_F(ToolBox, ACActionThatCannotBeWrittenAnswersNothingAndSaysWhy)
{
    // The chosen folder lies under a plain file: nothing can be made there.
    write(home() + QStringLiteral("/plain"));
    // "plain" is a file, so the C-Actions folder beneath it cannot be created.
    const QString chosen = home() + QStringLiteral("/plain/C-Actions/Trim.c-action");
    korv::test::LogCapture log;
    panels->answer({chosen});
    // A single box is kept so its writeFailure can be checked across two calls.
    cToolBox box;
    EXPECT_EQ(box.hSaveWriteDialogFile2(QStringLiteral("Strip\tKorvalume9"), QStringLiteral("Trim")), QString());
    EXPECT_FALSE(box.writeFailure.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // The failure is logged once, on a line that names the chosen path.
    EXPECT_EQ(log.lines().filter(chosen).size(), 1) << log.lines().join('\n').toStdString();

    // A cancel is no failure; a later save that works clears the reason.
    panels->answerCancel();
    EXPECT_EQ(box.hSaveWriteDialogFile2(QStringLiteral("x"), QStringLiteral("Trim")), QString());
    EXPECT_TRUE(box.writeFailure.isEmpty());
}

TEST_F(ToolBox, TabsAndLineBreaksInAnImportedFilesNameBecomeBlanks)
{
    const QString path = home() + QStringLiteral("/My\tTrim\nNew.c-action");
    write(path, "Strip\tKorvalume9\t3");
    panels->answer({path});
    const QString entry = cToolBox().hReadNSDataInFile(home());
    EXPECT_EQ(entry, QStringLiteral("My Trim New\t") + QString(65, QLatin1Char(' ')) + QStringLiteral("\tStrip\tKorvalume9\t3"));
    // Blanking the tab keeps the entry's fields in place: field 2 is still the first field of the
    // file's text.
    EXPECT_EQ(entry.split(QLatin1Char('\t')).at(2), QStringLiteral("Strip"));
}

TEST_F(ToolBox, ListsAFoldersVisibleItems)
{
    const QString folder = home() + QStringLiteral("/list");
    write(folder + QStringLiteral("/a.jpg"));
    write(folder + QStringLiteral("/.hidden"));
    write(folder + QStringLiteral("/sub/b.jpg"));
    // Only direct children are listed, so sub appears but not sub/b.jpg; hidden items are left out
    // and items come back as file URLs.
    const std::optional<QList<QUrl>> items = cToolBox().hGetFilesInDir(folder);
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/a.jpg")),
                                   QUrl::fromLocalFile(folder + QStringLiteral("/sub"))}));
    // A missing path and a path to a file both return nothing.
    EXPECT_FALSE(cToolBox().hGetFilesInDir(home() + QStringLiteral("/missing")));
    EXPECT_FALSE(cToolBox().hGetFilesInDir(folder + QStringLiteral("/a.jpg")));
}

TEST_F(ToolBox, FontsAndPrivateFolders)
{
    const QStringList fonts = cToolBox().hGetAllInstalledFonts();
    EXPECT_FALSE(fonts.isEmpty());
    // No font name may start with a dot.
    for (const QString& font : fonts)
        EXPECT_FALSE(font.startsWith(QLatin1Char('.'))) << font.toStdString();
    EXPECT_EQ(cToolBox::hGetHomeDir(), dataHome() + QStringLiteral("/Korvalume"));
    EXPECT_EQ(cToolBox::hGetTempDir(), dataHome() + QStringLiteral("/Korvalume/Temp"));
    // The temp folder's path is returned without the folder being created.
    EXPECT_FALSE(QFileInfo::exists(cToolBox::hGetTempDir()));
}

}  // namespace
