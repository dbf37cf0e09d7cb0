/*
 * The building blocks of the filter chains: each helper makes the named platform filter, sets its
 * images and values by key, keeps the filter's name in `filter` and its result in `outputImage` of
 * the object, and answers that result. screenPass and screenBlend chain several applyFilter calls,
 * so afterwards both fields hold the chain's last step. screenValues gives the value map every
 * screen filter takes.
 */
#include "engine/FilterChainSupport.h"

#include "platform/filters/Filter.h"

#include <numbers>
#include <utility>

namespace korv {

float screenRadians(double degrees)
{
    // The sign flips here, so 30 degrees becomes about −0.5236 radians.
    return float(-degrees * std::numbers::pi / 180.0);
}

QVariantMap screenValues(double width, double sharpness, double angleDegrees)
{
    // Each value is narrowed to float, the precision the screen filters are handed.
    return {{QStringLiteral("inputWidth"), float(width)},
            {QStringLiteral("inputAngle"), screenRadians(angleDegrees)},
            {QStringLiteral("inputSharpness"), float(sharpness)}};
}

Image applyFilter(QVColorConversions& self, const char* name,
                  std::initializer_list<std::pair<const char*, Image>> images, const QVariantMap& values)
{
    platform::Filter filter = platform::Filter::named(QLatin1String(name));
    for (const auto& [key, image] : images)
        filter.setImage(QLatin1String(key), image);
    for (auto it = values.begin(); it != values.end(); ++it)
        filter.setValue(it.key(), it.value());
    // The name is kept before the result is asked for, so it is set even when the filter answers a
    // null image.
    self.filter = filter.name();
    self.outputImage = filter.outputImage();
    return self.outputImage;
}

Image filterPicture(QVColorConversions& self, const char* name, Image picture, const QVariantMap& values)
{
    platform::Filter filter = platform::Filter::named(QLatin1String(name));
    filter.setImage(QStringLiteral("inputImage"), std::move(picture));
    for (auto it = values.begin(); it != values.end(); ++it)
        filter.setValue(it.key(), it.value());
    self.filter = filter.name();
    // Unlike applyFilter's outputImage(), takeOutputImage() hands the result out of the filter
    // that holds the moved-in picture.
    self.outputImage = filter.takeOutputImage();
    return self.outputImage;
}

Image screenPass(QVColorConversions& self, const char* screenName, const Image& input, const Image& background,
                 const QVariantMap& values, bool invert, bool mask)
{
    // Without invert or mask, `filter` and `outputImage` end on the screen itself; otherwise on
    // the last step run.
    Image result = applyFilter(self, screenName, {{"inputImage", input}}, values);
    if (invert)
        result = applyFilter(self, "CIColorInvert", {{"inputImage", result}});
    if (mask)
        result = applyFilter(self, "CIBlendWithMask",
                             {{"inputImage", result}, {"inputBackgroundImage", background}, {"inputMaskImage", result}});
    return result;
}

Image screenBlend(QVColorConversions& self, const char* screenName, const Image& picture, const QVariantMap& values,
                  bool bw, bool invert)
{
    const Image mono = applyFilter(self, "CIPhotoEffectMono", {{"inputImage", picture}});
    // Without bw the picture itself stands in for the noir rendering, and the screen is made from
    // the mono one.
    const Image other = bw ? applyFilter(self, "CIPhotoEffectNoir", {{"inputImage", picture}}) : picture;
    const Image screen = applyFilter(self, screenName, {{"inputImage", bw ? other : mono}}, values);
    const Image& shown = invert ? other : mono;
    const Image& behind = invert ? mono : other;
    return applyFilter(self, "CIBlendWithMask",
                       {{"inputImage", shown}, {"inputBackgroundImage", behind}, {"inputMaskImage", screen}});
}

}  // namespace korv
