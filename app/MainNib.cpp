/*
 * Assembles the main window. It loads every form from the resources, places the main content and
 * the sheets, and links the member objects to one another by pointers and callbacks. It then binds
 * their controls by name through OutletBinder and connects button, pop-up, tab and keyboard
 * actions. The constructor's order matters: forms load before outlets are bound, and outlets are
 * bound before awakeFromNib and the action connections read them. The Help menu is also installed
 * before web pages are added to it. Problems are gathered instead of stopping the build, and
 * problems() reports them together with each binder's.
 */
#include "app/MainNib.h"

#include "app/Bundle.h"
#include "app/MainMenu.h"
#include "app/mainAppWindow.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/UiLoader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>

using namespace korv::platform;

namespace korv {
namespace {

// The preferred opening size, cut down on screens too small for it.
constexpr QSize kOpeningSize(1280, 800);
// Room left on a small screen for the window's title bar and borders.
constexpr QSize kFrameAllowance(16, 48);

// The mode buttons take their colours from the theme, so that they read in light and dark
// themes alike: the chosen mode lies open on the panel below it, the others are drawn in the
// selection colour.
const char kModeButtonStyle[] = R"(
QPushButton[image="bgBlue.png"] {
    border: none; background: palette(highlight); color: palette(highlighted-text);
    padding: 6px 12px; font-weight: 600;
}
QPushButton[image="SelectMainTabView1.png"] {
    border: none; border-bottom: 3px solid palette(highlight); background: transparent;
    padding: 6px 12px; font-weight: 600;
}
)";

}  // namespace

