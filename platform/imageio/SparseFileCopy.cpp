/*
 * Reads asked-for ranges of an open file into a memory block at matching offsets. It keeps a map
 * of the ranges already copied, so an overlapping or adjacent request reads only the bytes not yet
 * present and is then merged into one range.
 */
#include "platform/imageio/SparseFileCopy.h"

#include "platform/imageio/ReadAt.h"

#include <algorithm>

namespace korv::platform {

SparseFileCopy::SparseFileCopy(int fd, qint64 size, char* memory)
    : m_fd(fd)
    , m_size(size)
    , m_memory(memory)
{ }

bool SparseFileCopy::copy(qint64 at, qint64 count, QString* why)
{
    qint64 from = at;
    qint64 to = at + count;
    // The ranges this one touches are merged into it; only the gaps between them are read.
    auto next = m_ranges.upper_bound(from);
    // A range ending exactly at from still counts as touching, so it is merged too.
    if (next != m_ranges.begin() && std::prev(next)->second >= from)
        --next;
    qint64 gap = from;
    while (next != m_ranges.end() && next->first <= to) {
        if (next->first > gap) {
            if (!readAt(m_fd, m_memory + gap, gap, next->first - gap, why))
                return false;
            m_copied += next->first - gap;
        }
        // gap moves past each merged range, while from and to widen to cover it.
        gap = std::max(gap, next->second);
        from = std::min(from, next->first);
        to = std::max(to, next->second);
        next = m_ranges.erase(next);
    }
    if (gap < to) {
        if (!readAt(m_fd, m_memory + gap, gap, to - gap, why))
            return false;
        m_copied += to - gap;
    }
    // For example, holding [0,10) and [20,30), copy(5,20) reads only [10,20) and stores [0,30).
    m_ranges.emplace(from, to);
    return true;
}

}  // namespace korv::platform
