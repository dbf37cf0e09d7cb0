#include "platform/paths/HeldFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {
namespace {

int flagsFor(HeldFolder::LastName lastName)
{
    // O_PATH needs no read permission: writing below needs only write and search.
    const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    return lastName == HeldFolder::LastName::NoFollow ? flags | O_NOFOLLOW : flags;
}

QString trimmed(const QString& path)
{
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

}  // namespace

HeldFolder::HeldFolder(const QString& path, LastName lastName, QString* reason)
    : m_path(trimmed(path)), m_lastName(lastName)
{
    const QByteArray native = QFile::encodeName(m_path);
    if (native.isEmpty() || native.contains('\0')) {
        if (reason)
            *reason = QStringLiteral("the folder name is not valid");
        return;
    }
    const int fd = ::open(native.constData(), flagsFor(lastName));
    if (fd < 0) {
        if (reason)
            *reason = errno == ELOOP || errno == ENOTDIR
                ? QStringLiteral("%1 is not a folder").arg(m_path)
                : QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_handle = std::make_shared<FileDescriptor>(fd);
}

long HeldFolder::longestName() const
{
    return isOpen() ? ::fpathconf(fd(), _PC_NAME_MAX) : -1;
}

bool HeldFolder::isStillAtPath() const
{
    if (!isOpen())
        return false;
    struct stat held {};
    struct stat atPath {};
    const QByteArray native = QFile::encodeName(m_path);
    const int flags = m_lastName == LastName::NoFollow ? AT_SYMLINK_NOFOLLOW : 0;
    return ::fstat(fd(), &held) == 0 && ::fstatat(AT_FDCWD, native.constData(), &atPath, flags) == 0
        && held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino;
}

QString HeldFolder::currentPath() const
{
    if (!isOpen())
        return {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd());
    char target[4096];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    if (size <= 0 || size == ssize_t(sizeof target))
        return {};
    // A removed folder has no links left. Looked at after the name: a folder removed in between
    // is not answered by the name the system marked " (deleted)", which a folder can also be
    // really called.
    struct stat held {};
    if (::fstat(fd(), &held) != 0 || held.st_nlink == 0)
        return {};
    return QFile::decodeName(QByteArray(target, size));
}

}  // namespace korv::platform
