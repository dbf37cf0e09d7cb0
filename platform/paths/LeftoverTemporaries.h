#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

struct stat;

namespace korv::platform {

// True when the item was last changed before this process started: what a run killed earlier
// left, as opposed to the work of a run going on now.
bool changedBeforeThisProcessStarted(const struct stat& info);

// Marks the file open at fd as a temporary the program writes under name (".korv-" and 16 hex
// digits) in its folder: an extended attribute holding that very name. Only a file the program
// creates itself is marked, right after it is created, and the mark stays until the file has its
// final name, so that a write killed at any moment before leaves only a file the clean-up
// removes; it goes (unmarkTemporary, unmarkPlaced) once the file is placed. No person's file is
// ever marked, so one swapped or moved under a temporary name never carries it, and a mark left
// on a placed file (a kill right after its rename) holds a name it no longer has and never lets
// the clean-up touch it. A file system without extended attributes takes no mark, and its
// temporaries are then never removed.
// Only a temporary this process holds is marked: what the program makes under a temporary name
// is locked (flock) by this process from before it carries the mark until it has its final name
// or is removed, and the clean-up of every process (on this machine or another sharing the file
// system) takes only what nobody holds: a process still writing holds its temporaries, a killed
// one holds nothing. Where the file system takes no lock the item is never marked. Answers
// whether the mark was set.
bool markTemporary(int fd, const QByteArray& name);
// A new file at the name in the folder (nothing may lie there: EEXIST otherwise), open for
// writing, that carries the mark of that name from the moment it has the name: made unnamed
// (O_TMPFILE), marked, then linked at the name, so that a kill at any moment leaves either
// nothing or a marked file. A file system without unnamed files gets the file created at the
// name and marked right after. -1 with errno when it cannot be made.
int createMarkedTemporary(int folder, const QByteArray& name, mode_t mode);
// The same for a new file that is to keep the name: bytes written and flushed before it has the
// name, so that the name holds the whole file or nothing (on a file system without unnamed files:
// created, marked, written and flushed at the name). It carries the mark of its own name until it
// is unmarked: a file that counts only once something else is placed beside it. False with errno.
bool createMarkedWhole(int folder, const QByteArray& name, mode_t mode, const QByteArray& bytes);
// A new folder at the name in the folder, open, that carries the mark of that name from the moment
// it has the name: a folder cannot be made unnamed, so it is made empty under the name followed by
// "-new", held and marked there, then renamed to the name; a kill before leaves only an empty
// folder under that other name, which the clean-up takes once nobody holds it. -1 with errno, and
// nothing made, when it cannot be (EEXIST also where another process looks at it just then).
int makeMarkedTemporaryFolder(int folder, const QByteArray& name);
// True when the item open at fd carries the mark of the name.
bool carriesMarkOf(int fd, const QByteArray& name);
// Takes the mark off the file open at fd, also where the file's mode forbids its owner to change
// it (the mode is opened for that moment); a file without it is left as it is.
void unmarkTemporary(int fd);
// The same for the file or folder placed at the name in the folder (AT_FDCWD and a path will do);
// anything else is left alone.
void unmarkPlaced(int folder, const QByteArray& name);
// Ends this process's hold on the temporary at the name in the folder (AT_FDCWD and a path will
// do), or on the item of that device and inode, where it has one: called as it is placed
// (unmarkTemporary does it) or right before it is removed.
void releaseTemporary(int folder, const QByteArray& name);
void releaseTemporary(const struct stat& item);

// This process's hold on the temporary open at fd (createMarkedTemporary, makeMarkedTemporaryFolder):
// ended when the object goes, unless kept, so that every road that leaves the temporary unplaced
// (a failed write, a name found taken, a removal) gives back what it took. Only that very hold
// ends, never one taken later on an item of the same device and inode; one already ended (the
// temporary placed, unmarkTemporary) is left as it is.
class TemporaryHold {
public:
    struct Held {
        dev_t device;
        ino_t inode;
        int handle;
    };

    explicit TemporaryHold(int fd);
    ~TemporaryHold();
    TemporaryHold(const TemporaryHold&) = delete;
    TemporaryHold& operator=(const TemporaryHold&) = delete;

    // The temporary stays held beyond this object: until it is placed or removed.
    void keep() { m_held.reset(); }

private:
    std::optional<Held> m_held;
};

// Removes the temporary files the program wrote from a folder when a run killed before its
// rename left them there: regular files and folders (with what the program copied into them)
// under a temporary name that carry their own mark for that name (markTemporary) and that no
// process holds (tried without waiting, on a handle of the clean-up's own, which it keeps while
// it removes), so that no write of this process or of another still going on loses its file,
// whatever the item's times; and the empty folders makeMarkedTemporaryFolder left before their
// mark. Anything else under such a name (an item without the mark, a link) stays. What goes is
// the item looked at: removed through its handle, each item only while its name still leads to
// it. Called where a write into the folder starts; a folder is looked through once per process.
// Answers how many items were removed; nothing here throws.
int removeLeftoverTemporaries(const QString& folder);
// The same for the folder open at the handle (looked through once per process, by identity); a
// name `keep` answers true for stays.
int removeLeftoverTemporariesIn(int folder, const std::function<bool(const QByteArray& name)>& keep = {});

// True the first time this process asks about the folder open at the handle (by its identity and,
// where the file system keeps it, its birth time, so that a folder made later on a reused inode
// number is a new one).
bool firstLookAt(int folder);

// Called with the folder and the name right after a temporary file or folder has its name there
// (createMarkedTemporary, makeMarkedTemporaryFolder), so that a test can end the process at that
// moment. An empty function removes it.
void setAfterNamingTemporaryForTesting(std::function<void(int folder, const QByteArray& name)> hook);
// Called with the folder and the name right after a temporary folder is made, before it is opened
// and held (makeMarkedTemporaryFolder), so that a test can take it away just then, as another
// program's clean-up may.
void setBeforeOpeningFolderForTesting(std::function<void(int folder, const QByteArray& name)> hook);
// Called with the folder and the name right after a temporary folder is made and held, before it
// is marked (makeMarkedTemporaryFolder), so that a test can end or stop the process at that moment.
void setBeforeMarkingFolderForTesting(std::function<void(int folder, const QByteArray& name)> hook);

}  // namespace korv::platform
