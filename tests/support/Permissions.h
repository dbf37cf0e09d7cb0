#pragma once

// File permissions as an ordinary user meets them, for tests of unreadable files and folders
// that refuse a change. Root passes every permission check: while a PermissionChecks lives, the
// calling thread gives up that override (its effective CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH) and takes it back when it goes. For anyone else nothing changes.

#include <QString>

namespace korv::test {

class PermissionChecks {
public:
    PermissionChecks();
    ~PermissionChecks();
    PermissionChecks(const PermissionChecks&) = delete;
    PermissionChecks& operator=(const PermissionChecks&) = delete;

    // False when the checks could not be turned on; a test then cannot show what it means to.
    bool active() const { return m_active; }

private:
    bool m_dropped = false;
    bool m_active = false;
    unsigned m_effective = 0;
};

// A fresh folder on another file system than the folder `than`'s (the system's temporary folder
// when none is given): below the folder KORV_SECOND_FILE_SYSTEM names (.ci/run mounts a disk there,
// so that these tests run whatever TMPDIR is), else below /dev/shm, else below the temporary
// folder; empty when none is one. The folder is the caller's to remove.
QString folderOnAnotherFileSystem(const QString& than = QString());
// Why a test that needs that folder skips without it.
inline constexpr const char* kNoSecondFileSystem =
    "no second file system: neither KORV_SECOND_FILE_SYSTEM nor /dev/shm names a writable folder on another file "
    "system than the temporary folder's";

}  // namespace korv::test
