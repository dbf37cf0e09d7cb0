// The presets sheet over the real main window: which functions keep presets, how names clash,
// and that every list row applies and removes its own values.
#include "PresetsTestSupport.h"

#include "services/cSelectedFunction.h"

#include <QLineEdit>
#include <QTimer>

using korv::test::PresetsWindow;
using namespace korv::platform;

namespace {

// Fixture that reads and writes the tint opacity text field, the one value these tests save in
// presets and check again after each apply.
class PresetManager : public PresetsWindow {
protected:
    QString opacity() { return stringValue(control("tfAddTintOpacity")); }
    void setOpacity(const QString& value) { setStringValue(control("tfAddTintOpacity"), value); }
};

}  // namespace

// Checks the key-to-process table case by case. Renaming keys also need their tab. An unknown tab,
// faces, batchFileConvert and the wrong-case AddTint all give null, so the lookup matches case
// exactly.
TEST(PresetKeys, EachFunctionKeyFilesItsPresetsUnderItsProcess)
{
    // One expected lookup. rowLanded says whether the found row has both a saver and a loader.
    struct Case {
        const char* key;
        const char* tab;
        const char* process;  // nullptr: no presets
        const char* action;
        bool rowLanded;
    };
    const Case cases[] = {
        {"textWM", "", "TextWM", "Watermark", true},
        {"imageWM", "", "ImageWM", "Watermark", true},
        {"addTint", "", "addTint", "Edit", true},
        {"framing", "", "framing", "Edit", true},
        {"roundings", "", "roundings", "Edit", true},
        {"profileConversion", "", "profileConversion", "Edit", true},
        {"rotatePhotos", "", "rotatePhotos", "Edit", true},
        {"resizePhotos", "", "resizePhotos", "Edit", true},
        {"cropPhotos", "", "cropPhotos", "Edit", true},
        {"filters", "", "filters", "Edit", true},
        {"batchExifUC", "", "addExif", "FileManagement", true},
        {"htmlExport", "", "htmlExport", "photoGallery", true},
        {"batchArchive", "", "batchArchive", "FileManagement", true},
        {"fileRenaming", "Pre", "Prefix", "FileManagement", true},
        {"fileRenaming", "Post", "Postfix", "FileManagement", true},
        {"fileRenaming", "Nr", "Numbering", "FileManagement", true},
        {"fileRenaming", "Foo", nullptr, nullptr, false},
        {"faces", "", nullptr, nullptr, false},
        {"batchFileConvert", "", nullptr, nullptr, false},
        {"AddTint", "", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // Names the key and the tab in any failure, because fileRenaming appears with several
        // tabs.
        SCOPED_TRACE(std::string(c.key) + "/" + c.tab);
        const cPresetManager::FunctionKey* row =
            cPresetManager::functionKeyFor(QLatin1String(c.key), QLatin1String(c.tab));
        if (!c.process) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        // ASSERT ends this case before row is dereferenced if the lookup failed.
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->process, c.process);
        EXPECT_STREQ(row->action, c.action);
        EXPECT_EQ(row->saver != nullptr, c.rowLanded);
        EXPECT_EQ(row->loader != nullptr, c.rowLanded);
    }
    // Collects the process of every row in the full table, not only the cases above, and expects
    // 22 distinct names.
    QStringList processes;
    for (const cPresetManager::FunctionKey& row : cPresetManager::functionKeys())
        processes << QLatin1String(row.process);
    processes.removeDuplicates();
    EXPECT_EQ(processes.size(), 22);
}

