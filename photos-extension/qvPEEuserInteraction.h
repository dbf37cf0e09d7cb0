#pragma once

#include "photos-extension/PreviewRecord.h"
#include "platform/graphics/Image.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace korv::platform {
class ColorWell;
class OutletBinder;
class PanelContainer;
class SegmentedControl;
}  // namespace korv::platform

// The extension's option panel: shows the chosen function's panel and the chosen filter's
// sub-panel, presets a filter's controls when the filter is chosen, and keeps three controls
// enabled as the controls they depend on say. Its actions answer a person's input only
// (user signals): controls set from code run none of them.
class qvPEEuserInteraction : public QObject {
    Q_OBJECT

public:
    explicit qvPEEuserInteraction(QObject* parent = nullptr);

    // Binds every outlet by name from the loaded forms and connects the actions.
    void bindOutlets(korv::platform::OutletBinder& binder);

    void hChooseFunction(QObject* sender);
    void hChooseFilter(QObject* sender);
    // Renders the chosen function with the panel's values on the photo being edited; a result
    // becomes the edited image and shows in ivUiPreview, no result changes nothing. A result
    // that would pass the pixel limit is not rendered: a log line names the field.
    void hPreviewFunction(QObject* sender);
    void hPeeAddTintGradient(QObject* sender);
    void hPeeAddFramingGradient(QObject* sender);
    void hPeeAddFramingPosition(QObject* sender);
    // Places the framing panel in the function container. The editing controller places the
    // start panels itself; nothing calls this.
    void setDefaultViewsOnStartup();

    // Function choice, containers and preview.
    QComboBox* qvUiFunctionType = nullptr;
    korv::platform::PanelContainer* qvUiFuncPropView = nullptr;
    QWidget* qvUiFPFraming = nullptr;
    QWidget* qvUiFPAddTint = nullptr;
    QWidget* qvUiFPRoundedCorners = nullptr;
    QWidget* qvUiFPFilters = nullptr;
    QLabel* ivUiPreview = nullptr;
    QPushButton* btnPreview = nullptr;

    // Framing.
    korv::platform::ColorWell* cwUiFramingColorWellHexColor = nullptr;
    QLineEdit* tfUiFramingOpacity = nullptr;
    QLineEdit* tfUiFramingThickness = nullptr;
    QLineEdit* tfUiFramingInset = nullptr;
    QComboBox* pubUiFramingPosition = nullptr;
    QComboBox* pubRenderMethodAddFrame = nullptr;
    QCheckBox* btnFramingGradient = nullptr;
    QComboBox* pubFramingGradientAngle = nullptr;

    // Add tint.
    korv::platform::ColorWell* cwUiAddTintColorWellColor = nullptr;
    QLineEdit* tfUiTintOpacity = nullptr;
    QComboBox* pubRenderMethodAddTint = nullptr;
    QCheckBox* btnDuoToneEffectAddTint = nullptr;
    korv::platform::SegmentedControl* scAddTintPosition = nullptr;
    QLineEdit* tfAddTintXpos = nullptr;
    QLineEdit* tfAddTintYpos = nullptr;
    QTabWidget* tvFramingType = nullptr;
    QLineEdit* tfFramingWidth = nullptr;
    QLineEdit* tfFramingHeight = nullptr;
    QCheckBox* btnFramingSizeCheck = nullptr;
    QLineEdit* tfFramingPercentage = nullptr;
    QLineEdit* tfFramingPixels = nullptr;
    QComboBox* pubAddTintPercType = nullptr;
    QCheckBox* btnAddTintGradient = nullptr;
    QComboBox* pubAddTintGradientAngle = nullptr;

    // Rounded corners.
    QComboBox* pubRCtype = nullptr;
    QLineEdit* tfCornerRadius = nullptr;
    QCheckBox* btnBackgroundChoice = nullptr;
    korv::platform::ColorWell* cwBackgroundColor = nullptr;
    QCheckBox* btnBorderChoice = nullptr;
    korv::platform::ColorWell* cwBorderColor = nullptr;
    QComboBox* pubBorderPos = nullptr;
    QLineEdit* tfBorderWidth = nullptr;
    QLineEdit* tfRCOpacity = nullptr;
    QCheckBox* cbRCGradient = nullptr;
    QComboBox* pubRCGradientAngle = nullptr;

