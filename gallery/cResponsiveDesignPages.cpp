/*
 * Writes the gallery's HTML pages, and the index page that leads to page 1, into the held folder.
 * hCreatePages builds each page from the model and passes it to writeHtmlFile. writeHtmlFile
 * refuses a name that cannot be joined or that would replace a source photo, writes the file
 * atomically below the folder, and records the path. Only page 1's result is returned, because the
 * index page is written only when page 1 was.
 */
#include "gallery/GalleryPages.h"
#include "gallery/cResponsiveDesign.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/SafeName.h"
#include "services/BatchRun.h"
#include "services/cNSFileHandling.h"

#include <QImage>

#include <algorithm>

using korv::platform::HeldFolder;
using korv::services::BatchRun;

bool cResponsiveDesign::writeHtmlFile(const HeldFolder& folder, const QString& name, const QString& text,
                                      BatchRun* results)
{
    const QString spelled = folder.path() + QLatin1Char('/');
    const std::optional<QString> path = korv::platform::SafeName::join(spelled, name);
    if (!path) {
        fileNotWritten(spelled + name, BatchRun::describe(BatchRun::Reason::NoUsableName));
        return false;
    }
    // With no results given, there is no list of source photos to check against.
    if (results && results->isSource(*path)) {
        fileNotWritten(*path, BatchRun::describe(BatchRun::Reason::ReplacesPhoto));
        return false;
    }
    QString reason;
    if (!korv::platform::AtomicFile::writeBelow(folder, *path, text.toUtf8(), &reason)) {
        fileNotWritten(*path, reason);
        return false;
    }
    // The run later compares these paths with the files in the way to say which files it replaced.
    m_filesWritten << *path;
    // The icon goes by path: only while the path still leads to the page written.
    if (folder.isStillAtPath())
        cNSFileHandling().hAddIconToFile(*path, QImage(QStringLiteral(":/gallery/Korvalume_HTMLicon.png")));
    return true;
}

bool cResponsiveDesign::hCreatePages(const korv::gallery::PageModel& model, BatchRun* results)
{
    const int perPage = korv::gallery::photosPerPage(model.settings);
    bool pageOneWritten = false;
    myPicCount = 0;
    myFontFamilyChoice = korv::gallery::webFontLink(model.addresses, model.settings.css.fontFamilyName);
    for (z = 1; z <= model.pageCount; ++z) {
        hProgressPB(0.2);
        myHTMLcode = korv::gallery::galleryPage(model, z);
        // For example, with 12 photos per page and 30 photos, page 3 ends at min(36, 30) = 30;
        // qint64 keeps z * perPage from overflowing.
        const int end = int(std::min<qint64>(qint64(z) * perPage, model.photos.size()));
        // myPicCount carries over from the previous page, so each photo is visited once across all
        // pages.
        for (; myPicCount < end; ++myPicCount) {
            const korv::gallery::PagePhoto& photo = model.photos.at(myPicCount);
            myPic = photo.thumbnailName;
            myPicUserComment = photo.captionValues.join(model.settings.captionSeparator);
        }
        strZ = QString::number(z);
        myFullHtmlPageName = korv::gallery::pageFileName(model.pageName, z);
        const bool written = writeHtmlFile(model.folder, myFullHtmlPageName, myHTMLcode, results);
        // A later page's failure only shows through fileNotWritten.
        if (z == 1)
            pageOneWritten = written;
    }
    return pageOneWritten;
}

void cResponsiveDesign::hCreateIndexRedirectHTML(const QString& pageName, const HeldFolder& folder, BatchRun* results)
{
    myHTMLcode = korv::gallery::indexRedirectPage(pageName);
    writeHtmlFile(folder, QStringLiteral("index.html"), myHTMLcode, results);
}
