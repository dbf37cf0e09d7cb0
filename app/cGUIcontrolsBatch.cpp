// The batch run: one click applies the chosen function to every marked photo of the list.
#include "app/BatchPool.h"
#include "app/EditFunctions.h"
#include "app/ListOrderTurns.h"
#include "app/PhotoListModel.h"
#include "app/PhotoWorkers.h"
#include "app/ProgramEnd.h"
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "engine/BatchCallArguments.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "engine/ResultLimit.h"
#include "engine/SurfaceGuard.h"
#include "gallery/cResponsiveDesign.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/LeftOutLines.h"
#include "platform/paths/HeldFolder.h"
#include "platform/paths/HeldOutputs.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "services/BatchRun.h"
#include "services/FileSystemOps.h"
#include "services/cKeepNumber.h"
#include "services/cNSFileHandling.h"
#include "services/cSelectedFunction.h"
#include "watermark/QVWatermark.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

using namespace korv::platform;
using korv::services::BatchRun;

namespace {

const QString kNoDestinationTitle = QStringLiteral("Missing destination.");
const QString kNoDestinationMessage =
    QStringLiteral("Please choose a destination folder,\rwhere you like to store your processed photos.");
const QString kUnusableDestinationTitle = QStringLiteral("The destination folder cannot be used.");
const QString kNoPhotosTitle = QStringLiteral("No photos to process.");
const QString kNoPhotosMessage = QStringLiteral("Please choose photos first.");
const QString kWrongValue = QStringLiteral("Wrong value");
const QString kNoneMarkedTitle = QStringLiteral("No photos marked.");
const QString kNoneMarkedMessage = QStringLiteral("Please mark the photos you like to process in the list.");
const QString kNoFunctionTitle = QStringLiteral("No function chosen.");
const QString kNoFunctionMessage = QStringLiteral(
    "Please choose a function in the pop-up at the left: nothing was written.");

QString orientationFilter(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("ALL");
    case 1:
        return QStringLiteral("L");
    case 2:
        return QStringLiteral("P");
    default:
        return QStringLiteral("S");
    }
}

// Holds a close request of the window until the run is over, then passes it on. The run asks
// for it before each photo starts: no photo starts after it, the photos in the works finish.
class CloseGuard : public QObject {
public:
    explicit CloseGuard(QWidget* window)
        : m_window(window)
    {
        if (m_window)
            m_window->installEventFilter(this);
    }
    ~CloseGuard() override
    {
        if (!m_window)
            return;
        m_window->removeEventFilter(this);
        if (closeRequested())
            m_window->close();
    }
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    bool closeRequested() const { return m_closeRequests > 0; }
    // Each request counts: one quit can come as several.
    int closeRequests() const { return m_closeRequests; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            ++m_closeRequests;
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    int m_closeRequests = 0;
};

}  // namespace

struct cGUIcontrols::RunContext {
    explicit RunContext(const CloseGuard& closeGuard)
        : close(closeGuard)
    {
    }

    const CloseGuard& close;
    BatchRun guard;
    // The destination as the person chose it, for the run's answer.
    QString folder;
    // Workers that name outputs while the run goes on share the guard with the GUI thread.
    QMutex guardLock;
    QString typeTitle;
    QString quality;
    // The function as the person chose it, for the run's log.
    QString function;
    // Photos the loop set out to do; a close of the window stops it between two photos.
    int planned = 0;
    bool started = false;
    bool stopped = false;
    // The chosen edit function with its panel as read before the first photo.
    const korv::EditFunction* edit = nullptr;
    korv::PreparedEdit prepared;
    // The destination folder, held by its handle from before the question about files in the
    // way: every output is placed from it (outputs), so what is written lands in that folder
    // wherever it has gone since, and counts.
    HeldFolder destination;
    HeldOutputs::Rules outputs;
    bool destinationMoved = false;

    // The rules the workers place the outputs by, once the names are claimed.
    void placeOutputs()
    {
        outputs.folder = destination;
        outputs.replaceable = [this](const QString& path) {
            const QMutexLocker lock(&guardLock);
            return guard.replaceable(path);
        };
        outputs.nextName = [this](const QString& taken) {
            const QMutexLocker lock(&guardLock);
            return guard.claimInstead(taken);
        };
    }

    // Asked before each photo starts, where a close of the window can have arrived, or the
    // destination can have been moved away or removed.
    bool stopHere()
    {
        stopped = stopped || close.closeRequested();
        return stopped || isDestinationGone();
    }
    // The destination no longer lies at its path; once seen, for the rest of the run.
    bool isDestinationGone()
    {
        destinationMoved = destinationMoved || (destination.isOpen() && !destination.isStillAtPath());
        return destinationMoved;
    }
};

