/*
 * Lets a person pick a function and a filter in the extension's option panel, and answers by
 * swapping sub-panels and presetting controls. bindOutlets must run first: it fills the control
 * members and m_outlets from the loaded forms, then connects six controls to their actions.
 * Choosing a function puts one of four panels into qvUiFuncPropView. Choosing a filter looks up
 * its item in a thirteen-row table, puts that row's panel into qvUiFilterPropView and writes the
 * row's preset values into controls found in m_outlets by name. The gradient and position actions
 * each enable or disable one dependent control.
 */
#include "photos-extension/qvPEEuserInteraction.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/SegmentedControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <array>
#include <vector>

using namespace korv::platform;

namespace {

// The function and filter panels are plain widgets: a swap takes out exactly that class, so
// anything else placed in a container (a label, a control) stays.
const QString kPanelClass = QStringLiteral("QWidget");

// One setting a filter choice writes. outlet is the control's name as bound in bindOutlets. kind
// says whether value is written as a number, as the index of the item to select, or as a check
// state (0 off, 1 on).
struct Preset {
    enum Kind { Number, Item, State };
    const char* outlet;
    Kind kind;
    int value;
};

// A filter item's row: the member holding its sub-panel, reached through this pointer-to-member on
// the object at hand, and the presets written once that panel is shown. Several rows share a panel
// and differ only in their presets: items 1 to 3, 5 and 6, 9 and 10, and 11 and 12.
struct FilterRow {
    QWidget* qvPEEuserInteraction::* panel;
    std::vector<Preset> presets;
};

// What choosing a filter item shows and sets, by item 0 to 12.
const std::array<FilterRow, 13>& filterTable()
{
    using P = Preset;
    using U = qvPEEuserInteraction;
    // Built once, on the first call, and kept for the process. The row order must match the filter
    // pop-up's item order, because hChooseFilter indexes it by the selected item and
    // readFilterValues switches on the same numbers. Rows 8, 11 and 12 preset nothing.
    static const std::array<FilterRow, 13> rows{{
        {&U::qvUiFilterCircularScreen,
         {{"tfScreenSize_circular", P::Number, 25}, {"pubScreenSharpness_circular", P::Item, 7},
          {"tfScreenCenterWidth_circular", P::Number, 50}, {"tfScreenCenterHeight_circular", P::Number, 50},
          {"cbScreenMask_circular", P::State, 1}, {"cbScreenInvert_circular", P::State, 0}}},
        {&U::qvUiFilterDotScreen,
         {{"tfScreenSize_dot", P::Number, 25}, {"pubScreenSharpness_dot", P::Item, 7}, {"tfScreenAngle_dot", P::Number, 22},
          {"cbScreenMask_dot", P::State, 1}, {"cbScreenInvert_dot", P::State, 0}}},
        {&U::qvUiFilterDotScreen,
         {{"tfScreenSize_dot", P::Number, 50}, {"pubScreenSharpness_dot", P::Item, 4}, {"tfScreenAngle_dot", P::Number, 22},
          {"cbScreenMask_dot", P::State, 1}, {"cbScreenInvert_dot", P::State, 1}}},
        {&U::qvUiFilterDotScreen,
         {{"tfScreenSize_dot", P::Number, 25}, {"pubScreenSharpness_dot", P::Item, 8}, {"tfScreenAngle_dot", P::Number, 22},
          {"cbScreenMask_dot", P::State, 1}, {"cbScreenInvert_dot", P::State, 0}}},
        {&U::qvUiFilterFabric,
         {{"tfScreenSize_fabric", P::Number, 25}, {"pubScreenSharpness_fabric", P::Item, 9},
          {"tfScreenAngle_fabric", P::Number, 22}, {"cbScreenInvert_fabric", P::State, 0}}},
        {&U::qvUiFilterFabric23,
         {{"tfScreenSize_fabric2", P::Number, 10}, {"pubScreenSharpness_fabric2", P::Item, 9},
          {"cbScreenInvert_fabric2", P::State, 0}}},
        {&U::qvUiFilterFabric23,
         {{"tfScreenSize_fabric2", P::Number, 2}, {"pubScreenSharpness_fabric2", P::Item, 9},
          {"cbScreenInvert_fabric2", P::State, 0}}},
        {&U::qvUiFilterLineScreen,
         {{"tfScreenSize_line", P::Number, 25}, {"pubScreenSharpness_line", P::Item, 7}, {"tfScreenAngle_line", P::Number, 22},
          {"cbScreenMask_line", P::State, 1}, {"cbScreenInvert_line", P::State, 0}}},
        {&U::qvUiFilterMonochrome, {}},
        {&U::qvUiFilterStroke,
         {{"tfScreenSize_Stroke", P::Number, 50}, {"pubScreenSharpness_Stroke", P::Item, 4},
          {"tfScreenAngle_stroke", P::Number, 22}, {"cbScreenInvert_stroke", P::State, 1}}},
        {&U::qvUiFilterStroke,
         {{"tfScreenSize_Stroke", P::Number, 25}, {"pubScreenSharpness_Stroke", P::Item, 7},
          {"tfScreenAngle_stroke", P::Number, 22}, {"cbScreenMask_stroke", P::State, 1},
          {"cbScreenInvert_stroke", P::State, 0}}},
        {&U::qvUiFilterInstagramT1, {}},
        {&U::qvUiFilterInstagramT1, {}},
    }};
    return rows;
}

// Shows the panel, or none, in the container: what it showed of the panels' class goes.
void swapPanel(PanelContainer* container, QWidget* panel)
{
    // A container outlet that was not bound stays null, and then nothing is removed or shown.
    if (!container)
        return;
    // Removing first keeps at most one panel of the class shown; a null panel leaves the container
    // without one.
    container->removePanels(kPanelClass);
    if (panel)
        container->placePanel(panel);
}

}  // namespace

