// The process button over the real main window: what a run writes, what it refuses, and what it
// never touches.
#include "BatchTestSupport.h"

#include "app/AppDelegate.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/ProgressIndicator.h"
#include "support/Fixtures.h"
#include "support/UserAttributes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QListView>
#include <QTimer>

#include <sys/xattr.h>

using korv::test::exiftoolRead;
using korv::test::identify;

namespace {

// Fixture over the batch window whose helpers make source photos under photos() and return each
// full path, ready for addPhotos: camera JPEGs of a chosen size and orientation, a
// half-transparent PNG, and a JPEG cut short.
class BatchRun : public korv::test::BatchWindow {
protected:
    // Orientation defaults to 1, upright; 6 gives a photo stored on its side. That is why b.jpg
    // (1600 × 1200, orientation 6) is written 1000 × 1333: turned upright it is 1200 × 1600, and
    // width 1000 gives 1600 × 1000 / 1200 ≈ 1333.
    QString camera(const QString& name, int width, int height, int orientation = 1)
    {
        const QString path = photos() + name;
        korv::test::makeCameraJpeg(path, width, height, orientation);
        return path;
    }
    QString pngWithAlpha(const QString& name)
    {
        const QString path = photos() + name;
        // The fourth colour pair is alpha, and the PNG32: prefix keeps an alpha channel in the
        // file, so tests can check transparency survives ("%A" reads True).
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("1200x900"), QStringLiteral("xc:#3366cc80"),
                             QStringLiteral("PNG32:") + path});
        return path;
    }
    QString corruptJpeg(const QString& name)
    {
        // The JPEG is first written whole and then cut to 600 bytes, so it still starts like a
        // JPEG but cannot be decoded; runs report it as a damaged file.
        const QString path = camera(name, 1200, 900);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(600);
        return path;
    }
};

// Five photos with one damaged: the run must write the other four, go on past d.jpg, and name it
// once in the alert and once in the log.
TEST_F(BatchRun, ResizeWritesEveryReadablePhotoUprightAndReportsTheBrokenOne)
{
    addPhotos({camera(QStringLiteral("a.jpg"), 1600, 1200), camera(QStringLiteral("b.jpg"), 1600, 1200, 6),
               pngWithAlpha(QStringLiteral("c.png")), corruptJpeg(QStringLiteral("d.jpg")),
               camera(QStringLiteral("e.jpg"), 1400, 1000)});
    // Item 8 is the resize edit, as the table in EveryEditFunctionWritesItsPhoto pairs it.
    chooseEdit(8);
    resizeToWidth(1000);
    setOutput(output(), QStringLiteral("jpeg"));
    // The preview box is ticked before the run so the end can check the run leaves it as it found
    // it.
    korv::platform::setState(gui().cbShowPreview, 1);

    // The capture exists before process(), so the lines logged during the run are collected.
    korv::test::LogCapture log;
    process();

    // c.png comes out as c.jpg because the chosen type is jpeg. ASSERT, not EXPECT, so the size
    // checks below never run on files that are not there.
    ASSERT_EQ(written(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "e.jpg"}));
    // Width 1000 keeps the ratio: 1600 × 1200 gives 1000 × 750, 1200 × 900 gives 750, and 1400 ×
    // 1000 gives 714.28, written 714.
    EXPECT_EQ(identify(output() + "a.jpg", "%w %h"), "1000 750");
    EXPECT_EQ(identify(output() + "b.jpg", "%w %h"), "1000 1333");
    EXPECT_EQ(identify(output() + "c.jpg", "%w %h"), "1000 750");
    EXPECT_EQ(identify(output() + "e.jpg", "%w %h"), "1000 714");
    // c.jpg is skipped because its source is a PNG made with no camera tags. The others must keep
    // their Make tag and carry orientation 1, because their pixels are already turned upright.
    for (const char* name : {"a.jpg", "b.jpg", "e.jpg"}) {
        const QJsonObject tags = exiftoolRead(output() + name);
        EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam") << name;
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1) << name;
    }
    // "%Q" reads the JPEG quality the run wrote.
    EXPECT_EQ(identify(output() + "a.jpg", "%Q"), "80");

    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(alertMessage().startsWith("1 of 5 photos could not be processed:\n" + photos() + "d.jpg: damaged file\n"))
        << alertMessage().toStdString();
    EXPECT_TRUE(log.lines().filter("d.jpg").size() == 1) << log.lines().join('\n').toStdString();
    // The log wording ("not processed, damaged file") differs from the alert's ("damaged file").
    EXPECT_EQ(log.lines().filter("d.jpg").value(0), photos() + "d.jpg: not processed, damaged file");
    EXPECT_TRUE(gui().myProgressBar->isHidden());
    EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    // After the run the button works again, and the list still holds all five photos: a failed
    // photo is not dropped from it.
    EXPECT_TRUE(gui().btnProcessPhotos->isEnabled());
    EXPECT_EQ(gui().mySelectedImagesNSArray.size(), 5);
    EXPECT_EQ(gui().myNumberOfSelectedImages, 5);
}

