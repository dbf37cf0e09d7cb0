#include "PrivateDisk.h"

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
    else if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=8m,mode=0755") != 0)
        m_skipReason = lacking("mounting a tmpfs is not allowed here: ");
}

PrivateDisk::~PrivateDisk()
{
    if (isMounted())
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

}  // namespace korv::test
