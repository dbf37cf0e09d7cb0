#pragma once

#include "platform/ui/DictionaryTableModel.h"
#include "presets/PresetLayout.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace korv::platform {
class ArrayController;
class OutletBinder;
}  // namespace korv::platform

// The presets of the processing functions: saves the option panel of the function now chosen
// as a named preset, lists that function's presets in the presets sheet, applies one back to
// the panel and removes one. It reads and writes the panels' controls through outlets of its
// own (the same controls the engine and the batch read), so nothing is handed over either way.
//
// Every database step uses a fresh dbViewController. What fails says so: a preset that cannot
// be stored, a file that cannot be read, and a preset applied only in part each give one alert.
class cPresetManager : public QObject {
    Q_OBJECT

public:
    using Row = QMap<QString, QString>;
    using Saver = QString (cPresetManager::*)();
    using Loader = void (cPresetManager::*)(const Row&);

    // One function that has presets: its key (and renaming tab label), the Process and Action
    // its rows carry, and its saver and loader (null while its row layout is not there yet).
    struct FunctionKey {
        const char* key;
        const char* tab;
        const char* process;
        const char* action;
        Saver saver;
        Loader loader;
    };
    static const std::array<FunctionKey, 22>& functionKeys();
    // The row of a function key, for "fileRenaming" chosen by the selected renaming tab's label;
    // null for a key without presets.
    static const FunctionKey* functionKeyFor(const QString& key, const QString& tabLabel);

    // A control the manager reaches: its name here, the form that holds it and its name there,
    // and its kind. A control still to come is looked for in every form, and its absence is no
    // problem of the window's.
    struct OutletName {
        const char* name;
        const char* form;
        const char* formName;
        const QMetaObject* kind;
        bool awaited = false;
    };
    static const QList<OutletName>& outletNames();
    // The web gallery pane's controls, among outletNames().
    static QList<OutletName> galleryOutletNames();

    explicit cPresetManager(QObject* parent = nullptr);

    // Binds the outlets from the loaded forms (by name), each through a binder over its form
    // whose problems are the window's, and connects the sheet's buttons and the presets button.
    void bindOutlets(const std::function<korv::platform::OutletBinder&(const QStringList&)>& binder,
                     const QMap<QString, QWidget*>& forms);
    // A panel control by its outlet name; null when it is not bound.
    QObject* outlet(const QString& name) const { return m_outlets.value(name); }

    // ---- User actions (the sender is ignored) ----------------------------------------------------

    void hAddPreset(QObject* sender);
    void hLoadPreset(QObject* sender);
    void hApplySelectedPreset(QObject* sender);
    void hRemovePreset(QObject* sender);
    void closePresetsSheetObjC(QObject* sender);

    // ---- The presets list ------------------------------------------------------------------------

    // Refills the list with the rows of a Process ("Presets", "Process", the Process); a file
    // that cannot be read leaves the list as it is and says so.
    void hUpdateLoadPresetsTableView(const QString& table, const QString& column, const QString& value);
    // Adds one row; the first row of a refresh empties the list first.
    void hLoadToPDMTable(const QString& name, const QString& process, const QString& rest, qint64 id);
    // Does nothing.
    void hAlertWindow(const QString&, const QString&, const QString&) {}

    // ---- The text watermark's rename-action list -------------------------------------------------

    // "NO ACTIONS" for an empty list.
    QString hGetTWMActionsToStore() const;
    // Appends the stored entries to the list.
    void hLoadTWMActions(const QString& text);

    // ---- Savers and loaders ----------------------------------------------------------------------

