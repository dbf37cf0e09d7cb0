#pragma once

#include <QByteArrayView>

namespace korv::platform {

// Writes every byte to the open file, going on after a short write or an interrupted one; false
// with errno set (EIO where the system wrote nothing and said no more) when it cannot.
bool writeAll(int fd, QByteArrayView bytes);

}  // namespace korv::platform
