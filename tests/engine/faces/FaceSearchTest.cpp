/*
 * Checks that the face search on a reduced photo finds the same faces as a thorough detector run
 * on the full-size upright photo. Each case builds a photo from a public portrait with ImageMagick
 * and may give it an EXIF orientation through exiftool. It then runs searchFaces() and the
 * full-size search on the same ImageSource. The two face lists are matched index by index, so both
 * searches must report faces in the same order, and every edge is compared after dividing by the
 * photo's reduction scale.
 */
#include "engine/FaceSearch.h"
#include "platform/faces/FaceDetector.h"
#include "platform/imageio/ImageSource.h"

#include "support/AstronautFixture.h"
#include "support/Fixtures.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using korv::FaceSearch;
using korv::kFaceSearchSide;
using korv::searchFaces;
using korv::platform::CascadeFaceDetector;
using korv::platform::FaceDetector;
using korv::platform::ImageSource;
using namespace korv::test;

namespace {

// How far a face's edges may lie from where the search of the full-size photo puts them, in
// pixels of the reduced photo: the two searches step through face sizes on other grids.
constexpr double kEdgeTolerance = 4;

// A photo made from the portrait with ImageMagick: "$p" stands for the portrait.
struct PhotoCase {
    const char* name;
    const char* file;
    QStringList convertArguments;
    int orientation;
    int faces;
};

class FaceSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty path means the portrait could not be fetched, and the test is skipped rather
        // than failed.
        portrait = astronautPortrait();
        if (portrait.isEmpty())
            GTEST_SKIP() << "the portrait from Debian's python3-skimage package cannot be had (offline?)";
        // FacesTest installs a fake as the shared detector; this fixture resets it to null before
        // any search runs.
        FaceDetector::setShared(nullptr);
    }

    QString make(const PhotoCase& c)
    {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QStringList arguments;
        // Each "$p" becomes the portrait's path, and the output path is appended last, where
        // ImageMagick takes its output.
        for (const QString& a : c.convertArguments)
            arguments << (a == QLatin1String("$p") ? portrait : a);
        convert(arguments << path);
        // The "#=" form makes exiftool write the number itself rather than the tag's text name.
        if (c.orientation != 1)
            exiftoolWrite(path, {QStringLiteral("-EXIF:Orientation#=%1").arg(c.orientation)});
        return path;
    }

    // The faces as the thorough search finds them on the full-size upright photo (every size from
    // 24 pixels, 1.1 apart), top-left origin.
    static std::vector<QRectF> fullSizeFaces(const ImageSource& source)
    {
        const auto picture = source.createImage(ImageSource::Orientation::Upright);
        std::vector<QRectF> faces;
        for (const auto& r : CascadeFaceDetector(QString(), {1.1, 0}).features(picture, 1))
            faces.emplace_back(r.x, picture.height() - r.y - r.height, r.width, r.height);
        return faces;
    }

    QString portrait;
    QTemporaryDir dir;
};

TEST_F(FaceSearchTest, ReducedSearchFindsTheFacesOfTheFullSizeSearch)
{
    // Three portraits side by side, so every case but the scene holds three faces.
    const QStringList three{QStringLiteral("$p"), QStringLiteral("$p"), QStringLiteral("$p"), QStringLiteral("+append")};
    const PhotoCase cases[] = {
        {"under the search size", "three.png", three, 1, 3},
        {"JPEG, reduced decode", "large.jpg", QStringList(three) << QStringLiteral("-resize") << QStringLiteral("300%"), 1,
         3},
        {"JPEG whose quarter decode is searched as decoded", "quarter.jpg",
         QStringList(three) << QStringLiteral("-resize") << QStringLiteral("375%"), 1, 3},
        {"JPEG turned, orientation 6", "turned.jpg",
         QStringList(three) << QStringLiteral("-resize") << QStringLiteral("300%") << QStringLiteral("-rotate")
                            << QStringLiteral("-90"),
         6, 3},
        {"PNG, no reduced decode", "large.png", QStringList(three) << QStringLiteral("-resize") << QStringLiteral("250%"),
         1, 3},
        {"two sizes on a 12-megapixel scene", "scene.jpg",
         {QStringLiteral("-size"), QStringLiteral("4000x3000"), QStringLiteral("gradient:grey30-grey70"),
          QStringLiteral("$p"), QStringLiteral("-geometry"), QStringLiteral("+300+400"), QStringLiteral("-composite"),
          QStringLiteral("("), QStringLiteral("$p"), QStringLiteral("-resize"), QStringLiteral("200%"),
          QStringLiteral(")"), QStringLiteral("-geometry"), QStringLiteral("+1800+1200"),
          QStringLiteral("-composite")},
         1, 2},
    };
    for (const PhotoCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageSource source(make(c));
        ASSERT_TRUE(source.isValid());
        const FaceSearch search = searchFaces(source);
        const std::vector<QRectF> full = fullSizeFaces(source);
        // The full-size count is checked first, so a miss by the reference search shows apart from
        // a miss by the reduced one.
        ASSERT_EQ(full.size(), size_t(c.faces));
        ASSERT_EQ(search.faces.size(), full.size());
        const double longer = std::max(source.uprightWidth(), source.uprightHeight());
        // Photos no larger than the search side keep scale 1. A photo whose longer side is twice
        // kFaceSearchSide has scale 2, so its edges may differ by 8 full-size pixels.
        const double scale = std::max(1.0, longer / kFaceSearchSide);
        for (size_t i = 0; i < full.size(); ++i) {
            const QRectF& found = search.faces[i];
            const QRectF& want = full[i];
            for (const auto& [a, b] : {std::pair{found.left(), want.left()}, std::pair{found.top(), want.top()},
                                       std::pair{found.right(), want.right()},
                                       std::pair{found.bottom(), want.bottom()}})
                EXPECT_NEAR(a / scale, b / scale, kEdgeTolerance) << "face " << i;
        }
    }
}

}  // namespace
