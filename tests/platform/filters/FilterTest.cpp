/*
 * Exercises Filter, which looks up an image filter by name and holds its input images and values.
 * Each name must come with its default values. Set values are stored as single precision, and only
 * under keys the filter has. The output must equal calling the matching kernel directly, and it
 * stays null while any required input image is missing or the name is unknown. Further tests cover
 * taking the output: a picture handed over by move is filtered in its own buffer, while one still
 * held elsewhere is left alone. A static trace sink must see each filter's name whenever its
 * output is asked for.
 */
#include "TestImages.h"

#include "platform/filters/ColorFilters.h"
#include "platform/filters/Filter.h"
#include "platform/filters/ScreenFilters.h"

#include <QColor>
#include <QPointF>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

TEST(NamedFilter, EveryNamedFilterHasItsDefaults)
{
    // Each row pairs a filter name with one of its keys and the value the filter must report
    // before anything is set, so one name can take several rows.
    const struct {
        const char* name;
        const char* key;
        QVariant value;
    } defaults[] = {
        {"CIColorMonochrome", "inputIntensity", 1.0f},
        {"CIColorPosterize", "inputLevels", 6.0f},
        {"CISepiaTone", "inputIntensity", 1.0f},
        {"CIGaussianBlur", "inputRadius", 10.0f},
        {"CIUnsharpMask", "inputRadius", 2.5f},
        {"CIUnsharpMask", "inputIntensity", 0.5f},
        {"CIColorControls", "inputSaturation", 1.0f},
        {"CIColorControls", "inputBrightness", 0.0f},
        {"CIColorControls", "inputContrast", 1.0f},
        {"CIExposureAdjust", "inputEV", 0.5f},
        {"CIGammaAdjust", "inputPower", 0.75f},
        {"CIHueAdjust", "inputAngle", 0.0f},
        {"CIPixellate", "inputScale", 8.0f},
        {"CIPixellate", "inputCenter", QPointF(150, 150)},
        {"CIDotScreen", "inputWidth", 6.0f},
        {"CIDotScreen", "inputSharpness", 0.7f},
        {"CIDotScreen", "inputAngle", 0.0f},
        {"CILineScreen", "inputCenter", QPointF(150, 150)},
        {"CICircularScreen", "inputWidth", 6.0f},
        {"CIHeightFieldFromMask", "inputRadius", 10.0f},
        {"CIShadedMaterial", "inputScale", 10.0f},
    };
    for (const auto& d : defaults) {
        SCOPED_TRACE(std::string(d.name) + " " + d.key);
        const Filter filter = Filter::named(QLatin1String(d.name));
        ASSERT_FALSE(filter.isNull());
        EXPECT_EQ(filter.value(QLatin1String(d.key)), d.value);
    }
    // The table does not list every filter. CIColorInvert, CIPhotoEffectNoir and CIBlendWithMask
    // appear only in later tests, and they too count towards the twenty-four names.
    EXPECT_EQ(Filter::names().size(), 24);
    EXPECT_TRUE(Filter::named(QStringLiteral("CIUnknown")).isNull());
    // An unknown name gives a null filter, and asking that filter for its output gives a null
    // picture rather than failing.
    EXPECT_TRUE(Filter::named(QStringLiteral("CIUnknown")).outputImage().isNull());
}

TEST(NamedFilter, ValuesAreSinglePrecisionAndDefaultsComeBack)
{
    Filter screen = Filter::named(QStringLiteral("CILineScreen"));
    // Minus a quarter turn in radians is passed as a double and narrowed on storage, so the value
    // reads back with type Float and equals -0.785398f.
    screen.setValue(QStringLiteral("inputAngle"), -45.0 * 3.14159265358979323846 / 180.0);
    screen.setValue(QStringLiteral("inputCenter"), QPointF(2000.3, 1500.7));
    // CILineScreen has no inputLevels, so the value is dropped rather than added, as the values
    // map shows below.
    screen.setValue(QStringLiteral("inputLevels"), 3.0);  // not a key of this filter
    EXPECT_EQ(screen.value(QStringLiteral("inputAngle")).typeId(), QMetaType::Float);
    EXPECT_FLOAT_EQ(screen.value(QStringLiteral("inputAngle")).toFloat(), -0.785398f);
    // Each coordinate of the point is narrowed to float as well, so 2000.3 comes back as 2000.3f.
    EXPECT_EQ(screen.value(QStringLiteral("inputCenter")).toPointF(), QPointF(2000.3f, 1500.7f));
    EXPECT_FALSE(screen.values().contains(QStringLiteral("inputLevels")));
    // setDefaults puts every key back to its default, which brings the angle back to zero.
    screen.setDefaults();
    EXPECT_EQ(screen.value(QStringLiteral("inputAngle")).toFloat(), 0.0f);

    Filter mono = Filter::named(QStringLiteral("CIColorMonochrome"));
    // An invalid QColor is not kept: the value reads back as the colour 0.6, 0.45, 0.3.
    mono.setValue(QStringLiteral("inputColor"), QColor());
    EXPECT_EQ(mono.value(QStringLiteral("inputColor")).value<QColor>(), QColor::fromRgbF(0.6f, 0.45f, 0.3f));
}

