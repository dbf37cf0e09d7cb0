#pragma once

#include "services/BatchRun.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QWidget;
class QVColorConversions;
class QVImageHandling;
class QVWatermark;
class PhotoListModel;
class cCollectionViewController;
struct BatchCallArguments;
struct cCollectionViewItem;
class cPhotosLink;
class cResponsiveDesign;
class cSharing;
class mMeta;

namespace korv::platform {
class ArrayController;
class Image;
class HeldFolder;
class OutletBinder;
class PanelContainer;
class ProgressIndicator;
}

namespace korv {
struct EditEngines;
}

namespace korv::services {
class BatchRun;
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
    // Puts a panel into a container in place of the panel it showed; empty takes the panel out.
    void place(PanelContainer* container, QWidget* panel);
    void empty(PanelContainer* container);
    // The sort tabs: manual sorting, batch sorting or the upload to a photo library.
    void tabViewDidSelectTabViewItem(QTabWidget* tabView, int index);

    // ---- Progress and alerts -----------------------------------------------------------------

    // The main bar runs from 0 to 1000; each step lets the window paint for a moment before
    // and after it, and sets the bar to done of count photos, full after the last.
    void hInitialisePB();
    void hProgressPB(int done, int count);
    void hStopPB();
    // Shows the alert sheet on the main window and returns at once; while it is shown, a
    // further alert replaces its texts. "\r" in the texts breaks the line.
    void hAlertWindow(const QString& title, const QString& message);
    // The line under the bar that says what the last action did; the empty text clears it.
    void showRunSummary(const QString& text);
    // What "Apply to the selected photo" of the metadata panel did: a line under the bar, or an
    // alert with the photo and the reason (see mMeta::applyEnded).
    void showMetadataApplied(const QString& path, const QString& failure);
    void closeApplicationAlertSheetObjC(QObject* sender);
    // The full path of every entry of the photo list, marked or not, in list order.
    QStringList hGetPhotosFromArrayController() const;

    // ---- Batch run ---------------------------------------------------------------------------

    // Applies the chosen function to every marked photo, writing into the destination folder.
    // One run at a time: a click while a run is in progress does nothing. A close of the window
    // during a run stops it after the photo in the works; the window then closes.
    void hLoadImages(QObject* sender);
    bool isRunning() const { return m_running; }
    // The question a run that is not a batch run (the file sorter) puts before it writes over
    // `count` files in its destination (cGUIcontrolsExisting.cpp): the person's choice, nothing
    // when the person cancels.
    std::optional<korv::services::BatchRun::ExistingFiles> askAboutFilesInTheWay(int count, const QString& destination);
    // Takes the controls the batch run reads and wires the run control and the destination's
    // buttons.
    void bindBatchOutlets(korv::platform::OutletBinder& binder);

    // ---- The destination folder (cGUIcontrolsDestination.cpp) ------------------------------

    // A folder panel (one folder, new folders allowed); the chosen folder's path and "/"
    // become the destination's text and tool tip. A cancelled panel changes nothing.
    void hChooseScalingDestinationFolder(QObject* sender);
    // Shows the destination folder in the file manager; an empty destination shows nothing.
    void hShowDestinationFolderInFinder(QObject* sender);

    // ---- Manual sorting and file actions (cGUIcontrolsManualSort.cpp) -----------------------

