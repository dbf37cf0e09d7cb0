#pragma once

#include "gallery/GallerySettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;

namespace korv::platform {
class ColorWell;
class OutletBinder;
class ProgressIndicator;
class SegmentedControl;
}

namespace korv::services {
class BatchRun;
}

// The web gallery pane's controller and its export run. Made once with the main window; the
// run reads the pane's controls and the photo list itself when the batch driver calls it.
class cResponsiveDesign : public QObject {
    Q_OBJECT

public:
    // What the run reads of an entry of the photo list.
    struct PhotoItem {
        int myPhotoSelect = 0;  // 1: marked for processing
        QUrl myPhotoURL;        // empty for a photo dropped on the list
        QString myPhotoDescription;  // the full path
    };
    using PhotoItems = std::function<QList<PhotoItem>()>;

    explicit cResponsiveDesign(QObject* parent = nullptr);

    // Takes the pane's, the alert sheet's and the window's controls by name, and wires the
    // alert's button.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // Exports the marked photos of the list into the destination (a folder path ending in
    // "/"). So far it writes the stylesheet "QVcss/qvGScss.css", in the grid layout for the
    // pane's design 2 and the float layout for any other. Nothing marked: the alert "Sorry, you
    // forgot to select photos." and nothing is written. A pane value the gallery cannot use: the
    // alert "Wrong value" naming the field, and nothing is written. A file that could not be
    // written goes to `results` (when given) with its reason, never as written. Answers whether
    // the run went past its refusals.
    bool hCreateResponsiveHTML(const QString& destination, korv::services::BatchRun* results = nullptr);
    // Ends the alert sheet.
    void closeAlertSheet(QObject* sender);

    // The pane read once for a run, with the refusal of the first value it cannot use.
    korv::gallery::GalleryRead panelSettings() const;

    // The pane's bar runs from 0 to 100; each step lets the window paint before and after.
    void hInitialisePB();
    void hProgressPB(double step);
    void hStopPB();

    // ---- Working fields of the run ---------------------------------------------------------

    // The marked photos of the last run, in list order: [file URL, full path] each.
    QList<QStringList> mySelectedImagesNSArray;

    // ---- Outlets -----------------------------------------------------------------------------

    // The photo list's entries in display order.
    PhotoItems myPhotoArrayController;
    QWidget* wwMainWindow = nullptr;
    korv::platform::ProgressIndicator* myProgressBar = nullptr;
    QDialog* wwAlertWindow = nullptr;
    QLabel* tfAlertTitle = nullptr;
    QLabel* tfAlertDescription = nullptr;
    QAbstractButton* btnCloseAlertSheet = nullptr;
    // The pane: design and page.
    QComboBox* pubPhotoGalleryModel = nullptr;
    QLineEdit* tfHTMLfileName = nullptr;
    QLineEdit* tfNumberOfRows = nullptr;
    QLineEdit* tfNumberOfColumns = nullptr;
    QLineEdit* tfGridWidth = nullptr;
    QCheckBox* cbMagnifyHooverEffectState = nullptr;
    QCheckBox* cbCaptionStatus = nullptr;
    QLineEdit* tfPageTitle = nullptr;
    QLineEdit* tfHTMLbackgroundColor = nullptr;
    QLineEdit* tfHTMLbackgroundColorCell = nullptr;
    QLineEdit* tfHTMLThumbnailColor = nullptr;
    // Title, photo names and captions.
    QCheckBox* btShowTitle = nullptr;
    QPlainTextEdit* tvTitle = nullptr;
    QLineEdit* tfHTMLTitleColor = nullptr;
    QComboBox* pbFontFamily = nullptr;
    QComboBox* pbTitleFontWeight = nullptr;
    QComboBox* pbTitleFontSize = nullptr;
    korv::platform::SegmentedControl* scTitleTxtAlign = nullptr;
    QCheckBox* btShowFileName = nullptr;
    QLineEdit* tfHTMLPhotoNameColor = nullptr;
    QComboBox* pbFileNameFontWeight = nullptr;
    QComboBox* pbFileNameFontSize = nullptr;
    korv::platform::SegmentedControl* scFilenameTxtAlign = nullptr;
    QCheckBox* cbPgShowMetaData = nullptr;
    QLineEdit* tfPgMetaDataToShow = nullptr;
    QLineEdit* tfPgMetaDataValueSep = nullptr;
    QLineEdit* tfHTMLUserExifCommentColor = nullptr;
    QComboBox* pbExifUserCommentFontWeight = nullptr;
    QComboBox* pbExifUserCommentFontSize = nullptr;
    korv::platform::SegmentedControl* scEXIFuserCommentTxtAlgin = nullptr;
    // Thumbnails.
    QComboBox* pubPhotoRatio = nullptr;
    QComboBox* pubThumbAction = nullptr;
    korv::platform::SegmentedControl* scImageCropThumbPos = nullptr;
    korv::platform::ColorWell* cwNSColorWellObjBsImage = nullptr;
    QLineEdit* tfSmallCropWidth = nullptr;
    QLineEdit* tfSmallCropHeight = nullptr;
    QLineEdit* tfSmallFramingRGBvalue = nullptr;
    QLineEdit* tfSmallFramingThickness = nullptr;
    QLineEdit* tfThumbnailBorderRadius = nullptr;
    QLineEdit* tfThumbnailBorderThickness = nullptr;
    QLineEdit* tfThumbnailShadowColorValue = nullptr;
    QLineEdit* tfThumbnailShadowThickness = nullptr;
    QLineEdit* tfThumbnailShadowXOffset = nullptr;
    QLineEdit* tfThumbnailShadowYOffset = nullptr;
    QComboBox* pbImageFormat = nullptr;
    QComboBox* pbJPGCompression = nullptr;
    // Lightbox images and the lightbox.
    QLineEdit* tfBigCropWidth = nullptr;
    QLineEdit* tfBigCropHeight = nullptr;
    QLineEdit* tfBigFramingRGBvalue = nullptr;
    QLineEdit* tfBigFramingThickness = nullptr;
    korv::platform::SegmentedControl* scImageCropBigPos = nullptr;
    korv::platform::ColorWell* cwNSColorWellObjBbImage = nullptr;
    QLineEdit* tfHTMLLightBoxColor = nullptr;
    QLineEdit* tfHTMLLightBoxShadowColor = nullptr;
    QLineEdit* tfBoxRadius = nullptr;
    QLineEdit* tfBoxThickness = nullptr;
    QLineEdit* tfBoxShadowThickness = nullptr;
    QLineEdit* tfBoxShadowXOffset = nullptr;
    QLineEdit* tfBoxShadowYOffset = nullptr;
    korv::platform::ColorWell* ascNSColorWellObjRDLightboxBgColor = nullptr;
    // Read as a fraction where the slider holds one.
    QSlider* sliderLightboxRDBgColorOpacity = nullptr;
    QComboBox* pbBIGImageFormat = nullptr;
    QComboBox* pbBIGJPGCompression = nullptr;

private:
    // The alert sheet on the main window; it does not wait. "\r" breaks a line.
    void showAlert(const QString& title, const QString& description);
    // The marked photos' pairs, in list order.
    QList<QStringList> markedPhotos() const;
};
