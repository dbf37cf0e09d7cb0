#include "platform/paths/FileLabels.h"

#include <QByteArray>
#include <QFile>

#include <sys/xattr.h>

#include <cerrno>

namespace korv::platform {

const FileLabels& FileLabels::standard()
{
    static const ExtendedAttributeLabels labels;
    return labels;
}

std::optional<int> ExtendedAttributeLabels::labelNumber(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    // A label number is one digit; the room beyond it tells a longer value apart.
    char value[16];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), kAttribute, value, sizeof value);
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP ? std::optional<int>(0) : std::nullopt;
    // Hand-made values may carry a line break or blanks around the digit.
    const QByteArray text = QByteArray(value, size).trimmed();
    if (text.size() != 1 || text[0] < '0' || text[0] > '7')
        return std::nullopt;
    return text[0] - '0';
}

}  // namespace korv::platform
