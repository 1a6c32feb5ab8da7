// What a booked win calls for by its ratio to the total bet.

#include <gtest/gtest.h>

#include "game/spin/WinTier.h"

namespace {

TEST(WinTier, TheRatioChoosesTheCoinsTheBannerAndTheSound) {
    struct Case {
        float win;
        int coins;
        bool bigWin;
        bool bigSound;
    };
    // On a total bet of 20: r = 0.5, 1, 1.5, 2, 3, just above 3, 15.
    const Case cases[] = {
        {0, 0, false, false},   {10, 3, false, false}, {20, 6, false, false},
        {30, 10, false, false}, {40, 10, false, true}, {60, 10, false, true},
        {60.5f, 0, true, true}, {300, 0, true, true},
    };
    for (const Case& c : cases) {
        const spin::WinTier tier = spin::winTier(c.win, 20);
        EXPECT_EQ(tier.coins, c.coins) << c.win;
        EXPECT_EQ(tier.bigWin, c.bigWin) << c.win;
        EXPECT_EQ(tier.bigSound, c.bigSound) << c.win;
    }
    EXPECT_FLOAT_EQ(spin::winTier(5, 0).ratio, 5) << "without a total bet the win itself";
}

}  // namespace
