/*
 * Checks that ListOrderTurns lets threads through waitForTurn in list order, whatever order they
 * start in. Threads start from index 7 down to 0. Index 2 is marked over beforehand, and index 4
 * leaves only through its Over guard. The order recorded is still 0, 1, 3, 5, 6, 7.
 */
#include "app/ListOrderTurns.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(ListOrderTurns, PhotosTakeTheirTurnsInListOrderWhateverOrderTheyArrive)
{
    // Photo 2 is over before the run (nothing to do); photo 4 ends without taking its turn.
    constexpr int kPhotos = 8;
    korv::ListOrderTurns turns(kPhotos);
    turns.over(2);
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread> photos;
    for (int index = kPhotos - 1; index >= 0; --index) {
        if (index == 2)
            continue;
        photos.emplace_back([&, index] {
            const korv::ListOrderTurns::Over over(turns, index);
            if (index == 4)
                return;
            turns.waitForTurn(index);
            const std::lock_guard guard(lock);
            order.push_back(index);
        });
    }
    for (std::thread& photo : photos)
        photo.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 5, 6, 7}));
}

}  // namespace
