#include "UserAttributes.h"

#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace korv::test {

QString whyNoUserAttributes(const QString& folder)
{
    QTemporaryFile file(folder + QStringLiteral("/.korv-attributes-XXXXXX"));
    if (!file.open())
        return QStringLiteral("no file can be made in %1 to try: %2").arg(folder, file.errorString());
    if (::fsetxattr(file.handle(), "user.korvalume.probe", "1", 1, 0) == 0)
        return {};
    return QStringLiteral("the file system of %1 keeps no user attributes (%2)")
        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace korv::test
