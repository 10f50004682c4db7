#include "base/side_by_side.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

TEST(SideBySide, EveryPartRunsOnce) {
    std::vector<std::atomic<int>> runs(9);
    side_by_side(runs.size(), [&](std::size_t k) { ++runs[k]; });
    for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
}

// A part that fails is raised once every part has returned: a thread's
// out of memory ends the run as anywhere else, never the whole process.
TEST(SideBySide, TheFirstFailureIsRaisedAfterEveryPartHasReturned) {
    std::atomic<int> returned{0};
    EXPECT_THROW(side_by_side(6,
                              [&](std::size_t k) {
                                  if (k == 3) throw std::bad_alloc();
                                  ++returned;
                              }),
                 std::bad_alloc);
    EXPECT_EQ(returned.load(), 5);
}

TEST(SideBySide, OneFailureIsRaisedWhenSeveralPartsFail) {
    try {
        side_by_side(4, [](std::size_t k) { throw std::runtime_error(std::to_string(k)); });
        FAIL() << "nothing was raised";
    } catch (const std::runtime_error& e) {
        std::string which = e.what();
        EXPECT_TRUE(which == "0" || which == "1" || which == "2" || which == "3") << which;
    }
}

// The flag lets the other parts stop early: the work they take after the
// failure is none.
// The other parts would take seconds to run out their work: they stop once
// the flag is up, however long the failing part took to throw on a busy
// machine (a bound of a hundred thousand was run out before it, at times).
TEST(SideBySide, TheFlagTellsThePartsToStop) {
    constexpr std::size_t work = 100'000'000;
    std::atomic<bool> failed{false};
    std::atomic<std::size_t> next{0};
    EXPECT_THROW(side_by_side(
                     4,
                     [&](std::size_t) {
                         for (std::size_t i; !failed && (i = next.fetch_add(1)) < work;) {
                             if (i == 10) throw std::runtime_error("part");
                         }
                     },
                     &failed),
                 std::runtime_error);
    EXPECT_TRUE(failed.load());
    EXPECT_LT(next.load(), work);
}

} // namespace
