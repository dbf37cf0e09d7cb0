/*
 * Each guard records the thread's count of incomplete drawings when it is made; a different count
 * later means a surface failed since then. Guards nest per thread through the innermost pointer,
 * like ResultLimit, so they must end in reverse order.
 */
#include "engine/SurfaceGuard.h"

#include "platform/graphics/BitmapContext.h"

namespace {

thread_local SurfaceGuard* t_innermost = nullptr;

}  // namespace

SurfaceGuard::SurfaceGuard()
    : m_start(korv::platform::BitmapContext::incompleteDrawings())
    , m_outer(t_innermost)
{
    t_innermost = this;
}

SurfaceGuard::~SurfaceGuard()
{
    t_innermost = m_outer;
}

bool SurfaceGuard::sawMissingSurface() const
{
    // Any change in the count counts, not only a rise.
    return korv::platform::BitmapContext::incompleteDrawings() != m_start;
}

bool SurfaceGuard::innermostSawMissingSurface()
{
    return t_innermost && t_innermost->sawMissingSurface();
}
