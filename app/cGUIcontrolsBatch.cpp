// The batch run: one click applies the chosen function to every marked photo of the list.
#include "app/PhotoListModel.h"
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "engine/BatchCallArguments.h"
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "services/cKeepNumber.h"
#include "services/cNSFileHandling.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <sys/stat.h>

#include <array>
#include <memory>
#include <optional>

using namespace korv::platform;

namespace {

const QString kNoDestinationTitle = QStringLiteral("Missing destination.");
const QString kNoDestinationMessage =
    QStringLiteral("Please choose a destination folder,\rwhere you like to store your processed photos.");
const QString kNoPhotosTitle = QStringLiteral("No photos to process.");
const QString kNoPhotosMessage = QStringLiteral("Please choose photos first.");
const QString kWrongValue = QStringLiteral("Wrong value");

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modified = 0;

    bool operator==(const FileStamp&) const = default;
};

// Follows symbolic links, so a link to a photo counts as that photo.
FileStamp stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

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

// Destination text and name joined as they stand, the name's last extension taken off.
QString outputBaseFor(const QString& destination, const QString& name)
{
    const QString joined = destination + name;
    const qsizetype slash = joined.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = joined.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? joined.left(dot) : joined;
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

// Holds a close request of the window until the run is over, then passes it on.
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

struct cGUIcontrols::BatchRun {
    QString typeTitle;
    QString quality;
    // Every photo of the list: no output may land on one of them.
    QSet<std::pair<dev_t, ino_t>> sources;
    // Output paths written in this run.
    QSet<QString> outputs;
    int failed = 0;
    int total = 0;
    std::optional<TintValues> tint;
    std::unique_ptr<QVImageHandling> tintEngine;

    bool isSource(const QString& path) const
    {
        const FileStamp stamp = stampOf(path);
        return stamp.exists && sources.contains({stamp.device, stamp.inode});
    }

    // The output base with "_2", "_3", ... added until its file is none this run wrote.
    QString freeBase(const QString& base, const QString& extension) const
    {
        QString candidate = base;
        for (int n = 2; outputs.contains(QDir::cleanPath(candidate + extension)); ++n)
            candidate = base + QLatin1Char('_') + QString::number(n);
        return candidate;
    }

    void fail(const QString& path, const QString& reason)
    {
        ++failed;
        Log::line(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason));
    }
};

