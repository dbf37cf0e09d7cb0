// The photo list's own operations: adding, removing, replacing, marking, sorting and
// reordering entries.
#include "app/cCollectionViewController.h"

#include "app/Bundle.h"
#include "platform/ui/ImageView.h"
#include "app/PhotoEntryLoader.h"
#include "app/PhotoListModel.h"
#include "app/PhotoReadAhead.h"
#include "app/PreviewPictures.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/paths/InputFile.h"
#include "platform/paths/NativeNames.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RunLoop.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <sys/stat.h>
#include <utility>

using namespace korv::platform;

namespace {

constexpr double kSpinSeconds = 0.001;

// Every kind of picture the program reads.
const QStringList& photoTypes()
{
    static const QStringList types = ImageFormats::readExtensions();
    return types;
}

// A file the photo panels take whatever its name says: what it holds is a picture the program
// reads.
bool holdsAPhoto(const QString& path)
{
    const ImageFormat* format = ImageFormats::ofFile(path);
    return format && format->image && !format->refused;
}

// Why the photo panels do not take a document the engine refuses; any other type the panel
// names by the types it takes (neither what the file holds nor its name is one of them).
QString whyNotAPhoto(const QString& path)
{
    const ImageFormat* format = ImageFormats::forExtension(QFileInfo(path).suffix());
    if (format && format->format == FileFormat::Photoshop)
        return QStringLiteral("Photoshop documents are not supported");
    if (format && format->format == FileFormat::Pdf)
        return QStringLiteral("PDF documents are not supported");
    return {};
}

cCollectionViewItem entryFor(const QUrl& url, const korv::LoadedPhoto& photo)
{
    const QString path = url.toLocalFile();
    cCollectionViewItem item;
    item.myPhoto = photo.thumbnail;
    item.problem = photo.problem;
    item.myPhotoName = QFileInfo(path).fileName();
    item.myPhotoDescription = path;
    item.myPhotoSelect = 1;
    item.myPhotoURL = url;
    item.myRenameSelect = 0;
    item.myNewName = QString();
    return item;
}

korv::LoadedPhoto loadSafely(const QString& path, bool withThumbnail, qreal pixelRatio)
{
    try {
        return korv::loadPhoto(path, withThumbnail, pixelRatio);
    } catch (...) {
        return {};
    }
}

}  // namespace

void cCollectionViewController::connectListActions()
{
    const auto clicked = [this](QAbstractButton* button, void (cCollectionViewController::*action)(QObject*)) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    clicked(btnChoosePhotos, &cCollectionViewController::hChoosePhotos);
    clicked(btnInsertPhotos, &cCollectionViewController::hInsertPhotos);
    clicked(btnRemoveSelected, &cCollectionViewController::hRemoveSelectedObject);
    clicked(btnRemoveAll, &cCollectionViewController::hRemoveAllPhoto);
    clicked(btnSortAz, &cCollectionViewController::setSortingModeAz);
    clicked(btnSortZa, &cCollectionViewController::setSortingModezA);
    clicked(btnRotateLeft, &cCollectionViewController::hRotateLeft);
    clicked(btnRotateRight, &cCollectionViewController::hRotateRight);
    clicked(btnFlipHorizontal, &cCollectionViewController::hFlipHorizontal);
    clicked(btnFlipVertical, &cCollectionViewController::hFlipVertical);
    clicked(cbPhotoToProcess, &cCollectionViewController::hProcessAllPhotoFlag);
    if (PhotoListModel* list = myPhotoSelectionArrController) {
        connect(list, &PhotoListModel::entriesMoved, this, &cCollectionViewController::showCount);
        // The mark-all box follows every change of the marks and of the list.
        const auto follow = [this, list] { cbPhotoToProcessClicked(list); };
        connect(list, &QAbstractItemModel::dataChanged, this, follow);
        connect(list, &QAbstractItemModel::rowsInserted, this, follow);
        connect(list, &QAbstractItemModel::rowsRemoved, this, follow);
        connect(list, &QAbstractItemModel::modelReset, this, follow);
        cbPhotoToProcessClicked(list);
    }
}

// ---- Adding -------------------------------------------------------------------------------

void cCollectionViewController::showAlert(const QString& title, const QString& message)
{
    AnswerSheet::show({wwAlertWindow, tfHTMLAlertTitle, tfHTMLAlertInfo}, wwMainWindow, title, message);
}

