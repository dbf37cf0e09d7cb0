#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace korv::platform {

// The person's settings for the program, kept by QSettings for organisation "TessvikAppCom"
// and application "Korvalume" (under $XDG_CONFIG_HOME). Values are read with lenient
// conversions: a number stored as text reads as that number, a number reads as
// its text, and a missing key reads as 0, false or empty. Every change is written through.
class UserDefaults {
public:
    static UserDefaults& standard();

    UserDefaults();
    // Settings kept in the given file, in the same format: another copy of the settings.
    explicit UserDefaults(const QString& fileName);

    bool contains(const QString& key) const;
    // An invalid QVariant when the key is missing.
    QVariant objectForKey(const QString& key) const;
    // A text, or a number as text; empty for data, lists and missing keys.
    QString stringForKey(const QString& key) const;
    // Stored bytes; empty for any other value.
    QByteArray dataForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;

    // An invalid value removes the key.
    void setObject(const QVariant& value, const QString& key);
    void setString(const QString& value, const QString& key);
    void setData(const QByteArray& value, const QString& key);
    void setBool(bool value, const QString& key);
    void setInteger(qint64 value, const QString& key);
    void setDouble(double value, const QString& key);
    void removeObjectForKey(const QString& key);

    // Writes pending changes; false when the settings file cannot be written.
    bool synchronize();
    QString fileName() const;

private:
    QSettings m_settings;
};

}  // namespace korv::platform
