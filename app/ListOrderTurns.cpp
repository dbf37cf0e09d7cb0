/*
 * Keeps one flag for each photo and a counter that moves past every finished photo in a row,
 * waking all waiters after each change.
 */
#include "app/ListOrderTurns.h"

namespace korv {

ListOrderTurns::ListOrderTurns(int count)
    : m_over(size_t(count > 0 ? count : 0), 0)
{
}

void ListOrderTurns::waitForTurn(int index)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_next >= index; });
}

void ListOrderTurns::over(int index)
{
    {
        const std::lock_guard lock(m_lock);
        if (index < 0 || index >= int(m_over.size()))
            return;
        m_over[size_t(index)] = 1;
        // With photos 1 and 2 already over, ending photo 0 moves m_next from 0 to 3. Indices out
        // of range were ignored above.
        while (m_next < int(m_over.size()) && m_over[size_t(m_next)])
            ++m_next;
    }
    m_changed.notify_all();
}

}  // namespace korv