    // Takes the six sort folders and wires the manual-sort tab's buttons; the copy, move, link,
    // choose and show buttons select their sort folder by their tag, 1 to 6.
    void bindManualSortOutlets(korv::platform::OutletBinder& binder);
    // A folder panel; the chosen folder's path and "/" become the text and tool tip of the
    // sender's sort folder. A cancelled panel, or a tag outside 1 to 6, changes nothing.
    void hSetSortDestinationFolder(QObject* sender);
    // Each shows its sort folder (1 to 6) in the file manager; an empty field, or a folder
    // that is gone, shows nothing.
    void hShowSortDestination01InFinder(QObject* sender);
    void hShowSortDestination02InFinder(QObject* sender);
    void hShowSortDestination03InFinder(QObject* sender);
    void hShowSortDestination04InFinder(QObject* sender);
    void hShowSortDestination05InFinder(QObject* sender);
    void hShowSortDestination06InFinder(QObject* sender);
    // The selected photo into the sender's sort folder, named through the rename-action list
    // (a numbering entry counts on at every click, even when nothing is written). The folder
    // must exist; nothing at the target is ever replaced, and the photo's own file is never
    // written over. Copy: with "original file type" a plain copy, else the upright picture
    // with the photo's properties in the chosen type. Move: the list entry then names the new
    // path. Link: a symbolic link holding the photo's full path. Each says what it did under the
    // bar, or shows an alert naming the photo and the reason.
    void hCopyFileToFolder(QObject* sender);
    void hMoveFileToFolder(QObject* sender);
    void hAliasFileToFolder(QObject* sender);
    // The selected photo's file into the desktop Trash, then its entry out of the list; a line
    // under the bar or an alert says which happened.
    void hTrashPhoto(QObject* sender);
    // The share menu for the selected photo (nothing when none is selected or it loads no
    // image).
    void hShareMyPhoto(QObject* sender);
    // Prints the photo whose path tfOriginalPictureStrRef holds (the selected photo's) through
    // the print panel; an empty field prints nothing. The line under the bar says what was
    // printed and where, or why nothing was; a cancelled panel leaves it as it was.
    void hPrintOrigPicture(QObject* sender);

    // ---- Watermark panel actions (cGUIcontrolsWatermarkActions.cpp) ------------------------

    void bindWatermarkActionOutlets(korv::platform::OutletBinder& binder);
    // The simulation-mode box never stays on.
    void hTxtSimulationModePressed(QObject* sender);
    void hImgSimulationModePressed(QObject* sender);
    // Appends the tag of the chosen photo property ("<[IMGW]>" width, "<[IMGH]>" height; other
    // choices none) to the file-name text, then asks for a preview.
    void hInsertPhotoProperty(QObject* sender);
    // Show the folder panel; the answer is not kept (runs write into the destination).
    void hChooseTxtWmDestinationFolder(QObject* sender);
    void hChooseImgWmDestinationFolder(QObject* sender);
    // The alert sheet with the HTML hint.
    void hCallEditor(QObject* sender);
    // Kept for the forms that name them; they do nothing.
    void hChooseMainResizeFunction(QObject* sender);
    void hShowTxtWmDestinationFolderContent(QObject* sender);
    void hShowImgWmDestinationFolderContent(QObject* sender);
    void hShowTessvikAppSupportFolderContent(QObject* sender);

    // ---- Option handlers (cGUIcontrolsHandlers.cpp) ------------------------------------------

    // Takes the controls of the edit and gallery panels and wires their actions.
    void bindHandlerOutlets(korv::platform::OutletBinder& binder);
    // Actions that only redraw the preview.
    void hAddTintAngle(QObject* sender);
    void hAddTintDuoTone(QObject* sender);
    void hAddTintPosition(QObject* sender);
    void hAddTintRenderMethod(QObject* sender);
    void hAddTintPercWidth(QObject* sender);
    void hAddFramePositionCallsForPreview(QObject* sender);
    void hAddFrameRenderMethodCallsForPreview(QObject* sender);
    void hAddRoundedCornersPositionCallsForPreview(QObject* sender);
    void hCtPSelectICCProfileCallPreview(QObject* sender);
    void hCtPRenderIntentCallPreview(QObject* sender);
    void hSepiaCallsForPreview(QObject* sender);
    void hScreenSharpnessCallsForPreview(QObject* sender);
    void hScreenMaskCallsForPreview(QObject* sender);
    void hScreenInvertCallsForPreview(QObject* sender);
    void hUnsharpMaskIntensityCallsForPreview(QObject* sender);
    void hMonochromeIntensityCallsForPreview(QObject* sender);
    // The tint's size tabs (a tab change, by a person or from code) and the gradient angles
    // of frames and rounded corners.
    void hAddTintSizeTypeCallsForPreview(QObject* sender);
    void hAddFramingGradientAngleCallsForPreview(QObject* sender);
    void hAddRoundedCornersGradientAngleCallsForPreview(QObject* sender);
    // Actions that enable the controls depending on theirs, then redraw the preview.
    void hAddTintGradient(QObject* sender);
    void hAddFramingGradient(QObject* sender);
    void hAddRoundedCornersGradient(QObject* sender);
    void hAddTintActivePhotoSize(QObject* sender);
    void hAddRoundedCornersTypeCallsForPreview(QObject* sender);
    void hAddFramingPosition(QObject* sender);
    void hAddRoundedCornersBackGroundCallsForPreview(QObject* sender);
    void hAddRotationBackGroundCallsForPreview(QObject* sender);
    void hAddRoundedCornersBorderCallsForPreview(QObject* sender);
    // Colour wells: the colour's hexadecimal text into the field beside the well.
    void hAddTintColorWell(QObject* sender);
    void hAddFrameColorWellSelected(QObject* sender);
    void hAddRCBackgroundColorWellSelected(QObject* sender);
    void hAddRCBorderColorWellSelected(QObject* sender);
    void hAddRotationBackgroundColorWellSelected(QObject* sender);
    void hMonochromeColorWellSelected(QObject* sender);
    // Sub-panels of the resize, crop and filter panels.
    void hChooseScaleTypeFunction(QObject* sender);
    void hChooseCropTypeFunction(QObject* sender);
    void onClickPubFilterType(QObject* sender);
    // The crop position: a live preview is drawn again.
    void hSwitchCropPosition(QObject* sender);
    // Gallery switches: each enables the controls of its group while it is on.
    void hHEShowFileName(QObject* sender);
    void hHEShowExifUserComment(QObject* sender);
    void hHEShowPageTitle(QObject* sender);
    void hHEShowTitle(QObject* sender);
    void hLoadICCProfileList();

