// The option panel of the extension's static library, in its own view, driven by clicks and keys.

#include "photos-extension/KorvalumeForPhotos.h"
#include "photos-extension/PhotoEditingViewController.h"
#include "photos-extension/qvPEEuserInteraction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PanelContainer.h"
#include "support/InputSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace korv::platform;
using korv::test::click;
using korv::test::pick;

namespace {

// Each test gets a fresh controller, shows its view at 1000×900 and waits until the window is
// exposed, so clicks land on a live window and isVisible/isHidden reflect real state.
class OptionPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // problems() lists what the controller could not set up; any entry stops the test before
        // the view is shown, with all entries joined one per line in the failure message.
        ASSERT_TRUE(controller.problems().isEmpty()) << controller.problems().join(QLatin1Char('\n')).toStdString();
        controller.view()->resize(1000, 900);
        controller.view()->show();
        // qWaitForWindowExposed returns false if the window is not mapped within its timeout;
        // clicks and visibility checks before that would be meaningless.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.view()));
    }

    // The panels of the panels' class a container shows.
    static QList<QWidget*> panelsIn(PanelContainer* container)
    {
        QList<QWidget*> panels;
        // Only widgets whose exact class is plain QWidget count as panels; a QLabel or other
        // control placed in the same container is left out, which the label test below relies on.
        for (QWidget* shown : container->shownPanels())
            if (QLatin1String(shown->metaObject()->className()) == QLatin1String("QWidget"))
                panels << shown;
        return panels;
    }
    // The eight filter sub-panels, searched in this order by filterControl and filterValues.
    QList<QWidget*> filterPanels() const
    {
        return {ui.qvUiFilterCircularScreen, ui.qvUiFilterDotScreen, ui.qvUiFilterFabric, ui.qvUiFilterFabric23,
                ui.qvUiFilterLineScreen,     ui.qvUiFilterMonochrome, ui.qvUiFilterStroke, ui.qvUiFilterInstagramT1};
    }
    // A control of a filter sub-panel, shown or not.
    QObject* filterControl(const QString& name) const
    {
        // findChild searches recursively; the first panel holding a control of that name wins, and
        // a name found in none gives nullptr.
        for (QWidget* panel : filterPanels())
            if (QObject* control = panel->findChild<QObject*>(name))
                return control;
        return nullptr;
    }
    // Every value of the filter sub-panels' controls, by name.
    std::map<QString, QString> filterValues() const
    {
        std::map<QString, QString> values;
        for (QWidget* panel : filterPanels()) {
            for (QWidget* control : panel->findChildren<QWidget*>()) {
                // Unnamed widgets are skipped because the name is the map key; each value joins
                // the text and the selected index with a slash, so one map comparison covers both
                // text fields and pop-ups.
                if (!control->objectName().isEmpty())
                    values[control->objectName()] = stringValue(control) + QLatin1Char('/')
                                                    + QString::number(indexOfSelectedItem(control));
            }
        }
        return values;
    }

    // ui is declared after controller, so it is bound only once the controller is constructed;
    // swapping the two declarations would bind the reference to an unconstructed object.
    PhotoEditingViewController controller{KorvalumeForPhotos::identifier()};
    qvPEEuserInteraction& ui = controller.userInteraction();
};