qvPEEuserInteraction::qvPEEuserInteraction(QObject* parent)
    : QObject(parent)
{
}

// Binds member to the form's object of that name and records the answer under the same name, which
// is how presetFilter later finds a control by the name a Preset gives.
template <class T>
void qvPEEuserInteraction::outlet(OutletBinder& binder, const char* name, T*& member)
{
    m_outlets.insert(QString::fromLatin1(name), binder.bind(QString::fromLatin1(name), member));
}

// Every outlet is bound before connectActions runs, since it connects only members that are no
// longer null.
void qvPEEuserInteraction::bindOutlets(OutletBinder& binder)
{
    outlet(binder, "qvUiFunctionType", qvUiFunctionType);
    outlet(binder, "qvUiFuncPropView", qvUiFuncPropView);
    outlet(binder, "qvUiFPFraming", qvUiFPFraming);
    outlet(binder, "qvUiFPAddTint", qvUiFPAddTint);
    outlet(binder, "qvUiFPRoundedCorners", qvUiFPRoundedCorners);
    outlet(binder, "qvUiFPFilters", qvUiFPFilters);
    outlet(binder, "ivUiPreview", ivUiPreview);
    outlet(binder, "btnPreview", btnPreview);
    outlet(binder, "cwUiFramingColorWellHexColor", cwUiFramingColorWellHexColor);
    outlet(binder, "tfUiFramingOpacity", tfUiFramingOpacity);
    outlet(binder, "tfUiFramingThickness", tfUiFramingThickness);
    outlet(binder, "tfUiFramingInset", tfUiFramingInset);
    outlet(binder, "pubUiFramingPosition", pubUiFramingPosition);
    outlet(binder, "pubRenderMethodAddFrame", pubRenderMethodAddFrame);
    outlet(binder, "btnFramingGradient", btnFramingGradient);
    outlet(binder, "pubFramingGradientAngle", pubFramingGradientAngle);
    outlet(binder, "cwUiAddTintColorWellColor", cwUiAddTintColorWellColor);
    outlet(binder, "tfUiTintOpacity", tfUiTintOpacity);
    outlet(binder, "pubRenderMethodAddTint", pubRenderMethodAddTint);
    outlet(binder, "btnDuoToneEffectAddTint", btnDuoToneEffectAddTint);
    outlet(binder, "scAddTintPosition", scAddTintPosition);
    outlet(binder, "tfAddTintXpos", tfAddTintXpos);
    outlet(binder, "tfAddTintYpos", tfAddTintYpos);
    outlet(binder, "tvFramingType", tvFramingType);
    outlet(binder, "tfFramingWidth", tfFramingWidth);
    outlet(binder, "tfFramingHeight", tfFramingHeight);
    outlet(binder, "btnFramingSizeCheck", btnFramingSizeCheck);
    outlet(binder, "tfFramingPercentage", tfFramingPercentage);
    outlet(binder, "tfFramingPixels", tfFramingPixels);
    outlet(binder, "pubAddTintPercType", pubAddTintPercType);
    outlet(binder, "btnAddTintGradient", btnAddTintGradient);
    outlet(binder, "pubAddTintGradientAngle", pubAddTintGradientAngle);
    outlet(binder, "pubRCtype", pubRCtype);
    outlet(binder, "tfCornerRadius", tfCornerRadius);
    outlet(binder, "btnBackgroundChoice", btnBackgroundChoice);
    outlet(binder, "cwBackgroundColor", cwBackgroundColor);
    outlet(binder, "btnBorderChoice", btnBorderChoice);
    outlet(binder, "cwBorderColor", cwBorderColor);
    outlet(binder, "pubBorderPos", pubBorderPos);
    outlet(binder, "tfBorderWidth", tfBorderWidth);
    outlet(binder, "tfRCOpacity", tfRCOpacity);
    outlet(binder, "cbRCGradient", cbRCGradient);
    outlet(binder, "pubRCGradientAngle", pubRCGradientAngle);
    outlet(binder, "pubUiFilterType", pubUiFilterType);
    outlet(binder, "qvUiFilterPropView", qvUiFilterPropView);
    outlet(binder, "qvUiFilterCircularScreen", qvUiFilterCircularScreen);
    outlet(binder, "qvUiFilterDotScreen", qvUiFilterDotScreen);
    outlet(binder, "qvUiFilterFabric", qvUiFilterFabric);
    outlet(binder, "qvUiFilterFabric23", qvUiFilterFabric23);
    outlet(binder, "qvUiFilterLineScreen", qvUiFilterLineScreen);
    outlet(binder, "qvUiFilterMonochrome", qvUiFilterMonochrome);
    outlet(binder, "qvUiFilterStroke", qvUiFilterStroke);
    outlet(binder, "qvUiFilterInstagramT1", qvUiFilterInstagramT1);
    outlet(binder, "tfScreenSize_circular", tfScreenSize_circular);
    outlet(binder, "pubScreenSharpness_circular", pubScreenSharpness_circular);
    outlet(binder, "tfScreenCenterWidth_circular", tfScreenCenterWidth_circular);
    outlet(binder, "tfScreenCenterHeight_circular", tfScreenCenterHeight_circular);
    outlet(binder, "cbScreenMask_circular", cbScreenMask_circular);
    outlet(binder, "cbScreenInvert_circular", cbScreenInvert_circular);
    outlet(binder, "tfScreenSize_dot", tfScreenSize_dot);
    outlet(binder, "pubScreenSharpness_dot", pubScreenSharpness_dot);
    outlet(binder, "tfScreenAngle_dot", tfScreenAngle_dot);
    outlet(binder, "cbScreenMask_dot", cbScreenMask_dot);
    outlet(binder, "cbScreenInvert_dot", cbScreenInvert_dot);
    outlet(binder, "tfScreenSize_fabric", tfScreenSize_fabric);
    outlet(binder, "pubScreenSharpness_fabric", pubScreenSharpness_fabric);
    outlet(binder, "tfScreenAngle_fabric", tfScreenAngle_fabric);
    outlet(binder, "cbScreenInvert_fabric", cbScreenInvert_fabric);
    outlet(binder, "tfScreenSize_fabric2", tfScreenSize_fabric2);
    outlet(binder, "pubScreenSharpness_fabric2", pubScreenSharpness_fabric2);
    outlet(binder, "cbScreenInvert_fabric2", cbScreenInvert_fabric2);
    outlet(binder, "tfScreenSize_line", tfScreenSize_line);
    outlet(binder, "pubScreenSharpness_line", pubScreenSharpness_line);
    outlet(binder, "tfScreenAngle_line", tfScreenAngle_line);
    outlet(binder, "cbScreenMask_line", cbScreenMask_line);
    outlet(binder, "cbScreenInvert_line", cbScreenInvert_line);
    outlet(binder, "cwMonoChromeColor", cwMonoChromeColor);
    outlet(binder, "pubMonochromeIntensity", pubMonochromeIntensity);
    outlet(binder, "tfScreenSize_Stroke", tfScreenSize_Stroke);
    outlet(binder, "pubScreenSharpness_Stroke", pubScreenSharpness_Stroke);
    outlet(binder, "tfScreenAngle_stroke", tfScreenAngle_stroke);
    outlet(binder, "cbScreenMask_stroke", cbScreenMask_stroke);
    outlet(binder, "cbScreenInvert_stroke", cbScreenInvert_stroke);
    outlet(binder, "cwInstagramT1BgColor", cwInstagramT1BgColor);
    outlet(binder, "cbInstagramT1ShadowEffect", cbInstagramT1ShadowEffect);
    connectActions();
}

