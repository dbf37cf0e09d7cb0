// The renaming function: new names for the marked files by the renaming panel's rule, C-Action
// files that keep a rule, and the rename-action list that renames every output of a run.
#include "app/Bundle.h"
#include "app/EditFunctions.h"
#include "app/PhotoListModel.h"
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "platform/log/Log.h"
#include "platform/paths/SafeName.h"
#include "platform/ui/ArrayController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/UserDefaults.h"
#include "services/BatchRun.h"
#include "services/CActions.h"
#include "services/SupportFolders.h"
#include "services/FolderPlacement.h"
#include "services/cNSFileHandling.h"
#include "services/cNSStringHandling.h"
#include "services/cSelectedFunction.h"
#include "services/cToolBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

using namespace korv::platform;
using korv::services::BatchRun;
using korv::services::FolderPlacement;
using korv::services::CActions;
using korv::services::SupportFolders;

namespace {

// Key under which each rename action's text is kept in a row of cActionsTWMArrayController;
// import, load, store and renamedOutputName all read or write this key.
const QString kEntryKey = QStringLiteral("cActions");

QString number(int value) { return QString::number(value); }

// One tab of the renaming panel: its label, the kind of record it makes, the file name the save
// panel offers, and its controls' values in the order of the record and of the rule's arguments.
struct RenameTab {
    const char* label;
    const char* kind;
    const char* offeredName;
    // Reads the controls when called, so a record or a rename always uses the panel as it stands
    // at that moment.
    std::function<QStringList(const cGUIcontrols&)> values;
};

const std::array<RenameTab, 5>& renameTabs()
{
    // Built once on first use; each list's order is the argument order handed to CActions, so
    // moving an entry changes what a saved record means.
    static const std::array<RenameTab, 5> tabs{{
        {"Strip", "Strip", "StripFilename.c-action",
         [](const cGUIcontrols& g) {
             // Popups contribute their selected index and the checkbox its state, both as numbers.
             return QStringList{stringValue(g.tfStripNumberOfChar),
                                number(indexOfSelectedItem(g.pubStripFromLeftRight)),
                                stringValue(g.tfStripChar),
                                stringValue(g.tfStripCharStart),
                                stringValue(g.tfStripCharStop),
                                stringValue(g.tfStripTextFrag),
                                number(indexOfSelectedItem(g.pubStripRemPosition)),
                                number(indexOfSelectedItem(g.pubStripCharAllowed)),
                                number(state(g.btStripPreserveExtension))};
         }},
        {"Replace", "Replace", "ReplaceFilename.c-action",
         [](const cGUIcontrols& g) {
             return QStringList{number(indexOfSelectedItem(g.pubReplaceCase)), stringValue(g.tfReplaceCharStart),
                                stringValue(g.tfReplaceCharStop),          stringValue(g.tfReplaceCharBy),
                                stringValue(g.tfReplaceFindText),          stringValue(g.tfReplaceTextBy)};
         }},
        {"Pre", "Prefix", "PrefixFilename.c-action",
         [](const cGUIcontrols& g) {
             // The metadata combo contributes its selected title, not its index.
             return QStringList{stringValue(g.tfPrefixToAdd), titleOfSelectedItem(g.cbxPrefixMetaData),
                                number(state(g.btPrefixCreationDate)), number(state(g.btPrefixModifDate))};
         }},
        {"Post", "Postfix", "PostfixFilename.c-action",
         [](const cGUIcontrols& g) {
             return QStringList{stringValue(g.tfPostfixToAdd), titleOfSelectedItem(g.cbxPostfixMetaData),
                                number(state(g.btPostfixCreationDate)), number(state(g.btPostfixModifDate)),
                                number(state(g.btPostfixBeforeExtension))};
         }},
        {"Nr", "Numbering", "NumberingFilename.c-action",
         [](const cGUIcontrols& g) {
             // Start and digit count go through intValue and back to text, so non-numeric input
             // reaches the record as a number.
             return QStringList{number(intValue(g.tfNumberingStartFrom)), stringValue(g.tfNumberingPrefixToAdd),
                                stringValue(g.tfNumberingPostFixToAdd), number(intValue(g.tfNumberingDigits)),
                                number(selectedRow(g.mxNumberingPosition)),
                                number(state(g.btNumberingBeforeExtension))};
         }},
    }};
    return tabs;
}

const RenameTab* renameTabLabelled(const QString& label)
{
    // Matches the selected tab's label exactly; an unknown label gives null, and
    // hGetRenamePropertyValues then does nothing.
    for (const RenameTab& tab : renameTabs())
        if (label == QLatin1String(tab.label))
            return &tab;
    return nullptr;
}

QStringList entryTexts(const QList<QVariantMap>& entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    for (const QVariantMap& entry : entries)
        texts << entry.value(kEntryKey).toString();
    return texts;
}

}  // namespace

