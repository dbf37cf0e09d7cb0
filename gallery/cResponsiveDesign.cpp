/*
 * Wires the web gallery pane's controls into the controller and handles its small actions.
 * bindOutlets fills each outlet pointer by its form name, then connects the alert button, the
 * caption-key buttons, the ratio pop-up and the two thumbnail size fields to their handlers. The
 * ratio pop-up, a notification and an ended edit of either size field all lead to hPhotoRatioCalc,
 * which reads the pop-up and the width field and writes the height field. The progress methods
 * share the one kGalleryBar setting and the myProgressBar outlet.
 */
#include "gallery/cResponsiveDesign.h"

#include "gallery/GalleryPaneNames.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Sheets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

using korv::platform::indexOfSelectedItem;
using korv::platform::intValue;
using korv::platform::setIntValue;

namespace {

// The pane's bar runs to 100 and lets the window turn for 0.01 s before and after each step.
constexpr korv::platform::ProgressSteps kGalleryBar{100, 0.01, 0.01};

}  // namespace

cResponsiveDesign::cResponsiveDesign(QObject* parent)
    : QObject(parent)
{
}

// All binds run before any connect, because each connect checks an outlet that an earlier bind may
// have left null; a control whose name did not bind gets no connection.
void cResponsiveDesign::bindOutlets(korv::platform::OutletBinder& binder)
{
    // The forms carry some of the pane's controls under other names.
    const auto bind = [&binder](const char* name, auto*& outlet) {
        binder.bind(korv::gallery::formName(QLatin1String(name)), outlet);
    };
    bind("wwMainWindow", wwMainWindow);
    bind("myProgressBar", myProgressBar);
    bind("wwAlertWindow", wwAlertWindow);
    bind("tfAlertTitle", tfAlertTitle);
    bind("tfAlertDescription", tfAlertDescription);
    bind("btnCloseAlertSheet", btnCloseAlertSheet);
    bind("pubPhotoGalleryModel", pubPhotoGalleryModel);
    bind("tfHTMLfileName", tfHTMLfileName);
    bind("tfNumberOfRows", tfNumberOfRows);
    bind("tfNumberOfColumns", tfNumberOfColumns);
    bind("tfGridWidth", tfGridWidth);
    bind("cbMagnifyHooverEffectState", cbMagnifyHooverEffectState);
    bind("cbCaptionStatus", cbCaptionStatus);
    bind("tfPageTitle", tfPageTitle);
    bind("tfHTMLbackgroundColor", tfHTMLbackgroundColor);
    bind("tfHTMLbackgroundColorCell", tfHTMLbackgroundColorCell);
    bind("tfHTMLThumbnailColor", tfHTMLThumbnailColor);
    bind("btShowTitle", btShowTitle);
    bind("tvTitle", tvTitle);
    bind("tfHTMLTitleColor", tfHTMLTitleColor);
    bind("pbFontFamily", pbFontFamily);
    bind("pbTitleFontWeight", pbTitleFontWeight);
    bind("pbTitleFontSize", pbTitleFontSize);
    bind("scTitleTxtAlign", scTitleTxtAlign);
    bind("btShowFileName", btShowFileName);
    bind("tfHTMLPhotoNameColor", tfHTMLPhotoNameColor);
    bind("pbFileNameFontWeight", pbFileNameFontWeight);
    bind("pbFileNameFontSize", pbFileNameFontSize);
    bind("scFilenameTxtAlign", scFilenameTxtAlign);
    bind("cbPgShowMetaData", cbPgShowMetaData);
    bind("pubPgMetaData", pubPgMetaData);
    bind("btnPgAddMetaData", btnPgAddMetaData);
    bind("btnPgClearMetaData", btnPgClearMetaData);
    bind("tfPgMetaDataToShow", tfPgMetaDataToShow);
    bind("tfPgMetaDataValueSep", tfPgMetaDataValueSep);
    bind("tfHTMLUserExifCommentColor", tfHTMLUserExifCommentColor);
    bind("pbExifUserCommentFontWeight", pbExifUserCommentFontWeight);
    bind("pbExifUserCommentFontSize", pbExifUserCommentFontSize);
    bind("scEXIFuserCommentTxtAlgin", scEXIFuserCommentTxtAlgin);
    bind("pubPhotoRatio", pubPhotoRatio);
    bind("pubThumbAction", pubThumbAction);
    bind("scImageCropThumbPos", scImageCropThumbPos);
    bind("cwNSColorWellObjBsImage", cwNSColorWellObjBsImage);
    bind("tfSmallCropWidth", tfSmallCropWidth);
    bind("tfSmallCropHeight", tfSmallCropHeight);
    bind("tfSmallFramingRGBvalue", tfSmallFramingRGBvalue);
    bind("tfSmallFramingThickness", tfSmallFramingThickness);
    bind("tfThumbnailBorderRadius", tfThumbnailBorderRadius);
    bind("tfThumbnailBorderThickness", tfThumbnailBorderThickness);
    bind("tfThumbnailShadowColorValue", tfThumbnailShadowColorValue);
    bind("tfThumbnailShadowThickness", tfThumbnailShadowThickness);
    bind("tfThumbnailShadowXOffset", tfThumbnailShadowXOffset);
    bind("tfThumbnailShadowYOffset", tfThumbnailShadowYOffset);
    bind("pbImageFormat", pbImageFormat);
    bind("pbJPGCompression", pbJPGCompression);
    bind("tfBigCropWidth", tfBigCropWidth);
    bind("tfBigCropHeight", tfBigCropHeight);
    bind("tfBigFramingRGBvalue", tfBigFramingRGBvalue);
    bind("tfBigFramingThickness", tfBigFramingThickness);
    bind("scImageCropBigPos", scImageCropBigPos);
    bind("cwNSColorWellObjBbImage", cwNSColorWellObjBbImage);
    bind("tfHTMLLightBoxColor", tfHTMLLightBoxColor);
    bind("tfHTMLLightBoxShadowColor", tfHTMLLightBoxShadowColor);
    bind("tfBoxRadius", tfBoxRadius);
    bind("tfBoxThickness", tfBoxThickness);
    bind("tfBoxShadowThickness", tfBoxShadowThickness);
    bind("tfBoxShadowXOffset", tfBoxShadowXOffset);
    bind("tfBoxShadowYOffset", tfBoxShadowYOffset);
    bind("ascNSColorWellObjRDLightboxBgColor", ascNSColorWellObjRDLightboxBgColor);
    bind("sliderLightboxRDBgColorOpacity", sliderLightboxRDBgColorOpacity);
    bind("pbBIGImageFormat", pbBIGImageFormat);
    bind("pbBIGJPGCompression", pbBIGJPGCompression);
    // Each lambda reads the member when clicked. Passing `this` as the context makes Qt drop the
    // connection when the controller is destroyed.
    if (btnCloseAlertSheet)
        connect(btnCloseAlertSheet, &QAbstractButton::clicked, this, [this] { closeAlertSheet(btnCloseAlertSheet); });
    if (btnPgAddMetaData)
        connect(btnPgAddMetaData, &QAbstractButton::clicked, this, [this] { hPgAddMetaDataValue(btnPgAddMetaData); });
    if (btnPgClearMetaData)
        connect(btnPgClearMetaData, &QAbstractButton::clicked, this, [this] { hPgClearMetaDataValue(btnPgClearMetaData); });
    if (pubPhotoRatio)
        connect(pubPhotoRatio, &QComboBox::activated, this, [this] { hCallForPhotoRatioCalc(pubPhotoRatio); });
    // Ending an edit of the height field also recomputes the height from the width, so a typed
    // height is replaced whenever the preset yields one.
    for (QLineEdit* field : {tfSmallCropWidth, tfSmallCropHeight})
        if (field)
            connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
}

