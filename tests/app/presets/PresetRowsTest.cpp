// The tint, framing and rounded-corner rows: each value's text form, the controls that follow a
// value, a stored row that can be applied only in part, and a preset that brings a run back.
#include "PresetsTestSupport.h"

#include "platform/ui/ArrayController.h"
#include "platform/ui/ColorWell.h"
#include "presets/PresetColor.h"
#include "presets/PresetValues.h"
#include "services/CActions.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using korv::test::PresetsWindow;
using namespace korv::platform;
using korv::services::CActions;

namespace {

// Fixture helpers: save the current panel and read the row back, build a partial row, and build a
// rename action entry.
class PresetRows : public PresetsWindow {
protected:
    // Saves the panel of the function now chosen as it is and reads the row back.
    cPresetManager::Row saveAndRead(QString (cPresetManager::*saver)())
    {
        // Savers take the preset name from this field, so every saved row is named "row".
        setStringValue(presets().tfInputPDM, QStringLiteral("row"));
        (presets().*saver)();
        // The newest saved row is taken as the last arranged object. Its ID is then used to fetch
        // the full row from the database.
        const QList<QVariantMap> rows = presets().thePresetsData.arrangedObjects();
        if (rows.isEmpty())
            return {};
        return dbViewController().getPresetWithID(rows.last().value(QStringLiteral("ID")).toLongLong());
    }
    // Builds a row holding only the listed fields, each keyed by fieldColumn of its number; fields
    // not listed are absent from the row.
    static cPresetManager::Row row(std::initializer_list<std::pair<int, QString>> fields)
    {
        cPresetManager::Row values;
        for (const auto& [field, text] : fields)
            values.insert(korv::presets::fieldColumn(field), text);
        return values;
    }
    static QString entry(const QString& name, const QString& value)
    {
        // One rename action entry: the name, the imported filler, and a single Prefix record that
        // holds the value.
        return CActions::entry(name, CActions::kImportedFiller, CActions::record(QStringLiteral("Prefix"), {value}));
    }
};

}  // namespace

// Covers each text form a tint row uses, then shows that loading puts every control back.
TEST_F(PresetRows, EveryFormOfValueComesBackAsStored)
{
    chooseEdit(1);
    auto* duoTone = qobject_cast<QCheckBox*>(control("cbAddTintDuoTone"));
    auto* angle = qobject_cast<QComboBox*>(control("pubAddTintAngle"));
    auto* tabs = qobject_cast<QTabWidget*>(control("tbvFrameType"));
    ASSERT_TRUE(duoTone && angle && tabs);

    // Check box states, a pop-up with nothing selected, a text with blanks, a tab label.
    duoTone->setChecked(true);
    // Index -1 leaves the pop-up with nothing selected; it is stored as "-1".
    selectItemAtIndex(angle, -1);
    setStringValue(control("tfAddTintPosX"), QStringLiteral(" 007 "));
    tabs->setCurrentIndex(2);
    // The colour is set with half alpha. After loading, the expected colour has full alpha, so
    // only the RGB part is brought back.
    setColor(control("cwAddTint"), QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.5f));
    cPresetManager::Row saved = saveAndRead(&cPresetManager::addTintValuesToDB);
    EXPECT_EQ(saved.value("StrField11"), "1");
    EXPECT_EQ(saved.value("StrField5"), "-1");
    // Leading and trailing blanks are kept exactly as typed.
    EXPECT_EQ(saved.value("StrField9"), " 007 ");
    // The tab is stored by its label, not by its index: tab 2 is written as "px".
    EXPECT_EQ(saved.value("StrField19"), "px");
    EXPECT_EQ(saved.value("Process"), "addTint");
    EXPECT_EQ(saved.value("Action"), "Edit");
    duoTone->setChecked(false);
    EXPECT_EQ(saveAndRead(&cPresetManager::addTintValuesToDB).value("StrField11"), "0");

    // Every control is moved off its saved value before loading, so the checks that follow prove
    // the loader restored each one.
    duoTone->setChecked(false);
    angle->setCurrentIndex(2);
    setStringValue(control("tfAddTintPosX"), QString());
    tabs->setCurrentIndex(0);
    setColor(control("cwAddTint"), Qt::black);
    presets().loadAddTintValuesFromDB(saved);
    EXPECT_TRUE(duoTone->isChecked());
    EXPECT_EQ(angle->currentIndex(), -1);
    EXPECT_EQ(stringValue(control("tfAddTintPosX")), " 007 ");
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(color(control("cwAddTint")).rgba64(), QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f).rgba64());

    // Tab labels: "%" is the second tab, any other text leaves the tab.
    struct TabCase {
        const char* stored;
        int before;
        int after;
    };
    // Only field 19 is in each row. "%" moves the tabs from 0 to 1 and "W x H" moves them from 2
    // to 0. "foo" and an empty value leave the current tab as it was.
    for (const TabCase& c : {TabCase{"%", 0, 1}, TabCase{"W x H", 2, 0}, TabCase{"foo", 2, 2}, TabCase{"", 1, 1}}) {
        tabs->setCurrentIndex(c.before);
        presets().loadAddTintValuesFromDB(row({{19, QLatin1String(c.stored)}}));
        EXPECT_EQ(tabs->currentIndex(), c.after) << c.stored;
    }
    EXPECT_EQ(takeAlert(), QString());
}

