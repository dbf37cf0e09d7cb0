/*
 * Tests hGetListOfFaces, which searches a photo for faces and writes each face as its own file
 * beside a given base name. Most tests install FakeDetector as the shared detector. That lets them
 * choose the faces and check what picture the engine handed over. The last test clears the fake
 * and relies on the real detector with a public portrait. Pictures from makePositions() encode
 * each pixel's position in its colour, so a cut face can be checked against the exact spot of the
 * source it should come from.
 */
#include "engine/QVImageHandling.h"
#include "platform/faces/FaceDetector.h"
#include "support/Fixtures.h"

#include "support/AstronautFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

using korv::platform::FaceDetector;
using korv::platform::Image;
using korv::platform::Rect;
using namespace korv::test;

namespace {

// Answers the faces it is given and remembers what it was asked.
class FakeDetector final : public FaceDetector {
public:
    // Counts every call and keeps the size and orientation of the picture it was handed. It
    // returns faces unchanged, whatever the picture holds.
    std::vector<Rect> features(const Image& image, int orientation) override
    {
        ++calls;
        seenWidth = image.width();
        seenHeight = image.height();
        seenOrientation = orientation;
        return faces;
    }
    std::vector<Rect> faces;
    int calls = 0;
    int seenWidth = 0;
    int seenHeight = 0;
    int seenOrientation = 0;
};

// Each pixel tells where it is: red and green the position within a 256 block, blue the block.
QRgb positionColour(int x, int y) { return qRgb(x % 256, y % 256, (x / 256 + 16 * (y / 256)) % 256); }

class FacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        detector = std::make_shared<FakeDetector>();
        // Installed before every test and reset in TearDown, so the fake is not left shared after
        // the test.
        FaceDetector::setShared(detector);
        ASSERT_TRUE(QDir().mkpath(out()));
    }
    void TearDown() override { FaceDetector::setShared(nullptr); }

    QString src(const char* name) const { return sources.filePath(QString::fromLatin1(name)); }
    QString out() const { return destination.path() + QStringLiteral("/out"); }
    QString outFile(const QString& name) const { return out() + QLatin1Char('/') + name; }
    // Lists the output folder's files by name, hidden ones included, so any stray file a run
    // writes is noticed.
    QStringList written() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QString faces(const QString& source, const QString& type, const QString& outputName = QStringLiteral("IMG_1"))
    {
        // The type is passed twice and picks the written format. As the tests below expect,
        // "public.png" gives .png files and "public.jpeg" gives .jpg ones. The engine answers "OK"
        // or "Failed".
        return engine.hGetListOfFaces(source, outFile(outputName), type, QStringLiteral("7"), QStringLiteral("jpg"),
                                      QStringLiteral("jpg"), QStringLiteral("public.jpeg"), type);
    }

    // The upright picture of positionColour(); orientation 6 stores it turned so that the
    // orientation shows it upright again.
    void makePositions(const QString& path, int width, int height, const char* format = nullptr,
                       int orientation = 1)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = positionColour(x, y);
        }
        // A quarter turn counter-clockwise stores the picture so that orientation 6, shown turned
        // a quarter clockwise, brings it upright again.
        if (orientation == 6)
            image = image.transformed(QTransform().rotate(-90));
        // Quality 98 keeps JPEG loss small enough for the colour checks below.
        ASSERT_TRUE(image.save(path, format, 98));
        if (orientation != 1)
            exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=%1").arg(orientation)});
    }

    std::shared_ptr<FakeDetector> detector;
    QTemporaryDir sources;
    QTemporaryDir destination;
    QVImageHandling engine;
};

// A photo searched reduced: the detector sees the upright photo at the search size and answers
// in its pixels; the face is cut from the full-size upright photo.
struct ReducedCase {
    const char* name;
    const char* format;
    // The upright picture; orientation 6 stores it turned a quarter counter-clockwise.
    int width;
    int height;
    int orientation;
    int seenWidth;
    int seenHeight;
    // Where the faces are in the full-size upright photo (top-left origin).
    std::vector<QRect> faces;
};

