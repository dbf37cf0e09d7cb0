// The filter row over every filter index: the columns each group keeps, the sub-panel and the
// enabled controls the loader sets, and stored indexes the pop-up lacks.
#include "PresetsTestSupport.h"

#include "engine/FilterSubPanels.h"
#include "platform/ui/PanelContainer.h"
#include "presets/PresetColor.h"

#include <QComboBox>

using korv::test::PresetsWindow;
using namespace korv::platform;

namespace {

// Every test starts from the filter editing view chosen in SetUp; save() and the loader work on
// the filter pop-up and its sub-panels through the presets controller.
class PresetFilterRow : public PresetsWindow {
protected:
    void SetUp() override
    {
        PresetsWindow::SetUp();
        chooseEdit(7);
    }
    QComboBox* filters() { return qobject_cast<QComboBox*>(control("pubFilterColorConvFilter")); }
    // Gives the object name of the first shown panel whose class is exactly QWidget, skipping
    // panels of any other class, or an empty string if there is none.
    QString subPanel()
    {
        auto* container = qobject_cast<PanelContainer*>(control("vwFiltersMainView"));
        for (QWidget* panel : container->shownPanels())
            if (QLatin1String(panel->metaObject()->className()) == QLatin1String("QWidget"))
                return panel->objectName();
        return {};
    }
    // Every control of the sub-panels set to the first or the second set of values.
    void setAll(bool first)
    {
        // Puts a into the named control for the first set of values and b for the second, so the
        // two sets never agree on a field.
        const auto put = [this, first](const char* name, const char* a, const char* b) {
            setStringValue(control(name), QLatin1String(first ? a : b));
        };
        put("tfFilterColorConvWidth", "31", "1");
        put("tfFilterCenterCircularWidth", "41", "2");
        put("tfFilterCenterCircularHeight", "42", "3");
        put("tfFilterLineScreenAngle", "17", "4");
        put("tfFilterBlurRadiusVal", "6", "5");
        put("tfFilterMonochromeHexColor", "AABBCC", "000000");
        put("tfFilterColorConvLevels", "5", "6");
        put("tfFilterUnsharpMaskRadius", "3", "7");
        selectItemAtIndex(control("pubFilterColorConvIntensity"), first ? 2 : 0);
        selectItemAtIndex(control("pubFilterMonochromeIntensity"), first ? 1 : 0);
        selectItemAtIndex(control("pubFilterUnsharpMaskIntensity"), first ? 2 : 0);
        setState(control("cbFilterColorConvMask"), first);
        setState(control("cbFilterColorConvInvert"), first);
        // The first colour has alpha 0.5; the saved and reloaded colour is expected back with
        // alpha 1.0.
        setColor(control("cwFilterMonochromeColor"),
                 first ? QColor::fromRgbF(0.2f, 0.6f, 0.8f, 0.5f) : QColor(Qt::black));
    }
    // Names the preset "filter", stores the filter row and reads back the last row in the presets
    // list by its ID; an empty list gives an empty Row, which the caller asserts against.
    cPresetManager::Row save()
    {
        setStringValue(presets().tfInputPDM, QStringLiteral("filter"));
        presets().addFilterPhotosValuesToDB();
        const QList<QVariantMap> rows = presets().thePresetsData.arrangedObjects();
        return rows.isEmpty() ? cPresetManager::Row()
                              : dbViewController().getPresetWithID(rows.last().value("ID").toLongLong());
    }
};

// Groups of filter indexes that share which of StrField4 to StrField10 the row keeps and which
// controls the loader enables.
enum class Group { None, Circular, Angled, Plain, Blur, Mono, MonoIntensity, Posterize, Sepia, Unsharp };

// For example, index 3 gives Circular, 11 gives Blur, and every index not listed (-1, 0 to 2, 16,
// 22 to 25) gives None.
Group groupOf(int index)
{
    switch (index) {
    case 3:
        return Group::Circular;
    case 4: case 5: case 6: case 7: case 10: case 14: case 19: case 20:
        return Group::Angled;
    case 8: case 9:
        return Group::Plain;
    case 11:
        return Group::Blur;
    case 12: case 13:
        return Group::Mono;
    case 15:
        return Group::MonoIntensity;
    case 17:
        return Group::Posterize;
    case 18:
        return Group::Sepia;
    case 21:
        return Group::Unsharp;
    default:
        return Group::None;
    }
}

}  // namespace

