/*
 * Fetches one file of a Debian package into the build's fixture cache the first time it is asked
 * for, and serves the cached copy after that. A shell script runs apt-get download and dpkg-deb -x
 * in a temporary folder under the cache. The file is then copied beside its place and renamed into
 * it. Every failure answers an empty string.
 */
#include "support/PackagedPhotos.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korv::test {

QString debianPackageFile(const QString& package, const QString& pathInPackage)
{
    const QString cache = QStringLiteral(KORV_FIXTURE_CACHE);
    const QString target = cache + QLatin1Char('/') + package + QLatin1Char('/') + pathInPackage;
    if (QFileInfo(target).isFile())
        return target;
    QDir().mkpath(QFileInfo(target).path());
    // The work folder lies under the cache, so the later rename stays on one file system.
    QTemporaryDir work(cache + QStringLiteral("/fetch-XXXXXX"));
    if (!work.isValid())
        return {};
    // The folder and package arrive as $1 and $2 ("sh" fills $0), so the shell never parses them
    // as code. With no retries and a 20-second timeout, an offline machine fails quickly, and
    // "$2"_*.deb matches the downloaded file's versioned name.
    const QString script = QStringLiteral("cd \"$1\" && apt-get -o Acquire::Retries=0 -o Acquire::http::Timeout=20 "
                                          "download \"$2\" >/dev/null 2>&1 && dpkg-deb -x \"$2\"_*.deb extracted");
    if (runTool(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), work.path(), package})
            .exitCode
        != 0)
        return {};
    const QString extracted = work.filePath(QStringLiteral("extracted/") + pathInPackage);
    if (!QFileInfo(extracted).isFile())
        return {};
    // Test programs running in parallel may fetch it at the same time: the rename makes one
    // of them win whole.
    const QString partial = work.filePath(QStringLiteral("partial"));
    if (!QFile::copy(extracted, partial) || !QFile::rename(partial, target))
        return QFileInfo(target).isFile() ? target : QString();
    return target;
}

QString cameraPhoto()
{
    return debianPackageFile(QStringLiteral("mate-backgrounds"),
                             QStringLiteral("usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg"));
}

}  // namespace korv::test