TEST(NamedFilter, OutputsAreTheKernelsAndNeedEveryInputImage)
{
    const Image picture = photoLike(48, 32);
    Filter screen = Filter::named(QStringLiteral("CIDotScreen"));
    screen.setImage(QStringLiteral("inputImage"), picture);
    // Integer and double values are accepted for these keys. The direct kernel call uses the same
    // width and angle along with the default centre and sharpness from the table above.
    screen.setValue(QStringLiteral("inputWidth"), 9);
    screen.setValue(QStringLiteral("inputAngle"), 0.3);
    EXPECT_TRUE(samePixels(screen.outputImage(), dotScreen(picture, {{150, 150}, 9, 0.3f, 0.7f})));

    Filter noir = Filter::named(QStringLiteral("CIPhotoEffectNoir"));
    // Before any input image is set, the output is a null picture.
    EXPECT_TRUE(noir.outputImage().isNull());
    noir.setImage(QStringLiteral("inputImage"), picture);
    EXPECT_TRUE(samePixels(noir.outputImage(), photoEffect(picture, PhotoEffect::Noir)));

    Filter blend = Filter::named(QStringLiteral("CIBlendWithMask"));
    blend.setImage(QStringLiteral("inputImage"), picture);
    blend.setImage(QStringLiteral("inputMaskImage"), picture);
    // CIBlendWithMask needs three images, so with the background still missing its output stays
    // null.
    EXPECT_TRUE(blend.outputImage().isNull());
    blend.setImage(QStringLiteral("inputBackgroundImage"), colorInvert(picture));
    EXPECT_FALSE(blend.outputImage().isNull());
}

TEST(NamedFilter, TakingTheOutputFiltersAHandedOverPictureInPlaceAndLeavesAHeldOneAlone)
{
    const Image held = photoLike(64, 40);
    const Image expected = sepiaTone(held, 0.8);

    Filter kept = Filter::named(QStringLiteral("CISepiaTone"));
    kept.setImage(QStringLiteral("inputImage"), held);
    kept.setValue(QStringLiteral("inputIntensity"), 0.8);
    // held still refers to the picture, so the result has to land in another buffer, and held's
    // pixels stay as photoLike made them.
    const Image fromHeld = kept.takeOutputImage();
    EXPECT_TRUE(samePixels(fromHeld, expected));
    EXPECT_NE(fromHeld.constBits(), held.constBits());
    EXPECT_TRUE(samePixels(held, photoLike(64, 40)));
    // The filter gave up its image.
    EXPECT_TRUE(kept.outputImage().isNull());

    Image own = photoLike(64, 40);
    // The buffer's address is read before the move so that the in-place result can be checked
    // against it.
    const std::uint8_t* ownPixels = own.constBits();
    Filter handed = Filter::named(QStringLiteral("CISepiaTone"));
    handed.setImage(QStringLiteral("inputImage"), std::move(own));
    handed.setValue(QStringLiteral("inputIntensity"), 0.8);
    // The plain output leaves the filter's picture as it was.
    EXPECT_TRUE(samePixels(handed.outputImage(), expected));
    // Taking the output filters the moved-in buffer itself, so its address matches the one
    // recorded before the move.
    const Image fromOwn = handed.takeOutputImage();
    EXPECT_EQ(fromOwn.constBits(), ownPixels);
    EXPECT_TRUE(samePixels(fromOwn, expected));
}

TEST(NamedFilter, TraceSeesEachFilterWithItsValues)
{
    QStringList seen;
    QVariantMap last;
    // The sink that was installed before is returned and put back at the end, so later code traces
    // as before.
    const Filter::TraceSink previous = Filter::setTraceSink([&](const QString& name, const QVariantMap& values) {
        seen.append(name);
        last = values;
    });
    Filter posterize = Filter::named(QStringLiteral("CIColorPosterize"));
    posterize.setImage(QStringLiteral("inputImage"), solid(4, 4, 0xff808080u));
    posterize.setValue(QStringLiteral("inputLevels"), 3);
    posterize.outputImage();
    // This filter has no input image, yet the sink still sees its name once its output is asked
    // for.
    Filter::named(QStringLiteral("CIColorInvert")).outputImage();
    Filter::setTraceSink(previous);
    EXPECT_EQ(seen, QStringList({QStringLiteral("CIColorPosterize"), QStringLiteral("CIColorInvert")}));
    // last holds only what the final call passed, and for CIColorInvert that map is empty.
    EXPECT_TRUE(last.isEmpty());
}

}  // namespace
