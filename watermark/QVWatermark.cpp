// The panel's controls: taken from the forms, given their dark fields, and connected to the
// actions by their user signals.
#include "watermark/QVWatermark.h"

#include "platform/ui/ArrayController.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace korv::platform;

namespace {

// The background given to the text view and the path field, so their white text shows.
const QColor kDarkBase(0x2b, 0x2b, 0x2b);
constexpr int kTypingRedrawMs = 300;

}  // namespace

QVWatermark::QVWatermark(QObject* parent)
    : QObject(parent)
{
}

// Binds every outlet before styling and connecting. showOnDarkBase, connectActions, connectButtons
// and followTyping all read the members and skip any that are still null.
void QVWatermark::bindOutlets(OutletBinder& panel, OutletBinder& mainContent)
{
    // The tab view is bound first because bindTextTab looks up the output-name controls inside it.
    panel.bind("tbvWatermarkType", tbvWatermarkType);
    bindTextTab(panel);
    bindImageTab(panel);
    panel.bind("cbImageFromLib", cbImageFromLib);
    panel.bind("cbWMSimulationMode", cbWMSimulationMode);
    panel.bind("tfOriginalPictureStrRef", tfOriginalPictureStrRef);
    // The progress bar comes from the main content's binder, not the panel's.
    mainContent.bind("myProgressBar", myProgressBar);
    showOnDarkBase();
    connectActions();
    connectButtons();
    followTyping();
}

void QVWatermark::bindTextTab(OutletBinder& panel)
{
    panel.bind("tvWaterMarkText", tvWaterMarkText);
    // The output-name group outside the tabs has its own pop-up and button of these names.
    panel.bind(tbvWatermarkType, "pubPhotoProperties", pubPhotoProperties);
    panel.bind(tbvWatermarkType, "btnInsertPhotoProperty", btnInsertPhotoProperty);
    panel.bind("cbFontList", cbFontList);
    panel.bind("tfFontSize", tfFontSize);
    panel.bind("cbFontBold", cbFontBold);
    panel.bind("cbFontItalic", cbFontItalic);
    panel.bind("pubTxtUnderline", pubTxtUnderline);
    panel.bind("tfKerning", tfKerning);
    panel.bind("tfLeading", tfLeading);
    panel.bind("scTxtAlign", scTxtAlign);
    panel.bind("cwFontColor", cwFontColor);
    panel.bind("tfFontTransparancy", tfFontTransparancy);
    panel.bind("pubWatermarkTextEffect", pubWatermarkTextEffect);
    panel.bind("pubWatermarkTextEffectIntensity", pubWatermarkTextEffectIntensity);
    panel.bind("cwEmbossColor", cwEmbossColor);
    panel.bind("cbOutlineCheck", cbOutlineCheck);
    panel.bind("pubOutlineThickness", pubOutlineThickness);
    panel.bind("cbShadowCheck", cbShadowCheck);
    panel.bind("tfTextShadowXOffset", tfTextShadowXOffset);
    panel.bind("tfTextShadowYOffset", tfTextShadowYOffset);
    panel.bind("tfTextShadowRadius", tfTextShadowRadius);
    panel.bind("cwShadowColor", cwShadowColor);
    panel.bind("scWaterMarkPos", scWaterMarkPos);
    panel.bind("tfXOffset", tfXOffset);
    panel.bind("tfYOffset", tfYOffset);
    panel.bind("tfWMAngle", tfWMAngle);
    panel.bind("cbTextPatternCheck", cbTextPatternCheck);
}

