/*
 * Tests colour conversion into RGB, grey, CMYK and Lab target profiles, and the writing of
 * converted images to files. A six-pixel swatch row or a synthetic gradient goes through
 * convertImage, and the test checks three things: the displayable image, the interleaved
 * per-channel samples and the attached profile. Tests that need the swapped red/green profile skip
 * when it is absent, because swappedProfile then returns a null profile. The filter thread limit
 * is global state, so it is changed only around the conversions and reset afterwards. Writer tests
 * write into a fresh temporary folder and check the files with external tools.
 */
#include "platform/color/ColorConversion.h"
#include "platform/color/ConvertedImageWriter.h"
#include "platform/filters/FilterThreads.h"
#include "platform/imageio/ImageSource.h"

#include "support/QtPrinters.h"
#include "support/TestProfiles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using korv::platform::ColorModel;
using korv::platform::ConvertedImage;
using korv::platform::ConvertedImageWriter;
using korv::platform::IccProfile;
using korv::platform::Image;
using korv::platform::ImageDestination;
using korv::platform::ImageProperties;
using korv::platform::RenderingIntent;
using korv::platform::convertImage;
using korv::platform::alphaOf;
using korv::platform::blueOf;
using korv::platform::greenOf;
using korv::platform::packARGB;
using korv::platform::redOf;
using korv::platform::renderingIntentForName;
using namespace korv::test;

