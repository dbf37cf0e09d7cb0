/*
 * While a PermissionChecks lives, it drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the
 * calling thread's effective set, so permission bits apply to a privileged run too. The destructor
 * puts the saved effective set back. m_active says whether the checks are in force.
 * folderOnAnotherFileSystem finds a writable place on a different device and leaves a fresh folder
 * there.
 */
#include "Permissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korv::test {
namespace {

// Both capabilities fall in the first 32-bit word, so only data[0] is touched.
constexpr unsigned kOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2])
{
    // Version 3 fills two data words; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionChecks::PermissionChecks()
{
    __user_cap_data_struct data[2] {};
    if (!capabilities(data))
        return;
    m_effective = data[0].effective;
    if (m_effective & kOverride) {
        // Only the effective set is lowered; the permitted set keeps the bits, so the destructor
        // can raise them again.
        data[0].effective &= ~kOverride;
        m_dropped = setCapabilities(data);
        m_active = m_dropped;
    } else {
        // Without those capabilities, permission checks already apply.
        m_active = true;
    }
}

PermissionChecks::~PermissionChecks()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2] {};
    if (capabilities(data)) {
        data[0].effective = m_effective;
        setCapabilities(data);
    }
}

QString folderOnAnotherFileSystem(const QString& than)
{
    struct stat first {};
    if (::stat(QFile::encodeName(than.isEmpty() ? QDir::tempPath() : than).constData(), &first) != 0)
        return {};
    // The places are tried in order: the environment variable, /dev/shm, then the temporary
    // folder, each only when it is on another device and writable.
    for (const QString& place :
         {qEnvironmentVariable("KORV_SECOND_FILE_SYSTEM"), QStringLiteral("/dev/shm"), QDir::tempPath()}) {
        struct stat other {};
        if (place.isEmpty() || ::stat(QFile::encodeName(place).constData(), &other) != 0
            || first.st_dev == other.st_dev || ::access(QFile::encodeName(place).constData(), W_OK) != 0)
            continue;
        QTemporaryDir folder(place + QStringLiteral("/korv-test-XXXXXX"));
        if (!folder.isValid())
            continue;
        // The folder is kept past the QTemporaryDir, so the caller must remove it.
        folder.setAutoRemove(false);
        return folder.path();
    }
    return {};
}

}  // namespace korv::test
