/*
 * Collects folder paths under a mutex and later fsyncs each through a fresh read-only handle,
 * passing over any that will not open.
 */
#include "platform/paths/FolderFlushes.h"

#include "platform/paths/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

namespace korv::platform {

FolderFlushes::~FolderFlushes() { flush(); }

void FolderFlushes::note(const QByteArray& folder)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_folders.insert(folder);
}

void FolderFlushes::flush()
{
    QSet<QByteArray> folders;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // The lock is held only for the swap, so the fsyncs run unlocked and a folder noted
        // meanwhile waits for the next flush.
        folders.swap(m_folders);
    }
    for (const QByteArray& folder : folders) {
        const FileDescriptor readable(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable.isOpen())
            ::fsync(readable.get());
    }
}

}  // namespace korv::platform