struct cGUIcontrols::PhotoTask {
    QString path;
    // Why the photo is left out before any work: a name found unusable before the run.
    std::optional<BatchRun::Reason> refused;
    BatchCallArguments args;
    QString extension;
    // One file per photo: the name reserved for it in list order.
    QString output;
    // The worker's answer, and why the system refused its write (ImageDestination::takeSystemFailure).
    QString result;
    QString writeFailure;
    // What the answer's reason names (the size of a result over the pixel limit); may be empty.
    QString refusalDetail;
    // The files the worker placed in the destination, and where.
    QList<HeldOutputs::Placed> placed;
    // The photo's file as the worker found it before reading it (BatchRun::diagnose).
    std::optional<korv::platform::FileIdentity> photoFound;
    bool photoRead = false;
    QStringList faceOutputs;
    QString missing;
    bool replacesPhoto = false;
    // What the worker's writes named as left out of the photo's outputs (LeftOutLines).
    QStringList leftOut;
    // The photo's working bytes where a function counts them itself.
    std::function<qint64()> workingBytes;
};

namespace {

// The engine objects a photo is worked with; no other photo uses them.
struct WorkerEngines {
    QVImageHandling images;
    QVColorConversions colors;
    QVWatermark watermark;
    korv::EditEngines engines{images, colors, watermark};
};

// What a photo needs while it is worked on, from its header: 4 bytes a pixel for each
// full-size picture. An unreadable photo needs nothing.
qint64 workingBytes(const QString& path, int fullSizeBuffers)
{
    const ImageSource source(path);
    if (!source.isValid())
        return 0;
    return qint64(source.storedWidth()) * qint64(source.storedHeight()) * 4 * fullSizeBuffers;
}

// Conversions decode the photo and hold the written picture.
constexpr int kConversionBuffers = 2;
// A gallery photo holds its decode before scaling and its lightbox picture (counted at the
// lightbox's size where that is larger: the gallery's own count).
constexpr int kGalleryBuffers = 2;

}  // namespace

void cGUIcontrols::bindBatchOutlets(OutletBinder& binder)
{
    binder.bind("btnProcessPhotos", btnProcessPhotos);
    binder.bind("tfImageDestinationFolder", tfImageDestinationFolder);
    binder.bind("btnChooseDestination", btnChooseDestination);
    binder.bind("btnShowDestination", btnShowDestination);
    binder.bind("lbProgressStatus", lbProgressStatus);
    binder.bind("lbRunSummary", lbRunSummary);
    binder.bind("pubPhotoOrientation", pubPhotoOrientation);
    binder.bind("pubFileType", pubFileType);
    binder.bind("pubJPEGCompressionLevel", pubJPEGCompressionLevel);
    binder.bind("pubScaleMaxType", pubScaleMaxType);
    binder.bind("tfScaleMaxVal", tfScaleMaxVal);
    binder.bind("tfScaleFixWidth", tfScaleFixWidth);
    binder.bind("tfScaleFixHeight", tfScaleFixHeight);
    binder.bind("cbScaleAspectRatio", cbScaleAspectRatio);
    binder.bind("tfCropWidth", tfCropWidth);
    binder.bind("tfCropHeight", tfCropHeight);
    binder.bind("tfCropCutOff", tfCropCutOff);
    binder.bind("tfXcropOffset", tfXcropOffset);
    binder.bind("tfYcropOffset", tfYcropOffset);
    binder.bind("scCropPosition", scCropPosition);
    binder.bind("pubCropType", pubCropType);
    // File names are shown as they are, never read as markup.
    for (QLabel* label : {lbProgressStatus, lbRunSummary})
        if (label)
            label->setTextFormat(Qt::PlainText);
    if (btnProcessPhotos)
        connect(btnProcessPhotos, &QAbstractButton::clicked, this, [this] { hLoadImages(btnProcessPhotos); });
    if (btnChooseDestination)
        connect(btnChooseDestination, &QAbstractButton::clicked, this,
                [this] { hChooseScalingDestinationFolder(btnChooseDestination); });
    if (btnShowDestination)
        connect(btnShowDestination, &QAbstractButton::clicked, this,
                [this] { hShowDestinationFolderInFinder(btnShowDestination); });
}