TEST_F(FacesTest, FaceFoundOnTheReducedPhotoIsCutFromTheFullSizeOne)
{
    const ReducedCase cases[] = {
        // No reduced decode: decoded whole and resampled.
        {"png", "PNG", 4000, 3000, 1, 1600, 1200, {{100, 2500, 300, 300}}},
        // Decoded at half size, then resampled.
        {"jpeg", "JPEG", 4000, 3000, 1, 1600, 1200, {{100, 2500, 300, 300}, {3000, 540, 500, 400}}},
        {"turned", "JPEG", 3000, 4000, 6, 1200, 1600, {{600, 3250, 400, 500}, {1850, 1050, 300, 300}}},
        // At the search size or under it: searched as it is.
        {"small", "PNG", 1200, 900, 1, 1200, 900, {{0, 600, 200, 300}}},
    };
    for (const ReducedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString photo = src(c.name) + (qstrcmp(c.format, "PNG") == 0 ? ".png" : ".jpg");
        makePositions(photo, c.width, c.height, c.format, c.orientation);
        // The detector sees the upright photo seenWidth pixels wide, so full-size coordinates
        // divide by this factor. For the png case it is 4000 / 1600 = 2.5.
        const double scale = double(c.width) / c.seenWidth;
        // The detector's rectangle: origin at the bottom left of what it sees.
        detector->faces.clear();
        // Full-size top-left rectangles become detector rectangles. In the 3000-high png case,
        // {100, 2500, 300, 300} gives x 40, y (3000 − 2500 − 300) / 2.5 = 80, and width and height
        // 120.
        for (const QRect& face : c.faces)
            detector->faces.push_back({face.x() / scale, (c.height - face.y() - face.height()) / scale,
                                       face.width() / scale, face.height() / scale});
        const QString base = QStringLiteral("out_") + QLatin1String(c.name);
        EXPECT_EQ(faces(photo, QStringLiteral("public.png"), base), QStringLiteral("OK"));
        EXPECT_EQ(detector->seenWidth, c.seenWidth);
        EXPECT_EQ(detector->seenHeight, c.seenHeight);
        // The engine turns the photo upright before searching, so the detector is told orientation
        // 1, even for the turned JPEG.
        EXPECT_EQ(detector->seenOrientation, 1);
        // Away from the colours' wraps at every 256 pixels; the JPEGs within their loss.
        const int tolerance = qstrcmp(c.format, "PNG") == 0 ? 0 : 10;
        for (size_t i = 0; i < c.faces.size(); ++i) {
            const QRect& want = c.faces[i];
            // Face files are named f<n>_ before the base name, numbered from 1 in the detector's
            // order.
            const QImage face(outFile(QStringLiteral("f%1_").arg(i + 1) + base + QStringLiteral(".png")));
            // The cut must have the full-size rectangle's size, which shows the face came from the
            // full photo and not from the reduced one the detector saw.
            ASSERT_EQ(face.size(), want.size()) << "face " << i;
            // Two points 10 pixels in from opposite corners check both the origin and the far end
            // of the cut.
            for (const auto& [x, y] : {std::pair{10, 10}, std::pair{want.width() - 10, want.height() - 10}}) {
                const QRgb expected = positionColour(want.x() + x, want.y() + y);
                const QRgb got = face.pixel(x, y);
                EXPECT_NEAR(qRed(got), qRed(expected), tolerance) << "face " << i << " " << x << "," << y;
                EXPECT_NEAR(qGreen(got), qGreen(expected), tolerance) << "face " << i << " " << x << "," << y;
                EXPECT_NEAR(qBlue(got), qBlue(expected), tolerance) << "face " << i << " " << x << "," << y;
            }
        }
    }
}

