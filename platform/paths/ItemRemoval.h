#pragma once

#include <QByteArray>

namespace korv::platform {

// Removes the item at the name in the folder open at `folder`, reached through that handle: a
// file or link is unlinked (a link never followed), a folder goes with everything in it, each
// inner folder entered without following a link and opened to its owner for that (a copied folder
// has its source's mode, which may keep even its owner from emptying it).
void removeItemIn(int folder, const QByteArray& name);

}  // namespace korv::platform