void cGUIcontrols::hLoadImages(QObject*)
{
    // The progress steps let the event loop run: a second click must not start a second run.
    if (m_running)
        return;
    m_running = true;
    const int previewState = state(cbShowPreview);
    setState(cbShowPreview, 0);
    setEnabled(btnProcessPhotos, false);
    // The list and its tools wait for the end of the run.
    const QListView* photoView =
        cCollectionViewControllerOutlet ? cCollectionViewControllerOutlet->myPhotoCollectionView : nullptr;
    QWidget* photoBrowser = photoView ? photoView->parentWidget() : nullptr;
    setEnabled(photoBrowser, false);
    // The panels are read once before the first photo: they, and the mode buttons that would
    // swap them for another function's, stay shut until the run is over.
    // The presets button too: a preset applied mid-run would change what the panels show.
    const std::array<QWidget*, 9> optionPanels{qvVCUiMainPropertySelect,   qvVCUiMainPropertyView,
                                               qvVCUiApplyOnPropertyView,  qvVCUiFileTypePropertyView,
                                               qvVCUiMainDestinationPropertyView, btnEditPhoto,
                                               btnFileManagement,          btnExportHtml,
                                               btnPresets};
    for (QWidget* panel : optionPanels)
        setEnabled(panel, false);
    if (cCollectionViewControllerOutlet)
        cCollectionViewControllerOutlet->setRunInProgress(true);
    const bool acceptedDrops = wwMainWindow && wwMainWindow->acceptDrops();
    if (wwMainWindow)
        wwMainWindow->setAcceptDrops(false);
    showRunSummary(QString());

    {
        const CloseGuard guard(wwMainWindow);
        const QString key = cSelectedFunction::sharedModel().myString().value_or(QString());
        cKeepNumber::sharedNumber().setMyNumberString(QStringLiteral("0"));
        const QString destination = stringValue(tfImageDestinationFolder);
        RunContext run(guard);
        run.folder = destination;
        if (key == QLatin1String("manSort")) {
            // The manual-sort buttons act on the selected photo themselves.
            hAlertWindow(QStringLiteral("Sort photos manually."),
                         QStringLiteral("\rYou selected: \"Sort photos & files\" > \"Manual\" at the left. "
                                        "\rUse the \"Copy\", \"Move\" or \"Link\" button of a sort folder on the "
                                        "left pane to send the selected photo there."));
        } else if (key == QLatin1String("batchSort")) {
            hAlertWindow(QStringLiteral("Batch sort photos and files."),
                         QStringLiteral("\rYou selected: \"Sort photos & files\" > \"Batch mode\" function at the left. "
                                        "\rYou'll need to use the \"Choose files & sort\" button on the left pane.\r\r"
                                        "Selected photos & files will be sorted according to your given settings in "
                                        "chosen destination folder."));
        } else if (key == QLatin1String("batchQR")) {
            hAlertWindow(QStringLiteral("Generate a QR and '128' code."),
                         QStringLiteral("\rUse the \"Generate code\" button at the left pane to generate the code."));
        } else if (key == QLatin1String("batchExifUC")) {
            run.function = titleOfSelectedItem(pubFileManagementSelect);
            runComment([&run](const QString& path, const std::optional<BatchRun::Failure>& failure,
                              const QStringList& leftOut) {
                if (failure) {
                    run.guard.failed(path, failure->reason, failure->detail);
                } else {
                    run.guard.succeeded();
                    run.guard.leftOut(leftOut);
                }
            }, [&run](int planned) { run.planned = planned; }, [&run] { return run.stopHere(); });
            // The photos themselves changed: no folder was written into.
            showRunResults(run.guard, run.function, QString(), run.planned, run.stopped, &commentWrittenLine);
        } else if (key == QLatin1String("batchUploadPhotos")) {
            run.function = titleOfSelectedItem(pubFileManagementSelect);
            const QString library = runUpload(
                [&run](const QString& path, std::optional<BatchRun::Reason> failure) {
                    if (failure)
                        run.guard.failed(path, *failure);
                    else
                        run.guard.succeeded();
                },
                [&run](int planned) { run.planned = planned; });
            // The photos went into the library's folder, whatever the destination says.
            showRunResults(run.guard, run.function, library, run.planned, run.stopped);
        } else if (key == QLatin1String("fileRenaming")) {
            runRenaming(previewState, destination);
        } else if (key == QLatin1String("batchFileConvert")) {
            run.function = titleOfSelectedItem(pubFileManagementSelect);
            runConversion(run, destination);
        } else if (key == QLatin1String("htmlExport")) {
            run.function = btnExportHtml ? btnExportHtml->text() : QString();
            runGallery(run, destination);
        } else {
            run.function = titleOfSelectedItem(pubEditPhoto);
            runEdit(run, destination);
        }
        // The folder can also go while the last photos are written, after the last one started.
        const bool destinationGone = run.started && run.isDestinationGone();
        const QString destinationNow = destinationGone ? run.destination.currentPath() : QString();
        if (destinationGone && (destinationNow.isEmpty() || run.guard.handledCount() < run.planned)) {
            showDestinationMoved(run.guard, run.function, run.destination);
        } else if (destinationGone) {
            // Every photo was done, in the folder where it went.
            run.guard.note(QStringLiteral("The folder %1 was moved to %2 during the run; the photos are there.")
                               .arg(BatchRun::folderText(destination), BatchRun::folderText(destinationNow)));
            showRunResults(run.guard, run.function, destinationNow, run.planned, run.stopped);
        } else if (run.started) {
            showRunResults(run.guard, run.function, destination, run.planned, run.stopped);
        }
        m_running = false;
    }

    if (wwMainWindow)
        wwMainWindow->setAcceptDrops(acceptedDrops);
    setEnabled(photoBrowser, true);
    for (QWidget* panel : optionPanels)
        setEnabled(panel, true);
    if (cCollectionViewControllerOutlet)
        cCollectionViewControllerOutlet->setRunInProgress(false);
    setEnabled(btnProcessPhotos, true);
    setState(cbShowPreview, previewState);
}

