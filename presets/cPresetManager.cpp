/*
 * Runs the presets sheet for the processing function now selected: a static table ties each
 * function key to the Process its rows carry and to a saver and loader member pointer, which the
 * add and apply actions call through currentFunction(). A save refreshes the list only if the
 * saver set m_saved; an apply fetches the row by the ID kept in the list row and reports what the
 * loader left in m_unapplied. Each database step uses its own dbViewController and turns its
 * reason into one logged alert.
 */
#include "presets/cPresetManager.h"

#include "platform/log/Log.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheets.h"
#include "presets/dbViewController.h"
#include "services/cSelectedFunction.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QTableView>

using korv::platform::Alerts;
using korv::platform::DictionaryColumn;
using korv::platform::Log;
using korv::platform::Sheets;

namespace {

// Keys of the list's three shown columns, headed Name, Function and Settings by the constructor;
// each row map uses the same keys.
const QString kName = QStringLiteral("nmPreset");
const QString kProcess = QStringLiteral("nmProces");
const QString kRest = QStringLiteral("nmbrAction");
// The row's ID, kept beside the shown texts so that apply and remove act on that one row.
const QString kID = QStringLiteral("ID");

const QString kNotRead = QStringLiteral("Presets not read.");
const QString kNotRemoved = QStringLiteral("Preset not removed.");

}  // namespace

// Built once and returned by reference, so the pointers that functionKeyFor hands out stay valid
// for the program's life. Each entry is key, renaming tab, Process, Action, saver and loader.
const std::array<cPresetManager::FunctionKey, 22>& cPresetManager::functionKeys()
{
    using M = cPresetManager;
    static const std::array<FunctionKey, 22> keys{{
        {"textWM", "", "TextWM", "Watermark", &M::addTextWMValuesToDB, &M::loadTextWMValuesFromDB},
        {"imageWM", "", "ImageWM", "Watermark", &M::addImageWMValuesToDB, &M::loadImageWMValuesFromDB},
        {"addTint", "", "addTint", "Edit", &M::addTintValuesToDB, &M::loadAddTintValuesFromDB},
        {"framing", "", "framing", "Edit", &M::addFramingValuesToDB, &M::loadAddFramingValuesFromDB},
        {"roundings", "", "roundings", "Edit", &M::addRoundingsValuesToDB, &M::loadAddRoundingsValuesFromDB},
        {"profileConversion", "", "profileConversion", "Edit", &M::addProfileConversionValuesToDB,
         &M::loadAddProfileConversionValuesFromDB},
        {"rotatePhotos", "", "rotatePhotos", "Edit", &M::addRotatePhotosValuesToDB, &M::loadAddRotatePhotosValuesFromDB},
        {"resizePhotos", "", "resizePhotos", "Edit", &M::addResizePhotosValuesToDB, &M::loadAddResizePhotosValuesFromDB},
        {"cropPhotos", "", "cropPhotos", "Edit", &M::addCropPhotosValuesToDB, &M::loadAddCropPhotosValuesFromDB},
        {"filters", "", "filters", "Edit", &M::addFilterPhotosValuesToDB, &M::loadAddFilterPhotosValuesFromDB},
        {"manSort", "", "manSort", "FileManagement", &M::addManSortValuesToDB, &M::loadAddManSortValuesFromDB},
        {"batchSort", "", "batchSort", "FileManagement", &M::addBatchSortValuesToDB,
         &M::loadAddBatchSortValuesFromDB},
        {"fileRenaming", "Strip", "Strip", "FileManagement", &M::addStripFilenameValuesToDB,
         &M::loadStripFilenameValuesFromDB},
        {"fileRenaming", "Replace", "Replace", "FileManagement", &M::addReplaceFilenameValuesToDB,
         &M::loadReplaceFilenameValuesFromDB},
        {"fileRenaming", "Pre", "Prefix", "FileManagement", &M::addPrefixFilenameValuesToDB,
         &M::loadPrefixFilenameValuesFromDB},
        {"fileRenaming", "Post", "Postfix", "FileManagement", &M::addPostfixFilenameValuesToDB,
         &M::loadPostfixFilenameValuesFromDB},
        {"fileRenaming", "Nr", "Numbering", "FileManagement", &M::addNumberingFilenameValuesToDB,
         &M::loadNumberingFilenameValuesFromDB},
        {"htmlExport", "", "htmlExport", "photoGallery", &M::addPhotoGalleryValuesToDB, &M::loadPhotoGalleryValuesToDB},
        {"batchExifUC", "", "addExif", "FileManagement", &M::addEUCValuesToDB, &M::loadEUCValuesFromDB},
        {"batchUploadPhotos", "", "batchUploadPhotos", "FileManagement", &M::addBatchUploadPhotosValuesToDB,
         &M::loadBatchUploadPhotosValuesFromDB},
        {"batchQR", "", "batchQR", "FileManagement", &M::addGenerateQRValuesToDB, &M::loadGenerateQRValuesFromDB},
        {"batchArchive", "", "batchArchive", "FileManagement", &M::addBatchArchiveValuesToDB,
         &M::loadBatchArchiveValuesFromDB},
    }};
    return keys;
}