void QVWatermark::bindImageTab(OutletBinder& panel)
{
    panel.bind("tfWaterMarkImageFilePath", tfWaterMarkImageFilePath);
    panel.bind("iwWaterMarkImage", iwWaterMarkImage);
    panel.bind("pubImageLookUp", pubImageLookUp);
    panel.bind("btnChooseWatermarkImage", btnChooseWatermarkImage);
    panel.bind("btnImportWatermarks", btnImportWatermarks);
    panel.bind("btnImportPatterns", btnImportPatterns);
    panel.bind("tfImageTransparancy", tfImageTransparancy);
    panel.bind("pubRenderMethod", pubRenderMethod);
    panel.bind("tfImageScalePC", tfImageScalePC);
    panel.bind("mxImageScaleProperty", mxImageScaleProperty);
    panel.bind("tfImageWMAngle", tfImageWMAngle);
    panel.bind("scImageWaterMarkPos", scImageWaterMarkPos);
    panel.bind("tfImageXOffset", tfImageXOffset);
    panel.bind("tfImageYOffset", tfImageYOffset);
    panel.bind("cbPatternCheck", cbPatternCheck);
    panel.bind("cbImageShadowCheck", cbImageShadowCheck);
    panel.bind("tfImageShadowXOffset", tfImageShadowXOffset);
    panel.bind("tfImageShadowYOffset", tfImageShadowYOffset);
    panel.bind("tfImageShadowRadius", tfImageShadowRadius);
    panel.bind("cwImageShadowColor", cwImageShadowColor);
    panel.bind("cbImageFadeOut", cbImageFadeOut);
    panel.bind("tfImageFadeOutAngle", tfImageFadeOutAngle);
    panel.bind("sliderFadeOutValue", sliderFadeOutValue);
    panel.bind("cbCircularFadeOut", cbCircularFadeOut);
    panel.bind("cbCircularInvertFadeOut", cbCircularInvertFadeOut);
    panel.bind("pubWatermarkFilterType", pubWatermarkFilterType);
    panel.bind("tfWatermarkFilterSize", tfWatermarkFilterSize);
    panel.bind("pubWatermarkFilterSharpness", pubWatermarkFilterSharpness);
    panel.bind("tfLineScreenAngle", tfLineScreenAngle);
    panel.bind("tfCenterCircularWidth", tfCenterCircularWidth);
    panel.bind("tfCenterCircularHeight", tfCenterCircularHeight);
}

void QVWatermark::showOnDarkBase()
{
    // Both fields are cast to QWidget so the list has one element type. A field left unbound is
    // skipped.
    for (QWidget* field : {static_cast<QWidget*>(tvWaterMarkText), static_cast<QWidget*>(tfWaterMarkImageFilePath)}) {
        if (!field)
            continue;
        // The palette is copied, changed and set back, so only Base and Text differ from the
        // field's own.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, kDarkBase);
        palette.setColor(QPalette::Text, Qt::white);
        field->setPalette(palette);
    }
}