// The refusals of a run that writes into the destination, in their order. The photo list's
// items come back when the run may go on.
std::optional<QList<cCollectionViewItem>> cGUIcontrols::photosToRun(const QString& destination, HeldFolder* held)
{
    if (destination.isEmpty()) {
        hAlertWindow(kNoDestinationTitle, kNoDestinationMessage);
        return std::nullopt;
    }
    // A folder gone since it was chosen is told once, before any photo is read.
    if (held) {
        QString reason;
        *held = HeldFolder(destination, HeldFolder::LastName::Follow, &reason);
        if (!held->isOpen()) {
            hAlertWindow(kUnusableDestinationTitle,
                         korv::services::itemExists(destination)
                             ? QStringLiteral("%1 cannot be written into: %2").arg(destination, reason)
                             : cNSFileHandling::noLongerExists(destination));
            return std::nullopt;
        }
    }
    const QList<cCollectionViewItem> items =
        myPhotoArrayController ? myPhotoArrayController->arrangedObjects() : QList<cCollectionViewItem>();
    if (items.isEmpty()) {
        hAlertWindow(kNoPhotosTitle, kNoPhotosMessage);
        return std::nullopt;
    }
    const bool anyMarked =
        std::any_of(items.cbegin(), items.cend(), [](const cCollectionViewItem& item) { return item.myPhotoSelect > 0; });
    if (!anyMarked) {
        hAlertWindow(kNoneMarkedTitle, kNoneMarkedMessage);
        return std::nullopt;
    }
    return items;
}

