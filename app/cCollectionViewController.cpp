#include "app/cCollectionViewController.h"

#include "app/Bundle.h"
#include "app/ImageView.h"
#include "app/PhotoListModel.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RunLoop.h"
#include "services/cSelectedFunction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <array>

using namespace korv::platform;

namespace {

constexpr double kThumbnailSide = 94;
constexpr double kSpinSeconds = 0.001;
const QString kEmptyPicture = QStringLiteral("BasisEmpty.png");

// A thumbnail of at most 94 × 94 pixels with the photo's proportions, upright.
QImage thumbnailOf(const ImageSource& source)
{
    if (!source.isValid() || source.uprightWidth() < 1 || source.uprightHeight() < 1)
        return {};
    const double w = source.uprightWidth();
    const double h = source.uprightHeight();
    const float a = float(kThumbnailSide / w);
    const float b = float(kThumbnailSide / h);
    QSizeF size(kThumbnailSide, kThumbnailSide);
    if (a > b)
        size = QSizeF(w * double(b), kThumbnailSide);
    else if (b > a)
        size = QSizeF(kThumbnailSide, h * double(a));
    const int shrink = source.shrinkFactorFor(int(kThumbnailSide), int(kThumbnailSide));
    const QVImageHandling::Image picture = source.createImage(ImageSource::Orientation::Upright, shrink);
    return QVImageHandling().resizedImage(picture, size).toQImage();
}

// The photo upright, decoded no larger than the view needs.
QImage pictureFor(const QString& path, const QLabel* view)
{
    const ImageSource source(path);
    if (!source.isValid())
        return {};
    const QSize room = view ? view->size() * view->devicePixelRatio() : QSize();
    const int shrink = source.shrinkFactorFor(std::max(room.width(), 1), std::max(room.height(), 1));
    return source.createImage(ImageSource::Orientation::Upright, shrink).toQImage();
}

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
}

void cCollectionViewController::awakeFromNib()
{
    if (!myPhotoCollectionView || !myPhotoSelectionArrController)
        return;
    myPhotoCollectionView->setModel(myPhotoSelectionArrController);
    myPhotoCollectionView->setViewMode(QListView::IconMode);
    myPhotoCollectionView->setIconSize(QSize(94, 94));
    myPhotoCollectionView->setGridSize(QSize(124, 132));
    myPhotoCollectionView->setResizeMode(QListView::Adjust);
    myPhotoCollectionView->setMovement(QListView::Static);
    myPhotoCollectionView->setUniformItemSizes(true);
    myPhotoCollectionView->setWordWrap(true);
    myPhotoCollectionView->setTextElideMode(Qt::ElideMiddle);
    myPhotoCollectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(myPhotoCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &cCollectionViewController::observeSelection);
}

// ---- The list -----------------------------------------------------------------------------

void cCollectionViewController::hDroppedPhotos(const QStringList& paths)
{
    if (paths.isEmpty() || !myPhotoSelectionArrController)
        return;
    const int previewState = state(cbShowPreview);
    setState(cbShowPreview, 0);
    hInitialisePB();
    const double step = double(100 / paths.size());
    QVImageHandling measure;
    for (const QString& path : paths) {
        hProgressPB(step);
        const ImageSource source(path);
        const int width = source.isValid() ? source.storedWidth() : 0;
        const int height = source.isValid() ? source.storedHeight() : 0;
        const QFileInfo file(path);
        cCollectionViewItem item;
        item.myPhoto = thumbnailOf(source);
        item.myPhotoName = file.fileName();
        item.myPhotoDescription = path;
        item.myPhotoSelect = 1;
        item.myPhotoURL = QUrl::fromLocalFile(path);
        item.myPhotoOrientation = width > height ? QStringLiteral("L") : width < height ? QStringLiteral("P") : QStringLiteral("S");
        item.myPhotoPxSize = QStringLiteral("%1x%2px | ").arg(width).arg(height)
                             + measure.hNSFileSizeToHumanNotification(double(file.exists() ? file.size() : 0));
        item.myRenameSelect = 0;
        item.myNewName = QString();
        myPhotoSelectionArrController->append(item);
        showCount();
    }
    selectIndex(1);
    hStopPB();
    selectIndex(0);
    setState(cbShowPreview, previewState);
}

