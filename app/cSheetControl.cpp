/*
 * Drives the modal sheets on the main window. These are help sheets filled from localized strings,
 * the preferences sheet showing the support root, and the alert and update sheets; two web pages
 * are opened too. bindOutlets must run first. It fills the window and label pointers and wires
 * named buttons to member handlers through connectButton. Each show path checks its labels for
 * null, so an unbound object leaves the sheets alone. Sheets::begin and AnswerSheet::show open a
 * sheet, and the close handlers end it with Accepted.
 */
#include "app/cSheetControl.h"

#include "app/Bundle.h"
#include "platform/log/Log.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/BreakableText.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/Sheets.h"
#include "platform/ui/ViewTags.h"
#include "services/SupportFolders.h"
#include "services/WebSite.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <array>
#include <functional>
#include <optional>

using namespace korv::platform;
using korv::services::SupportFolders;
using korv::services::WebSite;

namespace {

// Shown in the path field when the stored reference resolves to an empty root.
const QString kRootGone = QStringLiteral("Oh! Your previous defined folder has gone!?\rSelect a new location please.");

// The key pairs of the information sheets that hCallForHelp chooses by tag.
struct TaggedHelp {
    // Compared with tagOf(sender); title and message are keys for localized strings, not the shown
    // text.
    int tag;
    const char* title;
    const char* message;
};
// The three tags are distinct, so a click opens at most one sheet.
constexpr std::array<TaggedHelp, 3> kTaggedHelp{{
    {1, "isManSort", "isManSortMessage"},
    {2, "isBatchSort", "isBatchSortMessage"},
    {3, "isBatchExif", "isBatchExifMessage"},
}};

}  // namespace

cSheetControl::cSheetControl(QObject* parent)
    : QObject(parent)
{
}

void cSheetControl::bindOutlets(OutletBinder& binder)
{
    binder.bind("wwMainWindow", wwMainWindow);
    binder.bind("wwInfoWindow", wwInfoWindow);
    binder.bind("tfInfoTitle", tfInfoTitle);
    binder.bind("tfInfoDescription", tfInfoDescription);
    // The window has one alert sheet: a second alert updates the one shown.
    binder.bind("wwAlertWindow", wwAlertWindow);
    binder.bind("tfHTMLAlertTitle", tfAlertTitle);
    binder.bind("tfHTMLAlertInfo", tfAlertDescription);
    binder.bind("wwPreferencesWindow", wwPreferencesWindow);
    binder.bind("tfLibraryFilePath", tfLibraryFilePath);
    binder.bind("wwApplicationVersionWindow", wwApplicationVersionWindow);
    binder.bind("tfNewApplicationVersion", tfNewApplicationVersion);
    binder.bind("tvWhatsNew", tvWhatsNew);

    // Turns a member-function pointer into a callable bound to this, so every button goes through
    // the one connectButton signature.
    const auto action = [this](void (cSheetControl::*member)(QObject*)) {
        return [this, member](QObject* sender) { (this->*member)(sender); };
    };
    connectButton(binder, "btnCloseInfoSheet", action(&cSheetControl::closeInfoSheetObjC));
    connectButton(binder, "btnChooseLibraryDestination", action(&cSheetControl::chooseLibraryDestination));
    connectButton(binder, "btnClosePreferencesSheet", action(&cSheetControl::closePreferencesSheetObjC));
    // The update sheet's close button is the update check's own.
    connectButton(binder, "btnManSortHelp", action(&cSheetControl::hCallForHelp));
    connectButton(binder, "btnBatchSortHelp", action(&cSheetControl::hCallForHelp));
    connectButton(binder, "btnExifHelp", action(&cSheetControl::hCallForHelp));
    connectButton(binder, "btnPreviewHelp", action(&cSheetControl::hCallPreviewHelp));
    connectButton(binder, "btnCActionsHelp", action(&cSheetControl::hCallCActionsHelp));
    connectButton(binder, "btnNumberingHelp", action(&cSheetControl::myNumberingInfo));
    connectButton(binder, "btnExportHtmlHelp", action(&cSheetControl::hCallExportHTMLHelp));
    connectButton(binder, "btnPresetsHelp", action(&cSheetControl::hCallPresetsHelp));
}

void cSheetControl::connectButton(OutletBinder& binder, const char* name, const std::function<void(QObject*)>& action)
{
    QAbstractButton* button = nullptr;
    // A name the binder cannot find leaves that button unconnected. The lambda passes the button
    // itself as the sender, which hCallForHelp needs to read its tag.
    if (binder.bind(QString::fromLatin1(name), button))
        connect(button, &QAbstractButton::clicked, this, [button, action] { action(button); });
}

// ---- Information sheets -----------------------------------------------------------------------

void cSheetControl::showInfo(const QString& titleKey, const QString& messageKey)
{
    // The completion ignores the result; the labels are filled after the sheet is begun.
    Sheets::begin(wwInfoWindow, wwMainWindow, [](int) {});
    if (tfInfoTitle)
        tfInfoTitle->setText(labelLines(korv::Bundle::localizedString(titleKey)));
    if (tfInfoDescription)
        tfInfoDescription->setPlainText(labelLines(korv::Bundle::localizedString(messageKey)));
}

void cSheetControl::hCallExportHTMLHelp(QObject*)
{
    showInfo(QStringLiteral("exportHTML"), QStringLiteral("exportHTMLMessage"));
}

