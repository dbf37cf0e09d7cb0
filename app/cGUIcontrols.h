#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QTabWidget;
class QWidget;
class QVColorConversions;
class PhotoListModel;
class cCollectionViewController;

namespace korv::platform {
class OutletBinder;
class PanelContainer;
class ProgressIndicator;
}

// The main window's controller: which processing function is chosen and which option panels
// the window shows for it, the main progress bar and the alert sheet. Actions take the control
// that sent them; none of them reads it.
class cGUIcontrols : public QObject {
    Q_OBJECT

public:
    using PanelContainer = korv::platform::PanelContainer;

    explicit cGUIcontrols(QObject* parent = nullptr);

    // Takes the controller's controls from the loaded forms by their names.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // ---- Function selection ----------------------------------------------------------------

    void hEditPhotoClicked(QObject* sender);
    void hFileManagementClicked(QObject* sender);
    void hExportHTMLClicked(QObject* sender);
    // Live preview off, then the chosen edit function.
    void hChooseMainEditFunction(QObject* sender);
    void hChooseMainFileManagementFunction(QObject* sender);
    // The example of the chosen gallery design, then the design itself into the gallery panel.
    void hChooseHTMLExportTemplate(QObject* sender);
    void hGetMainEditFunction();
    void hGetMainFileManagementFunction();
    // The window as it opens: the text watermark with its common panels.
    void hSetInitialView();
    // The sort tabs: manual sorting, batch sorting or the upload to a photo library.
    void tabViewDidSelectTabViewItem(QTabWidget* tabView, int index);

    // ---- Progress and alerts -----------------------------------------------------------------

    // The main bar runs from 0 to 1000; each step lets the window paint for a moment before
    // and after it.
    void hInitialisePB();
    void hProgressPB(double step);
    void hStopPB();
    // Shows the alert sheet on the main window and returns at once; while it is shown, a
    // further alert replaces its texts. "\r" in the texts breaks the line.
    void hAlertWindow(const QString& title, const QString& message);
    void closeApplicationAlertSheetObjC(QObject* sender);
    // The full path of every entry of the photo list, marked or not, in list order.
    QStringList hGetPhotosFromArrayController() const;

    // ---- Outlets -----------------------------------------------------------------------------

    // Containers of the option area and the panels they show.
    PanelContainer* qvVCUiMainPropertySelect = nullptr;
    PanelContainer* qvVCUiMainPropertyView = nullptr;
    PanelContainer* qvVCUiPreviewPropertyView = nullptr;
    PanelContainer* qvVCUiApplyOnPropertyView = nullptr;
    PanelContainer* qvVCUiFileTypePropertyView = nullptr;
    PanelContainer* qvVCUiMainDestinationPropertyView = nullptr;
    QWidget* vwWatermark = nullptr;
    QWidget* vwAddTint = nullptr;
    QWidget* vwFraming = nullptr;
    QWidget* vwRoundings = nullptr;
    QWidget* vwProfileConversion = nullptr;
    QWidget* vwCopyFaces = nullptr;
    QWidget* vwRotatePhotos = nullptr;
    QWidget* vwFilterPhotos = nullptr;
    QWidget* vwResizePhotos = nullptr;
    QWidget* vwCropPhotos = nullptr;
    QWidget* vwFileManagementSorting = nullptr;
    QWidget* vwFileManagementEXIF = nullptr;
    QWidget* vwFileManagementRename = nullptr;
    QWidget* vwFileManagementConvert = nullptr;
    QWidget* vwQRBarCode = nullptr;
    QWidget* vwHtmlExport = nullptr;
    QWidget* vwShowPreview = nullptr;
    QWidget* vwApplyOn = nullptr;
    QWidget* vwFileType = nullptr;
    QWidget* vwMainDestination = nullptr;
    // Sub-panels and their containers.
    PanelContainer* vwFiltersMainView = nullptr;
    PanelContainer* qvVCUiResizeMainView = nullptr;
    PanelContainer* qvVCUiCropTypeView = nullptr;
    QWidget* qvVCUiScaleMaxView = nullptr;
    QWidget* qvVCUiScaleFixView = nullptr;
    QWidget* qvVCUiCropWxHView = nullptr;
    QWidget* qvVCUiCropMinusView = nullptr;
    // Mode buttons, function pop-ups and the controls that choose with them.
    QAbstractButton* btnEditPhoto = nullptr;
    QAbstractButton* btnFileManagement = nullptr;
    QAbstractButton* btnExportHtml = nullptr;
    QComboBox* pubEditPhoto = nullptr;
    QComboBox* pubFileManagementSelect = nullptr;
    QTabWidget* mySortTabView = nullptr;
    QTabWidget* tbvWatermarkType = nullptr;
    QCheckBox* cbShowPreview = nullptr;
    QAbstractButton* btnPresets = nullptr;
    QAbstractButton* btnPresetsHelp = nullptr;
    QComboBox* pubPhotoGalleryModel = nullptr;
    QComboBox* pubScaleType = nullptr;
    // Progress and the alert sheet.
    korv::platform::ProgressIndicator* myProgressBar = nullptr;
    QWidget* wwMainWindow = nullptr;
    QDialog* wwAlertWindow = nullptr;
    QLabel* tfHTMLAlertTitle = nullptr;
    QLabel* tfHTMLAlertInfo = nullptr;

    // Objects the window works with, connected when the window is made.
    PhotoListModel* myPhotoArrayController = nullptr;
    cCollectionViewController* cCollectionViewControllerOutlet = nullptr;
    QVColorConversions* myQVColorConversions = nullptr;
    // The preset manager. It is sent hLoadTemplatePreset(int) by name, so that any object
    // that offers that invokable serves; while none is connected the message goes nowhere.
    QObject* cPresetManagerOutlet = nullptr;

private:
    // Which of the four common panels a function shows; the others' containers are emptied.
    struct Common {
        bool preview;
        bool applyOn;
        bool fileType;
        bool destination;
    };

    void placeCommon(const Common& shown);
    void place(PanelContainer* container, QWidget* panel);
    void empty(PanelContainer* container);
    void fit(PanelContainer* container);
    void selectMode(QAbstractButton* active);
    void setKey(const QString& key);
    void showPresetButtons(bool shown);
    void callForPreview();
    void loadTemplatePreset();
};
