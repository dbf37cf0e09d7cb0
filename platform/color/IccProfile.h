#pragma once

#include <QByteArray>
#include <QString>

namespace korv::platform {

// The colour models a profile's colour space can have here. Profiles of other spaces
// (multi-ink spaces, HSV and the like) cannot be written by the program and are not offered.
enum class ColorModel { Gray, RGB, CMYK, Lab };

// An ICC profile that describes a colour space: its bytes, its name and its colour model.
// Cheap to copy. Two profiles are the same when their identity is: the ICC profile ID (an MD5
// of the profile without its flags, intent and ID fields), so a file copied under another name
// is the same profile and two profiles that only share a name are not.
class IccProfile {
public:
    IccProfile() = default;

    // Null when LittleCMS cannot read the data, or when it is a device link, an abstract or a
    // named-colour profile, or its colour space is none of the models.
    static IccProfile fromData(const QByteArray& data, const QString& path = QString());
    static IccProfile fromFile(const QString& path);
    // Built in: "sRGB IEC61966-2.1" and "Generic Gray Gamma 2.2 Profile" (D50 white).
    static IccProfile sRGB();
    static IccProfile genericGray();

    bool isNull() const { return m_data.isEmpty(); }
    // The profile's description (English where it has several), else the file's base name.
    QString name() const { return m_name; }
    ColorModel model() const { return m_model; }
    // Colour channels of the model, alpha not counted.
    int channelCount() const;
    QByteArray data() const { return m_data; }
    // The file it was read from; empty for a built-in profile.
    QString path() const { return m_path; }
    // 16 bytes; see the class comment.
    QByteArray identity() const { return m_identity; }

    bool operator==(const IccProfile& other) const { return m_identity == other.m_identity; }

    // The ICC profile ID of profile bytes: the one in the header, else computed the same way.
    static QByteArray profileIdentity(const QByteArray& data);

private:
    QByteArray m_data;
    QByteArray m_identity;
    QString m_name;
    QString m_path;
    ColorModel m_model = ColorModel::RGB;
};

}  // namespace korv::platform
