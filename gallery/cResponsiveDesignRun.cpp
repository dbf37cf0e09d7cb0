// The export run: the folder, the photos' images, the stylesheet, the pages and page 1 opened.
#include "gallery/cResponsiveDesign.h"

#include "gallery/GalleryAssets.h"
#include "gallery/GalleryCaptions.h"
#include "gallery/GalleryFolder.h"
#include "gallery/GalleryPages.h"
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
const QStringList kSubFolders{kImagesBig, kImagesSmall, kCss, kLightbox};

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

QString cResponsiveDesign::hCreateFolderStructure(const QString& folder)
{
    cNSFileHandling files;
    files.hCreateDirectory(folder);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("%1: %2").arg(folder + kImagesBig, whyNoFolder(folder));
    const QString refusal = korv::gallery::makeSubFolders(folder, kSubFolders);
    if (!refusal.isEmpty())
        return refusal;
    const QImage subFolderIcon(QStringLiteral(":/gallery/Korvalume_folderIcon2.png"));
    for (const QString& name : kSubFolders)
        files.hAddIconToFile(folder + name, subFolderIcon);
    korv::gallery::copyAbsentFiles(korv::gallery::kLightboxAssets, folder, folder + kLightbox, &m_filesNotWritten);
    files.hAddIconToFile(folder, QImage(QStringLiteral(":/gallery/Korvalume_folderIcon.png")));
    return {};
}

QStringList cResponsiveDesign::filesInTheWay(const BatchRun& guard, const QString& folder,
                                             const GallerySettings& settings) const
{
    QList<std::pair<QString, QString>> outputs;
    for (const QStringList& pair : mySelectedImagesNSArray) {
        const QString base = cNSStringHandling::deletingPathExtension(QFileInfo(pair.last()).fileName());
        outputs.append({folder + kImagesSmall + base, QLatin1Char('.') + settings.thumbnailType});
        outputs.append({folder + kImagesBig + base, QLatin1Char('.') + settings.lightboxType});
    }
    const QString html = QStringLiteral(".html");
    outputs.append({folder + kCss + QStringLiteral("qvGScss"), QStringLiteral(".css")});
    const int pages = korv::gallery::pageCount(int(mySelectedImagesNSArray.size()), settings.columnCount, settings.rows);
    for (int page = 1; page <= pages; ++page)
        outputs.append({folder + korv::gallery::pageFileName(settings.pageName, page).chopped(html.size()), html});
    outputs.append({folder + QStringLiteral("index"), html});
    return guard.filesInTheWay(outputs);
}

void cResponsiveDesign::refuseFolder(const QString& problem)
{
    korv::platform::Log::line(QStringLiteral("Gallery: no folder, %1").arg(problem));
    showAlert(QStringLiteral("The gallery folder could not be made."), problem);
    hStopPB();
}

void cResponsiveDesign::fileNotWritten(const QString& path, const QString& reason)
{
    korv::platform::Log::line(QStringLiteral("Gallery: %1 not written, %2").arg(path, reason));
    m_filesNotWritten << QStringLiteral("%1: %2").arg(path, reason);
}

