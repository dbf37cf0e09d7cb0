#pragma once

// Disks that answer as odd file systems do, for tests of what a move lets go of. A real one is
// mounted where the machine allows it (root, FUSE, loop devices); where it does not, a stand-in
// answers every look at an item's state (korv::services::setLookingForTesting) the same way.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

struct statx;

namespace korv::test {

// A bindfs view of the backing folder at a fresh folder: looks through it are answered from the
// kernel's attribute cache (a second, bindfs's default) unless the file system is asked afresh.
class FuseView {
public:
    explicit FuseView(const QString& backing);
    ~FuseView();
    FuseView(const FuseView&) = delete;
    FuseView& operator=(const FuseView&) = delete;

    // Empty when it could not be mounted; why() then says what the machine lacks.
    QString path() const { return m_mounted ? m_point.path() : QString(); }
    QString why() const { return m_why; }

private:
    QTemporaryDir m_point;
    bool m_mounted = false;
    QString m_why;
};

// A small ext4 made in a file, with mkfs.ext4's options given, and loop-mounted on the folder,
// which must exist, in the calling thread's mount namespace: a disk of a test's own that keeps
// user.* attributes, as a photo's colour label is, whatever the kernel (a tmpfs keeps them only
// since Linux 6.6). The image file goes at once, held by the loop device until the disk is
// unmounted. Mounting needs root and /dev/loop-control. Answers why nothing was mounted; empty
// when it was.
QString mountExt4(const QString& folder, const QStringList& mkfsOptions = {});

// A small ext4 with 128-byte inodes (whole-second times, no birth time), loop-mounted at a
// fresh folder.
class WholeSecondDisk {
public:
    WholeSecondDisk();
    ~WholeSecondDisk();
    WholeSecondDisk(const WholeSecondDisk&) = delete;
    WholeSecondDisk& operator=(const WholeSecondDisk&) = delete;

    QString path() const { return m_mounted ? m_point.path() : QString(); }
    QString why() const { return m_why; }

private:
    QTemporaryDir m_point;
    bool m_mounted = false;
    QString m_why;
};

using Looking = std::function<int(int folder, const char* name, int flags, struct statx* st)>;

// Looks as a FUSE or network client answers them from its cache: the first answer for each item
// is given again to every later look that does not ask the file system afresh.
Looking staleLooks();
// Looks as FAT answers them: the modification time in whole two seconds, the change time the
// same, no birth time.
Looking wholeSecondLooks();

// How a photo changes right before a move lets it go, made where it lies (behind a mount's view
// of it): a newer version saved beside it and renamed over it, bytes appended, or a same-size edit
// in place that keeps its modification time, as an editor that keeps a photo's date does.
enum class LateChange { SavedBeside, Appended, EditedInPlace };
// What the photo holds after the change; nothing when it could not be made. For EditedInPlace,
// *timesKept says whether its size and its times in whole seconds still read as before (the edit
// within the second of the photo's last change).
std::optional<QByteArray> changeLate(LateChange change, const QString& photo, bool* timesKept = nullptr);

// Gives the photo the present as its modification and change time right after the clock has
// begun a new second, so that a change made at once shares that second; false when it cannot.
bool freshenAtANewSecond(const QString& photo);

}  // namespace korv::test