// The second case has neither destination nor photos and still gets "Missing destination.", so the
// destination is checked before the photo count.
TEST_F(BatchRun, ARunWithoutDestinationOrPhotosIsRefused)
{
    struct Case {
        bool destination;
        bool photos;
        const char* title;
    };
    for (const Case& c : {Case{false, true, "Missing destination."}, Case{false, false, "Missing destination."},
                          Case{true, false, "No photos to process."}}) {
        SCOPED_TRACE(c.title);
        // A fresh window for each case, so photos added in an earlier case cannot carry over.
        nib = std::make_unique<korv::MainNib>();
        if (c.photos)
            addPhotos({camera(QStringLiteral("a.jpg"), 400, 300)});
        chooseEdit(8);
        resizeToWidth(200);
        // An empty path stands for no destination chosen.
        setOutput(c.destination ? output() : QString(), QStringLiteral("jpeg"));
        korv::platform::setState(gui().cbShowPreview, 1);
        process();
        EXPECT_EQ(alertTitle(), c.title);
        EXPECT_TRUE(written().isEmpty());
        EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 1);
    }
}

// The photo is in the list but unmarked, so there is nothing to process.
TEST_F(BatchRun, NoMarkedPhotoIsSaid)
{
    addPhotos({camera(QStringLiteral("a.jpg"), 400, 300)});
    // itemAt returns the item by value, so the cleared mark only takes effect once replace writes
    // it back.
    cCollectionViewItem item = nib->photoList.itemAt(0);
    item.myPhotoSelect = 0;
    nib->photoList.replace(0, item);
    // Both the conversion path and the edit path must honour the mark.
    for (const bool conversion : {false, true}) {
        SCOPED_TRACE(conversion ? "conversion" : "resize");
        if (conversion) {
            // File-management item 3 is conversion; ConversionWritesEveryMarkedFileInTheChosenType
            // asserts it selects batchFileConvert.
            chooseFileManagement(3);
        } else {
            chooseEdit(8);
            resizeToWidth(200);
        }
        setOutput(output(), QStringLiteral("jpeg"));
        korv::platform::setState(gui().cbShowPreview, 1);
        // The title is cleared so the second pass cannot pass on the first pass's alert.
        gui().tfHTMLAlertTitle->clear();
        process();
        EXPECT_EQ(alertTitle(), "No photos marked.");
        EXPECT_TRUE(written().isEmpty());
        EXPECT_TRUE(gui().myProgressBar->isHidden());
        EXPECT_EQ(korv::platform::state(gui().cbShowPreview), 1);
        closeAlert();
    }
}

// With the photos' own folder and the original type, each output name equals its source. The run
// must refuse both photos: the checksums prove no byte changed.
TEST_F(BatchRun, ARunIntoThePhotosOwnFolderLeavesEverySourceAlone)
{
    const QString jpeg = camera(QStringLiteral("a.jpg"), 800, 600);
    const QString png = pngWithAlpha(QStringLiteral("c.png"));
    const QString jpegSum = korv::test::sha256(jpeg);
    const QString pngSum = korv::test::sha256(png);
    addPhotos({jpeg, png});
    chooseEdit(8);
    resizeToWidth(200);
    setOutput(photos(), QStringLiteral("original file type"));

    korv::test::LogCapture log;
    process();

    EXPECT_EQ(korv::test::sha256(jpeg), jpegSum);
    EXPECT_EQ(korv::test::sha256(png), pngSum);
    // Only the two sources are listed, so no output or temporary file was left beside them.
    EXPECT_EQ(QDir(photos()).entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "c.png"}));
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(alertMessage().startsWith("2 of 2 photos could not be processed:\n" + jpeg
                                          + ": the output would replace a photo of the list\n" + png
                                          + ": the output would replace a photo of the list\n"))
        << alertMessage().toStdString();
    EXPECT_EQ(log.lines().filter("a.jpg").size(), 1);
    EXPECT_EQ(log.lines().filter("c.png").size(), 1);
}