    QString addTintValuesToDB();
    QString addFramingValuesToDB();
    QString addRoundingsValuesToDB();
    void loadAddTintValuesFromDB(const Row& row);
    void loadAddFramingValuesFromDB(const Row& row);
    void loadAddRoundingsValuesFromDB(const Row& row);
    QString addProfileConversionValuesToDB();
    QString addRotatePhotosValuesToDB();
    QString addResizePhotosValuesToDB();
    QString addCropPhotosValuesToDB();
    void loadAddProfileConversionValuesFromDB(const Row& row);
    void loadAddRotatePhotosValuesFromDB(const Row& row);
    void loadAddResizePhotosValuesFromDB(const Row& row);
    void loadAddCropPhotosValuesFromDB(const Row& row);
    QString addFilterPhotosValuesToDB();
    void loadAddFilterPhotosValuesFromDB(const Row& row);
    QString addTextWMValuesToDB();
    QString addImageWMValuesToDB();
    void loadTextWMValuesFromDB(const Row& row);
    void loadImageWMValuesFromDB(const Row& row);
    QString addManSortValuesToDB();
    QString addBatchSortValuesToDB();
    void loadAddManSortValuesFromDB(const Row& row);
    void loadAddBatchSortValuesFromDB(const Row& row);
    QString addStripFilenameValuesToDB();
    QString addReplaceFilenameValuesToDB();
    QString addPrefixFilenameValuesToDB();
    QString addPostfixFilenameValuesToDB();
    QString addNumberingFilenameValuesToDB();
    void loadStripFilenameValuesFromDB(const Row& row);
    void loadReplaceFilenameValuesFromDB(const Row& row);
    void loadPrefixFilenameValuesFromDB(const Row& row);
    void loadPostfixFilenameValuesFromDB(const Row& row);
    void loadNumberingFilenameValuesFromDB(const Row& row);
    QString addEUCValuesToDB();
    QString addBatchUploadPhotosValuesToDB();
    QString addGenerateQRValuesToDB();
    QString addBatchArchiveValuesToDB();
    void loadEUCValuesFromDB(const Row& row);
    void loadBatchUploadPhotosValuesFromDB(const Row& row);
    void loadGenerateQRValuesFromDB(const Row& row);
    void loadBatchArchiveValuesFromDB(const Row& row);
    // The web gallery pane; the loader then shows the example picture of the stored gallery
    // model ("Ex01XLpst.png" ... for 0 to 3).
    QString addPhotoGalleryValuesToDB();
    void loadPhotoGalleryValuesToDB(const Row& row);

    // ---- The built-in gallery designs ------------------------------------------------------------

    // Fills the gallery pane with design 0 to 3 and shows its example picture; any other index
    // does nothing. Sent by name.
    Q_INVOKABLE void hLoadTemplatePreset(int index);

    // ---- Outlets ---------------------------------------------------------------------------------

    QWidget* wwMainWindow = nullptr;
    QDialog* wwPresetsWindow = nullptr;
    korv::platform::DictionaryTableModel thePresetsData;
    QLineEdit* tfInputPDM = nullptr;
    QTableView* myPresetsTableView = nullptr;
    korv::platform::ArrayController* cActionsTWMArrayController = nullptr;
    // The photo browser, whose template preview shows the gallery's example pictures; sent
    // callForHTMLTemplatePreview(QString) by name.
    QObject* cCollectionViewControllerOutlet = nullptr;

    // Rows added in the refresh under way; 0 between refreshes.
    qint64 myLogCounter = 0;

    // Shows an alert (title, message) on the window; Alerts::show when unset.
    std::function<void(const QString&, const QString&)> alertWindow;
    // Empties an image view; QLabel::clear when unset.
    std::function<void(QLabel*)> clearImage;

private:
    // The generic saver: the function's row read from its controls and stored under the typed
    // name (with "_[x]" once when the name is taken); the list then shows the function's rows.
    QString saveRow(const char* process, const korv::presets::PresetLayout& layout);
    // The generic loader; what it could not apply is kept in m_unapplied.
    void loadRow(const korv::presets::PresetLayout& layout, const Row& row);
    QString valueOf(const korv::presets::PresetColumn& column) const;
    // Selects the item at the index (-1: none), or keeps why it could not.
    void applyIndex(QObject* control, const QString& name, int index);
    void applyValue(const korv::presets::PresetColumn& column, const QString& value);
    void follow(const korv::presets::PresetColumn& column, int value);
    // A colour field given a stored text that names no colour (an earlier version kept what the
    // field refused) shows it with the field's mark, as typed: its swatch keeps its colour.
    void markRefusedColor(const korv::presets::PresetColumn& column, const QString& value);
    void showSubPanel(const korv::presets::SubPanels& panels, int branch);
    // A watermark file: the field takes the file's path and the view its picture; a file that
    // is gone leaves both, one that does not decode leaves the view. The text turns white.
    void applyFile(const korv::presets::PresetColumn& column, const QString& value);
    void showTemplatePicture(const QString& name) const;

    const FunctionKey* currentFunction() const;
    // The list row selected in the sheet; null when none.
    std::optional<QVariantMap> selectedListRow() const;
    void alert(const QString& title, const QString& message) const;
    void alertFileProblem(const QString& title, const QString& reason) const;

    QHash<QString, QPointer<QObject>> m_outlets;
    bool m_saved = false;
    QStringList m_unapplied;
    // The row being applied, for columns that read a neighbour.
    Row m_row;
};
