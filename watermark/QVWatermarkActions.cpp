// The panel's actions: the controls that depend on the one a person operated, and the one
// preview notification each posts.
#include "watermark/QVWatermark.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

#include <initializer_list>

using namespace korv::platform;

namespace {

// Posts the named notification through the shared centre. The name is read as Latin-1, so only
// plain ASCII names like the ones below suit it.
void post(const char* name) { NotificationCenter::instance().post(QLatin1String(name)); }

// A mixed box counts as off.
bool isOn(const QObject* box) { return state(box) == 1; }

// Gives every listed control the same enabled flag, so one call switches a whole group of
// dependent fields.
void enable(std::initializer_list<QObject*> controls, bool enabled)
{
    for (QObject* control : controls)
        setEnabled(control, enabled);
}

}  // namespace

// Reads the filter type as the decimal text of the selected index. Indices 0–2 disable every
// filter field. 3 and 4 enable size, sharpness and angle. 5 enables size, sharpness and the centre
// fields. Any other index, such as -1 for no selection, leaves the fields as they were.
void QVWatermark::hChooseWatermarkFilterType(QObject*)
{
    const QString type = QString::number(indexOfSelectedItem(pubWatermarkFilterType));
    // Switches the three groups together, so a branch cannot forget one.
    const auto set = [this](bool sizeAndSharpness, bool centres, bool angle) {
        enable({tfWatermarkFilterSize, pubWatermarkFilterSharpness}, sizeAndSharpness);
        enable({tfCenterCircularWidth, tfCenterCircularHeight}, centres);
        setEnabled(tfLineScreenAngle, angle);
    };
    // Example: index 4 gives "4", which matches the second branch. Size, sharpness and angle are
    // enabled and the centre fields are disabled.
    if (type == QLatin1String("0") || type == QLatin1String("1") || type == QLatin1String("2"))
        set(false, false, false);
    else if (type == QLatin1String("3") || type == QLatin1String("4"))
        set(true, false, true);
    else if (type == QLatin1String("5"))
        set(true, true, false);
    // Posted on every path, including an index that matched no branch.
    post("pubWatermarkFilterTypeEntred");
}

// With fade-out on, the angle field follows the circular box, as hCicularFadeOut also sets it.
// With fade-out off, all four fields are disabled, but their values and states are kept.
void QVWatermark::hCheckFadeOutBox(QObject*)
{
    const bool fadeOut = isOn(cbImageFadeOut);
    const bool circular = isOn(cbCircularFadeOut);
    if (fadeOut) {
        setEnabled(tfImageFadeOutAngle, !circular);
        enable({sliderFadeOutValue, cbCircularFadeOut, cbCircularInvertFadeOut}, true);
    } else {
        enable({tfImageFadeOutAngle, sliderFadeOutValue, cbCircularFadeOut, cbCircularInvertFadeOut}, false);
    }
    post("cbCheckFadeOutBoxEntred");
}

// The angle field and the invert box always take opposite enabled states. This handler does not
// look at the fade-out box.
void QVWatermark::hCicularFadeOut(QObject*)
{
    const bool circular = isOn(cbCircularFadeOut);
    setEnabled(tfImageFadeOutAngle, !circular);
    setEnabled(cbCircularInvertFadeOut, circular);
    post("cbCircularFadeOutEntred");
}

// A mixed shadow box disables the four shadow fields, the same as an unchecked one.
void QVWatermark::hImageShadowCheckBox(QObject*)
{
    enable({tfImageShadowXOffset, tfImageShadowYOffset, tfImageShadowRadius, cwImageShadowColor},
           isOn(cbImageShadowCheck));
    post("cbImageShadowCheckBoxEntred");
}

void QVWatermark::hTextShadowCheckBox(QObject*)
{
    enable({tfTextShadowXOffset, tfTextShadowYOffset, tfTextShadowRadius, cwShadowColor}, isOn(cbShadowCheck));
    post("cbTextShadowCheckBoxEntred");
}

void QVWatermark::hTextOutlineCheckBox(QObject*)
{
    setEnabled(pubOutlineThickness, isOn(cbOutlineCheck));
    post("cbTextOutlineCheckBoxEntred");
}