// The destination field takes a stored folder only while that folder exists. It then shows the
// canonical path with a trailing slash, and the tooltip matches.
TEST_F(PresetRows, AFolderFieldTakesOnlyALiveFolder)
{
    chooseEdit(1);
    QLineEdit* destination = gui().tfImageDestinationFolder;
    const QString live = root() + QStringLiteral("/live");
    const QString gone = root() + QStringLiteral("/gone");
    ASSERT_TRUE(QDir().mkpath(live) && QDir().mkpath(gone));
    // The bookmark string is made while the folder exists; deleting the folder afterwards leaves a
    // string that points to a deleted folder.
    const QString goneText = korv::presets::presetBookmarkString(gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());

    setStringValue(destination, QString());
    // An empty destination is saved as an empty column, not as some placeholder.
    EXPECT_EQ(saveAndRead(&cPresetManager::addTintValuesToDB).value("StrField3"), QString());

    struct Case {
        const char* name;
        QString stored;
        QString field;
    };
    // The live folder is expected back as its canonical path plus "/", so symlinks in root() do
    // not break the comparison.
    const QString canonical = QDir(live).canonicalPath() + QLatin1Char('/');
    const QList<Case> cases{{"empty", QString(), QStringLiteral("/before/")},
                            {"deleted", goneText, QStringLiteral("/before/")},
                            {"live", korv::presets::presetBookmarkString(live), canonical}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text and the tooltip are both preset, so an unchanged "/before/" shows the stored
        // value was refused.
        destination->setText(QStringLiteral("/before/"));
        destination->setToolTip(QStringLiteral("/before/"));
        presets().loadAddTintValuesFromDB(row({{3, c.stored}}));
        EXPECT_EQ(destination->text(), c.field);
        EXPECT_EQ(destination->toolTip(), c.field);
    }
}

// The rename list is stored as its entries joined by carriage returns, with the filler field left
// empty; loading appends entries and refills that field with blanks.
TEST_F(PresetRows, TheRenameActionListIsStoredWithoutFillersAndAppended)
{
    ArrayController& list = nib->renameActions;
    list.addObject({{QStringLiteral("cActions"), entry(QStringLiteral("n1"), QStringLiteral("a"))}});
    list.addObject({{QStringLiteral("cActions"), entry(QStringLiteral("n2"), QStringLiteral("b"))}});
    const QString stored = presets().hGetTWMActionsToStore();
    EXPECT_EQ(stored, QStringLiteral("n1\t\tPrefix\tKorvalume9\ta\rn2\t\tPrefix\tKorvalume9\tb"));

    list.removeAllObjects();
    // An empty list is stored as the marker "NO ACTIONS". Loading that marker, or an empty string,
    // adds nothing.
    EXPECT_EQ(presets().hGetTWMActionsToStore(), QStringLiteral("NO ACTIONS"));
    presets().hLoadTWMActions(QStringLiteral("NO ACTIONS"));
    presets().hLoadTWMActions(QString());
    EXPECT_EQ(list.count(), 0);
    // Loading the same text twice gives four entries, because loading appends instead of
    // replacing; the last entry is therefore the second n2.
    presets().hLoadTWMActions(stored);
    presets().hLoadTWMActions(stored);
    const QStringList entries = list.valuesForKey(QStringLiteral("cActions"));
    ASSERT_EQ(entries.size(), 4);
    for (const QString& text : entries)
        EXPECT_EQ(text.split(QLatin1Char('\t')).value(1), QString(46, QLatin1Char(' ')));
    EXPECT_EQ(entries.at(3).split(QLatin1Char('\t')).value(0), QStringLiteral("n2"));
}

