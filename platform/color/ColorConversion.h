#pragma once

#include "platform/color/IccProfile.h"
#include "platform/graphics/Image.h"

#include <QByteArray>
#include <QString>

namespace korv::platform {

enum class RenderingIntent { Perceptual, RelativeColorimetric, Saturation, AbsoluteColorimetric };

// The intent of a name: "perceptual", "relative" and "absolute" (exactly so), any other name
// saturation.
RenderingIntent renderingIntentForName(const QString& name);

// A picture converted into the colour space of a profile.
class ConvertedImage {
public:
    bool isNull() const { return m_width <= 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const IccProfile& profile() const { return m_profile; }
    ColorModel model() const { return m_profile.model(); }

    // For an RGB profile the converted pixels, tagged with the profile. For the other models the
    // picture as that colour space shows it, converted back to sRGB: what a person would see.
    const Image& image() const { return m_image; }

    // Grey, CMYK and Lab: the converted samples, 8 bits each, interleaved, rows from the top:
    // grey; C M Y K (0 no ink); L a b in the ICC 8-bit encoding (L 0 to 255 for 0 to 100, a
    // and b offset by 128); then the straight alpha when hasAlpha(). Empty for RGB.
    const QByteArray& samples() const { return m_samples; }
    bool hasAlpha() const { return m_hasAlpha; }
    // Samples of one pixel: the profile's channels plus the alpha.
    int samplesPerPixel() const { return m_profile.channelCount() + (m_hasAlpha ? 1 : 0); }

private:
    friend ConvertedImage convertImage(Image, const IccProfile&, RenderingIntent);
    int m_width = 0;
    int m_height = 0;
    IccProfile m_profile;
    Image m_image;
    QByteArray m_samples;
    bool m_hasAlpha = false;
};

// Converts the picture from the profile it is tagged with (sRGB when none, or when its profile
// is not an RGB profile) into the target's colour space. Null when the picture or the target
// is null or LittleCMS cannot make the transform. RGB goes into the picture's own pixels when
// no one else holds them.
ConvertedImage convertImage(Image source, const IccProfile& target, RenderingIntent intent);

}  // namespace korv::platform
