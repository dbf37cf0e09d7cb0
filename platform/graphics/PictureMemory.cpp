#include "platform/graphics/PictureMemory.h"

#include <malloc.h>

namespace korv::platform {

void reusePictureMemory()
{
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace korv::platform
