// The export run: the folder, the photos' images, the stylesheet, the pages and page 1 opened.
#include "gallery/cResponsiveDesign.h"

#include "gallery/GalleryAssets.h"
#include "gallery/GalleryCaptions.h"
#include "gallery/GalleryPages.h"
#include "gallery/GalleryWrites.h"
#include "gallery/cCssCreate.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/ui/Desktop.h"
#include "services/BatchRun.h"
#include "services/cNSFileHandling.h"
#include "services/cNSStringHandling.h"
#include "services/mMeta.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <vector>

using korv::gallery::GalleryImageJob;
using korv::gallery::GallerySettings;
using korv::platform::AtomicFile;
using korv::services::BatchRun;
using korv::services::FileStamp;

namespace {

// The layout of the pane's design 2.
constexpr int kGridModel = 2;
// The share of the bar that the photos move, whatever their number.
constexpr double kPhotosShare = 98.0;

const QString kImagesBig = QStringLiteral("QVimages_b/");
const QString kImagesSmall = QStringLiteral("QVimages_s/");
const QString kCss = QStringLiteral("QVcss/");
const QString kLightbox = QStringLiteral("QVlmlightbox/");

// Why no folder stands at the path: the nearest part of it that is there and is not a folder,
// or the folder that would not take a new one.
QString whyNoFolder(const QString& path)
{
    QString part = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(part) && !QFileInfo(part).isSymLink() && part != QLatin1String("/"))
        part = QFileInfo(part).path();
    const QFileInfo found(part);
    if (!found.isDir())
        return QStringLiteral("%1 is a file, not a folder").arg(part);
    if (!found.isWritable())
        return QStringLiteral("no permission to make folders in %1").arg(part);
    return QStringLiteral("the folder could not be made");
}

// One photo of the run: its pair's path and names, the names claimed for its images and
// what stood at them before, and its caption.
struct RunPhoto {
    GalleryImageJob job;
    QStringList captionValues;
    std::optional<BatchRun::Reason> refused;
    FileStamp thumbnailBefore;
    FileStamp lightboxBefore;
};

}  // namespace

QString cResponsiveDesign::hCreateFolderStructure(const QString& folder, BatchRun* results)
{
    cNSFileHandling files;
    const QImage subFolderIcon(QStringLiteral(":/gallery/Korvalume_folderIcon2.png"));
    for (const QString& name : {kImagesBig, kImagesSmall, kCss, kLightbox}) {
        const QString subFolder = folder + name;
        files.hCreateDirectory(subFolder);
        if (!QFileInfo(subFolder).isDir())
            return QStringLiteral("%1: %2").arg(subFolder, whyNoFolder(subFolder));
        files.hAddIconToFile(subFolder, subFolderIcon);
    }
    korv::gallery::copyAbsentFiles(korv::gallery::kLightboxAssets, folder + kLightbox, results);
    files.hAddIconToFile(folder, QImage(QStringLiteral(":/gallery/Korvalume_folderIcon.png")));
    return {};
}

