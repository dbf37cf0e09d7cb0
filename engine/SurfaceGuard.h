#pragma once

#include <QtGlobal>

// Watches one operation on the calling thread for a drawing surface that could not be made (a
// canvas, or a picture drawn on one, larger than a surface can be): what it drew then misses
// something. While the innermost guard of a thread has seen one, the image writers write nothing,
// so such a picture is never written and answered as written.
class SurfaceGuard {
public:
    SurfaceGuard();
    ~SurfaceGuard();
    SurfaceGuard(const SurfaceGuard&) = delete;
    SurfaceGuard& operator=(const SurfaceGuard&) = delete;

    // Whether a surface could not be made on this thread since the guard was made.
    bool sawMissingSurface() const;
    // The same for the innermost guard of the calling thread; false when there is none.
    static bool innermostSawMissingSurface();

private:
    quint64 m_start;
    SurfaceGuard* m_outer;
};
