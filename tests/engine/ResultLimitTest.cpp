// What an edit makes of a photo is held to the pixel limit: a result over it is refused with its
// size, and nothing is written for it (the limit lowered to 0.3 megapixels, a 600 × 400 photo).
#include "engine/BatchCallArguments.h"
#include "engine/QVImageHandling.h"
#include "engine/ResultLimit.h"
#include "platform/imageio/ImageSource.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

using korv::platform::ImageSource;

// The pixel limit lowered for one case.
class LoweredLimit {
public:
    // Reads the limit in force before setting the new one, so the destructor puts the old value
    // back even when an ASSERT ends the test early and unwinds the loop body.
    explicit LoweredLimit(qint64 pixels) : m_before(ImageSource::pixelLimit()) { ImageSource::setPixelLimit(pixels); }
    ~LoweredLimit() { ImageSource::setPixelLimit(m_before); }

private:
    qint64 m_before;
};

// Expected sizes follow from the 600 × 400 photo. A 45-degree turn needs (600 + 400) × 0.707 ≈ 707
// a side, which is 499,849 pixels. The 100-wide frame and the 100 enlargement give 800 × 600,
// which is 480,000. The ring gives 800 × 800 and the lightbox 1200 × 800. Each is over 300,000,
// while the photo itself, at 240,000, is under it.
TEST(ResultLimit, AResultOverThePixelLimitIsRefusedWithItsSizeAndNothingIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    korv::test::makeCameraJpeg(photo, 600, 400);
    const QString out = dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
    QDir().mkpath(out);
    const BatchCallArguments args =
        BatchCallArguments::make(photo, out + QStringLiteral("photo"), QStringLiteral("png"), QStringLiteral("8"));

    korv::RotationSettings turned;
    turned.degrees = 45;
    korv::RotationSettings onBackground;
    onBackground.degrees = 90;
    onBackground.background = true;
    onBackground.backgroundColor = Qt::red;
    onBackground.enlargement = 100;
    korv::FramingSettings around;
    around.frameType = 1;
    around.thickness = 100;
    around.color = Qt::white;
    korv::RoundingSettings corners;
    corners.cornerSize = 40;
    corners.backgroundFlag = 1;
    corners.backgroundColor = Qt::blue;
    corners.enlargement = 100;
    korv::RoundingSettings circleWithRing;
    circleWithRing.outline = 1;
    circleWithRing.borderFlag = 1;
    circleWithRing.borderWidth = 200;
    circleWithRing.borderPosition = 1;
    const struct {
        const char* name;
        std::function<QString(QVImageHandling&)> edit;
        qint64 width;
        qint64 height;
    } cases[] = {
        {"turned by 45 degrees", [&](QVImageHandling& e) { return e.hRotatePicture(turned, args); }, 707, 707},
        {"turned a quarter on an enlarged background",
         [&](QVImageHandling& e) { return e.hRotatePicture(onBackground, args); }, 600, 800},
        {"framed around", [&](QVImageHandling& e) { return e.hAddFrame(around, args); }, 800, 600},
        {"rounded on an enlarged background", [&](QVImageHandling& e) { return e.hAddRoundings(corners, args); },
         800, 600},
        {"cut to a circle with a ring around it",
         [&](QVImageHandling& e) { return e.hAddRoundings(circleWithRing, args); }, 800, 800},
        {"turned in place by 45 degrees",
         [&](QVImageHandling& e) { return e.hRotatePicture(photo, out, QStringLiteral("45")); }, 707, 707},
        {"scaled for a gallery's lightbox",
         [&](QVImageHandling& e) { return e.resizeImageResponsiveDesign(photo, 1200, 5, out); }, 1200, 800},
    };
    // Each case gets a fresh engine, limit and watch, so a size refused by one case cannot be read
    // by the next. They are destroyed in reverse order: the watch first, then the limit, and the
    // engine last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVImageHandling engine;
        const LoweredLimit limit(300000);
        const ResultLimit watch;
        EXPECT_EQ(c.edit(engine), QStringLiteral("Failed"));
        // ASSERT rather than EXPECT, because the next two lines dereference refused().
        ASSERT_TRUE(watch.refused());
        EXPECT_EQ(watch.refused()->width, c.width);
        EXPECT_EQ(watch.refused()->height, c.height);
        // Hidden files are listed too, so a partly written or temporary output left in the shared
        // folder fails this case and every later one.
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// With the default limit, the same 707 × 707 turn is written. The engine adds the .png extension
// to the base name it is given.
TEST(ResultLimit, AResultWithinTheLimitIsMadeAndNoSizeIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    korv::test::makeCameraJpeg(photo, 600, 400);
    korv::RotationSettings turned;
    turned.degrees = 45;
    const ResultLimit watch;
    EXPECT_EQ(QVImageHandling().hRotatePicture(
                  turned, BatchCallArguments::make(photo, dir.filePath(QStringLiteral("turned")),
                                                   QStringLiteral("png"), QStringLiteral("8"))),
              QStringLiteral("OK"));
    // When nothing went over the limit, refused() tests false.
    EXPECT_FALSE(watch.refused());
    EXPECT_EQ(korv::test::identify(dir.filePath(QStringLiteral("turned.png")), QStringLiteral("%w %h")),
              QStringLiteral("707 707"));
}

}  // namespace
