// A photo's two images, the captions, and the lightbox's files, read back with ImageMagick and
// exiftool.
#include "gallery/GalleryAssets.h"
#include "gallery/GalleryCaptions.h"
#include "gallery/cResponsiveDesign.h"
#include "platform/paths/AppFolders.h"
#include "services/mMeta.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

using korv::gallery::GalleryImageJob;
using korv::gallery::GallerySettings;
using korv::test::identify;
using korv::test::pixelAt;

namespace {

// Red, green, blue and yellow quadrants: "r,g,b" of a pixel, near enough for a JPEG.
QString colourAt(const QString& path, int x, int y)
{
    // pixelAt gives a comma-separated pixel string; with fewer than three parts the result is
    // empty, so the comparison fails instead of indexing past the list.
    const QStringList rgba = pixelAt(path, x, y).split(',');
    if (rgba.size() < 3)
        return {};
    // Each channel reads "1" above 160, "0" below 90 and "?" between, so JPEG drift is ignored.
    // For example "250,30,20" gives "100" (red) and "240,235,10" gives "110" (yellow).
    const auto level = [](const QString& c) {
        return c.toInt() > 160 ? QStringLiteral("1") : c.toInt() < 90 ? QStringLiteral("0") : QStringLiteral("?");
    };
    return level(rgba[0]) + level(rgba[1]) + level(rgba[2]);
}

// Each test starts from a fresh temporary folder, a gallery folder with its QVimages_s and
// QVimages_b subfolders for thumbnails and lightbox images, and PNG settings with white wells that
// single tests then change.
class GalleryImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any path under an unusable temporary folder is
        // built.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + "/gallery/";
        ASSERT_TRUE(QDir().mkpath(folder + "QVimages_s"));
        ASSERT_TRUE(QDir().mkpath(folder + "QVimages_b"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/photos"));
        settings.css.galleryFolderPath = folder;
        settings.css.thumbnailAction = 0;
        settings.css.thumbnailWidth = 90;
        settings.css.thumbnailHeight = 60;
        settings.lightboxWidth = 200;
        settings.thumbnailType = "png";
        settings.lightboxType = "png";
        settings.thumbnailQuality = "8";
        settings.lightboxQuality = "8";
        settings.thumbnailFrameWell = QColor(255, 255, 255);
        settings.lightboxFrameWell = QColor(255, 255, 255);
    }
    // Writes a synthetic camera JPEG under photos/ with the given size and orientation tag. A
    // second call with the same name overwrites the earlier file.
    QString photo(const QString& name, int width, int height, int orientation = 1)
    {
        const QString path = dir.path() + "/photos/" + name;
        korv::test::makeCameraJpeg(path, width, height, orientation);
        return path;
    }
    // Output names come from claimedBase, not from the photo's own name, so two photos sharing a
    // file name can be sent to different outputs. The extension follows the settings' type at the
    // moment of the call.
    GalleryImageJob job(const QString& path, const QString& claimedBase) const
    {
        GalleryImageJob j;
        j.galleryFolder = korv::platform::HeldFolder(folder);
        j.photoPath = path;
        j.photoFileName = QFileInfo(path).fileName();
        j.photoBaseName = QFileInfo(path).completeBaseName();
        j.thumbnailOutput = folder + "QVimages_s/" + claimedBase + "." + settings.thumbnailType;
        j.lightboxOutput = folder + "QVimages_b/" + claimedBase + "." + settings.lightboxType;
        return j;
    }
    // Hidden entries are listed too. Every test expects this to be empty after a conversion, so
    // each run must remove its own temporaries, even when it fails.
    QStringList scratchLeft() const
    {
        return QDir(korv::platform::AppFolders::scratchFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString folder;
    GallerySettings settings;
};

// Traced sizes for a 600 × 400 photo: filling a 90 × 60 box scales by 60/400 to 90 × 60; with no
// width the height 90 gives 600·90/400 = 135, so 135 × 90. The lightbox's longer side of 200 gives
// 400·200/600 ≈ 133, so 200 × 133. Upright at orientation 6 the photo is 400 × 600, giving 40 × 60
// and 133 × 200.
TEST_F(GalleryImages, ThumbnailsFillTheirBoxOrLimitTheHeightAndLightboxesSetTheLongerSide)
{
    struct Case {
        const char* name;
        int orientation;
        int action;
        int boxWidth;
        int boxHeight;
        int position;
        int frame;
        QString thumbnailSize;
        QString thumbnailTopLeft;  // "rgb" levels, 1 full, 0 none
        QString lightboxSize;
    };
    const QList<Case> cases{
        // 600 × 400 filled to a height of 60 and cut to 90 × 60 from the top left: red.
        {"crop top left", 1, 0, 90, 60, 0, 0, "90x60", "100", "200x133"},
        // Cut from the bottom right: its own bottom-right corner is yellow.
        {"crop bottom right", 1, 0, 90, 60, 8, 0, "90x60", "100", "200x133"},
        // No width: no cut; the shorter side becomes the larger box side.
        {"no width", 1, 0, 0, 90, 4, 0, "135x90", "100", "200x133"},
        // Fit: the height limited to the box's height.
        {"fit", 1, 1, 90, 60, 0, 0, "90x60", "100", "200x133"},
        // A frame of 4 in the well's white runs along every edge.
        {"frame", 1, 0, 90, 60, 0, 4, "90x60", "111", "200x133"},
        // Turned by its orientation first: upright, the top left is the stored bottom left, blue.
        {"upright", 6, 1, 90, 60, 0, 0, "40x60", "001", "133x200"},
    };
    // Every case sets all five varying fields, so nothing from the previous case leaks into the
    // next.
    for (const Case& c : cases) {
        settings.css.thumbnailAction = c.action;
        settings.css.thumbnailWidth = c.boxWidth;
        settings.css.thumbnailHeight = c.boxHeight;
        settings.thumbnailCropPosition = c.position;
        settings.thumbnailFrameWidth = c.frame;
        // The file is named by orientation, so cases sharing an orientation rewrite the same
        // photo.
        const QString path = photo(QStringLiteral("o%1.jpg").arg(c.orientation), 600, 400, c.orientation);
        GalleryImageJob j = job(path, "p");
        cResponsiveDesign::hScaleImageMaxValueHTML(settings, j);
        EXPECT_TRUE(j.thumbnailWritten && j.lightboxWritten) << c.name;
        EXPECT_EQ(identify(j.thumbnailOutput, "%wx%h"), c.thumbnailSize) << c.name;
        EXPECT_EQ(identify(j.lightboxOutput, "%wx%h"), c.lightboxSize) << c.name;
        // The position decides which quadrant the cut's corner shows.
        const QString corner = c.position == 8 ? colourAt(j.thumbnailOutput, 89, 59) : colourAt(j.thumbnailOutput, 0, 0);
        EXPECT_EQ(corner, c.position == 8 ? "110" : c.thumbnailTopLeft) << c.name;
        // Without a frame the corner must not be white, so white appears only when a frame is
        // asked for.
        if (c.frame == 0) {
            EXPECT_NE(colourAt(j.thumbnailOutput, 0, 0), "111") << c.name;
        }
        EXPECT_EQ(j.myScaleType, 5) << c.name;
        // Only the claimed name may appear in the folder: no copy of the source photo and no
        // intermediate file.
        EXPECT_EQ(QDir(folder + "QVimages_s").entryList(QDir::Files), QStringList{"p.png"}) << c.name;
        EXPECT_TRUE(scratchLeft().isEmpty()) << c.name << ": " << scratchLeft().join(' ').toStdString();
        // The outputs are removed so the next case's folder listing sees only its own file.
        QFile::remove(j.thumbnailOutput);
        QFile::remove(j.lightboxOutput);
    }
}

// A source with an upper-case .JPG extension and a jpeg output type must give exactly one file per
// folder, really in JPEG format, while the source photo stays where it was.
TEST_F(GalleryImages, AnUpperCaseExtensionLeavesOnlyTheConvertedFile)
{
    settings.thumbnailType = "jpeg";
    settings.lightboxType = "jpeg";
    const QString path = photo("IMG_1.JPG", 600, 400);
    GalleryImageJob j = job(path, "IMG_1");
    cResponsiveDesign::hScaleImageMaxValueHTML(settings, j);
    EXPECT_EQ(QDir(folder + "QVimages_s").entryList(QDir::Files), QStringList{"IMG_1.jpeg"});
    EXPECT_EQ(QDir(folder + "QVimages_b").entryList(QDir::Files), QStringList{"IMG_1.jpeg"});
    EXPECT_EQ(identify(folder + "QVimages_s/IMG_1.jpeg", "%m"), "JPEG");
    EXPECT_TRUE(QFileInfo::exists(path));
}

// Two photos of one name at work together: each writes its own claimed names, from its own
// picture.
TEST_F(GalleryImages, SameNamePhotosAtWorkTogetherKeepTheirOwnPictures)
{
    // Both jobs claim different bases for photos named IMG_1.jpg. Their distinct shapes, 600 × 400
    // and 400 × 600, show whether each lightbox came from its own picture.
    settings.thumbnailType = "jpeg";
    settings.lightboxType = "jpeg";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/photos/other"));
    const QString first = photo("IMG_1.jpg", 600, 400);
    const QString second = dir.path() + "/photos/other/IMG_1.jpg";
    korv::test::makeCameraJpeg(second, 400, 600);
    // Three rounds give the concurrent conversions more than one chance to collide over shared
    // scratch files.
    for (int round = 0; round < 3; ++round) {
        GalleryImageJob a = job(first, "IMG_1");
        GalleryImageJob b = job(second, "IMG_1_2");
        // b runs on a second thread while a runs here. The join must come before any check reads
        // b.
        std::thread other([&] { cResponsiveDesign::hScaleImageMaxValueHTML(settings, b); });
        cResponsiveDesign::hScaleImageMaxValueHTML(settings, a);
        other.join();
        EXPECT_TRUE(a.thumbnailWritten && a.lightboxWritten && b.thumbnailWritten && b.lightboxWritten);
        EXPECT_EQ(identify(a.lightboxOutput, "%wx%h"), "200x133");
        EXPECT_EQ(identify(b.lightboxOutput, "%wx%h"), "133x200");
        EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
    }
}

// A text file with a .jpg name, and a JPEG cut to a third of its bytes, must both fail without
// setting either flag. Neither may leave a file, hidden ones included, in the output or scratch
// folders.
TEST_F(GalleryImages, APhotoThatDoesNotReadLeavesNothingBehind)
{
    const QString text = dir.path() + "/photos/notes.jpg";
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture\n");
    }
    const QString truncated = photo("cut.jpg", 600, 400);
    // Shrinking the file drops the end of the JPEG data, so the header still reads but the image
    // data does not.
    QFile::resize(truncated, QFileInfo(truncated).size() / 3);
    for (const QString& path : {text, truncated}) {
        GalleryImageJob j = job(path, QFileInfo(path).completeBaseName());
        cResponsiveDesign::hScaleImageMaxValueHTML(settings, j);
        EXPECT_FALSE(j.thumbnailWritten) << path.toStdString();
        EXPECT_FALSE(j.lightboxWritten) << path.toStdString();
    }
    EXPECT_TRUE(QDir(folder + "QVimages_s").entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(folder + "QVimages_b").entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
}

// Keys are semicolon-separated and matched exactly. "Exif User Comment" differs in case from "EXIF
// User Comment" and yields nothing, as does a key with a leading space. Each found value is joined
// with the separator; a key with no value adds nothing. lastIptc receives the value of the last
// IPTC key that had one, for example "Evening" after City then Headline.
TEST_F(GalleryImages, CaptionsJoinTheValuesOfTheKeysThatHaveOne)
{
    const QString bare = photo("IMG_1.jpg", 64, 48);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/tagged"));
    const QString tagged = dir.path() + "/tagged/IMG_1.jpg";
    ASSERT_TRUE(QFile::copy(bare, tagged));
    // Only the copy gets tags, so the same keys can be compared on a bare photo and a tagged
    // photo.
    korv::test::exiftoolWrite(tagged, {"-EXIF:UserComment=Sunset", "-IPTC:City=Oslo", "-IPTC:Headline=Evening",
                                       "-IPTC:Caption-Abstract=By the sea", "-IPTC:Keywords+=sea"});
    struct Case {
        QString keys;
        QString separator;
        bool onTagged;
        QString caption;
        QString lastIptc;
    };
    const QList<Case> cases{
        {"Show Filename;EXIF User Comment", "<br>", false, "IMG_1.jpg", ""},
        {"Show Filename;EXIF User Comment", "<br>", true, "IMG_1.jpg<br>Sunset", ""},
        {"Exif User Comment", "<br>", true, "", ""},
        {"EXIF User Comment;Show Filename", " | ", true, "Sunset | IMG_1.jpg", ""},
        {"IPTC City;IPTC Headline", ", ", true, "Oslo, Evening", "Evening"},
        {"IPTC Description", "", true, "By the sea", "By the sea"},
        {"IPTC Keyword", "", true, "boat; sea", "boat; sea"},
        {"IPTC City;Show Filename", "-", false, "IMG_1.jpg", ""},
        {"EXIF Creation Date", "", false, "2024:05:06 07:08:09", ""},
        // No trimming, and keys the gallery does not know, add nothing.
        {" Show Filename;Colour;", "-", true, "", ""},
        {"", "-", true, "", ""},
    };
    for (const Case& c : cases) {
        // A fresh mMeta and lastIptc per case keep values read for one case out of the next.
        mMeta meta;
        QString lastIptc;
        const QString path = c.onTagged ? tagged : bare;
        EXPECT_EQ(korv::gallery::captionOf(c.keys, c.separator, path, "IMG_1.jpg", meta, lastIptc), c.caption)
            << c.keys.toStdString();
        EXPECT_EQ(lastIptc, c.lastIptc) << c.keys.toStdString();
    }
}

// The sources are made owner-read-only. The copies must still be owner-writable and get 0666 minus
// the umask, not the source's mode.
TEST_F(GalleryImages, TheLightboxFilesAreCopiedOnlyWhereNothingStands)
{
    const QString from = dir.path() + "/assets";
    const QString to = dir.path() + "/lightbox";
    ASSERT_TRUE(QDir().mkpath(from));
    ASSERT_TRUE(QDir().mkpath(to));
    const QList<std::pair<QString, QByteArray>> assets{
        {"jquery.lightbox.js", "lightbox();\n"}, {"close.gif", "GIF89a"}, {"next.png", "png"}};
    for (const auto& [name, bytes] : assets) {
        QFile file(from + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Read-only at the source, as resources read.
        file.setPermissions(QFileDevice::ReadOwner);
    }
    korv::gallery::copyAbsentFiles(from, korv::platform::HeldFolder(dir.path()), to, nullptr);
    // umask can only be read by setting it, so it is set to 0 and the old mask is put straight
    // back.
    const mode_t mask = umask(0);
    umask(mask);
    for (const auto& [name, bytes] : assets) {
        QFile copy(to + "/" + name);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(copy.readAll(), bytes) << name.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(copy.fileName()).constData(), &st), 0);
        // With a umask of 022, for example, each copy must be 0644.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name.toStdString();
        EXPECT_TRUE(st.st_mode & S_IWUSR) << name.toStdString();
    }

    // An edited script stays; a link at a name is neither replaced nor followed.
    {
        // In the second pass the edited script must survive and next.png, which was deleted, must
        // come back.
        QFile edited(to + "/jquery.lightbox.js");
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edited.write("mine();\n");
    }
    // theirs.gif is never created, so close.gif becomes a dangling link. If the copy followed the
    // link, theirs.gif would appear.
    const QString theirs = dir.path() + "/theirs.gif";
    ASSERT_TRUE(QFile::remove(to + "/close.gif"));
    ASSERT_TRUE(QFile::link(theirs, to + "/close.gif"));
    ASSERT_TRUE(QFile::remove(to + "/next.png"));
    korv::gallery::copyAbsentFiles(from, korv::platform::HeldFolder(dir.path()), to, nullptr);
    QFile edited(to + "/jquery.lightbox.js");
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), "mine();\n");
    EXPECT_TRUE(QFileInfo(to + "/close.gif").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(theirs));
    EXPECT_TRUE(QFileInfo::exists(to + "/next.png"));
}

}  // namespace