void cGUIcontrols::runPhotos(RunContext& run, std::vector<PhotoTask>& tasks, int fullSizeBuffers, int maxAtOnce,
                             const PhotoWork& work, const PhotoOutcome& outcome)
{
    hInitialisePB();
    // The photos' pictures are freed on the workers and serve the next photos of the run.
    const korv::platform::PictureReuse reuse;
    korv::BatchPool::Plan plan;
    plan.count = int(tasks.size());
    plan.maxAtOnce = maxAtOnce;
    plan.workingBytes = [&](int index) {
        const PhotoTask& task = tasks[size_t(index)];
        if (task.refused)
            return qint64(0);
        return task.workingBytes ? task.workingBytes() : workingBytes(task.path, fullSizeBuffers);
    };
    plan.work = [&](int index, int) {
        PhotoTask& task = tasks[size_t(index)];
        if (task.refused)
            return;
        // Engine objects of the photo's own: the scratch pictures they keep end with the photo
        // instead of staying beside the next photo's.
        WorkerEngines own;
        task.photoFound = BatchRun::photoIdentity(task.path);
        ImageDestination::takeSystemFailure();
        const HeldOutputs outputs(run.outputs);
        const LeftOutLines leftOut;
        work(task, own.engines);
        task.placed << outputs.placed();
        task.writeFailure = ImageDestination::takeSystemFailure();
        task.leftOut = leftOut.lines();
    };
    // A close while photos are in the works is told to wait for them; only a request that comes
    // after that, never one that came with it (a quit arrives as two), stops waiting.
    int requestsWhenTold = 0;
    plan.finished = [&](int index) {
        PhotoTask& task = tasks[size_t(index)];
        // Once the stop is told, its words stay beside the bar until the run ends: the bar alone
        // shows how far it came.
        if (requestsWhenTold == 0)
            showProgressStatus(index + 1, run.planned, task.path);
        advanceCollectedPB(index + 1, int(tasks.size()));
        const QMutexLocker lock(&run.guardLock);
        if (task.refused) {
            run.guard.failed(task.path, *task.refused);
            return;
        }
        const int written = run.guard.writtenCount();
        outcome(task);
        // What a photo's outputs lack is told only where they were written.
        if (run.guard.writtenCount() > written)
            run.guard.leftOut(task.leftOut);
    };
    plan.stopRequested = [&run] { return run.stopHere(); };
    plan.leaveUnfinished = [this, &run, &requestsWhenTold] {
        const int requests = run.close.closeRequests();
        if (requestsWhenTold > 0)
            return requests > requestsWhenTold;
        if (requests > 0) {
            requestsWhenTold = requests;
            if (lbProgressStatus) {
                lbProgressStatus->setText(QStringLiteral("Stopping once the photos being written are done; close "
                                                         "the window again to leave them unfinished."));
                lbProgressStatus->setToolTip(QString());
                lbProgressStatus->show();
            }
        }
        return false;
    };
    plan.leftUnfinished = [this, &run, &tasks](const std::vector<int>& unfinished) {
        {
            const QMutexLocker lock(&run.guardLock);
            for (const int index : unfinished)
                run.guard.failed(tasks[size_t(index)].path, BatchRun::Reason::LeftUnfinished);
        }
        run.stopped = true;
        showRunResults(run.guard, run.function, run.folder, run.planned, run.stopped);
        // Their work may never return, and what it refers to is this run's: the program, whose
        // window is closing, ends here. Outputs are placed whole or not at all; a temporary file
        // one of them left goes with the next run's clean-up.
        korv::endProgramNow();
    };
    korv::BatchPool::run(plan);
    hStopPB();
}

// The photo's arguments, with the extension of its output.
cGUIcontrols::PhotoTask cGUIcontrols::editTask(RunContext& run, const QString& path, const QString& destination)
{
    PhotoTask task;
    task.path = path;
    const std::optional<BatchCallArguments> args = photoArguments(run, path, destination);
    if (!args) {
        task.refused = BatchRun::Reason::NoUsableName;
        return task;
    }
    task.args = *args;
    task.extension = korv::platform::ImageFormats::outputExtension(myFileType);
    return task;
}

// Reserves the photo's output name now, so that the names go to the photos in list order
// whatever finishes first.
void cGUIcontrols::claimOutput(RunContext& run, PhotoTask& task)
{
    if (task.refused)
        return;
    task.output = run.guard.claimOutput(task.args.outputBasePath, task.extension);
    if (task.output.isEmpty()) {
        task.refused = BatchRun::Reason::ReplacesPhoto;
        return;
    }
    // The engine adds the extension to the base it is given.
    task.args.outputBasePath = task.output.chopped(task.extension.size());
}

// Counts the claimed output as written where the worker placed it, or frees its name.
bool cGUIcontrols::confirmPlaced(RunContext& run, const PhotoTask& task, const QString& output)
{
    for (const HeldOutputs::Placed& placed : task.placed)
        if (placed.claimed == output) {
            run.guard.confirmPlaced(placed.path, placed.identity, placed.replaced);
            return true;
        }
    run.guard.release(output);
    return false;
}

// What became of a photo with one output, once its worker is done: written when the worker
// placed the output in the held destination and said so.
void cGUIcontrols::settleOutput(RunContext& run, PhotoTask& task, bool workerSucceeded)
{
    const bool written = confirmPlaced(run, task, task.output);
    if (written && workerSucceeded)
        run.guard.succeeded();
    else if (const std::optional<BatchRun::Reason> told = BatchRun::reasonOfAnswer(task.result))
        run.guard.failed(task.path, *told, task.refusalDetail);
    else
        settleFailure(run, task, task.output);
}

// A photo whose output is not in the destination: the photo's own fault, or the system's reason
// for refusing the write. Its name is looked at only while the path still leads to the folder
// the run holds.
void cGUIcontrols::settleFailure(RunContext& run, const PhotoTask& task, const QString& output)
{
    const BatchRun::Reason reason =
        BatchRun::diagnose(task.path, run.isDestinationGone() ? QString() : output, task.photoFound);
    run.guard.failed(task.path, reason, reason == BatchRun::Reason::NotWritten ? task.writeFailure : QString());
}

