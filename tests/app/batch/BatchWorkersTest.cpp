// Photos worked on side by side: the same files under the same names as one at a time, and a
// damaged photo among many costs only itself; the same for metadata written in place.
#include "BatchTestSupport.h"

#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/UserDefaults.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

using korv::platform::UserDefaults;

// Fixture for runs with several workers. It keeps the worker count and the memory budget in the
// shared UserDefaults store, so TearDown has to remove both keys before a later test reads them.
class BatchWorkers : public korv::test::BatchWindow {
protected:
    void TearDown() override
    {
        // Both keys are removed before the base TearDown runs, so no test starts with a count or
        // budget left over from an earlier one.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("BatchWorkers"));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("BatchMemoryBudget"));
        korv::test::BatchWindow::TearDown();
    }
    // Each test calls this before the run it concerns; the value stays set until TearDown removes
    // it.
    void useWorkers(int workers) { UserDefaults::standard().setInteger(workers, QStringLiteral("BatchWorkers")); }
    QString camera(const QString& path, int width, int height, int orientation = 1)
    {
        // Creates the parent folder first, so paths like photos() + "a/x.jpg" work in subfolders
        // that don't exist yet.
        QDir().mkpath(QFileInfo(path).path());
        // Orientation 1 is the default; one test passes 6 for a 640 by 960 photo, and its face
        // table keys that photo as 960 by 640.
        korv::test::makeCameraJpeg(path, width, height, orientation);
        return path;
    }
    // The metadata function with a comment, a title and two keywords typed into its panel.
    void chooseCommentAndTitle()
    {
        chooseFileManagement(1);
        // The three fields below are typed through the metadata panel that chooseFileManagement(1)
        // opened.
        mMeta& meta = nib->meta;
        type(meta.tfExifUserComment, QStringLiteral("Trip"));
        type(meta.tfIPTCTitle, QStringLiteral("Elephants"));
        // One field holding two keywords; commentTitleAndKeywords reads them back as "sea,sun".
        type(meta.tfIPTCKeyWords, QStringLiteral("sea; sun"));
    }
    // What the watcher saw of the bar and the line beside it while the run went on.
    // p01.jpg … p20.jpg, p10.jpg cut to 500 bytes.
    QStringList twentyPhotosTheTenthCutShort()
    {
        QStringList list;
        // The width is 2 and the fill is '0', so i = 1 gives "p01.jpg" and names sort in number
        // order; list[9] is therefore p10.jpg.
        for (int i = 1; i <= 20; ++i)
            list << camera(photos() + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 600, 400);
        QFile file(list[9]);
        // If the file can't be opened it stays whole; the callers assert the 500-byte size before
        // relying on it.
        if (file.open(QIODevice::ReadWrite))
            file.resize(500);
        return list;
    }
    // furthest is the highest bar value sampled; lastStatus is the last status text that was not
    // empty.
    struct Progress {
        double furthest = 0;
        QString lastStatus;
    };
    Progress processWatchingProgress()
    {
        Progress seen;
        QTimer watcher;
        // Each timeout samples the bar and the status line while the run is in progress.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            seen.furthest = std::max(seen.furthest, gui().myProgressBar->doubleValue());
            // Empty text is skipped, so clearing the status at the end of the run does not erase
            // the last status shown.
            if (!gui().lbProgressStatus->text().isEmpty())
                seen.lastStatus = gui().lbProgressStatus->text();
        });
        // An interval of 0 fires each time the event loop turns during the click. Values between
        // turns can be missed, so the tests check only the furthest value and the last status.
        watcher.start(0);
        click(gui().btnProcessPhotos);
        // Stopped once the click returns, so nothing is sampled after the run.
        watcher.stop();
        return seen;
    }
    // The comment, title and keywords of each file, as one exiftool call reads them.
    static QStringList commentTitleAndKeywords(const QStringList& paths)
    {
        // "-j" makes exiftool print a JSON array with one object per path, in the order the paths
        // are given. The callers compare the result against lists in that order.
        const korv::test::ToolResult r = korv::test::runTool(
            QStringLiteral("exiftool"), QStringList{"-j", "-EXIF:UserComment", "-IPTC:ObjectName", "-IPTC:Keywords"} + paths);
        QStringList tags;
        // If the output is not JSON, the array is empty and the list comes back empty, so the
        // comparison fails instead of crashing.
        for (const QJsonValue& file : QJsonDocument::fromJson(r.out).array()) {
            const QJsonObject o = file.toObject();
            QStringList keywords;
            // Keywords are read only from a JSON array; any other value gives an empty keyword
            // part.
            for (const QJsonValue& keyword : o.value("Keywords").toArray())
                keywords << keyword.toString();
            // For example "Trip | Elephants | sea,sun"; a missing tag gives an empty part between
            // the bars.
            tags << QStringLiteral("%1 | %2 | %3").arg(o.value("UserComment").toString(), o.value("ObjectName").toString(),
                                                       keywords.join(QLatin1Char(',')));
        }
        return tags;
    }
    // Every file of a folder with its sha256, by name.
    QMap<QString, QString> sums(const QString& folder) const
    {
        QMap<QString, QString> result;
        // Only files are listed, hidden ones included, so subfolders are left out and any hidden
        // file shows up in the comparison.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            result.insert(name, korv::test::sha256(folder + name));
        return result;
    }
};

