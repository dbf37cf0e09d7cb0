// The batch run: one click applies the chosen function to every marked photo of the list.
#include "app/PhotoListModel.h"
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "engine/BatchCallArguments.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "services/BatchRun.h"
#include "services/cKeepNumber.h"
#include "services/cNSFileHandling.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

using namespace korv::platform;
using korv::services::BatchRun;
using korv::services::FileStamp;

namespace {

const QString kNoDestinationTitle = QStringLiteral("Missing destination.");
const QString kNoDestinationMessage =
    QStringLiteral("Please choose a destination folder,\rwhere you like to store your processed photos.");
const QString kNoPhotosTitle = QStringLiteral("No photos to process.");
const QString kNoPhotosMessage = QStringLiteral("Please choose photos first.");
const QString kWrongValue = QStringLiteral("Wrong value");
const QString kNoneMarkedTitle = QStringLiteral("No photos marked.");
const QString kNoneMarkedMessage = QStringLiteral("Please mark the photos you like to process in the list.");

// The extension the engine's writer gives each output type identifier.
QString writerExtension(const QString& typeIdentifier)
{
    static const std::array<std::pair<const char*, const char*>, 9> table{{
        {"public.png", ".png"},
        {"public.tiff", ".tiff"},
        {"com.microsoft.bmp", ".bmp"},
        {"public.bmp", ".bmp"},
        {"com.compuserve.gif", ".gif"},
        {"public.jpeg", ".jpg"},
        {"public.jp2", ".jp2"},
        {"public.jpeg-2000", ".jp2"},
        {"public.heic", ".heic"},
    }};
    for (const auto& [identifier, extension] : table)
        if (typeIdentifier == QLatin1String(identifier))
            return QLatin1String(extension);
    return {};
}

// The conversion's output extension: the first word the type ends with.
QString conversionExtension(const QString& typeIdentifier)
{
    for (const char* word : {"pdf", "png", "tiff", "bmp", "gif", "jpeg", "jp2", "heic"})
        if (typeIdentifier.endsWith(QLatin1String(word)))
            return QLatin1Char('.') + QLatin1String(word);
    return {};
}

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
// for it between photos and stops there, so the close waits for one photo at most.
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
        if (m_closeRequested)
            m_window->close();
    }
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    bool closeRequested() const { return m_closeRequested; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            m_closeRequested = true;
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_closeRequested = false;
};

struct TintValues {
    QColor color;
    int renderMethod = 0;
    int duoTone = 0;
    int position = 0;
    int xOffset = 0;
    int yOffset = 0;
    QString sizeMode;
    int width = 0;
    int height = 0;
    int fullSize = 0;
    int percent = 0;
    int pixels = 0;
    int percentOrientation = 0;
    int gradientFlag = 0;
    int gradientAngle = 0;
    int opacity = 0;
};

}  // namespace

struct cGUIcontrols::RunContext {
    explicit RunContext(const CloseGuard& closeGuard)
        : close(closeGuard)
    {
    }

    const CloseGuard& close;
    BatchRun guard;
    QString typeTitle;
    QString quality;
    // The function as the person chose it, for the run's log.
    QString function;
    // Photos the loop set out to do; a close of the window stops it between two photos.
    int planned = 0;
    bool started = false;
    bool stopped = false;
    std::optional<TintValues> tint;
    std::unique_ptr<QVImageHandling> tintEngine;

