/*
 * Turns outside text into a single path part and joins it under a folder, checking on cleaned
 * absolute paths that the result stays strictly inside it.
 */
#include "platform/paths/SafeName.h"

#include <QDir>

namespace korv::platform {

std::optional<QString> SafeName::sanitize(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QChar(u'\0'), QLatin1Char('_'));
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return std::nullopt;
    return safe;
}

std::optional<QString> SafeName::join(const QString& folder, const QString& name)
{
    const std::optional<QString> safe = sanitize(name);
    if (!safe || folder.isEmpty())
        return std::nullopt;
    QString base = folder;
    // Trailing slashes go but a lone "/" stays, so "/data//" becomes "/data" and the root joins as
    // "/name" without a doubled slash.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString path = base == QLatin1String("/") ? base + *safe : base + QLatin1Char('/') + *safe;
    if (!isInside(base, path))
        return std::nullopt;
    return path;
}

bool SafeName::isInside(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString cleanFolder = QDir::cleanPath(QDir(folder).absolutePath());
    const QString cleanPath = QDir::cleanPath(QDir(path).absolutePath());
    const QString prefix = cleanFolder.endsWith(QLatin1Char('/')) ? cleanFolder : cleanFolder + QLatin1Char('/');
    // The size check keeps the folder itself out where cleaning leaves the path equal to the
    // prefix, as with folder "/" and path "/".
    return cleanPath.startsWith(prefix) && cleanPath.size() > prefix.size();
}

}  // namespace korv::platform
