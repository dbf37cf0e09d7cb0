#pragma once

#include <QString>

struct stat;

namespace korv::platform {

// True when the item was last changed before this process started: what a run killed earlier
// left, as opposed to the work of a run going on now.
bool changedBeforeThisProcessStarted(const struct stat& info);

// Removes the temporary files that AtomicFile writes (".korv-" and 16 hex digits) from a folder
// when a run killed before its rename left them there: regular files only, last changed before
// this process started, so that no write of this process (or of one started before it that is
// still writing) loses its file. Links and anything else of that name stay. Called where a
// write into the folder starts; a folder is looked through once per process. Answers how many
// files were removed; nothing here throws.
int removeLeftoverTemporaries(const QString& folder);

}  // namespace korv::platform