// The written type follows the decoded content: disguised.jpg holds a PNG, so the result is
// disguised.png, PNG, 300 wide, alpha kept.
TEST_F(BatchRun, OriginalFileTypeFollowsTheContentNotTheName)
{
    // A transparent PNG named as a JPEG stays a transparent PNG.
    addPhotos({pngWithAlpha(QStringLiteral("disguised.jpg"))});
    chooseEdit(8);
    resizeToWidth(300);
    setOutput(output(), QStringLiteral("original file type"));
    process();
    EXPECT_EQ(written(), (QStringList{"disguised.png"}));
    EXPECT_EQ(identify(output() + "disguised.png", "%m %w %A"), "PNG 300 True");
}

// The output folder lies on a disk that keeps user attributes, as the mark is one.
TEST_F(BatchRun, ATemporaryFileAKilledRunLeftGoesWithTheNextRunIntoItsFolder)
{
    // The folder comes back with an empty path and a reason when no such disk is at hand, and the
    // test is skipped.
    const korv::test::UserAttributesFolder disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.why().toStdString();
    const QString into = disk.path() + QStringLiteral("/out/");
    ASSERT_TRUE(QDir().mkpath(into));
    const QString leftover = into + ".korv-00112233445566ff";
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a photo");
    file.close();
    // Marked as the program's own temporary, as the atomic writer marks what it writes.
    const QByteArray name = ".korv-00112233445566ff";
    // setxattr returns 0 on success; the attribute's value is the leftover's own file name.
    ASSERT_EQ(::setxattr(QFile::encodeName(leftover).constData(), "user.korvalume.temporary", name.constData(),
                         size_t(name.size()), 0),
              0);
    // Last changed before this program started, as a killed run leaves it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An hour back puts the last change before the program started.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();

    addPhotos({camera(QStringLiteral("a.jpg"), 400, 300)});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(into, QStringLiteral("jpeg"));
    process();
    // everything() lists every entry, so seeing only a.jpg means the run removed the leftover.
    EXPECT_EQ(everything(into), (QStringList{"a.jpg"}));
}

// Both x.jpg files and x.png all map to x.jpg; in list order the second and third get _2 and _3.
// one/x at 400 × 300 gives 100 × 75, and two/x at 300 × 400 gives 100 × 133.
TEST_F(BatchRun, PhotosOfTheSameNameGetNumberedOutputs)
{
    QDir().mkpath(photos() + "one");
    QDir().mkpath(photos() + "two");
    addPhotos({camera(QStringLiteral("one/x.jpg"), 400, 300), camera(QStringLiteral("two/x.jpg"), 300, 400),
               pngWithAlpha(QStringLiteral("x.png"))});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));
    process();
    EXPECT_EQ(written(), (QStringList{"x.jpg", "x_2.jpg", "x_3.jpg"}));
    EXPECT_EQ(identify(output() + "x.jpg", "%w %h"), "100 75");
    EXPECT_EQ(identify(output() + "x_2.jpg", "%w %h"), "100 133");
}