void cGUIcontrols::bindRenamingOutlets(OutletBinder& binder)
{
    binder.bind("tbvFileRenaming", tbvFileRenaming);
    binder.bind("tfStripNumberOfChar", tfStripNumberOfChar);
    binder.bind("pubStripFromLeftRight", pubStripFromLeftRight);
    binder.bind("tfStripChar", tfStripChar);
    binder.bind("tfStripCharStart", tfStripCharStart);
    binder.bind("tfStripCharStop", tfStripCharStop);
    binder.bind("tfStripTextFrag", tfStripTextFrag);
    binder.bind("pubStripRemPosition", pubStripRemPosition);
    binder.bind("pubStripCharAllowed", pubStripCharAllowed);
    binder.bind("btStripPreserveExtension", btStripPreserveExtension);
    binder.bind("pubReplaceCase", pubReplaceCase);
    binder.bind("tfReplaceCharStart", tfReplaceCharStart);
    binder.bind("tfReplaceCharStop", tfReplaceCharStop);
    binder.bind("tfReplaceCharBy", tfReplaceCharBy);
    binder.bind("tfReplaceFindText", tfReplaceFindText);
    binder.bind("tfReplaceTextBy", tfReplaceTextBy);
    binder.bind("tfPrefixToAdd", tfPrefixToAdd);
    binder.bind("cbxPrefixMetaData", cbxPrefixMetaData);
    binder.bind("btPrefixCreationDate", btPrefixCreationDate);
    binder.bind("btPrefixModifDate", btPrefixModifDate);
    binder.bind("tfPostfixToAdd", tfPostfixToAdd);
    binder.bind("cbxPostfixMetaData", cbxPostfixMetaData);
    binder.bind("btPostfixCreationDate", btPostfixCreationDate);
    binder.bind("btPostfixModifDate", btPostfixModifDate);
    binder.bind("btPostfixBeforeExtension", btPostfixBeforeExtension);
    binder.bind("tfNumberingStartFrom", tfNumberingStartFrom);
    binder.bind("tfNumberingPrefixToAdd", tfNumberingPrefixToAdd);
    binder.bind("tfNumberingPostFixToAdd", tfNumberingPostFixToAdd);
    binder.bind("tfNumberingDigits", tfNumberingDigits);
    binder.bind("mxNumberingPosition", mxNumberingPosition);
    binder.bind("btNumberingBeforeExtension", btNumberingBeforeExtension);
    binder.bind("tvcTWMActions", tvcTWMActions);
    binder.bind("btnSaveCAction", btnSaveCAction);
    binder.bind("btnImportCAction", btnImportCAction);
    binder.bind("btnRemoveTWMCActions", btnRemoveTWMCActions);

    // The digit field accepts only whole numbers from 0 to kMaximumDigits; the validator is
    // parented to the field.
    if (tfNumberingDigits)
        tfNumberingDigits->setValidator(new QIntValidator(0, cNSStringHandling::kMaximumDigits, tfNumberingDigits));
    if (tvcTWMActions)
        tvcTWMActions->setModel(cActionsTWMArrayController);
    binder.bind("lbManualSortRenameActions", lbManualSortRenameActions);
    binder.bind("lbDestinationRenameActions", lbDestinationRenameActions);
    if (cActionsTWMArrayController) {
        // Any insert, removal or reset of rename actions refreshes both count labels, so import,
        // removal and loading keep them right.
        const auto follow = [this] { showRenameActionLines(); };
        connect(cActionsTWMArrayController, &QAbstractItemModel::rowsInserted, this, follow);
        connect(cActionsTWMArrayController, &QAbstractItemModel::rowsRemoved, this, follow);
        connect(cActionsTWMArrayController, &QAbstractItemModel::modelReset, this, follow);
    }
    // Run once here because no model signal has fired yet.
    showRenameActionLines();
    // Null buttons are skipped; the clicked button is passed as the action's argument.
    const auto wire = [this](QAbstractButton* button, void (cGUIcontrols::*action)(QObject*)) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    wire(btnSaveCAction, &cGUIcontrols::hCalledCActionFunc);
    wire(btnImportCAction, &cGUIcontrols::hImportTWMCActions);
    wire(btnRemoveTWMCActions, &cGUIcontrols::hRemoveTWMCActions);
}