bool cGUIcontrols::keepOrReplace(RunContext& run, const std::vector<PhotoTask>& tasks, const QString& destination,
                                 bool perFace)
{
    // The question and the claims look at the folder the run holds.
    run.guard.holdDestination(run.destination);
    QList<std::pair<QString, QString>> outputs;
    QStringList inTheWay;
    for (const PhotoTask& task : tasks) {
        if (task.refused)
            continue;
        if (perFace)
            inTheWay << faceFilesInTheWay(run.guard, task.args.outputBasePath, task.extension);
        else
            outputs.append({task.args.outputBasePath, task.extension});
    }
    inTheWay << run.guard.filesInTheWay(outputs);
    inTheWay.removeDuplicates();
    if (!askAboutExisting(run.guard, int(inTheWay.size()), destination))
        return false;
    // "Replace" covers the files that were in the way when it was asked, and no other.
    if (run.guard.existingFiles() == BatchRun::ExistingFiles::Replace)
        run.guard.allowReplacing(inTheWay);
    return true;
}

void cGUIcontrols::runConversion(RunContext& run, const QString& destination)
{
    const std::optional<QList<cCollectionViewItem>> items = photosToRun(destination, &run.destination);
    if (!items)
        return;
    korv::platform::removeLeftoverTemporaries(destination);
    run.typeTitle = titleOfSelectedItem(pubFileType);
    run.quality = titleOfSelectedItem(pubJPEGCompressionLevel);
    QStringList files;
    for (const cCollectionViewItem& item : *items) {
        run.guard.addSource(item.myPhotoDescription);
        if (item.myPhotoSelect > 0)
            files << item.myPhotoDescription;
    }
    std::vector<PhotoTask> tasks;
    for (const QString& path : files) {
        PhotoTask task;
        task.path = path;
        const std::optional<BatchCallArguments> args = photoArguments(run, path, destination);
        if (args) {
            task.args = *args;
            task.extension = korv::platform::ImageFormats::conversionExtension(myFileType);
        } else {
            task.refused = BatchRun::Reason::NoUsableName;
        }
        tasks.push_back(task);
    }
    if (!keepOrReplace(run, tasks, destination, false))
        return;
    for (PhotoTask& task : tasks)
        claimOutput(run, task);
    run.started = true;
    run.planned = int(files.size());
    run.placeOutputs();
    const QString quality = run.quality;
    runPhotos(
        run, tasks, kConversionBuffers, 0,
        [quality](PhotoTask& task, korv::EditEngines&) {
            cNSFileHandling().hConvertFileType(task.path, task.args.outputTypeIdentifier, quality, task.output);
        },
        [&run](PhotoTask& task) { settleOutput(run, task, true); });
}

void cGUIcontrols::runGallery(RunContext& run, const QString& destination)
{
    const std::optional<QList<cCollectionViewItem>> items = photosToRun(destination, nullptr);
    if (!items || !cResponsiveDesignOutlet)
        return;
    // The gallery takes every marked photo whatever "Apply on" says, and reads them itself.
    for (const cCollectionViewItem& item : *items)
        run.guard.addSource(item.myPhotoDescription);
    // The gallery's photos run side by side on the batch's pool, as every run's do.
    const korv::gallery::PhotoRunner runner = [this, &run](const korv::gallery::PhotoBatch& batch) {
        std::vector<PhotoTask> tasks(size_t(batch.photos.size()));
        for (size_t i = 0; i < tasks.size(); ++i) {
            tasks[i].path = batch.photos[qsizetype(i)];
            tasks[i].workingBytes = [&batch, i] { return batch.workingBytes(int(i)); };
        }
        run.planned = int(tasks.size());
        runPhotos(
            run, tasks, kGalleryBuffers, 0,
            [&tasks, &batch](PhotoTask& task, korv::EditEngines&) { batch.work(int(&task - tasks.data())); },
            [&tasks, &batch](PhotoTask& task) { batch.finished(int(&task - tasks.data())); });
        return !run.stopped;
    };
    // "Keep both" cannot put a page beside a page: the whole gallery goes into a new folder, the
    // one named here.
    const QString folder = BatchRun::folderText(destination);
    const auto existing = [this, &folder](int count, const QString& keepBothFolder) {
        const QString keepBoth = keepBothFolder.isEmpty()
                                     ? QStringLiteral("Keep both finds no free name for a new folder beside it.")
                                     : QStringLiteral("Keep both writes this gallery into a new folder beside it, %1.")
                                           .arg(keepBothFolder);
        switch (askExistingFiles(count, folder, keepBoth)) {
        case ExistingFilesAnswer::KeepBoth:
            return cResponsiveDesign::ExistingFiles::KeepBoth;
        case ExistingFilesAnswer::Replace:
            return cResponsiveDesign::ExistingFiles::Replace;
        case ExistingFilesAnswer::Cancel:
            break;
        }
        return cResponsiveDesign::ExistingFiles::Cancel;
    };
    const cResponsiveDesign::Export done = cResponsiveDesignOutlet->hCreateResponsiveHTML(folder, &run.guard, runner, existing);
    if (!done.ran)
        return;
    // The gallery's own files are not photos: they are told apart, after the photos' answer.
    const auto writtenLine = [&done](int count) {
        const QString photos = BatchRun::writtenLine(count, done.folder);
        if (!done.withoutPhotos.isEmpty())
            return photos + QStringLiteral("; ") + done.withoutPhotos;
        return done.notWritten.isEmpty() ? photos
                                         : photos + QStringLiteral("; the gallery is incomplete, not written: ")
                                               + done.notWritten.join(QStringLiteral("; "));
    };
    showRunResults(run.guard, run.function, done.folder, run.planned, run.stopped, writtenLine);
    if (!done.notWritten.isEmpty() && !run.stopped) {
        QStringList message{QStringLiteral("These files of the gallery in %1 could not be written:").arg(done.folder)};
        message << done.notWritten;
        if (run.guard.failedCount() > 0)
            message << QString()
                    << QStringLiteral("%1 of %2 photos could not be processed; the run log names them.")
                           .arg(QString::number(run.guard.failedCount()), QString::number(run.guard.handledCount()));
        hAlertWindow(QStringLiteral("The gallery is incomplete."), message.join(QLatin1Char('\r')));
    }
}

