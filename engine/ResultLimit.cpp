/*
 * Watches nest per thread as a stack: each constructor makes itself innermost and remembers the
 * previous one, and each destructor restores it, so watches must end in reverse order on their own
 * thread.
 */
#include "engine/ResultLimit.h"

#include "engine/DrawingSupport.h"

namespace {

thread_local ResultLimit* t_innermost = nullptr;

}  // namespace

ResultLimit::ResultLimit()
    : m_outer(t_innermost)
{
    t_innermost = this;
}

ResultLimit::~ResultLimit()
{
    t_innermost = m_outer;
}

bool ResultLimit::fits(qint64 width, qint64 height)
{
    if (canvasFits(width, height))
        return true;
    // A side of no pixels is no picture to name.
    if (width <= 0 || height <= 0)
        return false;
    // Every watch from the innermost outward keeps only its first refusal.
    for (ResultLimit* watch = t_innermost; watch; watch = watch->m_outer)
        if (!watch->m_refused)
            watch->m_refused = Size{width, height};
    return false;
}