void cSheetControl::hCallPreviewHelp(QObject*)
{
    showInfo(QStringLiteral("callPreviewTitle"), QStringLiteral("callPreviewMessage"));
}

void cSheetControl::hCallCActionsHelp(QObject*)
{
    showInfo(QStringLiteral("callCActionsTitle"), QStringLiteral("callCActionsMessage"));
}

void cSheetControl::hCallAppLibraryHelp(QObject*)
{
    showInfo(QStringLiteral("Application Support Libraries"), QStringLiteral("fromLibMessage"));
}

void cSheetControl::hCallForHelp(QObject* sender)
{
    const int tag = tagOf(sender);
    // The loop runs on after a match, which cannot open a second sheet since the tags are unique.
    for (const TaggedHelp& help : kTaggedHelp)
        if (help.tag == tag)
            showInfo(QLatin1String(help.title), QLatin1String(help.message));
}

void cSheetControl::myExifInfo(QObject*) { showInfo(QStringLiteral("Metadata"), QStringLiteral("MetaDataHowTo")); }

void cSheetControl::myNumberingInfo(QObject*)
{
    showInfo(QStringLiteral("NumberingStart"), QStringLiteral("NumberingHowTo"));
}

void cSheetControl::myXportToBrakemontInfo(QObject*)
{
    showInfo(QStringLiteral("isSave"), QStringLiteral("exportActionBrakemont"));
}

void cSheetControl::hCallPresetsHelp(QObject*) { showInfo(QStringLiteral("Presets"), QStringLiteral("PresetsHowTo")); }

// Closing always reports Accepted, which the info sheet's empty completion ignores.
void cSheetControl::closeInfoSheetObjC(QObject*) { Sheets::end(wwInfoWindow, QDialog::Accepted); }

// ---- Preferences and the support folder -----------------------------------------------------------

void cSheetControl::hCallPreferencesWw(QObject*)
{
    // Without a stored reference the field keeps what it showed.
    if (const std::optional<QString> root = SupportFolders::storedRoot())
        showRoot(root->isEmpty() ? kRootGone : *root);
    // The path field is updated before the sheet opens. The completion logs only Accepted or
    // Rejected; any other result code is dropped.
    Sheets::begin(wwPreferencesWindow, wwMainWindow, [](int result) {
        if (result == QDialog::Accepted)
            Log::line(QStringLiteral("NSModalResponseOK"));
        else if (result == QDialog::Rejected)
            Log::line(QStringLiteral("NSModalResponseCancel"));
    });
}

// Ending with Accepted makes the preferences completion log its OK line.
void cSheetControl::closePreferencesSheetObjC(QObject*) { Sheets::end(wwPreferencesWindow, QDialog::Accepted); }

void cSheetControl::chooseLibraryDestination(QObject*)
{
    // A cancelled choice comes back empty and leaves the path field as it was.
    if (const std::optional<QString> root = SupportFolders::chooseLibraryDestination(wwMainWindow))
        showRoot(*root);
}

void cSheetControl::setLibraryDestination()
{
    // Works like chooseLibraryDestination, but through SupportFolders::setLibraryDestination; it
    // has no sender and bindOutlets wires it to no button.
    if (const std::optional<QString> root = SupportFolders::setLibraryDestination(wwMainWindow))
        showRoot(*root);
}

void cSheetControl::showRoot(const QString& root)
{
    // An unbound path field makes this a no-op.
    if (tfLibraryFilePath)
        tfLibraryFilePath->setText(labelLines(root));
}

// ---- Web pages, alert and update sheets -----------------------------------------------------------

void cSheetControl::goToProductPage(QObject*) { Desktop::openUrl(WebSite::stampwellProductPage()); }

void cSheetControl::hCallStampwellInfo(QObject*) { Desktop::openUrl(WebSite::stampwellDocumentation()); }

void cSheetControl::hCallAlertSheet(const QString&, const QString&)
{
    Log::line(QStringLiteral("hCallAlertSheet"));
    // AnswerSheet takes the sheet, its title label and its description label as one group, then
    // the parent window and the two fixed texts.
    AnswerSheet::show({wwAlertWindow, tfAlertTitle, tfAlertDescription}, wwMainWindow, QStringLiteral("Dju!"),
                      QStringLiteral("'t is gelukt! Hoera!"));
}

// The alert sheet is likewise ended with Accepted.
void cSheetControl::closeAlertSheet(QObject*) { Sheets::end(wwAlertWindow, QDialog::Accepted); }

void cSheetControl::hCallApplicationUpdate(const QString& version, const QString& build, const QString& notes)
{
    if (tvWhatsNew) {
        // The notes are appended after the view's existing text, so a second call adds to the
        // earlier notes rather than replacing them.
        QTextCursor end(tvWhatsNew->document());
        end.movePosition(QTextCursor::End);
        end.insertText(notes);
    }
    // The update sheet has no description label, hence nullptr. For example, version "2.1" and
    // build "305" give the title "2.1 305" with an empty message.
    AnswerSheet::show({wwApplicationVersionWindow, tfNewApplicationVersion, nullptr}, wwMainWindow,
                      version + QLatin1Char(' ') + build, QString());
}

void cSheetControl::didEndSheet(QDialog* sheet, int returnCode, void*)
{
    // A null sheet is ignored, and contextInfo is never read.
    if (sheet)
        Sheets::end(sheet, returnCode);
}