void cGUIcontrols::runRenaming(int previewState, const QString& destination)
{
    // Only 1 means preview; any other value runs the real copy, which alone needs a destination.
    const int preview = previewState == 1 ? 1 : 0;
    if (preview == 0 && destination.isEmpty()) {
        hAlertWindow(QStringLiteral("Missing destination."),
                     QStringLiteral("Please choose a destination folder,\rwhere you like to store your processed photos."));
        return;
    }
    const QList<cCollectionViewItem> items =
        myPhotoArrayController ? myPhotoArrayController->arrangedObjects() : QList<cCollectionViewItem>();
    // A preview starts from the names as they are: every entry's earlier preview goes.
    if (preview == 1)
        hideNewNames();
    // Marked photos keep their list index so a preview can update that row.
    QList<std::pair<QString, int>> marked;
    for (int index = 0; index < int(items.size()); ++index)
        if (items.at(index).myPhotoSelect > 0)
            marked.append({items.at(index).myPhotoDescription, index});
    // hGetRenamePropertyValues appends one planned copy per marked photo, so the list must start
    // empty.
    m_plannedCopies.clear();
    hInitialisePB();
    int done = 0;
    for (const auto& [path, index] : marked) {
        // The step is counted before the rename, so the first photo already shows 1 of n.
        hProgressPB(++done, int(marked.size()));
        hCalledRenameFilesFunc(path, preview, index);
    }
    hStopPB();
    // Both paths take and empty m_plannedCopies.
    if (preview == 0)
        copyRenamed(destination);
    else
        showPreviewedNames();
}

void cGUIcontrols::hideNewNames()
{
    if (!myPhotoArrayController || !cCollectionViewControllerOutlet)
        return;
    const QList<cCollectionViewItem> items = myPhotoArrayController->arrangedObjects();
    // Only rows that show a new name are reset, with an empty name.
    for (int index = 0; index < int(items.size()); ++index)
        if (!items.at(index).myNewName.isEmpty())
            cCollectionViewControllerOutlet->hUpdateCollectionViewItem(QString(), index);
}

void cGUIcontrols::showPreviewedNames()
{
    const QList<std::pair<QString, QString>> names = std::exchange(m_plannedCopies, {});
    // Empty names are the plans SafeName refused. Example: 8 planned, 6 named gives "6 new names
    // shown in the list, no file copied. 2 files have no usable new name; the log says why."
    const auto shown = std::count_if(names.cbegin(), names.cend(), [](const auto& name) { return !name.second.isEmpty(); });
    const qsizetype unusable = names.size() - shown;
    QString summary = shown == 1 ? QStringLiteral("1 new name shown in the list, no file copied")
                                 : QStringLiteral("%1 new names shown in the list, no file copied").arg(shown);
    if (unusable > 0)
        summary += unusable == 1
            ? QStringLiteral(". 1 file has no usable new name; the log says why.")
            : QStringLiteral(". %1 files have no usable new name; the log says why.").arg(unusable);
    showRunSummary(summary);
}

