// The web gallery row: every column round trip, the exact texts of the number-typed columns,
// the show check boxes' groups, the opacity's "%f", the example picture of the stored model,
// rows written elsewhere, and a preset that brings a gallery run back, pages and stylesheet.
#include "PresetRowTables.h"

#include "app/Bundle.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "presets/PresetColor.h"
#include "presets/PresetLayout.h"
#include "support/ColourCrashSeeds.h"
#include "support/CommaLocale.h"
#include "support/HostilePlists.h"

#include <QDirIterator>
#include <QPlainTextEdit>
#include <QSignalSpy>

using korv::test::PresetsWindow;
using namespace korv::platform;
using namespace korv::presets;

namespace {

// Controls enabled or disabled by the file-name show box alone.
const QStringList kFileNameOnly{"pbFileNameFontWeight", "pbPresetFileNameFontSize", "scPresetFilenameTxtAlign"};
// Controls both show boxes touch; the metadata box is applied last and decides their final state.
const QStringList kFileNameColour{"tfHTMLPhotoNameColor", "myPresetNSColorWellObjPhotoNameC"};
// Controls enabled or disabled by the metadata show box alone.
const QStringList kMetadataOnly{"pubPgMetaData",
                                "tfPgMetaDataValueSep",
                                "tfHTMLUserExifCommentColor",
                                "scPresetEXIFuserCommentTxtAlgin",
                                "pbPresetExifUserCommentFontSize",
                                "pbExifUserCommentFontWeight",
                                "myPresetNSColorWellObjUserExifCommentC"};
// Controls that are not among the gallery layout's columns; everyControl records them too, so a
// comparison also covers them.
const QStringList kUnkept{"tfBigFramingRGBvalue", "tfBigFramingThickness", "myPresetNSColorWellObjBbImage",
                          "tfThumbnailRadius", "tfThumbnailThickness"};

class PresetGalleryRow : public PresetsWindow {
protected:
    void SetUp() override
    {
        PresetsWindow::SetUp();
        click(gui().btnExportHtml);
    }

    QLabel* preview() { return nib->collectionViewController.myTemplatePreview; }
    // True when the template preview's image equals the named picture from the bundle.
    bool previewShows(const char* name) { return korv::imageOf(preview()) == korv::Bundle::imageNamed(QLatin1String(name)); }
    QObject* pane(const QString& name) { return control(name.toLatin1().constData()); }

