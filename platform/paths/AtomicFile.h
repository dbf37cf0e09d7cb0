#pragma once

#include "platform/paths/FileIdentity.h"
#include "platform/paths/FolderFlushes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korv::platform {

class HeldFolder;

// Writes a whole file under a name in a folder so that the name holds either its old file or
// the complete new one, and the write stays in that folder.
//
// The folder part of the path is opened as given: a folder that is itself a symbolic link to a
// folder is followed, since that is where the caller pointed. The final name is never followed:
// a symbolic link (dangling or not), a folder, a fifo, a socket or a device there takes the
// name, and the write is refused with nothing changed. The bytes go to a new hidden file
// ".korv-<16 hex digits>" made in the same folder (O_CREAT | O_EXCL | O_NOFOLLOW) and marked as
// the program's own temporary until it has its final name (markTemporary, which the clean-up of
// leftovers looks for), are flushed to disk, and the file is renamed onto the final name in that
// folder; the mark then comes off the placed file. A rename replaces the
// directory entry and never follows a link there, so an item swapped in at the name after the
// check is at worst replaced, never written through.
//
// Permissions: a new file gets 0666 less the umask; a file that replaces a regular file keeps
// that file's permission bits (rwx for owner, group and others; set-id bits are not carried).
// A regular file that the caller may not write to is a protected file and is not replaced.
//
// On every failure the temporary file is removed, an old file at the name is left as it was,
// false is answered and, when error is given, it receives the reason in plain words ("the
// output name is taken by a link", or the system's text such as "No space left on device").
// Nothing here throws. See also stateOf() to choose a name before writing.
class AtomicFile {
public:
    // What lies at a path, judged without following a link at its final name.
    enum class NameState {
        Free,         // nothing: a write creates the file
        RegularFile,  // a regular file: write() replaces it, writeNew() refuses
        Link,         // a symbolic link, dangling or not: taken
        Folder,       // taken
        SpecialFile,  // a fifo, socket or device: taken
        Unreachable,  // the folder cannot be opened or the name cannot be examined: taken
    };

    // Writes bytes to path, replacing a regular file that lies there. On a thread that places a
    // run's outputs (HeldOutputs), a path directly in the run's held folder is placed from its
    // handle under the run's rules instead.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // Writes bytes to path only when nothing lies there; an item that appears at the name
    // meanwhile is never replaced (renameat2 RENAME_NOREPLACE, or a hard link and unlink of
    // the temporary file on file systems without it; on a file system with neither the name
    // is checked just before the rename).
    static bool writeNew(const QString& path, const QByteArray& bytes, QString* error = nullptr);

    // write(), writeNew() and stateOf() for a path inside the folder `anchor`: anchor is opened
    // as given (a folder that is itself a link is where the caller pointed), and each folder
    // below it on the way to the final name is entered without following a link (O_NOFOLLOW),
    // so a link swapped in at a sub-folder's name never leads the write out of anchor. Refused
    // with nothing changed (stateBelow(): Unreachable): a link or anything but a folder at such a
    // name ("<that folder> is a link, not a folder", "... is not a folder"), and a path outside
    // anchor or climbing out of it with ".." ("it is not inside <anchor>").
    static bool writeBelow(const QString& anchor, const QString& path, const QByteArray& bytes,
                           QString* error = nullptr);
    static bool writeNewBelow(const QString& anchor, const QString& path, const QByteArray& bytes,
                              QString* error = nullptr);
    static NameState stateBelow(const QString& anchor, const QString& path);
    // The same from a folder held by its handle for a whole run: path is spelled from
    // anchor.path(), but only its part below the anchor is used, entered from the handle. The
    // anchor moved or swapped for a link meanwhile leads the write nowhere else.
    static bool writeBelow(const HeldFolder& anchor, const QString& path, const QByteArray& bytes,
                           QString* error = nullptr);
    static bool writeNewBelow(const HeldFolder& anchor, const QString& path, const QByteArray& bytes,
                              QString* error = nullptr);
    static NameState stateBelow(const HeldFolder& anchor, const QString& path);
    // writeNewBelow() for a run's output, except that the regular file `replaceable` describes, when
    // given, may be replaced: what stood at the name when the person answered "Replace", only while
    // it is unchanged (renameOver). The placed file's device and inode go to *placed; *taken
    // tells a failure because something else holds the name from any other failure; *replaced
    // whether that file was replaced. A swap that could not be undone fails with error naming
    // where the file that was at the name is kept (keptAsideText()).
    static bool placeBelow(const HeldFolder& anchor, const QString& path, const QByteArray& bytes,
                           const std::optional<FileIdentity>& replaceable, FileIdentity* placed, bool* taken,
                           QString* error = nullptr, bool* replaced = nullptr);