void cCollectionViewController::hChoosePhotos(QObject*)
{
    if (busy() || !myPhotoSelectionArrController)
        return;
    setState(cbShowPreview, 0);
    const QString key = cSelectedFunction::sharedModel().myString().value_or(QString());
    if (key == QLatin1String("batchSort")) {
        showAlert(QStringLiteral("Batch sort photos and files."),
                  QStringLiteral("\rYou selected: \"Sort photos & files\" > \"Batch mode\" function at the left. "
                                 "\rYou'll need to use the \"Choose files & sort\" button on the left pane to select "
                                 "the files you like to sort."));
        return;
    }
    if (key == QLatin1String("batchQR")) {
        showAlert(QStringLiteral("Generate a QR and '128' code."),
                  QStringLiteral("\rYou don't have to select any photo or file with this function."));
        return;
    }
    const bool renaming = key == QLatin1String("fileRenaming");
    OpenPanelOptions options;
    options.message = renaming ? QStringLiteral("*** Choose files to rename ***") : QStringLiteral("*** Choose your photos ***");
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = true;
    if (!renaming) {
        options.allowedTypes = photoTypes();
        options.typesName = QStringLiteral("Photos");
        options.whyNotTaken = whyNotAPhoto;
        options.contentAllowed = holdsAPhoto;
    }
    const QList<QUrl> urls = usableUrls(Dialogs::openFiles(wwMainWindow, options));
    if (urls.isEmpty())
        return;
    addEntries(urls, renaming ? AddMode::Renaming : AddMode::ShownSize, true);
    finishAdding();
}

void cCollectionViewController::hDroppedPhotos(const QStringList& paths)
{
    if (paths.isEmpty() || !myPhotoSelectionArrController)
        return;
    if (busy()) {
        m_droppedWhileFilling << paths;
        return;
    }
    const QList<QUrl> urls = usableUrls(paths);
    if (!urls.isEmpty()) {
        const int previewState = state(cbShowPreview);
        setState(cbShowPreview, 0);
        addEntries(urls, AddMode::ZeroSides, false);
        finishAdding();
        setState(cbShowPreview, previewState);
    }
    if (!m_droppedWhileFilling.isEmpty()) {
        const QStringList waiting = std::exchange(m_droppedWhileFilling, {});
        hDroppedPhotos(waiting);
    }
}

QList<QUrl> cCollectionViewController::usableUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    QStringList refusals;
    for (const QString& path : paths) {
        struct stat info {};
        const QString name = QStringLiteral("\u201c%1\u201d: ").arg(QFileInfo(path).fileName());
        if (!NativeNames::isFaithful(path))
            refusals << name + NativeNames::kRefusal;
        // A folder joins the list as before (renaming takes folders too); a fifo or device would
        // block the first read of it.
        else if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)
                 && !S_ISDIR(info.st_mode))
            refusals << name + InputFile::kNotRegular;
        else
            urls << QUrl::fromLocalFile(path);
    }
    if (!refusals.isEmpty())
        showAlert(refusals.size() == 1 ? QStringLiteral("A file was not added.")
                                       : QStringLiteral("%1 files were not added.").arg(refusals.size()),
                  refusals.join(QLatin1Char('\r')));
    return urls;
}

void cCollectionViewController::addEntries(const QList<QUrl>& urls, AddMode mode, bool countOfTotal)
{
    m_filling = true;
    hInitialisePB();
    const int total = int(urls.size());
    const auto isPhotoType = [](const QString& path) {
        return photoTypes().contains(QFileInfo(path).suffix().toLower());
    };

    // The photo workers read the next few files while this thread lists the current one and
    // keeps the window painting.
    QList<korv::PhotoReadAhead::File> files;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        files.append({path, mode != AddMode::Renaming || isPhotoType(path)});
    }
    // Large photos whose every picture costs a pass over all their pixels bring their preview
    // along, so that selecting one after the fill shows it at once.
    korv::PreviewPictures::shared().clear();
    korv::PhotoReadAhead reading(std::move(files), korv::pixelRatioOf(myPhotoCollectionView),
                                 [this] { return korv::pictureRoomOf(myTemplatePreview); });

    for (int i = 0; i < total; ++i) {
        hProgressPB(i + 1, total);
        while (!reading.nextIsRead())
            RunLoop::spin(kSpinSeconds);
        const korv::LoadedPhoto photo = reading.takeNext();
        const QUrl& url = urls.at(i);
        korv::PreviewPictures::shared().keep(url.toLocalFile(), photo.fileState, photo.shownSize, photo.preview);

        cCollectionViewItem item = entryFor(url, photo);
        switch (mode) {
        case AddMode::Renaming:
            item.myPhotoOrientation = QStringLiteral("S");
            item.myPhotoPxSize = QString();
            item.myRenameSelect = isPhotoType(url.toLocalFile()) ? 0 : 1;
            if (item.myRenameSelect) {
                item.myPhoto = korv::Bundle::imageNamed(QStringLiteral("Generic"));
                item.problem.clear();
            }
            break;
        case AddMode::ShownSize:
            item.myPhotoOrientation = korv::orientationOf(photo.shownSize);
            item.myPhotoPxSize = korv::shownSizeText(photo);
            break;
        case AddMode::ZeroSides:
            item.myPhotoOrientation = korv::orientationOf(photo.shownSize);
            item.myPhotoPxSize = korv::sizeTextWithZeros(photo);
            break;
        }
        myPhotoSelectionArrController->append(item);
        if (countOfTotal && tfImageCount)
            tfImageCount->setText(QStringLiteral("%1 of %2").arg(i + 1).arg(total));
        else
            showCount();
    }
    m_filling = false;
}