void cGUIcontrols::bindBatchOutlets(OutletBinder& binder)
{
    binder.bind("btnProcessPhotos", btnProcessPhotos);
    binder.bind("tfImageDestinationFolder", tfImageDestinationFolder);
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
    if (btnProcessPhotos)
        connect(btnProcessPhotos, &QAbstractButton::clicked, this, [this] { hLoadImages(btnProcessPhotos); });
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

    {
        const CloseGuard guard(wwMainWindow);
        const QString key = cSelectedFunction::sharedModel().myString().value_or(QString());
        cKeepNumber::sharedNumber().setMyNumberString(QStringLiteral("0"));
        const QString destination = stringValue(tfImageDestinationFolder);
        BatchRun run;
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
            run.total = runComment([&run](const QString& path, const QString& reason) { run.fail(path, reason); });
        } else if (key == QLatin1String("batchUploadPhotos") || key == QLatin1String("fileRenaming")) {
            hAlertWindow(QStringLiteral("Not available yet."), QStringLiteral("\rThis function is not available yet."));
        } else if (key == QLatin1String("batchFileConvert")) {
            runConversion(run, destination);
        } else {
            runEdit(run, key, destination);
        }
        if (run.failed > 0)
            hAlertWindow(QStringLiteral("Some photos were not processed."),
                         QStringLiteral("%1 of %2 photos could not be processed.\rTheir names are in the log.")
                             .arg(run.failed)
                             .arg(run.total));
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

void cGUIcontrols::runConversion(BatchRun& run, const QString& destination)
{
    if (destination.isEmpty()) {
        hAlertWindow(kNoDestinationTitle, kNoDestinationMessage);
        return;
    }
    const QList<cCollectionViewItem> items =
        myPhotoArrayController ? myPhotoArrayController->arrangedObjects() : QList<cCollectionViewItem>();
    if (items.isEmpty()) {
        hAlertWindow(kNoPhotosTitle, kNoPhotosMessage);
        return;
    }
    run.typeTitle = titleOfSelectedItem(pubFileType);
    run.quality = titleOfSelectedItem(pubJPEGCompressionLevel);
    QStringList files;
    for (const cCollectionViewItem& item : items) {
        const FileStamp stamp = stampOf(item.myPhotoDescription);
        if (stamp.exists)
            run.sources.insert({stamp.device, stamp.inode});
        if (item.myPhotoSelect > 0)
            files << item.myPhotoDescription;
    }
    run.total = int(files.size());
    hInitialisePB();
    const double step = files.isEmpty() ? 0 : double(1000 / files.size());
    for (const QString& path : files) {
        hProgressPB(step);
        const BatchCallArguments args = BatchCallArguments::make(
            path, outputBaseFor(destination, QFileInfo(path).fileName()), run.typeTitle, run.quality);
        fileExtension = args.fileExtensionCF;
        fileExtensionNSStr = args.fileExtension;
        fileUTI = args.sourceTypeIdentifierCF;
        myFileType = args.outputTypeIdentifier;
        const QString extension = conversionExtension(myFileType);
        const QString output = run.freeBase(args.outputBasePath, extension) + extension;
        if (run.isSource(output)) {
            run.fail(path, QStringLiteral("not converted, the output would replace a photo of the list"));
            continue;
        }
        const FileStamp before = stampOf(output);
        cNSFileHandling().hConvertFileType(path, myFileType, run.quality, output);
        const FileStamp after = stampOf(output);
        if (!after.exists || after == before)
            run.fail(path, QStringLiteral("not converted"));
        else
            run.outputs.insert(QDir::cleanPath(output));
    }
    hStopPB();
}

void cGUIcontrols::runEdit(BatchRun& run, const QString& key, const QString& destination)
{
    if (destination.isEmpty()) {
        hAlertWindow(kNoDestinationTitle, kNoDestinationMessage);
        return;
    }
    const QList<cCollectionViewItem> items =
        myPhotoArrayController ? myPhotoArrayController->arrangedObjects() : QList<cCollectionViewItem>();
    if (items.isEmpty()) {
        hAlertWindow(kNoPhotosTitle, kNoPhotosMessage);
        return;
    }
    QStringList marked;
    for (const cCollectionViewItem& item : items) {
        const FileStamp stamp = stampOf(item.myPhotoDescription);
        if (stamp.exists)
            run.sources.insert({stamp.device, stamp.inode});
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

    hInitialisePB();
    const double step = double(1000 / marked.size());
    for (const QString& path : marked) {
        hProgressPB(step);
        processEditPhoto(run, index, path, destination);
    }
    hStopPB();
}

void cGUIcontrols::processEditPhoto(BatchRun& run, int index, const QString& path, const QString& destination)
{
    const BatchCallArguments args = BatchCallArguments::make(
        path, outputBaseFor(destination, QFileInfo(path).fileName()), run.typeTitle, run.quality);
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

    ++run.total;
    // Faces name their own files beside the output base; every other function writes exactly one.
    const bool oneOutput = index != 5;
    const QString extension = writerExtension(myFileType);
    const QString base = oneOutput ? run.freeBase(args.outputBasePath, extension) : args.outputBasePath;
    const QString output = base + extension;
    if (oneOutput && run.isSource(output)) {
        run.fail(path, QStringLiteral("not processed, the output would replace a photo of the list"));
        return;
    }
    const FileStamp before = stampOf(output);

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
    case 5:
        if (engine)
            result = engine->hGetListOfFaces(path, base, args.outputTypeTitle, args.jpegQualityString,
                                             args.fileExtensionCF, args.fileExtension, args.sourceTypeIdentifierCF,
                                             args.outputTypeIdentifier);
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

    bool written = false;
    if (!oneOutput) {
        written = result == QLatin1String("OK");
    } else {
        const FileStamp after = stampOf(output);
        written = (!result || *result == QLatin1String("OK")) && after.exists && !(after == before);
    }
    if (!written) {
        run.fail(path, QStringLiteral("not processed"));
        return;
    }
    if (oneOutput)
        run.outputs.insert(QDir::cleanPath(output));
}
