#pragma once

#include <QString>

namespace korv::services {

// Moves the item into the trash of the freedesktop.org trash layout: the home trash
// ($XDG_DATA_HOME/Trash) for items on the home trash's file system, otherwise the trash at the
// top of the item's own file system ($topdir/.Trash/$uid when the administrator made one,
// else $topdir/.Trash-$uid). Each trashed item gets its info record (original path and
// deletion time). The item is only ever renamed, never copied and deleted: when it cannot be
// renamed into a trash it stays where it is and the answer is false.
bool moveToTrash(const QString& path);

}  // namespace korv::services
