#include "platform/graphics/PictureMemory.h"

#include <QThreadPool>

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace korv::platform {
namespace {

// Smaller pictures fit the heaps of every thread; a 2-megapixel picture is 8 MB.
constexpr std::size_t kKeptFrom = std::size_t(16) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::mutex g_lock;
int g_holders = 0;
std::vector<detail::PictureBlock> g_kept;
std::size_t g_keptBytes = 0;
// Of blocks taken from here and not yet returned.
std::size_t g_usedBytes = 0;
// The most g_usedBytes came to since reuse began.
std::size_t g_mostUsed = 0;

void unmap(const detail::PictureBlock& block) { munmap(block.address, block.bytes); }

void unmapAll(const std::vector<detail::PictureBlock>& blocks)
{
    for (const detail::PictureBlock& block : blocks)
        unmap(block);
}

}  // namespace

void reusePictureMemory()
{
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

PictureReuse::PictureReuse()
{
    const std::lock_guard<std::mutex> lock(g_lock);
    ++g_holders;
}

PictureReuse::~PictureReuse()
{
    std::vector<detail::PictureBlock> released;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (--g_holders > 0)
            return;
        released.swap(g_kept);
        g_keptBytes = 0;
        g_mostUsed = g_usedBytes;
    }
    // Handing a run's pictures back takes a while: off the window's thread, which the run ends on.
    QThreadPool::globalInstance()->start([released = std::move(released)] {
        unmapAll(released);
        // What the threads' heaps kept of the run's smaller blocks goes back as well.
        malloc_trim(0);
    });
}

namespace detail {

PictureBlock takePictureBlock(std::size_t bytes)
{
    if (bytes < kKeptFrom)
        return {};
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    std::vector<PictureBlock> givenUp;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (g_holders == 0)
            return {};
        // The closest fit, and none much larger: a small picture would hold a large block that
        // the next photo then maps anew.
        auto best = g_kept.end();
        for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
            if (it->bytes >= rounded && it->bytes <= rounded + rounded / 4
                && (best == g_kept.end() || it->bytes < best->bytes))
                best = it;
        if (best != g_kept.end()) {
            const PictureBlock found = *best;
            g_kept.erase(best);
            g_keptBytes -= found.bytes;
            g_usedBytes += found.bytes;
            return found;
        }
        // Kept blocks that do not fit give way, oldest first, so that the kept and the used
        // blocks together never exceed the most that was in use at once.
        const std::size_t allowed = std::max(g_mostUsed, g_usedBytes + rounded);
        while (!g_kept.empty() && g_usedBytes + g_keptBytes + rounded > allowed) {
            givenUp.push_back(g_kept.front());
            g_keptBytes -= g_kept.front().bytes;
            g_kept.erase(g_kept.begin());
        }
        g_usedBytes += rounded;
        g_mostUsed = std::max(g_mostUsed, g_usedBytes);
    }
    unmapAll(givenUp);
    void* address = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) {
        const std::lock_guard<std::mutex> lock(g_lock);
        g_usedBytes -= rounded;
        return {};
    }
    // First touches then fault in 2 MB at a time.
    madvise(address, rounded, MADV_HUGEPAGE);
    return {address, rounded};
}

void returnPictureBlock(PictureBlock block)
{
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        g_usedBytes -= block.bytes;
        if (g_holders > 0) {
            try {
                g_kept.push_back(block);
                g_keptBytes += block.bytes;
                return;
            } catch (const std::bad_alloc&) {
                // Not kept, then.
            }
        }
    }
    unmap(block);
}

}  // namespace detail

}  // namespace korv::platform
