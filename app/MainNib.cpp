#include "app/MainNib.h"

#include "app/Bundle.h"
#include "app/mainAppWindow.h"
#include "platform/ui/UiLoader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

using namespace korv::platform;

namespace korv {
namespace {

const char kModeButtonStyle[] = R"(
QPushButton[image="bgBlue.png"] {
    border: none; border-image: url(:/images/bgBlue.png) 0 0 0 0 stretch stretch;
    color: white; padding: 6px 12px; font-weight: 600;
}
QPushButton[image="SelectMainTabView1.png"] {
    border: none; border-image: url(:/images/SelectMainTabView1.png) 0 0 0 0 stretch stretch;
    color: #1d3f7a; padding: 6px 12px; font-weight: 600;
}
)";

}  // namespace

MainNib::MainNib()
    : m_holder(std::make_unique<QWidget>())
    , m_window(std::make_unique<mainAppWindow>())
{
    m_window->setObjectName(QStringLiteral("wwMainWindow"));
    m_window->setWindowTitle(QStringLiteral("Korvalume"));
    m_window->resize(1280, 800);
    loadForms();
    if (QWidget* content = form(QStringLiteral("mainContent"))) {
        m_window->setCentralWidget(content);
        content->show();
    }
    if (QWidget* modeButtons = m_window->findChild<QWidget*>(QStringLiteral("modeButtons")))
        modeButtons->setStyleSheet(QLatin1String(kModeButtonStyle));

    guiControls.myPhotoArrayController = &photoList;
    guiControls.cCollectionViewControllerOutlet = &collectionViewController;
    guiControls.myQVColorConversions = &colorConversions;
    guiControls.myqvImageHandling = &imageHandling;
    guiControls.mymMeta = &meta;
    collectionViewController.myPhotoSelectionArrController = &photoList;
    collectionViewController.myQVImageHandling = &imageHandling;
    collectionViewController.myQVColorConversions = &colorConversions;
    collectionViewController.mymMeta = &meta;
    meta.cCollectionViewControllerOutlet = &collectionViewController;
    meta.localizedString = [](const QString& key) { return Bundle::localizedString(key); };
    appDelegate.myCollectionViewController = &collectionViewController;
    appDelegate.mycGUIcontrols = &guiControls;

    bindOutlets();
    collectionViewController.awakeFromNib();
    appDelegate.awakeFromNib();
    connectActions();
}

MainNib::~MainNib() = default;

void MainNib::loadForms()
{
    QStringList names{QStringLiteral("MainWindow"), QStringLiteral("FunctionPopUps"), QStringLiteral("AlertWindow")};
    for (const QString& folder : {QStringLiteral("panels"), QStringLiteral("subpanels")}) {
        const QStringList files = QDir(QStringLiteral(":/ui/") + folder).entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name);
        for (const QString& file : files)
            names << folder + QLatin1Char('/') + QFileInfo(file).completeBaseName();
    }
    for (const QString& name : names) {
        QWidget* root = loadUi(Bundle::formPath(name), m_holder.get());
        if (!root) {
            m_problems << QStringLiteral("%1: form not loaded").arg(name);
            continue;
        }
        root->hide();
        m_forms.insert(root->objectName(), root);
    }
    // The alert is a window of its own, shown as a sheet of the main window.
    if (QWidget* alert = form(QStringLiteral("wwAlertWindow")))
        alert->setParent(m_window.get(), Qt::Dialog);
    m_forms.insert(m_window->objectName(), m_window.get());
}

OutletBinder& MainNib::binder(const QStringList& formNames)
{
    QList<QObject*> roots;
    for (const QString& name : formNames)
        roots << form(name);
    return m_binders.emplace_back(roots);
}

void MainNib::bindOutlets()
{
    QStringList everything = m_forms.keys();
    everything.removeAll(QStringLiteral("mainContent"));
    everything.prepend(QStringLiteral("mainContent"));
    OutletBinder& all = binder(everything);
    guiControls.bindOutlets(all);
    guiControls.bindBatchOutlets(all);
    guiControls.bindHandlerOutlets(all);
    collectionViewController.bindPreviewOutlets(all);
    collectionViewController.bindOutlets(all);
    appDelegate.bindOutlets(all);
    bindImageHandling();
    bindColorConversions();
    meta.bindOutlets(binder({QStringLiteral("vwFileManagementEXIF")}));
}

QStringList MainNib::problems() const
{
    QStringList lines = m_problems;
    for (const OutletBinder& outlets : m_binders)
        lines << outlets.problems();
    return lines;
}

void MainNib::connectActions()
{
    cGUIcontrols& gui = guiControls;
    const auto clicked = [this](QAbstractButton* button, const char* name, auto action) {
        if (!button) {
            m_problems << QStringLiteral("%1: action sender not found").arg(QLatin1String(name));
            return;
        }
        QObject::connect(button, &QAbstractButton::clicked, &guiControls, [button, action] { action(button); });
    };
    clicked(gui.btnEditPhoto, "btnEditPhoto", [&gui](QObject* sender) { gui.hEditPhotoClicked(sender); });
    clicked(gui.btnFileManagement, "btnFileManagement", [&gui](QObject* sender) { gui.hFileManagementClicked(sender); });
    clicked(gui.btnExportHtml, "btnExportHtml", [&gui](QObject* sender) { gui.hExportHTMLClicked(sender); });
    QAbstractButton* closeAlert =
        gui.wwAlertWindow ? gui.wwAlertWindow->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet")) : nullptr;
    clicked(closeAlert, "btnCloseAlertSheet", [&gui](QObject* sender) { gui.closeApplicationAlertSheetObjC(sender); });

    const auto activated = [this](QComboBox* popUp, const char* name, auto action) {
        if (!popUp) {
            m_problems << QStringLiteral("%1: action sender not found").arg(QLatin1String(name));
            return;
        }
        QObject::connect(popUp, &QComboBox::activated, &guiControls, [popUp, action] { action(popUp); });
    };
    activated(gui.pubEditPhoto, "pubEditPhoto", [&gui](QObject* sender) { gui.hChooseMainEditFunction(sender); });
    activated(gui.pubFileManagementSelect, "pubFileManagementSelect",
              [&gui](QObject* sender) { gui.hChooseMainFileManagementFunction(sender); });
    activated(gui.pubPhotoGalleryModel, "pubPhotoGalleryModel",
              [&gui](QObject* sender) { gui.hChooseHTMLExportTemplate(sender); });

    if (QTabWidget* sortTabs = gui.mySortTabView)
        QObject::connect(sortTabs, &QTabWidget::currentChanged, &gui,
                         [&gui, sortTabs](int index) { gui.tabViewDidSelectTabViewItem(sortTabs, index); });
}

}  // namespace korv
