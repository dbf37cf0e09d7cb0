/*
 * Switches the main window's option area between its processing functions. The mode buttons, the
 * function pop-ups and the sort tabs each store a function key in the shared cSelectedFunction
 * model, then put that function's option panel and up to four common panels (preview, apply-on,
 * file type, destination) into their containers. place and empty swap what a container shows and
 * then call fit to size it. When a function draws a preview, its key is stored before the preview
 * is asked for.
 */
#include "app/cGUIcontrols.h"

#include "app/EditFunctions.h"
#include "platform/ui/ImageView.h"
#include "app/cCollectionViewController.h"
#include "engine/QVColorConversions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/ProgressIndicator.h"
#include "services/cPhotosLink.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTabWidget>

#include <array>

using namespace korv::platform;

namespace {

// The selected mode button gets the first image and the other two get the second (see selectMode).
const QString kActiveMode = QStringLiteral("SelectMainTabView1.png");
const QString kInactiveMode = QStringLiteral("bgBlue.png");

// The option panels are plain widgets and the function pop-ups plain combo boxes: placing one
// takes out what its container showed of exactly that class.
const QString kPanelClass = QStringLiteral("QWidget");
const QString kPopUpClass = QStringLiteral("QComboBox");

}  // namespace

cGUIcontrols::cGUIcontrols(QObject* parent)
    : QObject(parent)
{
}

// Each member takes the form control of the same name. bind answers whether it found the control,
// and only cbShowPreview's answer is used here, to decide whether to wire its toggle.
void cGUIcontrols::bindOutlets(OutletBinder& binder)
{
    binder.bind("qvVCUiMainPropertySelect", qvVCUiMainPropertySelect);
    binder.bind("qvVCUiMainPropertyView", qvVCUiMainPropertyView);
    binder.bind("qvVCUiPreviewPropertyView", qvVCUiPreviewPropertyView);
    binder.bind("qvVCUiApplyOnPropertyView", qvVCUiApplyOnPropertyView);
    binder.bind("qvVCUiFileTypePropertyView", qvVCUiFileTypePropertyView);
    binder.bind("qvVCUiMainDestinationPropertyView", qvVCUiMainDestinationPropertyView);
    binder.bind("vwWatermark", vwWatermark);
    binder.bind("vwAddTint", vwAddTint);
    binder.bind("vwFraming", vwFraming);
    binder.bind("vwRoundings", vwRoundings);
    binder.bind("vwProfileConversion", vwProfileConversion);
    binder.bind("vwCopyFaces", vwCopyFaces);
    binder.bind("vwRotatePhotos", vwRotatePhotos);
    binder.bind("vwFilterPhotos", vwFilterPhotos);
    binder.bind("vwResizePhotos", vwResizePhotos);
    binder.bind("vwCropPhotos", vwCropPhotos);
    binder.bind("vwFileManagementSorting", vwFileManagementSorting);
    binder.bind("vwFileManagementEXIF", vwFileManagementEXIF);
    binder.bind("vwFileManagementRename", vwFileManagementRename);
    binder.bind("vwFileManagementConvert", vwFileManagementConvert);
    binder.bind("vwQRBarCode", vwQRBarCode);
    binder.bind("vwHtmlExport", vwHtmlExport);
    binder.bind("vwShowPreview", vwShowPreview);
    binder.bind("vwApplyOn", vwApplyOn);
    binder.bind("vwFileType", vwFileType);
    binder.bind("vwMainDestination", vwMainDestination);
    binder.bind("vwFiltersMainView", vwFiltersMainView);
    binder.bind("qvVCUiResizeMainView", qvVCUiResizeMainView);
    binder.bind("qvVCUiCropTypeView", qvVCUiCropTypeView);
    binder.bind("qvVCUiScaleMaxView", qvVCUiScaleMaxView);
    binder.bind("qvVCUiScaleFixView", qvVCUiScaleFixView);
    binder.bind("qvVCUiCropWxHView", qvVCUiCropWxHView);
    binder.bind("qvVCUiCropMinusView", qvVCUiCropMinusView);
    binder.bind("btnEditPhoto", btnEditPhoto);
    binder.bind("btnFileManagement", btnFileManagement);
    binder.bind("btnExportHtml", btnExportHtml);
    binder.bind("pubEditPhoto", pubEditPhoto);
    binder.bind("pubFileManagementSelect", pubFileManagementSelect);
    binder.bind("mySortTabView", mySortTabView);
    binder.bind("tbvWatermarkType", tbvWatermarkType);
    // Turning the switch off puts the photos' own names back in the list; turning it on does
    // nothing here.
    if (binder.bind("cbShowPreview", cbShowPreview))
        connect(cbShowPreview, &QCheckBox::toggled, this, [this](bool shown) {
            if (!shown)
                hideNewNames();
        });
    binder.bind("btnPresets", btnPresets);
    binder.bind("btnPresetsHelp", btnPresetsHelp);
    binder.bind("pubPhotoGalleryModel", pubPhotoGalleryModel);
    binder.bind("pubScaleType", pubScaleType);
    binder.bind("myProgressBar", myProgressBar);
    binder.bind("wwMainWindow", wwMainWindow);
    binder.bind("wwAlertWindow", wwAlertWindow);
    binder.bind("tfHTMLAlertTitle", tfHTMLAlertTitle);
    binder.bind("tfHTMLAlertInfo", tfHTMLAlertInfo);
}

