#pragma once

#include "app/PreviewWorker.h"
#include "app/ShownPhoto.h"

#include <QObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPoint;
class QTabWidget;
class QWidget;
class PhotoListModel;
class QVColorConversions;
class QVImageHandling;
class QVWatermark;
class mMeta;

namespace korv {
struct EditFunction;
}

namespace korv::platform {
class OutletBinder;
class ProgressIndicator;
class ImageSource;
}

// The photo browser: the list of photos to process and the preview pane beside it.
class cCollectionViewController : public QObject {
    Q_OBJECT

public:
    explicit cCollectionViewController(QObject* parent = nullptr);

    void bindOutlets(korv::platform::OutletBinder& binder);
    // Shows the list in the collection view and follows its selection.
    void awakeFromNib();

    // Adds one image entry per path, in the order given (files opened on the program). The
    // live preview is off while they are added and comes back as it was.
    void hDroppedPhotos(const QStringList& paths);

    // ---- The photo list ----------------------------------------------------------------------
    // Actions that change the list wait while the list is being filled: they do nothing then,
    // and files opened on the program meanwhile are added once the fill ends.

    // Adds photos chosen in a panel (files of any type in renaming mode); the live preview is
    // off afterwards.
    void hChoosePhotos(QObject* sender);
    // Adds chosen photos at once, without the progress bar.
    void hInsertPhotos(QObject* sender);
    void hRemoveAllPhoto(QObject* sender);
    void hRemoveSelectedObject(QObject* sender);
    void hRemoveSelectedPhotoObject();
    // The selected photo's file now lives at newPath (moved by manual sorting).
    void hReplaceSelectedPhotoObject(const QString& newPath);
    // Marks or clears every entry as the mark-all check box says.
    void hProcessAllPhotoFlag(QObject* sender);
    // Shows the state of the marks in the mark-all check box: on when every entry is marked,
    // partly on when some are, off when none is or the list is empty. Sends no action.
    void cbPhotoToProcessClicked(QObject* sender);
    void setSortingModeAz(QObject* sender);
    void setSortingModezA(QObject* sender);
    // The file opened for its upright size (header only); null when it is not a readable image.
    std::unique_ptr<korv::platform::ImageSource> hNSURLtoCIImage(const QUrl& url) const;
    // Moves the dragged entries to the drop index (see PhotoListModel::moveEntries).
    bool acceptDrop(const QList<int>& indexes, int dropIndex);
    bool isFilling() const { return m_filling; }
    // True while the list fills or a run is in progress: actions that change the list wait.
    bool isBusy() const { return busy(); }
    // While a batch run is in progress the list does not change; files opened on the program
    // meanwhile are listed when it ends, and a preview asked for meanwhile is drawn then.
    void setRunInProgress(bool running);
    // Drags of entries within the list view end here.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- In-place rotate and flip of the selected photo -------------------------------------

    void hRotateRight(QObject* sender);
    void hRotateLeft(QObject* sender);
    void hFlipHorizontal(QObject* sender);
    void hFlipVertical(QObject* sender);

    // The browser's own bar runs from 0 to 100 with a short spin around each step.
    void hInitialisePB();
    // A step: the bar at done of count files, full after the last.
    void hProgressPB(int done, int count);
    void hStopPB();

    // Redraws the preview pane for the selected photo: "BasisEmpty.png" when nothing that is
    // a picture is selected, otherwise the photo.
    // Sends previewCalled first. A call during a run draws nothing then: the preview is drawn
    // once the run is over. A call that comes while a preview is being drawn (its progress
    // steps turn the event loop: a slider dragged meanwhile) draws nothing then: the preview is
    // drawn once more after the one in hand, with the controls as they are then.
    void callForPreview();
    // Sent by name by the preset manager once a preset is applied: the live preview of the
    // function chosen shows the settings applied at once. A function without a live preview
    // (the web gallery, whose example picture the preset shows) keeps what the pane shows.
    Q_INVOKABLE void callForLivePreview();
    // Whether a preview picture drawn or a photo read off the window's thread is still to be shown.
    bool previewBeingDrawn() const { return m_previewWorker.pending() || m_shownPhoto.pending(); }
    // The example picture of the chosen gallery design and its default file name.
    void callForTemplatePreview();
    // Sent by name by the preset manager too.
    Q_INVOKABLE void callForHTMLTemplatePreview(const QString& imageName);
    void callForDefaultImage();
    // Full path of the selected photo; empty when nothing is selected.
    Q_INVOKABLE QString hGetActiveFileFilePath() const;
    // An option panel's text field ended editing: its tag makes that panel's function the
    // chosen one, then the preview follows.
    void controlTextDidEndEditing(QObject* field);
    void hCheckboxPreviewTouched(QObject* sender);
    void hCropPositionSegmentedControl(QObject* sender);
    void hFlipScaleFixWH(QObject* sender);
    void hFlipCropWH(QObject* sender);
    void hFlipCropXY(QObject* sender);
    // The watermark type's tab with identifier "1" is the text watermark.
    void tabViewDidSelectTabViewItem(QTabWidget* tabView, int index);
    // The new-name preview of one entry of the list.
    void hUpdateCollectionViewItem(const QString& newName, int index);
    // Takes the preview's controls and engines' panels and wires the preview actions.
    void bindPreviewOutlets(korv::platform::OutletBinder& binder);

    // ---- Outlets -----------------------------------------------------------------------------