TEST_F(PresetFilterRow, EveryFilterIndexKeepsItsGroupAndShowsItsSubPanel)
{
    // The seven kept columns StrField4 to StrField10 for the screen groups, taken from the first
    // set of values.
    const QStringList screens{"31", "2", "41", "42", "17", "1", "1"};
    // Seven empty strings: the columns a group does not keep stay empty.
    const QStringList empty(7);
    // Runs from -1, no item selected, through 25, so the empty selection and indexes beyond those
    // grouped are covered.
    for (int index = -1; index < 26; ++index) {
        SCOPED_TRACE(index);
        setAll(true);
        selectItemAtIndex(filters(), index);
        const cPresetManager::Row row = save();
        ASSERT_FALSE(row.isEmpty());
        // StrField11 holds the index as decimal text, "-1" included.
        EXPECT_EQ(row.value("StrField11"), QString::number(index));
        QStringList kept;
        for (int field = 4; field <= 10; ++field)
            kept << row.value(QStringLiteral("StrField%1").arg(field));
        const Group group = groupOf(index);
        QStringList expected = empty;
        switch (group) {
        case Group::Circular: case Group::Angled: case Group::Plain:
            expected = screens;
            break;
        case Group::Blur:
            expected[0] = "6";
            break;
        // The first kept column is a colour archive whose exact text is not fixed, so it is
        // checked by decoding: the colour set with alpha 0.5 decodes opaque. "AABBCC" is the hex
        // field and "1" the intensity item chosen by setAll(true).
        case Group::Mono: case Group::MonoIntensity: {
            expected[0] = kept.value(0);
            expected[1] = "AABBCC";
            expected[2] = "1";
            const std::optional<QColor> colour = korv::presets::colorFromPresetString(kept.value(0));
            ASSERT_TRUE(colour);
            EXPECT_EQ(colour->rgba64(), QColor::fromRgbF(0.2f, 0.6f, 0.8f, 1.0f).rgba64());
            break;
        }
        case Group::Posterize:
            expected[0] = "5";
            break;
        case Group::Sepia:
            expected[0] = "2";
            break;
        // "3" is the unsharp radius and "2" the intensity item chosen by setAll(true).
        case Group::Unsharp:
            expected[0] = "3";
            expected[1] = "2";
            break;
        case Group::None:
            break;
        }
        EXPECT_EQ(kept, expected);

        // Applied over other values, with the Gaussian sub-panel shown.
        setAll(false);
        selectItemAtIndex(filters(), 0);
        selectItemAtIndex(filters(), 11);
        Q_EMIT filters()->activated(11);
        ASSERT_EQ(subPanel(), QStringLiteral("vwFiltersGaussianView"));
        // Simulation mode is switched on here so the check after the load shows the loader turns
        // it off.
        setState(control("cbWMSimulationMode"), 1);
        presets().loadAddFilterPhotosValuesFromDB(row);
        EXPECT_EQ(filters()->currentIndex(), index);
        EXPECT_EQ(state(control("cbWMSimulationMode")), 0);
        // An index without a sub-panel name leaves the Gaussian panel that was showing.
        const char* panel = korv::filterSubPanelName(korv::filterPanelOf(index));
        EXPECT_EQ(subPanel(), QLatin1String(panel ? panel : "vwFiltersGaussianView"));
        const auto enabled = [this](const char* name) { return isEnabled(control(name)); };
        switch (group) {
        case Group::Circular:
            EXPECT_TRUE(enabled("tfFilterCenterCircularWidth") && enabled("tfFilterCenterCircularHeight"));
            EXPECT_FALSE(enabled("tfFilterLineScreenAngle"));
            break;
        case Group::Angled:
            EXPECT_TRUE(enabled("tfFilterLineScreenAngle"));
            EXPECT_FALSE(enabled("tfFilterCenterCircularWidth") || enabled("tfFilterCenterCircularHeight"));
            break;
        case Group::Plain:
            EXPECT_FALSE(enabled("tfFilterLineScreenAngle") || enabled("tfFilterCenterCircularWidth"));
            break;
        case Group::Mono:
            EXPECT_TRUE(enabled("cwFilterMonochromeColor"));
            EXPECT_FALSE(enabled("pubFilterMonochromeIntensity"));
            break;
        case Group::MonoIntensity:
            EXPECT_TRUE(enabled("pubFilterMonochromeIntensity"));
            break;
        default:
            break;
        }
        if (group == Group::Circular || group == Group::Angled || group == Group::Plain) {
            EXPECT_TRUE(enabled("tfFilterColorConvWidth") && enabled("pubFilterColorConvSharpness")
                        && enabled("cbFilterColorConvInvert"));
            EXPECT_EQ(stringValue(control("tfFilterColorConvWidth")), "31");
            EXPECT_EQ(state(control("cbFilterColorConvMask")), 1);
        }
        if (group == Group::Blur) {
            EXPECT_EQ(stringValue(control("tfFilterBlurRadiusVal")), "6");
        }
        if (group == Group::Mono || group == Group::MonoIntensity) {
            EXPECT_EQ(color(control("cwFilterMonochromeColor")).rgba64(), QColor::fromRgbF(0.2f, 0.6f, 0.8f, 1.0f).rgba64());
        }
        // Indexes outside every group do not load the width, so it keeps the "1" from the second
        // set.
        if (group == Group::None) {
            EXPECT_EQ(stringValue(control("tfFilterColorConvWidth")), "1");
        }
    }
}

