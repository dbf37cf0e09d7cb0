// Manual sorting: the selected photo copied, converted, moved or linked into one of six sort
// folders with one click, and moved to the Trash.
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "app/cSharing.h"
#include "engine/BatchCallArguments.h"
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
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

using korv::platform::ImageFormats;
using korv::platform::ImageSource;
using korv::platform::Log;
using korv::services::BatchRun;

namespace {

constexpr int kSortFolders = 6;

QString rowName(const char* stem, int row) { return QLatin1String(stem) + QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')); }

}  // namespace

void cGUIcontrols::bindManualSortOutlets(korv::platform::OutletBinder& binder)
{
    const std::array<QLineEdit**, kSortFolders> fields{&tfSortDestination01, &tfSortDestination02,
                                                       &tfSortDestination03, &tfSortDestination04,
                                                       &tfSortDestination05, &tfSortDestination06};
    using Action = void (cGUIcontrols::*)(QObject*);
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
    const auto wire = [this](QAbstractButton* button, Action action) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    for (int row = 1; row <= kSortFolders; ++row) {
        binder.bind(rowName("tfSortDestination", row), *fields[size_t(row - 1)]);
        QAbstractButton* button = nullptr;
        for (const auto& [stem, action] : rowActions)
            wire(binder.bind(rowName(stem, row), button), action);
        wire(binder.bind(rowName("btnShowSortDestination", row), button), showActions[size_t(row - 1)]);
    }
    QAbstractButton* share = nullptr;
    wire(binder.bind("chooseServiceButton", share), &cGUIcontrols::hShareMyPhoto);
    wire(binder.bind("btnTrashPhoto", btnTrashPhoto), &cGUIcontrols::hTrashPhoto);
    wire(binder.bind("btnPrintPhoto", btnPrintPhoto), &cGUIcontrols::hPrintOrigPicture);
    binder.bind("tfOriginalPictureStrRef", tfOriginalPictureStrRef);
}

QLineEdit* cGUIcontrols::sortFolderField(int tag) const
{
    const std::array<QLineEdit*, kSortFolders> fields{tfSortDestination01, tfSortDestination02, tfSortDestination03,
                                                      tfSortDestination04, tfSortDestination05, tfSortDestination06};
    return tag >= 1 && tag <= kSortFolders ? fields[size_t(tag - 1)] : nullptr;
}

bool cGUIcontrols::photoListBusy() const
{
    return m_running || !cCollectionViewControllerOutlet || cCollectionViewControllerOutlet->isBusy();
}

void cGUIcontrols::hSetSortDestinationFolder(QObject* sender)
{
    const std::optional<QString> chosen = cToolBox().hChooseDirectory();
    if (!chosen)
        return;
    QLineEdit* field = sortFolderField(korv::platform::tagOf(sender));
    if (!field)
        return;
    const QString folder = *chosen + QLatin1Char('/');
    field->setText(folder);
    field->setToolTip(folder);
}

void cGUIcontrols::revealFolder(const QLineEdit* field)
{
    cNSFileHandling().hShowInFinder(korv::platform::stringValue(field));
}

void cGUIcontrols::hShowSortDestination01InFinder(QObject*) { revealFolder(tfSortDestination01); }

void cGUIcontrols::hShowSortDestination02InFinder(QObject*) { revealFolder(tfSortDestination02); }

void cGUIcontrols::hShowSortDestination03InFinder(QObject*) { revealFolder(tfSortDestination03); }

void cGUIcontrols::hShowSortDestination04InFinder(QObject*) { revealFolder(tfSortDestination04); }

void cGUIcontrols::hShowSortDestination05InFinder(QObject*) { revealFolder(tfSortDestination05); }

void cGUIcontrols::hShowSortDestination06InFinder(QObject*) { revealFolder(tfSortDestination06); }

std::optional<cGUIcontrols::SortTarget> cGUIcontrols::sortTarget(QObject* sender, bool folderMustExist) const
{
    SortTarget sort;
    sort.photo = cCollectionViewControllerOutlet ? cCollectionViewControllerOutlet->hGetActiveFileFilePath() : QString();
    if (sort.photo.isEmpty())
        return std::nullopt;
    // The list is applied before the folder is looked at: a numbering entry counts every click.
    sort.name = outputNameFor(sort.photo);
    sort.folder = BatchRun::folderText(korv::platform::stringValue(sortFolderField(korv::platform::tagOf(sender))));
    if (sort.name.isEmpty() || sort.folder.isEmpty())
        return std::nullopt;
    if (folderMustExist && !QFileInfo(sort.folder).isDir())
        return std::nullopt;
    sort.target = sort.folder + sort.name;
    return sort;
}

void cGUIcontrols::hCopyFileToFolder(QObject* sender)
{
    const std::optional<SortTarget> sort = sortTarget(sender, true);
    if (!sort)
        return;
    const BatchCallArguments args =
        BatchCallArguments::make(sort->photo, BatchRun::outputBase(sort->folder, sort->name),
                                 korv::platform::titleOfSelectedItem(pubFileType),
                                 korv::platform::titleOfSelectedItem(pubJPEGCompressionLevel));
    fileExtension = args.fileExtensionCF;
    fileExtensionNSStr = args.fileExtension;
    fileUTI = args.sourceTypeIdentifierCF;
    myFileType = args.outputTypeIdentifier;

    if (args.outputTypeTitle == BatchCallArguments::kOriginalFileType) {
        // A plain copy never replaces what lies at the target, the photo itself included.
        if (korv::services::itemExists(sort->target))
            return;
        cNSFileHandling().hRenameFile2(sort->photo, sort->target);
        return;
    }
    // A conversion replaces nothing either (the writer itself would replace a regular file), and
    // goes through the run guard: never over the photo's own file (by identity), never through
    // a link at the name.
    const QString extension = ImageFormats::outputExtension(myFileType);
    if (extension.isEmpty() || korv::services::itemExists(args.outputBasePath + extension))
        return;
    BatchRun guard;
    guard.addSource(sort->photo);
    const QString output = guard.claimOutput(args.outputBasePath, extension);
    if (output.isEmpty())
        return;
    const ImageSource reader(sort->photo);
    if (!reader.isValid())
        return;
    // The copy shows the picture as a person sees it; the copied properties say so.
    const korv::platform::Image image = reader.createImage(ImageSource::Orientation::Upright);
    if (image.isNull())
        return;
    const QString writerBase = output.chopped(extension.size());
    const QString answer = QVImageHandling().hSaveToNewImageFileX(writerBase, myFileType, fileExtensionNSStr, &image,
                                                                  reader.properties().uprightCopy(),
                                                                  args.jpegQualityString, args.outputTypeTitle);
    if (answer != QLatin1String("OK"))
        Log::line(QStringLiteral("Manual sort: %1 not converted to %2").arg(sort->photo, output));
}

void cGUIcontrols::hMoveFileToFolder(QObject* sender)
{
    if (photoListBusy())
        return;
    const std::optional<SortTarget> sort = sortTarget(sender, true);
    if (!sort || korv::services::itemExists(sort->target))
        return;
    // Within one file system the rename itself refuses a name that is taken meanwhile; across
    // file systems the file manager copies and lets the photo go once the copy is in place.
    if (!korv::services::placeNew(sort->photo, sort->target)) {
        if (errno != EXDEV || cNSFileHandling().hMoveFileTo(sort->photo, sort->target) != QLatin1String("OK"))
            return;
    }
    cCollectionViewControllerOutlet->hReplaceSelectedPhotoObject(sort->target);
}

void cGUIcontrols::hAliasFileToFolder(QObject* sender)
{
    const std::optional<SortTarget> sort = sortTarget(sender, false);
    if (!sort)
        return;
    // A link is made under a hidden name and renamed only onto a free name.
    const std::optional<QString> link = korv::services::linkToTemporary(sort->photo, sort->folder);
    if (!link)
        return;
    if (!korv::services::placeNew(*link, sort->target))
        korv::services::removeItem(*link);
}

void cGUIcontrols::hTrashPhoto(QObject*)
{
    if (photoListBusy())
        return;
    const QString photo = cCollectionViewControllerOutlet->hGetActiveFileFilePath();
    if (photo.isEmpty())
        return;
    cNSFileHandling files;
    if (files.hTrashFile(photo) == QLatin1String("OK"))
        cCollectionViewControllerOutlet->hRemoveSelectedPhotoObject();
    else
        hAlertWindow(QStringLiteral("Not moved to the Trash."),
                     QStringLiteral("\r\u201c%1\u201d stays where it is: %2").arg(QFileInfo(photo).fileName(), files.trashFailure));
}

void cGUIcontrols::hShareMyPhoto(QObject*)
{
    if (mycSharing)
        mycSharing->chooseFromSharingServicePicker(
            cCollectionViewControllerOutlet ? cCollectionViewControllerOutlet->hGetActiveFileFilePath() : QString());
}

void cGUIcontrols::hPrintOrigPicture(QObject*)
{
    const QString photo = korv::platform::stringValue(tfOriginalPictureStrRef);
    if (!photo.isEmpty())
        cPrint().printService(photo, wwMainWindow);
}
