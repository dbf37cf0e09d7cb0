#pragma once

#include <QImage>
#include <QString>

namespace korv {

// The resources the program carries with it: its forms, pictures and texts, compiled in.
class Bundle {
public:
    // A picture by name, with or without its extension ("Generic", "bgBlue.png"); null when
    // there is none of that name.
    static QImage imageNamed(const QString& name);
    // The text for the key; when the table has none, the given value, or the key itself when
    // no value is given.
    static QString localizedString(const QString& key, const QString& value = QString());
    // The resource path of a form ("MainWindow", "panels/vwAddTint").
    static QString formPath(const QString& form);
};

}  // namespace korv
