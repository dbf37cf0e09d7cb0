#include "support/AstronautFixture.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korv::test {

QString astronautPortrait()
{
    const QString cache = QStringLiteral(KORV_FIXTURE_CACHE);
    const QString target = cache + QStringLiteral("/astronaut.png");
    if (QFileInfo(target).isFile())
        return target;
    QDir().mkpath(cache);
    QTemporaryDir work(cache + QStringLiteral("/fetch-XXXXXX"));
    if (!work.isValid())
        return {};
    const QString script =
        QStringLiteral("cd '%1' && apt-get -o Acquire::Retries=0 -o Acquire::http::Timeout=20 download python3-skimage"
                       " >/dev/null 2>&1 && dpkg-deb -x python3-skimage_*.deb extracted")
            .arg(work.path());
    if (runTool(QStringLiteral("sh"), {QStringLiteral("-c"), script}).exitCode != 0)
        return {};
    const QString extracted =
        work.filePath(QStringLiteral("extracted/usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
    if (!QFileInfo(extracted).isFile())
        return {};
    // Runs in parallel may fetch it at the same time: the rename makes one of them win whole.
    const QString partial = work.filePath(QStringLiteral("astronaut.png"));
    if (!QFile::copy(extracted, partial) || !QFile::rename(partial, target))
        return QFileInfo(target).isFile() ? target : QString();
    return target;
}

}  // namespace korv::test