bool cResponsiveDesign::hCreateResponsiveHTML(const QString& destination, BatchRun* results,
                                              const korv::gallery::PhotoRunner& runner)
{
    hInitialisePB();
    hProgressPB(0.2);
    hPhotoRatioCalc();
    mySelectedImagesNSArray = markedPhotos();
    hProgressPB(0.2);
    if (mySelectedImagesNSArray.isEmpty()) {
        showAlert(QStringLiteral("Sorry, you forgot to select photos."), QStringLiteral("Please choose the photos."));
        hStopPB();
        return false;
    }
    korv::gallery::GalleryRead read = panelSettings();
    hProgressPB(0.2);
    if (!read.refusal.isEmpty()) {
        showAlert(QStringLiteral("Wrong value"), read.refusal);
        hStopPB();
        return false;
    }
    GallerySettings& settings = read.settings;
    settings.css.galleryFolderPath = destination;
    hProgressPB(0.2);
    if (settings.lightboxSize() <= settings.thumbnailSize())
        showAlert(QStringLiteral("Sorry, some wrong properties"),
                  QStringLiteral("\r- Lightbox images are smaller than your thumbnails. (Thumbnail size: %1)")
                      .arg(settings.thumbnailSize()));
    hProgressPB(0.2);

    // A direct call guards its own outputs against the photos of the list.
    BatchRun ownGuard;
    BatchRun& guard = results ? *results : ownGuard;
    if (!results)
        for (const QStringList& pair : std::as_const(mySelectedImagesNSArray))
            guard.addSource(pair.last());

    const QString folderProblem = hCreateFolderStructure(destination, results);
    if (!folderProblem.isEmpty()) {
        korv::platform::Log::line(QStringLiteral("Gallery: no folder, %1").arg(folderProblem));
        showAlert(QStringLiteral("The gallery folder could not be made."), folderProblem);
        hStopPB();
        return false;
    }

    // Names and captions in list order, before any photo is worked: the names go to the
    // photos in that order whatever finishes first.
    const bool captions = settings.showMetaData == 1;
    std::vector<RunPhoto> photos;
    photos.reserve(size_t(mySelectedImagesNSArray.size()));
    for (const QStringList& pair : std::as_const(mySelectedImagesNSArray)) {
        RunPhoto photo;
        GalleryImageJob& job = photo.job;
        job.photoPath = pair.last();
        job.photoFileName = QFileInfo(job.photoPath).fileName();
        job.photoBaseName = cNSStringHandling::deletingPathExtension(job.photoFileName);
        if (captions) {
            mMeta meta;
            photo.captionValues =
                korv::gallery::captionValuesOf(settings.captionKeys, job.photoPath, job.photoFileName, meta, myIPTCValue);
        }
        job.thumbnailOutput =
            guard.claimOutput(destination + kImagesSmall + job.photoBaseName, QLatin1Char('.') + settings.thumbnailType);
        job.lightboxOutput =
            guard.claimOutput(destination + kImagesBig + job.photoBaseName, QLatin1Char('.') + settings.lightboxType);
        if (job.thumbnailOutput.isEmpty() || job.lightboxOutput.isEmpty())
            photo.refused = BatchRun::Reason::ReplacesPhoto;
        photo.thumbnailBefore = FileStamp::of(job.thumbnailOutput);
        photo.lightboxBefore = FileStamp::of(job.lightboxOutput);
        photos.push_back(photo);
    }

    korv::gallery::PageModel pages;
    pages.folder = destination;
    const double step = kPhotosShare / double(photos.size());
    korv::gallery::PhotoBatch batch;
    for (const RunPhoto& photo : photos)
        batch.photos << photo.job.photoPath;
    const int lightboxSize = settings.lightboxSize();
    batch.workingBytes = [&photos, lightboxSize](int index) {
        const RunPhoto& photo = photos[size_t(index)];
        return photo.refused ? 0 : korv::gallery::galleryWorkingBytes(photo.job.photoPath, lightboxSize);
    };
    batch.work = [&photos, &settings](int index) {
        RunPhoto& photo = photos[size_t(index)];
        if (!photo.refused)
            hScaleImageMaxValueHTML(settings, photo.job);
    };
    batch.finished = [&](int index) {
        RunPhoto& photo = photos[size_t(index)];
        GalleryImageJob& job = photo.job;
        advanceCollectedPB(step);
        myScaleType = job.myScaleType;
        myImgToHandleNSStr = job.myImgToHandleNSStr;
        if (photo.refused) {
            guard.failed(job.photoPath, *photo.refused);
            return;
        }
        // Each claim is confirmed, or given back for later photos.
        const bool thumbnail = guard.confirmOutput(job.thumbnailOutput, photo.thumbnailBefore) && job.thumbnailWritten;
        const bool lightbox = guard.confirmOutput(job.lightboxOutput, photo.lightboxBefore) && job.lightboxWritten;
        if (!thumbnail || !lightbox) {
            guard.failed(job.photoPath,
                         BatchRun::diagnose(job.photoPath, thumbnail ? job.lightboxOutput : job.thumbnailOutput));
            return;
        }
        guard.succeeded();
        pages.photos.append({QFileInfo(job.thumbnailOutput).fileName(), QFileInfo(job.lightboxOutput).fileName(),
                             photo.captionValues, job.photoFileName, job.photoBaseName});
    };
    const bool finished = runner ? runner(batch) : korv::gallery::runOneByOne(batch);
    hProgressPB(0.2);
    if (!finished) {
        korv::platform::Log::line(QStringLiteral("Gallery: stopped, the window was closed"));
        hStopPB();
        return true;
    }

    hProgressPB(0.2);
    cCssCreate builder;
    hProgressPB(0.2);
    const QString stylesheet = destination + kCss + QStringLiteral("qvGScss.css");
    if (guard.isSource(stylesheet)) {
        guard.failed(stylesheet, BatchRun::Reason::ReplacesPhoto);
    } else {
        const StylesheetWrite write = settings.galleryModel == kGridModel
                                          ? builder.hCreateCssGridMod9(settings.css, settings.columnCount)
                                          : builder.hCreateCss9(settings.css);
        if (!write.written)
            guard.failed(write.path, korv::gallery::reasonNotWritten(write.path));
    }

    pages.pageName = settings.pageName;
    pages.pageCount = korv::gallery::pageCount(int(pages.photos.size()), settings.columnCount, settings.rows);
    pages.settings = settings;
    pages.addresses = korv::gallery::GalleryAddresses::fromSettings();
    const bool pageOneWritten = hCreatePages(pages, &guard);
    hProgressPB(0.2);
    hCreateIndexRedirectHTML(settings.pageName, destination, &guard);

    if (pageOneWritten) {
        myHTMLtoOpen = QUrl::fromLocalFile(destination + korv::gallery::pageFileName(settings.pageName, 1));
        hProgressPB(0.2);
        korv::platform::Desktop::openUrl(myHTMLtoOpen);
    }
    hStopPB();
    return true;
}
