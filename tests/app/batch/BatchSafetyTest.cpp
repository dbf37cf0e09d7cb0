// Outputs stay where they are aimed: links in the destination are never followed, face crops
// never replace a photo of the list or each other, and a close of the window mid-run leaves
// only whole files.
#include "BatchTestSupport.h"

#include "platform/faces/FaceDetector.h"
#include "platform/ui/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <unistd.h>

using korv::test::identify;
using korv::test::sha256;

namespace {

// Fixture for the safety checks. It builds inputs under photos() and root() and holds one fake
// face detector, which only the face tests install.
class Safety : public korv::test::BatchWindow {
protected:
    // Writes a camera JPEG of the given size under photos(), creates any subfolder the name holds,
    // and returns the full path.
    QString camera(const QString& name, int width, int height)
    {
        const QString path = photos() + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        korv::test::makeCameraJpeg(path, width, height);
        return path;
    }
    // Runs the convert tool as "-size WxH xc:colour path", for example a 640x480 area filled with
    // #c08060. The path's extension picks the format, so p.png becomes a PNG.
    QString picture(const QString& path, int width, int height, const QString& colour)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                             QStringLiteral("xc:") + colour, path});
        return path;
    }
    // The target need not exist, so this can also make dangling links. A failed ASSERT here
    // returns only from this helper, not from the calling test.
    static void link(const QString& target, const QString& at)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    }
    // Every file under a folder with its checksum ("-" for links and folders).
    static QStringList inventory(const QString& folder)
    {
        // Links are checked before folders, so a link to a folder is listed with its target and
        // never descended. Nested entries are listed relative to their own folder, after its
        // "name/" line. Two inventories compare equal only if names, nesting, link targets and
        // contents all match.
        QStringList lines;
        for (const QString& name : everything(folder)) {
            const QFileInfo info(folder + "/" + name);
            if (info.isSymLink())
                lines << name + " -> " + info.symLinkTarget();
            else if (info.isDir())
                lines << name + "/" << inventory(info.filePath());
            else
                lines << name + " " + sha256(info.filePath());
        }
        return lines;
    }
    // facesBySize maps an image size to the rectangles the fake reports for it. Images of any
    // other size get no entry from these tests.
    std::shared_ptr<korv::test::FakeFaces> faces = std::make_shared<korv::test::FakeFaces>();
};

