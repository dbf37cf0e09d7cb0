// The profile, rotation, resize and crop rows: the columns each type keeps, the sub-panel the
// loader shows, and the controls that follow.
#include "PresetsTestSupport.h"

#include "platform/ui/PanelContainer.h"

#include <QComboBox>
#include <QLabel>

using korv::test::PresetsWindow;
using namespace korv::platform;

namespace {

// Fixture over PresetsWindow with helpers that save a row through a chosen preset-manager method
// and read it back, list the plain sub-panels a container shows, and set or read a control's text
// by object name.
class PresetEditRows : public PresetsWindow {
protected:
    // Names the preset "row", runs the given saver and returns the row whose ID is that of the
    // last arranged preset; the saver's returned text is not used, and callers detect a failed
    // save by an empty Row.
    cPresetManager::Row save(QString (cPresetManager::*saver)())
    {
        setStringValue(presets().tfInputPDM, QStringLiteral("row"));
        (presets().*saver)();
        const QList<QVariantMap> rows = presets().thePresetsData.arrangedObjects();
        // With nothing arranged, rows.last() would be undefined, so an empty Row is returned
        // instead of reading the database.
        if (rows.isEmpty())
            return {};
        return dbViewController().getPresetWithID(rows.last().value(QStringLiteral("ID")).toLongLong());
    }
    // The sub-panels (plain widgets) a container shows.
    QStringList subPanels(const char* container)
    {
        QStringList names;
        // Only panels whose exact class is QWidget count, so a subclass such as a QLabel placed
        // straight into the container is left out of the names.
        for (QWidget* panel : qobject_cast<PanelContainer*>(control(container))->shownPanels())
            if (QLatin1String(panel->metaObject()->className()) == QLatin1String("QWidget"))
                names << panel->objectName();
        return names;
    }
    void text(const char* name, const char* value) { setStringValue(control(name), QLatin1String(value)); }
    QString text(const char* name) { return stringValue(control(name)); }
};

}  // namespace

// A resize row of type 0 keeps only the maximum-size columns and a row of type 1 only the
// fixed-size ones; loading either one shows the matching sub-panel and leaves the other type's
// controls as they were.
TEST_F(PresetEditRows, AResizeRowKeepsOnlyTheValuesOfItsType)
{
    chooseEdit(8);
    auto* container = qobject_cast<PanelContainer*>(control("qvVCUiResizeMainView"));
    ASSERT_NE(container, nullptr);
    // The label placed directly must survive every load; the last check finds it among shownPanels
    // even though subPanels filters it out by class.
    auto* label = new QLabel(QStringLiteral("placed directly"));
    container->placePanel(label);

    selectItemAtIndex(control("pubScaleType"), 0);
    selectItemAtIndex(control("pubScaleMaxType"), 2);
    text("tfScaleMaxVal", "640");
    text("tfScaleFixWidth", "11");
    text("tfScaleFixHeight", "12");
    setState(control("cbScaleAspectRatio"), 1);
    // Type 0 with maximum type 2 and value 640 stores "0" in StrField7, "2" and "640" in 8 and 9,
    // and leaves 4 to 6 empty although the fixed controls hold 11, 12 and 1.
    const cPresetManager::Row one = save(&cPresetManager::addResizePhotosValuesToDB);
    EXPECT_EQ((QStringList{one.value("StrField4"), one.value("StrField5"), one.value("StrField6"), one.value("StrField7"),
                           one.value("StrField8"), one.value("StrField9")}),
              (QStringList{"", "", "", "0", "2", "640"}));
    selectItemAtIndex(control("pubScaleType"), 1);
    // Switching to type 1 gives the opposite split: "11", "12", "1" in 4 to 6, the type "1" in 7,
    // and empty maximum columns.
    const cPresetManager::Row fixed = save(&cPresetManager::addResizePhotosValuesToDB);
    EXPECT_EQ((QStringList{fixed.value("StrField4"), fixed.value("StrField5"), fixed.value("StrField6"),
                           fixed.value("StrField7"), fixed.value("StrField8"), fixed.value("StrField9")}),
              (QStringList{"11", "12", "1", "1", "", ""}));

    // Each row shows its sub-panel and touches only its own values, twice in a row too.
    text("tfScaleFixWidth", "99");
    // Both values change after saving, so a load that wrote the other type's columns would show
    // up: the maximum row must restore 640 yet keep 99 in the fixed width.
    text("tfScaleMaxVal", "7");
    // Loading the same row twice must give the same panel, selection and container height, the
    // height matching the current panel's size hint.
    for (int pass = 0; pass < 2; ++pass) {
        presets().loadAddResizePhotosValuesFromDB(one);
        EXPECT_EQ(subPanels("qvVCUiResizeMainView"), QStringList{QStringLiteral("qvVCUiScaleMaxView")});
        EXPECT_EQ(indexOfSelectedItem(control("pubScaleType")), 0);
        EXPECT_EQ(text("tfScaleMaxVal"), "640");
        EXPECT_EQ(text("tfScaleFixWidth"), "99");
        EXPECT_EQ(container->height(), container->currentPanel()->sizeHint().height());
    }
    text("tfScaleMaxVal", "7");
    // The fixed row restores width 11 but leaves tfScaleMaxVal at the 7 typed just before.
    presets().loadAddResizePhotosValuesFromDB(fixed);
    EXPECT_EQ(subPanels("qvVCUiResizeMainView"), QStringList{QStringLiteral("qvVCUiScaleFixView")});
    EXPECT_EQ(text("tfScaleFixWidth"), "11");
    EXPECT_EQ(text("tfScaleMaxVal"), "7");
    EXPECT_TRUE(container->shownPanels().contains(label));
}

