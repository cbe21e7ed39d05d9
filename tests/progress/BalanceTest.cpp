// Coins and diamonds stop at the ends of what their counters hold instead
// of wrapping: the one helper every payment and charge goes through.
#include "engine/store.h"
#include "progress/Balance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

TEST(Balance, ChangesStopAtTheTopOfTheCounterAndAtZero) {
    struct Case {
        int32_t balance;
        int64_t change;
        int32_t result;
    };
    const Case cases[] = {
        {500, 37, 537},
        {kTop - 272, 500, kTop},  // the win that used to wrap to -2147483375 coins
        {kTop, 1, kTop},
        {kTop, std::numeric_limits<int64_t>::max(), kTop},
        {4000, -4000, 0},
        {3, -10, 0},
        {10, std::numeric_limits<int64_t>::min(), 0},
        {-5, 1, 0},  // a count below zero (an old save) comes back to zero, not further down
        {-5, 500, 495},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress::AddToBalance(c.balance, c.change), c.result) << c.balance << " + " << c.change;
}

TEST(Balance, AChangeOfAnAbsentKeyStartsFromItsDefaultAndIsWritten) {
    engine::KeyValueStore store;
    EXPECT_EQ(progress::ChangeBalance(store, "Coins", 500, 500), 1000);
    store.SetInt("Diamonds", kTop);
    EXPECT_EQ(progress::ChangeBalance(store, "Diamonds", 10, 1), kTop);
    EXPECT_EQ(store.GetInt("Coins"), 1000);
    EXPECT_EQ(store.GetInt("Diamonds"), kTop);
}

}  // namespace
