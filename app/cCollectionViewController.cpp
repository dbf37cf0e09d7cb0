/*
 * Sets up the photo browser. bindOutlets takes the widgets by name; awakeFromNib then puts the
 * list model into the icon view and connects the selection and the model's signals, so that the
 * selected path, the empty-list text and the preview follow the list. The model is not among the
 * bound outlets, so it must be assigned before awakeFromNib runs. Selection helpers treat the
 * lowest selected row as the selection. The preview part maps the gallery-design choice to its
 * example picture and default file name.
 */
#include "app/cCollectionViewController.h"

#include "app/Bundle.h"
#include "platform/ui/ImageView.h"
#include "app/PhotoListModel.h"
#include "app/PhotoItemDelegate.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ProgressIndicator.h"
#include "services/cSelectedFunction.h"
#include "services/mMeta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QAbstractButton>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <array>

using namespace korv::platform;

namespace {

// The list's bar runs to 100 and lets the window turn for a moment before and after each step.
constexpr ProgressSteps kListBar{100, 0.001, 0.001};
// The bundled placeholder shown when no picture is selected.
const QString kEmptyPicture = QStringLiteral("BasisEmpty.png");

}  // namespace

cCollectionViewController::cCollectionViewController(QObject* parent)
    : QObject(parent)
{
}

void cCollectionViewController::bindOutlets(OutletBinder& binder)
{
    binder.bind("myPhotoCollectionView", myPhotoCollectionView);
    binder.bind("tfImageCount", tfImageCount);
    binder.bind("myProgressBar", myProgressBar);
    binder.bind("cbShowPreview", cbShowPreview);
    binder.bind("myTemplatePreview", myTemplatePreview);
    binder.bind("myTemplateOverlayPreview", myTemplateOverlayPreview);
    // The gallery-design pop-up of the gallery panel is the one template choice.
    binder.bind("pubPhotoGalleryModel", pubTemplateChoice);
    binder.bind("tfHtmlFileName", tfHtmlFileName);
    binder.bind("cbPhotoToProcess", cbPhotoToProcess);
    binder.bind("wwMainWindow", wwMainWindow);
    binder.bind("wwAlertWindow", wwAlertWindow);
    binder.bind("tfHTMLAlertTitle", tfHTMLAlertTitle);
    binder.bind("tfHTMLAlertInfo", tfHTMLAlertInfo);
    binder.bind("btnChoosePhotos", btnChoosePhotos);
    binder.bind("btnInsertPhotos", btnInsertPhotos);
    binder.bind("btnRemoveSelected", btnRemoveSelected);
    binder.bind("btnRemoveAll", btnRemoveAll);
    binder.bind("btnSortAz", btnSortAz);
    binder.bind("btnSortZa", btnSortZa);
    binder.bind("btnRotateLeft", btnRotateLeft);
    binder.bind("btnRotateRight", btnRotateRight);
    binder.bind("btnFlipHorizontal", btnFlipHorizontal);
    binder.bind("btnFlipVertical", btnFlipVertical);
    binder.bind("tfOriginalPictureStrRef", tfOriginalPictureStrRef);
}

void cCollectionViewController::awakeFromNib()
{
    // Without the view or the model nothing is wired, not even the list's buttons, since
    // connectListActions is only reached below.
    if (!myPhotoCollectionView || !myPhotoSelectionArrController)
        return;
    myPhotoCollectionView->setModel(myPhotoSelectionArrController);
    myPhotoCollectionView->setViewMode(QListView::IconMode);
    myPhotoCollectionView->setIconSize(QSize(94, 94));
    // Parented to the view, which therefore deletes it.
    myPhotoCollectionView->setItemDelegate(new PhotoItemDelegate(myPhotoCollectionView));
    // Each grid cell is the entry size plus 8 pixels each way: an entry of 100 by 120 gets a 108
    // by 128 cell.
    myPhotoCollectionView->setGridSize(PhotoItemDelegate::entrySize() + QSize(8, 8));
    myPhotoCollectionView->setResizeMode(QListView::Adjust);
    myPhotoCollectionView->setMovement(QListView::Static);
    myPhotoCollectionView->setUniformItemSizes(true);
    myPhotoCollectionView->setWordWrap(true);
    myPhotoCollectionView->setTextElideMode(Qt::ElideMiddle);
    myPhotoCollectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    myPhotoCollectionView->setDragEnabled(true);
    // The view only starts drags; the viewport still accepts drops so that the event filter
    // receives them and moves the entries itself.
    myPhotoCollectionView->setDragDropMode(QAbstractItemView::DragOnly);
    myPhotoCollectionView->setDefaultDropAction(Qt::CopyAction);
    myPhotoCollectionView->viewport()->setAcceptDrops(true);
    m_listViewport = myPhotoCollectionView->viewport();
    // The filter also keeps the empty-list label sized to the viewport on each resize.
    m_listViewport->installEventFilter(this);
    // The empty list says how photos come in; clicks and drags pass through the text.
    m_emptyListText = new QLabel(QStringLiteral("Add photos or drop them here"), myPhotoCollectionView->viewport());
    m_emptyListText->setObjectName(QStringLiteral("lbEmptyList"));
    m_emptyListText->setAlignment(Qt::AlignCenter);
    m_emptyListText->setWordWrap(true);
    m_emptyListText->setForegroundRole(QPalette::PlaceholderText);
    // Set so that clicks and drags reach the list beneath the label.
    m_emptyListText->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Thousands of entries: the view lays them out in batches instead of all at once.
    myPhotoCollectionView->setLayoutMode(QListView::Batched);
    myPhotoCollectionView->setBatchSize(200);
    // The selected entry is tinted blue, as the item view of the photo browser has always been.
    myPhotoCollectionView->setStyleSheet(
        QStringLiteral("QListView::item:selected { background: rgba(0, 122, 255, 64); color: palette(text); }"));
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would be to the old one.
    connect(myPhotoCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &cCollectionViewController::observeSelection);
    // A list emptied or an entry dropped or renamed changes the selected path without a
    // selection change.
    const PhotoListModel* list = myPhotoSelectionArrController;
    connect(list, &PhotoListModel::modelReset, this, &cCollectionViewController::showSelectedPath);
    connect(list, &PhotoListModel::rowsRemoved, this, &cCollectionViewController::showSelectedPath);
    connect(list, &PhotoListModel::rowsInserted, this, &cCollectionViewController::showSelectedPath);
    connect(list, &PhotoListModel::dataChanged, this, &cCollectionViewController::showSelectedPath);
    connect(list, &PhotoListModel::modelReset, this, &cCollectionViewController::showEmptyListText);
    connect(list, &PhotoListModel::rowsRemoved, this, &cCollectionViewController::showEmptyListText);
    connect(list, &PhotoListModel::rowsInserted, this, &cCollectionViewController::showEmptyListText);
    // The signals fire only on change, so the label's first state is set here.
    showEmptyListText();
    connectListActions();
}

