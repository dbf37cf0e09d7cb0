#include "PrivateDisk.h"

#include "OddDisks.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace korv::test {

PrivateDisk::PrivateDisk(const QString& folder)
    : m_folder(folder)
{
    const auto lacking = [](const char* what) {
        return QString::fromLatin1(what) + QString::fromLocal8Bit(std::strerror(errno));
    };
    if (::getuid() != 0)
        m_skipReason = QStringLiteral("mounting a second file system needs root here");
    // Mounts made from here on stay in this namespace, and none of them reaches the machine's.
    else if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        m_skipReason = lacking("mounting is not allowed here: ");
    else if (const QString why = mountExt4(folder); !why.isEmpty())
        m_skipReason = QStringLiteral("no disk of the test's own: ") + why;
    // A fresh ext4 holds lost+found, which no test put there.
    else if (!QDir(folder).rmdir(QStringLiteral("lost+found")))
        m_skipReason = QStringLiteral("no disk of the test's own: its lost+found cannot be removed");
}

PrivateDisk::~PrivateDisk()
{
    if (isMounted())
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

}  // namespace korv::test