    // Called after each progress step, where a close of the window can have arrived.
    bool stopHere()
    {
        stopped = stopped || close.closeRequested();
        return stopped;
    }
};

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
    binder.bind("cwAddTint", cwAddTint);
    binder.bind("pubAddTintRenderMethod", pubAddTintRenderMethod);
    binder.bind("cbAddTintDuoTone", cbAddTintDuoTone);
    binder.bind("scAddTintPosition", scAddTintPosition);
    binder.bind("tfAddTintPosX", tfAddTintPosX);
    binder.bind("tfAddTintPosY", tfAddTintPosY);
    binder.bind("tbvFrameType", tbvFrameType);
    binder.bind("tfAddTintWidth", tfAddTintWidth);
    binder.bind("tfAddTintHeight", tfAddTintHeight);
    binder.bind("cbAddTintOrigSize", cbAddTintOrigSize);
    binder.bind("tfAddTintPercentage", tfAddTintPercentage);
    binder.bind("tfAddTintPixels", tfAddTintPixels);
    binder.bind("pubAddTintPercentageOrient", pubAddTintPercentageOrient);
    binder.bind("cbAddTintGradient", cbAddTintGradient);
    binder.bind("pubAddTintAngle", pubAddTintAngle);
    binder.bind("tfAddTintOpacity", tfAddTintOpacity);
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
        if (key == QLatin1String("manSort")) {
            // The manual-sort buttons act on the selected photo themselves.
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
            run.started = true;
            runComment([&run](const QString& path, bool written) {
                if (written) {
                    run.guard.succeeded();
                    return;
                }
                const BatchRun::Reason reason = BatchRun::diagnose(path, {});
                run.guard.failed(path, reason == BatchRun::Reason::NotWritten ? BatchRun::Reason::MetadataNotWritten
                                                                              : reason);
            }, [&run](int planned) { run.planned = planned; });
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
        } else {
            run.function = titleOfSelectedItem(pubEditPhoto);
            runEdit(run, key, destination);
        }
        if (run.started)
            showRunResults(run.guard, run.function, destination, run.planned, run.stopped);
        m_running = false;
    }

    if (wwMainWindow)
        wwMainWindow->setAcceptDrops(acceptedDrops);
    setEnabled(photoBrowser, true);
    if (cCollectionViewControllerOutlet)
        cCollectionViewControllerOutlet->setRunInProgress(false);
    setEnabled(btnProcessPhotos, true);
    setState(cbShowPreview, previewState);
}