void cCollectionViewController::finishAdding()
{
    selectIndex(1);
    showCount();
    hStopPB();
    selectIndex(0);
}

void cCollectionViewController::hInsertPhotos(QObject*)
{
    if (busy() || !myPhotoSelectionArrController)
        return;
    OpenPanelOptions options;
    options.message = QStringLiteral("*** Choose your photos ***");
    options.allowsMultipleSelection = true;
    // The same filter as the Add panel's: every type the program reads, and "All files".
    options.allowedTypes = photoTypes();
    options.typesName = QStringLiteral("Photos");
    options.whyNotTaken = whyNotAPhoto;
    options.contentAllowed = holdsAPhoto;
    for (const QUrl& url : usableUrls(Dialogs::openFiles(wwMainWindow, options))) {
        const QString path = url.toLocalFile();
        const korv::LoadedPhoto photo = loadSafely(path, true, korv::pixelRatioOf(myPhotoCollectionView));
        cCollectionViewItem item = entryFor(QUrl::fromLocalFile(path), photo);
        item.myPhotoOrientation = korv::orientationOf(photo.shownSize);
        item.myPhotoPxSize = korv::sizeTextWithZeros(photo);
        myPhotoSelectionArrController->append(item);
        showCount();
    }
}

// ---- Removing and replacing ---------------------------------------------------------------

void cCollectionViewController::showEmptyPreview()
{
    m_shownPhoto.forget();
    korv::setImage(myTemplatePreview, korv::Bundle::imageNamed(QStringLiteral("BasisEmpty.png")));
    clearOverlay();
}

void cCollectionViewController::showSelectedPhoto()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    showPhoto(myPhotoSelectionArrController->itemAt(index).myPhotoDescription);
}

void cCollectionViewController::hRemoveAllPhoto(QObject*)
{
    if (busy() || !myPhotoSelectionArrController)
        return;
    setState(cbShowPreview, 0);
    myPhotoSelectionArrController->removeAll();
    korv::PreviewPictures::shared().clear();
    showCount();
    showEmptyPreview();
}

void cCollectionViewController::hRemoveSelectedObject(QObject*) { hRemoveSelectedPhotoObject(); }

void cCollectionViewController::hRemoveSelectedPhotoObject()
{
    if (busy() || !myPhotoSelectionArrController)
        return;
    const int index = selectedIndex();
    if (index < 0) {
        showEmptyPreview();
        return;
    }
    if (myPhotoSelectionArrController->count() == 1)
        showEmptyPreview();
    myPhotoSelectionArrController->removeAt(index);
    // The entry that took the removed one's place becomes the selection, as a list that
    // avoids an empty selection does.
    if (myPhotoSelectionArrController->count() > 0)
        selectIndex(std::min(index, myPhotoSelectionArrController->count() - 1));
    showSelectedPhoto();
    showCount();
}

void cCollectionViewController::hReplaceSelectedPhotoObject(const QString& newPath)
{
    if (busy() || !myPhotoSelectionArrController)
        return;
    const int index = selectedIndex();
    if (index < 0) {
        showEmptyPreview();
        return;
    }
    myPhotoSelectionArrController->removeAt(index);
    showSelectedPhoto();
    showCount();
    const QUrl url = QUrl::fromLocalFile(newPath);
    const korv::LoadedPhoto photo = loadSafely(url.toLocalFile(), true, korv::pixelRatioOf(myPhotoCollectionView));
    cCollectionViewItem item = entryFor(url, photo);
    item.myPhotoOrientation = korv::orientationOf(photo.shownSize);
    item.myPhotoPxSize = korv::sizeTextWithZeros(photo);
    myPhotoSelectionArrController->insert(index, item);
    showCount();
    selectIndex(index);
}

// ---- Marking, sorting, reordering ---------------------------------------------------------