// Saves one preset first. Then it switches to the faces function, which has no presets: the sheet
// must still open empty, and an add must store nothing and only log the key.
TEST_F(PresetManager, AFunctionWithoutPresetsSavesNothingAndOpensAnEmptySheet)
{
    chooseEdit(1);
    openSheet();
    add(QStringLiteral("Warm"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Warm")});
    closeSheet();

    chooseEdit(5);
    // Guards the premise that edit item 5 resolves to the faces key.
    ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("faces"));
    // The capture starts before the sheet opens so that the log line written by the faces add is
    // caught.
    korv::test::LogCapture log;
    openSheet();
    EXPECT_TRUE(sheetShown());
    EXPECT_TRUE(listed().isEmpty());
    add(QStringLiteral("Faces"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("myFunc: faces")));
    // Only the earlier preset is in the table, so the faces add wrote no row.
    EXPECT_EQ(stored(QStringLiteral("SELECT NameOfPreset FROM Presets")), (QList<QStringList>{{QStringLiteral("Warm")}}));
    // No alert is expected: the missing function is logged, not shown.
    EXPECT_EQ(takeAlert(), QString());
}

TEST_F(PresetManager, SameNamesAreSuffixedOnceAndEveryRowKeepsItsOwnValues)
{
    chooseEdit(1);
    openSheet();
    // Three saves under one name with opacities 10, 20 and 30. Both later rows get the same single
    // suffix, not a counting one.
    for (const char* value : {"10", "20", "30"}) {
        setOpacity(QLatin1String(value));
        add(QStringLiteral("Holiday"));
    }
    EXPECT_EQ(listed(), (QStringList{"Holiday", "Holiday_[x]", "Holiday_[x]"}));
    // Each row is applied over the sentinel 99, so a match proves row r restores (r+1)*10; for
    // example, row 2 gives 30.
    for (int row = 0; row < 3; ++row) {
        setOpacity(QStringLiteral("99"));
        apply(row);
        EXPECT_EQ(opacity(), QString::number((row + 1) * 10)) << row;
    }
    // Applying a row leaves the sheet open.
    EXPECT_TRUE(sheetShown());
    // Removes the middle row (20). After that, row 1 must give 30, so rows with the same name are
    // told apart by more than their name.
    remove(1);
    EXPECT_EQ(listed(), (QStringList{"Holiday", "Holiday_[x]"}));
    apply(1);
    EXPECT_EQ(opacity(), QStringLiteral("30"));

    // A name with "|" and an apostrophe stays whole, and is applied and removed alone.
    setOpacity(QStringLiteral("44"));
    add(QStringLiteral("O'Brien|2"));
    EXPECT_EQ(listed(), (QStringList{"Holiday", "Holiday_[x]", "O'Brien|2"}));
    // The sentinel 1 shows the value 44 really came from the row.
    setOpacity(QStringLiteral("1"));
    apply(2);
    EXPECT_EQ(opacity(), QStringLiteral("44"));
    remove(2);
    EXPECT_EQ(listed(), (QStringList{"Holiday", "Holiday_[x]"}));

    // Empty names clash too.
    add(QString());
    add(QString());
    // An empty name gets the suffix alone, _[x].
    EXPECT_EQ(listed(), (QStringList{"Holiday", "Holiday_[x]", "", "_[x]"}));
    closeSheet();
    EXPECT_FALSE(sheetShown());

    // The same name for another function is no clash.
    chooseEdit(2);
    openSheet();
    EXPECT_TRUE(listed().isEmpty());
    add(QStringLiteral("Holiday"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Holiday")});
    // Edit item 2 stores its row under process framing with action Edit, so the same name as the
    // tint preset is no clash.
    EXPECT_EQ(stored(QStringLiteral("SELECT NameOfPreset, Action FROM Presets WHERE Process = 'framing'")),
              (QList<QStringList>{{QStringLiteral("Holiday"), QStringLiteral("Edit")}}));
    EXPECT_EQ(takeAlert(), QString());
}

// Replaces the presets file with plain text after one save. A further save must then fail with an
// alert naming the file and the SQLite error, and the list and the file's bytes must stay
// unchanged.
TEST_F(PresetManager, AFileThatIsNoDatabaseIsNamedAndLeftAsItIs)
{
    chooseEdit(1);
    openSheet();
    add(QStringLiteral("Kept"));
    ASSERT_EQ(listed(), QStringList{QStringLiteral("Kept")});
    {
        QFile text(presetsFile());
        ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(QByteArray("my shopping list\n").repeated(100));
    }
    QFile file(presetsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    korv::test::LogCapture log;
    add(QStringLiteral("Lost"));
    const QString alert = takeAlert();
    EXPECT_TRUE(alert.startsWith(QLatin1String("Preset not saved.\n"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(presetsFile())) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QLatin1String("file is not a database"))) << alert.toStdString();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Kept")});
    // The failure is logged as well as shown.
    EXPECT_FALSE(log.lines().filter(QStringLiteral("Preset not saved.")).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // The sheet says it cannot read the file; apply changes nothing.
    closeSheet();
    // The opacity is set before the sheet opens. Still reading 61 afterwards shows nothing was
    // loaded from the unreadable file.
    setOpacity(QStringLiteral("61"));
    openSheet();
    EXPECT_TRUE(takeAlert().startsWith(QLatin1String("Presets not read.\n")));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(opacity(), QStringLiteral("61"));
}

TEST_F(PresetManager, AReadOnlyFileKeepsItsRowsAndSaysWhy)
{
    // The read-only bit does not stop root, so the insert would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    chooseEdit(1);
    openSheet();
    add(QStringLiteral("Kept"));
    // With owner read only, the database still opens but rejects the insert, and its error text
    // says readonly.
    ASSERT_TRUE(QFile::setPermissions(presetsFile(), QFileDevice::ReadOwner));
    add(QStringLiteral("Lost"));
    const QString alert = takeAlert();
    EXPECT_TRUE(alert.startsWith(QLatin1String("Preset not saved.\n"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QLatin1String("readonly"))) << alert.toStdString();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Kept")});
}

TEST_F(PresetManager, ThePresetsWaitForTheRunInProgress)
{
    const QString photo = photos() + "a.jpg";
    korv::test::makeCameraJpeg(photo, 400, 300);
    addPhotos({photo});
    chooseEdit(1);
    setOutput(output(), QStringLiteral("jpeg"));
    bool shutDuringTheRun = false;
    // The zero timer fires from the event loop that process() runs, so it sees the window mid-run.
    // It records whether the button was disabled then and clicks it anyway.
    QTimer::singleShot(0, nib->window(), [&] {
        shutDuringTheRun = gui().isRunning() && !gui().btnPresets->isEnabled();
        QTest::mouseClick(gui().btnPresets, Qt::LeftButton);
    });
    process();
    // The click during the run opened no sheet, and the button is enabled again once the run ends.
    EXPECT_TRUE(shutDuringTheRun);
    EXPECT_FALSE(sheetShown());
    EXPECT_TRUE(gui().btnPresets->isEnabled());
}

TEST_F(PresetManager, ALinkAtThePresetsFileIsNamedAtLaunchAndNothingIsWrittenThroughIt)
{
    const QString decoy = root() + QStringLiteral("/decoy.sql");
    // Moves the real database aside and puts a symbolic link to it at the presets path.
    ASSERT_TRUE(QFile::rename(presetsFile(), decoy));
    ASSERT_TRUE(QFile::link(decoy, presetsFile()));
    QFile file(decoy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A snapshot of the target's bytes, to prove that nothing is written through the link.
    const QByteArray before = file.readAll();
    file.close();

    // Relaunching must refuse to open the database through the link and raise an alert naming the
    // link's path.
    launch();
    // Lets the alert raised at launch arrive before it is taken.
    QCoreApplication::processEvents();
    const QString alert = takeAlert();
    EXPECT_TRUE(alert.startsWith(QLatin1String("Presets Db failed to open.\n"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(presetsFile())) << alert.toStdString();

    chooseEdit(1);
    openSheet();
    // Each answer is read in turn: the sheet's list that could not be read, then the preset.
    const QString read = takeAlert();
    EXPECT_TRUE(read.startsWith(QLatin1String("Presets not read.\n"))) << read.toStdString();
    add(QStringLiteral("Through"));
    // The same is done for the save's alert.
    QCoreApplication::processEvents();
    const QString saved = takeAlert();
    EXPECT_TRUE(saved.startsWith(QLatin1String("Preset not saved.\n"))) << saved.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