// The preset index and the width go to ratioHeight; when it yields no height, the height field
// keeps its text.
void cResponsiveDesign::hPhotoRatioCalc()
{
    const std::optional<int> height =
        korv::gallery::ratioHeight(indexOfSelectedItem(pubPhotoRatio), intValue(tfSmallCropWidth));
    if (height)
        setIntValue(tfSmallCropHeight, *height);
}

void cResponsiveDesign::hCallForPhotoRatioCalc(QObject*) { hPhotoRatioCalc(); }

void cResponsiveDesign::notifPhotoRatioCalc(const korv::platform::Notification&) { hPhotoRatioCalc(); }

// Null is ignored, and so is any field other than the two thumbnail size fields.
void cResponsiveDesign::controlTextDidEndEditing(QObject* field)
{
    if (field && (field == tfSmallCropWidth || field == tfSmallCropHeight))
        hPhotoRatioCalc();
}

// Answers an empty list when no photo list provider is set. Only entries whose flag is exactly 1
// count.
QList<QStringList> cResponsiveDesign::markedPhotos() const
{
    QList<QStringList> marked;
    if (!myPhotoArrayController)
        return marked;
    for (const PhotoItem& item : myPhotoArrayController())
        if (item.myPhotoSelect == 1)
            marked << QStringList{item.myPhotoURL.toString(), item.myPhotoURL.isLocalFile()
                                                                    ? item.myPhotoURL.toLocalFile()
                                                                    : item.myPhotoDescription};
    return marked;
}

void cResponsiveDesign::showAlert(const QString& title, const QString& description)
{
    korv::platform::AnswerSheet::show({wwAlertWindow, tfAlertTitle, tfAlertDescription}, wwMainWindow, title,
                                      description);
}

// Does nothing unless both the key pop-up and the list field are bound.
void cResponsiveDesign::hPgAddMetaDataValue(QObject*)
{
    if (!tfPgMetaDataToShow || !pubPgMetaData)
        return;
    const QString key = pubPgMetaData->currentText();
    const QString list = tfPgMetaDataToShow->text();
    // The ";" goes in only between keys: list "Keywords" with key "Caption" gives
    // "Keywords;Caption", and an empty list with the same key gives "Caption".
    tfPgMetaDataToShow->setText(list.isEmpty() ? key : list + QLatin1Char(';') + key);
}

void cResponsiveDesign::hPgClearMetaDataValue(QObject*)
{
    if (tfPgMetaDataToShow)
        tfPgMetaDataToShow->clear();
}

// Ends the sheet as accepted, whichever control sent the action.
void cResponsiveDesign::closeAlertSheet(QObject*) { korv::platform::Sheets::end(wwAlertWindow, QDialog::Accepted); }

// Starts the bar with the shared kGalleryBar steps, which run to 100 with a 0.01 s turn of the
// window before and after each step.
void cResponsiveDesign::hInitialisePB() { kGalleryBar.start(myProgressBar); }

// Moves the bar on through kGalleryBar, so the window paints around the step.
void cResponsiveDesign::hProgressPB(double step) { kGalleryBar.advance(myProgressBar, step); }

// Increments the bar directly, with no turn of the event loop, and skips the step when the bar is
// unbound.
void cResponsiveDesign::advanceCollectedPB(double step)
{
    if (myProgressBar)
        myProgressBar->incrementBy(step);
}

// Stops the bar through the same kGalleryBar setting that started it.
void cResponsiveDesign::hStopPB() { kGalleryBar.stop(myProgressBar); }
