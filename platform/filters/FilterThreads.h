#pragma once

#include <QtGlobal>

#include <functional>

namespace korv::platform {

// How many threads one filter call may use: the machine's hardware threads unless set, shared
// among the photos worked on at once.
int filterThreadLimit();
// A limit of 0 or less restores the default.
void setFilterThreadLimit(int threads);
// Photos being worked on side by side share the threads: each filter call then uses the limit
// divided by their number (at least one thread). 1 or less: one photo at a time.
void setPhotosAtOnce(int photos);

// Calls body(first, last) on contiguous parts of [0, count) that together cover it exactly once,
// on up to filterThreadLimit() threads. A small job (count × costPerItem below a threshold) runs
// on the caller's thread only. Every item is handled by the same code whatever the split, so a
// body whose items are independent gives the same result for every thread count. An exception
// of a body reaches the caller after all parts have finished.
void forEachRange(int count, qint64 costPerItem, const std::function<void(int first, int last)>& body);

}  // namespace korv::platform
