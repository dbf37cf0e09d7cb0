/*
 * Sets up the main window at launch, relays the watermark panel's change notifications to the
 * preview, takes over Tab in the watermark text and decides what a request to quit gets.
 * bindOutlets fills the widget and controller pointers. awakeFromNib then makes this object the
 * event filter of the text view and of the program. applicationWillFinishLaunching then fills the
 * lists and registers the preview observers. Every pointer may still be null, so each method
 * checks it before use. bindOutlets has to run first, because the other methods read what it
 * writes.
 */
#include "app/AppDelegate.h"

#include "app/Bundle.h"
#include "platform/ui/ImageView.h"
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "platform/log/Log.h"
#include "platform/paths/AppFolders.h"
#include "platform/paths/ScratchFolder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Outlets.h"
#include "presets/dbViewController.h"
#include "services/FileMetadataAttributes.h"
#include "services/FileSystemOps.h"
#include "services/cNSFileHandling.h"
#include "services/cPhotosLink.h"
#include "services/cToolBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

using namespace korv::platform;

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
}

// Each name is handed to the binder together with the member it writes, so the names have to match
// the ones the window uses.
void AppDelegate::bindOutlets(OutletBinder& binder)
{
    binder.bind("myTemplatePreview", myTemplatePreview);
    binder.bind("pubResizeType", pubResizeType);
    binder.bind("pubScaleType", pubScaleType);
    binder.bind("cbFontList", cbFontList);
    // The field after the watermark text in the Tab order is the font size field.
    binder.bind("tfFontSize", nextTextField);
    binder.bind("cbShowPreview", cbShowPreview);
    binder.bind("tbvWatermarkType", tbvWatermarkType);
    binder.bind("cbxPrefixMetaData", cbxPrefixMetaData);
    binder.bind("cbxPostfixMetaData", cbxPostfixMetaData);
    binder.bind("tvWaterMarkText", tvWaterMarkText);
}