// Returns the first match in table order. Only "fileRenaming", which has five rows, also needs the
// tab label: tab "Pre" gives the Prefix row, and a label outside Strip, Replace, Pre, Post and Nr
// gives null. Other keys ignore the label.
const cPresetManager::FunctionKey* cPresetManager::functionKeyFor(const QString& key, const QString& tabLabel)
{
    const bool byTab = key == QLatin1String("fileRenaming");
    for (const FunctionKey& row : functionKeys())
        if (key == QLatin1String(row.key) && (!byTab || tabLabel == QLatin1String(row.tab)))
            return &row;
    return nullptr;
}

// The ID is not a column; hLoadToPDMTable keeps it in each row map beside the shown texts.
cPresetManager::cPresetManager(QObject* parent)
    : QObject(parent)
    , thePresetsData({{kName, QStringLiteral("Name")},
                      {kProcess, QStringLiteral("Function")},
                      {kRest, QStringLiteral("Settings")}})
{
}

// An unset selection gives an empty key, and no table row has an empty key, so the result is null:
// add and apply then do nothing.
const cPresetManager::FunctionKey* cPresetManager::currentFunction() const
{
    const QString key = cSelectedFunction::sharedModel().myString().value_or(QString());
    return functionKeyFor(key, korv::platform::labelOfSelectedTab(outlet(QStringLiteral("tbvFileRenaming"))));
}

void cPresetManager::alert(const QString& title, const QString& message) const
{
    if (alertWindow)
        alertWindow(title, message);
    else
        Alerts::show(wwMainWindow, title, message);
}

void cPresetManager::alertFileProblem(const QString& title, const QString& reason) const
{
    const QString path = dbViewController().dbFilePath();
    Log::line(QStringLiteral("%1 %2: %3").arg(title, path, reason));
    // The carriage return puts the database path and the reason on separate lines.
    alert(title, QStringLiteral("%1\r%2").arg(path, reason));
}

// ---- User actions ---------------------------------------------------------------------------------

void cPresetManager::hAddPreset(QObject*)
{
    const QString key = cSelectedFunction::sharedModel().myString().value_or(QString());
    Log::line(QStringLiteral("myFunc: %1").arg(key));
    const FunctionKey* function = currentFunction();
    if (!function || !function->saver)
        return;
    // Reset because it is a member: only the saver running now can set it, so a save that stores
    // nothing leaves the list alone.
    m_saved = false;
    (this->*(function->saver))();
    if (m_saved)
        hUpdateLoadPresetsTableView(QStringLiteral("Presets"), QStringLiteral("Process"),
                                    QLatin1String(function->process));
}

void cPresetManager::hLoadPreset(QObject*)
{
    // The sheet opens before the lookup, so with no matching function it shows the list just
    // emptied.
    Sheets::begin(wwPresetsWindow, wwMainWindow, [](int) {});
    thePresetsData.removeAllObjects();
    const FunctionKey* function = currentFunction();
    if (!function)
        return;
    if (QLatin1String(function->tab) == QLatin1String("Post"))
        Log::line(QStringLiteral("Post"));
    hUpdateLoadPresetsTableView(QStringLiteral("Presets"), QStringLiteral("Process"), QLatin1String(function->process));
}

