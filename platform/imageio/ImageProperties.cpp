/*
 * Keeps an image's properties in one map, with groups such as "{TIFF}" stored as nested maps. The
 * orientation is kept at the top level and mirrored into the TIFF group when that group exists.
 */
#include "platform/imageio/ImageProperties.h"

namespace korv::platform {

QVariant ImageProperties::groupValue(const QString& group, const QString& key) const
{
    return m_values.value(group).toMap().value(key);
}

void ImageProperties::setGroupValue(const QString& group, const QString& key, const QVariant& value)
{
    // The group is copied out, changed and stored back, so an absent group is created holding only
    // this key.
    QVariantMap map = m_values.value(group).toMap();
    map.insert(key, value);
    m_values.insert(group, map);
}

int ImageProperties::orientation() const
{
    bool ok = false;
    const int value = m_values.value(kOrientation).toInt(&ok);
    // A value of 0 or 9, or one that is not a number, reads as 1.
    return ok && value >= 1 && value <= 8 ? value : 1;
}

void ImageProperties::setOrientation(int orientation)
{
    m_values.insert(kOrientation, orientation);
    if (m_values.contains(kTIFF))
        setGroupValue(kTIFF, kOrientation, orientation);
}

ImageProperties ImageProperties::uprightCopy() const
{
    ImageProperties copy = *this;
    copy.setOrientation(1);
    return copy;
}

}  // namespace korv::platform
