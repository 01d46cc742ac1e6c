#include "viewer/buffer/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every item is worked on once, also when calls come from several threads
// at once and from inside another call's work (which must not wait for
// itself); an exception in one piece of work reaches the caller after the
// others have ended.
TEST(ForEachInParallel, EveryItemOnceFromManyCallersAndFromInsideWork) {
    constexpr int callers = 4, items = 40, inner = 8;
    std::vector<std::atomic<int>> done(callers * items * inner);
    std::vector<std::thread> threads;
    for (int c = 0; c < callers; c++)
        threads.emplace_back([&, c] {
            std::vector<int> outer(items);
            for (int i = 0; i < items; i++)
                outer[i] = c * items + i;
            forEachInParallel(outer, [&](int& o) {
                std::vector<int> nested(inner);
                for (int k = 0; k < inner; k++)
                    nested[k] = o * inner + k;
                forEachInParallel(nested, [&](int& n) { done[n]++; });
            });
        });
    for (std::thread& t : threads)
        t.join();
    for (size_t k = 0; k < done.size(); k++)
        ASSERT_EQ(done[k].load(), 1) << k;

    std::vector<int> some(16);
    std::atomic<int> ended{0};
    auto throwing = [&ended](int&) {
        if (ended.fetch_add(1) == 5)
            throw std::runtime_error("piece");
    };
    EXPECT_THROW(forEachInParallel(some, throwing), std::runtime_error);
    EXPECT_EQ(ended.load(), 16);
}

} // namespace