TEST_F(BatchRun, OneRunAtATime)
{
    addPhotos({camera(QStringLiteral("a.jpg"), 400, 300), camera(QStringLiteral("b.jpg"), 400, 300)});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));

    // Clicks and a close that arrive while the progress bar lets the window work.
    bool sawRun = false;
    bool buttonEnabled = true;
    bool listEnabled = true;
    bool stayedOpen = false;
    int countDuringRun = 0;
    const QString opened = camera(QStringLiteral("c.jpg"), 400, 300);
    // A zero timer fires once the run lets events through, so this lambda runs in the middle of
    // process().
    QTimer::singleShot(0, [&] {
        sawRun = gui().isRunning();
        buttonEnabled = gui().btnProcessPhotos->isEnabled();
        listEnabled = nib->collectionViewController.myPhotoCollectionView->isEnabled();
        // The list's own actions and files opened on the program wait for the end of the run.
        nib->collectionViewController.hRemoveAllPhoto(nullptr);
        nib->collectionViewController.hDroppedPhotos({opened});
        countDuringRun = nib->collectionViewController.myPhotoSelectionArrController->count();
        gui().hLoadImages(nullptr);
        nib->window()->close();
        stayedOpen = nib->window()->isVisible();
    });
    process();

    EXPECT_TRUE(sawRun);
    EXPECT_FALSE(buttonEnabled);
    EXPECT_FALSE(listEnabled);
    EXPECT_TRUE(nib->collectionViewController.myPhotoCollectionView->isEnabled());
    EXPECT_TRUE(stayedOpen);
    // The drop waits for the run: two photos during it, three after.
    EXPECT_EQ(countDuringRun, 2);
    EXPECT_EQ(nib->collectionViewController.myPhotoSelectionArrController->count(), 3);
    // The close came before the first photo was begun: the run stopped there, then the window
    // closed.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_FALSE(nib->window()->isVisible());
    EXPECT_FALSE(gui().isRunning());
}

TEST_F(BatchRun, QuittingDuringARunWaitsAsClosingTheWindowDoes)
{
    AppDelegate& delegate = nib->appDelegate;
    addPhotos({camera(QStringLiteral("a.jpg"), 400, 300), camera(QStringLiteral("b.jpg"), 400, 300)});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));
    // With no run the program quits at once, and the window is left to the quit.
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::TerminateNow);
    EXPECT_TRUE(nib->window()->isVisible());

    bool sawRun = false;
    AppDelegate::TerminateReply reply = AppDelegate::TerminateReply::TerminateNow;
    bool quitAccepted = true;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        sawRun = gui().isRunning();
        // During the run the delegate asks to terminate later, and a Quit event sent to the
        // application comes back not accepted.
        reply = delegate.applicationShouldTerminate();
        // The request as the program receives it.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        quitAccepted = quit.isAccepted();
        stayedOpen = nib->window()->isVisible();
    });
    process();

    EXPECT_TRUE(sawRun);
    EXPECT_EQ(reply, AppDelegate::TerminateReply::TerminateLater);
    EXPECT_FALSE(quitAccepted);
    EXPECT_TRUE(stayedOpen);
    // The run ended, the window closed (which quits the program), and every photo written is whole.
    EXPECT_FALSE(gui().isRunning());
    EXPECT_FALSE(nib->window()->isVisible());
    // Hidden entries are listed too, so a leftover temporary would show. Each entry must be a.jpg
    // or b.jpg, a whole JPEG 100 × 75 (400 × 300 at width 100).
    for (const QString& name : QDir(output()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(name == QLatin1String("a.jpg") || name == QLatin1String("b.jpg")) << name.toStdString();
        EXPECT_EQ(identify(output() + name, "%m %w %h"), "JPEG 100 75") << name.toStdString();
    }
    // Once the run is over, quitting is allowed at once again.
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::TerminateNow);
}

TEST_F(BatchRun, ResizeRefusesAnEmptyValuePerPhoto)
{
    addPhotos({camera(QStringLiteral("a.jpg"), 400, 300)});
    chooseEdit(8);
    setOutput(output(), QStringLiteral("jpeg"));
    struct Case {
        int scaleType;
        const char* value;
        const char* message;
    };
    // Scale type 0 reads the one value field, where "0" and "" are both refused. Type 1 reads
    // width and height: width 300 with an empty height is refused.
    for (const Case& c : {Case{0, "0", "Value can't be empty or '0'."}, Case{0, "", "Value can't be empty or '0'."},
                          Case{1, "", "Width or height can't be empty or '0'."}}) {
        SCOPED_TRACE(c.message);
        korv::platform::selectItemAtIndex(gui().pubScaleType, c.scaleType);
        gui().tfScaleMaxVal->setText(c.value);
        gui().tfScaleFixWidth->setText("300");
        gui().tfScaleFixHeight->setText(c.value);
        process();
        EXPECT_EQ(alertTitle(), "Wrong value");
        EXPECT_EQ(gui().tfHTMLAlertInfo->text(), c.message);
        EXPECT_TRUE(written().isEmpty());
        closeAlert();
    }
}

