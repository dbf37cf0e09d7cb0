#pragma once

#include <QByteArray>
#include <QSet>

#include <mutex>

namespace korv::platform {

// The folders a run renamed files into, flushed to disk once each when the run ends rather than
// once per file: many in-place writes into one folder then cost one folder flush, not one each.
// Each file's own bytes are still flushed before its rename (AtomicFile); until the folder is
// flushed a crash may leave the old file at a name, never a partial one. note() may be called
// from several threads; flush() and the destructor on the thread that owns the object.
class FolderFlushes {
public:
    FolderFlushes() = default;
    // Flushes what is still noted.
    ~FolderFlushes();
    FolderFlushes(const FolderFlushes&) = delete;
    FolderFlushes& operator=(const FolderFlushes&) = delete;

    // Notes a folder (its path as the system takes it) whose entries changed.
    void note(const QByteArray& folder);
    // Flushes every folder noted, once each, and forgets them. A folder that is gone or cannot
    // be flushed is passed over: its files are written already.
    void flush();

private:
    std::mutex m_lock;
    QSet<QByteArray> m_folders;
};

}  // namespace korv::platform
