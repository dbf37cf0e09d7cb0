#pragma once

#include <QByteArray>

struct stat;

namespace korv::platform {

// The name in the folder leads to the item described (its device and inode), right now.
bool stillLeadsTo(int folder, const QByteArray& name, const struct stat& item);

// Removes the item at the name in the folder open at `folder`, reached through that handle: a
// file or link is unlinked (a link never followed), a folder goes with everything in it, each
// inner folder entered without following a link and opened to its owner for that (a copied folder
// has its source's mode, which may keep even its owner from emptying it). The item is taken by a
// handle of its own first, and every name, inside as at the top, is unlinked only while it still
// leads to the item taken: one put at a name meanwhile stays. True when it went, or nothing lay there.
bool removeItemIn(int folder, const QByteArray& name);
// The same for the item open at `item` (O_PATH will do), which lay at the name in the folder when
// it was opened: what it holds goes, and the name only while it still leads to it. True when the
// item went.
bool removeHeldItemIn(int folder, const QByteArray& name, int item);

}  // namespace korv::platform