// ---- Panels -------------------------------------------------------------------------------

void cGUIcontrols::place(PanelContainer* container, QWidget* panel)
{
    if (!container)
        return;
    container->placePanel(panel);
    fit(container);
}

void cGUIcontrols::empty(PanelContainer* container)
{
    if (!container)
        return;
    // The pop-up row holds combo boxes and every other container holds plain widgets, so only
    // children of that class are taken out.
    container->removePanels(container == qvVCUiMainPropertySelect ? kPopUpClass : kPanelClass);
    fit(container);
}

void cGUIcontrols::fit(PanelContainer* container)
{
    // The option panel scrolls in the space that is left; the pop-up row keeps its height
    // when it is empty; every other container is as tall as what it shows, and an empty one
    // takes no room.
    if (container == qvVCUiMainPropertyView)
        return;
    // After empty there may be no current panel; the pop-up row then takes pubEditPhoto's height,
    // so an emptied row does not collapse.
    const QWidget* shown = container->currentPanel();
    if (container == qvVCUiMainPropertySelect) {
        if (const QWidget* row = shown ? shown : pubEditPhoto)
            container->setFixedHeight(row->sizeHint().height());
        return;
    }
    container->fitToShownPanel();
}

void cGUIcontrols::placeCommon(const Common& shown)
{
    // Each flag is paired with its container and panel. For example, {false, true, false, true}
    // places the apply-on and destination panels and empties the preview and file-type containers.
    const std::array<std::pair<bool, std::pair<PanelContainer*, QWidget*>>, 4> common{{
        {shown.preview, {qvVCUiPreviewPropertyView, vwShowPreview}},
        {shown.applyOn, {qvVCUiApplyOnPropertyView, vwApplyOn}},
        {shown.fileType, {qvVCUiFileTypePropertyView, vwFileType}},
        {shown.destination, {qvVCUiMainDestinationPropertyView, vwMainDestination}},
    }};
    for (const auto& [show, target] : common) {
        if (show)
            place(target.first, target.second);
        else
            empty(target.first);
    }
}

void cGUIcontrols::selectMode(QAbstractButton* active)
{
    // A button other than the three (or null) leaves all three showing the inactive image.
    for (QAbstractButton* button : {btnEditPhoto, btnFileManagement, btnExportHtml})
        korv::setButtonImage(button, button == active ? kActiveMode : kInactiveMode);
}