// A zero crop width takes the whole photo; stored 600 × 400 with orientation 6, it is written
// upright as 400 × 600.
TEST_F(BatchRun, CropWithAnEmptySizeTakesTheWholeUprightPhoto)
{
    addPhotos({camera(QStringLiteral("p.jpg"), 600, 400, 6)});
    chooseEdit(9);
    korv::platform::selectItemWithTitle(gui().pubCropType, "W x H");
    gui().tfCropWidth->setText("0");
    gui().tfCropHeight->setText("50");
    setOutput(output(), QStringLiteral("png"));
    process();
    ASSERT_EQ(written(), QStringList{"p.png"});
    EXPECT_EQ(identify(output() + "p.png", "%w %h"), "400 600");
}

TEST_F(BatchRun, InfoSheetsNeedNeitherDestinationNorPhotos)
{
    struct Case {
        const char* key;
        const char* title;
    };
    for (const Case& c : {Case{"batchSort", "Batch sort photos and files."},
                          Case{"batchQR", "Generate a QR and '128' code."}}) {
        // The function is chosen by setting the shared model's key directly. These sheets open
        // with no destination and no photos.
        cSelectedFunction::sharedModel().setMyString(QLatin1String(c.key));
        process();
        EXPECT_EQ(alertTitle(), c.title);
        closeAlert();
    }
}

}  // namespace

namespace {

// Every edit function writes its picture through the process button.
TEST_F(BatchRun, EveryEditFunctionWritesItsPhoto)
{
    struct Case {
        int index;
        const char* name;
        const char* size;  // of the written file, "" when any size will do
    };
    const QString source = camera(QStringLiteral("p.jpg"), 400, 300);
    addPhotos({source});
    // Item 5 is left out: it writes nothing for a photo without a face, as
    // APhotoWithoutFacesIsReportedByTheFaceFunction shows.
    for (const Case& c : {Case{1, "tint", "400 300"}, Case{2, "framing", ""}, Case{3, "roundings", "400 300"},
                          Case{4, "profile", "400 300"}, Case{6, "rotation", ""}, Case{7, "filters", ""},
                          Case{8, "resize", "200 150"}, Case{9, "crop", "100 50"}}) {
        SCOPED_TRACE(c.name);
        const QString folder = output() + QLatin1String(c.name) + QLatin1Char('/');
        QDir().mkpath(folder);
        chooseEdit(c.index);
        // Resize and crop values are set on every pass, but only resize (width 200 → 200 × 150)
        // and crop (100 × 50) use them.
        resizeToWidth(200);
        korv::platform::selectItemWithTitle(gui().pubCropType, "W x H");
        gui().tfCropWidth->setText("100");
        gui().tfCropHeight->setText("50");
        setOutput(folder, QStringLiteral("png"));
        // Cleared so an alert from an earlier case cannot pass for this one.
        gui().tfHTMLAlertTitle->clear();
        process();
        EXPECT_EQ(alertTitle(), "");
        ASSERT_TRUE(QFile::exists(folder + "p.png"));
        const QString size = identify(folder + "p.png", "%w %h");
        if (*c.size)
            EXPECT_EQ(size, c.size);
        else
            EXPECT_FALSE(size.isEmpty());
    }
}

TEST_F(BatchRun, APhotoWithoutFacesIsReportedByTheFaceFunction)
{
    addPhotos({camera(QStringLiteral("p.jpg"), 400, 300)});
    chooseEdit(5);
    setOutput(output(), QStringLiteral("jpeg"));
    korv::test::LogCapture log;
    process();
    EXPECT_TRUE(written().isEmpty());
    // Not a failure: said under the bar, not in an alert.
    EXPECT_EQ(alertTitle(), "");
    // A photo with no face counts as not written, and it is said in the summary, not in an alert.
    EXPECT_EQ(runSummary(), "0 photos written to " + output() + ". 1 photo had no face.");
    EXPECT_EQ(log.lines().filter("p.jpg"), QStringList{photos() + "p.jpg: no face found"});
}

}  // namespace

