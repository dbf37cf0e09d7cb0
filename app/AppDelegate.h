#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class cCollectionViewController;
class cGUIcontrols;
class cPhotosLink;

namespace korv::platform {
class OutletBinder;
struct Notification;
}

// The program's delegate: brings the window into its first state, opens the files handed to
// the program, relays the watermark panel's change notifications to the preview, handles Tab
// in the watermark text and empties the scratch folder when the last window closes.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);

    void bindOutlets(korv::platform::OutletBinder& binder);
    // Becomes the delegate of the watermark text view and of the program's requests to quit.
    void awakeFromNib();

    // An empty item, then the 44 file-metadata attribute names of the renaming rules.
    static const QStringList& metaDataAttributeNames();
    // The 31 notifications after which the preview is drawn again.
    static const QStringList& WMPreviewNotification();

    // The launch set-up, in order: initial view, attribute lists, presets database, presets
    // folder, scratch folder (made, or cleaned when it exists), fonts, the empty preview
    // picture, resize pop-ups, preview notifications. Opens no window.
    void applicationWillFinishLaunching();
    // Adds the files to the photo list, in the order given.
    void applicationOpenFiles(const QStringList& paths);
    void callForWMPreview(const korv::platform::Notification& notification);
    // Tab ("insertTab:") in the watermark text moves to the next field instead of typing a
    // tab, and redraws a live text-watermark preview; every other command is left to the
    // text view (false).
    bool textViewDoCommandBySelector(QObject* textView, const QString& selector);
    // Waits for the photo library's changes in hand, whose copies lie in the scratch folder,
    // then empties the scratch folder; the program then quits.
    bool applicationShouldTerminateAfterLastWindowClosed();

    // What a request to quit gets.
    enum class TerminateReply { TerminateCancel, TerminateNow, TerminateLater };
    // Every request to quit comes here first. Without a batch run in progress the program
    // quits now. During a run it quits the way closing its window does: the window's close
    // waits for the run, and the program quits once the window has closed (later); without a
    // window to close the request is cancelled.
    TerminateReply applicationShouldTerminate();
    // The program ends: nothing is left to do, as the settings are written as they change and
    // the scratch folder was emptied when the window closed.
    void applicationWillTerminate();

    // ---- Outlets -----------------------------------------------------------------------------

    QLabel* myTemplatePreview = nullptr;
    QComboBox* pubResizeType = nullptr;
    QComboBox* pubScaleType = nullptr;
    QComboBox* cbFontList = nullptr;
    QLineEdit* nextTextField = nullptr;
    QCheckBox* cbShowPreview = nullptr;
    QTabWidget* tbvWatermarkType = nullptr;
    QComboBox* cbxPrefixMetaData = nullptr;
    QComboBox* cbxPostfixMetaData = nullptr;
    // The watermark text view this object is the delegate of.
    QPlainTextEdit* tvWaterMarkText = nullptr;
    cCollectionViewController* myCollectionViewController = nullptr;
    cGUIcontrols* mycGUIcontrols = nullptr;
    cPhotosLink* cPhotosLinkOutlet = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the scratch folder when it is missing and, when it exists, removes its visible items
    // that no process holds: what another running copy stages there stays.
    void emptyScratchFolder();
    void linkToPresets();
};
