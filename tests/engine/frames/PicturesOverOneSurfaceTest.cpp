// Photos wider than one drawing surface can be: every edit function draws them as it draws a
// photo that fits one, or fails them without writing anything. The surfaces' largest side is
// lowered so that small photos stand for panoramas; each output is compared with the same
// function's output at the full limit, which draws the photo on one surface.
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "engine/SurfaceGuard.h"
#include "platform/faces/FaceDetector.h"
#include "platform/graphics/BitmapContext.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using korv::platform::BitmapContext;
using korv::platform::FaceDetector;
using korv::platform::Rect;

namespace {

constexpr int kFullLimit = 32767;

// Every pixel differs from its neighbours across and down, so that a part drawn at the wrong
// place, or not at all, shows.
QRgb panoramaColour(int x, int y)
{
    return qRgb(x % 256, (y * 4) % 256, (x / 256 * 60 + y * 3) % 256);
}

class OneFace final : public FaceDetector {
public:
    std::vector<Rect> features(const korv::platform::Image&, int) override { return {Rect{600, 10, 40, 40}}; }
};

// Restores the surfaces' largest side, whatever the test did.
struct LargestSide {
    explicit LargestSide(int pixels) { BitmapContext::setLargestSide(pixels); }
    ~LargestSide() { BitmapContext::setLargestSide(kFullLimit); }
};

class PicturesOverOneSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QImage panorama(900, 60, QImage::Format_RGB32);
        for (int y = 0; y < panorama.height(); ++y)
            for (int x = 0; x < panorama.width(); ++x)
                panorama.setPixel(x, y, panoramaColour(x, y));
        ASSERT_TRUE(panorama.save(source()));
    }
    static void TearDownTestSuite() { delete folder; }
    static QString source() { return folder->filePath(QStringLiteral("panorama.png")); }

    BatchCallArguments photo(const QString& name) const
    {
        return BatchCallArguments::make(source(), out.filePath(name), QStringLiteral("png"), QStringLiteral("9"));
    }
    QString written(const QString& name) const { return out.filePath(name + QStringLiteral(".png")); }

    // Runs the function under the given largest side into output `name`; its answer.
    using Run = std::function<QString(const BatchCallArguments&)>;
    QString runUnder(int largestSide, const QString& name, const Run& run) const
    {
        const LargestSide limit(largestSide);
        return run(photo(name));
    }

    // How two written pictures differ, premultiplied: the largest difference of one channel, and
    // how many pixels differ by more than 2. Where a turned photo's edge crosses from one part
    // into the next, its edge pixels may be covered a few steps more or less.
    struct Difference {
        int largest = -1;  // -1: the sizes differ
        qint64 pixels = 0;
    };
    static Difference difference(const QString& a, const QString& b)
    {
        const QImage first = QImage(a).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage second = QImage(b).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (first.isNull() || first.size() != second.size())
            return {};
        Difference d{0, 0};
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x) {
                const QRgb p = first.pixel(x, y);
                const QRgb q = second.pixel(x, y);
                const int channel = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
                d.largest = std::max(d.largest, channel);
                d.pixels += channel > 2 ? 1 : 0;
            }
        return d;
    }

    static inline QTemporaryDir* folder = nullptr;
    QTemporaryDir out;
    QVImageHandling images;
    QVColorConversions colors;
};

korv::FramingSettings frame(int type, int gradient)
{
    korv::FramingSettings s;
    s.frameType = type;
    s.thickness = 12;
    s.inset = 4;
    s.color = QColor(20, 200, 40);
    s.opacity = 60;
    s.gradientFlag = gradient;
    s.gradientAngle = 1;
    return s;
}

korv::RoundingSettings rounding(int outline, int position, int gradient, int background)
{
    korv::RoundingSettings s;
    s.cornerSize = 20;
    s.outline = outline;
    s.borderColor = QColor(250, 200, 0);
    s.backgroundColor = QColor(0, 90, 200);
    s.borderFlag = 1;
    s.borderWidth = 6;
    s.backgroundFlag = background;
    s.opacity = 80;
    s.gradientFlag = gradient;
    s.borderPosition = position;
    s.enlargement = 10;
    return s;
}

korv::TintSettings tint(int gradient)
{
    korv::TintSettings s;
    s.color = QColor(255, 0, 0);
    s.renderMethod = 3;
    s.position = 4;
    s.sizeMode = QStringLiteral("W x H");
    s.width = 700;
    s.height = 40;
    s.gradientFlag = gradient;
    s.opacity = 50;
    return s;
}

