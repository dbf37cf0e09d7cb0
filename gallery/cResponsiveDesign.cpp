#include "gallery/cResponsiveDesign.h"

#include "gallery/GalleryPaneNames.h"
#include "gallery/cCssCreate.h"
#include "platform/paths/AtomicFile.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Sheets.h"
#include "services/BatchRun.h"
#include "services/cNSFileHandling.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

using korv::platform::AtomicFile;
using korv::services::BatchRun;

namespace {

// The pane's bar runs to 100 and lets the window turn for 0.01 s before and after each step.
constexpr korv::platform::ProgressSteps kGalleryBar{100, 0.01, 0.01};
// The layout of the pane's design 2.
constexpr int kGridModel = 2;

// Why a stylesheet was not written, as the run's results name it.
BatchRun::Reason reasonNotWritten(const QString& path)
{
    switch (AtomicFile::stateOf(path)) {
    case AtomicFile::NameState::Link:
        return BatchRun::Reason::LinkAtOutput;
    case AtomicFile::NameState::Folder:
    case AtomicFile::NameState::SpecialFile:
        return BatchRun::Reason::OtherAtOutput;
    default:
        return BatchRun::Reason::NotWritten;
    }
}

}  // namespace

cResponsiveDesign::cResponsiveDesign(QObject* parent)
    : QObject(parent)
{
}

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
    if (btnCloseAlertSheet)
        connect(btnCloseAlertSheet, &QAbstractButton::clicked, this, [this] { closeAlertSheet(btnCloseAlertSheet); });
}

bool cResponsiveDesign::hCreateResponsiveHTML(const QString& destination, BatchRun* results)
{
    hInitialisePB();
    hProgressPB(0.2);
    mySelectedImagesNSArray = markedPhotos();
    hProgressPB(0.2);
    if (mySelectedImagesNSArray.isEmpty()) {
        showAlert(QStringLiteral("Sorry, you forgot to select photos."), QStringLiteral("Please choose the photos."));
        hStopPB();
        return false;
    }
    korv::gallery::GalleryRead read = panelSettings();
    hProgressPB(0.2);
    if (!read.refusal.isEmpty()) {
        showAlert(QStringLiteral("Wrong value"), read.refusal);
        hStopPB();
        return false;
    }
    korv::gallery::GallerySettings& settings = read.settings;
    settings.css.galleryFolderPath = destination;

    cNSFileHandling().hCreateDirectory(destination + QStringLiteral("QVcss/"));
    hProgressPB(0.2);
    cCssCreate builder;
    hProgressPB(0.2);
    const QString stylesheet = destination + QStringLiteral("QVcss/qvGScss.css");
    if (results && results->isSource(stylesheet)) {
        results->failed(stylesheet, BatchRun::Reason::ReplacesPhoto);
    } else {
        const StylesheetWrite write = settings.galleryModel == kGridModel
                                          ? builder.hCreateCssGridMod9(settings.css, settings.columnCount)
                                          : builder.hCreateCss9(settings.css);
        if (!write.written && results)
            results->failed(write.path, reasonNotWritten(write.path));
    }
    hStopPB();
    return true;
}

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
    // A label breaks lines at line feeds.
    const auto shown = [](QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); };
    if (tfAlertTitle)
        tfAlertTitle->setText(shown(title));
    if (tfAlertDescription)
        tfAlertDescription->setText(shown(description));
    korv::platform::Sheets::begin(wwAlertWindow, wwMainWindow);
}

void cResponsiveDesign::closeAlertSheet(QObject*) { korv::platform::Sheets::end(wwAlertWindow, QDialog::Accepted); }

void cResponsiveDesign::hInitialisePB() { kGalleryBar.start(myProgressBar); }

void cResponsiveDesign::hProgressPB(double step) { kGalleryBar.advance(myProgressBar, step); }

void cResponsiveDesign::hStopPB() { kGalleryBar.stop(myProgressBar); }
