#pragma once

// A file system of the test's own: a small ext4 loop-mounted on a folder (mountExt4) in a mount
// namespace of the calling thread's own, so that nothing outside the test ever sees it, and
// threads the test starts afterwards see it too. It keeps user.* attributes whatever the kernel,
// as the disks people keep photos on do, and starts empty. Mounting needs root and a machine that
// allows it; where it cannot be had, skipReason() names what is lacking.

#include <QString>

namespace korv::test {

class PrivateDisk {
public:
    // Mounts it on the folder, which must exist.
    explicit PrivateDisk(const QString& folder);
    ~PrivateDisk();
    PrivateDisk(const PrivateDisk&) = delete;
    PrivateDisk& operator=(const PrivateDisk&) = delete;

    bool isMounted() const { return m_skipReason.isEmpty(); }
    // Why nothing was mounted; empty when it was.
    const QString& skipReason() const { return m_skipReason; }

private:
    QString m_folder;
    QString m_skipReason;
};

}  // namespace korv::test
