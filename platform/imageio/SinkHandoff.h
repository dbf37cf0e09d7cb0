#pragma once

#include <atomic>

namespace korv::platform {

// Memory handed between the calling thread and libvips' workers around vips_sink(): what the
// caller prepares before the call and reads after it, and what each worker's strip reads and
// writes in between. libvips orders these with GLib's own locks, which a ThreadSanitizer build
// cannot see (GLib is not built with it), so these atomic operations state the order libvips
// keeps already. Two atomic operations a strip.
class SinkHandoff {
public:
    // On the calling thread, once what the workers read is ready, before vips_sink().
    void publish() { m_strips.store(0, std::memory_order_release); }
    // On a worker, before it reads what was published.
    void enter() const { static_cast<void>(m_strips.load(std::memory_order_acquire)); }
    // On a worker, once it has written its strip.
    void leave() { m_strips.fetch_add(1, std::memory_order_release); }
    // On the calling thread, after vips_sink() returned, before it reads what the workers wrote.
    void collect() const { static_cast<void>(m_strips.load(std::memory_order_acquire)); }

private:
    std::atomic<int> m_strips{0};
};

}  // namespace korv::platform