// Each of six functions runs twice, once with one worker and once with eight, and the two runs'
// name-to-checksum maps must be equal.
TEST_F(BatchWorkers, OneWorkerAndEightWriteTheSameBytesUnderTheSameNames)
{
    // The same names in two folders: the second of each gets "_2".
    const QString a = photos() + QStringLiteral("a/");
    const QString b = photos() + QStringLiteral("b/");
    // Order added: a/x, a/y, b/x, b/y, a/z. b/x and b/y clash with the names from a, so they
    // become x_2 and y_2.
    addPhotos({camera(a + "x.jpg", 900, 600), camera(a + "y.jpg", 640, 960, 6), camera(b + "x.jpg", 700, 500),
               camera(b + "y.jpg", 800, 800, 3), camera(a + "z.jpg", 1200, 300)});
    struct Case {
        const char* name;
        // Values of 0 or more are passed to chooseEdit.
        int editIndex;  // -1: the conversion
        const char* type;
        QStringList names;
    };
    const QStringList jpegs{"x.jpg", "x_2.jpg", "y.jpg", "y_2.jpg", "z.jpg"};
    const QStringList pngs{"x.png", "x_2.png", "y.png", "y_2.png", "z.png"};
    // The faces' files are named in list order however the photos' searches finish.
    const auto faces = std::make_shared<korv::test::FakeFaces>();
    // Seven face boxes across the five sizes, two of the sizes holding two faces each, so seven
    // face files are expected.
    faces->facesBySize[{900, 600}] = {{10, 10, 100, 120}, {400, 300, 90, 90}};
    faces->facesBySize[{960, 640}] = {{50, 60, 70, 80}};
    faces->facesBySize[{700, 500}] = {{20, 30, 200, 150}};
    faces->facesBySize[{800, 800}] = {{100, 100, 60, 60}, {500, 500, 120, 100}};
    faces->facesBySize[{1200, 300}] = {{600, 20, 150, 150}};
    // Installs the fake detector, so the faces case finds these boxes.
    korv::platform::FaceDetector::setShared(faces);
    const QStringList faceFiles{"f1_x.jpg", "f1_x_2.jpg", "f1_y.jpg", "f1_y_2.jpg", "f1_z.jpg", "f2_x.jpg", "f2_y.jpg"};
    for (const Case& c : {Case{"resize", 8, "jpeg", jpegs}, Case{"filter", 7, "jpeg", jpegs},
                          Case{"frame", 2, "png", pngs}, Case{"corners", 3, "png", pngs},
                          Case{"conversion", -1, "png", pngs}, Case{"faces", 5, "jpeg", faceFiles}}) {
        SCOPED_TRACE(c.name);
        // The conversion is chosen through file management; every edit is followed by a resize to
        // width 500.
        if (c.editIndex < 0) {
            chooseFileManagement(3);
        } else {
            gui().btnEditPhoto->click();
            chooseEdit(c.editIndex);
            resizeToWidth(500);
        }
        QMap<QString, QString> byWorkers[2];
        for (int run = 0; run < 2; ++run) {
            // The folder is emptied before each run, so each map holds only that run's files.
            QDir(output()).removeRecursively();
            QDir().mkpath(output());
            useWorkers(run == 0 ? 1 : 8);
            setOutput(output(), QLatin1String(c.type));
            process();
            byWorkers[run] = sums(output());
        }
        // Only the first run is checked against the names; the equality below carries them over to
        // the eight-worker run.
        EXPECT_EQ(byWorkers[0].keys(), c.names);
        EXPECT_EQ(byWorkers[0], byWorkers[1]);
    }
}