    // ---- Renaming and C-Actions (cGUIcontrolsRenaming.cpp) ------------------------------------

    // Takes the renaming panel's controls and wires its buttons; the list shows
    // cActionsTWMArrayController.
    void bindRenamingOutlets(korv::platform::OutletBinder& binder);
    // One marked entry of a renaming run: preview 1 shows its new name in the photo list,
    // anything else plans the copy of the file under its new name into the destination folder,
    // which the run makes once every name is known.
    void hCalledRenameFilesFunc(const QString& path, int preview, int index);
    // Saves the renaming panel's selected tab as a C-Action file.
    void hCalledCActionFunc(QObject* sender);
    // Mode "RenamingFunction" renames the file by the selected tab; any other mode saves the tab
    // as a C-Action file. A tab that is none of "Strip", "Replace", "Pre", "Post" and "Nr" does
    // nothing.
    void hGetRenamePropertyValues(const QString& path, const QString& mode, int preview, int index);
    // Adds a chosen C-Action file to the rename-action list, as its last entry.
    void hImportTWMCActions(QObject* sender);
    // Removes the entry selected in tvcTWMActions.
    void hRemoveTWMCActions(QObject* sender);
    // The file name passed through the entries (see korv::services::CActions::renamed); the
    // empty text for an empty list.
    QString hRenameTWMFile(const QString& path, const QString& fileName, const QList<QVariantMap>& entries) const;
    // The rename-action list as one text, and entries added from such a text.
    QString hGetTWMActionsToStore() const;
    void hLoadTWMActions(const QString& text);
    // The name a batch run gives the output of the photo: its own file name, or, when the
    // rename-action list holds entries, the name they make, made safe as a file name (no "/");
    // the empty text when they make no usable name ("", "." or ".."), and the photo then fails.
    QString renamedOutputName(const QString& path) const;
    // While the rename-action list holds entries, says so under the manual-sort rows and under
    // the destination of the functions whose outputs it names; hidden otherwise.
    void showRenameActionLines();

    // ---- Support images and web pages (cGUIcontrolsSupport.cpp) ----------------------------

    // Takes the gallery pattern rows and the support folder's field, and wires the pattern,
    // import and support-folder buttons.
    void bindSupportOutlets(korv::platform::OutletBinder& binder);
    // Copies chosen png and jpeg files into the Patterns or Watermarks support folder, replacing
    // files of the same names. When that folder is not there or no support root is stored, the
    // support-folder chooser runs first and the files go to the folder it stores; a cancelled
    // chooser that leaves no folder imports nothing.
    void hImportPatternImages(QObject* sender);
    void hImportWatermarkImages(QObject* sender);
    // The pattern image of a gallery model: the panel starts where the model's look-up pop-up
    // says (0 its own start, 1 Watermarks, any other Patterns); the chosen file's path goes into
    // the path field in grey, its picture into the image view, and "btnChooseWatermarkImageEntred"
    // is posted. A cancelled panel changes nothing.
    void hTbChoosePatternImage(QObject* sender);
    void hSsChoosePatternImage(QObject* sender);
    void hRgChoosePatternImage(QObject* sender);
    // Shows the support root that the preferences sheet shows in the file manager; an empty
    // field shows nothing.
    void hShowAppSupFilesDestinationFolder(QObject* sender);
    // Open the maker's pages (korv::services::WebPages) in the browser.
    void hAskForReviewURL(QObject* sender);
    void hGoToSupportPageURL(QObject* sender);
    void hGoTessvikImgPageURL(QObject* sender);
    void hGoToFeedbackPageURL(QObject* sender);
    void hGoToWebPageURL(QObject* sender);