// Loading a row also updates which controls are enabled, according to the values it applied.
TEST_F(PresetRows, DependentControlsFollowTheValuesApplied)
{
    chooseEdit(1);
    // With fields 12 and 13 both at "1", the width and height fields are off and the angle pop-up
    // is on. With both at "0" it is the other way round.
    presets().loadAddTintValuesFromDB(row({{13, "1"}, {12, "1"}}));
    EXPECT_FALSE(isEnabled(control("tfAddTintWidth")));
    EXPECT_FALSE(isEnabled(control("tfAddTintHeight")));
    EXPECT_TRUE(isEnabled(control("pubAddTintAngle")));
    presets().loadAddTintValuesFromDB(row({{13, "0"}, {12, "0"}}));
    EXPECT_TRUE(isEnabled(control("tfAddTintWidth")));
    EXPECT_TRUE(isEnabled(control("tfAddTintHeight")));
    EXPECT_FALSE(isEnabled(control("pubAddTintAngle")));

    // In framing rows, field 12 alone decides whether the gradient angle pop-up is enabled.
    presets().loadAddFramingValuesFromDB(row({{12, "0"}}));
    EXPECT_FALSE(isEnabled(control("pubFramingGradientAngle")));
    presets().loadAddFramingValuesFromDB(row({{12, "1"}}));
    EXPECT_TRUE(isEnabled(control("pubFramingGradientAngle")));

    struct Case {
        const char* kind;
        bool diameter;
    };
    // In rounded-corner rows, field 4 at "0" enables the diameter field; "1" and "2" disable it.
    for (const Case& c : {Case{"1", false}, Case{"0", true}, Case{"2", false}}) {
        presets().loadAddRoundingsValuesFromDB(row({{4, QLatin1String(c.kind)}}));
        EXPECT_EQ(isEnabled(control("tfRCDiameter")), c.diameter) << c.kind;
    }
    // This mixed row disables the background controls, the enlarge-canvas field and the gradient
    // angle, and enables the border controls.
    presets().loadAddRoundingsValuesFromDB(row({{12, "0"}, {13, "1"}, {15, "0"}, {17, ""}}));
    for (const char* name : {"cwRCBackgroundColor", "tfRCBackgroundHexColor", "tfRCEnlargeCanvas", "pubRCGradientAngle"})
        EXPECT_FALSE(isEnabled(control(name))) << name;
    for (const char* name : {"cwRCBorderColor", "tfRCBorderHexColor", "tfRCBorderWidth", "pubRCBorderPos"})
        EXPECT_TRUE(isEnabled(control(name))) << name;
    // The enlarge-canvas field is expected to read "0" after this row.
    EXPECT_EQ(stringValue(control("tfRCEnlargeCanvas")), "0");

    // Every edit loader turns the watermark simulation off.
    for (auto loader : {&cPresetManager::loadAddTintValuesFromDB, &cPresetManager::loadAddFramingValuesFromDB,
                        &cPresetManager::loadAddRoundingsValuesFromDB}) {
        // The box is set to 1 before each empty row, so each loader has to clear it itself.
        setState(control("cbWMSimulationMode"), 1);
        (presets().*loader)({});
        EXPECT_EQ(state(control("cbWMSimulationMode")), 0);
    }
    EXPECT_EQ(takeAlert(), QString());
}