// m_holder is made before m_window, so it exists to parent every form that is not a sheet until
// that form is placed.
MainNib::MainNib()
    : m_holder(std::make_unique<QWidget>())
    , m_window(std::make_unique<mainAppWindow>())
{
    m_window->setObjectName(QStringLiteral("wwMainWindow"));
    m_window->setWindowTitle(QStringLiteral("Korvalume"));
    loadForms();
    // loadForms hid every form, so mainContent is shown again once it becomes the central widget.
    // If it failed to load, the window has no central widget.
    if (QWidget* content = form(QStringLiteral("mainContent"))) {
        m_window->setCentralWidget(content);
        content->show();
    }
    // The option panels keep their width; the photo list and the preview share what is left.
    if (auto* splitter = m_window->findChild<QSplitter*>(QStringLiteral("mainSplitter"))) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        splitter->setStretchFactor(2, 1);
    }
    // Runs after the central widget is set, so that minimumSizeHint takes the content into
    // account.
    placeOnScreen();
    if (QWidget* modeButtons = m_window->findChild<QWidget*>(QStringLiteral("modeButtons")))
        modeButtons->setStyleSheet(QLatin1String(kModeButtonStyle));

    // Every pointer set here points at a member of this object, so each stays valid for as long as
    // the objects using it.
    guiControls.myPhotoArrayController = &photoList;
    guiControls.cCollectionViewControllerOutlet = &collectionViewController;
    guiControls.mycSharing = &sharing;
    guiControls.myQVColorConversions = &colorConversions;
    guiControls.myqvImageHandling = &imageHandling;
    guiControls.cActionsTWMArrayController = &renameActions;
    imageHandling.cActionsTWMArrayController = &renameActions;
    guiControls.mymMeta = &meta;
    guiControls.myQVWatermark = &watermark;
    collectionViewController.myQVWatermark = &watermark;
    collectionViewController.myPhotoSelectionArrController = &photoList;
    collectionViewController.myQVImageHandling = &imageHandling;
    collectionViewController.myQVColorConversions = &colorConversions;
    collectionViewController.mymMeta = &meta;
    meta.cCollectionViewControllerOutlet = &collectionViewController;
    // Callbacks let these objects reach Bundle and guiControls without holding those types
    // themselves.
    meta.localizedString = [](const QString& key) { return Bundle::localizedString(key); };
    QObject::connect(&meta, &mMeta::applyEnded, &guiControls, &cGUIcontrols::showMetadataApplied);
    appDelegate.myCollectionViewController = &collectionViewController;
    appDelegate.mycGUIcontrols = &guiControls;
    guiControls.cPhotosLinkOutlet = &photosLink;
    appDelegate.cPhotosLinkOutlet = &photosLink;
    photosLink.imageNamed = [](const QString& name) { return Bundle::imageNamed(name); };
    fileSorterRoutine.localizedString = [](const QString& key, const QString& fallback) {
        return Bundle::localizedString(key, fallback);
    };
    // A file sort asks the GUI controls whether another run is going on, and lets them ask the
    // user what to do about files already at the destination.
    fileSorterRoutine.otherRunInProgress = [this] { return guiControls.isRunning(); };
    fileSorterRoutine.askExistingFiles = [this](int count, const QString& destination) {
        return guiControls.askAboutFilesInTheWay(count, destination);
    };
    // Files dropped on the window join the list as files opened on the program do, once the
    // drop has been answered: the file manager is not kept waiting while the list fills.
    QObject::connect(m_window.get(), &mainAppWindow::filesDropped, &collectionViewController,
                     &cCollectionViewController::hDroppedPhotos, Qt::QueuedConnection);
    // Run summaries from the sorter, the browser and sharing all go to the single summary line of
    // the GUI controls.
    fileSorterRoutine.showRunLine = [this](const QString& line) { guiControls.showRunSummary(line); };
    collectionViewController.showRunLine = [this](const QString& line) { guiControls.showRunSummary(line); };
    sharing.showRunLine = [this](const QString& line) { guiControls.showRunSummary(line); };
    // Pages, files and folders that nothing on the machine opens say so.
    korv::platform::Desktop::setNoProgramHandler([this](const QString& what, const QString& reason) {
        const QString message = QStringLiteral("No program was found to open %1.").arg(what);
        guiControls.hAlertWindow(QStringLiteral("Nothing was opened."),
                                 reason.isEmpty() ? message : message + QLatin1Char('\r') + reason);
    });
    guiControls.cResponsiveDesignOutlet = &responsiveDesign;
    // Each call gives the gallery a fresh copy of the list in arranged order, with the select
    // flag, URL and description of each item.
    responsiveDesign.myPhotoArrayController = [this] {
        QList<cResponsiveDesign::PhotoItem> items;
        for (const cCollectionViewItem& item : photoList.arrangedObjects())
            items.append({item.myPhotoSelect, item.myPhotoURL, item.myPhotoDescription});
        return items;
    };
    guiControls.cPresetManagerOutlet = &presetManager;
    presetManager.cActionsTWMArrayController = &renameActions;
    presetManager.cCollectionViewControllerOutlet = &collectionViewController;
    presetManager.alertWindow = [this](const QString& title, const QString& message) {
        guiControls.hAlertWindow(title, message);
    };
    presetManager.clearImage = [](QLabel* view) { korv::clearImage(view); };

    // Binding needs the loaded forms, and awakeFromNib, connectActions and connectShortcuts need
    // the bound controls.
    bindOutlets();
    collectionViewController.awakeFromNib();
    appDelegate.awakeFromNib();
    connectActions();
    connectShortcuts();
    MainMenu::install(*m_window, sheetControl);
    MainMenu::addWebPagesAndUpdates(*m_window, guiControls, appUpdater);
}

// Drops the handler set in the constructor, because that handler captures this.
MainNib::~MainNib() { korv::platform::Desktop::setNoProgramHandler({}); }

void MainNib::placeOnScreen()
{
    // Uses the primary screen when the window has none yet; with no screen at all the window only
    // takes the opening size.
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        m_window->resize(kOpeningSize);
        return;
    }
    // On a small screen the window takes what the screen offers, less room for its frame.
    const QRect room = screen->availableGeometry();
    // An available area of 1366x728 leaves 1350x680 after the frame allowance, so 1280x800 is
    // bounded to 1280x680. That size is then grown to at least the window's minimum size hint.
    const QSize size = kOpeningSize.boundedTo(room.size() - kFrameAllowance).expandedTo(m_window->minimumSizeHint());
    m_window->resize(size);
    // Centres the window in the available area. The max with 0 keeps the top-left corner on screen
    // when the minimum size hint makes the window larger than the room.
    m_window->move(room.topLeft() + QPoint(std::max(0, (room.width() - size.width()) / 2),
                                           std::max(0, (room.height() - size.height()) / 2)));
}