// Connects to activated and clicked, which follow a person's input, so the presets and values that
// code writes set off no action in turn. A control missing from the forms simply gets no action.
void qvPEEuserInteraction::connectActions()
{
    if (qvUiFunctionType)
        connect(qvUiFunctionType, &QComboBox::activated, this, [this] { hChooseFunction(qvUiFunctionType); });
    if (btnPreview)
        connect(btnPreview, &QPushButton::clicked, this, [this] { hPreviewFunction(btnPreview); });
    if (pubUiFilterType)
        connect(pubUiFilterType, &QComboBox::activated, this, [this] { hChooseFilter(pubUiFilterType); });
    if (btnAddTintGradient)
        connect(btnAddTintGradient, &QCheckBox::clicked, this, [this] { hPeeAddTintGradient(btnAddTintGradient); });
    if (btnFramingGradient)
        connect(btnFramingGradient, &QCheckBox::clicked, this, [this] { hPeeAddFramingGradient(btnFramingGradient); });
    if (pubUiFramingPosition)
        connect(pubUiFramingPosition, &QComboBox::activated, this,
                [this] { hPeeAddFramingPosition(pubUiFramingPosition); });
}

// Maps function items 0 to 3 to their panels; any other index gives null, so the container is left
// empty.
QWidget* qvPEEuserInteraction::functionPanel(int index) const
{
    switch (index) {
    case 0: return qvUiFPFraming;
    case 1: return qvUiFPAddTint;
    case 2: return qvUiFPRoundedCorners;
    case 3: return qvUiFPFilters;
    default: return nullptr;
    }
}

