/*
 * Derives the application's folders from the data home, reread from the environment on each call,
 * and creates them on demand. Each path builds on the previous one, so changing dataHome() moves
 * every folder. createFolder() makes any missing parents and, for private folders, sets mode 0700
 * on the final folder only.
 */
#include "platform/paths/AppFolders.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {
namespace {

bool createFolder(const QString& path, bool privateToUser)
{
    if (!QDir().mkpath(path))
        return false;
    // Only the folder itself is made private, never one a link at its name leads to.
    if (privateToUser) {
        // O_NOFOLLOW makes the open fail on a link, so no chmod happens through one.
        const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0) {
            ::fchmod(folder, S_IRWXU);
            ::close(folder);
        }
    }
    // Success rests only on the folder existing; a failed open or fchmod does not change the
    // result.
    return QFileInfo(path).isDir();
}

}  // namespace

QString AppFolders::dataHome()
{
    // The base-directory rules: a relative value is invalid and must be ignored.
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share"));
}

QString AppFolders::containerHome() { return dataHome() + QStringLiteral("/Korvalume"); }

QString AppFolders::scratchFolder() { return containerHome() + QStringLiteral("/Temp"); }

QString AppFolders::applicationSupport() { return dataHome(); }

QString AppFolders::presetsFolder() { return applicationSupport() + QStringLiteral("/TessvikAppCom"); }

QString AppFolders::presetsFile() { return presetsFolder() + QStringLiteral("/Korvalume9.sql"); }

bool AppFolders::createContainerHome() { return createFolder(containerHome(), true); }

// The container is made first, so the scratch folder's parent is already private.
bool AppFolders::createScratchFolder() { return createContainerHome() && createFolder(scratchFolder(), true); }

bool AppFolders::createPresetsFolder() { return createFolder(presetsFolder(), false); }

}  // namespace korv::platform
