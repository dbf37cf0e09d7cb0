// What a person reads of a run: the photos not processed with their reasons, the photos
// without a face apart, the same lines in the run log, a quiet line when all went well, and
// the photo in the works beside the bar.
#include "BatchTestSupport.h"

#include "platform/faces/FaceDetector.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/RunLog.h"
#include "platform/ui/ProgressIndicator.h"
#include "support/FileSizeLimit.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

namespace {

class Results : public korv::test::BatchWindow {
protected:
    QString picture(const QString& name, int width, int height, const QString& colour = QStringLiteral("#c08060"))
    {
        const QString path = photos() + name;
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                             QStringLiteral("xc:") + colour, path});
        return path;
    }
    QString corrupt(const QString& name)
    {
        const QString path = picture(name, 300, 200);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(300);
        return path;
    }
    std::shared_ptr<korv::test::FakeFaces> faces = std::make_shared<korv::test::FakeFaces>();
};

TEST_F(Results, TheAlertNamesTheDamagedPhotoAndCountsTheFacelessOneApart)
{
    korv::platform::FaceDetector::setShared(faces);
    faces->facesBySize[{640, 480}] = {{100, 100, 120, 140}};
    const QString broken = corrupt(QStringLiteral("broken.jpg"));
    addPhotos({picture(QStringLiteral("portrait.png"), 640, 480), broken,
               picture(QStringLiteral("landscape.png"), 400, 300)});
    chooseEdit(5);
    setOutput(output(), QStringLiteral("png"));
    process();

    EXPECT_EQ(written(), QStringList{"f1_portrait.png"});
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_EQ(alertMessage(), "1 of 3 photos could not be processed:\n" + broken + ": damaged file\n\n"
                                  "1 photo had no face.\n\nThe log is in " + korv::platform::RunLog::path());
    EXPECT_EQ(lastLoggedRun(), (QStringList{"1 photo written to " + output(), broken + ": damaged file",
                                            "1 photo had no face."}));
    EXPECT_TRUE(korv::platform::RunLog::runs().last().first().endsWith("  Face crops"));
    EXPECT_EQ(runSummary(),
              "1 photo written to " + output() + ". 1 photo was not processed. 1 photo had no face.");
}

TEST_F(Results, EachKindOfBadPhotoIsNamedWithItsReason)
{
    const QString text = photos() + "notes.jpg";
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("shopping list\n");
    notes.close();
    const QString big = picture(QStringLiteral("big.png"), 500, 400);
    const QString broken = corrupt(QStringLiteral("broken.jpg"));
    addPhotos({text, big, broken, picture(QStringLiteral("fine.png"), 200, 100)});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));
    const qint64 limit = korv::platform::ImageSource::pixelLimit();
    korv::platform::ImageSource::setPixelLimit(150000);
    process();
    korv::platform::ImageSource::setPixelLimit(limit);

    EXPECT_EQ(written(), QStringList{"fine.jpg"});
    EXPECT_TRUE(alertMessage().startsWith("3 of 4 photos could not be processed:\n" + text + ": not an image\n" + big
                                          + ": larger than the 0.15-megapixel limit\n" + broken + ": damaged file\n"))
        << alertMessage().toStdString();
}

TEST_F(Results, TheAlertNamesTenPhotosAndCountsTheRest)
{
    QStringList list;
    for (int i = 1; i <= 12; ++i)
        list << corrupt(QStringLiteral("bad%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    addPhotos(list);
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));
    process();

    const QStringList lines = alertMessage().split('\n');
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], "12 of 12 photos could not be processed:");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(lines[i], list[i - 1] + ": damaged file");
    EXPECT_EQ(lines[11], "and 2 more");
    // The log names them all.
    EXPECT_EQ(lastLoggedRun().size(), 13);
}

TEST_F(Results, ARunWhereEveryPhotoIsWrittenSaysSoWithoutAnAlert)
{
    addPhotos({picture(QStringLiteral("a.png"), 300, 200), picture(QStringLiteral("b.png"), 300, 200)});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));
    process();

    EXPECT_EQ(written(), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(alertTitle(), "");
    EXPECT_FALSE(gui().wwAlertWindow->isVisible());
    EXPECT_EQ(runSummary(), "2 photos written to " + output());
    EXPECT_EQ(lastLoggedRun(), QStringList{"2 photos written to " + output()});

    // Until another function is chosen.
    chooseEdit(9);
    EXPECT_EQ(runSummary(), "");
}