TEST_F(OptionPanel, OpensOnTheFramingPanelAndTheCircularScreenWhichAreTheControllersOwnViews)
{
    // The controller's named views and the user interaction's are the same objects, so code using
    // either name reaches the same widgets.
    EXPECT_EQ(controller.qvVCUiFuncPropView, ui.qvUiFuncPropView);
    EXPECT_EQ(controller.qvVCUiFPFraming, ui.qvUiFPFraming);
    EXPECT_EQ(controller.qvVCUiFPFilters, ui.qvUiFilterPropView);
    EXPECT_EQ(controller.qvVCUiFilterCircularScreen, ui.qvUiFilterCircularScreen);
    EXPECT_EQ(controller.previewImageView, ui.ivUiPreview);
    // Exactly one panel in each container at start: framing among the functions, circular screen
    // among the filters.
    EXPECT_EQ(panelsIn(ui.qvUiFuncPropView), QList<QWidget*>{ui.qvUiFPFraming});
    EXPECT_EQ(panelsIn(ui.qvUiFilterPropView), QList<QWidget*>{ui.qvUiFilterCircularScreen});
    // Pop-ups of numbers: more sharpness items than the highest preset index, ten at least.
    for (QComboBox* popUp : {ui.pubScreenSharpness_circular, ui.pubScreenSharpness_dot, ui.pubScreenSharpness_fabric,
                             ui.pubScreenSharpness_fabric2, ui.pubScreenSharpness_line, ui.pubScreenSharpness_Stroke,
                             ui.pubMonochromeIntensity}) {
        EXPECT_GE(popUp->count(), 10) << popUp->objectName().toStdString();
        for (const QString& title : itemTitles(popUp)) {
            bool number = false;
            title.toDouble(&number);
            EXPECT_TRUE(number) << title.toStdString();
        }
    }
}

TEST_F(OptionPanel, EachChoiceOfFunctionLeavesExactlyItsPanelAndTheOthersLiveOnHidden)
{
    // Each case is a sequence of picks on the function pop-up; only the last pick decides the
    // expected panel, e.g. {0, 3, 2} ends on 2, rounded corners, and the earlier picks check that
    // panels shown before are taken out.
    const std::vector<std::pair<std::vector<int>, QWidget*>> cases{
        {{2, 0}, ui.qvUiFPFraming},
        {{1, 1}, ui.qvUiFPAddTint},
        {{3}, ui.qvUiFPFilters},
        {{0, 3, 2}, ui.qvUiFPRoundedCorners},
    };
    for (const auto& [choices, expected] : cases) {
        for (int choice : choices)
            pick(ui.qvUiFunctionType, choice);
        EXPECT_EQ(panelsIn(ui.qvUiFuncPropView), QList<QWidget*>{expected}) << expected->objectName().toStdString();
        for (QWidget* panel : {ui.qvUiFPFraming, ui.qvUiFPAddTint, ui.qvUiFPRoundedCorners, ui.qvUiFPFilters}) {
            if (panel != expected) {
                // The other panels must be hidden, not deleted: the container keeps them for the
                // next swap.
                EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
            }
        }
    }
}

TEST_F(OptionPanel, ALabelPlacedInAContainerStaysThroughEverySwapAndNoSelectionEmptiesTheContainer)
{
    auto* label = new QLabel(QStringLiteral("kept"));
    // The label is a QLabel, so panelsIn ignores it; only shownPanels() sees it.
    ui.qvUiFuncPropView->placePanel(label);
    // QPointer turns null if the framing panel is deleted, which the last check uses.
    QPointer<QWidget> framing = ui.qvUiFPFraming;
    pick(ui.qvUiFunctionType, 2);
    pick(ui.qvUiFunctionType, 0);
    EXPECT_TRUE(ui.qvUiFuncPropView->shownPanels().contains(label));

    // Index -1 clears the selection; a selection set from code runs no action (see the last test),
    // so the handler is called by hand with the pop-up as its sender.
    selectItemAtIndex(ui.qvUiFunctionType, -1);
    ui.hChooseFunction(ui.qvUiFunctionType);
    // With nothing chosen no panel is left, yet the label stays and the framing panel still
    // exists.
    EXPECT_TRUE(panelsIn(ui.qvUiFuncPropView).isEmpty());
    EXPECT_TRUE(ui.qvUiFuncPropView->shownPanels().contains(label));
    EXPECT_FALSE(framing.isNull());
}