// Crop type 2 stores position segment 5 in StrField4, cut-off 25 in 9 and the type in 10, while
// width and height columns 7 and 8 stay empty though the controls hold 300 and 200.
TEST_F(PresetEditRows, ACropRowKeepsOnlyTheValuesOfItsType)
{
    chooseEdit(9);
    selectItemAtIndex(control("pubCropType"), 2);
    selectSegment(control("scCropPosition"), 5);
    text("tfXcropOffset", "3");
    text("tfYcropOffset", "4");
    text("tfCropWidth", "300");
    text("tfCropHeight", "200");
    text("tfCropCutOff", "25");
    const cPresetManager::Row cut = save(&cPresetManager::addCropPhotosValuesToDB);
    EXPECT_EQ((QStringList{cut.value("StrField4"), cut.value("StrField7"), cut.value("StrField8"), cut.value("StrField9"),
                           cut.value("StrField10")}),
              (QStringList{"5", "", "", "25", "2"}));

    // Type, position, width and cut-off are changed before loading; the row restores type 2,
    // segment 5 and 25, leaves width at 1, and height is still the 200 typed earlier since the row
    // carries none.
    selectItemAtIndex(control("pubCropType"), 0);
    selectSegment(control("scCropPosition"), 0);
    text("tfCropWidth", "1");
    text("tfCropCutOff", "1");
    presets().loadAddCropPhotosValuesFromDB(cut);
    EXPECT_EQ(subPanels("qvVCUiCropTypeView"), QStringList{QStringLiteral("qvVCUiCropMinusView")});
    EXPECT_EQ(indexOfSelectedItem(control("pubCropType")), 2);
    EXPECT_EQ(selectedSegment(control("scCropPosition")), 5);
    EXPECT_EQ(text("tfCropCutOff"), "25");
    EXPECT_EQ(text("tfCropWidth"), "1");
    EXPECT_EQ(text("tfCropHeight"), "200");
}

// StrField7 is the background state: only "1" enables the three background controls. The well is
// set to blue first, so red after each load shows the colour is rebuilt from StrField5's hex text
// whatever the state.
TEST_F(PresetEditRows, ARotationRowRebuildsItsColourFromTheHexText)
{
    chooseEdit(6);
    struct Case {
        const char* state;
        bool enabled;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"-1", false}}) {
        SCOPED_TRACE(c.state);
        setColor(control("cwRotationBackgroundColor"), Qt::blue);
        presets().loadAddRotatePhotosValuesFromDB(
            {{"StrField5", "FF0000"}, {"StrField7", QLatin1String(c.state)}, {"StrField4", "12.5"}});
        for (const char* name : {"tfRotationEnlargeCanvas", "tfRotationBackgroundHexColor", "cwRotationBackgroundColor"})
            EXPECT_EQ(isEnabled(control(name)), c.enabled) << name;
        EXPECT_EQ(color(control("cwRotationBackgroundColor")), QColor(255, 0, 0));
        EXPECT_EQ(text("tfRotationAngle"), "12.5");
    }
}