    // A control's value as its column keeps it, colours as #AARRGGBB.
    QString shown(const PresetColumn& column) { return korv::test::presetValueShown(control(column.outlet), column.form); }
    // Maps each column's outlet to its shown value, plus each unkept control: names starting with
    // "my" as the well's colour name, the others as string value.
    QMap<QString, QString> everyControl()
    {
        QMap<QString, QString> values;
        for (const PresetColumn& column : photoGalleryLayout().columns)
            values.insert(QLatin1String(column.outlet), shown(column));
        for (const QString& name : kUnkept)
            values.insert(name, name.startsWith(QLatin1String("my")) ? color(pane(name)).name() : stringValue(pane(name)));
        return values;
    }
    // Gives every column another value than it holds; the texts named here take these.
    void changeEveryControl(int step, const QMap<int, QString>& texts = {})
    {
        for (const PresetColumn& column : photoGalleryLayout().columns) {
            QObject* c = control(column.outlet);
            switch (column.form) {
            case Form::State:
                setState(c, state(c) ? 0 : 1);
                break;
            case Form::Index:
                selectItemAtIndex(c, (indexOfSelectedItem(c) + 1) % numberOfItems(c));
                break;
            case Form::Segment: {
                const int count = qobject_cast<SegmentedControl*>(c)->segmentCount();
                selectSegment(c, (selectedSegment(c) + 1) % count);
                break;
            }
            case Form::KeyedColor:
                setColor(c, QColor::fromHsv((column.field * 29 + step * 101) % 360, 180, 200));
                break;
            case Form::Opacity:
                setDoubleValue(c, step == 1 ? 72.5 : 10.0);
                break;
            case Form::Folder:
                break;
            default:
                setStringValue(c, texts.value(column.field, QStringLiteral("v%1-%2").arg(column.field).arg(step)));
            }
        }
    }
    // The row stored last, read back by the presets' own reader.
    cPresetManager::Row lastStored()
    {
        // The highest ID is the row added last; an empty table gives an empty Row.
        const QList<QStringList> ids = stored(QStringLiteral("SELECT ID FROM Presets ORDER BY ID DESC LIMIT 1"));
        return ids.isEmpty() ? cPresetManager::Row() : dbViewController().getPresetWithID(ids.first().first().toLongLong());
    }
    cPresetManager::Row saveAs(const QString& name)
    {
        setStringValue(presets().tfInputPDM, name);
        presets().addPhotoGalleryValuesToDB();
        return lastStored();
    }
    // Writes SQL straight into the presets file, bypassing the program's writer, to make rows it
    // would not make itself; sqlite's error text is printed if the statement fails.
    void insertRaw(const QString& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(presetsFile()).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(PresetGalleryRow, EveryColumnComesBackAsSavedThroughTheSheet)
{
    const QString folder = root() + QStringLiteral("/A");
    ASSERT_TRUE(QDir().mkpath(folder));
    gui().tfImageDestinationFolder->setText(folder);
    // The title holds an accented letter, markup, quotes and a line break, so the column must keep
    // the text unchanged.
    const QString title = QStringLiteral("Caf\u00e9<br><font style=\"color:#FF6666;\">\nline</font>");
    changeEveryControl(1, {{17, title},
                           {27, QStringLiteral("000000")},
                           {30, QStringLiteral("EXIF User Comment;EXIF Creation Date")},
                           {31, QStringLiteral("; ")},
                           {32, QStringLiteral("001100")},
                           {38, QStringLiteral("0450")},
                           {41, QStringLiteral("-07")}});
    // The unkept controls get values of their own, so the comparison after the apply also shows
    // the apply left them as they were.
    for (const QString& name : kUnkept)
        name.startsWith(QLatin1String("my")) ? setColor(pane(name), QColor(0x12, 0x34, 0x56)) : setStringValue(pane(name), name);
    const QMap<QString, QString> saved = everyControl();

    QStringList logged;
    // Log lines are caught only while the preset is added; the previous sink is put back at once.
    const Log::Sink previous = Log::setSink([&logged](Log::Stream, const QString& line) { logged << line; });
    openSheet();
    add(QStringLiteral("gallery"));
    Log::setSink(previous);
    const qsizetype n = logged.indexOf(QStringLiteral("N"));
    ASSERT_GE(n, 0) << logged.join(QLatin1Char('|')).toStdString();
    // The four lines N, O, P and Q must follow one another in the log, starting at the first N.
    EXPECT_EQ(logged.mid(n, 4), (QStringList{"N", "O", "P", "Q"}));

    // The last selected value joins nine columns with ||, and it must be empty, so the gallery row
    // leaves all of them empty.
    const QList<QStringList> rows = stored(QStringLiteral(
        "SELECT NameOfPreset, Process, Action, StrField17, StrField27, StrField30, StrField31, StrField32, StrField38, "
        "StrField41, StrField86, StrField4 || StrField5 || StrField50 || StrField51 || StrField61 || StrField62 || "
        "StrField82 || StrField87 || StrField101 FROM Presets"));
    ASSERT_EQ(rows.size(), 1);
    // Fields 27, 32, 38 and 41 keep their leading zeros and sign as texts, and the 72.5 opacity is
    // kept as "72.500000".
    EXPECT_EQ(rows[0], (QStringList{"gallery", "htmlExport", "photoGallery", title, "000000",
                                    "EXIF User Comment;EXIF Creation Date", "; ", "001100", "0450", "-07", "72.500000", ""}));

    // Another value everywhere, then the preset applied: no preview is drawn for it.
    changeEveryControl(2);
    gui().tfImageDestinationFolder->setText(QStringLiteral("/elsewhere/"));
    QSignalSpy previews(&nib->collectionViewController, &cCollectionViewController::previewCalled);
    apply(0);
    EXPECT_EQ(takeAlert(), QString());
    EXPECT_EQ(previews.count(), 0);
    QMap<QString, QString> applied = everyControl();
    // The destination comes back as the canonical folder with a trailing slash, not the
    // "/elsewhere/" typed before the apply.
    EXPECT_EQ(applied.take(QStringLiteral("tfImageDestinationFolder")), QDir(folder).canonicalPath() + QLatin1Char('/'));
    QMap<QString, QString> expected = saved;
    expected.remove(QStringLiteral("tfImageDestinationFolder"));
    EXPECT_EQ(applied, expected);
    // The preview picture is the one at the same position as the model pop-up's selected item.
    const char* pictures[] = {"Ex01XLpst.png", "Ex02XLpst.png", "Ex03XLpst.png", "Ex04XLpst.png"};
    EXPECT_TRUE(previewShows(pictures[indexOfSelectedItem(pane("pubPhotoGalleryModel"))]));
}

TEST_F(PresetGalleryRow, TheShowCheckBoxesSetTheirGroupsTheMetadataOneLast)
{
    const cPresetManager::Row saved = saveAs(QStringLiteral("groups"));
    struct Case {
        const char* fileNames;
        const char* metadata;
        bool fileNameOnly;
        bool colour;
        bool metadataOnly;
    };
    // A value other than "0" counts as shown, so "-1" and "2" enable all three groups; file names
    // alone leave the shared controls disabled because the metadata box, applied last, is off.
    for (const Case& c : {Case{"1", "0", true, false, false}, Case{"0", "1", false, true, true},
                          Case{"1", "1", true, true, true}, Case{"0", "0", false, false, false},
                          Case{"-1", "2", true, true, true}}) {
        SCOPED_TRACE(std::string(c.fileNames) + "/" + c.metadata);
        for (const QString& name : kFileNameOnly + kFileNameColour + kMetadataOnly)
            setEnabled(pane(name), true);
        // These two start disabled and must stay disabled whatever the boxes hold.
        setEnabled(control("tvTitle"), false);
        setEnabled(control("tfPgMetaDataToShow"), false);
        cPresetManager::Row row = saved;
        row.insert(QStringLiteral("StrField23"), QLatin1String(c.fileNames));
        row.insert(QStringLiteral("StrField28"), QLatin1String(c.metadata));
        // With StrField14 and StrField16 at "0", the page title and the font family are expected
        // disabled.
        row.insert(QStringLiteral("StrField14"), QStringLiteral("0"));
        row.insert(QStringLiteral("StrField16"), QStringLiteral("0"));
        presets().loadPhotoGalleryValuesToDB(row);
        for (const QString& name : kFileNameOnly)
            EXPECT_EQ(isEnabled(pane(name)), c.fileNameOnly) << name.toStdString();
        for (const QString& name : kFileNameColour)
            EXPECT_EQ(isEnabled(pane(name)), c.colour) << name.toStdString();
        for (const QString& name : kMetadataOnly)
            EXPECT_EQ(isEnabled(pane(name)), c.metadataOnly) << name.toStdString();
        EXPECT_FALSE(isEnabled(control("tfPageTitle")));
        EXPECT_FALSE(isEnabled(control("pbFontFamily")));
        EXPECT_FALSE(isEnabled(control("tvTitle")));
        EXPECT_FALSE(isEnabled(control("tfPgMetaDataToShow")));
        EXPECT_EQ(state(control("btShowEXIFucd")), QByteArray(c.metadata) == "0" ? 0 : 1);
    }
}

TEST_F(PresetGalleryRow, TheOpacityIsKeptAsPrintfFloatText)
{
    setDoubleValue(control("sliderLightboxRDBgColorOpacity"), 75.0);
    // The opacity is kept with six decimals, and a comma locale does not turn the point into a
    // comma.
    EXPECT_EQ(saveAs(QStringLiteral("dot")).value("StrField86"), "75.000000");
    {
        const korv::test::CommaLocale german;
        ASSERT_TRUE(german.problem().isEmpty()) << german.problem().toStdString();
        EXPECT_EQ(saveAs(QStringLiteral("comma")).value("StrField86"), "75.000000");
    }
    const cPresetManager::Row saved = lastStored();
    struct Case {
        const char* stored;
        double value;
    };
    // When loading, text that is not a number gives 0 and 150 is held at the slider's 100.
    for (const Case& c : {Case{"75.000000", 75.0}, Case{"72.500000", 72.5}, Case{"abc", 0.0}, Case{"150", 100.0}}) {
        setDoubleValue(control("sliderLightboxRDBgColorOpacity"), 33.0);
        cPresetManager::Row row = saved;
        row.insert(QStringLiteral("StrField86"), QLatin1String(c.stored));
        presets().loadPhotoGalleryValuesToDB(row);
        EXPECT_DOUBLE_EQ(doubleValue(control("sliderLightboxRDBgColorOpacity")), c.value) << c.stored;
    }
}

TEST_F(PresetGalleryRow, TheStoredModelShowsItsPresetPictureOnly)
{
    const cPresetManager::Row saved = saveAs(QStringLiteral("model"));
    struct Case {
        const char* stored;
        const char* picture;  // null: the preview stays
    };
    for (const Case& c : {Case{"0", "Ex01XLpst.png"}, Case{"2", "Ex03XLpst.png"}, Case{"3", "Ex04XLpst.png"},
                          Case{"-1", nullptr}, Case{"4", nullptr}, Case{"-4294967294", nullptr}}) {
        nib->collectionViewController.callForHTMLTemplatePreview(QStringLiteral("BasisEmpty.png"));
        setStringValue(control("tfNumberOfRows"), QStringLiteral("before"));
        cPresetManager::Row row = saved;
        row.insert(QStringLiteral("StrField12"), QLatin1String(c.stored));
        presets().loadPhotoGalleryValuesToDB(row);
        EXPECT_TRUE(previewShows(c.picture ? c.picture : "BasisEmpty.png")) << c.stored;
        EXPECT_EQ(stringValue(control("tfNumberOfRows")), saved.value("StrField6")) << c.stored;
    }
    // Only the pop-up is selected; the design of that model is not loaded.
    setStringValue(control("tfNumberOfRows"), QStringLiteral("mine"));
    cPresetManager::Row row = saved;
    row.insert(QStringLiteral("StrField12"), QStringLiteral("1"));
    row.insert(QStringLiteral("StrField6"), QStringLiteral("kept"));
    presets().loadPhotoGalleryValuesToDB(row);
    EXPECT_EQ(indexOfSelectedItem(control("pubPhotoGalleryModel")), 1);
    EXPECT_EQ(stringValue(control("tfNumberOfRows")), "kept");
}

TEST_F(PresetGalleryRow, AWellComesBackOpaqueWithItsColour)
{
    setColor(control("cwBoxColor"), QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
    const cPresetManager::Row saved = saveAs(QStringLiteral("alpha"));
    setColor(control("cwBoxColor"), Qt::black);
    presets().loadPhotoGalleryValuesToDB(saved);
    const QColor back = color(control("cwBoxColor"));
    // The colour returns with alpha 1.0 and its red, green and blue unchanged.
    EXPECT_FLOAT_EQ(float(back.alphaF()), 1.0f);
    EXPECT_FLOAT_EQ(float(back.redF()), 0.2f);
    EXPECT_FLOAT_EQ(float(back.greenF()), 0.4f);
    EXPECT_FLOAT_EQ(float(back.blueF()), 0.6f);
    // The gallery row's keyed archive, not the other rows' typed stream.
    EXPECT_TRUE(colorFromPresetString(saved.value("StrField83"), ColorArchive::Keyed).has_value());
    EXPECT_FALSE(colorFromPresetString(saved.value("StrField83"), ColorArchive::Typed).has_value());
}

TEST_F(PresetGalleryRow, ColourTextsThatAnOlderFileGivesBackAsNumbersGetTheirZerosBack)
{
    // As a file written elsewhere keeps them: numbers in the columns declared "Integer".
    insertRaw(QStringLiteral("INSERT INTO Presets (NameOfPreset, Process, Action, StrField12, StrField27, StrField32, "
                             "StrField38) VALUES ('old', 'htmlExport', 'photoGallery', '0', 0, 1100, 450)"));
    openSheet();
    apply(0);
    EXPECT_EQ(stringValue(control("tfHTMLPhotoNameColor")), "000000");
    EXPECT_EQ(stringValue(control("tfHTMLUserExifCommentColor")), "001100");
    // The crop width is not a colour and gets no padding.
    EXPECT_EQ(stringValue(control("tfSmallCropWidth")), "450");

    const cPresetManager::Row saved = saveAs(QStringLiteral("texts"));
    struct Case {
        const char* stored;
        const char* applied;
    };
    // A text that names a colour is then read as one typed; "-12" names none and stays.
    for (const Case& c : {Case{"0", "000000"}, Case{"12345", "012345"}, Case{"000000", "000000"},
                          Case{"1234567", "234567"}, Case{"ff", "0000FF"}, Case{"", ""}, Case{" 12", "000012"},
                          Case{"-12", "-12"}}) {
        cPresetManager::Row row = saved;
        row.insert(QStringLiteral("StrField27"), QLatin1String(c.stored));
        row.insert(QStringLiteral("StrField32"), QLatin1String(c.stored));
        presets().loadPhotoGalleryValuesToDB(row);
        EXPECT_EQ(stringValue(control("tfHTMLPhotoNameColor")), c.applied) << c.stored;
        EXPECT_EQ(stringValue(control("tfHTMLUserExifCommentColor")), c.applied) << c.stored;
    }
}

// A row an earlier build kept with colour texts as typed ("0f0", "#abc", "80FF0000"): applied,
// each field shows the six digits it reads the text as, as it does for a text typed, and the
// stylesheet writes those colours, never the text as it was stored.
TEST_F(PresetGalleryRow, AStoredColourTextIsReadAsATypedOneInTheFieldAndTheStylesheet)
{
    const QString photo = photos() + QStringLiteral("a.jpg");
    korv::test::makeCameraJpeg(photo, 64, 48);
    launch();
    panels->answer({photo});
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 1);
    click(gui().btnExportHtml);
    openSheet();
    add(QStringLiteral("typed"));
    closeSheet();
    // The three colour columns are set to texts as typed, bypassing the program's writer, so only
    // the reading side turns them into six digits.
    insertRaw(QStringLiteral("UPDATE Presets SET StrField8 = '0f0', StrField9 = '#abc', StrField18 = '80FF0000'"));

    openSheet();
    apply(0);
    closeSheet();
    EXPECT_EQ(takeAlert(), QString());
    const QList<std::pair<const char*, const char*>> shown{
        {"tfHTMLbackgroundColor", "0000F0"}, {"tfHTMLbackgroundColorCell", "000ABC"}, {"tfHTMLTitleColor", "FF0000"}};
    for (const auto& [name, digits] : shown)
        EXPECT_EQ(stringValue(control(name)), digits) << name;

    const QString folder = root() + QStringLiteral("/gallery");
    // A photo was loaded for this run, so processing writes a gallery with its stylesheet.
    processInto(folder);
    QFile file(folder + QStringLiteral("/QVcss/qvGScss.css"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray css = file.readAll();
    // The stylesheet holds the six-digit forms with "#", and none of the texts as stored.
    for (const char* colour : {"#0000F0", "#000ABC", "#FF0000"})
        EXPECT_TRUE(css.contains(colour)) << colour;
    for (const char* text : {"#0f0", "#abc", "#80FF0000"})
        EXPECT_FALSE(css.contains(text)) << text;
}

TEST_F(PresetGalleryRow, AHostileColourArchiveIsNamedAndTheRestApplied)
{
    struct Case {
        QString name;
        QByteArray archive;
    };
    // Malformed colour archives: arrays nested 100000 deep, a cycle and an enormous count, plus
    // each crash seed found.
    QList<Case> cases{{"deep", korv::test::nestedArraysPlist(100000)},
                      {"cyclic", korv::test::cyclicPlist()},
                      {"counted", korv::test::hugeCountPlist()}};
    // The archives that once aborted the program on Apply: a string holding U+0000 among them.
    const QByteArrayList seeds = korv::test::colourCrashSeeds(QStringLiteral(KORV_COLOUR_CRASH_SEEDS));
    ASSERT_FALSE(seeds.isEmpty());
    for (const QByteArray& seed : seeds)
        cases.append({QStringLiteral("crash seed %1").arg(cases.size() - 2), seed});
    for (const Case& c : cases)
        insertRaw(QStringLiteral("INSERT INTO Presets (NameOfPreset, Process, Action, StrField6, StrField12, StrField74) "
                                 "VALUES ('%1', 'htmlExport', 'photoGallery', '9', '0', '%2')")
                      .arg(c.name, QString::fromLatin1(c.archive.toBase64())));
    openSheet();
    for (int index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases.at(index).name.toStdString());
        setColor(control("myPresetNSColorWellObjBGCt"), QColor(200, 100, 50));
        setStringValue(control("tfNumberOfRows"), QStringLiteral("3"));
        // The case's position is used as its sheet position, so the sheet is expected to list the
        // rows in the order they were inserted.
        apply(index);
        const QString alert = takeAlert();
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Preset applied in part.\n"))) << alert.toStdString();
        EXPECT_TRUE(alert.contains(QStringLiteral("myPresetNSColorWellObjBGCt: the stored colour does not decode")))
            << alert.toStdString();
        // The failing well keeps the colour it had before the apply, while the number of rows
        // still becomes 9.
        EXPECT_EQ(color(control("myPresetNSColorWellObjBGCt")), QColor(200, 100, 50));
        EXPECT_EQ(stringValue(control("tfNumberOfRows")), "9");
    }
}

TEST_F(PresetGalleryRow, ARowWrittenElsewhereIsAppliedAsFarAsItGoesAndSaysWhatNot)
{
    // A typed archive goes into StrField74, which the gallery reads as keyed, so it fails to
    // decode; StrField75 holds a keyed one that decodes.
    const QString unkeyed = presetColorString(QColor(10, 20, 30), ColorArchive::Typed);
    insertRaw(QStringLiteral("INSERT INTO Presets (NameOfPreset, Process, Action, StrField6, StrField12, StrField74, "
                             "StrField75, StrField86) VALUES ('bad', 'htmlExport', 'photoGallery', '9', '7', '%1', '%2', "
                             "'abc')")
                  .arg(unkeyed, presetColorString(QColor(1, 2, 3), ColorArchive::Keyed)));
    setColor(control("myPresetNSColorWellObjBGCt"), QColor(200, 100, 50));
    selectItemAtIndex(control("pubPhotoGalleryModel"), 1);
    setDoubleValue(control("sliderLightboxRDBgColorOpacity"), 40.0);
    nib->collectionViewController.callForHTMLTemplatePreview(QStringLiteral("BasisEmpty.png"));
    openSheet();
    apply(0);
    const QString alert = takeAlert();
    EXPECT_TRUE(alert.startsWith(QStringLiteral("Preset applied in part.\n"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("myPresetNSColorWellObjBGCt"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("pubPhotoGalleryModel"))) << alert.toStdString();
    // The bad well keeps its colour, and model 7 lies beyond the pop-up, so the selection and the
    // preview stay; both controls are named in the alert.
    EXPECT_EQ(color(control("myPresetNSColorWellObjBGCt")), QColor(200, 100, 50));
    EXPECT_EQ(indexOfSelectedItem(control("pubPhotoGalleryModel")), 1);
    EXPECT_TRUE(previewShows("BasisEmpty.png"));
    EXPECT_EQ(stringValue(control("tfNumberOfRows")), "9");
    EXPECT_EQ(color(control("myPresetNSColorWellObjBGCc")), QColor(1, 2, 3));
    // Opacity "abc" loads as 0.
    EXPECT_DOUBLE_EQ(doubleValue(control("sliderLightboxRDBgColorOpacity")), 0.0);
}

TEST_F(PresetGalleryRow, APresetBringsAGalleryRunBack)
{
    QStringList files;
    for (const char* name : {"a", "b", "c", "d"}) {
        files << photos() + QLatin1String(name) + QStringLiteral(".jpg");
        korv::test::makeCameraJpeg(files.last(), 64, 48);
    }
    launch();
    panels->answer(files);
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 4);
    // Selects a design by keys from the first item; the assertion fails the run if the pop-up has
    // fewer items.
    const auto chooseDesign = [this](int design) {
        QComboBox* model = gui().pubPhotoGalleryModel;
        QTest::keyClick(model, Qt::Key_Home);
        for (int i = 0; i < design; ++i)
            QTest::keyClick(model, Qt::Key_Down);
        ASSERT_EQ(model->currentIndex(), design);
    };
    const auto typeIn = [this](const char* name, const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(control(name));
        type(field, text);
        // Return after typing commits the field's value.
        QTest::keyClick(field, Qt::Key_Return);
    };
    const auto stylesheet = [](const QString& folder) {
        QFile file(folder + QStringLiteral("/QVcss/qvGScss.css"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Every page of a gallery folder by its path inside the folder.
    const auto pages = [](const QString& folder) {
        QMap<QString, QByteArray> found;
        QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Keyed by the path relative to the folder, so galleries written to different folders
            // compare page by page.
            found.insert(QDir(folder).relativeFilePath(file.fileName()),
                         file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return found;
    };

    click(gui().btnExportHtml);
    chooseDesign(3);
    typeIn("tfNumberOfColumns", QStringLiteral("5"));
    typeIn("tfThumbnailBorderRadius", QStringLiteral("7"));
    typeIn("tfPageTitle", QStringLiteral("Our trip"));
    const QString a = root() + QStringLiteral("/A");
    processInto(a);
    ASSERT_FALSE(stylesheet(a).isEmpty());
    ASSERT_FALSE(pages(a).isEmpty());
    QMap<QString, QString> saved = everyControl();
    openSheet();
    add(QStringLiteral("trip"));
    closeSheet();

    // A run with design 0 into C gives a different gallery, whose stylesheet holds "Rubik".
    chooseDesign(0);
    const QString c = root() + QStringLiteral("/C");
    processInto(c);
    EXPECT_TRUE(stylesheet(c).contains("Rubik"));

    QSignalSpy previews(&nib->collectionViewController, &cCollectionViewController::previewCalled);
    openSheet();
    apply(0);
    EXPECT_EQ(takeAlert(), QString());
    closeSheet();
    // Applying the preset draws no preview, yet the model pop-up and its picture come back to
    // design 3.
    EXPECT_EQ(previews.count(), 0);
    QMap<QString, QString> applied = everyControl();
    const QString destination = QStringLiteral("tfImageDestinationFolder");
    EXPECT_EQ(QDir(applied.take(destination)).canonicalPath(), QDir(a).canonicalPath());
    saved.remove(destination);
    EXPECT_EQ(applied, saved);
    EXPECT_EQ(indexOfSelectedItem(control("pubPhotoGalleryModel")), 3);
    EXPECT_TRUE(previewShows("Ex04XLpst.png"));

    // Processing into B after the apply must give the same stylesheet and pages as A, while C's
    // pages differ from A's.
    const QString b = root() + QStringLiteral("/B");
    processInto(b);
    EXPECT_EQ(stylesheet(b), stylesheet(a));
    EXPECT_EQ(pages(b), pages(a));
    EXPECT_NE(pages(c), pages(a));
}

}  // namespace