namespace {

TEST_F(BatchRun, ConversionWritesEveryMarkedFileInTheChosenType)
{
    const QString tiff = photos() + "t.tif";
    korv::test::convert({"-size", "300x200", "xc:#208040", tiff});
    addPhotos({camera(QStringLiteral("p.jpg"), 400, 300), tiff});
    chooseFileManagement(3);
    ASSERT_EQ(cSelectedFunction::sharedModel().myString(), QStringLiteral("batchFileConvert"));
    // With the original type, extensions are written in a fixed form: p.jpg becomes p.jpeg and
    // t.tif becomes t.tiff.
    setOutput(output(), QStringLiteral("original file type"));
    process();
    EXPECT_EQ(written(), (QStringList{"p.jpeg", "t.tiff"}));
    EXPECT_EQ(identify(output() + "t.tiff", "%m %w %h"), "TIFF 300 200");

    // A second run into the same folder writes PNG copies beside the first outputs.
    setOutput(output(), QStringLiteral("png"));
    process();
    EXPECT_EQ(identify(output() + "p.png", "%m %w %h"), "PNG 400 300");
    EXPECT_EQ(identify(output() + "t.png", "%m %w %h"), "PNG 300 200");
}

}  // namespace

namespace {

TEST_F(BatchRun, APhotoOverThePixelLimitFailsAloneAndTheRunGoesOn)
{
    addPhotos({camera(QStringLiteral("big.jpg"), 800, 600), camera(QStringLiteral("small.jpg"), 300, 200)});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));
    const qint64 limit = korv::platform::ImageSource::pixelLimit();
    // 800 × 600 = 480000 pixels is over 100000, and 300 × 200 = 60000 is under. The old limit is
    // put back after the run so later tests see it.
    korv::platform::ImageSource::setPixelLimit(100000);
    korv::test::LogCapture log;
    process();
    korv::platform::ImageSource::setPixelLimit(limit);
    EXPECT_EQ(written(), QStringList{"small.jpg"});
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_EQ(log.lines().filter("big.jpg").size(), 1);
}

TEST_F(BatchRun, ConversionIntoThePhotosOwnFolderLeavesTheSourceAlone)
{
    const QString png = pngWithAlpha(QStringLiteral("c.png"));
    const QString sum = korv::test::sha256(png);
    addPhotos({png});
    chooseFileManagement(3);
    // The PNG converted to PNG in its own folder would replace itself, so it is refused and its
    // checksum stays.
    setOutput(photos(), QStringLiteral("png"));
    process();
    EXPECT_EQ(korv::test::sha256(png), sum);
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
}

}  // namespace