// For tint, framing and rounded corners, saving and then loading must restore both the panel's
// settings and the shared output controls.
TEST_F(PresetRows, TheThreeRowsBringBackEverySetting)
{
    const QString destination = QDir(output()).canonicalPath() + QLatin1Char('/');
    const auto pick = [this](const char* name, int index) { selectItemAtIndex(control(name), index); };
    const auto text = [this](const char* name, const char* value) { setStringValue(control(name), QLatin1String(value)); };
    const auto check = [this](const char* name, int on) { setState(control(name), on); };

    // menu picks the function for chooseEdit; set(true) puts in the values to save, and set(false)
    // puts in different values for every control.
    struct Function {
        int menu;
        QString (cPresetManager::*saver)();
        void (cPresetManager::*loader)(const cPresetManager::Row&);
        std::function<void(bool)> set;  // true: the saved values; false: others
    };
    // This lambda shadows the fixture's output(), which is only called before this line. It sets
    // the output controls that all three functions store.
    const auto output = [&](bool saved) {
        gui().tfImageDestinationFolder->setText(saved ? destination : QStringLiteral("/elsewhere/"));
        pick("pubPhotoOrientation", saved ? 2 : 0);
        pick("pubFileType", saved ? 1 : 0);
        pick("pubJPEGCompressionLevel", saved ? 3 : 0);
    };
    const QList<Function> functions{
        {1, &cPresetManager::addTintValuesToDB, &cPresetManager::loadAddTintValuesFromDB,
         [&](bool saved) {
             output(saved);
             setColor(control("cwAddTint"), saved ? QColor(200, 30, 90) : QColor(1, 2, 3));
             text("tfAddTintHexValue", saved ? "C81E5A" : "010203");
             pick("pubAddTintAngle", saved ? 2 : 0);
             text("tfAddTintOpacity", saved ? "35" : "80");
             pick("pubAddTintRenderMethod", saved ? 3 : 0);
             selectSegment(control("scAddTintPosition"), saved ? 7 : 0);
             text("tfAddTintPosX", saved ? "12" : "0");
             text("tfAddTintPosY", saved ? "-4" : "0");
             check("cbAddTintDuoTone", saved);
             check("cbAddTintGradient", saved);
             check("cbAddTintOrigSize", !saved);
             text("tfAddTintWidth", saved ? "320" : "10");
             text("tfAddTintHeight", saved ? "240" : "10");
             text("tfAddTintPercentage", saved ? "40" : "90");
             pick("pubAddTintPercentageOrient", saved ? 3 : 0);
             text("tfAddTintPixels", saved ? "15" : "2");
             selectTabAtIndex(control("tbvFrameType"), saved ? 1 : 2);
         }},
        {2, &cPresetManager::addFramingValuesToDB, &cPresetManager::loadAddFramingValuesFromDB,
         [&](bool saved) {
             output(saved);
             text("tfFramingThickness", saved ? "14" : "3");
             text("tfFramingInset", saved ? "6" : "0");
             pick("pubFramingType", saved ? 1 : 0);
             pick("pubFramingRenderMethod", saved ? 4 : 0);
             text("tfFramingOpacity", saved ? "70" : "100");
             text("tfFramingHEXvalue", saved ? "102030" : "FFFFFF");
             setColor(control("myNSColorWellObjFraming"), saved ? QColor(16, 32, 48) : QColor(Qt::white));
             pick("pubFramingGradientAngle", saved ? 3 : 0);
             check("cbFramingGradient", saved);
         }},
        {3, &cPresetManager::addRoundingsValuesToDB, &cPresetManager::loadAddRoundingsValuesFromDB,
         [&](bool saved) {
             output(saved);
             pick("pubRCType", saved ? 0 : 2);
             text("tfRCDiameter", saved ? "44" : "10");
             text("tfRCBorderWidth", saved ? "5" : "1");
             pick("pubRCBorderPos", saved ? 1 : 0);
             text("tfRCBackgroundHexColor", saved ? "00FF00" : "000000");
             text("tfRCBorderHexColor", saved ? "0000FF" : "000000");
             setColor(control("cwRCBackgroundColor"), saved ? QColor(0, 255, 0) : QColor(Qt::black));
             setColor(control("cwRCBorderColor"), saved ? QColor(0, 0, 255) : QColor(Qt::black));
             check("cbRCBackgroundColor", saved);
             check("cbRCBorderColor", saved);
             pick("pubRCGradientAngle", saved ? 2 : 0);
             check("cbRCGradient", saved);
             text("tfRCOpacity", saved ? "55" : "100");
             text("tfRCEnlargeCanvas", saved ? "8" : "0");
         }},
    };
    for (const Function& function : functions) {
        SCOPED_TRACE(function.menu);
        chooseEdit(function.menu);
        function.set(true);
        // Snapshots of the three settings objects the panels produce, taken before saving and
        // compared after loading.
        const korv::TintSettings tint = nib->imageHandling.panelTint();
        const korv::FramingSettings framing = nib->imageHandling.panelFraming();
        const korv::RoundingSettings roundings = nib->imageHandling.panelRoundings();
        // The shared output controls are compared by their text and item titles.
        const QStringList shared{stringValue(gui().tfImageDestinationFolder), titleOfSelectedItem(control("pubFileType")),
                                 titleOfSelectedItem(control("pubJPEGCompressionLevel")),
                                 titleOfSelectedItem(control("pubPhotoOrientation"))};
        const cPresetManager::Row saved = saveAndRead(function.saver);
        ASSERT_FALSE(saved.isEmpty());
        function.set(false);
        // Guards the test itself: if set(false) did not change any setting, the restore checks
        // below would prove nothing.
        ASSERT_FALSE(nib->imageHandling.panelTint() == tint && nib->imageHandling.panelFraming() == framing
                     && nib->imageHandling.panelRoundings() == roundings);
        (presets().*function.loader)(saved);
        EXPECT_TRUE(nib->imageHandling.panelTint() == tint);
        EXPECT_TRUE(nib->imageHandling.panelFraming() == framing);
        EXPECT_TRUE(nib->imageHandling.panelRoundings() == roundings);
        EXPECT_EQ((QStringList{stringValue(gui().tfImageDestinationFolder), titleOfSelectedItem(control("pubFileType")),
                               titleOfSelectedItem(control("pubJPEGCompressionLevel")),
                               titleOfSelectedItem(control("pubPhotoOrientation"))}),
                  shared);
    }
    EXPECT_EQ(takeAlert(), QString());
}

