#include "platform/imageio/LineCaches.h"

#include <malloc.h>

#include <algorithm>

namespace korv::platform {
namespace {

// A camera photo's caches (5,640 pixels wide: 17 MB) stay for the next photo's decode.
constexpr qint64 kKeptLineCacheBytes = qint64(32) << 20;
constexpr qint64 kLineCacheRows = 1024;

}  // namespace

void giveBackLineCaches(qint64 width, qint64 height, int bands)
{
    if (width * std::min(height, kLineCacheRows) * bands > kKeptLineCacheBytes)
        malloc_trim(0);
}

}  // namespace korv::platform
