/*
 * Builds the Edit and Help menus of the main window's menu bar and connects each item to a member
 * of the sheet control, the GUI controls or the updater. install must run first, because
 * addWebPagesAndUpdates finds the Help menu by its object name "menuHelp" and adds nothing when it
 * is absent. Each action passes itself as the sender to the member it triggers.
 */
#include "app/MainMenu.h"

#include "app/Bundle.h"
#include "app/cAppUpdater.h"
#include "app/cGUIcontrols.h"
#include "app/cSheetControl.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace korv {

void MainMenu::install(QMainWindow& window, cSheetControl& sheets)
{
    QMenuBar* bar = window.menuBar();

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    QAction* preferences = edit->addAction(QStringLiteral("Preferences…"));
    preferences->setObjectName(QStringLiteral("actionPreferences"));
    // PreferencesRole lets Qt move the item to where the platform expects it, such as the
    // application menu on macOS.
    preferences->setMenuRole(QAction::PreferencesRole);
    QObject::connect(preferences, &QAction::triggered, &sheets,
                     [&sheets, preferences] { sheets.hCallPreferencesWw(preferences); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    // Each item is titled by its sheet's title.
    const struct {
        const char* name;
        const char* titleKey;
        // A pointer to a cSheetControl member, so that one loop can call the right member on
        // sheets for every item.
        void (cSheetControl::*action)(QObject*);
    } items[] = {
        {"actionMetadataHelp", "Metadata", &cSheetControl::myExifInfo},
        {"actionSupportFolderHelp", "Application Support Libraries", &cSheetControl::hCallAppLibraryHelp},
        {"actionExportHelp", "isSave", &cSheetControl::myXportToBrakemontInfo},
    };
    for (const auto& item : items) {
        // These titles are looked up by key as localized strings; the web page titles further down
        // are shown exactly as written.
        QAction* action = help->addAction(Bundle::localizedString(QLatin1String(item.titleKey)));
        action->setObjectName(QLatin1String(item.name));
        QObject::connect(action, &QAction::triggered, &sheets,
                         [&sheets, action, member = item.action] { (sheets.*member)(action); });
    }
}

void MainMenu::addWebPagesAndUpdates(QMainWindow& window, cGUIcontrols& controls, cAppUpdater& updater)
{
    QMenu* help = window.menuBar()->findChild<QMenu*>(QStringLiteral("menuHelp"));
    if (!help)
        return;
    help->addSeparator();
    const struct {
        const char* name;
        const char* title;
        void (cGUIcontrols::*action)(QObject*);
    } pages[] = {
        {"actionSupportPage", "Korvalume Documentation", &cGUIcontrols::hGoToSupportPageURL},
        {"actionFeedbackPage", "Support and Feedback", &cGUIcontrols::hGoToFeedbackPageURL},
        {"actionReviewPage", "Write a Review", &cGUIcontrols::hAskForReviewURL},
        {"actionTessvikImgPage", "TessvikImg", &cGUIcontrols::hGoTessvikImgPageURL},
        {"actionWebPage", "TessvikApp Web Site", &cGUIcontrols::hGoToWebPageURL},
    };
    for (const auto& page : pages) {
        // Titles here are plain text, with no localized lookup.
        QAction* action = help->addAction(QLatin1String(page.title));
        action->setObjectName(QLatin1String(page.name));
        QObject::connect(action, &QAction::triggered, &controls,
                         [&controls, action, member = page.action] { (controls.*member)(action); });
    }
    help->addSeparator();
    QAction* check = help->addAction(QStringLiteral("Check for updates…"));
    check->setObjectName(QStringLiteral("actionCheckForUpdates"));
    // Each check asks about the build that is running now.
    QObject::connect(check, &QAction::triggered, &updater,
                     [&updater] { updater.getAppVersion(cAppUpdater::runningBuild()); });
    // Every answer the updater signals is shown in the alert window of the GUI controls.
    QObject::connect(&updater, &cAppUpdater::answer, &controls,
                     [&controls](const QString& title, const QString& message) { controls.hAlertWindow(title, message); });
}

}  // namespace korv
