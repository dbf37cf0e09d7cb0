/*
 * Tests face detection: the ordering of found faces, swapping the shared detector, finding the
 * cascade file, and a missing cascade. Further tests run the cascade detector on pictures built
 * from a portrait fixture. They check the faces found, how an orientation maps results back to
 * stored coordinates, and concurrent searches with one detector. Those portrait tests are skipped
 * when the portrait cannot be obtained.
 */
#include "platform/faces/FaceDetector.h"

#include "support/AstronautFixture.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using korv::platform::CascadeFaceDetector;
using korv::platform::FaceDetector;
using korv::platform::Image;
using korv::platform::Rect;
using namespace korv::test;

namespace {

// A stub that finds nothing; it serves only to check that setShared stores and returns this very
// object.
class FixedFaces final : public FaceDetector {
public:
    std::vector<Rect> features(const Image&, int) override { return {}; }
};

// The size ASSERT stops before indexing. Coordinates must match exactly.
void expectSameRects(const std::vector<Rect>& actual, const std::vector<Rect>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x) << "face " << i;
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << "face " << i;
        EXPECT_DOUBLE_EQ(actual[i].width, expected[i].width) << "face " << i;
        EXPECT_DOUBLE_EQ(actual[i].height, expected[i].height) << "face " << i;
    }
}

// Faces are ordered by x. Equal x keeps increasing y, so (20,100) precedes (20,400).
TEST(FaceDetectorTest, FacesAreOrderedLeftToRightThenBottomToTop)
{
    std::vector<Rect> faces{{300, 10, 50, 50}, {20, 400, 60, 60}, {20, 100, 70, 70}, {150, 0, 40, 40}};
    FaceDetector::sortFaces(faces);
    expectSameRects(faces, {{20, 100, 70, 70}, {20, 400, 60, 60}, {150, 0, 40, 40}, {300, 10, 50, 50}});
}

// setShared returns the previous detector. Passing nullptr leaves a CascadeFaceDetector as the
// shared one.
TEST(FaceDetectorTest, SharedDetectorCanBeReplacedAndRestored)
{
    const auto fake = std::make_shared<FixedFaces>();
    FaceDetector::setShared(fake);
    EXPECT_EQ(FaceDetector::shared(), fake);
    EXPECT_EQ(FaceDetector::setShared(nullptr), fake);
    EXPECT_NE(dynamic_cast<CascadeFaceDetector*>(FaceDetector::shared().get()), nullptr);
}

// A missing cascade must log exactly one line and answer every search with no faces.
TEST(FaceDetectorTest, MissingCascadeIsLoggedAndFindsNoFaces)
{
    LogCapture log;
    CascadeFaceDetector detector(QStringLiteral("/nonexistent/haarcascade_frontalface_alt2.xml"));
    EXPECT_FALSE(detector.isAvailable());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Face detection is not available")));
    EXPECT_TRUE(detector.features(Image(64, 64), 1).empty());
}

// The cascade is sought under opencv4/haarcascades in each XDG_DATA_DIRS entry. An empty first
// folder is passed over, and with only that folder the result is an empty string.
TEST(FaceDetectorTest, CascadeIsLookedUpInTheDataFolders)
{
    QTemporaryDir empty;
    QTemporaryDir data;
    const QString installed = CascadeFaceDetector::findCascade();
    ASSERT_FALSE(installed.isEmpty()) << "opencv-data is not installed";
    QDir(data.path()).mkpath(QStringLiteral("opencv4/haarcascades"));
    const QString copy = data.filePath(QStringLiteral("opencv4/haarcascades/haarcascade_frontalface_alt2.xml"));
    ASSERT_TRUE(QFile::copy(installed, copy));

    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", (empty.path() + QLatin1Char(':') + data.path()).toLocal8Bit());
    EXPECT_EQ(CascadeFaceDetector::findCascade(), copy);
    qputenv("XDG_DATA_DIRS", empty.path().toLocal8Bit());
    EXPECT_TRUE(CascadeFaceDetector::findCascade().isEmpty());
    qputenv("XDG_DATA_DIRS", saved);
}

class CascadeOnPortraitsTest : public ::testing::Test {
protected:
    // A skip in SetUp skips the test body as well.
    void SetUp() override
    {
        portrait = astronautPortrait();
        if (portrait.isEmpty())
            GTEST_SKIP() << "the portrait from Debian's python3-skimage package cannot be had (offline?)";
    }
    Image load(const QString& path) { return Image::fromQImage(QImage(path)); }