// Applying a row that has unusable values sets every usable column, leaves each bad control as it
// was, and lists those controls in the alert.
TEST_F(PresetRows, ARowAppliedInPartSetsTheRestAndNamesWhatItLeft)
{
    // A row as another program might have left it: a colour that is no archive, a destination
    // that was deleted, an index the pop-up lacks.
    const QString gone = root() + QStringLiteral("/gone");
    ASSERT_TRUE(QDir().mkpath(gone));
    const QString goneText = korv::presets::presetBookmarkString(gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    // Index 0 holds the name, 1 the process and 2 the action; field n then sits at index n,
    // because the padding starts at 3.
    QStringList values{QStringLiteral("Odd"), QStringLiteral("addTint"), QStringLiteral("Edit")};
    for (int field = 3; field < dbViewController::kFieldCount; ++field)
        values << QString();
    values[3] = goneText;
    // 77 is a valid opacity and must be applied. 42 is a render method index the pop-up lacks, and
    // "garbage" is not a colour.
    values[6] = QStringLiteral("77");
    values[7] = QStringLiteral("42");
    values[20] = QStringLiteral("garbage");
    ASSERT_TRUE(dbViewController().insertSortingPresetToDB01(values));

    chooseEdit(1);
    // Known values go into the three controls with bad columns, so the checks below can show they
    // were kept.
    gui().tfImageDestinationFolder->setText(output());
    selectItemAtIndex(control("pubAddTintRenderMethod"), 1);
    setColor(control("cwAddTint"), QColor(9, 8, 7));
    openSheet();
    ASSERT_EQ(listed(), QStringList{QStringLiteral("Odd")});
    apply(0);
    EXPECT_EQ(stringValue(control("tfAddTintOpacity")), "77");
    EXPECT_EQ(stringValue(gui().tfImageDestinationFolder), output());
    EXPECT_EQ(color(control("cwAddTint")), QColor(9, 8, 7));
    EXPECT_EQ(indexOfSelectedItem(control("pubAddTintRenderMethod")), 1);
    const QString alert = takeAlert();
    // The alert opens with the partial-apply line, then names the preset in quotes and each
    // control it left out.
    EXPECT_TRUE(alert.startsWith(QLatin1String("Preset applied in part.\n"))) << alert.toStdString();
    for (const char* named : {"\"Odd\"", "cwAddTint", "tfImageDestinationFolder", "pubAddTintRenderMethod"})
        EXPECT_TRUE(alert.contains(QLatin1String(named))) << named << "\n" << alert.toStdString();
    // Empty columns say nothing.
    EXPECT_FALSE(alert.contains(QLatin1String("myNSColorWellObjFraming")));
    EXPECT_FALSE(alert.contains(QLatin1String("pubAddTintAngle")));
}

// Rows kept while the "%" tab offered three choices hold indexes 0 to 2, which drew a strip of
// the width, a strip of the height and the width with equal margins; they draw the same areas.
TEST_F(PresetRows, ATintRowKeptWithTheThreePercentageChoicesDrawsAsItDid)
{
    // Rows saved with a percentage orientation of 0 to 2 must still draw the same areas on a flat
    // grey 400 × 300 image. The expected areas are 50 % of each side: width 200 with full height
    // 300, height 150 with full width 400, and for the same-margins cases 300 − 200 = 100 high or
    // 400 − 150 = 250 wide.
    const QString photo = root() + QStringLiteral("/grey.png");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("xc:rgb(128,128,128)"), photo});
    const struct {
        const char* stored;
        const char* title;
        QRect area;  // 50 % on 400 × 300 from the top left
    } cases[] = {
        {"0", "Width, full height", QRect(0, 0, 200, 300)},
        {"1", "Height, full width", QRect(0, 0, 400, 150)},
        {"2", "Width, same margins", QRect(0, 0, 200, 100)},
        {"3", "Height, same margins", QRect(0, 0, 250, 150)},
        {"4", "Width and height", QRect(0, 0, 200, 150)},
    };
    chooseEdit(1);
    for (const auto& c : cases) {
        // Each row is named after its stored index, so the case can be found again by name.
        QStringList values{QLatin1String(c.stored), QStringLiteral("addTint"), QStringLiteral("Edit")};
        for (int field = 3; field < dbViewController::kFieldCount; ++field)
            values << QString();
        // The row sets opacity 100, field 8 to "0", a 50 % size, the orientation index and the "%"
        // tab.
        values[6] = QStringLiteral("100");
        values[8] = QStringLiteral("0");
        values[16] = QStringLiteral("50");
        values[17] = QLatin1String(c.stored);
        values[19] = QStringLiteral("%");
        ASSERT_TRUE(dbViewController().insertSortingPresetToDB01(values));
    }
    openSheet();
    ASSERT_EQ(listed().size(), 5);
    for (int row = 0; row < 5; ++row) {
        apply(row);
        // The sheet's order need not follow the order of insertion, so each case is looked up by
        // the listed name.
        const QString name = listed().at(row);
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const auto& k) { return name == QLatin1String(k.stored); });
        ASSERT_NE(c, std::end(cases)) << name.toStdString();
        SCOPED_TRACE(c->title);
        EXPECT_EQ(titleOfSelectedItem(control("pubAddTintPercentageOrient")), QLatin1String(c->title));
        const QImage drawn = nib->imageHandling.addTintToImage2Preview(photo).toQImage();
        QRect area;
        // Tinted pixels are those whose blue exceeds red by more than 40; on the grey image red
        // and blue start equal, so their bounding rectangle is the drawn area.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qBlue(drawn.pixel(x, y)) - qRed(drawn.pixel(x, y)) > 40)
                    area |= QRect(x, y, 1, 1);
        EXPECT_EQ(area, c->area);
    }
    closeSheet();
    EXPECT_EQ(takeAlert(), QString());
}

