#pragma once

#include "platform/paths/FileDescriptor.h"

#include <QString>

#include <memory>

namespace korv::platform {

// A folder opened once and held by its handle while a run works in it. Every name below it is
// reached from the handle, never from its path again, so the folder moved away or swapped for a
// link meanwhile changes nothing outside the folder the run began in. Copies share the handle.
class HeldFolder {
public:
    enum class LastName {
        Follow,    // as given: a folder that is itself a link is where the person pointed
        NoFollow,  // a link at the last name is refused: for a folder the run made itself
    };

    HeldFolder() = default;
    // Opens the folder at path; holds nothing when it cannot, and reason then says why.
    explicit HeldFolder(const QString& path, LastName lastName = LastName::Follow, QString* reason = nullptr);

    bool isOpen() const { return m_handle && m_handle->isOpen(); }
    // The handle (O_PATH): for the *at() calls; -1 when nothing is held.
    int fd() const { return m_handle ? m_handle->get() : -1; }
    // The path it was opened from, without a trailing "/" (but "/" itself): names in messages
    // and paths below it are spelled from it.
    const QString& path() const { return m_path; }
    // The path still leads to the held folder (links followed as when it was opened).
    bool isStillAtPath() const;
    // Where the held folder is now, as the system knows it; empty when it was removed.
    QString currentPath() const;
    // The longest name, in bytes, that the held folder's file system takes for an entry in it
    // (fpathconf(_PC_NAME_MAX) on the handle); -1 when it sets no limit, cannot tell, or
    // nothing is held.
    long longestName() const;

private:
    std::shared_ptr<FileDescriptor> m_handle;
    QString m_path;
    LastName m_lastName = LastName::Follow;
};

}  // namespace korv::platform
