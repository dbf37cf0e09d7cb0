// Turning and mirroring the selected photo's file where it lies, then its entry in place.
#include "app/cCollectionViewController.h"

#include "platform/ui/ImageView.h"
#include "app/PhotoEntryLoader.h"
#include "app/PhotoListModel.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"

#include <QFileInfo>
#include <QLabel>
#include <QListView>

namespace {

// Title of every alert this file shows.
const QString kNotChangedTitle = QStringLiteral("The photo was not changed.");

}  // namespace

void cCollectionViewController::hRotateRight(QObject*)
{
    changeSelectedInPlace(QStringLiteral("Turned %1 to the right in place"),
                          [](QVImageHandling& engine, const QString& path, const QString& folder) {
                              // The engine takes the angle as text; turning right passes "-90" and
                              // turning left passes "90".
                              return engine.hRotatePicture(path, folder, QStringLiteral("-90"));
                          });
}

void cCollectionViewController::hRotateLeft(QObject*)
{
    changeSelectedInPlace(QStringLiteral("Turned %1 to the left in place"),
                          [](QVImageHandling& engine, const QString& path, const QString& folder) {
                              return engine.hRotatePicture(path, folder, QStringLiteral("90"));
                          });
}

void cCollectionViewController::hFlipHorizontal(QObject*)
{
    changeSelectedInPlace(QStringLiteral("Flipped %1 horizontally in place"),
                          [](QVImageHandling& engine, const QString& path, const QString& folder) {
                              return engine.hFlipHorizontalPicture(path, folder);
                          });
}

void cCollectionViewController::hFlipVertical(QObject*)
{
    changeSelectedInPlace(QStringLiteral("Flipped %1 vertically in place"),
                          [](QVImageHandling& engine, const QString& path, const QString& folder) {
                              return engine.hFlipVerticalPicture(path, folder);
                          });
}

// Shared path for the four handlers. It checks that a plain photo is selected, runs the operation
// on that photo's file, then reloads the entry from disk and reports the result. The %1 in
// doneLine receives the file name.
void cCollectionViewController::changeSelectedInPlace(
    const QString& doneLine,
    const std::function<QString(QVImageHandling& engine, const QString& path, const QString& folder)>& operation)
{
    if (!myPhotoSelectionArrController)
        return;
    if (busy()) {
        // While busy() is true the refusal is shown only as a status line, not as an alert.
        showLine(QStringLiteral("Wait until the photo list is filled and no run is in progress."));
        return;
    }
    const int index = selectedIndex();
    if (index < 0) {
        showAlert(kNotChangedTitle, QStringLiteral("\rNo photo is selected in the list."));
        return;
    }
    cCollectionViewItem item = myPhotoSelectionArrController->itemAt(index);
    if (item.myRenameSelect > 0) {
        showAlert(kNotChangedTitle,
                  QStringLiteral("\r\"%1\" was added for renaming: only photos are turned or flipped.")
                      .arg(item.myPhotoName));
        return;
    }

    // The engine writes the result atomically under the file's own name, keeping what the file
    // is; whatever it answers, the entry shows the file as it now is.
    const QString path = item.myPhotoDescription;
    QVImageHandling engine;
    // The folder is the file's directory with a trailing slash, so "/pics/a.jpg" gives "/pics/".
    const QString answer = operation(engine, path, QFileInfo(path).path() + QLatin1Char('/'));

    showSelectedPhoto();
    const QUrl url = QUrl::fromLocalFile(path);
    // The thumbnail is loaded at the collection view's pixel ratio. The shown size comes from the
    // upright dimensions of the image source and falls back to 0x0 when the source cannot be
    // opened.
    korv::LoadedPhoto photo = korv::loadPhoto(url.toLocalFile(), true, korv::pixelRatioOf(myPhotoCollectionView));
    const std::unique_ptr<korv::platform::ImageSource> shown = hNSURLtoCIImage(QUrl::fromLocalFile(url.toLocalFile()));
    photo.shownSize = shown ? QSize(shown->uprightWidth(), shown->uprightHeight()) : QSize(0, 0);
    item.myPhoto = photo.thumbnail;
    item.problem = photo.problem;
    item.myPhotoName = QFileInfo(url.toLocalFile()).fileName();
    item.myPhotoDescription = url.toLocalFile();
    // The entry is reset to a selected plain photo, with the rename flag at 0 and no pending new
    // name.
    item.myPhotoSelect = 1;
    item.myPhotoURL = url;
    item.myPhotoOrientation = korv::orientationOf(photo.shownSize);
    item.myPhotoPxSize = korv::shownSizeText(photo);
    item.myRenameSelect = 0;
    item.myNewName = QString();
    myPhotoSelectionArrController->replace(index, item);
    // Redraws the watermark overlay over the changed pixels of the photo.
    showWatermarkOverlay();

    // Only the exact answer "OK" counts as success. Any other answer leads to an alert that uses
    // the engine's storeReason, or a default reason when storeReason is empty.
    if (answer == QLatin1String("OK")) {
        showLine(doneLine.arg(QFileInfo(path).fileName()));
        return;
    }
    const QString reason = engine.storeReason.isEmpty() ? QStringLiteral("it could not be written")
                                                        : engine.storeReason;
    // The status line is emptied so it does not show an earlier message next to the alert.
    showLine(QString());
    showAlert(kNotChangedTitle,
              QStringLiteral("\r\"%1\" stays as it was: %2.").arg(QFileInfo(path).fileName(), reason));
}

void cCollectionViewController::showLine(const QString& line) const
{
    // When no showRunLine callback is set, this method does nothing.
    if (showRunLine)
        showRunLine(line);
}
