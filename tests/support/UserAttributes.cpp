/*
 * Finds where a test can set user.* attributes. whyNoUserAttributes tries one on a temporary file,
 * and UserAttributesFolder runs that try in a fresh folder at each candidate place, keeping the
 * first that works.
 */
#include "UserAttributes.h"

#include <QDir>
#include <QStringList>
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

UserAttributesFolder::UserAttributesFolder()
{
    QStringList whyNot;
    const QString second = qEnvironmentVariable("KORV_SECOND_FILE_SYSTEM");
    // The temporary folder comes first, then the second file system; an unset variable gives an
    // empty place, which is noted and skipped.
    for (const QString& place : {QDir::tempPath(), second}) {
        if (place.isEmpty()) {
            whyNot << QStringLiteral("no second file system is given (KORV_SECOND_FILE_SYSTEM)");
            continue;
        }
        // Held by pointer so a working folder can be kept past the loop; a failed one is removed
        // when it goes out of scope.
        auto folder = std::make_unique<QTemporaryDir>(place + QStringLiteral("/korv-test-XXXXXX"));
        const QString why = folder->isValid()
                                ? whyNoUserAttributes(folder->path())
                                : QStringLiteral("no folder can be made in %1: %2").arg(place, folder->errorString());
        if (why.isEmpty()) {
            m_folder = std::move(folder);
            return;
        }
        whyNot << why;
    }
    m_why = whyNot.join(QStringLiteral("; "));
}

}  // namespace korv::test
