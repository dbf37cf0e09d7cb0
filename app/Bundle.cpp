/*
 * Finds the resources compiled into the program: pictures under :/images/ by bare name or with a
 * .png or .tiff extension, texts from a JSON table read once and shared by all lookups, and form
 * paths under :/ui/.
 */
#include "app/Bundle.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace korv {
namespace {

const QHash<QString, QString>& strings()
{
    // Built on the first call only; an unreadable file or JSON that is no object leaves the table
    // empty, so every lookup falls back.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> entries;
        QFile file(QStringLiteral(":/strings/Localizable.json"));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it)
                entries.insert(it.key(), it.value().toString());
        }
        return entries;
    }();
    return table;
}

}  // namespace

QImage Bundle::imageNamed(const QString& name)
{
    // A name with a slash gets a null image, so lookups stay directly in :/images/.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    // The name as given is tried first: "Generic" tries "Generic", then "Generic.png", then
    // "Generic.tiff".
    for (const QString& candidate : {name, name + QStringLiteral(".png"), name + QStringLiteral(".tiff")}) {
        const QString path = QStringLiteral(":/images/") + candidate;
        if (QFile::exists(path))
            return QImage(path);
    }
    return {};
}

QString Bundle::localizedString(const QString& key, const QString& value)
{
    const auto found = strings().constFind(key);
    if (found != strings().constEnd())
        return *found;
    // A missing key "Quit" with no value given answers "Quit".
    return value.isEmpty() ? key : value;
}

QString Bundle::formPath(const QString& form) { return QStringLiteral(":/ui/") + form + QStringLiteral(".ui"); }

}  // namespace korv