    QString portrait;
    QTemporaryDir dir;
};

// Three 512-wide copies side by side make 1536 pixels. Since faces come sorted by x, face i must
// lie within [512i, 512(i+1)].
TEST_F(CascadeOnPortraitsTest, FindsThreeFacesSideBySideInOrder)
{
    const QString three = dir.filePath(QStringLiteral("three.png"));
    convert({portrait, portrait, portrait, QStringLiteral("+append"), three});
    const Image picture = load(three);
    ASSERT_EQ(picture.width(), 1536);

    CascadeFaceDetector detector;
    ASSERT_TRUE(detector.isAvailable());
    const auto faces = detector.features(picture, 1);
    ASSERT_EQ(faces.size(), 3u);
    for (size_t i = 0; i < faces.size(); ++i) {
        // Each copy's face, high in its own third of the picture.
        EXPECT_GT(faces[i].midX(), 512.0 * double(i)) << "face " << i;
        EXPECT_LT(faces[i].midX(), 512.0 * double(i + 1)) << "face " << i;
        EXPECT_GT(faces[i].midY(), 256.0) << "face " << i;
        EXPECT_GT(faces[i].width, 60.0) << "face " << i;
    }
}

// The quarter turn maps an upright rectangle (x, y, w, h) to (512 − y − h, x, h, w) in the stored
// picture. A face at (600, 200, 100, 100) becomes (212, 600, 100, 100).
TEST_F(CascadeOnPortraitsTest, TurnedPictureIsSearchedUprightAndAnsweredInItsOwnCoordinates)
{
    const QString three = dir.filePath(QStringLiteral("three.png"));
    const QString turned = dir.filePath(QStringLiteral("turned.png"));
    convert({portrait, portrait, portrait, QStringLiteral("+append"), three});
    // Stored a quarter turn counter-clockwise: orientation 6 shows it upright again.
    convert({three, QStringLiteral("-rotate"), QStringLiteral("-90"), turned});
    const Image stored = load(turned);
    ASSERT_EQ(stored.width(), 512);
    ASSERT_EQ(stored.height(), 1536);

    CascadeFaceDetector detector;
    const auto upright = detector.features(load(three), 1);
    ASSERT_EQ(upright.size(), 3u);
    // Searched as stored, with orientation 1, the faces lie sideways and are not all found.
    EXPECT_TRUE(detector.features(stored, 1).size() < 3u);

    const auto faces = detector.features(stored, 6);
    std::vector<Rect> expected;
    for (const Rect& r : upright)
        expected.push_back(Rect{512 - r.y - r.height, r.x, r.height, r.width});
    FaceDetector::sortFaces(expected);
    expectSameRects(faces, expected);
}

// The photo workers search several photos at once with the one shared detector: each search
// finds what it finds alone, whatever the others search meanwhile.
TEST_F(CascadeOnPortraitsTest, SearchesSideBySideFindWhatEachFindsAlone)
{
    const QString three = dir.filePath(QStringLiteral("three.png"));
    const QString large = dir.filePath(QStringLiteral("large.png"));
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    convert({portrait, portrait, portrait, QStringLiteral("+append"), three});
    convert({portrait, QStringLiteral("-resize"), QStringLiteral("250%"), large});
    convert({QStringLiteral("-size"), QStringLiteral("900x700"), QStringLiteral("plasma:fractal"), plain});
    const std::vector<Image> pictures{load(three), load(large), load(plain)};

    CascadeFaceDetector detector;
    std::vector<std::vector<Rect>> alone;
    for (const Image& picture : pictures)
        alone.push_back(detector.features(picture, 1));
    ASSERT_EQ(alone[0].size(), 3u);

    // Thread t searches picture (t + round) % 3, so the three pictures are searched at once. Each
    // thread writes only found[t], and the results are read after join.
    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    std::vector<std::vector<std::vector<Rect>>> found(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                found[t].push_back(detector.features(pictures[(t + round) % pictures.size()], 1));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(testing::Message() << "thread " << t << ", round " << round);
            expectSameRects(found[t][round], alone[(t + round) % pictures.size()]);
        }
}

}  // namespace
