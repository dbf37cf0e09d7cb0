#include "services/TrashLeftovers.h"

#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"
#include "platform/paths/LeftoverTemporaries.h"

#include <QByteArray>
#include <QSet>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace korv::services {
namespace {

using korv::platform::FileDescriptor;

// True the first time this process asks about the folder open at fd.
bool firstLook(int fd)
{
    static std::mutex lock;
    static QSet<std::pair<dev_t, ino_t>> looked;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    if (looked.contains({st.st_dev, st.st_ino}))
        return false;
    looked.insert({st.st_dev, st.st_ino});
    return true;
}

}  // namespace

void removeTrashLeftovers(int files, int info)
{
    korv::platform::removeLeftoverTemporariesIn(files);
    if (!firstLook(info))
        return;
    for (const QByteArray& name : korv::platform::entriesIn(info).value_or(std::vector<QByteArray>{})) {
        if (!name.endsWith(".trashinfo") || name.size() == int(std::strlen(".trashinfo")))
            continue;
        // O_NONBLOCK: whatever lies there must not hang the clean-up.
        const FileDescriptor record(::openat(info, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (!record.isOpen() || ::fstat(record.get(), &st) != 0 || !S_ISREG(st.st_mode)
            || !korv::platform::changedBeforeThisProcessStarted(st) || !korv::platform::carriesMarkOf(record.get(), name))
            continue;
        const QByteArray item = name.chopped(int(std::strlen(".trashinfo")));
        struct stat placed {};
        if (::fstatat(files, item.constData(), &placed, AT_SYMLINK_NOFOLLOW) == 0)
            korv::platform::unmarkTemporary(record.get());
        else if (errno == ENOENT)
            ::unlinkat(info, name.constData(), 0);
    }
}

}  // namespace korv::services
