#pragma once

#include <QString>

namespace korv::services {

// Moves the item into the trash of the freedesktop.org trash layout: the home trash
// ($XDG_DATA_HOME/Trash) for items on the home trash's file system, otherwise the trash at the
// top of the item's own file system. A trash there is used only when nobody else can have made
// it: $topdir/.Trash/$uid when $topdir/.Trash is a real folder (not a link) with the sticky bit
// and $uid is a folder of the user's own with mode 0700, else $topdir/.Trash-$uid when it is
// such a folder (made so when missing). Each trashed item gets its info record (original path
// and deletion time) and is renamed into place.
//
// When neither top-level trash may be used (another user made it, it is open to others, it is
// a link), the item goes to the home trash instead: it is copied there, the copy is checked
// against the item (size, and the item unchanged meanwhile), its record is written, and only
// then does the item go, as a moved file does: only while it is still the very file copied. A
// folder goes item by item that way (FolderLetGo), never removed whole by its path.
//
// Whole: the item is in the trash with its record. InPart: a folder whose items could not all go:
// the trash holds its copy with its record, and why names what stays in the folder and where the
// copy is. Not: the item stays where it is (its copy and record, if made, are gone again), and
// why (when given) names each reason, as a log line does.
enum class Trashed { Whole, InPart, Not };
Trashed moveToTrash(const QString& path, QString* why = nullptr);

}  // namespace korv::services