cResponsiveDesign::Export cResponsiveDesign::hCreateResponsiveHTML(const QString& destination, BatchRun* results,
                                                                  const korv::gallery::PhotoRunner& runner,
                                                                  const ExistingFilesQuestion& existing)
{
    Export answer;
    m_filesNotWritten.clear();
    hInitialisePB();
    hProgressPB(0.2);
    hPhotoRatioCalc();
    mySelectedImagesNSArray = markedPhotos();
    hProgressPB(0.2);
    if (mySelectedImagesNSArray.isEmpty()) {
        showAlert(QStringLiteral("Sorry, you forgot to select photos."), QStringLiteral("Please choose the photos."));
        hStopPB();
        return answer;
    }
    korv::gallery::GalleryRead read = panelSettings();
    hProgressPB(0.2);
    if (!read.refusal.isEmpty()) {
        showAlert(QStringLiteral("Wrong value"), read.refusal);
        hStopPB();
        return answer;
    }
    GallerySettings& settings = read.settings;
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

    // A sub-folder's name held by a link or a file refuses the run before it asks or writes.
    const QString linked = korv::gallery::subFoldersRefusal(destination, kSubFolders);
    if (!linked.isEmpty()) {
        refuseFolder(linked);
        return answer;
    }
    // Nothing of an earlier gallery or of the person's own is written over unasked.
    QString folder = destination;
    const int inTheWay = existing ? int(filesInTheWay(guard, folder, settings).size()) : 0;
    const ExistingFiles choice = inTheWay > 0 ? existing(inTheWay) : ExistingFiles::Replace;
    if (choice == ExistingFiles::Cancel) {
        hStopPB();
        return answer;
    }
    if (choice == ExistingFiles::KeepBoth) {
        folder = korv::gallery::makeFolderBeside(destination);
        if (folder.isEmpty()) {
            refuseFolder(QStringLiteral("%1: no new folder can be made beside it").arg(destination));
            return answer;
        }
    }
    settings.css.galleryFolderPath = folder;

    const QString folderProblem = hCreateFolderStructure(folder);
    if (!folderProblem.isEmpty()) {
        refuseFolder(folderProblem);
        return answer;
    }
    answer.ran = true;
    answer.folder = folder;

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
            guard.claimOutput(folder + kImagesSmall + job.photoBaseName, QLatin1Char('.') + settings.thumbnailType);
        job.lightboxOutput =
            guard.claimOutput(folder + kImagesBig + job.photoBaseName, QLatin1Char('.') + settings.lightboxType);
        if (job.thumbnailOutput.isEmpty() || job.lightboxOutput.isEmpty())
            photo.refused = BatchRun::Reason::ReplacesPhoto;
        photo.thumbnailBefore = FileStamp::of(job.thumbnailOutput);
        photo.lightboxBefore = FileStamp::of(job.lightboxOutput);
        photos.push_back(photo);
    }

    korv::gallery::PageModel pages;
    pages.folder = folder;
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
                         BatchRun::diagnose(job.photoPath, thumbnail ? job.lightboxOutput : job.thumbnailOutput),
                         job.notWrittenReason);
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
        answer.notWritten = m_filesNotWritten;
        return answer;
    }

    hProgressPB(0.2);
    cCssCreate builder;
    hProgressPB(0.2);
    const QString stylesheet = folder + kCss + QStringLiteral("qvGScss.css");
    if (guard.isSource(stylesheet)) {
        fileNotWritten(stylesheet, BatchRun::describe(BatchRun::Reason::ReplacesPhoto));
    } else {
        const StylesheetWrite write = settings.galleryModel == kGridModel
                                          ? builder.hCreateCssGridMod9(settings.css, settings.columnCount)
                                          : builder.hCreateCss9(settings.css);
        if (!write.written)
            fileNotWritten(write.path, write.reason);
    }

    pages.pageName = settings.pageName;
    pages.pageCount = korv::gallery::pageCount(int(pages.photos.size()), settings.columnCount, settings.rows);
    pages.settings = settings;
    pages.addresses = korv::gallery::GalleryAddresses::fromSettings();
    const bool pageOneWritten = hCreatePages(pages, &guard);
    hProgressPB(0.2);
    // The index page leads to page 1: without it, there is nothing to lead to.
    if (pageOneWritten) {
        hCreateIndexRedirectHTML(settings.pageName, folder, &guard);
        myHTMLtoOpen = QUrl::fromLocalFile(folder + korv::gallery::pageFileName(settings.pageName, 1));
        hProgressPB(0.2);
        korv::platform::Desktop::openUrl(myHTMLtoOpen);
    } else {
        fileNotWritten(folder + QStringLiteral("index.html"), QStringLiteral("it would lead to page 1, which was not written"));
    }
    hStopPB();
    answer.notWritten = m_filesNotWritten;
    return answer;
}