void cGUIcontrols::setKey(const QString& key)
{
    // The function key goes into the shared model, where other objects read the chosen function.
    cSelectedFunction::sharedModel().setMyString(key);
    if (key != QLatin1String("fileRenaming"))
        hideNewNames();
    // What the last run wrote is shown until another function is chosen.
    showRunSummary(QString());
    // The rename-action lines depend on the chosen function, so they are redrawn after every key
    // change.
    showRenameActionLines();
}

void cGUIcontrols::showPresetButtons(bool shown)
{
    setHidden(btnPresetsHelp, !shown);
    setHidden(btnPresets, !shown);
}

void cGUIcontrols::callForPreview()
{
    // With no collection view connected, no preview is asked for.
    if (cCollectionViewControllerOutlet)
        cCollectionViewControllerOutlet->callForPreview();
}

void cGUIcontrols::loadTemplatePreset()
{
    // A preset manager without the built-in designs is not asked for one.
    if (cPresetManagerOutlet && cPresetManagerOutlet->metaObject()->indexOfMethod("hLoadTemplatePreset(int)") >= 0)
        QMetaObject::invokeMethod(cPresetManagerOutlet, "hLoadTemplatePreset",
                                  Q_ARG(int, indexOfSelectedItem(pubPhotoGalleryModel)));
}

// ---- Modes --------------------------------------------------------------------------------

void cGUIcontrols::hEditPhotoClicked(QObject*)
{
    selectMode(btnEditPhoto);
    // The preview switch goes off on every change of mode; hGetMainEditFunction then chooses the
    // panels.
    setState(cbShowPreview, 0);
    place(qvVCUiMainPropertySelect, pubEditPhoto);
    hGetMainEditFunction();
}

void cGUIcontrols::hFileManagementClicked(QObject*)
{
    selectMode(btnFileManagement);
    setState(cbShowPreview, 0);
    place(qvVCUiMainPropertySelect, pubFileManagementSelect);
    // The main view is emptied first, so a pop-up index outside 0 to 4 (the default case) leaves
    // it empty instead of showing the last mode's panel.
    empty(qvVCUiMainPropertyView);
    hGetMainFileManagementFunction();
}

void cGUIcontrols::hExportHTMLClicked(QObject*)
{
    selectMode(btnExportHtml);
    // HTML export has no function pop-up: the row is emptied but keeps pubEditPhoto's height (see
    // fit).
    empty(qvVCUiMainPropertySelect);
    place(qvVCUiMainPropertyView, vwHtmlExport);
    placeCommon({false, true, false, true});
    setKey(QStringLiteral("htmlExport"));
    showPresetButtons(true);
    if (cCollectionViewControllerOutlet)
        cCollectionViewControllerOutlet->callForTemplatePreview();
    loadTemplatePreset();
}

void cGUIcontrols::hChooseMainEditFunction(QObject*)
{
    setState(cbShowPreview, 0);
    hGetMainEditFunction();
}

void cGUIcontrols::hChooseMainFileManagementFunction(QObject*) { hGetMainFileManagementFunction(); }

void cGUIcontrols::hChooseHTMLExportTemplate(QObject*)
{
    if (cCollectionViewControllerOutlet)
        cCollectionViewControllerOutlet->callForTemplatePreview();
    loadTemplatePreset();
}

// ---- Functions ----------------------------------------------------------------------------

void cGUIcontrols::hGetMainEditFunction()
{
    setState(cbShowPreview, 0);
    // The function comes from the pop-up's row and the label of the selected watermark tab. A null
    // answer returns with the preview switch off and every panel left as it was.
    const korv::EditFunction* function =
        korv::editFunctionAt(indexOfSelectedItem(pubEditPhoto), labelOfSelectedTab(tbvWatermarkType));
    if (!function)
        return;
    setKey(QLatin1String(function->key));
    callForPreview();

    // panel is a pointer to one of this object's QWidget* members, so the function table names its
    // panel without holding the widget.
    place(qvVCUiMainPropertyView, this->*(function->panel));
    // An optional hook that fills the function's sub-panel containers once its main panel is in
    // place.
    if (function->placeSubPanels)
        function->placeSubPanels(*this);
    // A function without a live preview gets no preview switch. Profile conversion writes files
    // like every other edit function, so it gets the file-type and destination panels as well.
    placeCommon({function->overlay != korv::PreviewDecision::Overlay::None, true, true, true});
    showPresetButtons(true);
}