TEST_F(OptionPanel, ChoosingAFilterShowsItsSubPanelAndWritesItsPresetsOverWhatWasTyped)
{
    struct Row {
        int item;
        QWidget* panel;
        std::map<QString, QString> values;  // text, "#index" of a pop-up, or a check box state
    };
    // Items 1, 2 and 3 share the dot-screen panel with different presets; item 1 comes again after
    // 2 to show its own presets return. Items 8, 11 and 12 have no presets, and their rows check
    // that picking them changes nothing.
    const std::vector<Row> rows{
        {0, ui.qvUiFilterCircularScreen,
         {{"tfScreenSize_circular", "25"}, {"pubScreenSharpness_circular", "#7"}, {"tfScreenCenterWidth_circular", "50"},
          {"tfScreenCenterHeight_circular", "50"}, {"cbScreenMask_circular", "1"}, {"cbScreenInvert_circular", "0"}}},
        {1, ui.qvUiFilterDotScreen,
         {{"tfScreenSize_dot", "25"}, {"pubScreenSharpness_dot", "#7"}, {"tfScreenAngle_dot", "22"},
          {"cbScreenMask_dot", "1"}, {"cbScreenInvert_dot", "0"}}},
        {2, ui.qvUiFilterDotScreen,
         {{"tfScreenSize_dot", "50"}, {"pubScreenSharpness_dot", "#4"}, {"tfScreenAngle_dot", "22"},
          {"cbScreenMask_dot", "1"}, {"cbScreenInvert_dot", "1"}}},
        {1, ui.qvUiFilterDotScreen,
         {{"tfScreenSize_dot", "25"}, {"pubScreenSharpness_dot", "#7"}, {"tfScreenAngle_dot", "22"},
          {"cbScreenMask_dot", "1"}, {"cbScreenInvert_dot", "0"}}},
        {3, ui.qvUiFilterDotScreen,
         {{"tfScreenSize_dot", "25"}, {"pubScreenSharpness_dot", "#8"}, {"tfScreenAngle_dot", "22"},
          {"cbScreenMask_dot", "1"}, {"cbScreenInvert_dot", "0"}}},
        {4, ui.qvUiFilterFabric,
         {{"tfScreenSize_fabric", "25"}, {"pubScreenSharpness_fabric", "#9"}, {"tfScreenAngle_fabric", "22"},
          {"cbScreenInvert_fabric", "0"}}},
        {5, ui.qvUiFilterFabric23,
         {{"tfScreenSize_fabric2", "10"}, {"pubScreenSharpness_fabric2", "#9"}, {"cbScreenInvert_fabric2", "0"}}},
        {6, ui.qvUiFilterFabric23,
         {{"tfScreenSize_fabric2", "2"}, {"pubScreenSharpness_fabric2", "#9"}, {"cbScreenInvert_fabric2", "0"}}},
        {7, ui.qvUiFilterLineScreen,
         {{"tfScreenSize_line", "25"}, {"pubScreenSharpness_line", "#7"}, {"tfScreenAngle_line", "22"},
          {"cbScreenMask_line", "1"}, {"cbScreenInvert_line", "0"}}},
        {8, ui.qvUiFilterMonochrome, {}},
        {9, ui.qvUiFilterStroke,
         {{"tfScreenSize_Stroke", "50"}, {"pubScreenSharpness_Stroke", "#4"}, {"tfScreenAngle_stroke", "22"},
          {"cbScreenInvert_stroke", "1"}}},
        {10, ui.qvUiFilterStroke,
         {{"tfScreenSize_Stroke", "25"}, {"pubScreenSharpness_Stroke", "#7"}, {"tfScreenAngle_stroke", "22"},
          {"cbScreenMask_stroke", "1"}, {"cbScreenInvert_stroke", "0"}}},
        {11, ui.qvUiFilterInstagramT1, {}},
        {12, ui.qvUiFilterInstagramT1, {}},
    };
    // Filters must be the chosen function first, so the filter pop-up and its sub-panels are in
    // the view.
    pick(ui.qvUiFunctionType, 3);
    for (const Row& row : rows) {
        // What a person typed before: replaced by the presets, whatever it was.
        for (const auto& [name, value] : row.values) {
            QObject* control = filterControl(name);
            ASSERT_NE(control, nullptr) << name.toStdString();
            // Every control is first set away from its preset: pop-ups to index 1, which no preset
            // uses (7, 4, 8, 9), check boxes to the opposite state, text to "99", which no preset
            // holds; so a match afterwards can only come from the pick.
            if (value.startsWith(QLatin1Char('#')))
                selectItemAtIndex(control, 1);
            else if (qobject_cast<QCheckBox*>(control))
                setState(control, value == QLatin1String("1") ? 0 : 1);
            else
                setStringValue(control, QStringLiteral("99"));
        }
        // Snapshot used only by rows without presets.
        const auto before = filterValues();
        pick(ui.pubUiFilterType, row.item);
        EXPECT_EQ(panelsIn(ui.qvUiFilterPropView), QList<QWidget*>{row.panel}) << "item " << row.item;
        if (row.values.empty()) {
            EXPECT_EQ(filterValues(), before) << "item " << row.item;
        }
        for (const auto& [name, value] : row.values) {
            QObject* control = filterControl(name);
            // A pop-up is compared as "#" plus its selected index, anything else by stringValue,
            // which for a check box gives "1" or "0" as the rows write it.
            const QString shown = value.startsWith(QLatin1Char('#'))
                                      ? QLatin1Char('#') + QString::number(indexOfSelectedItem(control))
                                      : stringValue(control);
            EXPECT_EQ(shown, value) << "item " << row.item << " " << name.toStdString();
        }
    }
}

