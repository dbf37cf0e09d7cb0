#pragma once

namespace korv::platform {

// Lets the memory of a freed picture serve the next one: glibc's allocator otherwise hands
// every buffer of a full-size photo (tens of megabytes) straight back to the system and maps
// fresh pages for the next, and the kernel then zeroes and faults in every page of it again,
// which cost a third of a full-size edit's time. Pictures up to 512 MB come from the heap,
// and up to 1 GB of freed heap is kept. Call once, first thing in main(), before any thread
// starts; it changes only where large blocks come from, never their contents.
void reusePictureMemory();

}  // namespace korv::platform
