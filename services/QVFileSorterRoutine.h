#pragma once

#include "services/BatchRun.h"
#include "services/SortCriteria.h"
#include "services/cNSFileHandling.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace korv::services {
class SortRun;
}

namespace korv::platform {
class FileLabels;
class OutletBinder;
class ProgressIndicator;
}

// The batch-sort function: the person sets up to three criteria (an image property, the file
// name or extension, the file's label), an action (copy, move, symbolic link or Trash) and a
// destination folder on the "Batch mode" tab, presses "Choose files & sort", chooses files,
// and every chosen file that meets the criteria is copied, moved or linked into the folder or
// moved to the Trash (SortRun). The controls are read afresh for every run, so whatever set
// them (a person, a preset) counts. All on the main thread; a run blocks the window until its
// last file and repaints its progress bar after each one.
class QVFileSorterRoutine : public QObject {
    Q_OBJECT

public:
    explicit QVFileSorterRoutine(QObject* parent = nullptr);

    // Takes the controls by their names, wires the actions to them and enables each criteria
    // group's controls as its check box says.
    void bindOutlets(korv::platform::OutletBinder& binder);

    // ---- Actions -------------------------------------------------------------------------------

    // Each check box enables its group's controls when it is on and disables them otherwise.
    void hFilePropEnabled(QObject* sender);
    void hFileNameEnabled(QObject* sender);
    void hFileTagEnabled(QObject* sender);
    // A folder panel; the chosen folder followed by "/" becomes the destination. A cancelled
    // panel changes nothing.
    void btnChooseDestFolder(QObject* sender);
    // Shows the destination folder in the file manager; an empty destination shows nothing.
    void hShowBatchDestinationFolder(QObject* sender);
    // The run: refuses with the alert sheet when a value is missing ("Missing values.", every
    // missing value on its own line, each after a line break) or when the folder of the first
    // chosen file is the destination folder ("Folder Error."), judged by folder identity; then
    // asks for the files and handles every one that meets the criteria. A cancelled panel
    // does nothing. Files in the destination that the files would be placed over are asked
    // about once, before the first is placed (askExistingFiles); a cancel places nothing. Files
    // that could not be handled are named in a sheet and in the run log.
    void hSortFiles(QObject* sender);
    // Ends the alert sheet that holds the sender, with response 1.
    void closeCustomSheetAlertbSort(QObject* sender);

    // Applies the image-property criterion, and the ones after it, to one file and acts on it,
    // without the checks, the sheet and the progress of a run; with the image-property box off
    // it does nothing. A file in the destination under its name is asked about as in a run.
    // Only the first argument is read.
    void hBatchSortPhotos(const QString& path, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, const QString&);
    // Orders the sheet out, ending it with the code.
    void sheetDidEnd(QDialog* sheet, int returnCode, void* contextInfo);

    // ---- Collaborators -------------------------------------------------------------------------

    // The program's string table: the text for a key, or the given default when it has none.
    std::function<QString(const QString& key, const QString& fallback)> localizedString;
    // True while another run of the window is in progress; a sort then waits for it (the
    // button does nothing).
    std::function<bool()> otherRunInProgress;
    // Asks once, before a run places its first file, what becomes of `count` files in the
    // destination folder that the run's files would be placed over: kept beside (the default),
    // replaced, or nothing when the person cancels the run. Unset: they are kept beside.
    std::function<std::optional<korv::services::BatchRun::ExistingFiles>(int count, const QString& destination)>
        askExistingFiles;
    // Shows the line that says what a sort run did, when every chosen file was handled.
    std::function<void(const QString& line)> showRunLine;
    // Where labels are read; null: the program's (FileLabels::standard).
    const korv::platform::FileLabels* fileLabels = nullptr;

    // ---- Outlets -------------------------------------------------------------------------------

    QAbstractButton* btnImagePropChoice = nullptr;
    QComboBox* puImageProp = nullptr;
    QComboBox* puImagePropSelector = nullptr;
    QLineEdit* tfImagePropVar = nullptr;
    QAbstractButton* btnFileNameChoice = nullptr;
    QComboBox* puFileName = nullptr;
    QComboBox* puFileNameSelector = nullptr;
    QLineEdit* tfFileNameVar = nullptr;
    QAbstractButton* btnFileTagChoice = nullptr;
    QComboBox* puFileTagIsNot = nullptr;
    QComboBox* puFileTag = nullptr;
    QComboBox* puFileHandlingSelector = nullptr;
    QLineEdit* tfDestFolder = nullptr;
    korv::platform::ProgressIndicator* showSortProgress = nullptr;
    QWidget* mainWindowBatchSort = nullptr;
    QDialog* alertWindowBatchSort = nullptr;
    QLabel* tfAlertWwTitle = nullptr;
    QLabel* tfAlertWwInfo = nullptr;
    cNSFileHandling cNSFileHandlingOutlet;
    QAbstractButton* btnChooseFiles = nullptr;

private:
    // The panel as a run reads it.
    struct Settings {
        korv::services::SortCriteria criteria;
        int action = 0;
        QString destination;
    };
    Settings panelSettings() const;
    QString missingValues(const Settings& settings) const;
    QString localized(const QString& key, const QString& fallback) const;
    void connectButton(korv::platform::OutletBinder& binder, const QString& name, void (QVFileSorterRoutine::*action)(QObject*));
    void showAlert(const QString& title, const QString& message);
    void sortFiles(const Settings& settings, const QStringList& files);
    // Asks about the files in the way of the chosen files and sets the run's choice; false when
    // the person cancels.
    bool keepOrReplace(korv::services::SortRun& run, const QStringList& chosen, const QString& destination);
};
