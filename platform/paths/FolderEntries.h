#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace korv::platform {

// The names in the folder open at `folder`, as the file system holds them (bytes, whatever their
// encoding) and in its order; nothing when it cannot be listed (errno says why). The listing
// takes a handle of its own, so `folder` stays where it was.
std::optional<std::vector<QByteArray>> entriesIn(int folder);

}  // namespace korv::platform
