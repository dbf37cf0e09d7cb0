#pragma once

namespace korv::services {

// Removes from a trash (its files and info folders, held by their handles) what a Trash of this
// program killed earlier left there, and only that: a copy still under its temporary name (a
// file or a folder with what was copied into it so far) that carries the program's mark, and an
// info record that still carries the mark of a record whose item was never placed, when its item
// is missing. A marked record whose item is in place (killed right after the placing) only loses
// the mark. Only what no process holds is touched (LeftoverTemporaries), so that no Trash going
// on now, here or on another machine sharing the home, loses anything; a copy that has a record
// of its own (another program trashed it) stays. A trash is looked through once per process.
void removeTrashLeftovers(int files, int info);

}  // namespace korv::services
