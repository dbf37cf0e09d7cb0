/*
 * Splits a path into the parts of its name and reads a file's colour label number. Labels come
 * from the given FileLabels or the standard set; m_labels is a reference, so a given set must
 * outlive this object.
 */
#include "services/QVFileProperty.h"

#include "platform/paths/FileLabels.h"
#include "services/cNSStringHandling.h"

using korv::platform::FileLabels;

QVFileProperty::QVFileProperty(const FileLabels* labels)
    : m_labels(labels ? *labels : FileLabels::standard())
{
}

QStringList QVFileProperty::hGetFileNameProps(const QString& path) const
{
    QString trimmed = path;
    // Trailing slashes are dropped, keeping a lone "/", so "a/b/" gives "b". A path with no slash
    // is its own name, since lastIndexOf answers -1.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QString name = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    return {name, cNSStringHandling::pathExtension(name), cNSStringHandling::deletingPathExtension(name)};
}

QString QVFileProperty::qvGetFileLabel(const QString& path) const
{
    const std::optional<int> label = m_labels.labelNumber(path);
    return label ? QString::number(*label) : QStringLiteral("none");
}
