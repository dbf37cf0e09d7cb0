/*
 * Runs the batch sort panel. Binding looks up the controls by name, wires the buttons and enables
 * each criteria group from its check box. The sort button reads the panel into Settings, checks
 * for missing values, asks for files and refuses a destination that is their own folder. Sorting
 * then evaluates the criteria for every file, asks once about files already at the destination,
 * and applies the chosen action through a SortRun. It logs the run and shows either a one-line
 * summary or an alert listing the failures. The hooks localizedString, askExistingFiles,
 * otherRunInProgress, showRunLine and fileLabels are each checked before use.
 */
#include "services/QVFileSorterRoutine.h"

#include "platform/log/Log.h"
#include "platform/log/RunLog.h"
#include "platform/paths/FileLabels.h"
#include "platform/paths/InputFile.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/BreakableText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Sheets.h"
#include "services/FileSystemOps.h"
#include "services/SortRun.h"
#include "services/cNSStringHandling.h"
#include "services/cToolBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <sys/stat.h>

using namespace korv::platform;
using korv::services::SortCriteria;
using korv::services::SortRun;

namespace {

// The summary's lines as one line: each ends in a full stop, none in two.
QString oneLine(const QStringList& lines)
{
    // A part is joined with ". ", or with only a space when the text so far already ends in a full
    // stop: "3 moved." then "1 skipped" gives "3 moved. 1 skipped".
    QString line;
    for (const QString& part : lines) {
        if (!line.isEmpty())
            line += line.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        line += part;
    }
    return line;
}

constexpr int kTrash = SortRun::Trash;
// The sheet names this many files; the run log names them all.
constexpr int kNamedInAlert = 10;
const QString kRunHeading = QStringLiteral("Batch sort");
const QString kNotShownTitle = QStringLiteral("The folder cannot be shown.");

// One folder however it is named: "//", a final "/", a link to it.
bool sameFolder(const QString& first, const QString& second)
{
    // stat follows links and ignores extra or trailing slashes, so matching device and inode
    // numbers identify one folder. The answer is false when either path cannot be stat'ed or the
    // first is not a directory.
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 && ::stat(QFile::encodeName(second).constData(), &b) == 0
        && S_ISDIR(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

QVFileSorterRoutine::QVFileSorterRoutine(QObject* parent)
    : QObject(parent)
{
}

void QVFileSorterRoutine::bindOutlets(OutletBinder& binder)
{
    binder.bind("btnImagePropChoice", btnImagePropChoice);
    binder.bind("puImageProp", puImageProp);
    binder.bind("puImagePropSelector", puImagePropSelector);
    binder.bind("tfImagePropVar", tfImagePropVar);
    binder.bind("btnFileNameChoice", btnFileNameChoice);
    binder.bind("puFileName", puFileName);
    binder.bind("puFileNameSelector", puFileNameSelector);
    binder.bind("tfFileNameVar", tfFileNameVar);
    binder.bind("btnFileTagChoice", btnFileTagChoice);
    binder.bind("puFileTagIsNot", puFileTagIsNot);
    binder.bind("puFileTag", puFileTag);
    binder.bind("puFileHandlingSelector", puFileHandlingSelector);
    binder.bind("tfDestFolder", tfDestFolder);
    binder.bind("showSortProgress", showSortProgress);
    binder.bind("wwMainWindow", mainWindowBatchSort);
    binder.bind("alertWindowBatchSort", alertWindowBatchSort);
    binder.bind("tfAlertWwTitle", tfAlertWwTitle);
    binder.bind("tfAlertWwInfo", tfAlertWwInfo);
    binder.bind("btnChooseFiles", btnChooseFiles);

    connectButton(binder, QStringLiteral("btnImagePropChoice"), &QVFileSorterRoutine::hFilePropEnabled);
    connectButton(binder, QStringLiteral("btnFileNameChoice"), &QVFileSorterRoutine::hFileNameEnabled);
    connectButton(binder, QStringLiteral("btnFileTagChoice"), &QVFileSorterRoutine::hFileTagEnabled);
    connectButton(binder, QStringLiteral("btnChooseDestFolder"), &QVFileSorterRoutine::btnChooseDestFolder);
    connectButton(binder, QStringLiteral("btnShowBatchDestinationFolder"),
                  &QVFileSorterRoutine::hShowBatchDestinationFolder);
    connectButton(binder, QStringLiteral("btnChooseFiles"), &QVFileSorterRoutine::hSortFiles);
    connectButton(binder, QStringLiteral("btnCloseAlertBatchSort"), &QVFileSorterRoutine::closeCustomSheetAlertbSort);

    // The groups open as their boxes say, whatever the form or a preset left them.
    hFilePropEnabled(btnImagePropChoice);
    hFileNameEnabled(btnFileNameChoice);
    hFileTagEnabled(btnFileTagChoice);
}

void QVFileSorterRoutine::connectButton(OutletBinder& binder, const QString& name,
                                        void (QVFileSorterRoutine::*action)(QObject*))
{
    QAbstractButton* button = nullptr;
    // Only a button the binder finds is connected. The lambda passes the button itself as the
    // sender, which closeCustomSheetAlertbSort uses to find its dialog.
    if (binder.bind(name, button))
        connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
}

// ---- Criteria groups ----------------------------------------------------------------------------

void QVFileSorterRoutine::hFilePropEnabled(QObject*)
{
    // Only state 1 (checked) enables the group; any other state disables its controls.
    const bool on = state(btnImagePropChoice) == 1;
    setEnabled(puImageProp, on);
    setEnabled(puImagePropSelector, on);
    setEnabled(tfImagePropVar, on);
}

void QVFileSorterRoutine::hFileNameEnabled(QObject*)
{
    const bool on = state(btnFileNameChoice) == 1;
    setEnabled(puFileName, on);
    setEnabled(puFileNameSelector, on);
    setEnabled(tfFileNameVar, on);
}

void QVFileSorterRoutine::hFileTagEnabled(QObject*)
{
    const bool on = state(btnFileTagChoice) == 1;
    setEnabled(puFileTag, on);
    setEnabled(puFileTagIsNot, on);
}

// ---- Destination --------------------------------------------------------------------------------

void QVFileSorterRoutine::btnChooseDestFolder(QObject*)
{
    const std::optional<QString> folder = cToolBox().hChooseDirectory();
    // A cancelled or empty choice, or an unbound field, leaves the field as it was.
    if (!folder || folder->isEmpty() || !tfDestFolder)
        return;
    // A trailing slash is added once, so "/Volumes/Out" becomes "/Volumes/Out/" and
    // "/Volumes/Out/" stays as it is.
    const QString text = folder->endsWith(QLatin1Char('/')) ? *folder : *folder + QLatin1Char('/');
    tfDestFolder->setText(text);
    tfDestFolder->setToolTip(toolTipText(text));
}

void QVFileSorterRoutine::hShowBatchDestinationFolder(QObject*)
{
    // A non-empty answer is text telling why the folder could not be shown, and it goes into the
    // alert.
    const QString unshown = cNSFileHandlingOutlet.hShowInFinder(stringValue(tfDestFolder));
    if (!unshown.isEmpty())
        showAlert(kNotShownTitle, unshown);
}

// ---- The run ------------------------------------------------------------------------------------

QVFileSorterRoutine::Settings QVFileSorterRoutine::panelSettings() const
{
    Settings settings;
    SortCriteria& criteria = settings.criteria;
    criteria.imagePropertyOn = state(btnImagePropChoice) == 1;
    criteria.imageProperty = indexOfSelectedItem(puImageProp);
    criteria.imageComparison = indexOfSelectedItem(puImagePropSelector);
    criteria.imageValue = stringValue(tfImagePropVar);
    criteria.nameOn = state(btnFileNameChoice) == 1;
    criteria.namePart = indexOfSelectedItem(puFileName);
    criteria.nameComparison = indexOfSelectedItem(puFileNameSelector);
    criteria.nameValue = stringValue(tfFileNameVar);
    criteria.labelOn = state(btnFileTagChoice) == 1;
    criteria.labelTest = indexOfSelectedItem(puFileTagIsNot);
    criteria.label = indexOfSelectedItem(puFileTag);
    settings.action = indexOfSelectedItem(puFileHandlingSelector);
    settings.destination = stringValue(tfDestFolder);
    return settings;
}

QString QVFileSorterRoutine::localized(const QString& key, const QString& fallback) const
{
    // Without a localization hook the built-in English text is used.
    return localizedString ? localizedString(key, fallback) : fallback;
}

QString QVFileSorterRoutine::missingValues(const Settings& settings) const
{
    const cNSStringHandling strings;
    // The missing-value lines are joined with a carriage return, the same break the failure alert
    // uses.
    const QString lineBreak = QStringLiteral("\r");
    QString message;
    // Every action except trash needs a destination. This message is set first, and the others are
    // appended after it with the break.
    if (settings.action != kTrash && settings.destination.isEmpty())
        message = localized(QStringLiteral("NoDestination"), QStringLiteral("Folder path not defined or doesn't exist anymore."));
    if (settings.criteria.imagePropertyOn && settings.criteria.imageValue.isEmpty()) {
        const QString key = QStringLiteral("No variable image parameter defined");
        message = strings.hConcatString(message, lineBreak, localized(key, key));
    }
    if (settings.criteria.nameOn && settings.criteria.nameValue.isEmpty()) {
        const QString key = QStringLiteral("No variable filename or file extension parameter defined");
        message = strings.hConcatString(message, lineBreak, localized(key, key));
    }
    return message;
}

void QVFileSorterRoutine::hSortFiles(QObject*)
{
    // While another run is going, the button does nothing and shows no alert.
    if (otherRunInProgress && otherRunInProgress())
        return;
    const Settings settings = panelSettings();
    const QString missing = missingValues(settings);
    if (!missing.isEmpty()) {
        showAlert(localized(QStringLiteral("MissingValues"), QStringLiteral("Missing values.")), missing);
        return;
    }
    const std::optional<QStringList> files = cToolBox::hOpenDialogFilesOC(QStringLiteral("rename"));
    // A cancelled dialog or an empty pick ends the run quietly.
    if (!files || files->isEmpty())
        return;
    if (!settings.destination.isEmpty()
        && sameFolder(korv::services::parentFolder(files->first()), settings.destination)) {
        const QString title = QStringLiteral("Folder Error.");
        const QString message = QStringLiteral("Source and destination folder are the same.");
        showAlert(localized(title, title), localized(message, message));
        return;
    }
    sortFiles(settings, *files);
}

void QVFileSorterRoutine::sortFiles(const Settings& settings, const QStringList& files)
{
    // Both the criteria and the run read labels from fileLabels when it is set, otherwise from the
    // standard set.
    const FileLabels& labels = fileLabels ? *fileLabels : FileLabels::standard();
    SortRun run(settings.action, settings.destination, files, cNSFileHandlingOutlet);
    if (showSortProgress) {
        showSortProgress->setMinValue(0);
        showSortProgress->setMaxValue(files.size());
        showSortProgress->setDoubleValue(0);
        showSortProgress->show();
    }
    // The criteria are read for every file first, so that the files in the way of those that
    // meet them are asked about before the first is placed.
    enum class Step { Act, RefuseSpecial, Skip };
    // steps holds one entry for each file, in the order of files, so the second loop can pair them
    // by index.
    QList<Step> steps;
    QStringList chosen;
    int counter = 0;
    for (const QString& path : files) {
        ++counter;
        // The run holds the main thread: the bar is painted here, not by the event loop.
        if (showSortProgress) {
            // The bar runs from 0 to the file count during the criteria pass, so it is full before
            // any file is placed.
            showSortProgress->setDoubleValue(counter);
            showSortProgress->repaint();
        }
        // Reading a fifo's or a device's properties would wait for ever: it is named instead.
        if (settings.criteria.imagePropertyOn && korv::services::itemExists(path)
            && !InputFile::isRegularFile(path))
            steps << Step::RefuseSpecial;
        else if (korv::services::fileMeetsCriteria(settings.criteria, path, labels))
            steps << Step::Act;
        else
            steps << Step::Skip;
        // Only files that meet the criteria are checked for files in the way; refused and skipped
        // files are never asked about.
        if (steps.last() == Step::Act)
            chosen << path;
    }
    // When the keep-or-replace question is cancelled, no file is placed or refused and the bar is
    // hidden. The return below then skips the log, the summary and the alert.
    const bool goOn = keepOrReplace(run, chosen, settings.destination);
    for (qsizetype i = 0; goOn && i < files.size(); ++i) {
        if (steps[i] == Step::RefuseSpecial)
            run.refuse(files[i], korv::services::BatchRun::Reason::NotRegularFile);
        else if (steps[i] == Step::Act)
            run.act(files[i]);
    }
    if (showSortProgress) {
        showSortProgress->setDoubleValue(0);
        showSortProgress->hide();
    }

    if (!goOn)
        return;
    // The summary is given the number of files picked, skipped and refused ones included.
    const QStringList summary = run.summaryLines(int(files.size()));
    const QStringList failures = run.failureLines();
    // The summary and the failures both go to the run log. A failed write is noted in the program
    // log and, when there are failures, told in the alert.
    const bool logged = RunLog::appendRun(kRunHeading, summary + failures);
    if (!logged)
        Log::line(QStringLiteral("The run log could not be written: %1").arg(RunLog::path()));
    if (failures.isEmpty()) {
        if (showRunLine)
            showRunLine(oneLine(summary));
        return;
    }
    QStringList message = summary;
    message << QString()
            << (failures.size() == 1 ? QStringLiteral("1 file could not be sorted:")
                                     : QStringLiteral("%1 files could not be sorted:").arg(failures.size()));
    // At most ten failures are named: thirteen give ten lines and then "and 3 more".
    message << failures.mid(0, kNamedInAlert);
    if (failures.size() > kNamedInAlert)
        message << QStringLiteral("and %1 more").arg(failures.size() - kNamedInAlert);
    // The empty strings become blank lines between the sections once the list is joined with '\r'.
    message << QString()
            << (logged ? QStringLiteral("The log is in %1").arg(RunLog::path())
                       : QStringLiteral("The log could not be written to %1").arg(RunLog::path()));
    showAlert(QStringLiteral("Some files were not sorted."), message.join(QLatin1Char('\r')));
}

// Sorts a single file with the panel's current settings, only when the image-property criterion is
// on; the other arguments are ignored. No progress bar, log, summary or alert is shown.
void QVFileSorterRoutine::hBatchSortPhotos(const QString& path, const QString&, const QString&, const QString&,
                                           const QString&, const QString&, const QString&, const QString&)
{
    const Settings settings = panelSettings();
    if (!settings.criteria.imagePropertyOn)
        return;
    SortRun run(settings.action, settings.destination, {path}, cNSFileHandlingOutlet);
    if (korv::services::fileMeetsCriteria(settings.criteria, path, fileLabels ? *fileLabels : FileLabels::standard())
        && keepOrReplace(run, {path}, settings.destination))
        run.act(path);
}

bool QVFileSorterRoutine::keepOrReplace(SortRun& run, const QStringList& chosen, const QString& destination)
{
    // Counts the chosen files whose place at the destination is taken. With none, or with no hook
    // to ask, the run goes on with its own default handling.
    const int count = int(run.filesInTheWay(chosen).size());
    if (count == 0 || !askExistingFiles)
        return true;
    // An answer sets how the run treats those files; no answer, a cancel, stops the run.
    const std::optional<korv::services::BatchRun::ExistingFiles> choice = askExistingFiles(count, destination);
    if (choice)
        run.setExistingFiles(*choice);
    return choice.has_value();
}

// ---- Alert sheet --------------------------------------------------------------------------------

void QVFileSorterRoutine::showAlert(const QString& title, const QString& message)
{
    // The sheet's return code is ignored; this alert only informs.
    AnswerSheet::show({alertWindowBatchSort, tfAlertWwTitle, tfAlertWwInfo}, mainWindowBatchSort, title, message,
                      [](int) {});
}

void QVFileSorterRoutine::closeCustomSheetAlertbSort(QObject* sender)
{
    const auto* widget = qobject_cast<const QWidget*>(sender);
    // The sender is the close button, whose window is the alert dialog, ended with code 1. A
    // sender that is no widget passes null to Sheets::end.
    Sheets::end(widget ? qobject_cast<QDialog*>(widget->window()) : nullptr, 1);
}

// The context pointer is not used; the sheet ends with the code it was given.
void QVFileSorterRoutine::sheetDidEnd(QDialog* sheet, int returnCode, void*) { Sheets::end(sheet, returnCode); }
