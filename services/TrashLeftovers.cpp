#include "services/TrashLeftovers.h"

#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"
#include "platform/paths/ItemRemoval.h"
#include "platform/paths/LeftoverTemporaries.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

namespace korv::services {
namespace {

using korv::platform::FileDescriptor;

}  // namespace

void removeTrashLeftovers(int files, int info)
{
    // An item under a temporary name with a record of its own was put into the trash by another
    // program (a leftover a file manager trashed): it stays with its record.
    korv::platform::removeLeftoverTemporariesIn(files, [info](const QByteArray& name) {
        struct stat record {};
        return ::fstatat(info, (name + ".trashinfo").constData(), &record, AT_SYMLINK_NOFOLLOW) == 0
            || errno != ENOENT;
    });
    if (!korv::platform::firstLookAt(info))
        return;
    for (const QByteArray& name : korv::platform::entriesIn(info).value_or(std::vector<QByteArray>{})) {
        if (!name.endsWith(".trashinfo") || name.size() == int(std::strlen(".trashinfo")))
            continue;
        // O_NONBLOCK: whatever lies there must not hang the clean-up.
        const FileDescriptor record(::openat(info, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        // A record held is a Trash's going on now, whose item is still to be placed.
        if (!record.isOpen() || ::fstat(record.get(), &st) != 0 || !S_ISREG(st.st_mode)
            || !korv::platform::carriesMarkOf(record.get(), name) || ::flock(record.get(), LOCK_EX | LOCK_NB) != 0
            || !korv::platform::carriesMarkOf(record.get(), name))
            continue;
        const QByteArray item = name.chopped(int(std::strlen(".trashinfo")));
        struct stat placed {};
        if (::fstatat(files, item.constData(), &placed, AT_SYMLINK_NOFOLLOW) == 0)
            korv::platform::unmarkTemporary(record.get());
        else if (errno == ENOENT && korv::platform::stillLeadsTo(info, name, st))
            ::unlinkat(info, name.constData(), 0);
    }
}

}  // namespace korv::services