QStringList cGUIcontrols::markedPhotoList() const
{
    QStringList marked;
    if (!myPhotoArrayController)
        return marked;
    for (const cCollectionViewItem& item : myPhotoArrayController->arrangedObjects()) {
        // Read again for every item, as the list is walked.
        const QString filter = orientationFilter(indexOfSelectedItem(pubPhotoOrientation));
        if (item.myRenameSelect <= 0 && item.myPhotoSelect > 0
            && (filter == QLatin1String("ALL") || item.myPhotoOrientation == filter))
            marked << item.myPhotoDescription;
    }
    return marked;
}

void cGUIcontrols::runEdit(RunContext& run, const QString& destination)
{
    const std::optional<QList<cCollectionViewItem>> items = photosToRun(destination, &run.destination);
    if (!items)
        return;
    korv::platform::removeLeftoverTemporaries(destination);
    for (const cCollectionViewItem& item : *items)
        run.guard.addSource(item.myPhotoDescription);
    const QStringList marked = markedPhotoList();
    if (marked.isEmpty()) {
        // Photos are marked (photosToRun saw to it), but "Apply on" or their kind leaves none.
        const QString kind = indexOfSelectedItem(pubPhotoOrientation) > 0 ? titleOfSelectedItem(pubPhotoOrientation)
                                                                          : QStringLiteral("a picture");
        hAlertWindow(kNoPhotosTitle, QStringLiteral("No marked photo is %1: nothing was written.").arg(kind));
        return;
    }
    mySelectedImagesNSArray = marked;
    myNumberOfSelectedImages = int(marked.size());

    // The pop-up's item decides, the key is not looked at again: the window keeps them in step.
    run.edit = korv::editFunctionAt(indexOfSelectedItem(pubEditPhoto), labelOfSelectedTab(tbvWatermarkType));
    if (!run.edit) {
        hAlertWindow(kNoFunctionTitle, kNoFunctionMessage);
        return;
    }
    if (!run.edit->readPanel) {
        notAvailableYet();
        return;
    }
    run.typeTitle = titleOfSelectedItem(pubFileType);
    run.quality = titleOfSelectedItem(pubJPEGCompressionLevel);
    run.prepared = run.edit->readPanel(*this);
    // A panel whose values make no picture refuses the run before anything is read.
    if (!run.prepared.refusal.isEmpty()) {
        hAlertWindow(kWrongValue, run.prepared.refusal);
        return;
    }

    if (!run.prepared.notice.isEmpty())
        run.guard.note(run.prepared.notice);
    const bool perFace = run.edit->outputs == korv::EditFunction::Outputs::OnePerFace;
    const int buffers = run.prepared.fullSizeBuffers > 0 ? run.prepared.fullSizeBuffers : run.edit->fullSizeBuffers;
    std::vector<PhotoTask> tasks;
    for (const QString& path : marked) {
        tasks.push_back(editTask(run, path, destination));
        tasks.back().workingBytes = [&run, buffers, path] { return korv::editWorkingBytes(run.prepared, buffers, path); };
    }
    if (!keepOrReplace(run, tasks, destination, perFace))
        return;
    // A function that writes a file per face names each file when its faces are found.
    if (!perFace)
        for (PhotoTask& task : tasks)
            claimOutput(run, task);
    run.started = true;
    run.planned = int(marked.size());
    run.placeOutputs();
    if (perFace) {
        // How many face files a photo gets is known only when its faces are found: the faces of
        // several photos are looked for side by side, and each photo names its files when the
        // photos before it are over, so the "_2" names fall as they would one by one.
        korv::ListOrderTurns turns(int(tasks.size()));
        for (size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i].refused)
                turns.over(int(i));
        runPhotos(run, tasks, buffers, 0, [&run, &turns, &tasks](PhotoTask& task, korv::EditEngines& engines) {
            const int index = int(&task - tasks.data());
            const korv::ListOrderTurns::Over over(turns, index);
            bool waited = false;
            // Every face file is named by the run's guard, like every other output.
            const auto nameOutput = [&](const QString& proposedBase) {
                if (!waited) {
                    turns.waitForTurn(index);
                    waited = true;
                }
                const QMutexLocker lock(&run.guardLock);
                const QString output = run.guard.claimOutput(proposedBase, task.extension);
                if (output.isEmpty()) {
                    task.replacesPhoto = true;
                    return QString();
                }
                task.faceOutputs << output;
                return output.chopped(task.extension.size());
            };
            {
                // Counted before the photo's turn is over: the names left free go to the next photo.
                const HeldOutputs outputs(run.outputs);
                run.prepared.call(engines, {task.args, nameOutput});
                task.placed = outputs.placed();
            }
            task.photoRead = !engines.images.imageCIImage.isNull();
            // The picture is not kept past its photo's turn.
            engines.images.imageCIImage = QVImageHandling::Image();
            const QMutexLocker lock(&run.guardLock);
            for (const QString& output : task.faceOutputs)
                if (!confirmPlaced(run, task, output) && task.missing.isEmpty())
                    task.missing = output;
        }, [&run](PhotoTask& task) {
            if (task.replacesPhoto)
                run.guard.failed(task.path, BatchRun::Reason::ReplacesPhoto);
            else if (task.faceOutputs.isEmpty() && task.photoRead)
                run.guard.foundNoFace(task.path);
            else if (task.faceOutputs.isEmpty() || !task.missing.isEmpty())
                settleFailure(run, task, task.missing);
            else
                run.guard.succeeded();
        });
        return;
    }
    runPhotos(
        run, tasks, buffers, 0,
        [&run](PhotoTask& task, korv::EditEngines& engines) {
            const SurfaceGuard guard;
            const ResultLimit limit;
            task.result = run.prepared.call(engines, {task.args, {}});
            // Nothing was written: the reason is the result's size or the surface, not the output.
            if (task.result == QLatin1String("OK") || BatchRun::reasonOfAnswer(task.result))
                return;
            if (const std::optional<ResultLimit::Size> refused = limit.refused()) {
                task.result = BatchRun::answerFor(BatchRun::Reason::ResultTooLarge);
                task.refusalDetail = BatchRun::sizeDetail(refused->width, refused->height);
            } else if (guard.sawMissingSurface()) {
                task.result = BatchRun::answerFor(BatchRun::Reason::SurfaceTooLarge);
            }
        },
        [&run](PhotoTask& task) { settleOutput(run, task, task.result == QLatin1String("OK")); });
}

QString cGUIcontrols::outputNameFor(const QString& path) const { return renamedOutputName(path); }

std::optional<BatchCallArguments> cGUIcontrols::photoArguments(const RunContext& run, const QString& path,
                                                              const QString& destination)
{
    const QString name = outputNameFor(path);
    if (name.isEmpty())
        return std::nullopt;
    const BatchCallArguments args =
        BatchCallArguments::make(path, BatchRun::outputBase(destination, name), run.typeTitle, run.quality);
    fileExtension = args.fileExtensionCF;
    fileExtensionNSStr = args.fileExtension;
    fileUTI = args.sourceTypeIdentifierCF;
    myFileType = args.outputTypeIdentifier;
    return args;
}

void cGUIcontrols::notAvailableYet()
{
    hAlertWindow(QStringLiteral("Not available yet."), QStringLiteral("\rThis function is not available yet."));
}