TEST_F(PresetFilterRow, ThePanelsOwnPopUpAndTheLoaderShowTheSameSubPanel)
{
    for (int index = 0; index < 26; ++index) {
        // Only indexes that name a sub-panel are compared.
        if (!korv::filterSubPanelName(korv::filterPanelOf(index)))
            continue;
        SCOPED_TRACE(index);
        selectItemAtIndex(filters(), index);
        Q_EMIT filters()->activated(index);
        const QString byHand = subPanel();
        // Index 0 is activated between the two ways, so the loader has to change the panel itself
        // rather than find it already showing.
        selectItemAtIndex(filters(), 0);
        Q_EMIT filters()->activated(0);
        // A row that holds only StrField11 is enough for the loader to choose the sub-panel.
        presets().loadAddFilterPhotosValuesFromDB({{"StrField11", QString::number(index)}});
        EXPECT_EQ(subPanel(), byHand);
    }
}

TEST_F(PresetFilterRow, AnIndexThePopUpLacksIsNamedAndChangesNothingElse)
{
    openSheet();
    for (const char* stored : {"99", "abc"}) {
        // Each row is named by its stored text, with "filters" and "Edit" as the next two fields,
        // every other field empty, and field 11 set to the stored text.
        QStringList values{QString::fromLatin1(stored), QStringLiteral("filters"), QStringLiteral("Edit")};
        for (int field = 3; field < dbViewController::kFieldCount; ++field)
            values << QString();
        values[11] = QLatin1String(stored);
        ASSERT_TRUE(dbViewController().insertSortingPresetToDB01(values));
    }
    closeSheet();
    selectItemAtIndex(filters(), 11);
    Q_EMIT filters()->activated(11);
    openSheet();
    // The sheet lists "99" before "abc", so index 0 and 1 below pick them in that order.
    ASSERT_EQ(listed(), (QStringList{"99", "abc"}));
    apply(0);
    // "99" is beyond the pop-up's items: the selection and the Gaussian panel stay, and the alert
    // names the pop-up.
    EXPECT_EQ(filters()->currentIndex(), 11);
    EXPECT_EQ(subPanel(), QStringLiteral("vwFiltersGaussianView"));
    const QString alert = takeAlert();
    EXPECT_TRUE(alert.contains(QLatin1String("pubFilterColorConvFilter"))) << alert.toStdString();
    apply(1);
    // "abc" is not a number and selects index 0 with no alert.
    EXPECT_EQ(filters()->currentIndex(), 0);
    EXPECT_EQ(takeAlert(), QString());
}