// A colour in the earlier stored layout applies without an alert. An oversized colour, text or
// index is left out, and the control it was meant for is named in the alert.
TEST_F(PresetRows, AColourOfEitherLayoutIsAppliedAndAValueTooLongForItsControlIsLeftOut)
{
    // A tint row per case, as an earlier build or a damaged file left it; the control each
    // value goes to shows (9, 8, 7), "5" or item 1 before, and keeps it when the value is left out.
    const QString earlierLayout = QString::fromLatin1(
        QByteArray::fromHex("040b73747265616d747970656481e80384014084848407"
                            "4e534172726179008484084e534f626a6563740085840169039284848408"
                            "4e534e756d626572008484074e5356616c75650094840" "12a840166"
                            "9983cdcc4c3e8692849698999983cdcccc3e86928496989999839a99193f8686")
            .toBase64());
    struct Case {
        const char* name;
        int field;
        QString stored;
        const char* leftOut;  // the control named in the alert; null: applied
    };
    const QList<Case> cases{
        {"Earlier", 20, earlierLayout, nullptr},
        {"Huge colour", 20, QString(50'000'000, QLatin1Char('A')), "cwAddTint: the stored colour does not decode"},
        {"Huge text", 6, QString(100'000, QLatin1Char('7')), "tfAddTintOpacity: the stored value is too long"},
        {"Huge index", 7, QString(100, QLatin1Char('0')), "pubAddTintRenderMethod: the stored value is too long"},
    };
    for (const Case& c : cases) {
        QStringList values{QLatin1String(c.name), QStringLiteral("addTint"), QStringLiteral("Edit")};
        for (int field = 3; field < dbViewController::kFieldCount; ++field)
            values << QString();
        // Every case fills just one column and leaves all the others empty.
        values[c.field] = c.stored;
        ASSERT_TRUE(dbViewController().insertSortingPresetToDB01(values));
    }

    chooseEdit(1);
    openSheet();
    for (int index = 0; index < cases.size(); ++index) {
        const Case& c = cases.at(index);
        SCOPED_TRACE(c.name);
        // The three controls are reset before each apply, so a kept value proves that case's value
        // was left out.
        setColor(control("cwAddTint"), QColor(9, 8, 7));
        setStringValue(control("tfAddTintOpacity"), QStringLiteral("5"));
        selectItemAtIndex(control("pubAddTintRenderMethod"), 1);
        apply(index);
        const QString alert = takeAlert();
        if (!c.leftOut) {
            EXPECT_EQ(alert, QString());
            // The earlier-layout colour must arrive with the RGB values the test expects.
            EXPECT_EQ(color(control("cwAddTint")).rgba64(), QColor::fromRgbF(0.2f, 0.4f, 0.6f).rgba64());
            continue;
        }
        EXPECT_TRUE(alert.startsWith(QLatin1String("Preset applied in part.\n"))) << alert.left(300).toStdString();
        EXPECT_TRUE(alert.contains(QLatin1String(c.leftOut))) << alert.left(300).toStdString();
        // The case's field decides which control must still hold its reset value.
        if (c.field == 20)
            EXPECT_EQ(color(control("cwAddTint")), QColor(9, 8, 7));
        else if (c.field == 6)
            EXPECT_EQ(stringValue(control("tfAddTintOpacity")), QStringLiteral("5"));
        else
            EXPECT_EQ(indexOfSelectedItem(control("pubAddTintRenderMethod")), 1);
    }
}

// Settings entered through the controls, a run into folder A, then a preset saved. After every
// value is changed and the preset applied, a run into B must give the same pages.
TEST_F(PresetRows, APresetBringsBackTheRunItWasSavedFrom)
{
    const QString folderA = root() + QStringLiteral("/A/");
    const QString folderB = root() + QStringLiteral("/B/");
    ASSERT_TRUE(QDir().mkpath(folderA) && QDir().mkpath(folderB));
    for (const char* name : {"a.jpg", "b.jpg"})
        korv::test::makeCameraJpeg(photos() + QLatin1String(name), 320, 240);
    addPhotos({photos() + "a.jpg", photos() + "b.jpg"});

    // The tint as a person sets it, and a run into A.
    chooseEdit(1);
    // The first run writes JPEG files into folder A.
    setOutput(folderA, QStringLiteral("jpeg"));
    type(qobject_cast<QLineEdit*>(control("tfAddTintOpacity")), QStringLiteral("40"));
    pick(qobject_cast<QComboBox*>(control("pubAddTintRenderMethod")), QStringLiteral("Multiply"));
    click(qobject_cast<QAbstractButton*>(control("cbAddTintDuoTone")));
    type(qobject_cast<QLineEdit*>(control("tfAddTintWidth")), QStringLiteral("200"));
    type(qobject_cast<QLineEdit*>(control("tfAddTintHeight")), QStringLiteral("100"));
    process();
    ASSERT_EQ(QDir(folderA).entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));

    openSheet();
    add(QStringLiteral("Evening"));
    closeSheet();
    // The saved row holds the typed opacity in field 6 and the ticked duo-tone box as "1" in field
    // 11.
    EXPECT_EQ(stored(QStringLiteral("SELECT NameOfPreset, Process, Action, StrField6, StrField11 FROM Presets")),
              (QList<QStringList>{{QStringLiteral("Evening"), QStringLiteral("addTint"), QStringLiteral("Edit"),
                                             QStringLiteral("40"), QStringLiteral("1")}}));

    // Every value changed, then the preset applied.
    type(qobject_cast<QLineEdit*>(control("tfAddTintOpacity")), QStringLiteral("90"));
    // The next blend mode by the arrow key: typed titles would join the search typed before.
    auto* blend = qobject_cast<QComboBox*>(control("pubAddTintRenderMethod"));
    QTest::keyClick(blend, Qt::Key_Down);
    ASSERT_EQ(blend->currentText(), QStringLiteral("Overlay"));
    click(qobject_cast<QAbstractButton*>(control("cbAddTintDuoTone")));
    type(qobject_cast<QLineEdit*>(control("tfAddTintWidth")), QStringLiteral("50"));
    type(qobject_cast<QLineEdit*>(control("tfAddTintHeight")), QStringLiteral("60"));
    type(gui().tfImageDestinationFolder, folderB);
    openSheet();
    apply(0);
    // Applying the preset also brings back folder A as the destination, as a canonical path with a
    // trailing slash.
    EXPECT_EQ(stringValue(gui().tfImageDestinationFolder), QDir(folderA).canonicalPath() + QLatin1Char('/'));
    closeSheet();
    EXPECT_FALSE(sheetShown());

    // The next folder dialog answers with B, so the destination is changed through the button as a
    // person would change it.
    panels->answer({folderB});
    click(gui().btnChooseDestination);
    process();
    ASSERT_EQ(QDir(folderB).entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));
    // Equal page digests show that the preset restored every setting that affects the output.
    for (const char* name : {"a.jpg", "b.jpg"})
        EXPECT_EQ(korv::test::pageDigests(folderB + QLatin1String(name)),
                  korv::test::pageDigests(folderA + QLatin1String(name)))
            << name;
    EXPECT_EQ(takeAlert().contains(QLatin1String("Preset")), false);
}