TEST_F(BatchWorkers, ADamagedPhotoAmongTwentyCostsOnlyItself)
{
    const QStringList list = twentyPhotosTheTenthCutShort();
    const QString damaged = list[9];
    // Guards that the truncation took effect; otherwise nothing below tests a damaged photo.
    ASSERT_EQ(QFileInfo(damaged).size(), 500);
    addPhotos(list);
    // Index 8 is the resize, as in the first test's case table.
    chooseEdit(8);
    resizeToWidth(300);
    setOutput(output(), QStringLiteral("jpeg"));
    useWorkers(8);

    // Collects log lines for as long as it lives, which is the rest of the test.
    korv::test::LogCapture log;
    const Progress seen = processWatchingProgress();

    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        if (i != 10)
            expected << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    // p10.jpg is the only one of the twenty names missing.
    EXPECT_EQ(written(), expected);
    // The bar reaching its end and the status naming the twentieth photo show that the damaged
    // photo stopped neither the count nor the progress.
    EXPECT_EQ(seen.furthest, 1000);
    EXPECT_EQ(seen.lastStatus, QStringLiteral("20 of 20 — p20.jpg"));
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    // Only the start is compared, because the message may go on after the first entry.
    EXPECT_TRUE(alertMessage().startsWith("1 of 20 photos could not be processed:\n" + damaged + ": damaged file\n"))
        << alertMessage().toStdString();
    // Exactly one log line mentions the damaged photo.
    EXPECT_EQ(log.lines().filter("p10.jpg"), QStringList{damaged + ": not processed, damaged file"});
    // The run is over: the bar is hidden and the button can be clicked again.
    EXPECT_TRUE(gui().myProgressBar->isHidden());
    EXPECT_TRUE(gui().btnProcessPhotos->isEnabled());
}

