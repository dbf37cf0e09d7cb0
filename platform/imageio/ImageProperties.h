#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace korv::platform {

// The property dictionary of one image of a file, with the keys the engine and presets use:
// top level "Orientation", "PixelWidth", "PixelHeight", "DPIWidth", "DPIHeight", "Depth",
// "ColorModel", "ProfileName", and the groups "{Exif}", "{TIFF}", "{IPTC}", "{GPS}" whose
// entries carry the metadata's own tag names ("DateTimeOriginal",
// "UserComment", "Make", "Keywords", "ObjectName", "CaptionAbstract", "Byline", "Latitude").
//
// The raw EXIF (TIFF structure), IPTC (IIM records), XMP (packet) and ICC blocks travel
// along, so that a copy of the metadata keeps what the dictionary cannot name.
class ImageProperties {
public:
    static inline const QString kExif = QStringLiteral("{Exif}");
    static inline const QString kTIFF = QStringLiteral("{TIFF}");
    static inline const QString kIPTC = QStringLiteral("{IPTC}");
    static inline const QString kGPS = QStringLiteral("{GPS}");
    static inline const QString kOrientation = QStringLiteral("Orientation");

    bool isEmpty() const { return m_values.isEmpty() && !hasRawMetadata(); }
    bool hasRawMetadata() const { return !m_exif.isEmpty() || !m_iptc.isEmpty() || !m_xmp.isEmpty(); }

    const QVariantMap& values() const { return m_values; }
    QVariantMap& values() { return m_values; }
    QVariant value(const QString& key) const { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    // An entry of a group ("{Exif}", "UserComment"); invalid when absent.
    QVariant groupValue(const QString& group, const QString& key) const;
    void setGroupValue(const QString& group, const QString& key, const QVariant& value);

    // EXIF orientation 1..8; 1 when absent or out of range.
    int orientation() const;
    void setOrientation(int orientation);
    // A copy for pixels that are already drawn upright: the orientation entry reads 1.
    ImageProperties uprightCopy() const;

    const QByteArray& rawExif() const { return m_exif; }
    const QByteArray& rawIptc() const { return m_iptc; }
    const QByteArray& rawXmp() const { return m_xmp; }
    const QByteArray& iccProfile() const { return m_icc; }
    void setRawExif(const QByteArray& block) { m_exif = block; }
    void setRawIptc(const QByteArray& block) { m_iptc = block; }
    void setRawXmp(const QByteArray& block) { m_xmp = block; }
    void setIccProfile(const QByteArray& block) { m_icc = block; }
    // What of the file's XMP rawXmp() does not hold, each for the log line of a copy of the
    // metadata, which carries rawXmp() alone: "1 of its source's 2 XMP packets (a new file holds
    // one)", "its source's extended XMP (a part of it is missing)".
    const QStringList& xmpLeftOut() const { return m_xmpLeftOut; }
    void setXmpLeftOut(const QStringList& leftOut) { m_xmpLeftOut = leftOut; }
    // What of the file's IPTC rawIptc() does not hold, for the log line of an output that carries
    // IPTC: "its source's IPTC in the Photoshop block (its IPTC City differs between ...)".
    const QStringList& iptcLeftOut() const { return m_iptcLeftOut; }
    void setIptcLeftOut(const QStringList& leftOut) { m_iptcLeftOut = leftOut; }

private:
    QVariantMap m_values;
    QByteArray m_exif;
    QByteArray m_iptc;
    QByteArray m_xmp;
    QByteArray m_icc;
    QStringList m_xmpLeftOut;
    QStringList m_iptcLeftOut;
};

}  // namespace korv::platform