    // ---- Code images (cGUIcontrolsCodes.cpp) -------------------------------------------------

    // Takes the code panel's controls and wires its buttons.
    void bindCodeOutlets(korv::platform::OutletBinder& binder);
    // Writes the code image of the code panel: a QR code (pubCodeType index 0) or a Code 128
    // barcode (any other index).
    void hGenerateCode(QObject* sender);
    // The code of tfQRtext at the size tfQRSize as "<tfQRName>.png" in the folder
    // tfQRDestination, replacing a file of that name. An empty text, name or folder: the
    // "Missing parameter" alert and no file. No code for the text and size (a size that is no
    // positive number, Code 128 for a text outside ASCII): no file and no alert. The name is made
    // safe as a file name and the file is written inside the folder, never through a link.
    void hGenerateQRImage();
    void hGenerateBarCodeImage();
    // A folder panel; the chosen folder and "/" become the code panel's folder.
    void hChooseQRDestination(QObject* sender);

    // What the last edit run marked, and the photo in the works.
    QStringList mySelectedImagesNSArray;
    int myNumberOfSelectedImages = 0;
    QString myFileType;
    QString fileExtension;
    QString fileExtensionNSStr;
    QString fileUTI;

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
    QVWatermark* myQVWatermark = nullptr;
    QVImageHandling* myqvImageHandling = nullptr;
    // The metadata panel's object: its comment field, clear check box and IPTC fields serve the
    // comment run.
    mMeta* mymMeta = nullptr;
    // The photo library's link: the upload panel's album list and fields, and the uploads.
    cPhotosLink* cPhotosLinkOutlet = nullptr;
    // The web gallery's pane and export run.
    cResponsiveDesign* cResponsiveDesignOutlet = nullptr;
    // The run control and what a run reads.
    QAbstractButton* btnProcessPhotos = nullptr;
    QLineEdit* tfImageDestinationFolder = nullptr;
    QAbstractButton* btnChooseDestination = nullptr;
    QAbstractButton* btnShowDestination = nullptr;
    // The manual-sort tab: its six sort folders, each a folder path ending in "/" or empty.
    QLineEdit* tfSortDestination01 = nullptr;
    QLineEdit* tfSortDestination02 = nullptr;
    QLineEdit* tfSortDestination03 = nullptr;
    QLineEdit* tfSortDestination04 = nullptr;
    QLineEdit* tfSortDestination05 = nullptr;
    QLineEdit* tfSortDestination06 = nullptr;
    QAbstractButton* btnTrashPhoto = nullptr;
    QAbstractButton* btnPrintPhoto = nullptr;
    // The path of the photo the print button prints; the photo browser keeps it.
    QLineEdit* tfOriginalPictureStrRef = nullptr;
    // The share controller; its button is the manual-sort tab's share button.
    cSharing* mycSharing = nullptr;
    // The watermark panel's simulation box and output-name text with its property tags.
    QCheckBox* cbWMSimulationMode = nullptr;
    QPlainTextEdit* tvFileName = nullptr;
    QComboBox* pubPhotoProperties = nullptr;
    QAbstractButton* btnInsertPhotoProperty = nullptr;
    // "3 of 20 — name.jpg" beside the bar during a run; what the last run wrote under it.
    QLabel* lbProgressStatus = nullptr;
    QLabel* lbRunSummary = nullptr;
    QLabel* lbManualSortRenameActions = nullptr;
    QLabel* lbDestinationRenameActions = nullptr;
    QComboBox* pubPhotoOrientation = nullptr;
    QComboBox* pubFileType = nullptr;
    QComboBox* pubJPEGCompressionLevel = nullptr;
    QComboBox* pubScaleMaxType = nullptr;
    QLineEdit* tfScaleMaxVal = nullptr;
    QLineEdit* tfScaleFixWidth = nullptr;
    QLineEdit* tfScaleFixHeight = nullptr;
    QCheckBox* cbScaleAspectRatio = nullptr;
    QLineEdit* tfCropWidth = nullptr;
    QLineEdit* tfCropHeight = nullptr;
    QLineEdit* tfCropCutOff = nullptr;
    QLineEdit* tfXcropOffset = nullptr;
    QLineEdit* tfYcropOffset = nullptr;
    QWidget* scCropPosition = nullptr;
    QComboBox* pubCropType = nullptr;
    // The option panels' controls that the handlers read and set.
    QWidget* cwAddTint = nullptr;
    QWidget* tfAddTintHexValue = nullptr;
    QWidget* cbAddTintGradient = nullptr;
    QWidget* pubAddTintAngle = nullptr;
    QWidget* cbAddTintOrigSize = nullptr;
    QWidget* tfAddTintWidth = nullptr;
    QWidget* tfAddTintHeight = nullptr;
    QWidget* cbFramingGradient = nullptr;
    QWidget* pubFramingGradientAngle = nullptr;
    QWidget* pubFramingType = nullptr;
    QWidget* tfFramingInset = nullptr;
    QWidget* myNSColorWellObjFraming = nullptr;
    QWidget* tfFramingHEXvalue = nullptr;
    QWidget* cbRCGradient = nullptr;
    QWidget* pubRCGradientAngle = nullptr;
    QWidget* pubRCType = nullptr;
    QWidget* tfRCDiameter = nullptr;
    QWidget* cbRCBackgroundColor = nullptr;
    QWidget* cwRCBackgroundColor = nullptr;
    QWidget* tfRCBackgroundHexColor = nullptr;
    QWidget* tfRCEnlargeCanvas = nullptr;
    QWidget* cbRCBorderColor = nullptr;
    QWidget* cwRCBorderColor = nullptr;
    QWidget* tfRCBorderHexColor = nullptr;
    QWidget* tfRCBorderWidth = nullptr;
    QWidget* pubRCBorderPos = nullptr;
    QWidget* tfRCOpacity = nullptr;
    QWidget* cbRotationBackgroundColor = nullptr;
    QWidget* cwRotationBackgroundColor = nullptr;
    QWidget* tfRotationBackgroundHexColor = nullptr;
    QWidget* tfRotationEnlargeCanvas = nullptr;
    QWidget* pubColorConvFilter = nullptr;
    QWidget* tfColorConvWidth = nullptr;
    QWidget* pubColorConvSharpness = nullptr;
    QWidget* cbColorConvInvert = nullptr;
    QWidget* tfCenterCircularWidth = nullptr;
    QWidget* tfCenterCircularHeight = nullptr;
    QWidget* tfLineScreenAngle = nullptr;
    QWidget* cwMonochromeColor = nullptr;
    QWidget* tfMonochromeHexColor = nullptr;
    QWidget* pubMonochromeIntensity = nullptr;
    QWidget* btShowFileName = nullptr;
    QWidget* btShowEXIFucd = nullptr;
    QWidget* btShowPageTitle = nullptr;
    QWidget* btShowTitle = nullptr;
    QWidget* tfHTMLPhotoNameColor = nullptr;
    QWidget* myPresetNSColorWellObjPhotoNameC = nullptr;
    QWidget* pbFileNameFontWeight = nullptr;
    QWidget* pbFileNameFontSize = nullptr;
    QWidget* scPresetFilenameTxtAlign = nullptr;
    QWidget* pubPgMetaData = nullptr;
    QWidget* tfPgMetaDataValueSep = nullptr;
    QWidget* tfHTMLUserExifCommentColor = nullptr;
    QWidget* scPresetEXIFuserCommentTxtAlgin = nullptr;
    QWidget* pbPresetExifUserCommentFontSize = nullptr;
    QWidget* pbExifUserCommentFontWeight = nullptr;
    QWidget* myPresetNSColorWellObjUserExifCommentC = nullptr;
    QWidget* tfPageTitle = nullptr;
    QWidget* tfHTMLTitleColor = nullptr;
    QWidget* myPresetNSColorWellObjTCt = nullptr;
    QWidget* pbTitleFontWeight = nullptr;
    QWidget* scPresetTitleTxtAlign = nullptr;
    QWidget* pbPresetTitleFontSize = nullptr;
    QWidget* pbFontFamily = nullptr;
    // The filter panel's sub-panels.
    QWidget* vwFiltersScreenView = nullptr;
    QWidget* vwFiltersGaussianView = nullptr;
    QWidget* vwFiltersMonochromeView = nullptr;
    QWidget* vwFiltersPosterizeView = nullptr;
    QWidget* vwFiltersSepiaView = nullptr;
    QWidget* vwFiltersUnsharpView = nullptr;
    // The renaming panel and the rename-action list.
    QTabWidget* tbvFileRenaming = nullptr;
    QLineEdit* tfStripNumberOfChar = nullptr;
    QComboBox* pubStripFromLeftRight = nullptr;
    QLineEdit* tfStripChar = nullptr;
    QLineEdit* tfStripCharStart = nullptr;
    QLineEdit* tfStripCharStop = nullptr;
    QLineEdit* tfStripTextFrag = nullptr;
    QComboBox* pubStripRemPosition = nullptr;
    QComboBox* pubStripCharAllowed = nullptr;
    QCheckBox* btStripPreserveExtension = nullptr;
    QComboBox* pubReplaceCase = nullptr;
    QLineEdit* tfReplaceCharStart = nullptr;
    QLineEdit* tfReplaceCharStop = nullptr;
    QLineEdit* tfReplaceCharBy = nullptr;
    QLineEdit* tfReplaceFindText = nullptr;
    QLineEdit* tfReplaceTextBy = nullptr;
    QLineEdit* tfPrefixToAdd = nullptr;
    QComboBox* cbxPrefixMetaData = nullptr;
    QCheckBox* btPrefixCreationDate = nullptr;
    QCheckBox* btPrefixModifDate = nullptr;
    QLineEdit* tfPostfixToAdd = nullptr;
    QComboBox* cbxPostfixMetaData = nullptr;
    QCheckBox* btPostfixCreationDate = nullptr;
    QCheckBox* btPostfixModifDate = nullptr;
    QCheckBox* btPostfixBeforeExtension = nullptr;
    QLineEdit* tfNumberingStartFrom = nullptr;
    QLineEdit* tfNumberingPrefixToAdd = nullptr;
    QLineEdit* tfNumberingPostFixToAdd = nullptr;
    QLineEdit* tfNumberingDigits = nullptr;
    QWidget* mxNumberingPosition = nullptr;
    QCheckBox* btNumberingBeforeExtension = nullptr;
    QTableView* tvcTWMActions = nullptr;
    QAbstractButton* btnSaveCAction = nullptr;
    QAbstractButton* btnImportCAction = nullptr;
    QAbstractButton* btnRemoveTWMCActions = nullptr;
    korv::platform::ArrayController* cActionsTWMArrayController = nullptr;
    // The gallery pattern rows, the support root as the preferences sheet shows it, and the
    // code panel.
    QComboBox* pubTbImageLookUp = nullptr;
    QComboBox* pubSsImageLookUp = nullptr;
    QComboBox* pubRgImageLookUp = nullptr;
    QLineEdit* tfTbPatternImageFilePath = nullptr;
    QLineEdit* tfSsPatternImageFilePath = nullptr;
    QLineEdit* tfRgPatternImageFilePath = nullptr;
    QLabel* iwTbPatternImage = nullptr;
    QLabel* iwSsPatternImage = nullptr;
    QLabel* iwRgPatternImage = nullptr;
    QLabel* tfLibraryFilePath = nullptr;
    QComboBox* pubCodeType = nullptr;
    QLineEdit* tfQRtext = nullptr;
    QLineEdit* tfQRName = nullptr;
    QLineEdit* tfQRDestination = nullptr;
    QLineEdit* tfQRSize = nullptr;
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
    void fit(PanelContainer* container);
    void selectMode(QAbstractButton* active);
    void setKey(const QString& key);
    void showPresetButtons(bool shown);
    void callForPreview();
    void loadTemplatePreset();