TEST_F(FacesTest, EveryFaceGetsAFileWithTheSourcesMetadata)
{
    makeCameraJpeg(src("camera.jpg"), 800, 600);
    // An 800 × 600 photo lies under the search size, so these detector rectangles map straight to
    // the face sizes checked below.
    detector->faces = {{10, 10, 50, 60}, {200, 300, 80, 80}, {500, 100, 120, 90}};
    EXPECT_EQ(faces(src("camera.jpg"), QStringLiteral("public.jpeg")), QStringLiteral("OK"));
    EXPECT_EQ(written(), QStringList({"f1_IMG_1.jpg", "f2_IMG_1.jpg", "f3_IMG_1.jpg"}));
    const char* sizes[] = {"50x60", "80x80", "120x90"};
    for (int i = 0; i < 3; ++i) {
        const QString file = outFile(QStringLiteral("f%1_IMG_1.jpg").arg(i + 1));
        // Each file takes its face's width and height, in the detector's order.
        EXPECT_EQ(identify(file, QStringLiteral("%wx%h")), QString::fromLatin1(sizes[i]));
        const QJsonObject tags = exiftoolRead(file);
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
        EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
        // ImageMagick's %Q reports the JPEG quality the face files were written with.
        EXPECT_EQ(identify(file, QStringLiteral("%Q")), QStringLiteral("70"));
    }
    // A second run replaces the files of the first.
    EXPECT_EQ(faces(src("camera.jpg"), QStringLiteral("public.jpeg")), QStringLiteral("OK"));
    // Still three files: the second run writes the same names over the first run's files instead
    // of adding new ones.
    EXPECT_EQ(written().size(), 3);
}

