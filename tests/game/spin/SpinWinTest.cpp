// A spin's booked win and its wager: what the stops pay at a bet and a booster, and how the pay
// is rounded to whole coins, for the model's booking and for the record of a spin in flight.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/spin/Booster.h"
#include "game/spin/SpinRecord.h"
#include "game/spin/SpinWin.h"
#include "game/spin/Wager.h"
#include "game/spin/WinTier.h"

namespace {

constexpr spin::Stops kOnes = {0, 0, 0, 0, 0};

spin::MachineRules threeReelsOfOne() {
    // Every reel: 1 200 100. At stop 0 the middle line holds five 1s (30 per line bet), the bottom
    // line five scatters (8), the top line five bonus symbols (nothing).
    spin::MachineRules rules;
    for (auto& strip : rules.strips) strip = {1, 200, 100};
    for (int run = 3; run <= 5; ++run)
        rules.payTable.setPay(1, run, run == 3 ? 4 : run == 4 ? 10 : 30);
    rules.payTable.setPay(200, 5, 8);
    rules.lines = 3;
    rules.freeSpin5 = 2;
    return rules;
}

TEST(SpinWin, WhatTheStopsPayAtTheBetWithTheBooster) {
    struct Case {
        const char* what;
        int activeLines;
        int bet;
        int booster;
        int64_t coins;
    };
    const Case cases[] = {
        {"a line win", 1, 2, spin::kNoBooster, 30 * 2},
        {"a line win with the x10 booster", 1, 2, 4, 30 * 2 * 10},
        {"a line win with the x3 booster", 1, 5, 2, 30 * 5 * 3},
        {"the scatter line pays too", 3, 5, spin::kNoBooster, (30 + 8) * 5},
        {"and is multiplied with the rest", 3, 5, 3, (30 + 8) * 5 * 5},
    };
    const spin::MachineRules rules = threeReelsOfOne();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int multiplier = spin::boosterMultiplier(c.booster);
        const SpinOutcome outcome = rules.evaluate(kOnes, c.activeLines);
        EXPECT_EQ(spin::spinWin(outcome.linePay, c.bet, multiplier).coins, c.coins);
        // The record of the spin in flight owes exactly what the booking pays.
        const spin::SpinRecord record = spin::SpinRecord::atWager(
            rules, kOnes, 18, c.bet, c.activeLines, c.booster, multiplier, {});
        EXPECT_EQ(record.win, c.coins);
    }
}

TEST(SpinWin, FreeSpinsOwedByAnInterruptedSpinPayAsTheBookingWould) {
    // No scatters and no bonus symbols: the free spins owed are the only ones played.
    spin::MachineRules rules;
    for (auto& strip : rules.strips) strip = {1, 2, 3, 4, 5};
    rules.payTable.setPay(1, 5, 30);
    rules.payTable.setPay(3, 5, 2.5);
    rules.lines = 3;
    spin::SpinRecord record;
    record.booked = true;
    record.bet = 7;
    record.activeLines = 1;
    record.freeSpinsOwed = 2;
    spin::OutcomeStream outcomes;
    outcomes.setNextStops(kOnes);            // five 1s in the middle: 30 x 7
    outcomes.setNextStops({2, 2, 2, 2, 2});  // five 3s: 2.5 x 7 = 17.5, booked as 17
    const spin::Settlement paid = spin::settle(record, rules, outcomes);
    EXPECT_EQ(paid.freeSpins, 2);
    EXPECT_EQ(paid.coins, 30 * 7 + 17);
}

TEST(SpinWin, ThePayIsRoundedDownToWholeCoinsWithoutLosingAnyToBinaryFractions) {
    double twentyLinesOfAThirdAndMore = 0;  // 0.35 twenty times falls just below 7 in binary
    for (int line = 0; line < 20; ++line) twentyLinesOfAThirdAndMore += 0.35;
    double tenLinesOfATenth = 0;
    for (int line = 0; line < 10; ++line) tenLinesOfATenth += 0.1;
    struct Case {
        const char* what;
        double linePay;
        int bet;
        int multiplier;
        int64_t coins;
    };
    const Case cases[] = {
        {"nothing", 0, 500, 10, 0},
        {"half a coin", 0.5, 1, 1, 0},
        {"two and a half coins", 2.5, 1, 1, 2},
        {"two and a half coins by the booster", 0.25, 5, 2, 2},
        {"just under a coin", 0.999, 1, 1, 0},
        {"twenty lines of 0.35 at bet 100", twentyLinesOfAThirdAndMore, 100, 1, 700},
        {"ten lines of 0.1 at bet 10", tenLinesOfATenth, 10, 1, 10},
        // Beyond 2^24 a float holds only every 8th or 16th whole number.
        {"a large bet with the x10 booster", 26845, 500, 10, 134'225'000},
        {"a large bet with the x5 booster", 26847, 500, 5, 67'117'500},
        {"twenty lines of the top pay at the top bet", 20 * 5000, 500, 10, 500'000'000},
        {"a negative pay (a damaged table)", -30, 5, 1, 0},
        {"no number", std::nan(""), 5, 1, 0},
        {"more than any player holds", 1e18, 500, 10, spin::kMaxSpinCoins},
        {"infinity", std::numeric_limits<double>::infinity(), 1, 1, spin::kMaxSpinCoins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(spin::spinWin(c.linePay, c.bet, c.multiplier).coins, c.coins);
    }
}

TEST(SpinWin, TheWinRatioSeesThePayBeforeRounding) {
    // 6.02 coins on a total bet of 2 is a big win (ratio above 3), although 6 coins are booked.
    const spin::SpinWin won = spin::spinWin(6.02, 1, 1);
    EXPECT_EQ(won.coins, 6);
    EXPECT_TRUE(spin::winTier(static_cast<float>(won.pay), 2).bigWin);
    EXPECT_FALSE(spin::winTier(static_cast<float>(won.coins), 2).bigWin);
}

TEST(Wager, APaidSpinCostsItsTotalBetAFreeOneNothingAndBothEarnIt) {
    struct Case {
        bool free;
        int totalBet;
        int64_t coins;
        int64_t experience;
    };
    const Case cases[] = {
        {false, 100, 100, 100}, {true, 100, 0, 100}, {false, 10000, 10000, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.free ? "free, " : "paid, ") + std::to_string(c.totalBet));
        const spin::Wager wager = spin::wagerFor(c.free, c.totalBet);
        EXPECT_EQ(wager.coins, c.coins);
        EXPECT_EQ(wager.experience, c.experience);
    }
}

}  // namespace