void AppDelegate::awakeFromNib()
{
    // As an event filter, this object sees the text view's key presses before the view inserts
    // them.
    if (tvWaterMarkText)
        tvWaterMarkText->installEventFilter(this);
    // A request to quit reaches the program as a Quit event, which may be refused.
    if (QCoreApplication* program = QCoreApplication::instance()) {
        // Filtering the program object lets eventFilter refuse a Quit event while a batch is
        // running.
        program->installEventFilter(this);
        connect(program, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    }
}

const QStringList& AppDelegate::metaDataAttributeNames()
{
    // The leading empty entry gives each metadata list a blank first item, which launch selects at
    // index 0, so no attribute is chosen at first. The list is built once, on the first call.
    static const QStringList names = QStringList{QString()} + FileMetadataAttributes::attributeNames();
    return names;
}

const QStringList& AppDelegate::WMPreviewNotification()
{
    // Each name registered at launch leads to callForWMPreview, whatever the notification carries.
    static const QStringList names{
        QStringLiteral("cbTextShadowCheckBoxEntred"),  QStringLiteral("cbTextOutlineCheckBoxEntred"),
        QStringLiteral("cbTextItalicCheckBoxEntred"),  QStringLiteral("cbTextBoldCheckBoxEntred"),
        QStringLiteral("cbTextOutlineThicknessEntred"), QStringLiteral("cbTextWatermarkPositionEntred"),
        QStringLiteral("cbTextFontFamilyEntred"),      QStringLiteral("cbTextEntred"),
        QStringLiteral("cbTextShadowColorEntred"),     QStringLiteral("cbTextColorEntred"),
        QStringLiteral("cbTxtPatternCheckBoxEntred"),  QStringLiteral("cbImageWatermarkPositionEntred"),
        QStringLiteral("pubOpacityRenderMethodEntred"), QStringLiteral("cbCheckFadeOutBoxEntred"),
        QStringLiteral("srSliderFadeOutImageEntred"),  QStringLiteral("cbImageShadowCheckBoxEntred"),
        QStringLiteral("cwImageShadowColorEntred"),    QStringLiteral("mxImageWatermarkSizeEntred"),
        QStringLiteral("pubWatermarkFilterTypeEntred"), QStringLiteral("pubScreenSizeEntred"),
        QStringLiteral("tfScreenSizeEntred"),          QStringLiteral("pubScreenSharpnessEntred"),
        QStringLiteral("btnChooseWatermarkImageEntred"), QStringLiteral("cbTextWatermarkMetaDataEntred"),
        QStringLiteral("cbUnderlineComboBoxEntred"),   QStringLiteral("cbTextWatermarkAlignment"),
        QStringLiteral("cbImagePatternCheckBoxEntred"), QStringLiteral("pubWatermarkTextEffectEntred"),
        QStringLiteral("pubWatermarkTextEffectIntensityEntred"), QStringLiteral("cbCircularFadeOutEntred"),
        QStringLiteral("cwEmbossColorEntred"),
    };
    return names;
}

void AppDelegate::applicationWillFinishLaunching()
{
    // The initial view is set before any list is filled or selected.
    if (mycGUIcontrols)
        mycGUIcontrols->hSetInitialView();

    // Both metadata lists get the same items and start on the blank one.
    for (QComboBox* list : {cbxPrefixMetaData, cbxPostfixMetaData}) {
        if (!list)
            continue;
        list->addItems(metaDataAttributeNames());
        selectItemAtIndex(list, 0);
    }

    linkToPresets();
    // The answer is ignored here; emptyScratchFolder relies on the same call answering "EXISTS".
    cNSFileHandling().hCreateDirectory(AppFolders::presetsFolder());
    emptyScratchFolder();

    if (cbFontList) {
        // The list comes straight from the toolbox and is not sorted or filtered here.
        const QStringList fonts = cToolBox().hGetAllInstalledFonts();
        cbFontList->addItems(fonts);
        // The list's second family may be a symbol font (URW's dingbats on Debian): the text
        // starts in the family the drawing resolves for sans-serif.
        selectItemAtIndex(cbFontList, cToolBox::defaultFontIndex(fonts));
    }

    // The placeholder picture stands in the preview until a photo is drawn.
    korv::setImage(myTemplatePreview, korv::Bundle::imageNamed(QStringLiteral("BasisEmpty.png")));

    selectItemAtIndex(pubResizeType, 0);
    // The scale pop-up is made visible before its first item is selected.
    setHidden(pubScaleType, false);
    selectItemAtIndex(pubScaleType, 0);

    // One observer per name; the lambda captures this, so it runs callForWMPreview on this
    // delegate.
    for (const QString& name : WMPreviewNotification())
        NotificationCenter::instance().addObserver(name, this,
                                                   [this](const Notification& note) { callForWMPreview(note); });
}

void AppDelegate::linkToPresets()
{
    // The controller is local: it only opens the database link and reports why that failed.
    dbViewController presets;
    if (presets.linkToPresetsDB())
        return;
    // Without the database the program goes on without presets; the person is told once the
    // window is up.
    const QString title = presets.failure();
    const QString message = QStringLiteral("Presets cannot be stored or applied in this session.\r%1")
                                .arg(AppFolders::presetsFile());
    // A zero-delay timer runs the alert once the event loop turns, after the window is shown.
    // Title and message are captured by value because the locals end here. The timer is tied to
    // this object.
    QTimer::singleShot(0, this, [this, title, message] {
        if (mycGUIcontrols)
            mycGUIcontrols->hAlertWindow(title, message);
    });
}

void AppDelegate::emptyScratchFolder()
{
    // The container home is made before the scratch folder is asked for and created.
    AppFolders::createContainerHome();
    const QString scratch = cToolBox::hGetTempDir();
    // Only an existing folder is cleaned. A folder that was just made is empty, and any other
    // answer means there is nothing to clean, so both return here.
    if (cNSFileHandling().hCreateDirectory(scratch) != QLatin1String("EXISTS"))
        return;
    // Only the program's own folder is ever emptied, never what a link there points to.
    if (!korv::services::isRealDirectory(scratch)) {
        Log::line(QStringLiteral("%1 is not a folder of Korvalume's own; nothing in it is removed.").arg(scratch));
        return;
    }
    // Every running copy of the program stages its work here: what one of them holds stays.
    korv::platform::removeUnheldScratchItems();
}

void AppDelegate::applicationOpenFiles(const QStringList& paths)
{
    // Without a collection controller the paths are dropped.
    if (myCollectionViewController)
        myCollectionViewController->hDroppedPhotos(paths);
}

void AppDelegate::callForWMPreview(const Notification&)
{
    // The notification itself is not read: every one of them leads to the same redraw.
    if (myCollectionViewController)
        myCollectionViewController->callForPreview();
}

bool AppDelegate::textViewDoCommandBySelector(QObject*, const QString& selector)
{
    // "insertBacktab:" also ends here with false, so Shift+Tab still reaches the text view.
    if (selector != QLatin1String("insertTab:"))
        return false;
    if (nextTextField)
        nextTextField->setFocus(Qt::TabFocusReason);
    // The redraw happens only while the preview box's state is 1 and the selected tab is labelled
    // "Text".
    if (state(cbShowPreview) == 1 && labelOfSelectedTab(tbvWatermarkType) == QLatin1String("Text")
        && myCollectionViewController)
        myCollectionViewController->callForPreview();
    // True tells eventFilter that the key was consumed, so the text view never inserts a tab.
    return true;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    if (cPhotosLinkOutlet)
        cPhotosLinkOutlet->waitForPendingChanges();
    emptyScratchFolder();
    return true;
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    // If there is no controller, or the controller reports no running work, the answer is
    // TerminateNow.
    if (!mycGUIcontrols || !mycGUIcontrols->isRunning())
        return TerminateReply::TerminateNow;
    QWidget* window = mycGUIcontrols->wwMainWindow;
    if (!window)
        return TerminateReply::TerminateCancel;
    // Closing the window does not end the program here: the program's last-window-closed handler
    // quits it afterwards.
    window->close();
    return TerminateReply::TerminateLater;
}

// Runs on aboutToQuit, connected in awakeFromNib.
void AppDelegate::applicationWillTerminate() {}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // applicationShouldTerminate may close the window, so it is asked only for a Quit event sent
    // to the program.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()
        && applicationShouldTerminate() != TerminateReply::TerminateNow) {
        // Swallowing the event keeps the event loop running.
        event->ignore();
        return true;
    }
    if (watched == tvWaterMarkText && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab and Alt+Tab fall through to the text view unchanged.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return textViewDoCommandBySelector(watched, QStringLiteral("insertTab:"));
        if (key->key() == Qt::Key_Backtab)
            return textViewDoCommandBySelector(watched, QStringLiteral("insertBacktab:"));
    }
    // All other events are left to the watched object.
    return QObject::eventFilter(watched, event);
}
