// The preview pane: the selected photo as the chosen function would make it.
#include "app/Bundle.h"
#include "app/EditFunctions.h"
#include "platform/ui/ImageView.h"
#include "app/PhotoEntryLoader.h"
#include "app/PhotoListModel.h"
#include "app/PreviewDecision.h"
#include "app/cCollectionViewController.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "watermark/QVWatermark.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ViewTags.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace korv::platform;

namespace {

// Bundled image that drawPreview puts in the preview pane whenever the decision's base is Empty.
const QString kEmptyPreview = QStringLiteral("BasisEmpty.png");

// The first text is saved before it is overwritten, so fields holding "640" and "480" end up with
// "480" and "640"; only the texts change and no preview is asked for here.
void swapTexts(QLineEdit* a, QLineEdit* b)
{
    const QString first = stringValue(a);
    setStringValue(a, stringValue(b));
    setStringValue(b, first);
}

}  // namespace

void cCollectionViewController::bindPreviewOutlets(OutletBinder& binder)
{
    binder.bind("tfCropWidth", tfCropWidth);
    binder.bind("tfCropHeight", tfCropHeight);
    binder.bind("tfXcropOffset", tfXcropOffset);
    binder.bind("tfYcropOffset", tfYcropOffset);
    binder.bind("tfScaleFixWidth", tfScaleFixWidth);
    binder.bind("tfScaleFixHeight", tfScaleFixHeight);

    // The click handler is connected only when the binder finds the checkbox; the text fields
    // above are bound without checking the result.
    if (binder.bind("cbShowPreview", cbShowPreview))
        connect(cbShowPreview, &QAbstractButton::clicked, this, [this] { hCheckboxPreviewTouched(cbShowPreview); });
    // Binds a button by name into a local pointer and connects its click to the given member
    // handler, which receives that button as its argument; a name the binder does not find leaves
    // nothing connected.
    const auto clicked = [this, &binder](const char* name, void (cCollectionViewController::*action)(QObject*)) {
        QAbstractButton* button = nullptr;
        if (binder.bind(QLatin1String(name), button))
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    clicked("btnFlipScaleFixWH", &cCollectionViewController::hFlipScaleFixWH);
    clicked("btnFlipCropWH", &cCollectionViewController::hFlipCropWH);
    clicked("btnFlipCropXY", &cCollectionViewController::hFlipCropXY);

    if (binder.bind("tbvWatermarkType", tbvWatermarkType))
        connect(tbvWatermarkType, &QTabWidget::tabBarClicked, this,
                [this](int index) { tabViewDidSelectTabViewItem(tbvWatermarkType, index); });

    // The text fields of the panels with a preview report to the browser when editing ends.
    for (const char* panel : {"vwWatermark", "vwAddTint", "vwFraming", "vwRoundings", "vwRotatePhotos", "vwCropPhotos",
                              "qvVCUiCropWxHView", "qvVCUiCropMinusView", "vwFiltersGaussianView",
                              "vwFiltersMonochromeView", "vwFiltersPosterizeView", "vwFiltersScreenView",
                              "vwFiltersUnsharpView"}) {
        QWidget* root = nullptr;
        if (!binder.bind(QLatin1String(panel), root))
            continue;
        // Only fields with a nonzero tag are connected, because controlTextDidEndEditing turns the
        // tag into a function key.
        for (QLineEdit* field : root->findChildren<QLineEdit*>())
            if (tagOf(field) != 0)
                connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
    }
}

void cCollectionViewController::callForPreview()
{
    // The signal goes out on every call, including calls that are only recorded for later.
    Q_EMIT previewCalled();
    // A run holds the live preview off: a call meanwhile (the typing redraw's timer) would clear
    // the pane, and is answered once the run is over instead.
    if (m_runInProgress) {
        m_previewAskedInRun = true;
        return;
    }
    // A call that arrives while drawPreview is running only marks that another pass is needed. The
    // loop below then draws again, so the pane follows the newest state, and any number of such
    // calls collapse into one extra pass.
    if (m_drawingPreview) {
        m_previewAskedAgain = true;
        return;
    }
    m_drawingPreview = true;
    do {
        m_previewAskedAgain = false;
        drawPreview();
    } while (m_previewAskedAgain);
    m_drawingPreview = false;
}

void cCollectionViewController::callForLivePreview()
{
    // With no selected function the key is an empty string; the redraw happens only when that key
    // has a preview function and the checkbox state is 1.
    const korv::EditFunction* function =
        korv::editFunctionForKey(cSelectedFunction::sharedModel().myString().value_or(QString()));
    if (function && function->preview && state(cbShowPreview) == 1)
        callForPreview();
}

void cCollectionViewController::drawPreview()
{
    using Base = korv::PreviewDecision::Base;
    using Overlay = korv::PreviewDecision::Overlay;
    const int index = selectedIndex();
    // Entries added for renaming (myRenameSelect above 0) do not count as a selected image, and
    // neither does an index below 0.
    const bool imageSelected = index >= 0 && myPhotoSelectionArrController->itemAt(index).myRenameSelect <= 0;
    const QString key = cSelectedFunction::sharedModel().myString().value_or(QString());
    const korv::PreviewDecision decision = korv::decidePreview(key, state(cbShowPreview) == 1, imageSelected);

    if (decision.base == Base::Empty) {
        clearOverlay();
        m_shownPhoto.forget();
        korv::setImage(myTemplatePreview, korv::Bundle::imageNamed(kEmptyPreview));
        return;
    }
    const QString path = myPhotoSelectionArrController->itemAt(index).myPhotoDescription;
    const korv::EditFunction* function = korv::editFunctionForKey(key);
    // The overlay is kept only when one is wanted and the function can draw it; in that case
    // showOverlayOf decides whether the existing drawing still matches.
    if (decision.overlay == Overlay::None || !function || !function->preview)
        clearOverlay();
    if (decision.base == Base::Photo) {
        showPhoto(path);
    } else {
        m_shownPhoto.forget();
        korv::clearImage(myTemplatePreview);
    }
    if (decision.overlay != Overlay::None && function && function->preview)
        showOverlayOf(*function, key, path);
}

void cCollectionViewController::showPhoto(const QString& path)
{
    m_shownPhoto.show(path, korv::pictureRoomOf(myTemplatePreview),
                      [this](const QImage& picture) { korv::setImage(myTemplatePreview, picture); });
}

void cCollectionViewController::showOverlayOf(const korv::EditFunction& function, const QString& key,
                                              const QString& path)
{
    // Identifies what an asynchronous overlay was drawn for. For example, key "textWM" and path
    // "/p/a.jpg" give "textWM\n/p/a.jpg".
    const QString drawnFor = key + QLatin1Char('\n') + path;
    // A synchronous preview is always redrawn from scratch; an asynchronous one is cleared only
    // when the key or the path has changed since it was requested.
    if (!function.previewDrawing || m_overlayDrawnFor != drawnFor)
        clearOverlay();
    // Without all three engines nothing is drawn, and any clearing above has already taken effect.
    if (!myQVImageHandling || !myQVColorConversions || !myQVWatermark)
        return;
    korv::EditEngines engines{*myQVImageHandling, *myQVColorConversions, *myQVWatermark};
    if (!function.previewDrawing) {
        // The synchronous result is shown only when it is not null; otherwise the overlay stays as
        // cleared above.
        const QVImageHandling::Image processed = function.preview(engines, path);
        if (!processed.isNull())
            korv::setImage(myTemplateOverlayPreview, processed.toQImage());
        return;
    }
    // Recorded before the request is made, so a repeat call for the same pair keeps the drawing
    // that is still pending instead of clearing it.
    m_overlayDrawnFor = drawnFor;
    m_previewWorker.request(function.previewDrawing(engines, path), [this](const korv::platform::Image& picture) {
        if (picture.isNull())
            korv::clearImage(myTemplateOverlayPreview);
        else
            korv::setImage(myTemplateOverlayPreview, picture.toQImage());
    });
}

void cCollectionViewController::clearOverlay()
{
    m_previewWorker.cancel();
    // An empty key can never equal a drawnFor value, which always contains a newline, so the next
    // showOverlayOf with an asynchronous function clears and draws afresh.
    m_overlayDrawnFor.clear();
    korv::clearImage(myTemplateOverlayPreview);
}

// The watermark function is chosen from the label of the selected watermark tab, not from the
// shared selected function; nothing happens when live preview is off or no entry is selected.
void cCollectionViewController::showWatermarkOverlay()
{
    const int index = selectedIndex();
    if (state(cbShowPreview) != 1 || index < 0)
        return;
    const QString label = labelOfSelectedTab(tbvWatermarkType);
    const korv::EditFunction& watermark = korv::watermarkFunctionFor(label);
    if (watermark.preview)
        showOverlayOf(watermark, QString::fromLatin1(watermark.key),
                      myPhotoSelectionArrController->itemAt(index).myPhotoDescription);
}

QString cCollectionViewController::hGetActiveFileFilePath() const
{
    const int index = selectedIndex();
    // Returns an empty string when no entry is selected.
    return index < 0 ? QString() : myPhotoSelectionArrController->itemAt(index).myPhotoDescription;
}

// Makes the function tied to the edited field the selected one, then previews. The checkbox is not
// checked here, because drawPreview's decision takes it into account.
void cCollectionViewController::controlTextDidEndEditing(QObject* field)
{
    const int index = selectedIndex();
    if (index < 0 || myPhotoSelectionArrController->itemAt(index).myRenameSelect > 0)
        return;
    const std::optional<QString> key = korv::functionKeyForFieldTag(tagOf(field));
    if (!key)
        return;
    cSelectedFunction::sharedModel().setMyString(*key);
    callForPreview();
}

void cCollectionViewController::hCheckboxPreviewTouched(QObject*) { callForPreview(); }

// Rename-only entries and an unchecked preview clear the overlay. With no selection and live
// preview on, the method neither clears nor redraws.
void cCollectionViewController::hCropPositionSegmentedControl(QObject*)
{
    const int index = selectedIndex();
    const bool renameOnly = index >= 0 && myPhotoSelectionArrController->itemAt(index).myRenameSelect > 0;
    const bool live = state(cbShowPreview) == 1;
    if (renameOnly || !live)
        clearOverlay();
    if (live && index >= 0 && !renameOnly)
        callForPreview();
}

void cCollectionViewController::hFlipScaleFixWH(QObject*) { swapTexts(tfScaleFixWidth, tfScaleFixHeight); }

// For a rename entry the overlay is cleared and the fields keep their values.
void cCollectionViewController::hFlipCropWH(QObject*)
{
    const int index = selectedIndex();
    if (index >= 0 && myPhotoSelectionArrController->itemAt(index).myRenameSelect > 0) {
        clearOverlay();
        return;
    }
    swapTexts(tfCropWidth, tfCropHeight);
    if (state(cbShowPreview) == 1 && index >= 0)
        callForPreview();
}

void cCollectionViewController::hFlipCropXY(QObject*)
{
    const int index = selectedIndex();
    if (index >= 0 && myPhotoSelectionArrController->itemAt(index).myRenameSelect > 0) {
        clearOverlay();
        return;
    }
    swapTexts(tfXcropOffset, tfYcropOffset);
    if (state(cbShowPreview) == 1 && index >= 0)
        callForPreview();
}

void cCollectionViewController::tabViewDidSelectTabViewItem(QTabWidget* tabView, int index)
{
    const QString identifier = tabView ? identifierOf(tabView->widget(index)) : QString();
    // A tab whose widget identifier is "1" selects the text watermark; any other tab, including a
    // missing tab view, selects the image watermark.
    cSelectedFunction::sharedModel().setMyString(identifier == QLatin1String("1") ? QStringLiteral("textWM")
                                                                                   : QStringLiteral("imageWM"));
    callForPreview();
}

void cCollectionViewController::hUpdateCollectionViewItem(const QString& newName, int index)
{
    if (!myPhotoSelectionArrController || index < 0 || index >= myPhotoSelectionArrController->count())
        return;
    // The entry is copied, changed and written back whole, so the model sees a replacement at that
    // index; a missing controller or an out-of-range index is ignored.
    cCollectionViewItem item = myPhotoSelectionArrController->itemAt(index);
    item.myNewName = newName;
    myPhotoSelectionArrController->replace(index, item);
}