korv::RotationSettings turn(double degrees, bool background)
{
    korv::RotationSettings s;
    s.degrees = degrees;
    s.background = background;
    s.backgroundColor = QColor(0, 0, 0);
    s.enlargement = 5;
    return s;
}

korv::FilterSettings filter(int chain)
{
    korv::FilterSettings s;
    s.chain = chain;
    s.screenWidth = 6;
    s.screenSharpness = 0.7;
    s.centerXPercent = 50;
    s.centerYPercent = 50;
    s.blurRadius = 3;
    return s;
}

TEST_F(PicturesOverOneSurface, EveryEditFunctionDrawsThePhotoAsOnOneSurface)
{
    struct Case {
        const char* name;
        // The largest side under which the photo is over the limit; the turn by 45 degrees fits
        // its result on one surface of 700 pixels, read from a photo 900 wide.
        int largestSide;
        Run run;
    };
    auto& img = images;
    auto& col = colors;
    const std::vector<Case> cases{
        {"frame inside", 256, [&](const auto& p) { return img.hAddFrame(frame(0, 0), p); }},
        {"frame inside gradient", 256, [&](const auto& p) { return img.hAddFrame(frame(0, 1), p); }},
        {"frame outside gradient", 256, [&](const auto& p) { return img.hAddFrame(frame(1, 1), p); }},
        {"rounded rectangle inside", 256, [&](const auto& p) { return img.hAddRoundings(rounding(0, 0, 0, 0), p); }},
        {"rounded rectangle outside gradient", 256,
         [&](const auto& p) { return img.hAddRoundings(rounding(0, 1, 1, 0), p); }},
        {"rounded rectangle on a background", 256,
         [&](const auto& p) { return img.hAddRoundings(rounding(0, 0, 0, 1), p); }},
        {"circle inside", 256, [&](const auto& p) { return img.hAddRoundings(rounding(1, 0, 0, 0), p); }},
        {"circle outside on a background", 256,
         [&](const auto& p) { return img.hAddRoundings(rounding(1, 1, 1, 1), p); }},
        {"ellipse", 256, [&](const auto& p) { return img.hAddRoundings(rounding(2, 0, 0, 0), p); }},
        {"tint", 256, [&](const auto& p) { return img.addTintToImage2(tint(0), p); }},
        {"tint gradient", 256, [&](const auto& p) { return img.addTintToImage2(tint(1), p); }},
        {"turned 45 degrees", 700, [&](const auto& p) { return img.hRotatePicture(turn(45, false), p); }},
        {"turned 10 degrees on a background", 256,
         [&](const auto& p) { return img.hRotatePicture(turn(10, true), p); }},
        {"turned 90 degrees", 256, [&](const auto& p) { return img.hRotatePicture(turn(90, false), p); }},
        {"filter", 256, [&](const auto& p) { return col.hAddFilter(filter(0), p); }},
        {"blur", 256, [&](const auto& p) { return col.hAddFilter(filter(11), p); }},
        {"circular screen", 256, [&](const auto& p) { return col.hAddFilter(filter(3), p); }},
        {"line screens", 256, [&](const auto& p) { return col.hAddFilter(filter(9), p); }},
        {"crop", 256,
         [&](const auto& p) {
             korv::CropSettings s;
             s.cropType = QStringLiteral("W x H");
             s.width = 800;
             s.height = 50;
             s.position = 4;
             return img.hCropPhotos(s, p);
         }},
        {"resize", 256,
         [&](const auto& p) {
             korv::ResizeSettings s;
             s.value = 600;
             return img.hScalePhotos(s, p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        ASSERT_EQ(runUnder(kFullLimit, name + "_whole", c.run), "OK");
        korv::test::LogCapture log;
        ASSERT_EQ(runUnder(c.largestSide, name, c.run), "OK") << log.lines().join('\n').toStdString();
        // The same picture, the photo in it: seams between parts would show as differences.
        const Difference d = difference(written(name + "_whole"), written(name));
        EXPECT_GE(d.largest, 0);
        EXPECT_LE(d.largest, 16);
        EXPECT_LE(d.pixels, 200);
        EXPECT_GT(QImage(written(name)).width(), 0);
    }
}

TEST_F(PicturesOverOneSurface, TheCircleShowsThePhotosMiddleAndTheTurnItsWholeLength)
{
    const LargestSide limit(256);
    ASSERT_EQ(images.hAddRoundings(rounding(1, 0, 0, 0), photo(QStringLiteral("circle"))), "OK");
    // Independent reader: the middle of the 60 × 60 circle is the photo's middle.
    EXPECT_EQ(korv::test::identify(written("circle"), "%w %h"), "60 60");
    const QRgb middle = panoramaColour(450, 30);
    EXPECT_EQ(korv::test::pixelAt(written("circle"), 30, 30),
              QStringLiteral("%1,%2,%3,255").arg(qRed(middle)).arg(qGreen(middle)).arg(qBlue(middle)));

    BitmapContext::setLargestSide(700);
    ASSERT_EQ(images.hRotatePicture(turn(45, false), photo(QStringLiteral("turned"))), "OK");
    const QImage turned(written("turned"));
    ASSERT_EQ(turned.size(), QSize(678, 678));
    // Both ends of the photo are there, at the lower left and the upper right.
    EXPECT_EQ(qAlpha(turned.pixel(30, 640)), 255);
    EXPECT_EQ(qAlpha(turned.pixel(647, 37)), 255);
    EXPECT_EQ(qAlpha(turned.pixel(339, 339)), 255);
}

TEST_F(PicturesOverOneSurface, TheGalleryBorderAndTheFaceCropsTakeAPhotoOverTheLimit)
{
    const QString copy = out.filePath(QStringLiteral("gallery.png"));
    ASSERT_TRUE(QFile::copy(source(), copy));
    {
        const LargestSide limit(256);
        ASSERT_EQ(images.addBorderToImage2(copy, QColor(255, 255, 255), 4), "OK");
    }
    const QImage bordered(copy);
    ASSERT_EQ(bordered.size(), QSize(900, 60));
    EXPECT_EQ(bordered.pixel(450, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bordered.pixel(899, 30), qRgb(255, 255, 255));
    EXPECT_EQ(bordered.pixel(450, 30), panoramaColour(450, 30));

    FaceDetector::setShared(std::make_shared<OneFace>());
    QStringList faces;
    {
        const LargestSide limit(256);
        images.hGetListOfFaces(photo(QStringLiteral("face")), [&](const QString& base) {
            faces << base + QStringLiteral(".png");
            return base;
        });
    }
    FaceDetector::setShared(nullptr);
    ASSERT_EQ(faces.size(), 1);
    const QImage face(faces.first());
    ASSERT_FALSE(face.isNull());
    EXPECT_GT(face.width(), 0);
}

// Where even a part cannot be read from one surface, nothing is written and the operation's
// guard knows why.
TEST_F(PicturesOverOneSurface, APhotoThatNoSurfaceCanHoldIsNeverWrittenWithoutIt)
{
    struct Case {
        const char* name;
        Run run;
    };
    auto& img = images;
    const std::vector<Case> cases{
        {"circle", [&](const auto& p) { return img.hAddRoundings(rounding(1, 0, 0, 0), p); }},
        {"frame outside", [&](const auto& p) { return img.hAddFrame(frame(1, 0), p); }},
        {"turn", [&](const auto& p) { return img.hRotatePicture(turn(30, false), p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LargestSide limit(8);
        const SurfaceGuard guard;
        EXPECT_EQ(c.run(photo(QLatin1String(c.name))), "Failed");
        EXPECT_TRUE(guard.sawMissingSurface());
        EXPECT_FALSE(QFile::exists(written(QLatin1String(c.name))));
    }
    // Without a guard missing surfaces are not held against a later photo.
    EXPECT_FALSE(SurfaceGuard::innermostSawMissingSurface());
}

// Whatever made the picture, the writers write nothing once the operation missed a surface.
TEST_F(PicturesOverOneSurface, TheWritersRefuseAPictureMadeWhileASurfaceWasMissing)
{
    const korv::platform::Image picture(40, 30);
    const BatchCallArguments args = photo(QStringLiteral("written"));
    {
        const SurfaceGuard guard;
        {
            const LargestSide limit(8);
            EXPECT_TRUE(BitmapContext(40, 30).isNull());
        }
        korv::test::LogCapture log;
        EXPECT_EQ(images.hSaveToNewImageFileX(args.outputBasePath, args.outputTypeIdentifier, args.fileExtension,
                                              &picture, {}, args.jpegQualityString, args.outputTypeTitle),
                  "Failed");
        EXPECT_FALSE(QFile::exists(written("written")));
        EXPECT_EQ(log.lines().filter("a drawing surface over 32767 pixels a side was needed: nothing written.").size(),
                  1);
        // A guard of its own for the next operation starts clean.
        const SurfaceGuard next;
        EXPECT_EQ(images.hSaveToNewImageFileX(args.outputBasePath, args.outputTypeIdentifier, args.fileExtension,
                                              &picture, {}, args.jpegQualityString, args.outputTypeTitle),
                  "OK");
    }
}

}  // namespace