void QVWatermark::connectActions()
{
    using Action = void (QVWatermark::*)(QObject*);
    // Each helper connects only a bound control. It calls the handler through a member pointer,
    // with the control as the sender argument.
    const auto onClick = [this](QAbstractButton* box, Action action) {
        if (box)
            connect(box, &QAbstractButton::clicked, this, [this, box, action] { (this->*action)(box); });
    };
    // A pop-up's activated signal comes from a person's choice, even when the same item is chosen
    // again, but not when code sets the index.
    const auto onChoice = [this](QComboBox* popUp, Action action) {
        if (popUp)
            connect(popUp, &QComboBox::activated, this, [this, popUp, action] { (this->*action)(popUp); });
    };
    const auto onSegment = [this](SegmentedControl* segments, Action action) {
        if (segments)
            connect(segments, &SegmentedControl::activated, this,
                    [this, segments, action] { (this->*action)(segments); });
    };
    const auto onColour = [this](ColorWell* well, Action action) {
        if (well)
            connect(well, &ColorWell::colorChanged, this, [this, well, action] { (this->*action)(well); });
    };

    // A control missing from the forms simply goes without its handler; the other connections are
    // made as usual.
    onChoice(pubWatermarkFilterType, &QVWatermark::hChooseWatermarkFilterType);
    onClick(cbImageFadeOut, &QVWatermark::hCheckFadeOutBox);
    onClick(cbCircularFadeOut, &QVWatermark::hCicularFadeOut);
    onClick(cbImageShadowCheck, &QVWatermark::hImageShadowCheckBox);
    onClick(cbShadowCheck, &QVWatermark::hTextShadowCheckBox);
    onClick(cbOutlineCheck, &QVWatermark::hTextOutlineCheckBox);
    onSegment(scTxtAlign, &QVWatermark::hTextAlignment);
    onChoice(pubWatermarkTextEffect, &QVWatermark::hAddTextWatermarkEffect);
    // The radio matrix has its own activated signal, so it is connected directly rather than
    // through a helper.
    if (mxImageScaleProperty)
        connect(mxImageScaleProperty, &RadioMatrix::activated, this,
                [this] { hImageWatermarkSizeEntred(mxImageScaleProperty); });
    onColour(cwShadowColor, &QVWatermark::hTextShadowColorEntred);
    onColour(cwFontColor, &QVWatermark::hTextColorEntred);
    onClick(cbFontItalic, &QVWatermark::hTextItalicCheckBox);
    onClick(cbFontBold, &QVWatermark::hTextBoldCheckBox);
    onChoice(pubOutlineThickness, &QVWatermark::hTextOutlineThicknessComboBox);
    onChoice(pubTxtUnderline, &QVWatermark::hUnderlineComboBox);
    onSegment(scWaterMarkPos, &QVWatermark::hTextWatermarkPositionSelector);
    onChoice(cbFontList, &QVWatermark::hTextFontFamilyComboBox);
    // A name typed into the font field and left with Tab or a click elsewhere is chosen as
    // Return chooses it (Return itself comes as the combo box's activation).
    // The field's modified flag will not do: the list's inline completion sets the text. A
    // name that is in the list comes as the combo box's activation when the field is left.
    if (QLineEdit* typed = cbFontList ? cbFontList->lineEdit() : nullptr) {
        // textEdited comes only from typing, not from text set by code, so the flag marks a name
        // typed by hand.
        connect(typed, &QLineEdit::textEdited, this, [this] { m_fontTyped = true; });
        // A choice clears the flag, so leaving the field after Return or a pick does not handle
        // the font a second time.
        connect(cbFontList, &QComboBox::activated, this, [this] { m_fontTyped = false; });
        connect(typed, &QLineEdit::editingFinished, this, [this, typed] {
            // The flag is cleared before the handler runs, so each typed name is handled at most
            // once.
            const bool edited = m_fontTyped;
            m_fontTyped = false;
            // editingFinished also comes on Return while the field keeps focus. That case is left
            // to the activation, and only losing focus calls the handler here.
            if (edited && !typed->hasFocus())
                hTextFontFamilyComboBox(cbFontList);
        });
    }
    onChoice(pubWatermarkTextEffectIntensity, &QVWatermark::hAddTextWatermarkEffectIntensity);
    onClick(cbPatternCheck, &QVWatermark::hImgPatternCheckBox);
    onClick(cbTextPatternCheck, &QVWatermark::hTxtPatternCheckBox);
    onSegment(scImageWaterMarkPos, &QVWatermark::hImageWatermarkPositionSelector);
    onChoice(pubRenderMethod, &QVWatermark::hOpacityRenderMethodSelector);
    // The slider has taken the new position when a person's move goes out.
    if (sliderFadeOutValue)
        connect(sliderFadeOutValue, &QAbstractSlider::actionTriggered, this,
                [this] { hSliderFadeOutImageSelector(sliderFadeOutValue); });
    onColour(cwImageShadowColor, &QVWatermark::hImageShadowColorEntred);
    onColour(cwEmbossColor, &QVWatermark::hEmbossColorEntred);
    // The screen size is taken when editing finishes, on Return or when the field loses focus, not
    // on each key.
    if (tfWatermarkFilterSize)
        connect(tfWatermarkFilterSize, &QLineEdit::editingFinished, this,
                [this] { hScreenSizeEntred(tfWatermarkFilterSize); });
    // Sharpness is a pop-up, so it is handled when an item is chosen.
    onChoice(pubWatermarkFilterSharpness, &QVWatermark::hScreenSharpnessEntred);
}

// Plain buttons use the same guard: a button that was not bound is left unconnected.
void QVWatermark::connectButtons()
{
    using Action = void (QVWatermark::*)(QObject*);
    const auto onClick = [this](QAbstractButton* button, Action action) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    onClick(btnInsertPhotoProperty, &QVWatermark::hInsertPhotoProperty);
    onClick(btnChooseWatermarkImage, &QVWatermark::hChooseWatermarkImage);
    onClick(btnImportWatermarks, &QVWatermark::hImportWatermarkImages);
    onClick(btnImportPatterns, &QVWatermark::hImportPatternImages);
}

void QVWatermark::followTyping()
{
    // Without the text view there is nothing to follow, and the timer is left unset.
    if (!tvWaterMarkText)
        return;
    // Single shot, so a run of typing gives one post for each delay rather than a repeating tick.
    m_typingRedraw.setSingleShot(true);
    m_typingRedraw.setInterval(kTypingRedrawMs);
    // The timeout only posts the cbTextEntred notification through the shared center. The lambda
    // needs no capture.
    connect(&m_typingRedraw, &QTimer::timeout, this,
            [] { NotificationCenter::instance().post(QStringLiteral("cbTextEntred")); });
    // A redraw already due takes in the keys typed meanwhile.
    connect(tvWaterMarkText, &QPlainTextEdit::textChanged, this, [this] {
        // Only changes in the focused view count, and a running timer is not restarted. Keys at 0,
        // 100 and 250 ms give one post at 300 ms; a key at 320 ms starts the next, due at 620 ms.
        if (tvWaterMarkText->hasFocus() && !m_typingRedraw.isActive())
            m_typingRedraw.start();
    });
}