// Resize and filter presets, each saved after a run into its own A folder, must reproduce that run
// into B after their values are changed.
TEST_F(PresetRows, ResizeAndFilterPresetsBringBackTheirRuns)
{
    for (const char* name : {"a.jpg", "b.jpg"})
        korv::test::makeCameraJpeg(photos() + QLatin1String(name), 320, 240);
    addPhotos({photos() + "a.jpg", photos() + "b.jpg"});
    const auto field = [this](const char* name) { return qobject_cast<QLineEdit*>(control(name)); };
    const auto popUp = [this](const char* name) { return qobject_cast<QComboBox*>(control(name)); };

    struct Function {
        const char* name;
        int menu;
        // menu is the number passed to chooseEdit; set gives the values of the first run, and
        // change alters every value that was stored.
        std::function<void()> set;     // the values of the first run
        std::function<void()> change;  // every stored value changed
    };
    const QList<Function> functions{
        {"resize", 8,
         [&] {
             type(field("tfScaleMaxVal"), QStringLiteral("160"));
             // The scale type is picked by the title of item 1.
             pick(popUp("pubScaleMaxType"), popUp("pubScaleMaxType")->itemText(1));
         },
         [&] {
             type(field("tfScaleMaxVal"), QStringLiteral("90"));
             // The arrow key moves the selection to the next item, so typed titles do not join an
             // earlier search.
             QTest::keyClick(popUp("pubScaleMaxType"), Qt::Key_Down);
         }},
        {"filters", 7,
         [&] {
             pick(popUp("pubFilterColorConvFilter"), QStringLiteral("Dot screen on mono"));
             type(field("tfFilterColorConvWidth"), QStringLiteral("12"));
             QTest::keyClick(popUp("pubFilterColorConvSharpness"), Qt::Key_Down);
             click(qobject_cast<QAbstractButton*>(control("cbFilterColorConvMask")));
         },
         [&] {
             type(field("tfFilterColorConvWidth"), QStringLiteral("40"));
             click(qobject_cast<QAbstractButton*>(control("cbFilterColorConvMask")));
         }},
    };
    for (const Function& function : functions) {
        SCOPED_TRACE(function.name);
        // Each function gets its own folders, so the files one run writes are not counted for the
        // other.
        const QString folderA = root() + QStringLiteral("/%1-A/").arg(QLatin1String(function.name));
        const QString folderB = root() + QStringLiteral("/%1-B/").arg(QLatin1String(function.name));
        ASSERT_TRUE(QDir().mkpath(folderA) && QDir().mkpath(folderB));
        chooseEdit(function.menu);
        setOutput(folderA, QStringLiteral("jpeg"));
        function.set();
        process();
        ASSERT_EQ(QDir(folderA).entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));

        openSheet();
        add(QStringLiteral("Kept"));
        closeSheet();
        function.change();
        type(gui().tfImageDestinationFolder, folderB);
        openSheet();
        apply(0);
        // Applying the preset puts folder A back in the destination field, replacing the B that
        // was just typed.
        EXPECT_EQ(stringValue(gui().tfImageDestinationFolder), QDir(folderA).canonicalPath() + QLatin1Char('/'));
        closeSheet();

        panels->answer({folderB});
        click(gui().btnChooseDestination);
        process();
        ASSERT_EQ(QDir(folderB).entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));
        for (const char* name : {"a.jpg", "b.jpg"})
            EXPECT_EQ(korv::test::pageDigests(folderB + QLatin1String(name)),
                      korv::test::pageDigests(folderA + QLatin1String(name)))
                << name;
    }
}
