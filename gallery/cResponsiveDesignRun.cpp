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
#include "platform/ui/RunLoop.h"
#include "services/BatchRun.h"
#include "services/cNSFileHandling.h"
#include "services/cNSStringHandling.h"
#include "services/mMeta.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

using korv::gallery::GalleryImageJob;
using korv::gallery::GallerySettings;
using korv::platform::AtomicFile;
using korv::platform::HeldFolder;
using korv::services::BatchRun;
using korv::services::FileStamp;

namespace {

// The layout of the pane's design 2.
constexpr int kGridModel = 2;
// The share of the bar that the photos move, whatever their number.
constexpr double kPhotosShare = 98.0;
// How often the window answers while the run works on its thread: seconds, and photos named.
constexpr double kAnswerEvery = 0.01;
constexpr size_t kNamedBetweenAnswers = 50;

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
// what stood at them before, and its caption with the last IPTC value it read.
struct RunPhoto {
    GalleryImageJob job;
    QStringList captionValues;
    QString lastIptcValue;
    std::optional<BatchRun::Reason> refused;
    FileStamp thumbnailBefore;
    FileStamp lightboxBefore;
    // The photo's file as its work found it before reading it (BatchRun::diagnose).
    std::optional<korv::platform::FileIdentity> photoFound;
};

// The chosen folder, made when missing, held as given (a link to a folder is where the person
// pointed); holds nothing, with the reason, when it is not a folder.
HeldFolder holdChosenFolder(const QString& destination, QString* problem)
{
    cNSFileHandling().hCreateDirectory(destination);
    const HeldFolder held(destination);
    if (!held.isOpen())
        *problem = QStringLiteral("%1: %2").arg(destination + kImagesBig, whyNoFolder(destination));
    return held;
}

// Which files of the folder the run wrote over: "Replaced in <folder>: <names>.", the pages and
// the index page first, at most a few named.
QString replacedNote(const QString& folder, const QStringList& replaced)
{
    constexpr qsizetype kNamed = 10;
    QStringList names;
    for (const QString& path : replaced)
        names << path.mid(folder.size());
    std::stable_partition(names.begin(), names.end(),
                          [](const QString& name) { return !name.contains(QLatin1Char('/')); });
    QString named = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed)
        named += QStringLiteral(" and %1 more").arg(names.size() - kNamed);
    return QStringLiteral("Replaced in %1: %2.").arg(folder, named);
}

// The images of photos that are not in the gallery, as its other image did not come: they lie
// in the folder all the same.
QString strayImagesNote(const QString& folder, const QStringList& strays)
{
    constexpr qsizetype kNamed = 10;
    QStringList names;
    for (const QString& path : strays)
        names << path.mid(folder.size());
    QString named = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed)
        named += QStringLiteral(" and %1 more").arg(names.size() - kNamed);
    return strays.size() == 1
               ? QStringLiteral("Written in %1 for a photo that is not in the gallery: %2.").arg(folder, named)
               : QStringLiteral("Written in %1 for photos that are not in the gallery: %2.").arg(folder, named);
}

// Names joined as a person lists them: "a", "a and b", "a, b and c".
QString listed(const QStringList& items)
{
    if (items.size() < 2)
        return items.value(0);
    return QStringLiteral("%1 and %2").arg(items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last());
}

QString counted(qsizetype count, const QString& one, const QString& many)
{
    return count == 1 ? one : many.arg(count);
}

// What the folder holds of what a gallery writes, as this run found it at its end: what an
// earlier gallery left there (the index page and the other pages, each told a gallery's by how
// it begins, the stylesheets and the pictures in the gallery's own folders; the pictures this
// run wrote are not among them), and the ".html" files beside them that are no gallery's.
struct FolderHoldings {
    QString gallery;
    QString others;
};

