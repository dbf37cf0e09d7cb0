#include "gallery/GalleryPages.h"
#include "gallery/cResponsiveDesign.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/SafeName.h"
#include "services/BatchRun.h"
#include "services/cNSFileHandling.h"

#include <QImage>

#include <algorithm>

using korv::services::BatchRun;

bool cResponsiveDesign::writeHtmlFile(const QString& folder, const QString& name, const QString& text, BatchRun* results)
{
    const std::optional<QString> path = korv::platform::SafeName::join(folder, name);
    if (!path) {
        fileNotWritten(folder + name, BatchRun::describe(BatchRun::Reason::NoUsableName));
        return false;
    }
    if (results && results->isSource(*path)) {
        fileNotWritten(*path, BatchRun::describe(BatchRun::Reason::ReplacesPhoto));
        return false;
    }
    QString reason;
    if (!korv::platform::AtomicFile::write(*path, text.toUtf8(), &reason)) {
        fileNotWritten(*path, reason);
        return false;
    }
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
        const int end = int(std::min<qint64>(qint64(z) * perPage, model.photos.size()));
        for (; myPicCount < end; ++myPicCount) {
            const korv::gallery::PagePhoto& photo = model.photos.at(myPicCount);
            myPic = photo.thumbnailName;
            myPicUserComment = photo.captionValues.join(model.settings.captionSeparator);
        }
        strZ = QString::number(z);
        myFullHtmlPageName = korv::gallery::pageFileName(model.pageName, z);
        const bool written = writeHtmlFile(model.folder, myFullHtmlPageName, myHTMLcode, results);
        if (z == 1)
            pageOneWritten = written;
    }
    return pageOneWritten;
}

void cResponsiveDesign::hCreateIndexRedirectHTML(const QString& pageName, const QString& folder, BatchRun* results)
{
    myHTMLcode = korv::gallery::indexRedirectPage(pageName);
    writeHtmlFile(folder, QStringLiteral("index.html"), myHTMLcode, results);
}