// The refusals of a run that writes into the destination, in their order. The photo list's
// items come back when the run may go on.
std::optional<QList<cCollectionViewItem>> cGUIcontrols::photosToRun(const QString& destination)
{
    if (destination.isEmpty()) {
        hAlertWindow(kNoDestinationTitle, kNoDestinationMessage);
        return std::nullopt;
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

void cGUIcontrols::runConversion(RunContext& run, const QString& destination)
{
    const std::optional<QList<cCollectionViewItem>> items = photosToRun(destination);
    if (!items)
        return;
    run.typeTitle = titleOfSelectedItem(pubFileType);
    run.quality = titleOfSelectedItem(pubJPEGCompressionLevel);
    QStringList files;
    for (const cCollectionViewItem& item : *items) {
        run.guard.addSource(item.myPhotoDescription);
        if (item.myPhotoSelect > 0)
            files << item.myPhotoDescription;
    }
    run.started = true;
    run.planned = int(files.size());
    hInitialisePB();
    const double step = files.isEmpty() ? 0 : double(1000 / files.size());
    for (int done = 0; done < int(files.size()); ++done) {
        const QString& path = files[done];
        showProgressStatus(done + 1, run.planned, path);
        hProgressPB(step);
        if (run.stopHere())
            break;
        const QString name = renamedOutputName(path);
        if (name.isEmpty()) {
            run.guard.failed(path, BatchRun::Reason::NoUsableName);
            continue;
        }
        const BatchCallArguments args =
            BatchCallArguments::make(path, BatchRun::outputBase(destination, name), run.typeTitle, run.quality);
        fileExtension = args.fileExtensionCF;
        fileExtensionNSStr = args.fileExtension;
        fileUTI = args.sourceTypeIdentifierCF;
        myFileType = args.outputTypeIdentifier;
        const QString output = run.guard.claimOutput(args.outputBasePath, conversionExtension(myFileType));
        if (output.isEmpty()) {
            run.guard.failed(path, BatchRun::Reason::ReplacesPhoto);
            continue;
        }
        const FileStamp before = FileStamp::of(output);
        cNSFileHandling().hConvertFileType(path, myFileType, run.quality, output);
        if (run.guard.confirmOutput(output, before))
            run.guard.succeeded();
        else
            run.guard.failed(path, BatchRun::diagnose(path, output));
    }
    hStopPB();
}

void cGUIcontrols::runEdit(RunContext& run, const QString& key, const QString& destination)
{
    const std::optional<QList<cCollectionViewItem>> items = photosToRun(destination);
    if (!items)
        return;
    QStringList marked;
    for (const cCollectionViewItem& item : *items) {
        run.guard.addSource(item.myPhotoDescription);
        const QString filter = orientationFilter(indexOfSelectedItem(pubPhotoOrientation));
        if (item.myRenameSelect <= 0 && item.myPhotoSelect > 0
            && (filter == QLatin1String("ALL") || item.myPhotoOrientation == filter))
            marked << item.myPhotoDescription;
    }
    if (marked.isEmpty())
        return;
    mySelectedImagesNSArray = marked;
    myNumberOfSelectedImages = int(marked.size());

    if (key == QLatin1String("htmlExport")) {
        hAlertWindow(QStringLiteral("Not available yet."), QStringLiteral("\rThis function is not available yet."));
        return;
    }
    const int index = indexOfSelectedItem(pubEditPhoto);
    if (index < 0 || index > 9)
        return;
    if (index == 0) {
        hAlertWindow(QStringLiteral("Not available yet."), QStringLiteral("\rThis function is not available yet."));
        return;
    }
    run.typeTitle = titleOfSelectedItem(pubFileType);
    run.quality = titleOfSelectedItem(pubJPEGCompressionLevel);
    if (index == 1) {
        TintValues tint;
        tint.color = color(cwAddTint);
        tint.color.setAlphaF(1.0f);
        tint.renderMethod = indexOfSelectedItem(pubAddTintRenderMethod);
        tint.duoTone = state(cbAddTintDuoTone);
        tint.position = selectedSegment(scAddTintPosition);
        tint.xOffset = intValue(tfAddTintPosX);
        tint.yOffset = intValue(tfAddTintPosY);
        tint.sizeMode = labelOfSelectedTab(tbvFrameType);
        tint.width = intValue(tfAddTintWidth);
        tint.height = intValue(tfAddTintHeight);
        tint.fullSize = state(cbAddTintOrigSize);
        tint.percent = intValue(tfAddTintPercentage);
        tint.pixels = intValue(tfAddTintPixels);
        tint.percentOrientation = indexOfSelectedItem(pubAddTintPercentageOrient);
        tint.gradientFlag = state(cbAddTintGradient);
        tint.gradientAngle = indexOfSelectedItem(pubAddTintAngle);
        tint.opacity = intValue(tfAddTintOpacity);
        run.tint = tint;
        run.tintEngine = std::make_unique<QVImageHandling>();
    }

    run.started = true;
    run.planned = int(marked.size());
    hInitialisePB();
    const double step = double(1000 / marked.size());
    for (int done = 0; done < int(marked.size()); ++done) {
        showProgressStatus(done + 1, run.planned, marked[done]);
        hProgressPB(step);
        if (run.stopHere())
            break;
        processEditPhoto(run, index, marked[done], destination);
    }
    hStopPB();
}

void cGUIcontrols::processEditPhoto(RunContext& run, int index, const QString& path, const QString& destination)
{
    const QString name = renamedOutputName(path);
    const BatchCallArguments args =
        BatchCallArguments::make(path, BatchRun::outputBase(destination, name), run.typeTitle, run.quality);
    fileExtension = args.fileExtensionCF;
    fileExtensionNSStr = args.fileExtension;
    fileUTI = args.sourceTypeIdentifierCF;
    myFileType = args.outputTypeIdentifier;

    // The resize panel refuses a photo before anything is read.
    const bool fixedSize = indexOfSelectedItem(pubScaleType) != 0;
    if (index == 8) {
        const bool empty = fixedSize ? (intValue(tfScaleFixWidth) == 0 || intValue(tfScaleFixHeight) == 0)
                                     : intValue(tfScaleMaxVal) == 0;
        if (empty) {
            hAlertWindow(kWrongValue, fixedSize ? QStringLiteral("Width or height can't be empty or '0'.")
                                                : QStringLiteral("Value can't be empty or '0'."));
            return;
        }
    }

    if (name.isEmpty()) {
        run.guard.failed(path, BatchRun::Reason::NoUsableName);
        return;
    }
    const QString extension = writerExtension(myFileType);
    if (index == 5) {
        processFaces(run, args, extension);
        return;
    }
    const QString output = run.guard.claimOutput(args.outputBasePath, extension);
    if (output.isEmpty()) {
        run.guard.failed(path, BatchRun::Reason::ReplacesPhoto);
        return;
    }
    // The engine adds the extension to the base it is given.
    const QString base = output.chopped(extension.size());
    const FileStamp before = FileStamp::of(output);

    std::optional<QString> result;
    QVImageHandling* engine = myqvImageHandling;
    switch (index) {
    case 1: {
        const TintValues& t = *run.tint;
        result = run.tintEngine->addTintToImage2(
            path, base, t.color, t.renderMethod, t.duoTone, t.position, t.xOffset, t.yOffset, t.sizeMode, t.width,
            t.height, t.fullSize, t.percent, t.pixels, t.percentOrientation, t.gradientFlag, t.gradientAngle, t.opacity,
            args.outputTypeTitle, args.jpegQualityString, args.fileExtensionCF, args.fileExtension,
            args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        break;
    }
    case 2:
        if (engine)
            engine->hAddFrame(path, base, args.outputTypeTitle, args.jpegQualityString, args.fileExtensionCF,
                              args.fileExtension, args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        break;
    case 3:
        if (engine)
            engine->hAddRoundings(path, base, args.outputTypeTitle, args.jpegQualityString, args.fileExtensionCF,
                                  args.fileExtension, args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        break;
    case 4:
        if (myQVColorConversions)
            result = myQVColorConversions->convertColorSpace(path, base, args.outputTypeTitle, args.jpegQualityString,
                                                             args.fileExtensionCF, args.fileExtension,
                                                             args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        break;
    case 6:
        if (engine)
            engine->hRotatePicture(path, base, args.outputTypeTitle, args.jpegQualityString, args.fileExtensionCF,
                                   args.fileExtension, args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        break;
    case 7:
        if (myQVColorConversions)
            result = myQVColorConversions->hAddFilter(path, base, args.outputTypeTitle, args.jpegQualityString,
                                                      args.fileExtensionCF, args.fileExtension,
                                                      args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        break;
    case 8:
        if (!engine)
            break;
        if (fixedSize)
            result = engine->hScalePhotosWidthAndHeight(
                path, base, intValue(tfScaleFixWidth), intValue(tfScaleFixHeight), state(cbScaleAspectRatio),
                args.outputTypeTitle, args.jpegQualityString, args.fileExtensionCF, args.fileExtension,
                args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        else
            result = engine->hScalePhotosPercentage(path, base, intValue(tfScaleMaxVal),
                                                    indexOfSelectedItem(pubScaleMaxType), args.outputTypeTitle,
                                                    args.jpegQualityString, args.fileExtensionCF, args.fileExtension,
                                                    args.sourceTypeIdentifierCF, args.outputTypeIdentifier);
        break;
    case 9: {
        if (!engine)
            break;
        int width = intValue(tfCropWidth);
        int height = intValue(tfCropHeight);
        if (width == 0 || height == 0) {
            const QVImageHandling::Image upright = engine->hNSURLtoCIImage(path);
            width = upright.isNull() ? 0 : upright.width();
            height = upright.isNull() ? 0 : upright.height();
        }
        result = engine->hCropPhotos(path, base, width, height, intValue(tfCropCutOff), intValue(tfXcropOffset),
                                     intValue(tfYcropOffset), selectedSegment(scCropPosition),
                                     titleOfSelectedItem(pubCropType), args.outputTypeTitle, args.jpegQualityString,
                                     args.fileExtensionCF, args.fileExtension, args.sourceTypeIdentifierCF,
                                     args.outputTypeIdentifier);
        break;
    }
    default:
        break;
    }

    const bool answeredOK = !result || *result == QLatin1String("OK");
    if (run.guard.confirmOutput(output, before) && answeredOK)
        run.guard.succeeded();
    else
        run.guard.failed(path, BatchRun::diagnose(path, output));
}

void cGUIcontrols::processFaces(RunContext& run, const BatchCallArguments& args, const QString& extension)
{
    QVImageHandling* engine = myqvImageHandling;
    if (!engine)
        return;
    // Every face file is named by the run's guard, like every other output.
    QStringList outputs;
    QList<FileStamp> before;
    bool replacesPhoto = false;
    const auto nameOutput = [&](const QString& proposedBase) {
        const QString output = run.guard.claimOutput(proposedBase, extension);
        if (output.isEmpty()) {
            replacesPhoto = true;
            return QString();
        }
        outputs << output;
        before << FileStamp::of(output);
        return output.chopped(extension.size());
    };
    engine->hGetListOfFaces(args.sourcePath, args.outputBasePath, args.outputTypeTitle, args.jpegQualityString,
                            args.fileExtensionCF, args.fileExtension, args.sourceTypeIdentifierCF,
                            args.outputTypeIdentifier, nameOutput);
    const bool photoRead = !engine->imageCIImage.isNull();
    // The picture is not kept past its photo's turn.
    engine->imageCIImage = QVImageHandling::Image();

    QString missing;
    for (int i = 0; i < int(outputs.size()); ++i)
        if (!run.guard.confirmOutput(outputs[i], before[i]) && missing.isEmpty())
            missing = outputs[i];
    if (replacesPhoto)
        run.guard.failed(args.sourcePath, BatchRun::Reason::ReplacesPhoto);
    else if (outputs.isEmpty() && photoRead)
        run.guard.foundNoFace(args.sourcePath);
    else if (outputs.isEmpty() || !missing.isEmpty())
        run.guard.failed(args.sourcePath, BatchRun::diagnose(args.sourcePath, missing));
    else
        run.guard.succeeded();
}
