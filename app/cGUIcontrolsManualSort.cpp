// Manual sorting: the selected photo copied, converted, moved or linked into one of six sort
// folders with one click, and moved to the Trash.
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "app/cSharing.h"
#include "engine/BatchCallArguments.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/log/Log.h"
#include "platform/paths/HeldFolder.h"
#include "platform/paths/HeldOutputs.h"
#include "platform/ui/BreakableText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ViewTags.h"
#include "services/FileSystemOps.h"
#include "services/cNSFileHandling.h"
#include "services/cPrint.h"
#include "services/cToolBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <array>
#include <cerrno>

using korv::platform::HeldFolder;
using korv::platform::HeldOutputs;
using korv::platform::ImageFormats;
using korv::platform::ImageSource;
using korv::platform::Log;
using korv::platform::stringValue;
using korv::services::BatchRun;

namespace {

// Six sort rows; a row's tag from 1 to 6 picks the field from tfSortDestination01 to
// tfSortDestination06, in both sortFolderField and bindManualSortOutlets.
constexpr int kSortFolders = 6;
const QString kWaitForList = QStringLiteral("Wait until the photo list is filled and no run is in progress.");

// Why a file step failed, from errno when it says something.
QString reasonOf(int error, const QString& otherwise)
{
    // An errno of zero means the failing step set no error, so the caller's own words are shown;
    // callers clear errno just before the step so a leftover value is not reported.
    return error != 0 ? korv::services::errnoText(error) : otherwise;
}

// The row number is padded to two digits: stem "btnCopyToSortDestination" with row 3 gives
// "btnCopyToSortDestination03".
QString rowName(const char* stem, int row) { return QLatin1String(stem) + QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')); }

}  // namespace

void cGUIcontrols::bindManualSortOutlets(korv::platform::OutletBinder& binder)
{
    // Pointers to the members, so that the binder fills the members themselves.
    const std::array<QLineEdit**, kSortFolders> fields{&tfSortDestination01, &tfSortDestination02,
                                                       &tfSortDestination03, &tfSortDestination04,
                                                       &tfSortDestination05, &tfSortDestination06};
    using Action = void (cGUIcontrols::*)(QObject*);
    // The four buttons of every row share one handler each; the handler finds its row from the
    // clicked button's tag.
    const std::array<std::pair<const char*, Action>, 4> rowActions{{
        {"btnSetSortDestination", &cGUIcontrols::hSetSortDestinationFolder},
        {"btnCopyToSortDestination", &cGUIcontrols::hCopyFileToFolder},
        {"btnMoveToSortDestination", &cGUIcontrols::hMoveFileToFolder},
        {"btnLinkToSortDestination", &cGUIcontrols::hAliasFileToFolder},
    }};
    // Each row's show button has an action of its own, which names its folder.
    const std::array<Action, kSortFolders> showActions{
        &cGUIcontrols::hShowSortDestination01InFinder, &cGUIcontrols::hShowSortDestination02InFinder,
        &cGUIcontrols::hShowSortDestination03InFinder, &cGUIcontrols::hShowSortDestination04InFinder,
        &cGUIcontrols::hShowSortDestination05InFinder, &cGUIcontrols::hShowSortDestination06InFinder};
    // A button the binder did not find is skipped; the clicked button is passed as sender so the
    // handler can read its tag.
    const auto wire = [this](QAbstractButton* button, Action action) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    for (int row = 1; row <= kSortFolders; ++row) {
        binder.bind(rowName("tfSortDestination", row), *fields[size_t(row - 1)]);
        // One variable serves every button: each one is wired from the value bind returns before
        // the next bind reuses the variable.
        QAbstractButton* button = nullptr;
        for (const auto& [stem, action] : rowActions)
            wire(binder.bind(rowName(stem, row), button), action);
        wire(binder.bind(rowName("btnShowSortDestination", row), button), showActions[size_t(row - 1)]);
    }
    // The share button is needed only for its connection, so no member keeps it.
    QAbstractButton* share = nullptr;
    wire(binder.bind("chooseServiceButton", share), &cGUIcontrols::hShareMyPhoto);
    wire(binder.bind("btnTrashPhoto", btnTrashPhoto), &cGUIcontrols::hTrashPhoto);
    wire(binder.bind("btnPrintPhoto", btnPrintPhoto), &cGUIcontrols::hPrintOrigPicture);
    // No action here; hPrintOrigPicture reads this field's text.
    binder.bind("tfOriginalPictureStrRef", tfOriginalPictureStrRef);
}

QLineEdit* cGUIcontrols::sortFolderField(int tag) const
{
    const std::array<QLineEdit*, kSortFolders> fields{tfSortDestination01, tfSortDestination02, tfSortDestination03,
                                                      tfSortDestination04, tfSortDestination05, tfSortDestination06};
    // Any tag outside 1 to 6 gives null; tag 4 gives fields[3], that is tfSortDestination04.
    return tag >= 1 && tag <= kSortFolders ? fields[size_t(tag - 1)] : nullptr;
}

bool cGUIcontrols::photoListBusy() const
{
    // A missing collection view counts as busy too, so callers that pass this check may use
    // cCollectionViewControllerOutlet without a null test.
    return m_running || !cCollectionViewControllerOutlet || cCollectionViewControllerOutlet->isBusy();
}

void cGUIcontrols::hSetSortDestinationFolder(QObject* sender)
{
    // A cancelled choice returns nothing and leaves the field as it was.
    const std::optional<QString> chosen = cToolBox().hChooseDirectory();
    if (!chosen)
        return;
    QLineEdit* field = sortFolderField(korv::platform::tagOf(sender));
    if (!field)
        return;
    // The field and its tooltip get the folder with a slash appended.
    const QString folder = *chosen + QLatin1Char('/');
    field->setText(folder);
    field->setToolTip(korv::platform::toolTipText(folder));
}

void cGUIcontrols::revealFolder(const QString& folder)
{
    // An empty answer means the folder was shown; any other text is the reason, and it becomes the
    // alert's body.
    const QString unshown = cNSFileHandling().hShowInFinder(folder);
    if (!unshown.isEmpty())
        hAlertWindow(QStringLiteral("The folder cannot be shown."), unshown);
}

void cGUIcontrols::hShowSortDestination01InFinder(QObject*)
{
    // Each show handler ignores its sender and reads its own field, so these rows do not depend on
    // tags.
    revealFolder(stringValue(tfSortDestination01));
}

void cGUIcontrols::hShowSortDestination02InFinder(QObject*)
{
    revealFolder(stringValue(tfSortDestination02));
}

void cGUIcontrols::hShowSortDestination03InFinder(QObject*)
{
    revealFolder(stringValue(tfSortDestination03));
}

void cGUIcontrols::hShowSortDestination04InFinder(QObject*)
{
    revealFolder(stringValue(tfSortDestination04));
}

void cGUIcontrols::hShowSortDestination05InFinder(QObject*)
{
    revealFolder(stringValue(tfSortDestination05));
}

void cGUIcontrols::hShowSortDestination06InFinder(QObject*)
{
    revealFolder(stringValue(tfSortDestination06));
}

// Checks run in a fixed order and the first one that fails fills problem, which must not be null,
// and returns nothing: selected photo, usable name, folder text, then the folder on disk.
std::optional<cGUIcontrols::SortTarget> cGUIcontrols::sortTarget(QObject* sender, bool folderMustExist,
                                                                 QString* problem) const
{
    SortTarget sort;
    // Without a collection view this counts as no selection.
    sort.photo = cCollectionViewControllerOutlet ? cCollectionViewControllerOutlet->hGetActiveFileFilePath() : QString();
    if (sort.photo.isEmpty()) {
        *problem = QStringLiteral("No photo is selected in the list.");
        return std::nullopt;
    }
    // The list is applied before the folder is looked at: a numbering entry counts every click.
    sort.name = outputNameFor(sort.photo);
    // The row comes from the sender's tag, as in hSetSortDestinationFolder.
    sort.folder = BatchRun::folderText(korv::platform::stringValue(sortFolderField(korv::platform::tagOf(sender))));
    const QString file = QFileInfo(sort.photo).fileName();
    if (sort.name.isEmpty()) {
        *problem = QStringLiteral("%1: the rename actions leave no usable name.").arg(file);
        return std::nullopt;
    }
    if (sort.folder.isEmpty()) {
        *problem = QStringLiteral("This row has no folder yet: choose one with \"…\".");
        return std::nullopt;
    }
    // Copy and move pass true; the link handler passes false, so a missing folder is met by the
    // link step instead.
    if (folderMustExist && !QFileInfo(sort.folder).isDir()) {
        *problem = QStringLiteral("The folder %1 does not exist.").arg(sort.folder);
        return std::nullopt;
    }
    // Plain concatenation: folder "/Photos/Keep/" and name "IMG_1.jpg" give
    // "/Photos/Keep/IMG_1.jpg".
    sort.target = sort.folder + sort.name;
    return sort;
}

// The summary adds " as" when the written name differs from the photo's, and ", as … was taken"
// when the claimed name differs from the written one; with claimed empty, the second part is never
// added.
void cGUIcontrols::sortDone(const QString& verb, const SortTarget& sort, const QString& written, const QString& claimed)
{
    const QString file = QFileInfo(sort.photo).fileName();
    const QString name = QFileInfo(written).fileName();
    QString line = QStringLiteral("%1 %2 to %3").arg(verb, file, sort.folder);
    if (name != file)
        line += QStringLiteral(" as %1").arg(name);
    if (!claimed.isEmpty() && QFileInfo(claimed).fileName() != name)
        line += QStringLiteral(", as %1 was taken").arg(QFileInfo(claimed).fileName());
    showRunSummary(line);
}

// The failure is logged and the summary line cleared before the alert is shown.
void cGUIcontrols::sortFailed(const QString& title, const QString& message)
{
    Log::line(QStringLiteral("Manual sort: %1").arg(message));
    showRunSummary(QString());
    hAlertWindow(title, message);
}

void cGUIcontrols::hCopyFileToFolder(QObject* sender)
{
    const QString title = QStringLiteral("The photo was not copied.");
    QString problem;
    const std::optional<SortTarget> sort = sortTarget(sender, true, &problem);
    if (!sort) {
        sortFailed(title, problem);
        return;
    }
    const auto fail = [this, &title, &sort](const QString& reason) {
        sortFailed(title, QStringLiteral("%1: %2.").arg(sort->photo, reason));
    };
    const auto taken = [](const QString& path) {
        return QStringLiteral("%1 lies there already").arg(QFileInfo(path).fileName());
    };
    // The output base is built from the sort folder and the listed name; the chosen file type and
    // JPEG level are read from the two pop-ups.
    const BatchCallArguments args =
        BatchCallArguments::make(sort->photo, BatchRun::outputBase(sort->folder, sort->name),
                                 korv::platform::titleOfSelectedItem(pubFileType),
                                 korv::platform::titleOfSelectedItem(pubJPEGCompressionLevel));
    // These members are set before either path is taken; the conversion below passes
    // fileExtensionNSStr and myFileType on to the save.
    fileExtension = args.fileExtensionCF;
    fileExtensionNSStr = args.fileExtension;
    fileUTI = args.sourceTypeIdentifierCF;
    myFileType = args.outputTypeIdentifier;

    // With the original file type chosen, the photo is copied as it is, under sort->target.
    if (args.outputTypeTitle == BatchCallArguments::kOriginalFileType) {
        // A plain copy, byte for byte, never replaces what lies at the target, the photo itself
        // included.
        if (korv::services::itemExists(sort->target)) {
            // sortTarget already required the folder, so only a name that is taken stops the copy
            // here.
            fail(taken(sort->target));
            return;
        }
        // Cleared so that reasonOf reports only an error set by this call.
        errno = 0;
        if (!cNSFileHandling().hRenameFile2(sort->photo, sort->target)) {
            fail(reasonOf(errno, QStringLiteral("the copy could not be made")));
            return;
        }
        // No claimed name is given, so the summary never says a name was taken.
        sortDone(QStringLiteral("Copied"), *sort, sort->target);
        return;
    }
    // A conversion replaces nothing either, and goes through the run guard: never over the
    // photo's own file (by identity), never through a link at the name. The sort folder is held
    // from here: the copy is placed from its handle like a batch output, so a file that appears
    // at its name meanwhile is kept (the copy takes the next free name), and the folder swapped
    // for a link leads the copy nowhere else.
    const QString extension = ImageFormats::outputExtension(myFileType);
    // An empty extension means the chosen type has no writer; nothing is touched on disk before
    // this check.
    if (extension.isEmpty()) {
        fail(QStringLiteral("the file type %1 cannot be written").arg(args.outputTypeTitle));
        return;
    }
    // The name the conversion would write, base plus the new extension, is checked, not
    // sort->target, which keeps the photo's own extension.
    if (korv::services::itemExists(args.outputBasePath + extension)) {
        fail(taken(args.outputBasePath + extension));
        return;
    }
    QString reason;
    const HeldFolder folder(sort->folder, HeldFolder::LastName::Follow, &reason);
    // If the folder cannot be held, the reason from HeldFolder is shown and nothing is written.
    if (!folder.isOpen()) {
        fail(reason);
        return;
    }
    BatchRun guard;
    guard.holdDestination(folder);
    guard.setExistingFiles(BatchRun::ExistingFiles::KeepBoth);
    guard.addSource(sort->photo);
    // An empty claim is the guard's refusal, reported as the copy replacing the photo itself.
    const QString output = guard.claimOutput(args.outputBasePath, extension);
    if (output.isEmpty()) {
        fail(QStringLiteral("the copy would replace the photo itself"));
        return;
    }
    // An unreadable source gives a null image, which stops the copy before any file is made.
    const ImageSource reader(sort->photo);
    // The copy shows the picture as a person sees it; the copied properties say so.
    const korv::platform::Image image =
        reader.isValid() ? reader.createImage(ImageSource::Orientation::Upright) : korv::platform::Image();
    if (image.isNull()) {
        fail(QStringLiteral("it cannot be read as a picture"));
        return;
    }
    HeldOutputs::Rules rules;
    rules.folder = folder;
    // When the claimed name is taken at placing time, the guard is asked for the next name, which
    // it also records.
    rules.nextName = [&guard](const QString& name) { return guard.claimInstead(name); };
    QString answer;
    QList<HeldOutputs::Placed> placed;
    {
        // outputs exists only for this block; what it placed is read inside the block, while it
        // still exists.
        const HeldOutputs outputs(rules);
        answer = QVImageHandling().hSaveToNewImageFileX(output.chopped(extension.size()), myFileType,
                                                        fileExtensionNSStr, &image, reader.properties().uprightCopy(),
                                                        args.jpegQualityString, args.outputTypeTitle);
        placed = outputs.placed();
    }
    // Read before the answer is checked, so a system reason can be added to the message.
    const QString failure = korv::platform::ImageDestination::takeSystemFailure();
    // Success needs both "OK" from the save and at least one placed file; the last one placed is
    // the path reported.
    if (answer != QLatin1String("OK") || placed.isEmpty()) {
        fail(failure.isEmpty() ? QStringLiteral("%1 could not be written").arg(output)
                               : QStringLiteral("%1 could not be written: %2").arg(output, failure));
        return;
    }
    // A folder moved away meanwhile (a link perhaps put at its name) is named where the copy went.
    SortTarget done = *sort;
    // If the folder was removed, its current path is empty and the summary keeps the original
    // folder.
    if (!folder.isStillAtPath() && !folder.currentPath().isEmpty())
        done.folder = BatchRun::folderText(folder.currentPath());
    // output is passed as the claimed name, so the summary tells when the copy landed under
    // another name.
    sortDone(QStringLiteral("Copied"), done, placed.last().path, output);
}

void cGUIcontrols::hMoveFileToFolder(QObject* sender)
{
    const QString title = QStringLiteral("The photo was not moved.");
    // A passing state: said under the bar, so that no sheet holds up the window meanwhile.
    if (photoListBusy()) {
        showRunSummary(kWaitForList);
        return;
    }
    QString problem;
    const std::optional<SortTarget> sort = sortTarget(sender, true, &problem);
    if (!sort) {
        sortFailed(title, problem);
        return;
    }
    const auto fail = [this, &title, &sort](const QString& reason) {
        sortFailed(title, QStringLiteral("%1: %2.").arg(sort->photo, reason));
    };
    // A name taken beforehand is refused before any file is moved.
    if (korv::services::itemExists(sort->target)) {
        fail(QStringLiteral("%1 lies there already").arg(sort->name));
        return;
    }
    // Within one file system the rename itself refuses a name that is taken meanwhile; across
    // file systems the file manager copies and lets the photo go once the copy is in place.
    bool keptSource = false;
    // keptSource is set when the photo also stays at its old name; it is checked only once the
    // move has gone through.
    if (!korv::services::placeNew(sort->photo, sort->target, &keptSource)) {
        // Saved at once, before any other call can change errno.
        const int error = errno;
        // Only a cross-device failure (EXDEV) goes on to the file manager; any other error ends
        // here.
        if (error != EXDEV) {
            fail(korv::services::errnoText(error));
            return;
        }
        errno = 0;
        cNSFileHandling files;
        if (files.hMoveFileToNewName(sort->photo, sort->target) != QLatin1String("OK")) {
            // A folder that was copied but not removed gets its own title, since the copy now
            // exists.
            if (files.transferCopiedFolder) {
                sortFailed(QStringLiteral("The folder was copied, not moved."),
                           QStringLiteral("%1: %2.").arg(sort->photo, files.transferFailure));
                return;
            }
            fail(files.transferFailure.isEmpty()
                     ? reasonOf(errno, QStringLiteral("it could not be moved to the other disk whole"))
                     : files.transferFailure);
            return;
        }
    }
    // Linked at its new name while a newer version was saved at its old one: both stay.
    if (keptSource) {
        // Counted as a failure although the target exists; the list keeps the old entry, because
        // the replace call below is skipped.
        fail(korv::services::changedWhileMovedText(sort->target));
        return;
    }
    // The list entry is repointed only after the move has fully succeeded.
    cCollectionViewControllerOutlet->hReplaceSelectedPhotoObject(sort->target);
    sortDone(QStringLiteral("Moved"), *sort, sort->target);
}

void cGUIcontrols::hAliasFileToFolder(QObject* sender)
{
    const QString title = QStringLiteral("No link was made.");
    QString problem;
    const std::optional<SortTarget> sort = sortTarget(sender, false, &problem);
    if (!sort) {
        sortFailed(title, problem);
        return;
    }
    // A link is made under a hidden name and renamed only onto a free name.
    errno = 0;
    // errno was cleared just before, so a missing reason falls back to the default text.
    const std::optional<QString> link = korv::services::linkToTemporary(sort->photo, sort->folder);
    if (!link) {
        sortFailed(title,
                   QStringLiteral("%1: %2.").arg(sort->photo, reasonOf(errno, QStringLiteral("the link could not be made"))));
        return;
    }
    // On failure errno is saved before removeItem can change it, and the hidden link is removed so
    // that none is left behind; EEXIST is shown as the name being taken.
    if (!korv::services::placeNew(*link, sort->target)) {
        const int error = errno;
        korv::services::removeItem(*link);
        sortFailed(title, QStringLiteral("%1: %2.")
                              .arg(sort->photo, error == EEXIST ? QStringLiteral("%1 lies there already").arg(sort->name)
                                                                : reasonOf(error, QStringLiteral("the link could not be made"))));
        return;
    }
    // The photo itself is untouched, so the list is not updated.
    sortDone(QStringLiteral("Linked"), *sort, sort->target);
}

void cGUIcontrols::hTrashPhoto(QObject*)
{
    const QString title = QStringLiteral("The photo was not moved to the Trash.");
    // The busy check also ensures the collection view is present for the calls below.
    if (photoListBusy()) {
        showRunSummary(kWaitForList);
        return;
    }
    const QString photo = cCollectionViewControllerOutlet->hGetActiveFileFilePath();
    if (photo.isEmpty()) {
        sortFailed(title, QStringLiteral("No photo is selected in the list."));
        return;
    }
    cNSFileHandling files;
    // Anything but "OK" is a failure; trashedInPart picks a title of its own, and the list entry
    // stays.
    if (files.hTrashFile(photo) != QLatin1String("OK")) {
        // A folder that went in part stays listed, as it still holds what stays.
        if (files.trashedInPart)
            sortFailed(QStringLiteral("The folder was moved to the Trash only in part."),
                       QStringLiteral("\u201c%1\u201d: %2").arg(photo, files.trashFailure));
        else
            sortFailed(title, QStringLiteral("\u201c%1\u201d stays where it is: %2").arg(photo, files.trashFailure));
        return;
    }
    // The entry is removed only after the Trash step has succeeded.
    cCollectionViewControllerOutlet->hRemoveSelectedPhotoObject();
    showRunSummary(QStringLiteral("Moved %1 to the Trash").arg(QFileInfo(photo).fileName()));
}

void cGUIcontrols::hShareMyPhoto(QObject*)
{
    // Without a sharing object the click does nothing; without a collection view the picker gets
    // an empty path.
    if (mycSharing)
        mycSharing->chooseFromSharingServicePicker(
            cCollectionViewControllerOutlet ? cCollectionViewControllerOutlet->hGetActiveFileFilePath() : QString());
}

void cGUIcontrols::hPrintOrigPicture(QObject*)
{
    // The photo comes from tfOriginalPictureStrRef, not from the list's current selection.
    const QString photo = korv::platform::stringValue(tfOriginalPictureStrRef);
    if (photo.isEmpty()) {
        showRunSummary(QStringLiteral("Nothing was printed: no photo is selected in the list."));
        return;
    }
    const QString printed = cPrint().printService(photo, wwMainWindow);
    // Any text returned is shown under the bar; an empty answer shows nothing.
    if (!printed.isEmpty())
        showRunSummary(printed);
}