void cCollectionViewController::hProcessAllPhotoFlag(QObject*)
{
    if (busy() || !myPhotoSelectionArrController)
        return;
    const int mark = state(cbPhotoToProcess) == 1 ? 1 : 0;
    {
        // The box shows the marks once they are all set, not after each entry.
        const QScopedValueRollback<bool> marking(m_markingAll, true);
        for (int i = 0; i < myPhotoSelectionArrController->count(); ++i) {
            cCollectionViewItem item = myPhotoSelectionArrController->itemAt(i);
            if ((mark == 1 && item.myPhotoSelect == 0) || (mark == 0 && item.myPhotoSelect == 1)) {
                item.myPhotoSelect = mark;
                myPhotoSelectionArrController->replace(i, item);
            }
        }
    }
    cbPhotoToProcessClicked(cbPhotoToProcess);
}

void cCollectionViewController::cbPhotoToProcessClicked(QObject*)
{
    if (!cbPhotoToProcess || !myPhotoSelectionArrController || m_markingAll)
        return;
    const QList<cCollectionViewItem> entries = myPhotoSelectionArrController->arrangedObjects();
    const auto marked = std::count_if(entries.cbegin(), entries.cend(),
                                      [](const cCollectionViewItem& entry) { return entry.myPhotoSelect == 1; });
    if (marked > 0 && marked < entries.size()) {
        cbPhotoToProcess->setCheckState(Qt::PartiallyChecked);
        return;
    }
    // Without the third state a click from "some" goes to "all", and from there to "none".
    cbPhotoToProcess->setTristate(false);
    cbPhotoToProcess->setChecked(!entries.isEmpty() && marked == entries.size());
}

void cCollectionViewController::setSortingModeAz(QObject*)
{
    if (busy() || selectedIndex() < 0)
        return;
    myPhotoSelectionArrController->sortByName(true);
    selectIndex(0);
    callForPreview();
}

void cCollectionViewController::setSortingModezA(QObject*)
{
    if (busy() || selectedIndex() < 0)
        return;
    myPhotoSelectionArrController->sortByName(false);
    selectIndex(0);
    callForPreview();
}

void cCollectionViewController::setRunInProgress(bool running)
{
    m_runInProgress = running;
    // Once the run has given the live preview back.
    if (!running && std::exchange(m_previewAskedInRun, false))
        QMetaObject::invokeMethod(this, &cCollectionViewController::callForPreview, Qt::QueuedConnection);
    if (!running && !m_droppedWhileFilling.isEmpty())
        hDroppedPhotos(std::exchange(m_droppedWhileFilling, {}));
}

bool cCollectionViewController::acceptDrop(const QList<int>& indexes, int dropIndex)
{
    if (!busy() && myPhotoSelectionArrController)
        myPhotoSelectionArrController->moveEntries(indexes, dropIndex);
    return true;
}

int cCollectionViewController::dropIndexAt(const QPoint& position, const QList<int>& dragged) const
{
    const QModelIndex on = myPhotoCollectionView->indexAt(position);
    if (on.isValid())
        return on.row();
    // Between entries: before the first entry of the point's line whose middle lies right of
    // it, or before the first entry of a line below the point. Entries stand in grid cells,
    // line after line, so each line is a band as high as a cell.
    const int count = myPhotoSelectionArrController->count();
    const int halfCell = myPhotoCollectionView->gridSize().height() / 2;
    int place = count;
    for (int row = 0; row < count; ++row) {
        const QPoint middle = myPhotoCollectionView->visualRect(myPhotoSelectionArrController->index(row)).center();
        if (position.y() < middle.y() - halfCell
            || (position.y() <= middle.y() + halfCell && position.x() < middle.x())) {
            place = row;
            break;
        }
    }
    // The drop index counts in the list after the dragged entries left it: an entry dragged
    // from before the place ends right before the entry that followed the gap, not after it.
    const QSet<int> rows(dragged.cbegin(), dragged.cend());
    return place - int(std::count_if(rows.cbegin(), rows.cend(), [place](int row) { return row >= 0 && row < place; }));
}

bool cCollectionViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_listViewport || watched != m_listViewport)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Resize && m_emptyListText)
        m_emptyListText->setGeometry(m_listViewport->rect());
    const bool dragEvent = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
                           || event->type() == QEvent::Drop;
    if (!dragEvent)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    // Anything but the list's own entries (files from a file manager) goes on to the window.
    if (!drop->mimeData() || !drop->mimeData()->hasFormat(PhotoListModel::indexesMimeType())) {
        drop->ignore();
        return true;
    }
    // The drop reports a copy so that the view leaves the dragged rows alone; the entries
    // have been moved here already.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        const QList<int> dragged = PhotoListModel::decodeIndexes(drop->mimeData());
        acceptDrop(dragged, dropIndexAt(drop->position().toPoint(), dragged));
    }
    return true;
}

std::unique_ptr<ImageSource> cCollectionViewController::hNSURLtoCIImage(const QUrl& url) const
{
    auto source = std::make_unique<ImageSource>(url.toLocalFile());
    if (!source->isValid())
        return nullptr;
    return source;
}
