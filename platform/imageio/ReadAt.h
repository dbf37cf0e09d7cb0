#pragma once

#include <QString>

namespace korv::platform {

// Reads `count` bytes at `at` of the open file into `to` by plain reads; false with `why` set when
// fewer are there ("the file got shorter while its metadata was read") or the system refuses.
bool readAt(int fd, char* to, qint64 at, qint64 count, QString* why);

}  // namespace korv::platform