void cGUIcontrols::hGetMainFileManagementFunction()
{
    const int index = indexOfSelectedItem(pubFileManagementSelect);
    switch (index) {
    case 0: {
        // Any label other than "Batch mode" counts as manual sorting.
        const bool batch = labelOfSelectedTab(mySortTabView) == QLatin1String("Batch mode");
        setKey(batch ? QStringLiteral("batchSort") : QStringLiteral("manSort"));
        place(qvVCUiMainPropertyView, vwFileManagementSorting);
        // Manual Copy writes in the file type chosen there, so the tab shows it.
        placeCommon({false, false, !batch, false});
        if (batch)
            place(qvVCUiMainDestinationPropertyView, vwMainDestination);
        showPresetButtons(true);
        break;
    }
    case 1:
        // The presets keep EXIF comment presets too, so the preset buttons show here as well.
        setKey(QStringLiteral("batchExifUC"));
        place(qvVCUiMainPropertyView, vwFileManagementEXIF);
        // The EXIF comment function shows none of the four common panels.
        placeCommon({false, false, false, false});
        showPresetButtons(true);
        break;
    case 2:
        setKey(QStringLiteral("fileRenaming"));
        place(qvVCUiMainPropertyView, vwFileManagementRename);
        placeCommon({true, false, false, true});
        showPresetButtons(true);
        break;
    case 3:
        setKey(QStringLiteral("batchFileConvert"));
        place(qvVCUiMainPropertyView, vwFileManagementConvert);
        placeCommon({false, false, true, true});
        // Conversion is the only file-management function that hides the preset buttons and asks
        // for a preview.
        showPresetButtons(false);
        callForPreview();
        break;
    case 4:
        setKey(QStringLiteral("batchQR"));
        place(qvVCUiMainPropertyView, vwQRBarCode);
        placeCommon({false, false, false, true});
        showPresetButtons(true);
        break;
    default:
        break;
    }
}

void cGUIcontrols::tabViewDidSelectTabViewItem(QTabWidget* tabView, int index)
{
    // Tab pages are identified "1", "2" and "3", matching rows 0 to 2 of keys. For example,
    // identifier "2" gives "batchSort". Any other identifier, or a null tab view, changes nothing.
    static const std::array<const char*, 3> keys{"manSort", "batchSort", "batchUploadPhotos"};
    const QString identifier = tabView ? identifierOf(tabView->widget(index)) : QString();
    for (int row = 0; row < int(keys.size()); ++row) {
        if (identifier != QString::number(row + 1))
            continue;
        empty(qvVCUiMainDestinationPropertyView);
        // The label read is that of the tab view's selected tab, not of the tab at index.
        if (labelOfSelectedTab(tabView) == QLatin1String("Batch mode"))
            place(qvVCUiMainDestinationPropertyView, vwMainDestination);
        if (QLatin1String(keys[row]) == QLatin1String("manSort"))
            place(qvVCUiFileTypePropertyView, vwFileType);
        else
            empty(qvVCUiFileTypePropertyView);
        setKey(QLatin1String(keys[row]));
        // The upload tab shows the library's albums as they are now.
        if (QLatin1String(keys[row]) == QLatin1String("batchUploadPhotos") && cPhotosLinkOutlet)
            cPhotosLinkOutlet->hGetAllAlbums(tabView);
        return;
    }
}

void cGUIcontrols::hSetInitialView()
{
    // The window opens on the text watermark with all four common panels, matching vwWatermark in
    // the main view.
    setKey(QStringLiteral("textWM"));
    selectMode(btnEditPhoto);
    place(qvVCUiMainPropertySelect, pubEditPhoto);
    place(qvVCUiMainPropertyView, vwWatermark);
    placeCommon({true, true, true, true});
    showPresetButtons(true);
}