    // The batch run's steps (cGUIcontrolsBatch.cpp).
    struct RunContext;
    // With `held`, the destination is held from here on, and one that cannot be (gone since it
    // was chosen) refuses the run; the gallery, which makes its folder when missing, gives none.
    std::optional<QList<cCollectionViewItem>> photosToRun(const QString& destination,
                                                          korv::platform::HeldFolder* held);
    void runEdit(RunContext& run, const QString& destination);
    void runConversion(RunContext& run, const QString& destination);
    // The web gallery of the marked photos in the destination; the gallery reads its photos and
    // its pane itself.
    void runGallery(RunContext& run, const QString& destination);
    // The name a photo's output is given in the destination: the photo's file name, through the
    // C-Action list when it holds entries (empty when the actions leave no usable name). The
    // output base is made of it, its last extension taken off. Every run that names outputs asks
    // here, once per photo (a numbering action counts on).
    QString outputNameFor(const QString& path) const;
    // Fills the photo's per-photo fields and answers its batch call's arguments; nothing when
    // the rename actions leave no usable name.
    std::optional<BatchCallArguments> photoArguments(const RunContext& run, const QString& path,
                                                     const QString& destination);
    // One photo of a run as worked out on the GUI thread before the workers start, and what its
    // worker answered.
    struct PhotoTask;
    using PhotoWork = std::function<void(PhotoTask& task, korv::EditEngines& engines)>;
    using PhotoOutcome = std::function<void(PhotoTask& task)>;
    // Runs the tasks on the batch pool (at most maxAtOnce at a time, 0: as many as it allows),
    // each needing fullSizeBuffers pictures of its size: `work` on a worker, then, on the GUI
    // thread and in list order, the progress step and `outcome`.
    void runPhotos(RunContext& run, std::vector<PhotoTask>& tasks, int fullSizeBuffers, int maxAtOnce,
                   const PhotoWork& work, const PhotoOutcome& outcome);
    PhotoTask editTask(RunContext& run, const QString& path, const QString& destination);
    void claimOutput(RunContext& run, PhotoTask& task);
    // Counts a photo whose worker is done as written or failed: written are the outputs its
    // worker placed in the destination held for the run, wherever that folder is now.
    static void settleOutput(RunContext& run, PhotoTask& task, bool workerSucceeded);
    static bool confirmPlaced(RunContext& run, const PhotoTask& task, const QString& output);
    static void settleFailure(RunContext& run, const PhotoTask& task, const QString& output);
    // The answer of a run whose destination folder was moved away or removed while it wrote:
    // how many photos were written before, where the folder is now, and the photos that failed
    // for a reason of their own; in the run log, under the bar and in the alert sheet.
    void showDestinationMoved(const korv::services::BatchRun& run, const QString& function,
                              const korv::platform::HeldFolder& destination);
    // No file is replaced unasked (cGUIcontrolsExisting.cpp): before the first name is claimed,
    // the files in the destination that the tasks' outputs would write over are counted and,
    // when there are any, the person chooses to keep both, replace them, or cancel the run
    // (false). perFace: the outputs are named per face found, as "f1_" + name, "f2_" + name, ...
    bool keepOrReplace(RunContext& run, const std::vector<PhotoTask>& tasks, const QString& destination,
                       bool perFace);
    // The question itself, for `count` files in the destination; sets the guard's choice.
    bool askAboutExisting(korv::services::BatchRun& guard, int count, const QString& destination);
    // The buttons of that question, in their order.
    enum class ExistingFilesAnswer { KeepBoth, Replace, Cancel };
    // Asks it, "Keep both" explained by `keepBoth`; a cancel says so in the run's summary.
    ExistingFilesAnswer askExistingFiles(int count, const QString& destination, const QString& keepBoth);
    // Regular files in the base's folder that a face of the photo could be written over.
    static QStringList faceFilesInTheWay(const korv::services::BatchRun& guard, const QString& base,
                                         const QString& extension);
    // The renaming run (cGUIcontrolsRenaming.cpp); previewState: the live preview as the run
    // found it.
    void runRenaming(int previewState, const QString& destination);
    // The renaming copies planned by the run, in list order: each file and its new name (empty
    // when the rule leaves no usable name).
    QList<std::pair<QString, QString>> m_plannedCopies;
    void copyRenamed(const QString& destination);
    // A preview run's answer under the bar: how many new names the list shows.
    void showPreviewedNames();
    // The list shows the photos' own names again: the new names are shown only while the
    // renaming function is chosen with the live preview on.
    void hideNewNames();
    // The comment run (cGUIcontrolsComment.cpp): the metadata panel's comment and IPTC fields
    // written into every marked photo in place, side by side on the batch pool. Needs no
    // destination. `planned` hears how many photos the run takes, `done` in list order of each
    // photo nothing when it was written (with the lines naming what its write left out),
    // otherwise why not as the write found it (mMeta's CommentFailure); `stopRequested`, asked
    // before each photo starts, ends the run early.
    using CommentSink = std::function<void(const QString& path,
                                           const std::optional<korv::services::BatchRun::Failure>& failure,
                                           const QStringList& leftOut)>;
    void runComment(const CommentSink& done, const std::function<void(int)>& planned,
                    const std::function<bool()>& stopRequested);
    // The upload run (cGUIcontrolsUpload.cpp): a copy of every marked photo, with the upload
    // panel's keywords, title and description, into the album selected in the panel. Needs no
    // destination. The copies are made side by side on the batch pool and handed to the library
    // in list order. It waits for the library's answers and then tells `done` what became of
    // each photo (no failure: imported), in list order; `planned` hears how many it takes.
    // Answers the library's folder, where the photos went.
    using UploadSink =
        std::function<void(const QString& path, std::optional<korv::services::BatchRun::Reason> failure)>;
    QString runUpload(const UploadSink& done, const std::function<void(int)>& planned);
    // The marked photos in list order: image entries marked for processing that pass the
    // orientation filter.
    QStringList markedPhotoList() const;
    void notAvailableYet();
    // Manual sorting (cGUIcontrolsManualSort.cpp): the sort folder field of a tag, 1 to 6.
    QLineEdit* sortFolderField(int tag) const;
    // Shows a folder in the file manager; an empty path or a folder that is gone is answered in
    // the alert sheet.
    void revealFolder(const QString& folder);
    // The selected photo and its target in the sender's sort folder, the name through the
    // rename-action list; nothing, and problem says why, when no photo is selected, the folder
    // field is empty or the actions leave no usable name. With mustExist, also nothing when the
    // folder is gone.
    struct SortTarget {
        QString photo;
        QString folder;
        QString name;
        QString target;
    };
    std::optional<SortTarget> sortTarget(QObject* sender, bool folderMustExist, QString* problem) const;
    // The line under the bar after a manual-sort action: "Copied a.jpg to /x/ as b.jpg" (the
    // "as" part only when the name changed), and ", as b.jpg was taken" when it went under
    // another name than the one claimed.
    void sortDone(const QString& verb, const SortTarget& sort, const QString& written, const QString& claimed = {});
    // The alert of a manual-sort action that did nothing, and its log line.
    void sortFailed(const QString& title, const QString& message);
    // Actions that change the photo list wait while it fills or a run is in progress.
    bool photoListBusy() const;
    bool m_running = false;
    // Support images and code images (cGUIcontrolsSupport.cpp, cGUIcontrolsCodes.cpp).
    // Imports the chosen images into the folder of the key; the ones not copied are named in
    // one alert with their reasons.
    void importSupportImages(const QString& folderKey, const QString& message);
    // The code panel's text and the file its code goes to; nothing when a field is empty (after
    // the alert) or the name cannot be a file name in the folder.
    struct CodeFile {
        QString text;
        QString path;
    };
    std::optional<CodeFile> codeFile();
    void writeCodeImage(const CodeFile& file, const korv::platform::Image& image);

    // What a person reads of a run (cGUIcontrolsProgress.cpp): the photo in the works beside
    // the bar, and at the end the photos not processed with their reasons, in the alert sheet
    // and the run log, or, when every photo was written, a line under the bar.
    void showProgressStatus(int number, int count, const QString& photo);
    // A photo collected from the workers moves the bar to done of count; the window's own event
    // loop runs meanwhile, so the step needs no turn of it.
    void advanceCollectedPB(int done, int count);
    // The metadata run's line: "Comment and IPTC written into 3 photos in place".
    static QString commentWrittenLine(int count);
    // writtenLine, when given, words the count of written photos in place of "N photos written
    // to FOLDER".
    void showRunResults(const korv::services::BatchRun& run, const QString& function, const QString& destination,
                        int planned, bool stopped, const std::function<QString(int)>& writtenLine = {});
    // The last line of a run stopped by a close of the window: "Stopped when the window was
    // closed, after 2 of 3 photos; 1 left unfinished." counting only the photos that came back.
    static QString stopLine(const korv::services::BatchRun& run, int planned);
};