void cCollectionViewController::hInitialisePB()
{
    if (!myProgressBar)
        return;
    myProgressBar->setMinValue(0);
    myProgressBar->setMaxValue(100);
    myProgressBar->show();
    myProgressBar->setDoubleValue(0);
}

void cCollectionViewController::hProgressPB(double step)
{
    RunLoop::spin(kSpinSeconds);
    if (myProgressBar) {
        myProgressBar->incrementBy(step);
        myProgressBar->repaint();
    }
    RunLoop::spin(kSpinSeconds);
}

void cCollectionViewController::hStopPB()
{
    if (!myProgressBar)
        return;
    myProgressBar->hide();
    myProgressBar->setDoubleValue(0);
}

int cCollectionViewController::selectedIndex() const
{
    if (!myPhotoCollectionView || !myPhotoCollectionView->selectionModel() || !myPhotoSelectionArrController)
        return -1;
    int lowest = -1;
    for (const QModelIndex& index : myPhotoCollectionView->selectionModel()->selectedIndexes())
        if (lowest < 0 || index.row() < lowest)
            lowest = index.row();
    return lowest < myPhotoSelectionArrController->count() ? lowest : -1;
}

void cCollectionViewController::selectIndex(int index)
{
    if (!myPhotoCollectionView || !myPhotoCollectionView->selectionModel() || !myPhotoSelectionArrController)
        return;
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

void cCollectionViewController::observeSelection()
{
    const int index = selectedIndex();
    if (index >= 0 && myPhotoSelectionArrController->itemAt(index).myRenameSelect > 0) {
        callForPreview();
        return;
    }
    korv::clearImage(myTemplateOverlayPreview);
    if (index < 0) {
        Log::line(QStringLiteral("no picture selected"));
        return;
    }
    callForPreview();
}

// ---- The preview pane ---------------------------------------------------------------------

void cCollectionViewController::callForPreview()
{
    const int index = selectedIndex();
    if (index < 0 || myPhotoSelectionArrController->itemAt(index).myRenameSelect > 0) {
        callForDefaultImage();
        return;
    }
    korv::clearImage(myTemplateOverlayPreview);
    if (cSelectedFunction::sharedModel().myString() == QStringLiteral("batchFileConvert")) {
        korv::setImage(myTemplatePreview, korv::Bundle::imageNamed(kEmptyPicture));
        return;
    }
    korv::setImage(myTemplatePreview,
                   pictureFor(myPhotoSelectionArrController->itemAt(index).myPhotoDescription, myTemplatePreview));
}

void cCollectionViewController::callForTemplatePreview()
{
    static const std::array<std::pair<const char*, const char*>, 4> designs{{
        {"Ex01XL.png", "myFirstPhotoGallery"},
        {"Ex02XL.png", "mySecondPhotoGallery"},
        {"Ex03XL.png", "myThirdPhotoGallery"},
        {"Ex04XL.png", "myFourthPhotoGallery"},
    }};
    const int index = indexOfSelectedItem(pubTemplateChoice);
    if (index < 0 || index >= int(designs.size()))
        return;
    callForHTMLTemplatePreview(QLatin1String(designs[index].first));
    setStringValue(tfHtmlFileName, QLatin1String(designs[index].second));
}

void cCollectionViewController::callForHTMLTemplatePreview(const QString& imageName)
{
    korv::setImage(myTemplatePreview, korv::Bundle::imageNamed(imageName));
    korv::clearImage(myTemplateOverlayPreview);
}

void cCollectionViewController::callForDefaultImage() { callForHTMLTemplatePreview(kEmptyPicture); }
