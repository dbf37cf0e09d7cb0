#pragma once

#include "platform/graphics/Image.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace korv::platform {

// One image filter chosen by name, by the names the filter options store: "CIPhotoEffectNoir",
// "CIPhotoEffectMono", "CIPhotoEffectChrome", "CIPhotoEffectProcess", "CIPhotoEffectFade",
// "CIPhotoEffectInstant", "CIPhotoEffectTransfer", "CIColorInvert", "CIBlendWithMask",
// "CIColorMonochrome", "CIColorPosterize", "CISepiaTone", "CIGaussianBlur", "CIUnsharpMask",
// "CIColorControls", "CIExposureAdjust", "CIGammaAdjust", "CIHueAdjust", "CIPixellate",
// "CICircularScreen", "CIDotScreen", "CILineScreen", "CIHeightFieldFromMask", "CIShadedMaterial".
//
// Inputs are set by key: images ("inputImage", "inputBackgroundImage", "inputMaskImage",
// "inputShadingImage") and values ("inputWidth", "inputSharpness", "inputAngle" in radians,
// "inputCenter" a QPointF in pixels from the lower left, "inputIntensity", "inputColor" a
// QColor, "inputLevels", "inputRadius", "inputScale", "inputEV", "inputPower",
// "inputSaturation", "inputBrightness", "inputContrast"). Numbers are kept in single
// precision. A new filter holds its defaults; a key the filter does not have is ignored.
class Filter {
public:
    Filter() = default;
    // Null when no filter has the name.
    static Filter named(const QString& name);
    static QStringList names();

    bool isNull() const { return !m_kind; }
    QString name() const;

    // Every value back to its default; images stay.
    void setDefaults();
    void setValue(const QString& key, const QVariant& value);
    void setImage(const QString& key, Image image);
    QVariant value(const QString& key) const;
    // The values (not the images), by key.
    QVariantMap values() const { return m_values; }

    // The filtered picture; null when an input image is missing or memory runs out.
    Image outputImage() const;
    // The same, the filter giving up its images: a colour filter whose input image no one else
    // holds (set with std::move) writes into that picture instead of a second one.
    Image takeOutputImage();

    // Receives the name and values of every filter whose output is made, in that order (the
    // tracing a developer switches on to see what a chain computes). Returns the previous sink.
    using TraceSink = std::function<void(const QString& name, const QVariantMap& values)>;
    static TraceSink setTraceSink(TraceSink sink);

    struct Kind;

private:
    explicit Filter(const Kind* kind);
    Image outputFrom(QMap<QString, Image> images) const;

    const Kind* m_kind = nullptr;
    QVariantMap m_values;
    QMap<QString, Image> m_images;
};

}  // namespace korv::platform
