#pragma once

// Whether a folder's file system keeps user.* extended attributes, such as a photo's colour
// label: a tmpfs before Linux 6.6, a ramfs and FAT refuse them.

#include <QString>

namespace korv::test {

// Why the folder's file system keeps no user attributes, found by setting one on a fresh file
// there; empty when it keeps them.
QString whyNoUserAttributes(const QString& folder);

}  // namespace korv::test