void cGUIcontrols::copyRenamed(const QString& destination)
{
    const QList<std::pair<QString, QString>> copies = std::exchange(m_plannedCopies, {});
    BatchRun guard;
    // Every listed photo, marked or not, is registered as a source before filesInTheWay and place
    // receive the run.
    if (myPhotoArrayController)
        for (const cCollectionViewItem& item : myPhotoArrayController->arrangedObjects())
            guard.addSource(item.myPhotoDescription);
    const auto extensionOf = [](const QString& name) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The dot must follow at least one character: "a.b.jpg" gives ".jpg", ".hidden" and "name"
        // give no extension.
        return dot > 0 ? name.mid(dot) : QString();
    };
    QList<std::pair<QString, QString>> outputs;
    // Only named copies can collide, so only they are counted as files in the way.
    for (const auto& [path, name] : copies)
        if (!name.isEmpty())
            outputs.append({BatchRun::outputBase(destination, name), extensionOf(name)});
    // The destination is held from the question on: every copy lands in that folder.
    FolderPlacement placement(destination);
    // A refusal ends the run before the bar starts and with nothing copied.
    if (!askAboutExisting(guard, int(placement.filesInTheWay(guard, outputs).size()), destination))
        return;

    hInitialisePB();
    int done = 0;
    // Unnamed copies stay in the loop so they show in progress and count as NoUsableName failures.
    for (const auto& [path, name] : copies) {
        hProgressPB(++done, int(copies.size()));
        if (name.isEmpty()) {
            guard.failed(path, BatchRun::Reason::NoUsableName);
            continue;
        }
        const FolderPlacement::Result placed = placement.place(
            guard, FolderPlacement::Kind::Copy, path, BatchRun::outputBase(destination, name), extensionOf(name));
        if (placed.outcome == FolderPlacement::Result::Outcome::Placed) {
            guard.succeeded();
            // Each file replaced is named, as the sorter names it.
            if (placed.replaced)
                guard.note(QStringLiteral("%1 replaced %2.").arg(path, placed.target));
        } else if (placed.outcome == FolderPlacement::Result::Outcome::ReplacesPhoto)
            guard.failed(path, BatchRun::Reason::ReplacesPhoto);
        else if (!QFileInfo::exists(path))
            guard.failed(path, BatchRun::Reason::Missing);
        else if (!QFileInfo(path).isReadable())
            guard.failed(path, BatchRun::Reason::Unreadable);
        else
            // The system's own words: a full disk, a name too long.
            guard.failed(path, BatchRun::Reason::NotWritten, placed.failure);
    }
    hStopPB();
    // Any note from the placement about moved files joins the run's notes.
    if (const QString moved = placement.movedNote(); !moved.isEmpty())
        guard.note(moved);
    const QString folder = BatchRun::folderText(destination);
    // The selected file-management title heads the run-log entry; planned counts every planned
    // copy, named or not.
    showRunResults(guard, titleOfSelectedItem(pubFileManagementSelect), destination, int(copies.size()), false,
                   [&folder](int count) {
                       return count == 1 ? QStringLiteral("1 file copied to %1").arg(folder)
                                         : QStringLiteral("%1 files copied to %2").arg(QString::number(count), folder);
                   });
}

void cGUIcontrols::hCalledRenameFilesFunc(const QString& path, int preview, int index)
{
    hGetRenamePropertyValues(path, QStringLiteral("RenamingFunction"), preview, index);
}

void cGUIcontrols::hCalledCActionFunc(QObject*)
{
    // Save mode ignores path, preview and index.
    hGetRenamePropertyValues(QString(), QStringLiteral("CActionFunction"), 0, 0);
}

void cGUIcontrols::hGetRenamePropertyValues(const QString& path, const QString& mode, int preview, int index)
{
    // The visible tab picks the rule; with no matching tab neither saving nor renaming happens.
    const RenameTab* tab = renameTabLabelled(labelOfSelectedTab(tbvFileRenaming));
    if (!tab)
        return;
    const QString kind = QLatin1String(tab->kind);
    const QStringList values = tab->values(*this);

    // Any mode other than "RenamingFunction" saves a C-Action file instead of renaming.
    if (mode != QLatin1String("RenamingFunction")) {
        cToolBox box;
        const QString saved = box.hSaveWriteDialogFile2(CActions::record(kind, values), QLatin1String(tab->offeredName));
        // An empty result with no writeFailure leaves nothing to report, so no alert is shown.
        if (!saved.isEmpty())
            cNSFileHandling().hAddIconToFile(saved, korv::Bundle::imageNamed(QStringLiteral("C-ACTION")));
        else if (!box.writeFailure.isEmpty())
            hAlertWindow(QStringLiteral("C-Action not saved."),
                         QStringLiteral("\rThe C-Action file could not be written:\r%1").arg(box.writeFailure));
        return;
    }

    const QString fileName = QFileInfo(path).fileName();
    // Applying uses kind, then the marker, then the values.
    const QString newName = CActions::applyRecord(path, fileName, QStringList{kind, CActions::kMarker} + values);
    // The rule's texts come from the panel and from the file's metadata: the new name is made
    // safe, and the copy lands inside the destination folder.
    const std::optional<QString> safeName = SafeName::sanitize(newName);
    // A refused name is logged and planned as empty, which later counts as unusable in the preview
    // and as NoUsableName in the copy.
    if (!safeName)
        Log::line(QStringLiteral("%1: not renamed, \"%2\" cannot name a file").arg(fileName, newName));
    if (preview == 1 && cCollectionViewControllerOutlet)
        cCollectionViewControllerOutlet->hUpdateCollectionViewItem(safeName.value_or(QString()), index);
    m_plannedCopies.append({path, safeName.value_or(QString())});
}