TEST_F(Results, TheBarSaysWhichPhotoIsInTheWorks)
{
    addPhotos({picture(QStringLiteral("a.png"), 300, 200), picture(QStringLiteral("b.png"), 300, 200)});
    chooseEdit(8);
    resizeToWidth(100);
    setOutput(output(), QStringLiteral("jpeg"));
    QStringList seen;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString text = gui().lbProgressStatus->text();
        if (gui().lbProgressStatus->isVisible() && !text.isEmpty() && !seen.contains(text))
            seen << text;
    });
    watcher.start(0);
    process();
    watcher.stop();

    // The label follows the photos in list order; a busy machine may collect two results between
    // two looks, so a look can miss one, never reorder them or see another text.
    const QStringList expected{"1 of 2 — a.png", "2 of 2 — b.png"};
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), expected.last()) << seen.join(" | ").toStdString();
    qsizetype at = 0;
    for (const QString& text : seen) {
        at = expected.indexOf(text, at);
        EXPECT_GE(at, 0) << seen.join(" | ").toStdString();
        if (at < 0)
            break;
    }
    EXPECT_TRUE(gui().lbProgressStatus->isHidden());
    EXPECT_TRUE(gui().myProgressBar->isHidden());
}

// A disk that takes no more (a file size limit stands in for a full disk): each photo is named
// with the system's own reason, by the conversion and by an edit function alike.
TEST_F(Results, AWriteTheSystemRefusesIsNamedWithTheSystemsReason)
{
    // Noise: no encoder makes it small.
    const QString photo = photos() + "big.png";
    korv::test::convert({"-size", "600x400", "xc:gray", "+noise", "Random", photo});
    panels->answer({photo});
    panels->answer({output()});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    click(gui().btnChooseDestination);
    const auto convert = [this] {
        click(gui().btnFileManagement);
        pick(gui().pubFileManagementSelect, QStringLiteral("Convert file type"));
    };
    const auto resize = [this] {
        click(gui().btnEditPhoto);
        pick(gui().pubEditPhoto, QStringLiteral("Resize"));
        pick(gui().pubScaleMaxType, QStringLiteral("Width in pixels"));
        type(gui().tfScaleMaxVal, QStringLiteral("500"));
    };
    const std::pair<const char*, std::function<void()>> functions[] = {{"conversion", convert}, {"resize", resize}};
    for (const auto& [name, choose] : functions) {
        SCOPED_TRACE(name);
        choose();
        pick(gui().pubFileType, QStringLiteral("tiff"));
        {
            const korv::test::FileSizeLimit fullDisk(32 * 1024);
            EXPECT_EQ(processAnswering(QStringLiteral("Cancel")), "");
        }
        const QString line = photo + ": the output could not be written: File too large";
        EXPECT_EQ(alertTitle(), "Some photos were not processed.");
        EXPECT_EQ(alertMessage(), "1 of 1 photos could not be processed:\n" + line + "\n\nThe log is in "
                                      + korv::platform::RunLog::path());
        EXPECT_EQ(lastLoggedRun(), (QStringList{"0 photos written to " + output(), line}));
        EXPECT_EQ(written(), QStringList());
    }
}