std::optional<QVariantMap> cPresetManager::selectedListRow() const
{
    if (!myPresetsTableView || !myPresetsTableView->selectionModel())
        return std::nullopt;
    const QModelIndexList rows = myPresetsTableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The selected row numbers the arranged rows, the order the table shows, so the lookup is made
    // there and bounds-checked.
    const QList<QVariantMap> shown = thePresetsData.arrangedObjects();
    const int index = rows.first().row();
    if (index < 0 || index >= shown.size())
        return std::nullopt;
    return shown.at(index);
}

void cPresetManager::hApplySelectedPreset(QObject*)
{
    const std::optional<QVariantMap> listRow = selectedListRow();
    if (!listRow)
        return;
    const FunctionKey* function = currentFunction();
    if (!function || !function->loader)
        return;
    dbViewController presets;
    const Row row = presets.getPresetWithID(listRow->value(kID).toLongLong());
    // Failure is checked before the row, so a read error is reported rather than taken for a
    // preset that no longer exists.
    if (!presets.failure().isEmpty()) {
        alertFileProblem(kNotRead, presets.reason());
        return;
    }
    // An ID the file no longer holds gives an empty row and no alert.
    if (row.isEmpty())
        return;
    // Cleared before the loader runs so the report covers only this apply; two leftovers "A" and
    // "B" log as "A; B" and appear on two lines in the alert.
    m_unapplied.clear();
    (this->*(function->loader))(row);
    // The live preview shows what the run would write with the settings applied, at once.
    if (cCollectionViewControllerOutlet)
        QMetaObject::invokeMethod(cCollectionViewControllerOutlet, "callForLivePreview");
    if (m_unapplied.isEmpty())
        return;
    const QString name = listRow->value(kName).toString();
    Log::line(QStringLiteral("Preset \"%1\" applied in part: %2").arg(name, m_unapplied.join(QStringLiteral("; "))));
    alert(QStringLiteral("Preset applied in part."),
          QStringLiteral("\"%1\": these settings were left as they were:\r%2").arg(name, m_unapplied.join(QLatin1Char('\r'))));
}

void cPresetManager::hRemovePreset(QObject*)
{
    const std::optional<QVariantMap> listRow = selectedListRow();
    if (!listRow)
        return;
    dbViewController presets;
    if (!presets.removePresetWithID(listRow->value(kID).toLongLong())) {
        alertFileProblem(kNotRemoved, presets.reason());
        return;
    }
    // Needed because a refresh that finds no rows returns without touching the list, so deleting a
    // Process's last preset would otherwise leave it shown.
    thePresetsData.removeAllObjects();
    // Refilled with the removed row's own Process, not the selected function's.
    hUpdateLoadPresetsTableView(QStringLiteral("Presets"), QStringLiteral("Process"), listRow->value(kProcess).toString());
}

void cPresetManager::closePresetsSheetObjC(QObject*) { Sheets::end(wwPresetsWindow, QDialog::Accepted); }

// ---- The presets list -----------------------------------------------------------------------------

void cPresetManager::hUpdateLoadPresetsTableView(const QString& table, const QString& column, const QString& value)
{
    if (table != dbViewController::kPresetsTable || column != QLatin1String("Process"))
        return;
    dbViewController presets;
    const std::optional<QList<dbViewController::StoredPreset>> rows = presets.presetsOfProcess(value);
    if (!rows) {
        alertFileProblem(kNotRead, presets.reason());
        return;
    }
    if (rows->isEmpty())
        return;
    // The texts come apart from the database; a "|" inside a name stays in the name.
    for (const dbViewController::StoredPreset& row : *rows) {
        // Name and Process come first, the settings after: {"Bright", "addTint", "0.5", "red"}
        // gives the settings text "|0.5|red".
        const QStringList rest = row.texts.mid(2);
        hLoadToPDMTable(row.texts.value(0), row.texts.value(1), QLatin1Char('|') + rest.join(QLatin1Char('|')), row.id);
    }
    // Reset so that the next refresh's first row clears the list again.
    myLogCounter = 0;
}

void cPresetManager::hLoadToPDMTable(const QString& name, const QString& process, const QString& rest, qint64 id)
{
    // Post-increment: the refresh's first row sees 0 and clears the list, so old rows go only when
    // a new one arrives.
    const qint64 counted = myLogCounter++;
    if (counted == 0)
        thePresetsData.removeAllObjects();
    thePresetsData.addObjects({{{kName, name}, {kProcess, process}, {kRest, rest}, {kID, id}}});
}
