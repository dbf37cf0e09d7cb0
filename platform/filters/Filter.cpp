/*
 * Maps each filter name to a static table of kinds, and each kind's apply function forwards the
 * stored images and values to one filter function. A Filter holds a pointer into that table, its
 * own copy of the values (seeded from the kind's defaults) and the images set so far. setValue
 * converts each value to the type of its default. outputFrom passes the name and values to the
 * shared trace sink, requires every image key of the kind to hold a non-null image, then calls
 * apply and turns a std::exception into a null result.
 */
#include "platform/filters/Filter.h"

#include "platform/filters/BlurFilters.h"
#include "platform/filters/ColorFilters.h"
#include "platform/filters/ScreenFilters.h"
#include "platform/filters/StylizeFilters.h"

#include <QColor>
#include <QPointF>

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace korv::platform {

namespace {

// Image keys listed in the kinds' imageKeys; setImage drops any other key.
const QString kInputImage = QStringLiteral("inputImage");
const QString kBackground = QStringLiteral("inputBackgroundImage");
const QString kMask = QStringLiteral("inputMaskImage");
const QString kShading = QStringLiteral("inputShadingImage");

using Images = QMap<QString, Image>;
// The images are the kind's to take: a picture taken out that no one else holds may receive the
// filter's result in its own pixels.
using Apply = Image (*)(Images&, const QVariantMap&);

// A key absent from the values gives 0, since an empty QVariant converts to 0.
double number(const QVariantMap& values, const char* key)
{
    return values.value(QLatin1String(key)).toDouble();
}

// An absent key gives (0, 0).
Point point(const QVariantMap& values, const char* key)
{
    const QPointF p = values.value(QLatin1String(key)).toPointF();
    return {p.x(), p.y()};
}

// toRgb makes the float components red, green and blue even when the stored colour uses another
// colour spec.
Color colour(const QVariantMap& values, const char* key)
{
    const QColor c = values.value(QLatin1String(key)).value<QColor>().toRgb();
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

// The value rounded to single precision. GCC 12's SLP vectoriser drops the narrowing when two
// such roundings feed one pair (as a point's x and y), so the rounded value goes through memory.
double singlePrecision(double value)
{
    volatile float rounded = float(value);
    return rounded;
}

// CICircularScreen's defaults have no inputAngle and setValue rejects keys not in the defaults, so
// its angle always reads 0 here.
ScreenSettings screen(const QVariantMap& values)
{
    return {point(values, "inputCenter"), number(values, "inputWidth"), number(values, "inputAngle"),
            number(values, "inputSharpness")};
}

// One instantiation per effect; values are ignored. The input image is taken out of the map so the
// effect may write into its pixels.
template <PhotoEffect effect>
Image photo(Images& images, const QVariantMap&)
{
    return photoEffect(images.take(kInputImage), effect);
}

// Defaults are floats because setValue picks the conversion from the default's type: a Float
// default stores numbers as float.
QVariantMap screenDefaults(bool withAngle)
{
    QVariantMap d{{QStringLiteral("inputCenter"), QPointF(150, 150)},
                  {QStringLiteral("inputWidth"), 6.0f},
                  {QStringLiteral("inputSharpness"), 0.7f}};
    if (withAngle)
        d.insert(QStringLiteral("inputAngle"), 0.0f);
    return d;
}

}  // namespace

// imageKeys decide which images setImage accepts and which must be non-null before apply runs;
// defaults seed a new filter's values and fix which value keys setValue accepts and their type.
struct Filter::Kind {
    QString name;
    QStringList imageKeys;
    QVariantMap defaults;
    Apply apply;
};

namespace {

// Built once on first call; the vector is never changed afterwards, so Filter's pointers into it
// stay valid, and its order is the order names() returns.
const std::vector<Filter::Kind>& kinds()
{
    static const std::vector<Filter::Kind> table = [] {
        const QStringList single{kInputImage};
        std::vector<Filter::Kind> k;
        k.push_back({QStringLiteral("CIPhotoEffectNoir"), single, {}, photo<PhotoEffect::Noir>});
        k.push_back({QStringLiteral("CIPhotoEffectMono"), single, {}, photo<PhotoEffect::Mono>});
        k.push_back({QStringLiteral("CIPhotoEffectChrome"), single, {}, photo<PhotoEffect::Chrome>});
        k.push_back({QStringLiteral("CIPhotoEffectProcess"), single, {}, photo<PhotoEffect::Process>});
        k.push_back({QStringLiteral("CIPhotoEffectFade"), single, {}, photo<PhotoEffect::Fade>});
        k.push_back({QStringLiteral("CIPhotoEffectInstant"), single, {}, photo<PhotoEffect::Instant>});
        k.push_back({QStringLiteral("CIPhotoEffectTransfer"), single, {}, photo<PhotoEffect::Transfer>});
        k.push_back({QStringLiteral("CIColorInvert"), single, {},
                     [](Images& i, const QVariantMap&) { return colorInvert(i.take(kInputImage)); }});
        // blendWithMask reads its images by const reference, so they are copied out with value
        // rather than taken.
        k.push_back({QStringLiteral("CIBlendWithMask"), {kInputImage, kBackground, kMask}, {},
                     [](Images& i, const QVariantMap&) {
                         return blendWithMask(i.value(kInputImage), i.value(kBackground), i.value(kMask));
                     }});
        k.push_back({QStringLiteral("CIColorMonochrome"), single,
                     {{QStringLiteral("inputColor"), QColor::fromRgbF(0.6f, 0.45f, 0.3f)},
                      {QStringLiteral("inputIntensity"), 1.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return colorMonochrome(i.take(kInputImage), colour(v, "inputColor"),
                                                number(v, "inputIntensity"));
                     }});
        k.push_back({QStringLiteral("CIColorPosterize"), single, {{QStringLiteral("inputLevels"), 6.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return colorPosterize(i.take(kInputImage), number(v, "inputLevels"));
                     }});
        k.push_back({QStringLiteral("CISepiaTone"), single, {{QStringLiteral("inputIntensity"), 1.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return sepiaTone(i.take(kInputImage), number(v, "inputIntensity"));
                     }});
        k.push_back({QStringLiteral("CIGaussianBlur"), single, {{QStringLiteral("inputRadius"), 10.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return gaussianBlur(i.take(kInputImage), number(v, "inputRadius"));
                     }});
        k.push_back({QStringLiteral("CIUnsharpMask"), single,
                     {{QStringLiteral("inputRadius"), 2.5f}, {QStringLiteral("inputIntensity"), 0.5f}},
                     [](Images& i, const QVariantMap& v) {
                         return unsharpMask(i.take(kInputImage), number(v, "inputRadius"),
                                            number(v, "inputIntensity"));
                     }});
        k.push_back({QStringLiteral("CIColorControls"), single,
                     {{QStringLiteral("inputSaturation"), 1.0f},
                      {QStringLiteral("inputBrightness"), 0.0f},
                      {QStringLiteral("inputContrast"), 1.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return colorControls(i.take(kInputImage), number(v, "inputSaturation"),
                                              number(v, "inputBrightness"), number(v, "inputContrast"));
                     }});
        k.push_back({QStringLiteral("CIExposureAdjust"), single, {{QStringLiteral("inputEV"), 0.5f}},
                     [](Images& i, const QVariantMap& v) {
                         return exposureAdjust(i.take(kInputImage), number(v, "inputEV"));
                     }});
        k.push_back({QStringLiteral("CIGammaAdjust"), single, {{QStringLiteral("inputPower"), 0.75f}},
                     [](Images& i, const QVariantMap& v) {
                         return gammaAdjust(i.take(kInputImage), number(v, "inputPower"));
                     }});
        k.push_back({QStringLiteral("CIHueAdjust"), single, {{QStringLiteral("inputAngle"), 0.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return hueAdjust(i.take(kInputImage), number(v, "inputAngle"));
                     }});
        k.push_back({QStringLiteral("CIPixellate"), single,
                     {{QStringLiteral("inputCenter"), QPointF(150, 150)}, {QStringLiteral("inputScale"), 8.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return pixellate(i.take(kInputImage), point(v, "inputCenter"), number(v, "inputScale"));
                     }});
        k.push_back({QStringLiteral("CICircularScreen"), single, screenDefaults(false),
                     [](Images& i, const QVariantMap& v) { return circularScreen(i.take(kInputImage), screen(v)); }});
        k.push_back({QStringLiteral("CIDotScreen"), single, screenDefaults(true),
                     [](Images& i, const QVariantMap& v) { return dotScreen(i.take(kInputImage), screen(v)); }});
        k.push_back({QStringLiteral("CILineScreen"), single, screenDefaults(true),
                     [](Images& i, const QVariantMap& v) { return lineScreen(i.take(kInputImage), screen(v)); }});
        k.push_back({QStringLiteral("CIHeightFieldFromMask"), single, {{QStringLiteral("inputRadius"), 10.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return heightFieldFromMask(i.take(kInputImage), number(v, "inputRadius"));
                     }});
        // Only the input image is taken; the shading image is read by copy and stays in the map.
        k.push_back({QStringLiteral("CIShadedMaterial"), {kInputImage, kShading}, {{QStringLiteral("inputScale"), 10.0f}},
                     [](Images& i, const QVariantMap& v) {
                         return shadedMaterial(i.take(kInputImage), i.value(kShading), number(v, "inputScale"));
                     }});
        return k;
    }();
    return table;
}

// Shared by every filter on every thread; the lock guards both replacing the sink and calling it.
std::mutex g_traceLock;
Filter::TraceSink g_trace;

}  // namespace

// The values start as a copy of the kind's defaults.
Filter::Filter(const Kind* kind)
    : m_kind(kind)
    , m_values(kind->defaults)
{
}

// Linear search over the table; an unknown name returns a default-constructed, null filter.
Filter Filter::named(const QString& name)
{
    for (const Kind& kind : kinds())
        if (kind.name == name)
            return Filter(&kind);
    return {};
}

QStringList Filter::names()
{
    QStringList list;
    for (const Kind& kind : kinds())
        list.append(kind.name);
    return list;
}

QString Filter::name() const
{
    return m_kind ? m_kind->name : QString();
}

void Filter::setDefaults()
{
    if (m_kind)
        m_values = m_kind->defaults;
}

// Keys missing from the kind's defaults are ignored. A Float default stores the value as float (a
// non-numeric value converts to 0), a QPointF default rounds both coordinates to float, and
// anything else is read as a colour, an invalid colour putting the default back.
void Filter::setValue(const QString& key, const QVariant& value)
{
    if (!m_kind || !m_kind->defaults.contains(key))
        return;
    const QVariant& model = m_kind->defaults[key];
    if (model.typeId() == QMetaType::Float) {
        m_values.insert(key, float(value.toDouble()));
    } else if (model.typeId() == QMetaType::QPointF) {
        const QPointF p = value.toPointF();
        m_values.insert(key, QPointF(singlePrecision(p.x()), singlePrecision(p.y())));
    } else {
        const QColor c = value.value<QColor>();
        m_values.insert(key, c.isValid() ? QVariant(c) : model);
    }
}

// A null image may be stored; it makes every later output null.
void Filter::setImage(const QString& key, Image image)
{
    if (m_kind && m_kind->imageKeys.contains(key))
        m_images[key] = std::move(image);
}

QVariant Filter::value(const QString& key) const
{
    return m_values.value(key);
}

// The map is taken by value so apply may take images out of it without touching the filter's own.
Image Filter::outputFrom(QMap<QString, Image> images) const
{
    if (!m_kind)
        return {};
    {
        // The trace is reported before the image check, so a filter that then returns null for a
        // missing input still appears in the trace. Calls from several threads reach the sink one
        // at a time.
        const std::lock_guard<std::mutex> lock(g_traceLock);
        if (g_trace)
            g_trace(m_kind->name, m_values);
    }
    // For CIBlendWithMask all three images must be non-null.
    for (const QString& key : m_kind->imageKeys)
        if (images.value(key).isNull())
            return {};
    // Only std::exception is caught, such as std::bad_alloc when memory runs out; other exceptions
    // reach the caller.
    try {
        return m_kind->apply(images, m_values);
    } catch (const std::exception&) {
        return {};
    }
}

Image Filter::outputImage() const
{
    // The filter keeps its images: the kind takes them from a copy, which shares their pixels.
    return outputFrom(m_images);
}

// Emptying m_images leaves the filter holding no reference, so an input set with std::move has a
// single owner and can be written in place. Afterwards outputImage returns null until the images
// are set again.
Image Filter::takeOutputImage()
{
    return outputFrom(std::exchange(m_images, {}));
}

// The old sink is swapped out and returned; passing an empty function switches tracing off.
Filter::TraceSink Filter::setTraceSink(TraceSink sink)
{
    const std::lock_guard<std::mutex> lock(g_traceLock);
    std::swap(g_trace, sink);
    return sink;
}

}  // namespace korv::platform