TEST_F(FacesTest, NoFaceOrNoPhotoWritesNothing)
{
    makeCameraJpeg(src("camera.jpg"), 400, 300);
    // The fake starts with no faces, so the single search finds none and the call fails.
    EXPECT_EQ(faces(src("camera.jpg"), QStringLiteral("public.jpeg")), QStringLiteral("Failed"));
    EXPECT_EQ(detector->calls, 1);

    detector->faces = {{10, 10, 50, 50}};
    QFile junk(src("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a photo");
    junk.close();
    EXPECT_EQ(faces(src("junk.jpg"), QStringLiteral("public.jpeg")), QStringLiteral("Failed"));
    EXPECT_EQ(faces(src("missing.jpg"), QStringLiteral("public.jpeg")), QStringLiteral("Failed"));
    // Still one call: an unreadable or missing file fails before the detector is asked.
    EXPECT_EQ(detector->calls, 1);
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(FacesTest, TheCallerNamesEachFaceFileOrLeavesItOut)
{
    makePositions(src("photo.png"), 400, 300);
    detector->faces = {{10, 10, 50, 50}, {100, 10, 60, 60}, {200, 10, 70, 70}};
    QStringList asked;
    // The namer gets each proposed path without extension. An empty answer leaves that face out.
    // Any other answer is the name the face is written under, with the extension added after it.
    const auto namer = [&](const QString& proposed) {
        asked << proposed;
        // The second face is left out, the third goes under another name.
        if (asked.size() == 2)
            return QString();
        return asked.size() == 3 ? proposed + QStringLiteral("_2") : proposed;
    };
    engine.hGetListOfFaces({src("photo.png"), outFile(QStringLiteral("IMG_1")), QStringLiteral("public.png"),
                            QStringLiteral("7"), QStringLiteral("png"), QStringLiteral("png"),
                            QStringLiteral("public.png"), QStringLiteral("public.png")},
                           namer);
    // The namer is asked for every face in the detector's order, including the one it then leaves
    // out.
    EXPECT_EQ(asked, QStringList({outFile(QStringLiteral("f1_IMG_1")), outFile(QStringLiteral("f2_IMG_1")),
                                  outFile(QStringLiteral("f3_IMG_1"))}));
    EXPECT_EQ(written(), QStringList({"f1_IMG_1.png", "f3_IMG_1_2.png"}));
    EXPECT_EQ(QImage(outFile(QStringLiteral("f3_IMG_1_2.png"))).size(), QSize(70, 70));
}

TEST_F(FacesTest, FaceAtTheEdgeIsClippedAndFractionsRoundOutward)
{
    makePositions(src("photo.png"), 400, 300);
    detector->faces = {{-20.5, 250, 60, 80}, {350.25, 10.5, 100, 40}, {500, 500, 50, 50}};
    // The last face lies wholly off the picture: the writer has no image for it.
    LogCapture log;
    // One face that cannot be written makes the whole call answer Failed, yet the other faces are
    // still written.
    EXPECT_EQ(faces(src("photo.png"), QStringLiteral("public.png")), QStringLiteral("Failed"));
    EXPECT_EQ(written(), QStringList({"f1_IMG_1.png", "f2_IMG_1.png"}));
    // x -21 to 39.5 (clipped to 0..40), top 300 - 80 - 250 = -30 (clipped to 0..50).
    const QImage first(outFile(QStringLiteral("f1_IMG_1.png")));
    EXPECT_EQ(first.size(), QSize(40, 50));
    EXPECT_EQ(first.pixel(0, 0), positionColour(0, 0));
    // x 350 to 451 (clipped to 400), top 300 - 40 - 10.5 = 249.5 rounded out to 249..290.
    const QImage second(outFile(QStringLiteral("f2_IMG_1.png")));
    EXPECT_EQ(second.size(), QSize(50, 41));
    EXPECT_EQ(second.pixel(0, 0), positionColour(350, 249));
    // Exactly one log line, for the face that lay off the picture.
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(FacesTest, TurnedPhotoIsSearchedAndCutUpright)
{
    // Stored 400 × 300 with orientation 6: upright 300 × 400 with blue top left, red top right.
    makeCameraJpeg(src("turned.jpg"), 400, 300, 6);
    // Rectangles are in the upright 300 × 400 picture with a bottom-left origin. The first spans x
    // 170–270 and, from the top, 400 − 220 − 100 = 80 to 180, which lies in the red top right. The
    // second, at x 20–120, lies in the blue top left.
    detector->faces = {{170, 220, 100, 100}, {20, 220, 100, 100}};
    EXPECT_EQ(faces(src("turned.jpg"), QStringLiteral("public.png")), QStringLiteral("OK"));
    EXPECT_EQ(detector->seenWidth, 300);
    EXPECT_EQ(detector->seenHeight, 400);
    EXPECT_EQ(detector->seenOrientation, 1);
    const char* expected[] = {"255,0,0,255", "0,0,255,255"};
    for (int i = 0; i < 2; ++i) {
        const QString file = outFile(QStringLiteral("f%1_IMG_1.png").arg(i + 1));
        EXPECT_EQ(identify(file, QStringLiteral("%wx%h")), QStringLiteral("100x100"));
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{94, 94}, std::pair{50, 50}}) {
            const QStringList rgba = pixelAt(file, x, y).split(QLatin1Char(','));
            const QStringList want = QString::fromLatin1(expected[i]).split(QLatin1Char(','));
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(rgba.value(c).toInt(), want[c].toInt(), 12) << file.toStdString() << " " << x << "," << y;
        }
        // The faces are stored upright, so they carry orientation 1 rather than the source's 6.
        EXPECT_EQ(exiftoolRead(file).value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    }
}

TEST_F(FacesTest, RealDetectorFindsEveryPortrait)
{
    const QString portrait = astronautPortrait();
    if (portrait.isEmpty())
        GTEST_SKIP() << "the portrait from Debian's python3-skimage package cannot be had (offline?)";
    // Clears the fake so the engine's own detector runs on the portraits.
    FaceDetector::setShared(nullptr);
    convert({portrait, portrait, portrait, QStringLiteral("+append"), src("three.png")});
    EXPECT_EQ(faces(src("three.png"), QStringLiteral("public.png"), QStringLiteral("crew")), QStringLiteral("OK"));
    EXPECT_EQ(written(), QStringList({"f1_crew.png", "f2_crew.png", "f3_crew.png"}));
    for (const QString& name : written()) {
        const QImage face(outFile(name));
        // Only bounds are checked, since the test does not fix the real detector's rectangles.
        EXPECT_GT(face.width(), 60) << name.toStdString();
        EXPECT_LT(face.width(), 512) << name.toStdString();
    }
}

}  // namespace