FolderHoldings folderHoldings(const HeldFolder& held, const QString& folder, const QStringList& strays)
{
    QSet<QString> ownPictures;
    for (const QString& path : strays)
        ownPictures.insert(path.mid(folder.size()));
    bool index = false;
    qsizetype pages = 0;
    QStringList others;
    QStringList stylesheets;
    qsizetype pictures = 0;
    for (const QString& name : korv::gallery::galleryFilesIn(held, {kCss, kImagesBig, kImagesSmall})) {
        if (name.startsWith(kCss)) {
            stylesheets << name;
        } else if (name.startsWith(kImagesBig) || name.startsWith(kImagesSmall)) {
            pictures += ownPictures.contains(name) ? 0 : 1;
        } else {
            const QByteArray head = korv::gallery::headOfFileIn(held, name, korv::gallery::kPageHeadBytes);
            if (name == QLatin1String("index.html") && korv::gallery::isGalleryIndex(head))
                index = true;
            else if (korv::gallery::isGalleryPage(head))
                ++pages;
            else
                others << name;
        }
    }
    QStringList parts;
    if (index)
        parts << QStringLiteral("index.html");
    if (pages > 0)
        parts << counted(pages, QStringLiteral("1 page"), QStringLiteral("%1 pages"));
    if (!stylesheets.isEmpty())
        parts << (stylesheets.size() > 1 ? QStringLiteral("%1 stylesheets in %2").arg(stylesheets.size()).arg(kCss)
                  : parts.isEmpty()      ? QStringLiteral("stylesheet %1").arg(stylesheets.first())
                                         : QStringLiteral("the stylesheet %1").arg(stylesheets.first()));
    if (pictures > 0)
        parts << counted(pictures, QStringLiteral("1 picture"), QStringLiteral("%1 pictures"))
                     + QStringLiteral(" in %1 and %2").arg(kImagesBig, kImagesSmall);
    FolderHoldings holdings;
    if (!parts.isEmpty())
        holdings.gallery = QStringLiteral("the earlier gallery's ") + listed(parts);
    constexpr qsizetype kNamed = 3;
    if (others.size() == 1) {
        holdings.others = QStringLiteral("%1, which is not a gallery's page").arg(others.first());
    } else if (others.size() > kNamed) {
        holdings.others = QStringLiteral("%1 and %2 more .html files, which are not a gallery's pages")
                              .arg(others.mid(0, kNamed).join(QStringLiteral(", ")))
                              .arg(others.size() - kNamed);
    } else if (!others.isEmpty()) {
        holdings.others = QStringLiteral("%1, which are not a gallery's pages").arg(listed(others));
    }
    return holdings;
}

}  // namespace

QString cResponsiveDesign::withoutPhotosLine(const QString& folder, const HeldFolder& held,
                                             const QStringList& strays) const
{
    const QString nothing = QStringLiteral("no photo went into the gallery, so no page and no stylesheet were written");
    const FolderHoldings holdings = folderHoldings(held, folder, strays);
    if (holdings.gallery.isEmpty() && holdings.others.isEmpty())
        return QStringLiteral("%1; of the gallery, %2 holds only its folders %3 and the lightbox's files in %4")
            .arg(nothing, folder, QStringList{kCss, kImagesBig, kImagesSmall, kLightbox}.join(QStringLiteral(", ")),
                 kLightbox);
    QStringList wrote;
    if (!m_foldersMade.isEmpty()) {
        QStringList made = m_foldersMade;
        made.sort();
        wrote << (made.size() == 1 ? QStringLiteral("the folder %1") : QStringLiteral("the folders %1")).arg(listed(made));
    }
    if (!m_lightboxFilesWritten.isEmpty())
        wrote << counted(m_lightboxFilesWritten.size(), QStringLiteral("1 of the lightbox's files"),
                         QStringLiteral("%1 of the lightbox's files"))
                     + QStringLiteral(" in %1").arg(kLightbox);
    QStringList holds;
    if (!holdings.gallery.isEmpty())
        holds << holdings.gallery;
    if (!holdings.others.isEmpty())
        holds << holdings.others;
    return QStringLiteral("%1; %2 holds %3, untouched; this run %4")
        .arg(nothing, folder, holds.join(QStringLiteral(", and ")),
             wrote.isEmpty() ? QStringLiteral("wrote nothing there") : QStringLiteral("added only ") + listed(wrote));
}