// A stitched panorama longer than a drawing surface can be (32767 pixels): cut to a circle it is
// written with the photo's middle in it; where no surface can hold even a part of it, the photo
// fails named with that reason, and nothing is written for it.
TEST_F(Results, APanoramaLongerThanADrawingSurfaceIsDrawnOrNamedWithThatReason)
{
    // Each column its own colour, so that the part shown is known.
    const auto colour = [](int x, int y) { return qRgb(x % 256, x / 256, y % 256); };
    const QString photo = photos() + "pano.png";
    {
        QImage panorama(33000, 300, QImage::Format_RGB32);
        for (int y = 0; y < panorama.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(panorama.scanLine(y));
            for (int x = 0; x < panorama.width(); ++x)
                row[x] = colour(x, y);
        }
        ASSERT_TRUE(panorama.save(photo));
    }
    panels->answer({photo});
    panels->answer({output()});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    click(gui().btnChooseDestination);
    click(gui().btnEditPhoto);
    pick(gui().pubEditPhoto, QStringLiteral("Rounded corners"));
    pick(qobject_cast<QComboBox*>(gui().myqvImageHandling->pubRCType), QStringLiteral("Circle"));
    pick(gui().pubFileType, QStringLiteral("png"));
    EXPECT_EQ(processAnswering(QStringLiteral("Cancel")), "");

    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(runSummary(), "1 photo written to " + output());
    EXPECT_EQ(korv::test::identify(output() + "pano.png", "%w %h"), "300 300");
    // The circle's middle is the panorama's middle.
    const QRgb middle = colour(16500, 150);
    EXPECT_EQ(korv::test::pixelAt(output() + "pano.png", 150, 150),
              QStringLiteral("%1,%2,%3,255").arg(qRed(middle)).arg(qGreen(middle)).arg(qBlue(middle)));

    const QString again = root() + "/again/";
    QDir().mkpath(again);
    panels->answer({again});
    click(gui().btnChooseDestination);
    korv::platform::BitmapContext::setLargestSide(8);
    EXPECT_EQ(processAnswering(QStringLiteral("Cancel")), "");
    korv::platform::BitmapContext::setLargestSide(32767);
    const QString line = photo + ": the edit of this photo would need a drawing surface over 8 pixels a side";
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_EQ(alertMessage(), "1 of 1 photos could not be processed:\n" + line + "\n\nThe log is in "
                                  + korv::platform::RunLog::path());
    EXPECT_EQ(korv::test::BatchWindow::everything(again), QStringList());
}