namespace {

// One row of opaque pixels: red, green, blue, white, black, mid grey.
Image swatches()
{
    // Tests index pixels by x, so the order is fixed: 0 red, 1 green, 2 blue, 3 white, 4 black, 5
    // grey. packARGB takes alpha first, then red, green and blue.
    Image image(6, 1);
    const std::uint32_t colours[] = {packARGB(255, 255, 0, 0),     packARGB(255, 0, 255, 0),
                                     packARGB(255, 0, 0, 255),     packARGB(255, 255, 255, 255),
                                     packARGB(255, 0, 0, 0),       packARGB(255, 128, 128, 128)};
    for (int x = 0; x < 6; ++x)
        image.scanLine(0)[x] = colours[x];
    return image;
}

// An empty fixture path yields a null profile, which lets callers test isNull() and skip instead
// of failing.
IccProfile swappedProfile()
{
    const QString path = swappedRedAndGreenPath();
    return path.isEmpty() ? IccProfile() : IccProfile::fromFile(path);
}

// Channel values of pixel x sit consecutively, samplesPerPixel bytes each, so a CMYK pixel 3
// starts at byte 12. The unsigned char cast keeps 200 as 200 where char is signed. Indexing by x
// alone fits the one-row images it is used on.
std::vector<int> samplesOf(const ConvertedImage& image, int x)
{
    std::vector<int> values;
    const int n = image.samplesPerPixel();
    for (int i = 0; i < n; ++i)
        values.push_back(static_cast<unsigned char>(image.samples()[x * n + i]));
    return values;
}

// Only the four exact lowercase names are recognised. Another case, a trailing space, an empty
// name or a number all fall back to Saturation.
TEST(ColorConversionTest, IntentsByNameOnly)
{
    const std::pair<const char*, RenderingIntent> cases[] = {
        {"perceptual", RenderingIntent::Perceptual},
        {"relative", RenderingIntent::RelativeColorimetric},
        {"absolute", RenderingIntent::AbsoluteColorimetric},
        {"saturation", RenderingIntent::Saturation},
        {"Perceptual", RenderingIntent::Saturation},
        {"relative ", RenderingIntent::Saturation},
        {"", RenderingIntent::Saturation},
        {"3", RenderingIntent::Saturation},
    };
    for (const auto& [name, intent] : cases)
        EXPECT_EQ(renderingIntentForName(QString::fromLatin1(name)), intent) << name;
}

// Red becomes green and green becomes red while blue and white stay put. RGB targets keep their
// result in image() with no separate samples, and the image is tagged with the target's profile
// bytes.
TEST(ColorConversionTest, RedIntoTheSwappedProfileIsGreenAndTaggedWithIt)
{
    const IccProfile swapped = swappedProfile();
    if (swapped.isNull())
        GTEST_SKIP() << "colord's SwappedRedAndGreen.icc is not installed (Debian colord-data)";
    // Both intents are expected to give these exact values.
    for (RenderingIntent intent : {RenderingIntent::Perceptual, RenderingIntent::RelativeColorimetric}) {
        const ConvertedImage converted = convertImage(swatches(), swapped, intent);
        ASSERT_FALSE(converted.isNull());
        EXPECT_EQ(converted.model(), ColorModel::RGB);
        EXPECT_TRUE(converted.samples().isEmpty());
        const Image& image = converted.image();
        EXPECT_EQ(image.pixel(0, 0), packARGB(255, 0, 255, 0));
        EXPECT_EQ(image.pixel(1, 0), packARGB(255, 255, 0, 0));
        EXPECT_EQ(image.pixel(2, 0), packARGB(255, 0, 0, 255));
        EXPECT_EQ(image.pixel(3, 0), packARGB(255, 255, 255, 255));
        EXPECT_EQ(image.iccProfile(), swapped.data());
    }
}

// The source tag is the input profile. Red tagged with the swapped profile means green, so
// converting to sRGB yields green; the tolerance of 1 on red allows rounding.
TEST(ColorConversionTest, PixelsAreReadInTheProfileTheyAreTaggedWith)
{
    const IccProfile swapped = swappedProfile();
    if (swapped.isNull())
        GTEST_SKIP() << "colord's SwappedRedAndGreen.icc is not installed (Debian colord-data)";
    const Image tagged = swatches().withIccProfile(swapped.data());
    const ConvertedImage converted = convertImage(tagged, IccProfile::sRGB(), RenderingIntent::RelativeColorimetric);
    const std::uint32_t green = converted.image().pixel(0, 0);
    EXPECT_NEAR(redOf(green), 0, 1);
    EXPECT_EQ(greenOf(green), 255);
    EXPECT_EQ(blueOf(green), 0);
    // A tag that is no RGB profile counts as none: sRGB.
    const Image greyTagged = swatches().withIccProfile(IccProfile::genericGray().data());
    EXPECT_EQ(convertImage(greyTagged, IccProfile::sRGB(), RenderingIntent::RelativeColorimetric).image().pixel(0, 0),
              packARGB(255, 255, 0, 0));
}

// Pixels are premultiplied: red 128 at alpha 128 must come out as green 128 at alpha 128.
// Premultiplication stays consistent and alpha is unchanged, and a fully clear pixel stays all
// zero.
TEST(ColorConversionTest, TranslucentPixelsKeepTheirAlpha)
{
    const IccProfile swapped = swappedProfile();
    if (swapped.isNull())
        GTEST_SKIP() << "colord's SwappedRedAndGreen.icc is not installed (Debian colord-data)";
    Image source(2, 1);
    source.scanLine(0)[0] = packARGB(128, 128, 0, 0);  // red at half alpha, premultiplied
    source.scanLine(0)[1] = packARGB(0, 0, 0, 0);
    const Image out = convertImage(source, swapped, RenderingIntent::RelativeColorimetric).image();
    EXPECT_EQ(out.pixel(0, 0), packARGB(128, 0, 128, 0));
    EXPECT_EQ(out.pixel(1, 0), packARGB(0, 0, 0, 0));

    // With translucent input, grey samples gain an alpha channel: two bytes per pixel, grey then
    // alpha. That alpha matches the alpha of the displayed image.
    const ConvertedImage grey = convertImage(source, IccProfile::genericGray(), RenderingIntent::Perceptual);
    ASSERT_TRUE(grey.hasAlpha());
    EXPECT_EQ(grey.samplesPerPixel(), 2);
    EXPECT_EQ(samplesOf(grey, 0)[1], 128);
    EXPECT_EQ(alphaOf(grey.image().pixel(0, 0)), 128);
}

// Opaque input into grey gives one sample per pixel, so 6 bytes. White is 255, black 0 and mid
// grey about 128, and every displayed pixel is a neutral opaque grey.
TEST(ColorConversionTest, GreyCmykAndLabSamples)
{
    const ConvertedImage grey = convertImage(swatches(), IccProfile::genericGray(), RenderingIntent::Perceptual);
    ASSERT_FALSE(grey.isNull());
    EXPECT_FALSE(grey.hasAlpha());
    EXPECT_EQ(grey.samples().size(), 6);
    EXPECT_EQ(samplesOf(grey, 3), std::vector<int>{255});
    EXPECT_EQ(samplesOf(grey, 4), std::vector<int>{0});
    EXPECT_NEAR(samplesOf(grey, 5)[0], 128, 2);
    for (int x = 0; x < 6; ++x) {
        const std::uint32_t shown = grey.image().pixel(x, 0);
        EXPECT_EQ(redOf(shown), greenOf(shown)) << x;
        EXPECT_EQ(greenOf(shown), blueOf(shown)) << x;
        EXPECT_EQ(alphaOf(shown), 255) << x;
    }

    // CMYK gives 4 samples × 6 pixels = 24 bytes. Red needs little cyan and black but much magenta
    // and yellow, white needs almost no ink, and black is mostly K (pixel 4, sample 3). The
    // displayed image still shows red.
    const IccProfile cmyk = IccProfile::fromData(naiveCmykProfile());
    const ConvertedImage press = convertImage(swatches(), cmyk, RenderingIntent::RelativeColorimetric);
    ASSERT_FALSE(press.isNull());
    EXPECT_EQ(press.samples().size(), 24);
    const auto red = samplesOf(press, 0);
    EXPECT_LT(red[0], 20);
    EXPECT_GT(red[1], 235);
    EXPECT_GT(red[2], 235);
    EXPECT_LT(red[3], 20);
    const auto white = samplesOf(press, 3);
    EXPECT_LT(*std::max_element(white.begin(), white.end()), 5);
    EXPECT_GT(samplesOf(press, 4)[3], 240);
    const std::uint32_t shownRed = press.image().pixel(0, 0);
    EXPECT_GT(redOf(shownRed), 230);
    EXPECT_LT(greenOf(shownRed), 30);

    // Lab samples scale L so that white is 255, and offset a and b by 128 so that neutral colours
    // sit at 128.
    const ConvertedImage lab = convertImage(swatches(), IccProfile::fromData(labProfile()),
                                            RenderingIntent::RelativeColorimetric);
    ASSERT_FALSE(lab.isNull());
    const auto labWhite = samplesOf(lab, 3);
    EXPECT_EQ(labWhite[0], 255);
    EXPECT_NEAR(labWhite[1], 128, 1);
    EXPECT_NEAR(labWhite[2], 128, 1);
    EXPECT_GT(samplesOf(lab, 0)[1], 128 + 60);  // red: a* far positive
}

// Gradients and stripes, the top left corner half transparent and the bottom right one clear.
Image photoLike(int width, int height)
{
    // Every pixel is written below, so uninitialised storage is fine. The ramps divide by width-1
    // and height-1, so both dimensions must be at least 2.
    Image image = Image::uninitialized(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // For width 517, width/6 is 86 and width*5/6 is 430. So x<86 (with y likewise) gets
            // alpha 128, x>430 (with y likewise) gets 0, and all other pixels get 255.
            const int a = x < width / 6 && y < height / 6 ? 128 : x > width * 5 / 6 && y > height * 5 / 6 ? 0 : 255;
            const int r = x * 255 / (width - 1), g = y * 255 / (height - 1), b = (x / 3 + y / 5) % 2 ? 220 : 30;
            // This premultiplies with rounding: c=255 at a=128 gives (32640+127)/255 = 128.
            const auto pre = [a](int c) { return (c * a + 127) / 255; };
            image.scanLine(y)[x] = packARGB(a, pre(r), pre(g), pre(b));
        }
    return image;
}

// Builds an image from the raw bits, size and stride of another. The test uses these images as a
// snapshot of the source and as a buffer to move into convertImage.
Image copyOf(const Image& image)
{
    return Image::fromARGB32Premultiplied(image.width(), image.height(), image.constBits(), image.stride());
}

// Compares stride × height bytes, so row padding counts too. It reads that many bytes from b as
// well.
bool samePixels(const Image& a, const Image& b)
{
    return a.width() == b.width() && a.height() == b.height()
        && std::equal(a.constBits(), a.constBits() + a.stride() * a.height(), b.constBits());
}

// Each target is converted three ways: with one thread, with seven threads, and from a moved copy.
// All three results must agree byte for byte in both the image and the samples.
TEST(ColorConversionTest, ThreadsAndConvertingInPlaceChangeNoSample)
{
    const IccProfile swapped = swappedProfile();
    const Image held = photoLike(517, 389);
    const Image before = copyOf(held);
    for (const IccProfile& target : {swapped, IccProfile::fromData(naiveCmykProfile()), IccProfile::genericGray(),
                                     IccProfile::fromData(labProfile())}) {
        // The swapped profile may be missing; only that target is skipped.
        if (target.isNull())
            continue;
        SCOPED_TRACE(target.name().toStdString());
        korv::platform::setFilterThreadLimit(1);
        const ConvertedImage single = convertImage(held, target, RenderingIntent::Perceptual);
        korv::platform::setFilterThreadLimit(7);
        const ConvertedImage several = convertImage(held, target, RenderingIntent::Perceptual);
        Image own = copyOf(held);
        const std::uint8_t* ownPixels = own.constBits();
        const ConvertedImage inPlace = convertImage(std::move(own), target, RenderingIntent::Perceptual);
        // The limit is reset before any ASSERT, so an early return cannot leave the limit set for
        // later tests.
        korv::platform::setFilterThreadLimit(0);
        ASSERT_FALSE(single.isNull());
        EXPECT_TRUE(samePixels(single.image(), several.image()));
        EXPECT_TRUE(samePixels(single.image(), inPlace.image()));
        EXPECT_EQ(single.samples(), several.samples());
        EXPECT_EQ(single.samples(), inPlace.samples());
        // photoLike has translucent corners, so non-RGB samples must carry alpha. RGB keeps alpha
        // only in the image.
        EXPECT_EQ(single.hasAlpha(), target.model() != ColorModel::RGB);
        if (target.model() == ColorModel::RGB) {
            EXPECT_EQ(inPlace.image().constBits(), ownPixels);
        }
        // None of the three conversions may alter the shared source.
        EXPECT_TRUE(samePixels(held, before));
    }
}

// A null image or a null target profile gives a null result.
TEST(ColorConversionTest, NothingToConvert)
{
    EXPECT_TRUE(convertImage(Image(), IccProfile::sRGB(), RenderingIntent::Perceptual).isNull());
    EXPECT_TRUE(convertImage(swatches(), IccProfile(), RenderingIntent::Perceptual).isNull());
}

// Each test gets its own temporary folder; path() names a file inside it.
class ConvertedImageWriterTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// RGB fits every format, grey fits JPEG, PNG and TIFF, CMYK fits JPEG and TIFF, and Lab fits TIFF
// only. Every other pairing must be refused.
TEST_F(ConvertedImageWriterTest, WhichTypesHoldWhichColourSpaces)
{
    using F = ImageDestination::Format;
    const F all[] = {F::Jpeg, F::Png, F::Tiff, F::Gif, F::Bmp, F::Jpeg2000, F::Heic};
    const std::pair<ColorModel, std::vector<F>> holds[] = {
        {ColorModel::RGB, {F::Jpeg, F::Png, F::Tiff, F::Gif, F::Bmp, F::Jpeg2000, F::Heic}},
        {ColorModel::Gray, {F::Jpeg, F::Png, F::Tiff}},
        {ColorModel::CMYK, {F::Jpeg, F::Tiff}},
        {ColorModel::Lab, {F::Tiff}},
    };
    for (const auto& [model, formats] : holds)
        for (F format : all)
            EXPECT_EQ(ConvertedImageWriter::canHold(format, model),
                      std::find(formats.begin(), formats.end(), format) != formats.end())
                << int(model) << " in " << int(format);
}

// A 60x40 camera JPEG is converted to each target and written. The file is then checked three
// ways: ImageMagick for colour space and size, exiftool for the profile name and the EXIF Make
// copied from the source properties, and one pixel at (5,5) within 12 of the expected channel
// values.
TEST_F(ConvertedImageWriterTest, FilesInTheTargetChannelsWithTheProfileAndMetadata)
{
    makeCameraJpeg(path("camera.jpg"), 60, 40);
    const korv::platform::ImageSource source(path("camera.jpg"));
    const Image picture = source.createImage();
    const IccProfile grey = IccProfile::genericGray();
    // Named profiles let the ProfileDescription tag be matched against name().
    const IccProfile cmyk = IccProfile::fromData(naiveCmykProfile("Naive CMYK"));
    const IccProfile lab = IccProfile::fromData(labProfile("Lab D50"));

    using F = ImageDestination::Format;
    struct Case {
        const IccProfile* profile;
        F format;
        const char* file;
        const char* colorspace;
        std::vector<double> red;  // the camera's red in the file's channels
    };
    const Case cases[] = {
        {&grey, F::Png, "grey.png", "Gray", {128}},
        {&grey, F::Jpeg, "grey.jpg", "Gray", {128}},
        {&grey, F::Tiff, "grey.tiff", "Gray", {128}},
        {&cmyk, F::Jpeg, "cmyk.jpg", "CMYK", {0, 236, 241, 6}},
        {&cmyk, F::Tiff, "cmyk.tiff", "CMYK", {0, 236, 241, 6}},
        {&lab, F::Tiff, "lab.tiff", "CIELab", {54, 81, 70}},
    };
    for (const Case& c : cases) {
        const ConvertedImage converted = convertImage(picture, *c.profile, RenderingIntent::RelativeColorimetric);
        QString error;
        ASSERT_TRUE(ConvertedImageWriter::write(path(c.file), c.format, converted, source.properties(), 0.9, &error))
            << c.file << ": " << error.toStdString();
        EXPECT_EQ(identify(path(c.file), QStringLiteral("%[colorspace] %wx%h")),
                  QString::fromLatin1(c.colorspace) + QStringLiteral(" 60x40"))
            << c.file;
        const QJsonObject tags = exiftoolRead(path(c.file));
        EXPECT_EQ(tags.value(QStringLiteral("ICC_Profile:ProfileDescription")).toString(), c.profile->name()) << c.file;
        EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam")) << c.file;
        // ImageMagick's own reading of a pixel of the red quadrant, in the file's colour space.
        const QString text = QString::fromLatin1(
            runTool(QStringLiteral("convert"), {path(c.file), QStringLiteral("-crop"), QStringLiteral("1x1+5+5"),
                                                QStringLiteral("txt:-")})
                .out);
        // Takes the text after the last '(' up to the next ')' and splits it on commas, so
        // "(54,81,70)" gives three values.
        const QStringList values = text.section(QLatin1Char('('), -1).section(QLatin1Char(')'), 0, 0).split(',');
        ASSERT_EQ(values.size(), int(c.red.size())) << c.file << ": " << text.toStdString();
        for (size_t i = 0; i < c.red.size(); ++i)
            EXPECT_NEAR(values[qsizetype(i)].toDouble(), c.red[i], 12) << c.file << ": " << text.toStdString();
    }
}

// CMYK must be refused for PNG, GIF, BMP and HEIC, each with an error message. Writing into a
// missing folder and writing a null image must fail too, and the folder must stay empty
// afterwards.
TEST_F(ConvertedImageWriterTest, RefusedAndFailedWritesLeaveNoFile)
{
    const ConvertedImage cmyk =
        convertImage(swatches(), IccProfile::fromData(naiveCmykProfile()), RenderingIntent::RelativeColorimetric);
    QString error;
    for (const auto format : {ImageDestination::Format::Png, ImageDestination::Format::Gif,
                              ImageDestination::Format::Bmp, ImageDestination::Format::Heic}) {
        error.clear();
        EXPECT_FALSE(ConvertedImageWriter::write(path("out"), format, cmyk, ImageProperties(), 1.0, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(ConvertedImageWriter::write(path("missing/out.jpg"), ImageDestination::Format::Jpeg, cmyk,
                                             ImageProperties(), 1.0, &error));
    EXPECT_FALSE(ConvertedImageWriter::write(path("none.jpg"), ImageDestination::Format::Jpeg, ConvertedImage(),
                                             ImageProperties(), 1.0, &error));
    // Hidden entries are included so that leftover temporary files from failed writes would also
    // be caught.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

}  // namespace
