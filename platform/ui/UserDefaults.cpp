/*
 * Wraps one QSettings store in typed getters and write-through setters, with one shared instance
 * from standard() and separate copies built from a file name. Every setter goes through setObject,
 * which stores the value (or removes the key for an invalid value) and then calls synchronize,
 * which logs a failed write. Each getter reads the raw QVariant and branches on its meta type.
 * Text is parsed by the NumberText helpers, stored numbers are converted, and any other type reads
 * as empty, false or 0.
 */
#include "platform/ui/UserDefaults.h"

#include "platform/log/Log.h"
#include "platform/ui/NumberText.h"

#include <algorithm>
#include <cmath>

namespace korv::platform {
namespace {

// Bool counts as a number here, so a stored switch also reads through integerForKey and
// doubleForKey as 1 or 0. Strings, byte arrays, lists and invalid variants return false, which
// sends every getter to its empty or zero result.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}  // namespace

// A function-local static: it is built on the first call only, and every caller then shares that
// one object until program exit.
UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

// The organisation and application names select the per-user native location, and QSettings
// chooses the actual path from them.
UserDefaults::UserDefaults()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TessvikAppCom"),
                 QStringLiteral("Korvalume"))
{
}

// QSettings is opened on exactly this file rather than on the per-user location, so changes here
// do not touch standard().
UserDefaults::UserDefaults(const QString& fileName)
    : m_settings(fileName, QSettings::NativeFormat)
{
}

bool UserDefaults::contains(const QString& key) const { return m_settings.contains(key); }

QVariant UserDefaults::objectForKey(const QString& key) const { return m_settings.value(key); }

// Checks run in a fixed order: text is returned as it is, a bool becomes "1" or "0", a floating
// value is printed with %.16g, and any other number uses QVariant's text, so 42 gives "42". A
// missing key is an invalid variant and gives an empty string.
QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return QString::asprintf("%.16g", value.toDouble());
    return isNumber(value) ? value.toString() : QString();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // Only a value stored as a byte array counts; a string holding the same characters reads as
    // empty.
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // Text is handed to boolValueOfText, so this getter does not decide how a stored text reads as
    // a switch.
    if (value.metaType().id() == QMetaType::QString)
        return boolValueOfText(value.toString());
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // Any nonzero number reads as true. NaN also reads true, because NaN != 0.0 holds.
    return isNumber(value) && value.toDouble() != 0.0;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::QString)
        return integerValueOfText(value.toString());
    if (!isNumber(value))
        return 0;
    const double number = value.toDouble();
    // Casting NaN to an integer has no defined result, so NaN maps to 0 before the cast.
    if (std::isnan(number))
        return 0;
    // A floating value is clamped to about ±9.2e18, just inside qint64's ±9.22e18 range, and the
    // cast then truncates toward zero: 3.9 gives 3, -3.9 gives -3, and 1e30 gives about 9.2e18.
    // Integer types and bools go through toLongLong.
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float
        ? static_cast<qint64>(std::clamp(number, -9.2e18, 9.2e18))
        : value.toLongLong();
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::QString)
        return doubleValueOfText(value.toString());
    // A stored bool reads as 1.0 or 0.0.
    return isNumber(value) ? value.toDouble() : 0.0;
}

// Every write is followed at once by a file sync, so each setter call costs a write to disk.
void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (!value.isValid())
        m_settings.remove(key);
    else
        m_settings.setValue(key, value);
    // The result of synchronize is not passed back to the caller; a failed write only leaves a log
    // line.
    synchronize();
}

void UserDefaults::setString(const QString& value, const QString& key) { setObject(value, key); }

void UserDefaults::setData(const QByteArray& value, const QString& key) { setObject(value, key); }

// Stored as 1 or 0, as the platform keeps a switch, so that it reads back the same from the
// settings file.
void UserDefaults::setBool(bool value, const QString& key) { setObject(value ? 1 : 0, key); }

void UserDefaults::setInteger(qint64 value, const QString& key) { setObject(value, key); }

void UserDefaults::setDouble(double value, const QString& key) { setObject(value, key); }

// The file is still synced when the key was never present.
void UserDefaults::removeObjectForKey(const QString& key)
{
    m_settings.remove(key);
    synchronize();
}

// QSettings::sync writes unsaved changes and reloads changes made meanwhile by other processes.
// status() then reports whether writing or parsing the file failed.
bool UserDefaults::synchronize()
{
    m_settings.sync();
    if (m_settings.status() == QSettings::NoError)
        return true;
    Log::line(QStringLiteral("Failed to write settings to %1").arg(m_settings.fileName()));
    return false;
}

QString UserDefaults::fileName() const { return m_settings.fileName(); }

}  // namespace korv::platform
