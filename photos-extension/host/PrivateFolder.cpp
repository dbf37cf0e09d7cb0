#include "photos-extension/host/PrivateFolder.h"

#include "platform/paths/AppFolders.h"
#include "platform/paths/LeftoverTemporaries.h"

#include <QFile>
#include <QFileInfo>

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

// The entries of the folder held open as fd, read through a handle of their own (fdopendir
// takes the one it is given); null when it cannot be read.
DIR* listingOf(int fd)
{
    const int listing = ::dup(fd);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries && listing >= 0)
        ::close(listing);
    return entries;
}

// How deep a folder's contents are removed; an editor's folder holds its renderings flat.
constexpr int kDeepest = 64;

// Removes everything inside the folder held open as fd: each entry by its name relative to the
// handle of the folder holding it, each inner folder opened without following a link, so that
// nothing swapped for a link meanwhile is followed and no path is resolved again. True when the
// folder is empty.
bool removeContents(int fd, int levels)
{
    DIR* entries = listingOf(fd);
    if (!entries)
        return false;
    bool emptied = true;
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || ::unlinkat(fd, name, 0) == 0)
            continue;
        // Linux answers EISDIR for a folder, which goes once emptied through its own handle.
        const int inner = errno == EISDIR && levels > 0
                              ? ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                              : -1;
        const bool innerEmptied = inner >= 0 && removeContents(inner, levels - 1);
        if (inner >= 0)
            ::close(inner);
        if (!innerEmptied || ::unlinkat(fd, name, AT_REMOVEDIR) != 0)
            emptied = false;
    }
    ::closedir(entries);
    return emptied;
}

// Removes the emptied folder held open as fd by its name in the folder held open as parent,
// while that name still leads to it and not to something put in its place.
bool removeEmptied(int parent, const char* name, int fd)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISDIR(named.st_mode) && named.st_dev == held.st_dev && named.st_ino == held.st_ino
           && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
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
    if (!m_path.isEmpty() && removeContents(m_lock, kDeepest)) {
        const QFileInfo folder(m_path);
        const int parent = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent >= 0) {
            removeEmptied(parent, QFile::encodeName(folder.fileName()).constData(), m_lock);
            ::close(parent);
        }
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

int PrivateFolder::removeLeftovers(const std::function<void(const QString& leftover)>& checked)
{
    const QByteArray home = QFile::encodeName(platform::AppFolders::containerHome());
    const int parent = ::open(home.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 0;
    DIR* entries = listingOf(parent);
    if (!entries) {
        ::close(parent);
        return 0;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(entries))
        if (isPrivateFolderName(entry->d_name))
            names << QByteArray(entry->d_name);
    ::closedir(entries);

    int removed = 0;
    for (const QByteArray& name : names) {
        // O_NOFOLLOW: a link of that name is not followed to a folder of someone else's.
        const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (isLeftover(fd)) {
            if (checked)
                checked(QFile::decodeName(home + '/' + name));
            if (removeContents(fd, kDeepest) && removeEmptied(parent, name.constData(), fd))
                ++removed;
        }
        ::close(fd);
    }
    ::close(parent);
    return removed;
}

}  // namespace korv::host