// ---- The list -----------------------------------------------------------------------------

void cCollectionViewController::hInitialisePB() { kListBar.start(myProgressBar); }

void cCollectionViewController::hProgressPB(int done, int count)
{
    kListBar.advanceTo(myProgressBar, done, count);
}

void cCollectionViewController::hStopPB() { kListBar.stop(myProgressBar); }

int cCollectionViewController::selectedIndex() const
{
    if (!myPhotoCollectionView || !myPhotoCollectionView->selectionModel() || !myPhotoSelectionArrController)
        return -1;
    // The lowest of all selected rows: rows 5, 2 and 7 selected give 2.
    int lowest = -1;
    for (const QModelIndex& index : myPhotoCollectionView->selectionModel()->selectedIndexes())
        if (lowest < 0 || index.row() < lowest)
            lowest = index.row();
    // A row at or past the model's count is treated as no selection.
    return lowest < myPhotoSelectionArrController->count() ? lowest : -1;
}

void cCollectionViewController::selectIndex(int index)
{
    if (!myPhotoCollectionView || !myPhotoCollectionView->selectionModel() || !myPhotoSelectionArrController)
        return;
    // Out-of-range rows such as -1 or count give an invalid index, which clears the selection
    // instead.
    const QModelIndex target = myPhotoSelectionArrController->index(index);
    if (target.isValid())
        myPhotoCollectionView->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    else
        myPhotoCollectionView->selectionModel()->clearSelection();
}

void cCollectionViewController::showCount()
{
    if (tfImageCount && myPhotoSelectionArrController)
        tfImageCount->setText(QString::number(myPhotoSelectionArrController->count()));
}

void cCollectionViewController::showEmptyListText()
{
    if (m_emptyListText && myPhotoSelectionArrController)
        m_emptyListText->setVisible(myPhotoSelectionArrController->count() == 0);
}

void cCollectionViewController::showSelectedPath()
{
    setStringValue(tfOriginalPictureStrRef, hGetActiveFileFilePath());
}

void cCollectionViewController::observeSelection()
{
    showSelectedPath();
    const int index = selectedIndex();
    // Entries with myRenameSelect above zero go straight to the preview, skipping the overlay
    // clearing and the metadata panel.
    if (index >= 0 && myPhotoSelectionArrController->itemAt(index).myRenameSelect > 0) {
        callForPreview();
        return;
    }
    clearOverlay();
    // With nothing selected the overlay is already cleared; only a log line follows.
    if (index < 0) {
        Log::line(QStringLiteral("no picture selected"));
        return;
    }
    callForPreview();
    // The metadata panel is optional; it receives the entry's full path.
    if (mymMeta)
        mymMeta->hiDoNothing(myPhotoSelectionArrController->itemAt(index).myPhotoDescription);
}

// ---- The preview pane ---------------------------------------------------------------------

void cCollectionViewController::callForTemplatePreview()
{
    // Indexed by the position in the design pop-up: position 2 gives "Ex03XL.png" and
    // "myThirdPhotoGallery".
    static const std::array<std::pair<const char*, const char*>, 4> designs{{
        {"Ex01XL.png", "myFirstPhotoGallery"},
        {"Ex02XL.png", "mySecondPhotoGallery"},
        {"Ex03XL.png", "myThirdPhotoGallery"},
        {"Ex04XL.png", "myFourthPhotoGallery"},
    }};
    const int index = indexOfSelectedItem(pubTemplateChoice);
    // No choice (-1) or a position past the four designs leaves both the picture and the file name
    // unchanged.
    if (index < 0 || index >= int(designs.size()))
        return;
    callForHTMLTemplatePreview(QLatin1String(designs[index].first));
    setStringValue(tfHtmlFileName, QLatin1String(designs[index].second));
}

void cCollectionViewController::callForHTMLTemplatePreview(const QString& imageName)
{
    // The pane stops following the shown photo before the bundled picture is set, and the overlay
    // is cleared after it.
    m_shownPhoto.forget();
    korv::setImage(myTemplatePreview, korv::Bundle::imageNamed(imageName));
    clearOverlay();
}

// The placeholder goes through the same path as a design's example picture.
void cCollectionViewController::callForDefaultImage() { callForHTMLTemplatePreview(kEmptyPicture); }