// The row stores the profile's index in StrField5 and its title in StrField6; the title wins when
// the list still has it, and the index is used when the title is empty.
TEST_F(PresetEditRows, AProfileIsChosenByNameAndByPositionWhenTheListLacksIt)
{
    chooseEdit(4);
    auto* profiles = qobject_cast<QComboBox*>(control("pubInstalledICCProfiles"));
    ASSERT_NE(profiles, nullptr);
    removeAllItems(profiles);
    addItemsWithTitles(profiles, {"A", "B", "C"});
    selectItemAtIndex(profiles, 1);
    const cPresetManager::Row saved = save(&cPresetManager::addProfileConversionValuesToDB);
    EXPECT_EQ(saved.value("StrField5"), "1");
    EXPECT_EQ(saved.value("StrField6"), "B");

    removeAllItems(profiles);
    addItemsWithTitles(profiles, {"B", "C"});
    selectItemAtIndex(profiles, 1);
    // In the new list B, C with C selected, the title "B" is found at index 0, whereas the stored
    // index 1 would have picked C.
    presets().loadAddProfileConversionValuesFromDB(saved);
    EXPECT_EQ(profiles->currentText(), "B");

    cPresetManager::Row older = saved;
    older.insert("StrField6", QString());
    // With the title emptied the loader falls back to the stored index 1, which in the list B, C
    // is "C".
    presets().loadAddProfileConversionValuesFromDB(older);
    EXPECT_EQ(profiles->currentText(), "C");
}

// For each listed function: set the saved values, note what the engine reads from the panel, save,
// set other values, and check that loading the saved row brings back the same reading.
TEST_F(PresetEditRows, TheFourRowsBringBackEverySetting)
{
    struct Function {
        int menu;
        QString (cPresetManager::*saver)();
        void (cPresetManager::*loader)(const cPresetManager::Row&);
        std::function<void(bool)> set;  // true: the saved values; false: others
        std::function<QString()> settings;  // what the engine reads from the panel
    };
    const QList<Function> functions{
        {6, &cPresetManager::addRotatePhotosValuesToDB, &cPresetManager::loadAddRotatePhotosValuesFromDB,
         [this](bool saved) {
             text("tfRotationAngle", saved ? "33" : "0");
             text("tfRotationBackgroundHexColor", saved ? "10A0F0" : "FFFFFF");
             // The well is set along with the hex text so the engine reads one background colour
             // for each set of values.
             setColor(control("cwRotationBackgroundColor"), saved ? QColor(0x10, 0xa0, 0xf0) : QColor(Qt::white));
             text("tfRotationEnlargeCanvas", saved ? "20" : "0");
             setState(control("cbRotationBackgroundColor"), saved);
         },
         [this] {
             const korv::RotationSettings s = nib->imageHandling.panelRotation();
             return QStringLiteral("%1 %2 %3 %4").arg(s.degrees).arg(s.background).arg(s.backgroundColor.name()).arg(s.enlargement);
         }},
        {9, &cPresetManager::addCropPhotosValuesToDB, &cPresetManager::loadAddCropPhotosValuesFromDB,
         [this](bool saved) {
             // The crop type is 0 in both sets, so the two readings differ through position,
             // offsets and size alone.
             selectItemAtIndex(control("pubCropType"), 0);
             selectSegment(control("scCropPosition"), saved ? 8 : 0);
             text("tfXcropOffset", saved ? "5" : "0");
             text("tfYcropOffset", saved ? "6" : "0");
             text("tfCropWidth", saved ? "320" : "10");
             text("tfCropHeight", saved ? "200" : "10");
         },
         [this] {
             const korv::CropSettings s = nib->imageHandling.panelCrop();
             return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                 .arg(s.width).arg(s.height).arg(s.cutOff).arg(s.xOffset).arg(s.yOffset).arg(s.position).arg(s.cropType);
         }},
        {4, &cPresetManager::addProfileConversionValuesToDB, &cPresetManager::loadAddProfileConversionValuesFromDB,
         [this](bool saved) {
             // The saved set picks the last installed profile and the other the first; if the list
             // holds a single profile, intent 2 against 0 still tells them apart.
             selectItemAtIndex(control("pubInstalledICCProfiles"), saved ? numberOfItems(control("pubInstalledICCProfiles")) - 1 : 0);
             selectItemAtIndex(control("pubCPCRenderIntent"), saved ? 2 : 0);
         },
         [this] {
             const korv::ProfileSettings s = nib->colorConversions.panelProfile();
             return s.profile.name() + QLatin1Char(' ') + s.intent;
         }},
    };
    for (const Function& function : functions) {
        SCOPED_TRACE(function.menu);
        chooseEdit(function.menu);
        function.set(true);
        const QString before = function.settings();
        const cPresetManager::Row saved = save(function.saver);
        ASSERT_FALSE(saved.isEmpty());
        function.set(false);
        // Unless the other values read differently, the final comparison would pass without the
        // loader doing anything.
        ASSERT_NE(function.settings(), before);
        (presets().*function.loader)(saved);
        EXPECT_EQ(function.settings(), before);
    }
    // No alert may be raised by any of the round trips.
    EXPECT_EQ(takeAlert(), QString());
}
