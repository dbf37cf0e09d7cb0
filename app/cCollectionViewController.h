#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class PhotoListModel;

namespace korv::platform {
class OutletBinder;
class ProgressIndicator;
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

    // The browser's own bar runs from 0 to 100 with a short spin around each step.
    void hInitialisePB();
    void hProgressPB(double step);
    void hStopPB();

    // Redraws the preview pane for the selected photo: "BasisEmpty.png" when nothing that is
    // a picture is selected, otherwise the photo (for "batchFileConvert" the empty picture).
    void callForPreview();
    // The example picture of the chosen gallery design and its default file name.
    void callForTemplatePreview();
    void callForHTMLTemplatePreview(const QString& imageName);
    void callForDefaultImage();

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

private:
    // Index of the selected entry (the lowest selected row), -1 when none.
    int selectedIndex() const;
    void selectIndex(int index);
    void showCount();
    void observeSelection();
};