// The four links take the names each run would write first. Two point at a real picture outside
// the output folder and two point at paths that do not exist.
TEST_F(Safety, ResizeAndConversionNeverWriteThroughALinkInTheDestination)
{
    const QString elsewhere = root() + "/elsewhere";
    QDir().mkpath(elsewhere);
    const QString precious = picture(elsewhere + "/precious.jpg", 50, 40, "#aa3311");
    link(precious, output() + "a.jpg");
    link(elsewhere + "/missing.jpg", output() + "b.jpg");
    link(precious, output() + "a.png");
    link(elsewhere + "/missing.png", output() + "b.png");
    addPhotos({camera("a.jpg", 600, 400), camera("b.jpg", 600, 400)});
    // The snapshots are taken after setup, so only what the two runs do is compared.
    const QStringList outsideBefore = inventory(elsewhere);
    const QStringList photosBefore = inventory(photos());
    // Catches any new entry beside the photo, output and elsewhere folders.
    const QStringList rootBefore = everything(root());

    chooseEdit(8);
    resizeToWidth(300);
    setOutput(output(), "jpeg");
    process();
    chooseFileManagement(3);
    setOutput(output(), "png");
    // The second run writes into the same folder, so its outputs meet the links and the first
    // run's files.
    process();

    EXPECT_EQ(inventory(elsewhere), outsideBefore);
    EXPECT_EQ(inventory(photos()), photosBefore);
    EXPECT_EQ(everything(root()), rootBefore);
    // Writing through the dangling b.jpg or b.png links would have created these files.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/missing.jpg"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/missing.png"));
    // Each linked name is skipped for the next numbered one, so each run adds a_2 and b_2 with its
    // own extension and leaves the links in place.
    EXPECT_EQ(everything(output()),
              (QStringList{"a.jpg", "a.png", "a_2.jpg", "a_2.png", "b.jpg", "b.png", "b_2.jpg", "b_2.png"}));
    for (const char* name : {"a.jpg", "b.jpg", "a.png", "b.png"})
        EXPECT_TRUE(QFileInfo(output() + name).isSymLink()) << name;
    for (const char* name : {"a_2.jpg", "b_2.jpg"})
        EXPECT_EQ(identify(output() + name, "%m %w %h"), "JPEG 300 200") << name;
    for (const char* name : {"a_2.png", "b_2.png"})
        EXPECT_EQ(identify(output() + name, "%m %w %h"), "PNG 600 400") << name;
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(Safety, FaceCropsNeverReplaceAPhotoOfTheList)
{
    // The fake reports one 160x160 face at (200,150) in every 640x480 image. Both inputs have that
    // size.
    korv::platform::FaceDetector::setShared(faces);
    faces->facesBySize[{640, 480}] = {{200, 150, 160, 160}};
    const QString portrait = picture(photos() + "p.png", 640, 480, "#c08060");
    // This listed photo already has the name the portrait's first face crop would take.
    const QString listedCrop = picture(photos() + "f1_p.png", 640, 480, "#6080c0");
    const QString listedSum = sha256(listedCrop);
    addPhotos({portrait, listedCrop});
    chooseEdit(5);
    setOutput(photos(), "png");
    process();

    // The portrait is refused rather than overwrite f1_p.png. The listed crop is itself cropped
    // into f1_f1_p.png, sized as the fake's face.
    EXPECT_EQ(sha256(listedCrop), listedSum);
    EXPECT_EQ(everything(photos()), (QStringList{"f1_f1_p.png", "f1_p.png", "p.png"}));
    EXPECT_EQ(identify(photos() + "f1_f1_p.png", "%w %h"), "160 160");
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(alertMessage().contains(portrait + ": the output would replace a photo of the list"))
        << alertMessage().toStdString();
}

TEST_F(Safety, SameNamedPhotosFromTwoFoldersGiveTwoFaceFiles)
{
    korv::platform::FaceDetector::setShared(faces);
    // The two sizes get different faces, so the two outputs can be told apart by their dimensions.
    faces->facesBySize[{640, 480}] = {{10, 10, 100, 120}};
    faces->facesBySize[{480, 640}] = {{10, 10, 90, 80}};
    addPhotos({picture(photos() + "one/x.png", 640, 480, "#c08060"),
               picture(photos() + "two/x.png", 480, 640, "#6080c0")});
    chooseEdit(5);
    setOutput(output(), "png");
    process();

    // The second x.png's crop takes the _2 suffix instead of replacing the first one.
    EXPECT_EQ(everything(output()), (QStringList{"f1_x.png", "f1_x_2.png"}));
    EXPECT_EQ(identify(output() + "f1_x.png", "%w %h"), "100 120");
    EXPECT_EQ(identify(output() + "f1_x_2.png", "%w %h"), "90 80");
    EXPECT_EQ(runSummary(), "2 photos written to " + output());
}

TEST_F(Safety, ClosingTheWindowStartsNoFurtherPhotoAndFinishesThoseInTheWorks)
{
    QStringList list;
    for (int i = 1; i <= 20; ++i)
        list << picture(photos() + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 900, 600, "#406080");
    addPhotos(list);
    chooseEdit(8);
    resizeToWidth(450);
    setOutput(output(), "jpeg");

    // One pass with one worker and one with four. The BatchWorkers setting is set at the start of
    // each pass and removed at its end.
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        // The output folder is emptied so each pass counts only its own files.
        QDir(output()).removeRecursively();
        QDir().mkpath(output());
        nib->window()->show();
        korv::platform::UserDefaults::standard().setInteger(workers, QStringLiteral("BatchWorkers"));
        // The person closes the window once three photos are written.
        QTimer watcher;
        int writtenAtClose = -1;
        // A zero-interval timer fires on each pass of the event loop that process() runs. The
        // window is closed once, when at least three photos are written, and that count is
        // recorded.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (writtenAtClose < 0 && written().size() >= 3) {
                writtenAtClose = int(written().size());
                nib->window()->close();
            }
        });
        watcher.start(0);
        process();
        watcher.stop();
        korv::platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("BatchWorkers"));

        EXPECT_FALSE(nib->window()->isVisible());
        EXPECT_FALSE(gui().isRunning());
        ASSERT_GE(writtenAtClose, 3);
        // Photos start in list order and none after the close: the first ones are written, each
        // whole, and at most the photos in the works then were added after the close.
        const QStringList files = everything(output());
        const int count = int(files.size());
        // At most one photo per worker can be in progress at the close, for example at most 3 + 4
        // = 7 files with four workers.
        EXPECT_LE(count, writtenAtClose + workers);
        EXPECT_LT(count, 20);
        QStringList first;
        for (int i = 1; i <= count; ++i)
            first << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        // The files must be exactly p01 up to the count, so the photos after the close were never
        // started and no photo in the range was skipped.
        EXPECT_EQ(files, first);
        for (const QString& name : files)
            EXPECT_TRUE(complete(output() + name)) << name.toStdString();
        const QStringList logged = lastLoggedRun();
        EXPECT_TRUE(logged.contains(QStringLiteral("%1 photos written to ").arg(count) + output()))
            << logged.join('\n').toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("Stopped when the window was closed, after %1 of 20 photos.").arg(count)))
            << logged.join('\n').toStdString();
    }
}

}  // namespace