// A result over the pixel limit (lowered here to 0.3 megapixels for a 600 × 400 photo) is
// refused, named with its size, and nothing is written for it: a turn, a frame around the photo
// and rounded corners on an enlarged background.
TEST_F(Results, AResultOverThePixelLimitIsNamedWithItsSize)
{
    const QString photo = picture(QStringLiteral("wide.png"), 600, 400);
    panels->answer({photo});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    QVImageHandling& images = *gui().myqvImageHandling;
    // A value typed and confirmed with Return, so that leaving its field later chooses nothing.
    const auto enter = [](QWidget* widget, const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(widget);
        type(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    const struct {
        const char* function;
        int item;
        std::function<void()> set;
        const char* size;
    } cases[] = {
        {"Rotation", 6, [&] { enter(images.tfRotationAngle, QStringLiteral("45")); },
         "707 × 707 pixels (0.5 megapixels)"},
        {"Framing", 2,
         [&] {
             pick(qobject_cast<QComboBox*>(images.pubFramingType), QStringLiteral("Around the picture"));
             enter(images.tfFramingThickness, QStringLiteral("100"));
         },
         "800 × 600 pixels (0.5 megapixels)"},
        {"Rounded corners", 3,
         [&] {
             // The box is wider than its label: the space bar ticks it wherever the label ends.
             if (korv::platform::state(images.cbRCBackgroundColor) != 1)
                 QTest::keyClick(images.cbRCBackgroundColor, Qt::Key_Space);
             ASSERT_EQ(korv::platform::state(images.cbRCBackgroundColor), 1);
             enter(images.tfRCEnlargeCanvas, QStringLiteral("100"));
         },
         "800 × 600 pixels (0.5 megapixels)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const QString folder = root() + "/" + QLatin1String(c.function).toString().replace(' ', '-') + "/";
        QDir().mkpath(folder);
        panels->answer({folder});
        click(gui().btnChooseDestination);
        click(gui().btnEditPhoto);
        chooseEdit(c.item);
        c.set();
        pick(gui().pubFileType, QStringLiteral("png"));
        const qint64 limit = korv::platform::ImageSource::pixelLimit();
        korv::platform::ImageSource::setPixelLimit(300000);
        EXPECT_EQ(processAnswering(QStringLiteral("Cancel")), "");
        korv::platform::ImageSource::setPixelLimit(limit);

        const QString line = photo + ": the result would be " + QString::fromUtf8(c.size)
                             + ", larger than the 0.3-megapixel limit";
        EXPECT_EQ(alertTitle(), "Some photos were not processed.");
        EXPECT_EQ(alertMessage(), "1 of 1 photos could not be processed:\n" + line + "\n\nThe log is in "
                                      + korv::platform::RunLog::path());
        EXPECT_EQ(korv::test::BatchWindow::everything(folder), QStringList());
        closeAlert();
    }
}

// With a background (and a border around) the result is larger than the canvas it holds: the
// refusal names the result's own size, the size the same edit writes within the limit (a
// 3300 × 757 photo; the limit lowered to 2.6 megapixels, under both the canvas and the result).
TEST_F(Results, AResultOnABackgroundIsNamedWithTheSizeItWouldBeWritten)
{
    const QString photo = picture(QStringLiteral("pano.png"), 3300, 757);
    panels->answer({photo});
    launch();
    click(nib->collectionViewController.btnChoosePhotos);
    QVImageHandling& images = *gui().myqvImageHandling;
    const auto enter = [](QWidget* widget, const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(widget);
        type(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    // The box is wider than its label: the space bar ticks it wherever the label ends.
    const auto tickBox = [](QWidget* box) {
        if (korv::platform::state(box) != 1)
            QTest::keyClick(box, Qt::Key_Space);
        ASSERT_EQ(korv::platform::state(box), 1);
    };
    const struct {
        const char* function;
        int item;
        std::function<void()> set;
        const char* size;
        const char* detail;
    } cases[] = {
        {"Rotation", 6,
         [&] {
             enter(images.tfRotationAngle, QStringLiteral("45"));
             tickBox(images.cbRotationBackgroundColor);
             enter(images.tfRotationEnlargeCanvas, QStringLiteral("5"));
         },
         "2878 2878", "2878 × 2878 pixels (8.3 megapixels)"},
        {"Rounded corners", 3,
         [&] {
             tickBox(images.cbRCBorderColor);
             enter(images.tfRCBorderWidth, QStringLiteral("40"));
             pick(qobject_cast<QComboBox*>(images.pubRCBorderPos), QStringLiteral("Around the picture"));
             tickBox(images.cbRCBackgroundColor);
             enter(images.tfRCEnlargeCanvas, QStringLiteral("30"));
         },
         "3440 897", "3440 × 897 pixels (3.1 megapixels)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const QString name = QLatin1String(c.function).toString().replace(' ', '-');
        const QString made = root() + "/" + name + "-made/";
        const QString refused = root() + "/" + name + "-refused/";
        QDir().mkpath(made);
        QDir().mkpath(refused);
        click(gui().btnEditPhoto);
        chooseEdit(c.item);
        c.set();
        pick(gui().pubFileType, QStringLiteral("png"));

        // Within the limit: the size the edit writes.
        panels->answer({made});
        click(gui().btnChooseDestination);
        EXPECT_EQ(processAnswering(QStringLiteral("Cancel")), "");
        EXPECT_EQ(korv::test::identify(made + "pano.png", "%w %h"), QLatin1String(c.size));

        panels->answer({refused});
        click(gui().btnChooseDestination);
        const qint64 limit = korv::platform::ImageSource::pixelLimit();
        korv::platform::ImageSource::setPixelLimit(2600000);
        EXPECT_EQ(processAnswering(QStringLiteral("Cancel")), "");
        korv::platform::ImageSource::setPixelLimit(limit);
        const QString line = photo + ": the result would be " + QString::fromUtf8(c.detail)
                             + ", larger than the 2.6-megapixel limit";
        EXPECT_EQ(alertTitle(), "Some photos were not processed.");
        EXPECT_EQ(alertMessage(), "1 of 1 photos could not be processed:\n" + line + "\n\nThe log is in "
                                      + korv::platform::RunLog::path());
        EXPECT_EQ(korv::test::BatchWindow::everything(refused), QStringList());
        closeAlert();
    }
}

}  // namespace