    // Replaces the regular file at path with bytes as write() does, as an edit of that file: only
    // while it is still the file `expected` describes (checked when the write starts and again
    // right before the rename), and the new file gets its owner and group (as far as allowed),
    // its permission bits, its extended attributes and its access control list before it takes
    // the name (FileAttributes::carryIdentity). Refused, with the file untouched: a file that
    // changed meanwhile ("changed by another program while it was written"), a file with other
    // hard links, which a new file would split from this name ("it has other names (hard links);
    // a new copy would split them"), a protected file, and anything but a regular file.
    // With folderFlushes the folder is noted there to be flushed once for a whole run instead of
    // after this rename.
    static bool replaceInPlace(const QString& path, const QByteArray& bytes, const FileIdentity& expected,
                               QString* error = nullptr, FolderFlushes* folderFlushes = nullptr);
    // The same with the new content in pieces, written one after the other (a new header before
    // the old file's own pictures, without joining them in memory first).
    static bool replaceInPlace(const QString& path, const QList<QByteArrayView>& pieces, const FileIdentity& expected,
                               QString* error = nullptr, FolderFlushes* folderFlushes = nullptr);

    static NameState stateOf(const QString& path);
    // True when a write may put a file at path: nothing lies there, or a regular file does.
    static bool isFreeOrRegularFile(const QString& path);
    // Plain words for why a state takes a name ("the output name is taken by a link"); empty for
    // Free and RegularFile.
    static QString takenReason(NameState state);

    // ---- Placing an item the program made or moves ------------------------------------------
    // The one way an item takes its final name in a folder held by its handle. A person's file is
    // never put under a temporary name by either.

    // Renames from (in fromFolder) onto to (in toFolder) only while nothing lies at to (errno
    // EEXIST otherwise): renameat2 RENAME_NOREPLACE, or on file systems without it a hard link
    // and the unlink of from; only a folder, which takes no hard link, or an item on a file system
    // with neither, is renamed after a look at the name just before. On the hard-link road from
    // goes only while it still names the very file linked, unchanged since the look before the
    // link (identity, size, modification time): a newer version saved there meanwhile stays, and
    // *keptSource (when given) says so. Whatever the road, a file placed carries no temporary mark
    // afterwards.
    static bool renameNew(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                          bool* keptSource = nullptr);

    // Where renameOver() left what came out of a swap it could not undo (another program moved the
    // placed item on from to right after the swap, so that no swap back could bring the file
    // there home). It is never removed: it gets a visible name in toFolder, its own if free, else
    // the next free "_2", "_3", ...; where even that fails it stays at from in fromFolder.
    struct KeptAside {
        bool inToFolder = true;
        QByteArray name;
        int error = 0;  // why the swap could not be undone
    };
    // What renameOver() did besides placing the item, or why it did not.
    struct Swap {
        bool replaced = false;
        // The file system cannot swap two items in one step: the file at to was kept (EEXIST).
        bool cannotSwap = false;
        std::optional<KeptAside> keptAside;
    };
    // Renames from onto to in place of the regular file `replaceable` describes (what the person
    // answered "Replace" for), and of nothing else: the file at to must be that file unchanged
    // (identity, size, change time) right before the swap, the two swap in one step
    // (RENAME_EXCHANGE), and what came out of the swap must be that same file (identity, size,
    // modification and birth time; the swap itself changes the change time), which then goes
    // from from's folder. Anything else is swapped back and kept: errno EEXIST, as when the file
    // changed before; what a swap back brings to from must be the item placed, anything else is
    // kept aside as well. A swap that cannot be undone keeps what came out (swap->keptAside, errno
    // the swap back's reason). Nothing at to: placed as renameNew(). A file system that cannot
    // swap replaces nothing (EEXIST, swap->cannotSwap).
    static bool renameOver(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                           const FileIdentity& replaceable, Swap* swap = nullptr);
    // The answer's words for a file kept aside: "the swap with p.jpg could not be undone (No such
    // file or directory); the file that was there is kept as /folder/p_2.jpg". The folders are
    // spelled as the caller knows them.
    static QString keptAsideText(const KeptAside& kept, const QByteArray& to, const QString& toFolder,
                                 const QString& fromFolder);

    // ---- Test hook ---------------------------------------------------------------------------

    // Called with the final path right before each final rename, on the writing thread, so that a
    // test can put something at the name just then; set before any write starts. Empty: nothing.
    static void setBeforePlacing(std::function<void(const QString& path)> hook);

    // Called with the folder and the final name right before each system call of renameNew() and
    // renameOver() that places an item (after renameOver()'s look at the file it replaces), on
    // the placing thread, so that a test can change what lies there just then, or end the process
    // there. Empty: nothing.
    static void setBeforeRenaming(std::function<void(int folder, const QByteArray& name)> hook);
    // Called with the folder and the final name right after renameOver()'s swap, before what came
    // out is looked at, so that a test can move the placed item on just then. Empty: nothing.
    static void setAfterSwapping(std::function<void(int folder, const QByteArray& name)> hook);
    // Called with the folder and the name right before a move lets its source go (renameNew()'s
    // unlink after a hard link), so that a test can save a newer version there just then.
    static void setBeforeLettingGo(std::function<void(int folder, const QByteArray& name)> hook);
};

}  // namespace korv::platform
