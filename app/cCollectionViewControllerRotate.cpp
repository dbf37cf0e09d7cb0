// Turning and mirroring the selected photo's file where it lies, then its entry in place.
#include "app/cCollectionViewController.h"

#include "app/ImageView.h"
#include "app/PhotoEntryLoader.h"
#include "app/PhotoListModel.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"

#include <QFileInfo>
#include <QLabel>
#include <QListView>

void cCollectionViewController::hRotateRight(QObject*)
{
    changeSelectedInPlace([](const QString& path, const QString& folder) {
        QVImageHandling().hRotatePicture(path, folder, QStringLiteral("-90"));
    });
}

void cCollectionViewController::hRotateLeft(QObject*)
{
    changeSelectedInPlace([](const QString& path, const QString& folder) {
        QVImageHandling().hRotatePicture(path, folder, QStringLiteral("90"));
    });
}

void cCollectionViewController::hFlipHorizontal(QObject*)
{
    changeSelectedInPlace(
        [](const QString& path, const QString& folder) { QVImageHandling().hFlipHorizontalPicture(path, folder); });
}

void cCollectionViewController::hFlipVertical(QObject*)
{
    changeSelectedInPlace(
        [](const QString& path, const QString& folder) { QVImageHandling().hFlipVerticalPicture(path, folder); });
}

void cCollectionViewController::changeSelectedInPlace(
    const std::function<void(const QString& path, const QString& folder)>& operation)
{
    if (busy() || !myPhotoSelectionArrController)
        return;
    const int index = selectedIndex();
    if (index < 0)
        return;
    cCollectionViewItem item = myPhotoSelectionArrController->itemAt(index);
    if (item.myRenameSelect > 0)
        return;

    // The engine writes the result atomically under the file's own name, keeping its type
    // and metadata; whatever it answers, the entry shows the file as it now is.
    const QString path = item.myPhotoDescription;
    operation(path, QFileInfo(path).path() + QLatin1Char('/'));

    showSelectedPhoto();
    const QUrl url = QUrl::fromLocalFile(path);
    korv::LoadedPhoto photo = korv::loadPhoto(url.toLocalFile(), true, korv::pixelRatioOf(myPhotoCollectionView));
    const std::unique_ptr<korv::platform::ImageSource> shown = hNSURLtoCIImage(QUrl::fromLocalFile(url.toLocalFile()));
    photo.shownSize = shown ? QSize(shown->uprightWidth(), shown->uprightHeight()) : QSize(0, 0);
    item.myPhoto = photo.thumbnail;
    item.myPhotoName = QFileInfo(url.toLocalFile()).fileName();
    item.myPhotoDescription = url.toLocalFile();
    item.myPhotoSelect = 1;
    item.myPhotoURL = url;
    item.myPhotoOrientation = korv::orientationOf(photo.shownSize);
    item.myPhotoPxSize = korv::shownSizeText(photo);
    item.myRenameSelect = 0;
    item.myNewName = QString();
    myPhotoSelectionArrController->replace(index, item);
}
