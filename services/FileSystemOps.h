#pragma once

// File-system steps shared by the file services. Every step that puts something at a path
// does so by a rename, so the path holds either its old item or the complete new one.

#include "platform/paths/AtomicFile.h"
#include "platform/paths/FileIdentity.h"

#include <QString>

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>
#include <set>

struct statx;

namespace korv::services {

// True when something (a dangling symbolic link included) lies at the path.
bool itemExists(const QString& path);
// True for a folder itself, not a symbolic link to one.
bool isRealDirectory(const QString& path);
// True when writing at destination would replace the source's own data: the destination is
// the source's directory entry or inode, or the file a source link points to.
bool isSameItem(const QString& source, const QString& destination);

// What a move across file systems compares before it lets the source go: the item's identity,
// kind, size, modification and change time (a link taken as itself), as the file system itself
// answers them, never from attributes a network or FUSE client keeps. `handle`: the file system's
// own handle for the item (name_to_handle_at), which names that one item for as long as it lives
// and is never given to one made after it, as its inode number may be once it is gone; empty where
// the file system gives none.
struct ItemState {
    quint64 device = 0;
    quint64 inode = 0;
    quint32 mode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    QByteArray handle {};
    bool operator==(const ItemState&) const = default;
};
// True when the item now is the very item `written` describes: its device and inode, and its
// handle where the file system gave one for both.
bool isVeryItem(const std::optional<ItemState>& now, const ItemState& written);
std::optional<ItemState> itemState(const QString& path);
// The source of a move across file systems goes only when its copy is whole: the source did not
// change while it was copied (a photo still being written would lose its end), and a file's copy
// holds as many bytes as the source.
bool isCompleteCopy(const std::optional<ItemState>& sourceBefore, const std::optional<ItemState>& sourceAfter,
                    const std::optional<ItemState>& copy);
// True when the program may take an item out of the folder (write and search it).
bool mayLetGo(const QString& folder);
// Removes the source of a move whose copy is in place, only while it is still the very item that
// was copied: as `copied` (its state when the copy began), looked at through its folder's handle
// right before the removal; a file or a link, never a folder, never recursively. Changed: a newer
// version, an append, a folder or another item there since, which stays; CopyMissing: its copy is
// no longer the very item written at its place, and the source stays; Failed: errno says why.
enum class LetGo { Done, Changed, CopyMissing, Failed };
LetGo letGoOfMoved(const QString& source, const ItemState& copied);
// The same, for a source whose copy lies at copyName in copyFolder (AT_FDCWD for a path). Every
// look asks the file system itself, not attributes a network or FUSE client keeps for a while.
// Where the source's times have whole seconds (ext4 with small inodes, FAT, some network file
// systems) a same-size edit within the second leaves them equal: there what the source holds is
// compared with the copy before it goes. Without a copy to compare with (the call above), such a
// file stays, as Changed. The source goes only while its copy lies there and is the very item
// written (`written`: its state as it was placed), looked at right before: by its handle, so that
// a file made at the copy's name on the inode number the copy had is never taken for it; where
// the file system gives no handle, the copy there must also hold what the source holds (a link:
// lead where the source leads).
LetGo letGoOfMoved(const QString& source, const ItemState& copied, int copyFolder, const QByteArray& copyName,
                   const ItemState& written);
// The answer's words for a source that changed while it was moved.
QString changedWhileMovedText(const QString& copy);
// The answer's words for a source that stays as its copy went missing before it could be let go.
QString copyMissingText(const QString& copy);

// A copy of the item (file with its mode and times, symbolic link as a link, folder with its
// contents) under a new hidden name in the folder; nothing when the copy fails, and then no
// partial copy is left.
std::optional<QString> copyToTemporary(const QString& source, const QString& folder);
// A symbolic link holding target, under a new hidden name in the folder.
std::optional<QString> linkToTemporary(const QString& target, const QString& folder);

// Renames from onto to, replacing an item that is not a folder. On failure errno is set and
// both items are as they were. A file placed carries no temporary mark afterwards.
bool placeOver(const QString& from, const QString& to);
// Renames from to to only when nothing lies at to (AtomicFile::renameNew: *keptSource tells a
// source that stayed, a newer version saved at its name while it was linked at to).
bool placeNew(const QString& from, const QString& to, bool* keptSource = nullptr);
// Removes the item; a folder goes with its contents, symbolic links are not followed. The item is
// taken by its handle and removed through it (removeHeldItemIn()): one put at its name meanwhile stays.
bool removeItem(const QString& path);

// ---- Steps in a folder held by its handle (HeldFolder::fd()) --------------------------------
// Names are single names in that folder; nothing is reached by the folder's path.

// The item made under a new hidden name in the folder: a copy of source (as copyToTemporary), or
// a symbolic link holding target. Nothing when it cannot be made, and errno then says why.
std::optional<QByteArray> copyToTemporaryIn(int folder, const QString& source);
std::optional<QByteArray> linkToTemporaryIn(int folder, const QString& target);
// Moves source itself straight onto the name in the folder, never under any other name: only
// while nothing lies there (AtomicFile::renameNew), or in place of the one file `replaceable`
// describes, unchanged (AtomicFile::renameOver). False with errno set and source where it was:
// EEXIST for a name taken, EXDEV when source lies on another file system. *swap tells whether
// the file was replaced, or where it is kept when the swap could not be undone; *keptSource a
// source that stayed although its item was placed (AtomicFile::renameNew).
bool moveInto(int folder, const QString& source, const QByteArray& name,
              const std::optional<korv::platform::FileIdentity>& replaceable,
              korv::platform::AtomicFile::Swap* swap = nullptr, bool* keptSource = nullptr);
// Renames from onto to in the folder only when nothing lies at to (errno EEXIST otherwise).
bool placeNewIn(int folder, const QByteArray& from, const QByteArray& to);
// Renames from onto to in the folder in place of the file `replaceable` describes, unchanged,
// and of nothing else (AtomicFile::renameOver: errno EEXIST and anything else kept); *swap tells
// whether it was replaced, or where it is kept when the swap could not be undone.
bool placeOverIn(int folder, const QByteArray& from, const QByteArray& to,
                 const korv::platform::FileIdentity& replaceable, korv::platform::AtomicFile::Swap* swap = nullptr);
// Removes the item at the name in the folder; a folder goes with its contents, links are not followed.
void removeIn(int folder, const QByteArray& name);
// What lies at the name in the folder, a link taken as itself.
std::optional<ItemState> itemStateIn(int folder, const QByteArray& name);
// letGoOfMoved() for the item at the name in the folder, whose copy lies at copyName in
// copyFolder: the same look, the same answers.
LetGo letGoOfMovedIn(int folder, const QByteArray& name, const ItemState& copied, int copyFolder,
                     const QByteArray& copyName, const ItemState& written);

// What a copy of a folder took, by each item's path below the folder ("a.jpg", "album",
// "album/b.jpg"): the items copied whole, each with its state as its copy began, so that each can
// be let go on its own (letGoOfMovedIn()); and the files and links that changed while they were
// copied, left out of the copy; and the fifos, sockets and devices, which hold nothing to copy,
// left out with their reason. `written`: each copy as it was made, by the same paths (the copy's
// own folder under the empty path), so that a source goes only while its very copy is there.
struct CopiedItems {
    std::map<QByteArray, ItemState> whole;
    std::map<QByteArray, ItemState> written;
    std::set<QByteArray> changed;
    std::map<QByteArray, QString> leftOut;
};
// Why an item of this mode (a fifo, a socket, a device) is not copied to another disk.
QString notCopiedText(quint32 mode);
// copyToTemporaryIn() noting in items what a folder's copy took.
std::optional<QByteArray> copyToTemporaryIn(int folder, const QString& source, CopiedItems& items);
// The answer's words for a folder moved to another disk: it is copied, and never let go; files:
// how many the copy holds (filesIn()).
QString folderCopiedNotMovedText(const QString& copy, qint64 files);
// How many files the folder at the name in the folder holds, at every depth, counted through the
// handles of its folders (no link followed).
qint64 filesIn(int folder, const QByteArray& name);

// ---- Test hook -------------------------------------------------------------------------------

// Called with the folder (AT_FDCWD for a path) and the final name right before each system call
// that places an item at its final name (rename, renameat2, linkat), so that a test can put
// something there at the last moment, or end the process there. Set for AtomicFile's placing
// too (AtomicFile::setBeforeRenaming). An empty function removes it.
void setBeforePlacingForTesting(std::function<void(int folder, const QByteArray& name)> hook);
// Called with the folder and the name right before a move lets its source go (letGoOfMoved(), and
// AtomicFile::setBeforeLettingGo), so that a test can save a newer version there just then.
void setBeforeLettingGoForTesting(std::function<void(int folder, const QByteArray& name)> hook);
// Called in place of statx(2) for every look at an item's state (itemState(), itemStateIn(),
// letGoOfMoved()), so that a test can answer as an odd file system does: from attributes kept
// since an earlier look unless AT_STATX_FORCE_SYNC is asked, or with whole-second times. An
// empty function removes it.
void setLookingForTesting(std::function<int(int folder, const char* name, int flags, struct statx* st)> hook);
// Writes the bytes to the path through a temporary file in its folder (AtomicFile::write): a
// regular file there is replaced, a symbolic link or other item at the path is never written
// through. A failure is logged with its reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// A fresh hidden name in the folder (nothing lies there when it is made).
QString temporaryPathIn(const QString& folder);
QString parentFolder(const QString& path);
QString errnoText(int error);

}  // namespace korv::services