    QListView* myPhotoCollectionView = nullptr;
    QLabel* tfImageCount = nullptr;
    korv::platform::ProgressIndicator* myProgressBar = nullptr;
    QCheckBox* cbShowPreview = nullptr;
    QLabel* myTemplatePreview = nullptr;
    QLabel* myTemplateOverlayPreview = nullptr;
    QComboBox* pubTemplateChoice = nullptr;
    QLineEdit* tfHtmlFileName = nullptr;
    PhotoListModel* myPhotoSelectionArrController = nullptr;
    QVImageHandling* myQVImageHandling = nullptr;
    QVColorConversions* myQVColorConversions = nullptr;
    QVWatermark* myQVWatermark = nullptr;
    // Its selected tab's label chooses the text or the image watermark.
    QTabWidget* tbvWatermarkType = nullptr;
    // The metadata panel, which shows the selected photo.
    mMeta* mymMeta = nullptr;
    // Puts a line under the window's bar: what an in-place edit did.
    std::function<void(const QString& line)> showRunLine;
    // The selected photo's full path, empty when nothing is selected: what the print button
    // prints.
    QLineEdit* tfOriginalPictureStrRef = nullptr;
    QLineEdit* tfCropWidth = nullptr;
    QLineEdit* tfCropHeight = nullptr;
    QLineEdit* tfXcropOffset = nullptr;
    QLineEdit* tfYcropOffset = nullptr;
    QLineEdit* tfScaleFixWidth = nullptr;
    QLineEdit* tfScaleFixHeight = nullptr;
    QCheckBox* cbPhotoToProcess = nullptr;
    QWidget* wwMainWindow = nullptr;
    QDialog* wwAlertWindow = nullptr;
    QLabel* tfHTMLAlertTitle = nullptr;
    QLabel* tfHTMLAlertInfo = nullptr;
    QAbstractButton* btnChoosePhotos = nullptr;
    QAbstractButton* btnInsertPhotos = nullptr;
    QAbstractButton* btnRemoveSelected = nullptr;
    QAbstractButton* btnRemoveAll = nullptr;
    QAbstractButton* btnSortAz = nullptr;
    QAbstractButton* btnSortZa = nullptr;
    QAbstractButton* btnRotateLeft = nullptr;
    QAbstractButton* btnRotateRight = nullptr;
    QAbstractButton* btnFlipHorizontal = nullptr;
    QAbstractButton* btnFlipVertical = nullptr;

Q_SIGNALS:
    // Each call of callForPreview, whatever it draws.
    void previewCalled();

private:
    // Index of the selected entry (the lowest selected row), -1 when none.
    int selectedIndex() const;
    void selectIndex(int index);
    void showCount();
    void observeSelection();
    void showSelectedPath();
    void showEmptyListText();
    // The drop index of acceptDrop for the dragged rows dropped at a point of the list's
    // viewport: the entry under the point (the dropped entry takes its index), else the place
    // between entries nearest the point (a single dropped entry lands in that place).
    int dropIndexAt(const QPoint& position, const QList<int>& dragged) const;

    // How an add operation reads each file.
    enum class AddMode { ShownSize, ZeroSides, Renaming };
    // Appends one entry per path with the progress bar, reading the files ahead on worker
    // threads so that the window keeps painting. countOfTotal: the count text reads "i of n".
    void addEntries(const QList<QUrl>& urls, AddMode mode, bool countOfTotal);
    // The paths that may become entries, as file URLs in their order. Refused, and named
    // together in one alert: a name that is not its own bytes (NativeNames) and anything that
    // is not a regular file (a fifo would hold the reading up). Every way into the list (panels,
    // drops, files opened on the program) passes here.
    QList<QUrl> usableUrls(const QStringList& paths);
    void finishAdding();
    void connectListActions();
    void showSelectedPhoto();
    void showEmptyPreview();
    // The base view shows the photo at path once it is read off the window's thread.
    void showPhoto(const QString& path);
    void drawPreview();
    // Shows the function's preview of the photo over it: drawn here, or off the window's thread
    // where the function says so, the overlay of the same function and photo shown meanwhile.
    void showOverlayOf(const korv::EditFunction& function, const QString& key, const QString& path);
    // Clears the overlay; no picture still being drawn for it is shown.
    void clearOverlay();
    // With the live preview on and a photo selected, the overlay shows the watermark that the
    // watermark type tab chooses, drawn on the selected photo, whatever function is chosen.
    void showWatermarkOverlay();
    // Runs an in-place edit of the engine on the selected photo's file and refreshes its entry;
    // the line under the bar says what was done (doneLine with the file's name for "%1"), a
    // file left as it was is named in an alert with the reason.
    void changeSelectedInPlace(
        const QString& doneLine,
        const std::function<QString(QVImageHandling& engine, const QString& path, const QString& folder)>& operation);
    void showLine(const QString& line) const;
    // The alert sheet of the main window with a title and a message ("\r" breaks lines).
    void showAlert(const QString& title, const QString& message);
    // The list is being filled or a batch run is in progress: list changes wait.
    bool busy() const { return m_filling || m_runInProgress; }
    bool m_filling = false;
    bool m_runInProgress = false;
    bool m_markingAll = false;
    bool m_drawingPreview = false;
    bool m_previewAskedAgain = false;
    // A preview was asked for while a run held the live preview off.
    bool m_previewAskedInRun = false;
    // The function key and photo of the overlay shown or being drawn off the window's thread.
    QString m_overlayDrawnFor;
    korv::PreviewWorker m_previewWorker;
    korv::ShownPhoto m_shownPhoto;
    QStringList m_droppedWhileFilling;
    // "Add photos or drop them here", over the list's viewport while the list is empty.
    QLabel* m_emptyListText = nullptr;
    // The list's viewport, whose events the controller filters. Kept to compare with, since
    // the list cannot be asked for it while it is being destroyed.
    QPointer<QWidget> m_listViewport;
};
