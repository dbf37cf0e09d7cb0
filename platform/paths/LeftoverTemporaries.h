#pragma once

#include <QByteArray>
#include <QString>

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
// temporaries are then never removed. Answers whether the mark was set.
bool markTemporary(int fd, const QByteArray& name);
// Takes the mark off the file open at fd, also where the file's mode forbids its owner to change
// it (the mode is opened for that moment); a file without it is left as it is.
void unmarkTemporary(int fd);
// The same for the file placed at the name in the folder (AT_FDCWD and a path will do); anything
// but a regular file is left alone.
void unmarkPlaced(int folder, const QByteArray& name);

// Removes the temporary files the program wrote from a folder when a run killed before its
// rename left them there: regular files under a temporary name that carry their own mark for
// that name (markTemporary), last changed before this process started, so that no write of this
// process (or of one started before it that is still writing) loses its file. Anything else under
// such a name (a file without the mark, a link, a folder) stays. Called where a write into the
// folder starts; a folder is looked through once per process. Answers how many files were
// removed; nothing here throws.
int removeLeftoverTemporaries(const QString& folder);

}  // namespace korv::platform