TEST_F(OptionPanel, DependentControlsFollowWhatAPersonSetsButNotWhatCodeSets)
{
    // The gradient angle pop-up starts disabled and follows each click on the gradient button.
    EXPECT_FALSE(ui.pubFramingGradientAngle->isEnabled());
    click(ui.btnFramingGradient);
    EXPECT_TRUE(ui.pubFramingGradientAngle->isEnabled());
    click(ui.btnFramingGradient);
    EXPECT_FALSE(ui.pubFramingGradientAngle->isEnabled());

    // Framing position 1 disables the inset field and position 0 enables it again.
    pick(ui.pubUiFramingPosition, 1);
    EXPECT_FALSE(ui.tfUiFramingInset->isEnabled());
    pick(ui.pubUiFramingPosition, 0);
    EXPECT_TRUE(ui.tfUiFramingInset->isEnabled());

    pick(ui.qvUiFunctionType, 1);
    ui.btnAddTintGradient->ensurePolished();
    click(ui.btnAddTintGradient);
    EXPECT_TRUE(ui.pubAddTintGradientAngle->isEnabled());
    click(ui.btnAddTintGradient);
    EXPECT_FALSE(ui.pubAddTintGradientAngle->isEnabled());

    // Set from code: no action runs.
    setState(ui.btnFramingGradient, 1);
    // None of these code-set values runs an action: everything stays as the last clicks left it,
    // so the angle is still off, the inset still on, the function panel still add tint (picked at
    // the start of this part) and the filter panel still the circular screen although filter item
    // 2 is now selected.
    selectItemAtIndex(ui.pubUiFramingPosition, 1);
    selectItemAtIndex(ui.qvUiFunctionType, 2);
    selectItemAtIndex(ui.pubUiFilterType, 2);
    EXPECT_FALSE(ui.pubFramingGradientAngle->isEnabled());
    EXPECT_TRUE(ui.tfUiFramingInset->isEnabled());
    EXPECT_EQ(panelsIn(ui.qvUiFuncPropView), QList<QWidget*>{ui.qvUiFPAddTint});
    EXPECT_EQ(panelsIn(ui.qvUiFilterPropView), QList<QWidget*>{ui.qvUiFilterCircularScreen});
}

}  // namespace