void MainNib::loadForms()
{
    // The sheets are windows of their own, shown on the main window.
    const QStringList sheets{QStringLiteral("AlertWindow"), QStringLiteral("InfoWindow"),
                             QStringLiteral("PreferencesWindow"), QStringLiteral("ApplicationVersionWindow"),
                             QStringLiteral("PhotosAlbumWindow"), QStringLiteral("AlertWindowBatchSort"),
                             QStringLiteral("PresetsWindow")};
    // MainWindow and FunctionPopUps come first, then the sheets, then every .ui file from the
    // panels and subpanels resource folders in name order. Those last are named with their folder
    // prefix, for example "panels/x".
    QStringList names = QStringList{QStringLiteral("MainWindow"), QStringLiteral("FunctionPopUps")} + sheets;
    for (const QString& folder : {QStringLiteral("panels"), QStringLiteral("subpanels")}) {
        const QStringList files = QDir(QStringLiteral(":/ui/") + folder).entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name);
        for (const QString& file : files)
            names << folder + QLatin1Char('/') + QFileInfo(file).completeBaseName();
    }
    for (const QString& name : names) {
        // Each form is loaded under m_holder; a form that fails to load is recorded and skipped.
        QWidget* root = loadUi(Bundle::formPath(name), m_holder.get());
        if (!root) {
            m_problems << QStringLiteral("%1: form not loaded").arg(name);
            continue;
        }
        root->hide();
        // Forms are keyed by their root's object name, not by file name, so form() takes names
        // like "mainContent". A later root with the same object name replaces the earlier entry.
        m_forms.insert(root->objectName(), root);
        if (sheets.contains(name))
            root->setParent(m_window.get(), Qt::Dialog);
    }
    // The window itself is reachable through form() by its own object name, "wwMainWindow".
    m_forms.insert(m_window->objectName(), m_window.get());
}

OutletBinder& MainNib::binder(const QStringList& formNames)
{
    QList<QObject*> roots;
    for (const QString& name : formNames)
        roots << form(name);
    // A std::list keeps each binder at a fixed address, so returned references stay valid as more
    // are added. The binders are kept so that problems() can report their misses.
    return m_binders.emplace_back(roots);
}

void MainNib::bindOutlets()
{
    QStringList everything = m_forms.keys();
    everything.removeAll(QStringLiteral("mainContent"));
    // mainContent is made the first root; the other forms follow in the map's sorted key order.
    everything.prepend(QStringLiteral("mainContent"));
    OutletBinder& all = binder(everything);
    guiControls.bindOutlets(all);
    guiControls.bindBatchOutlets(all);
    guiControls.bindHandlerOutlets(all);
    guiControls.bindRenamingOutlets(all);
    guiControls.bindSupportOutlets(all);
    guiControls.bindCodeOutlets(all);
    guiControls.bindManualSortOutlets(all);
    guiControls.bindWatermarkActionOutlets(all);
    sheetControl.bindOutlets(all);
    colorWellHandling.bindOutlets(all);
    all.bind("chooseServiceButton", sharing.chooseServiceButton);
    appUpdater.bindOutlets(all);
    collectionViewController.bindPreviewOutlets(all);
    collectionViewController.bindOutlets(all);
    appDelegate.bindOutlets(all);
    photosLink.bindOutlets(all);
    fileSorterRoutine.bindOutlets(all);
    responsiveDesign.bindOutlets(all);
    // These three bind their own, narrower binders, defined alongside the engine bindings.
    bindImageHandling();
    bindColorConversions();
    bindWatermark();
    // The metadata object sees only the EXIF panel. The preset manager gets a callback that makes
    // binders on demand, and these are stored in m_binders like the rest.
    meta.bindOutlets(binder({QStringLiteral("vwFileManagementEXIF")}));
    presetManager.bindOutlets([this](const QStringList& forms) -> OutletBinder& { return binder(forms); }, m_forms);
}

void MainNib::bindWatermark()
{
    watermark.cActionsTWMArrayController = &renameActions;
    watermark.cActionsIWMArrayController = &renameActions;
    // The filter panel has screen fields of the same names.
    watermark.bindOutlets(binder({QStringLiteral("vwWatermark")}), binder({QStringLiteral("mainContent")}));
}