void cGUIcontrols::hImportTWMCActions(QObject*)
{
    // The chooser starts from the folder stored under kCActionsKey.
    const QString start = UserDefaults::standard().stringForKey(SupportFolders::kCActionsKey);
    cToolBox box;
    const QString entry = box.hReadNSDataInFile(start);
    // A read failure alerts; an empty entry without failure adds nothing.
    if (!box.readFailure.isEmpty())
        hAlertWindow(QStringLiteral("C-Action not loaded."),
                     QStringLiteral("\rThe C-Action file could not be read:\r%1").arg(box.readFailure));
    else if (!entry.isEmpty() && cActionsTWMArrayController)
        cActionsTWMArrayController->addObject({{kEntryKey, entry}});
}

void cGUIcontrols::hRemoveTWMCActions(QObject*)
{
    if (!tvcTWMActions || !tvcTWMActions->selectionModel() || !cActionsTWMArrayController)
        return;
    const QModelIndexList rows = tvcTWMActions->selectionModel()->selectedRows();
    // Only the first selected row is removed, even when several are selected.
    if (!rows.isEmpty())
        cActionsTWMArrayController->removeObjectAtArrangedObjectIndex(rows.first().row());
}

QString cGUIcontrols::hRenameTWMFile(const QString& path, const QString& fileName,
                                     const QList<QVariantMap>& entries) const
{
    // Every entry's text is applied, in row order.
    return CActions::renamed(path, fileName, entryTexts(entries));
}

QString cGUIcontrols::hGetTWMActionsToStore() const
{
    return CActions::toStore(cActionsTWMArrayController ? cActionsTWMArrayController->valuesForKey(kEntryKey)
                                                        : QStringList());
}

void cGUIcontrols::hLoadTWMActions(const QString& text)
{
    if (!cActionsTWMArrayController)
        return;
    // Loaded entries are appended after any rows already present.
    for (const QString& entry : CActions::fromStore(text))
        cActionsTWMArrayController->addObject({{kEntryKey, entry}});
}

void cGUIcontrols::showRenameActionLines()
{
    // An unbound controller counts as no actions, which hides both labels.
    const int count = cActionsTWMArrayController ? cActionsTWMArrayController->count() : 0;
    const QString line = count == 1
                             ? QStringLiteral("Output names go through 1 rename action (Manage files › Rename files)")
                             : QStringLiteral("Output names go through %1 rename actions (Manage files › Rename files)")
                                   .arg(count);
    // The destination panel serves functions whose outputs keep their own names as well.
    const QString key = cSelectedFunction::sharedModel().myString().value_or(QString());
    const bool renamedHere = korv::editFunctionForKey(key) || key == QLatin1String("batchFileConvert");
    // The manual-sort label shows whenever an action exists; the destination label additionally
    // needs an edit function or batchFileConvert.
    for (const auto& [label, shown] : {std::pair{lbManualSortRenameActions, count > 0},
                                       std::pair{lbDestinationRenameActions, count > 0 && renamedHere}}) {
        if (!label)
            continue;
        label->setText(shown ? line : QString());
        label->setHidden(!shown);
    }
}

QString cGUIcontrols::renamedOutputName(const QString& path) const
{
    const QString own = QFileInfo(path).fileName();
    const QStringList entries =
        cActionsTWMArrayController ? cActionsTWMArrayController->valuesForKey(kEntryKey) : QStringList();
    // Without rename actions the output keeps its own file name, unsanitised.
    if (entries.isEmpty())
        return own;
    // A name SafeName refuses comes back empty.
    return SafeName::sanitize(CActions::renamed(path, own, entries)).value_or(QString());
}