    // Filters.
    QComboBox* pubUiFilterType = nullptr;
    korv::platform::PanelContainer* qvUiFilterPropView = nullptr;
    QWidget* qvUiFilterCircularScreen = nullptr;
    QWidget* qvUiFilterDotScreen = nullptr;
    QWidget* qvUiFilterFabric = nullptr;
    QWidget* qvUiFilterFabric23 = nullptr;
    QWidget* qvUiFilterLineScreen = nullptr;
    QWidget* qvUiFilterMonochrome = nullptr;
    QWidget* qvUiFilterStroke = nullptr;
    QWidget* qvUiFilterInstagramT1 = nullptr;

    QLineEdit* tfScreenSize_circular = nullptr;
    QComboBox* pubScreenSharpness_circular = nullptr;
    QLineEdit* tfScreenCenterWidth_circular = nullptr;
    QLineEdit* tfScreenCenterHeight_circular = nullptr;
    QCheckBox* cbScreenMask_circular = nullptr;
    QCheckBox* cbScreenInvert_circular = nullptr;
    QLineEdit* tfScreenSize_dot = nullptr;
    QComboBox* pubScreenSharpness_dot = nullptr;
    QLineEdit* tfScreenAngle_dot = nullptr;
    QCheckBox* cbScreenMask_dot = nullptr;
    QCheckBox* cbScreenInvert_dot = nullptr;
    QLineEdit* tfScreenSize_fabric = nullptr;
    QComboBox* pubScreenSharpness_fabric = nullptr;
    QLineEdit* tfScreenAngle_fabric = nullptr;
    QCheckBox* cbScreenInvert_fabric = nullptr;
    QLineEdit* tfScreenSize_fabric2 = nullptr;
    QComboBox* pubScreenSharpness_fabric2 = nullptr;
    QCheckBox* cbScreenInvert_fabric2 = nullptr;
    QLineEdit* tfScreenSize_line = nullptr;
    QComboBox* pubScreenSharpness_line = nullptr;
    QLineEdit* tfScreenAngle_line = nullptr;
    QCheckBox* cbScreenMask_line = nullptr;
    QCheckBox* cbScreenInvert_line = nullptr;
    korv::platform::ColorWell* cwMonoChromeColor = nullptr;
    QComboBox* pubMonochromeIntensity = nullptr;
    QLineEdit* tfScreenSize_Stroke = nullptr;
    QComboBox* pubScreenSharpness_Stroke = nullptr;
    QLineEdit* tfScreenAngle_stroke = nullptr;
    QCheckBox* cbScreenMask_stroke = nullptr;
    QCheckBox* cbScreenInvert_stroke = nullptr;
    korv::platform::ColorWell* cwInstagramT1BgColor = nullptr;
    QCheckBox* cbInstagramT1ShadowEffect = nullptr;

    // Working values of the last preview.
    double myUiFramingOpacityVal = 0;
    double myUiTintOpacityVal = 0;
    korv::platform::Image myReturnedCIImage;
    QList<int> myImgDestPxlSize;
    double myImgDestPxlWidth = 0;
    double myImgDestPxlHeight = 0;
    double myImgScaleFactorFloat = 0;
    korv::platform::Image myOriginalOverlay;
    korv::platform::Image newImage;

private:
    // The values the chosen function's branch passes, read now; nothing for a function or
    // filter item outside the pop-ups' lists.
    std::optional<PreviewValues> readValues() const;
    std::optional<PreviewValues> readFilterValues() const;
    template <class T>
    void outlet(korv::platform::OutletBinder& binder, const char* name, T*& member);
    void connectActions();
    QWidget* functionPanel(int index) const;
    void presetFilter(int index);

    // Every bound outlet by name, for the preset table.
    QHash<QString, QObject*> m_outlets;
};
