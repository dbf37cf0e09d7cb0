#pragma once

#include <cstddef>

namespace korv::platform {

// Lets the memory of a freed picture serve the next one: glibc's allocator otherwise hands
// every buffer of a full-size photo (tens of megabytes) straight back to the system and maps
// fresh pages for the next, and the kernel then zeroes and faults in every page of it again,
// which cost a third of a full-size edit's time. Pictures up to 512 MB come from the heap,
// and up to 1 GB of freed heap is kept. Call once, first thing in main(), before any thread
// starts; it changes only where large blocks come from, never their contents.
void reusePictureMemory();

// While one lives, full-size pictures freed on any thread are kept for the next pictures
// instead of going back to the system: the heap of a worker thread cannot hold a block of a
// photo's size, so without this each photo of a batch faults in all its pictures anew (a third
// of a full-size edit's time with eight photos at once). The kept blocks never add up to more
// than the pictures alive at once at the busiest moment; they are handed back when the last
// holder ends. Contents of a reused block are left as they were: pictures that need them
// cleared clear them.
class PictureReuse {
public:
    PictureReuse();
    ~PictureReuse();
    PictureReuse(const PictureReuse&) = delete;
    PictureReuse& operator=(const PictureReuse&) = delete;
};

namespace detail {

struct PictureBlock {
    void* address = nullptr;
    std::size_t bytes = 0;
};

// A block of at least `bytes` bytes while a PictureReuse lives and the picture is full-size;
// otherwise an empty block, and the picture comes from malloc.
PictureBlock takePictureBlock(std::size_t bytes);
// Keeps the block for the next picture while a PictureReuse lives, else unmaps it.
void returnPictureBlock(PictureBlock block);

}  // namespace detail

}  // namespace korv::platform