namespace {

TEST_F(BatchRun, MaximumSizeNeverEnlargesAPhoto)
{
    addPhotos({camera(QStringLiteral("small.jpg"), 512, 512), camera(QStringLiteral("large.jpg"), 4000, 3000),
               camera(QStringLiteral("tall.jpg"), 1200, 1800)});
    chooseEdit(8);
    ASSERT_TRUE(gui().tfScaleMaxVal->isVisible());
    // Home and then two Downs reach the third item, checked by its text below.
    QTest::keyClick(gui().pubScaleMaxType, Qt::Key_Home);
    QTest::keyClick(gui().pubScaleMaxType, Qt::Key_Down);
    QTest::keyClick(gui().pubScaleMaxType, Qt::Key_Down);
    ASSERT_EQ(gui().pubScaleMaxType->currentText(), QStringLiteral("Longer side in pixels"));
    type(gui().tfScaleMaxVal, QStringLiteral("1600"));
    setOutput(output(), QStringLiteral("jpeg"));
    // The real button is clicked rather than process().
    click(gui().btnProcessPhotos);
    EXPECT_EQ(identify(output() + "small.jpg", "%w %h"), "512 512");
    EXPECT_EQ(identify(output() + "large.jpg", "%w %h"), "1600 1200");
    // The longer side is capped at 1600. 512 × 512 is not enlarged; 4000 × 3000 gives 1600 × 1200;
    // 1200 × 1800 gives 1200 × 1600 / 1800 = 1066.67, written 1066.
    EXPECT_EQ(identify(output() + "tall.jpg", "%w %h"), "1066 1600");

    // A percentage scales as asked, above 100 too.
    QTest::keyClick(gui().pubScaleMaxType, Qt::Key_Down);
    ASSERT_EQ(gui().pubScaleMaxType->currentText(), QStringLiteral("Percentage"));
    type(gui().tfScaleMaxVal, QStringLiteral("150"));
    // The folder is emptied so the percentage run writes fresh files: 512 × 150% = 768.
    QDir(output()).removeRecursively();
    QDir().mkpath(output());
    click(gui().btnProcessPhotos);
    EXPECT_EQ(identify(output() + "small.jpg", "%w %h"), "768 768");
}

TEST_F(BatchRun, ATypedProfileNameThatNamesNoProfileRefusesTheRun)
{
    addPhotos({camera(QStringLiteral("a.jpg"), 300, 200)});
    chooseEdit(4);
    auto* profiles = qobject_cast<QComboBox*>(nib->colorConversions.pubInstalledICCProfiles);
    ASSERT_TRUE(profiles && profiles->isVisible() && profiles->isEditable());
    ASSERT_GT(profiles->count(), 0);
    setOutput(output(), QStringLiteral("jpeg"));
    // Select all, then type, so "Foo" replaces the current profile name.
    QTest::keyClick(profiles->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(profiles->lineEdit(), QStringLiteral("Foo"));
    QTest::keyClick(profiles->lineEdit(), Qt::Key_Return);
    click(gui().btnProcessPhotos);
    EXPECT_EQ(alertTitle(), "Wrong value");
    EXPECT_EQ(alertMessage(), "No profile is called \"Foo\": choose one from the list.");
    EXPECT_TRUE(written().isEmpty());
    closeAlert();

    // A profile of the list runs.
    profiles->showPopup();
    QTest::keyClick(profiles->view(), Qt::Key_Home);
    QTest::keyClick(profiles->view(), Qt::Key_Return);
    ASSERT_EQ(profiles->currentText(), profiles->itemText(profiles->currentIndex()));
    click(gui().btnProcessPhotos);
    EXPECT_EQ(written(), QStringList{"a.jpg"});
}

TEST_F(BatchRun, ConversionKeepsDepthAlphaAndColourModelWhereTheTypeHoldsThem)
{
    const struct {
        const char* name;
        QStringList make;
        const char* source;  // identify's depth and colour space of the source
        const char* asPng;
    } cases[] = {
        {"rgb16.tif", {"-size", "64x48", "gradient:red-blue", "-depth", "16"}, "16 sRGB", "16 sRGB"},
        {"grey16.tif", {"-size", "64x48", "gradient:", "-colorspace", "Gray", "-depth", "16"}, "16 Gray", "16 Gray"},
        {"cmyk.tif", {"-size", "64x48", "xc:#3366cc", "-colorspace", "CMYK", "-depth", "8"}, "8 CMYK", "8 sRGB"},
        {"alpha16.tif", {"-size", "64x48", "xc:#3366cc80", "-depth", "16"}, "16 sRGB", "16 sRGB"},
    };
    QStringList files;
    for (const auto& c : cases) {
        const QString path = photos() + QLatin1String(c.name);
        // The output path goes last, after the making arguments.
        korv::test::convert(QStringList(c.make) << path);
        ASSERT_EQ(identify(path, "%z %[colorspace]"), QLatin1String(c.source)) << c.name;
        files << path;
    }
    addPhotos(files);
    chooseFileManagement(3);
    for (const char* type : {"tiff", "png"}) {
        setOutput(output(), QLatin1String(type));
        click(gui().btnProcessPhotos);
        for (const auto& c : cases) {
            const QString base = output() + QFileInfo(QLatin1String(c.name)).completeBaseName();
            const QString written = base + (QByteArray(type) == "tiff" ? ".tiff" : ".png");
            SCOPED_TRACE(written.toStdString());
            // TIFF keeps each source's depth and colour space. PNG keeps them too, except CMYK,
            // which becomes 8-bit sRGB.
            EXPECT_EQ(identify(written, "%z %[colorspace]"), QLatin1String(QByteArray(type) == "tiff" ? c.source : c.asPng));
            EXPECT_EQ(identify(written, "%w %h"), "64 48");
        }
    }
    EXPECT_EQ(identify(output() + "alpha16.tiff", "%A"), "True");
    EXPECT_EQ(identify(output() + "alpha16.png", "%A"), "True");
    // JPEG takes 8 bits.
    setOutput(output(), QStringLiteral("jpeg"));
    click(gui().btnProcessPhotos);
    // A 16-bit source is written to JPEG at 8 bits.
    EXPECT_EQ(identify(output() + "rgb16.jpeg", "%z"), "8");
}

}  // namespace