QStringList MainNib::problems() const
{
    // The loader's problems come first, then each binder's in the order the binders were made.
    QStringList lines = m_problems;
    for (const OutletBinder& outlets : m_binders)
        lines << outlets.problems();
    return lines;
}

void MainNib::connectActions()
{
    cGUIcontrols& gui = guiControls;
    // Generic over the handler: action is any callable taking the sender. A missing control is
    // recorded as a problem and left unconnected.
    const auto clicked = [this](QAbstractButton* button, const char* name, auto action) {
        if (!button) {
            m_problems << QStringLiteral("%1: action sender not found").arg(QLatin1String(name));
            return;
        }
        // guiControls is the context object, so the connection ends when it is destroyed; the
        // button itself is passed on as the sender.
        QObject::connect(button, &QAbstractButton::clicked, &guiControls, [button, action] { action(button); });
    };
    clicked(gui.btnEditPhoto, "btnEditPhoto", [&gui](QObject* sender) { gui.hEditPhotoClicked(sender); });
    clicked(gui.btnFileManagement, "btnFileManagement", [&gui](QObject* sender) { gui.hFileManagementClicked(sender); });
    clicked(gui.btnExportHtml, "btnExportHtml", [&gui](QObject* sender) { gui.hExportHTMLClicked(sender); });
    // The close button sits inside the alert sheet, so it is searched for there. With no alert
    // sheet it is reported missing.
    QAbstractButton* closeAlert =
        gui.wwAlertWindow ? gui.wwAlertWindow->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet")) : nullptr;
    clicked(closeAlert, "btnCloseAlertSheet", [&gui](QObject* sender) { gui.closeApplicationAlertSheetObjC(sender); });

    const auto activated = [this](QComboBox* popUp, const char* name, auto action) {
        if (!popUp) {
            m_problems << QStringLiteral("%1: action sender not found").arg(QLatin1String(name));
            return;
        }
        // activated fires when the user picks an item, not when code changes the current index.
        QObject::connect(popUp, &QComboBox::activated, &guiControls, [popUp, action] { action(popUp); });
    };
    activated(gui.pubEditPhoto, "pubEditPhoto", [&gui](QObject* sender) { gui.hChooseMainEditFunction(sender); });
    activated(gui.pubFileManagementSelect, "pubFileManagementSelect",
              [&gui](QObject* sender) { gui.hChooseMainFileManagementFunction(sender); });
    activated(gui.pubPhotoGalleryModel, "pubPhotoGalleryModel",
              [&gui](QObject* sender) { gui.hChooseHTMLExportTemplate(sender); });

    // A missing sort tab view is skipped without a problem line, unlike the controls above.
    if (QTabWidget* sortTabs = gui.mySortTabView)
        QObject::connect(sortTabs, &QTabWidget::currentChanged, &gui,
                         [&gui, sortTabs](int index) { gui.tabViewDidSelectTabViewItem(sortTabs, index); });
}

void MainNib::connectShortcuts()
{
    cCollectionViewController& browser = collectionViewController;
    // Ctrl+O does what the Add button does.
    auto* open = new QShortcut(QKeySequence::Open, m_window.get());
    QObject::connect(open, &QShortcut::activated, &browser,
                     [&browser] { browser.hChoosePhotos(browser.btnChoosePhotos); });
    // Delete takes the selected photo off the list only while the list has the focus; in a
    // text field it deletes text.
    if (QListView* list = browser.myPhotoCollectionView) {
        // The shortcut belongs to the list and, with WidgetShortcut, fires only while the list has
        // the focus.
        auto* remove = new QShortcut(QKeySequence::Delete, list);
        remove->setContext(Qt::WidgetShortcut);
        QObject::connect(remove, &QShortcut::activated, &browser,
                         [&browser] { browser.hRemoveSelectedObject(browser.btnRemoveSelected); });
    }
    // Ctrl+Q closes the window as its close button does, a run in progress included; the
    // program quits when its window has closed.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), m_window.get());
    // close() goes through the window's own close handling instead of quitting the program
    // directly.
    QObject::connect(quit, &QShortcut::activated, m_window.get(), &QWidget::close);
}

}  // namespace korv