QString cResponsiveDesign::hCreateFolderStructure(const HeldFolder& folder)
{
    m_foldersMade.clear();
    m_lightboxFilesWritten.clear();
    const QString refusal = korv::gallery::makeSubFolders(folder, kSubFolders, &m_foldersMade);
    if (!refusal.isEmpty())
        return refusal;
    const QString spelled = folder.path() + QLatin1Char('/');
    korv::gallery::copyAbsentFiles(korv::gallery::kLightboxAssets, folder, spelled + kLightbox, &m_filesNotWritten,
                                   &m_lightboxFilesWritten);
    // Icons go by path: only while the path leads to the folder held.
    if (folder.isStillAtPath()) {
        cNSFileHandling files;
        const QImage subFolderIcon(QStringLiteral(":/gallery/Korvalume_folderIcon2.png"));
        for (const QString& name : kSubFolders)
            files.hAddIconToFile(spelled + name, subFolderIcon);
        files.hAddIconToFile(spelled, QImage(QStringLiteral(":/gallery/Korvalume_folderIcon.png")));
    }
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

bool cResponsiveDesign::refusePageNames(const HeldFolder& folder, const QString& pageName, int pageCount)
{
    const QString tooLong = korv::gallery::pageNamesRefusal(folder, pageName, pageCount);
    if (tooLong.isEmpty())
        return false;
    korv::platform::Log::line(QStringLiteral("Gallery: %1").arg(tooLong));
    showAlert(QStringLiteral("Wrong value"), tooLong);
    hStopPB();
    return true;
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
    m_filesWritten.clear();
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

    // The chosen folder is held from here on: what the run looks at and writes is in it.
    QString problem;
    HeldFolder held = holdChosenFolder(destination, &problem);
    if (!held.isOpen()) {
        refuseFolder(problem);
        return answer;
    }
    // A sub-folder's name held by a link or a file refuses the run before it asks or writes.
    const QString linked = korv::gallery::subFoldersRefusal(held, kSubFolders);
    if (!linked.isEmpty()) {
        refuseFolder(linked);
        return answer;
    }
    // So does a page name too long for the folder's file names, which would fail the pages only
    // after every photo's pictures were written.
    const int mostPages =
        korv::gallery::pageCount(int(mySelectedImagesNSArray.size()), settings.columnCount, settings.rows);
    if (refusePageNames(held, settings.pageName, mostPages))
        return answer;
    // Nothing of an earlier gallery or of the person's own is written over unasked.
    QString folder = destination;
    const QStringList inTheWay = existing ? filesInTheWay(guard, folder, settings) : QStringList();
    const QString beside = inTheWay.isEmpty() ? QString() : korv::gallery::freeFolderBeside(destination);
    const ExistingFiles choice = inTheWay.isEmpty() ? ExistingFiles::Replace : existing(int(inTheWay.size()), beside);
    if (choice == ExistingFiles::Cancel) {
        hStopPB();
        return answer;
    }
    if (choice == ExistingFiles::KeepBoth) {
        // The folder the question named, or none.
        if (beside.isEmpty()) {
            refuseFolder(QStringLiteral("%1: no new folder can be made beside it").arg(destination));
            return answer;
        }
        held = korv::gallery::makeOwnFolder(beside, &problem);
        if (!held.isOpen()) {
            refuseFolder(QStringLiteral("%1: %2").arg(beside, problem));
            return answer;
        }
        // The new folder may lie on another file system (the destination a mount point).
        if (refusePageNames(held, settings.pageName, mostPages))
            return answer;
        folder = beside;
    }
    settings.css.galleryFolderPath = folder;
    if (!settings.pageNameNotice.isEmpty())
        guard.note(settings.pageNameNotice);

    // Made off the window's thread, which keeps answering: each of the lightbox's files is flushed
    // to disk before the next.
    std::future<QString> made = std::async(std::launch::async, [this, &held] { return hCreateFolderStructure(held); });
    while (made.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        korv::platform::RunLoop::spin(kAnswerEvery);
    const QString folderProblem = made.get();
    if (!folderProblem.isEmpty()) {
        refuseFolder(folderProblem);
        return answer;
    }
    answer.ran = true;
    answer.folder = folder;

    // Names in list order, before any photo is worked: the names go to the photos in that order
    // whatever finishes first.
    const bool captions = settings.showMetaData == 1;
    std::vector<RunPhoto> photos;
    photos.reserve(size_t(mySelectedImagesNSArray.size()));
    for (const QStringList& pair : std::as_const(mySelectedImagesNSArray)) {
        RunPhoto photo;
        GalleryImageJob& job = photo.job;
        job.galleryFolder = held;
        job.photoPath = pair.last();
        job.photoFileName = QFileInfo(job.photoPath).fileName();
        job.photoBaseName = cNSStringHandling::deletingPathExtension(job.photoFileName);
        job.thumbnailOutput =
            guard.claimOutput(folder + kImagesSmall + job.photoBaseName, QLatin1Char('.') + settings.thumbnailType);
        job.lightboxOutput =
            guard.claimOutput(folder + kImagesBig + job.photoBaseName, QLatin1Char('.') + settings.lightboxType);
        if (job.thumbnailOutput.isEmpty() || job.lightboxOutput.isEmpty())
            photo.refused = BatchRun::Reason::ReplacesPhoto;
        photo.thumbnailBefore = korv::gallery::stampBelow(held, job.thumbnailOutput);
        photo.lightboxBefore = korv::gallery::stampBelow(held, job.lightboxOutput);
        photos.push_back(photo);
        // A thousand photos' names take a while: the window answers meanwhile.
        if (photos.size() % kNamedBetweenAnswers == 0)
            korv::platform::RunLoop::spin(0);
    }

    // Images written for photos that did not get both of theirs.
    QStringList strays;
    korv::gallery::PageModel pages;
    pages.folder = held;
    const double step = kPhotosShare / double(photos.size());
    korv::gallery::PhotoBatch batch;
    for (const RunPhoto& photo : photos)
        batch.photos << photo.job.photoPath;
    const int lightboxSize = settings.lightboxSize();
    batch.workingBytes = [&photos, lightboxSize](int index) {
        const RunPhoto& photo = photos[size_t(index)];
        return photo.refused ? 0 : korv::gallery::galleryWorkingBytes(photo.job.photoPath, lightboxSize);
    };
    // The caption is read beside the images, off the window's thread: reading every photo's
    // metadata first would hold the window up for as long.
    batch.work = [&photos, &settings, captions](int index) {
        RunPhoto& photo = photos[size_t(index)];
        if (photo.refused)
            return;
        photo.photoFound = BatchRun::photoIdentity(photo.job.photoPath);
        if (captions) {
            mMeta meta;
            photo.captionValues = korv::gallery::captionValuesOf(settings.captionKeys, photo.job.photoPath,
                                                                 photo.job.photoFileName, meta, photo.lastIptcValue);
        }
        hScaleImageMaxValueHTML(settings, photo.job);
    };
    batch.finished = [&](int index) {
        RunPhoto& photo = photos[size_t(index)];
        GalleryImageJob& job = photo.job;
        advanceCollectedPB(step);
        myScaleType = job.myScaleType;
        myImgToHandleNSStr = job.myImgToHandleNSStr;
        if (!photo.lastIptcValue.isNull())
            myIPTCValue = photo.lastIptcValue;
        if (photo.refused) {
            guard.failed(job.photoPath, *photo.refused);
            return;
        }
        // Each claim is confirmed from the held folder, or given back for later photos.
        const bool thumbnail = guard.confirmOutput(job.thumbnailOutput, photo.thumbnailBefore,
                                                   korv::gallery::stampBelow(held, job.thumbnailOutput))
                               && job.thumbnailWritten;
        const bool lightbox = guard.confirmOutput(job.lightboxOutput, photo.lightboxBefore,
                                                  korv::gallery::stampBelow(held, job.lightboxOutput))
                              && job.lightboxWritten;
        if (!thumbnail || !lightbox) {
            if (thumbnail || lightbox)
                strays << (thumbnail ? job.thumbnailOutput : job.lightboxOutput);
            if (job.tooLarge)
                guard.failed(job.photoPath, BatchRun::Reason::ResultTooLarge,
                             BatchRun::sizeDetail(job.tooLarge->width, job.tooLarge->height));
            else
                guard.failed(job.photoPath,
                             BatchRun::diagnose(job.photoPath, thumbnail ? job.lightboxOutput : job.thumbnailOutput,
                                                photo.photoFound),
                             job.notWrittenReason);
            return;
        }
        guard.succeeded();
        m_filesWritten << job.thumbnailOutput << job.lightboxOutput;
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

    if (pages.photos.isEmpty()) {
        korv::platform::Log::line(QStringLiteral("Gallery: no photo came through, no page written"));
        if (!strays.isEmpty())
            guard.note(strayImagesNote(folder, strays));
        hStopPB();
        answer.withoutPhotos = withoutPhotosLine(folder, held, strays);
        answer.notWritten = m_filesNotWritten;
        return answer;
    }

    hProgressPB(0.2);
    cCssCreate builder(held);
    hProgressPB(0.2);
    const QString stylesheet = folder + kCss + QStringLiteral("qvGScss.css");
    if (guard.isSource(stylesheet)) {
        fileNotWritten(stylesheet, BatchRun::describe(BatchRun::Reason::ReplacesPhoto));
    } else {
        const StylesheetWrite write = settings.galleryModel == kGridModel
                                          ? builder.hCreateCssGridMod9(settings.css, settings.columnCount)
                                          : builder.hCreateCss9(settings.css);
        if (write.written)
            m_filesWritten << write.path;
        else
            fileNotWritten(write.path, write.reason);
    }

    pages.pageName = settings.pageName;
    pages.pageCount = korv::gallery::pageCount(int(pages.photos.size()), settings.columnCount, settings.rows);
    pages.settings = settings;
    pages.addresses = korv::gallery::GalleryAddresses::fromSettings();
    const bool pageOneWritten = hCreatePages(pages, &guard);
    hProgressPB(0.2);
    // The index page leads to page 1: without it, there is nothing to lead to.
    if (pageOneWritten)
        hCreateIndexRedirectHTML(settings.pageName, held, &guard);
    else
        fileNotWritten(folder + QStringLiteral("index.html"),
                       QStringLiteral("it would lead to page 1, which was not written"));

    if (!strays.isEmpty())
        guard.note(strayImagesNote(folder, strays));
    if (choice == ExistingFiles::Replace) {
        const QSet<QString> written(m_filesWritten.cbegin(), m_filesWritten.cend());
        QStringList replaced;
        for (const QString& path : inTheWay)
            if (written.contains(path))
                replaced << path;
        if (!replaced.isEmpty())
            guard.note(replacedNote(folder, replaced));
    }
    // The folder moved or swapped for a link during the run: the gallery is where the folder went.
    bool there = true;
    if (!held.isStillAtPath()) {
        const QString now = held.currentPath();
        there = !now.isEmpty();
        if (there) {
            answer.folder = now + QLatin1Char('/');
            guard.note(QStringLiteral("The folder %1 was moved to %2 during the run; the gallery is there.")
                           .arg(folder, answer.folder));
        } else {
            guard.note(QStringLiteral("The folder %1 was removed during the run.").arg(folder));
        }
    }
    if (pageOneWritten && there) {
        myHTMLtoOpen = QUrl::fromLocalFile(answer.folder + korv::gallery::pageFileName(settings.pageName, 1));
        hProgressPB(0.2);
        korv::platform::Desktop::openUrl(myHTMLtoOpen);
    }
    hStopPB();
    answer.notWritten = m_filesNotWritten;
    return answer;
}