void qvPEEuserInteraction::hChooseFunction(QObject*)
{
    swapPanel(qvUiFuncPropView, functionPanel(indexOfSelectedItem(qvUiFunctionType)));
}

void qvPEEuserInteraction::hChooseFilter(QObject*)
{
    // Example: item 2 is within 0 to 12, so the dot-screen panel is shown and presetFilter(2)
    // writes size 50, sharpness item 4, angle 22, mask on and invert on.
    const int index = indexOfSelectedItem(pubUiFilterType);
    const bool known = index >= 0 && index < int(filterTable().size());
    // this->* turns the row's member pointer into the panel now bound in that member; an item out
    // of range shows no panel.
    swapPanel(qvUiFilterPropView, known ? this->*filterTable()[size_t(index)].panel : nullptr);
    // Runs after the swap, so the container fits the panel just placed.
    if (qvUiFilterPropView)
        qvUiFilterPropView->fitToShownPanel();
    // Presets are written only after the panel is in place, and only for a known item, because
    // presetFilter indexes the table without checking.
    if (known)
        presetFilter(index);
}

void qvPEEuserInteraction::presetFilter(int index)
{
    // index must lie in 0 to 12. Each preset looks up its control by outlet name; a name that
    // bindOutlets did not bind gives a null control.
    for (const Preset& preset : filterTable()[size_t(index)].presets) {
        QObject* control = m_outlets.value(QString::fromLatin1(preset.outlet));
        switch (preset.kind) {
        case Preset::Number: setIntValue(control, preset.value); break;
        case Preset::Item: selectItemAtIndex(control, preset.value); break;
        case Preset::State: setState(control, preset.value); break;
        }
    }
}

// The box's value is read as a number: anything but zero enables the angle pop-up. The framing
// gradient below follows the same rule.
void qvPEEuserInteraction::hPeeAddTintGradient(QObject*)
{
    setEnabled(pubAddTintGradientAngle, intValue(btnAddTintGradient) != 0);
}

void qvPEEuserInteraction::hPeeAddFramingGradient(QObject*)
{
    setEnabled(pubFramingGradientAngle, intValue(btnFramingGradient) != 0);
}

// Only position item 0 enables the inset field; every other position disables it.
void qvPEEuserInteraction::hPeeAddFramingPosition(QObject*)
{
    setEnabled(tfUiFramingInset, indexOfSelectedItem(pubUiFramingPosition) == 0);
}

// Places the panel without removing any first, unlike swapPanel.
void qvPEEuserInteraction::setDefaultViewsOnStartup()
{
    if (qvUiFuncPropView)
        qvUiFuncPropView->placePanel(qvUiFPFraming);
}