// Segment 0 gives left and 1 gives centre. Any other value, including -1 when nothing is selected,
// gives right. Without a text view, only the notification is posted.
void QVWatermark::hTextAlignment(QObject*)
{
    if (tvWaterMarkText) {
        const int segment = selectedSegment(scTxtAlign);
        const Qt::Alignment alignment = segment == 0 ? Qt::AlignLeft : segment == 1 ? Qt::AlignHCenter : Qt::AlignRight;
        // A plain text view lays every paragraph out by the document's own text option.
        QTextDocument* document = tvWaterMarkText->document();
        // Copies the current option and changes only its alignment, so wrapping and the other
        // settings stay as they were.
        QTextOption option = document->defaultTextOption();
        option.setAlignment(alignment);
        document->setDefaultTextOption(option);
    }
    post("cbTextWatermarkAlignment");
}

// Only effect index 6 shows and enables the emboss colour well. Every other index both hides and
// disables it.
void QVWatermark::hAddTextWatermarkEffect(QObject*)
{
    const bool embossed = QString::number(indexOfSelectedItem(pubWatermarkTextEffect)) == QLatin1String("6");
    setHidden(cwEmbossColor, !embossed);
    setEnabled(cwEmbossColor, embossed);
    post("pubWatermarkTextEffectEntred");
}

void QVWatermark::hImageWatermarkSizeEntred(QObject*)
{
    // The preview is drawn before the size field and the tiling change.
    post("mxImageWatermarkSizeEntred");
    // Rows 0–2 allow a percentage to be typed in. Any other row, including -1, falls through to
    // the fixed-size branch.
    const QString row = QString::number(selectedRow(mxImageScaleProperty));
    if (row == QLatin1String("0") || row == QLatin1String("1") || row == QLatin1String("2")) {
        setEnabled(tfImageScalePC, true);
        return;
    }
    // Forces the percentage to 100, locks the field and unticks tiling. Leaving the other rows
    // returns through the branch above, which re-enables the field but does not restore the tiling
    // box.
    setStringValue(tfImageScalePC, QStringLiteral("100"));
    setEnabled(tfImageScalePC, false);
    setState(cbPatternCheck, 0);
}

// This and the handlers below change no control; each only posts its own name.
void QVWatermark::hTextShadowColorEntred(QObject*) { post("cbTextShadowColorEntred"); }

void QVWatermark::hTextColorEntred(QObject*) { post("cbTextColorEntred"); }

void QVWatermark::hTextItalicCheckBox(QObject*) { post("cbTextItalicCheckBoxEntred"); }

void QVWatermark::hTextBoldCheckBox(QObject*) { post("cbTextBoldCheckBoxEntred"); }

void QVWatermark::hTextOutlineThicknessComboBox(QObject*) { post("cbTextOutlineThicknessEntred"); }

void QVWatermark::hUnderlineComboBox(QObject*) { post("cbUnderlineComboBoxEntred"); }

void QVWatermark::hTextWatermarkPositionSelector(QObject*) { post("cbTextWatermarkPositionEntred"); }

void QVWatermark::hTextFontFamilyComboBox(QObject*) { post("cbTextFontFamilyEntred"); }

void QVWatermark::hAddTextWatermarkEffectIntensity(QObject*) { post("pubWatermarkTextEffectIntensityEntred"); }

void QVWatermark::hImgPatternCheckBox(QObject*) { post("cbImagePatternCheckBoxEntred"); }

void QVWatermark::hTxtPatternCheckBox(QObject*) { post("cbTxtPatternCheckBoxEntred"); }

void QVWatermark::hImageWatermarkPositionSelector(QObject*) { post("cbImageWatermarkPositionEntred"); }

void QVWatermark::hOpacityRenderMethodSelector(QObject*) { post("pubOpacityRenderMethodEntred"); }

void QVWatermark::hSliderFadeOutImageSelector(QObject*) { post("srSliderFadeOutImageEntred"); }

void QVWatermark::hImageShadowColorEntred(QObject*) { post("cwImageShadowColorEntred"); }

void QVWatermark::hEmbossColorEntred(QObject*) { post("cwEmbossColorEntred"); }

void QVWatermark::hScreenSizeEntred(QObject*) { post("tfScreenSizeEntred"); }

void QVWatermark::hScreenSharpnessEntred(QObject*) { post("pubScreenSharpnessEntred"); }
