// A sub-folder of the gallery swapped for a link after the folders were made: every write of
// the gallery into it is refused with its reason, and the folder the link leads to stays as it
// was.
#include "gallery/GalleryAssets.h"
#include "gallery/GalleryFolder.h"
#include "gallery/cCssCreate.h"
#include "gallery/cResponsiveDesign.h"
#include "support/Fixtures.h"
#include "support/LinkTraps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using korv::gallery::CssArguments;
using korv::gallery::GalleryImageJob;
using korv::gallery::GallerySettings;
using korv::platform::HeldFolder;
using korv::test::treeListing;

namespace {

// A fatal ASSERT here returns only from this helper, not from the test. WriteOnly replaces any
// earlier content.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A photo's thumbnail and lightbox image into the gallery folder, as the export claims them.
GalleryImageJob imagesOf(const QString& photo, const QString& folder)
{
    // Small sizes and png for both outputs, matching the .png output paths set on the job below.
    GallerySettings settings;
    settings.css.galleryFolderPath = folder;
    settings.css.thumbnailHeight = 60;
    settings.lightboxWidth = 200;
    settings.thumbnailType = "png";
    settings.lightboxType = "png";
    GalleryImageJob job;
    job.galleryFolder = HeldFolder(folder);
    job.photoPath = photo;
    job.photoFileName = "photo.jpg";
    job.photoBaseName = "photo";
    job.thumbnailOutput = folder + "QVimages_s/photo.png";
    job.lightboxOutput = folder + "QVimages_b/photo.png";
    // Scales the photo into both outputs. The job then tells which were written and why one was
    // not.
    cResponsiveDesign::hScaleImageMaxValueHTML(settings, job);
    return job;
}

TEST(GallerySubFolderLinks, AWriteIntoASubFolderSwappedForALinkIsRefusedAndLeavesItsTargetAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.path() + "/photo.jpg";
    korv::test::makeCameraJpeg(photo, 600, 400);
    const QString assets = dir.path() + "/assets/";
    ASSERT_TRUE(QDir().mkpath(assets));
    writeFile(assets + "close.png", "close");
    writeFile(assets + "jquery.lightbox.js", "lightbox();\n");

    // Each case names the one sub-folder its write goes into, so only that folder is swapped for a
    // link.
    struct Case {
        const char* name;
        QString subFolder;
        // Writes into the gallery folder; the reason it gave for what it did not write.
        std::function<QString(const QString& folder)> write;
    };
    const QList<Case> cases{
        {"float stylesheet", "QVcss",
         [](const QString& folder) {
             CssArguments arguments;
             arguments.galleryFolderPath = folder;
             // An empty result means the stylesheet was written, which makes the reason check
             // below fail.
             const StylesheetWrite write = cCssCreate(HeldFolder(folder)).hCreateCss9(arguments);
             return write.written ? QString() : write.reason;
         }},
        {"grid stylesheet", "QVcss",
         [](const QString& folder) {
             CssArguments arguments;
             arguments.galleryFolderPath = folder;
             const StylesheetWrite write = cCssCreate(HeldFolder(folder)).hCreateCssGridMod9(arguments, 3);
             return write.written ? QString() : write.reason;
         }},
        {"lightbox files", "QVlmlightbox",
         [&assets](const QString& folder) {
             QStringList notWritten;
             korv::gallery::copyAbsentFiles(assets, HeldFolder(folder), folder + "QVlmlightbox/", &notWritten);
             // Two entries means both assets were refused, and the first carries the reason. Any
             // other count gives an empty text, which fails the check.
             return notWritten.size() == 2 ? notWritten.first() : QString();
         }},
        {"thumbnail", "QVimages_s",
         [&photo](const QString& folder) {
             const GalleryImageJob job = imagesOf(photo, folder);
             return job.thumbnailWritten ? QString() : job.notWrittenReason;
         }},
        {"lightbox image", "QVimages_b",
         [&photo](const QString& folder) {
             const GalleryImageJob job = imagesOf(photo, folder);
             // The thumbnail folder is still a real folder here, so the thumbnail must be written
             // first. Only then is notWrittenReason the lightbox image's.
             return job.thumbnailWritten && !job.lightboxWritten ? job.notWrittenReason : QString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root, e.g. "float stylesheet" becomes <tmp>/float-stylesheet, so
        // no two cases share a folder.
        const QString root = dir.path() + "/" + QString::fromLatin1(c.name).replace(' ', '-');
        const QString folder = root + "/gallery/";
        const QString outside = root + "/outside";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(outside));
        // makeSubFolders returns what it could not make. Empty means all four exist before one is
        // swapped.
        ASSERT_TRUE(
            korv::gallery::makeSubFolders(HeldFolder(folder), {"QVimages_b/", "QVimages_s/", "QVcss/", "QVlmlightbox/"})
                .isEmpty());
        // The person's own files at the names the gallery writes.
        for (const char* name : {"qvGScss.css", "photo.png", "close.png"})
            writeFile(outside + "/" + name, QByteArray("mine: ") + name);
        // The sub-folder is replaced by a link to outside only after the gallery folder and its
        // sub-folders were made. The files written there carry the names the writes use, so a
        // write that followed the link would change one of them.
        ASSERT_TRUE(QDir(folder).rmdir(c.subFolder));
        ASSERT_TRUE(QFile::link(outside, folder + c.subFolder));
        // The listing taken now is compared after the write. Both are joined into one text so that
        // a mismatch prints both trees.
        const QStringList before = treeListing(outside);

        const QString reason = c.write(folder);
        // The reason must name the linked path itself, not only say that writing failed.
        EXPECT_TRUE(reason.contains(folder + c.subFolder + " is a link, not a folder")) << reason.toStdString();
        EXPECT_EQ(treeListing(outside).join('\n').toStdString(), before.join('\n').toStdString());
    }
}

}  // namespace

namespace {

// The names beside dest already taken: dest_2 by a folder and dest_3 by a dangling link.
TEST(GallerySubFolderLinks, KeepBothTakesTheFirstFreeNameBesideAndNeverAFolderSwappedInThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dest = dir.path() + "/dest/";
    ASSERT_TRUE(QDir().mkpath(dest));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/dest_2"));
    // A dangling link holds a name as much as a folder does.
    ASSERT_TRUE(QFile::link(dir.path() + "/nowhere", dir.path() + "/dest_3"));
    // Numbering begins at _2 and skips every name held by anything, so the answer is dest_4.
    // freeFolderBeside only names the folder; it creates nothing.
    const QString beside = korv::gallery::freeFolderBeside(dest);
    EXPECT_EQ(beside, dir.path() + "/dest_4/");
    EXPECT_FALSE(QFileInfo::exists(beside));

    QString reason;
    // makeOwnFolder creates the folder and holds it open. isStillAtPath confirms the held folder
    // is the one at the path.
    const HeldFolder made = korv::gallery::makeOwnFolder(beside, &reason);
    EXPECT_TRUE(made.isOpen()) << reason.toStdString();
    EXPECT_TRUE(made.isStillAtPath());
    // Taken since the question named it: refused, nothing followed.
    const QStringList before = treeListing(dir.path());
    // dest_3 is held by the link, as a name taken after freeFolderBeside answered would be. It is
    // refused with that reason, and the unchanged listing shows that nothing was made at the
    // link's target.
    const HeldFolder taken = korv::gallery::makeOwnFolder(dir.path() + "/dest_3/", &reason);
    EXPECT_FALSE(taken.isOpen());
    EXPECT_EQ(reason, "another program took the name meanwhile");
    EXPECT_EQ(treeListing(dir.path()), before);
}

}  // namespace
