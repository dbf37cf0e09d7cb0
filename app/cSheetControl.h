#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace korv::platform {
class OutletBinder;
}

// The help and information sheets, the preferences sheet with the support folder, the update
// sheet and two pages of the maker's web site. Every sheet is shown on the main window and
// returns at once. An object without outlets (made only to ask for the support folder) leaves
// every sheet control alone.
class cSheetControl : public QObject {
    Q_OBJECT

public:
    explicit cSheetControl(QObject* parent = nullptr);

    // Takes the sheets' controls and wires their buttons and the help buttons of the panels.
    // The alert outlets are the window's one alert sheet.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // ---- Information sheets: a title and a message from the program's strings ----------------

    void hCallExportHTMLHelp(QObject* sender);
    void hCallPreviewHelp(QObject* sender);
    void hCallCActionsHelp(QObject* sender);
    void hCallAppLibraryHelp(QObject* sender);
    // By the sender's "tag": 1 manual sorting, 2 batch sorting, 3 metadata; any other tag
    // shows nothing.
    void hCallForHelp(QObject* sender);
    void myExifInfo(QObject* sender);
    void myNumberingInfo(QObject* sender);
    void myXportToBrakemontInfo(QObject* sender);
    // What presets are and how to keep, apply and remove one.
    void hCallPresetsHelp(QObject* sender);
    void closeInfoSheetObjC(QObject* sender);

    // ---- Preferences and the support folder ---------------------------------------------------

    // Shows the support root the stored reference resolves to, or says that it is gone.
    void hCallPreferencesWw(QObject* sender);
    void closePreferencesSheetObjC(QObject* sender);
    // A new support root from the preferences: an empty Patterns folder.
    void chooseLibraryDestination(QObject* sender);
    // The support root for a first use, with the program's patterns (SupportFolders).
    void setLibraryDestination();

    // ---- Web pages, alert and update sheets ---------------------------------------------------

    void goToProductPage(QObject* sender);
    void hCallStampwellInfo(QObject* sender);
    // Shows a fixed greeting in the alert sheet; the two texts are not used.
    void hCallAlertSheet(const QString& title, const QString& message);
    void closeAlertSheet(QObject* sender);
    // The version line (version, a blank, build) and the notes added to the update sheet.
    void hCallApplicationUpdate(const QString& version, const QString& build, const QString& notes);
    void didEndSheet(QDialog* sheet, int returnCode, void* contextInfo);

    // ---- Outlets -----------------------------------------------------------------------------

    QWidget* wwMainWindow = nullptr;
    QDialog* wwInfoWindow = nullptr;
    QLabel* tfInfoTitle = nullptr;
    QPlainTextEdit* tfInfoDescription = nullptr;
    QDialog* wwAlertWindow = nullptr;
    QLabel* tfAlertTitle = nullptr;
    QLabel* tfAlertDescription = nullptr;
    QDialog* wwPreferencesWindow = nullptr;
    QLabel* tfLibraryFilePath = nullptr;
    QDialog* wwApplicationVersionWindow = nullptr;
    QLabel* tfNewApplicationVersion = nullptr;
    QPlainTextEdit* tvWhatsNew = nullptr;

private:
    void showInfo(const QString& titleKey, const QString& messageKey);
    void showRoot(const QString& root);
    void connectButton(korv::platform::OutletBinder& binder, const char* name,
                       const std::function<void(QObject*)>& action);
};
