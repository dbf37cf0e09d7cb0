#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

namespace korv {

// Lets photos worked on side by side take one step in list order: photo i waits in waitForTurn()
// until every photo before it is over. Photos start in list order (BatchPool), so the photo
// waited for has always started and never waits for a later one.
class ListOrderTurns {
public:
    explicit ListOrderTurns(int count);

    // Blocks until photos 0 to index - 1 are over.
    void waitForTurn(int index);
    // Photo index is over, whether it took its turn or not.
    void over(int index);

    // Ends the photo's turn however its work ends.
    class Over {
    public:
        Over(ListOrderTurns& turns, int index) : m_turns(turns), m_index(index) {}
        ~Over() { m_turns.over(m_index); }
        Over(const Over&) = delete;
        Over& operator=(const Over&) = delete;

    private:
        ListOrderTurns& m_turns;
        int m_index;
    };

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<char> m_over;
    // Every photo before this one is over.
    int m_next = 0;
};

}  // namespace korv