// The list reads ahead on the workers a run uses and within the same memory budget: a run
// started while the list fills, with two workers and a budget smaller than one photo, processes
// the photos listed so far, and the list then fills to the end in its order.
TEST_F(BatchWorkers, ARunStartedWhileTheListFillsSharesTheWorkersAndBothFinish)
{
    // Four photos of 900 by 600 are listed before the run; twelve of 700 by 500 are added while it
    // runs.
    QStringList first;
    for (int i = 1; i <= 4; ++i)
        first << camera(photos() + QStringLiteral("a%1.jpg").arg(i), 900, 600);
    QStringList later;
    for (int i = 1; i <= 12; ++i)
        later << camera(photos() + QStringLiteral("b%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 700, 500);
    addPhotos(first);
    chooseEdit(8);
    resizeToWidth(300);
    setOutput(output(), QStringLiteral("jpeg"));
    useWorkers(2);
    // Set through the same store as the worker count; TearDown removes it.
    UserDefaults::standard().setInteger(1, QStringLiteral("BatchMemoryBudget"));

    bool ranWhileFilling = false;
    // The single shot fires only once the event loop turns. The test expects that to happen inside
    // addPhotos below, while the list is still filling, and the run then starts from there.
    QTimer::singleShot(0, [&] {
        ranWhileFilling = nib->collectionViewController.isFilling();
        process();
    });
    addPhotos(later);

    EXPECT_TRUE(ranWhileFilling);
    // Only the four photos listed when the run started are processed.
    EXPECT_EQ(written(), (QStringList{"a1.jpg", "a2.jpg", "a3.jpg", "a4.jpg"}));
    QStringList listed;
    // Every item, the twelve added during the run included, must have its photo loaded once the
    // filling ends.
    for (const cCollectionViewItem& item : nib->photoList.arrangedObjects()) {
        listed << item.myPhotoName;
        EXPECT_FALSE(item.myPhoto.isNull()) << item.myPhotoName.toStdString();
    }
    QStringList expected{"a1.jpg", "a2.jpg", "a3.jpg", "a4.jpg"};
    for (const QString& path : later)
        expected << QFileInfo(path).fileName();
    // The listed order is unchanged: the first four, then the later twelve in the order they were
    // created.
    EXPECT_EQ(listed, expected);
}

// Metadata written in place side by side: each photo gets the same bytes as one at a time, the
// comment merged with the photo's own, in folders of photos of one name.
TEST_F(BatchWorkers, TheCommentRunWritesTheSameBytesWithOneWorkerAsWithEight)
{
    const QString a = photos() + QStringLiteral("a/");
    const QString b = photos() + QStringLiteral("b/");
    QStringList list{camera(a + "x.jpg", 900, 600), camera(a + "y.jpg", 640, 960, 6), camera(b + "x.jpg", 700, 500),
                     camera(b + "y.jpg", 800, 800, 3), camera(a + "z.jpg", 1200, 300)};
    // b/x.jpg starts out with its own comment, so that photo is the one expected to read "Old;
    // Trip".
    korv::test::exiftoolWrite(list[2], {QStringLiteral("-UserComment=Old")});
    // A plain 60 by 40 PNG with no camera metadata becomes the sixth photo.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("60x40"), QStringLiteral("xc:#3366cc"), b + "w.png"});
    list << b + "w.png";
    // The photos as they were, to put back before each run.
    const QString kept = root() + QStringLiteral("/kept/");
    for (const QString& path : list) {
        // The copies are kept under their folder's name, so a/x.jpg and b/x.jpg do not overwrite
        // each other.
        QDir().mkpath(kept + QFileInfo(path).dir().dirName());
        ASSERT_TRUE(QFile::copy(path, kept + QFileInfo(path).dir().dirName() + "/" + QFileInfo(path).fileName()));
    }
    addPhotos(list);
    chooseCommentAndTitle();

    QMap<QString, QString> byWorkers[2];
    for (int run = 0; run < 2; ++run) {
        // The files are written in place, so each run has to start from the original bytes;
        // otherwise the second run would write into already-written files.
        for (const QString& path : list) {
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(kept + QFileInfo(path).dir().dirName() + "/" + QFileInfo(path).fileName(), path));
        }
        useWorkers(run == 0 ? 1 : 8);
        click(gui().btnProcessPhotos);
        EXPECT_EQ(runSummary(), "Comment and IPTC written into 6 photos in place");
        // Names from b get the prefix "b/", so a/x.jpg and b/x.jpg stay apart in one map.
        byWorkers[run] = sums(a);
        const QMap<QString, QString> second = sums(b);
        for (auto it = second.cbegin(); it != second.cend(); ++it)
            byWorkers[run].insert("b/" + it.key(), it.value());
    }
    // The "b/" names sort first because 'b' comes before 'x'.
    EXPECT_EQ(byWorkers[0].keys(), (QStringList{"b/w.png", "b/x.jpg", "b/y.jpg", "x.jpg", "y.jpg", "z.jpg"}));
    EXPECT_EQ(byWorkers[0], byWorkers[1]);
    // This reads the files after the eight-worker run, in list order; the third entry is b/x.jpg,
    // whose "Old" is kept ahead of the new comment.
    EXPECT_EQ(commentTitleAndKeywords(list),
              (QStringList{"Trip | Elephants | sea,sun", "Trip | Elephants | sea,sun", "Old; Trip | Elephants | sea,sun",
                           "Trip | Elephants | sea,sun", "Trip | Elephants | sea,sun", "Trip | Elephants | sea,sun"}));
}

TEST_F(BatchWorkers, ADamagedPhotoAmongTwentyFailsAloneWhenTheCommentIsWritten)
{
    const QStringList list = twentyPhotosTheTenthCutShort();
    const QString damaged = list[9];
    ASSERT_EQ(QFileInfo(damaged).size(), 500);
    // Checksum taken before the run, to show the damaged file is left untouched.
    const QString damagedSum = korv::test::sha256(damaged);
    addPhotos(list);
    chooseCommentAndTitle();
    useWorkers(8);

    korv::test::LogCapture log;
    const Progress seen = processWatchingProgress();

    QStringList sound = list;
    sound.removeAt(9);
    // Nineteen equal entries, one for each sound photo.
    EXPECT_EQ(commentTitleAndKeywords(sound), QStringList(19, QStringLiteral("Trip | Elephants | sea,sun")));
    EXPECT_EQ(korv::test::sha256(damaged), damagedSum);
    EXPECT_EQ(seen.furthest, 1000);
    EXPECT_EQ(seen.lastStatus, QStringLiteral("20 of 20 — p20.jpg"));
    EXPECT_EQ(runSummary(), "Comment and IPTC written into 19 photos in place. 1 photo was not processed.");
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(alertMessage().startsWith("1 of 20 photos could not be processed:\n" + damaged + ": damaged file\n"))
        << alertMessage().toStdString();
    // Every log line names the damaged photo, so the sound photos log nothing.
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.contains("p10.jpg")) << line.toStdString();
    EXPECT_TRUE(gui().myProgressBar->isHidden());
    EXPECT_TRUE(gui().btnProcessPhotos->isEnabled());
}

}  // namespace
