#include "photos-extension/host/PrivateFolder.h"

#include "platform/paths/AppFolders.h"
#include "platform/paths/LeftoverTemporaries.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace korv::host {
namespace {

constexpr char kPrefix[] = "photo-edit-";

// "photo-edit-" and the six letters or digits mkdtemp puts in.
bool isPrivateFolderName(const QByteArray& name)
{
    constexpr qsizetype kPrefixLength = sizeof kPrefix - 1;
    if (!name.startsWith(kPrefix) || name.size() != kPrefixLength + 6)
        return false;
    for (qsizetype i = kPrefixLength; i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A leftover: a folder of this user's that nobody holds, changed before this process started.
// The lock taken here stays until fd is closed, so no other editor's clean-up acts on it meanwhile.
bool isLeftover(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
           && platform::changedBeforeThisProcessStarted(info) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

PrivateFolder::PrivateFolder()
{
    if (!platform::AppFolders::createContainerHome()) {
        m_error = QStringLiteral("the folder %1 cannot be made").arg(platform::AppFolders::containerHome());
        return;
    }
    // mkdtemp makes the folder with mode 0700 under a name nobody else holds.
    QByteArray pattern = QFile::encodeName(platform::AppFolders::containerHome() + QLatin1Char('/')
                                           + QLatin1String(kPrefix) + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_lock = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
        ::rmdir(pattern.constData());
        return;
    }
    m_path = QFile::decodeName(pattern);
}

PrivateFolder::~PrivateFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
    if (m_lock >= 0)
        ::close(m_lock);
}

int PrivateFolder::removeLeftovers()
{
    const QByteArray home = QFile::encodeName(platform::AppFolders::containerHome());
    DIR* entries = ::opendir(home.constData());
    if (!entries)
        return 0;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(entries))
        if (isPrivateFolderName(entry->d_name))
            names << QByteArray(entry->d_name);
    ::closedir(entries);

    int removed = 0;
    for (const QByteArray& name : names) {
        const QByteArray path = home + '/' + name;
        // O_NOFOLLOW: a link of that name is not followed to a folder of someone else's.
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (isLeftover(fd) && QDir(QFile::decodeName(path)).removeRecursively())
            ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace korv::host
