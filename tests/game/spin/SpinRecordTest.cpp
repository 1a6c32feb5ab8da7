/*
 * Checks a spin record as text and through its steps. The text must read back equal, and damaged
 * text must give no record. A wager is then booked and its bonus games are played off, each step
 * returning a new record.
 */
#include <gtest/gtest.h>

#include "game/spin/SpinRecord.h"

namespace {

spin::MachineRules threeReelsOfOne() {
    // Every reel: 1 200 100; symbol 1 pays 4, 10, 30 for runs of 3, 4, 5 on each line.
    spin::MachineRules rules;
    // A stop names the middle row and the strip wraps: stop 0 shows index 2 above, 0 in the middle
    // and 1 below.
    for (auto& strip : rules.strips) strip = {1, 200, 100};
    for (int run = 3; run <= 5; ++run)
        rules.payTable.setPay(1, run, run == 3 ? 4 : run == 4 ? 10 : 30);
    rules.lines = 3;
    rules.freeSpin3 = 2;
    rules.freeSpin4 = 3;
    rules.freeSpin5 = 4;
    return rules;
}

TEST(SpinRecord, ItIsKeptAsOneLineAndReadBack) {
    spin::SpinRecord record;
    record.slotId = 18;
    record.bet = 10;
    record.activeLines = 20;
    record.stops = {1, 2, 3, 47, 0};
    // Too large for 32 bits, so a win narrowed on the way would not compare equal.
    record.win = 1234567890123;
    record.booster = 3;
    record.freeSpinsWon = 5;
    record.freeSpinsOwed = 2;
    record.bonusPicks = {2, 4};
    const std::string text = record.encode();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(spin::SpinRecord::decode(text), record);
    // A complete record with a tail must be refused as well, not read up to the tail.
    const std::string extra = text + " extra";
    for (const char* damaged : {"", "spin1", "spin2 slot 18", "spin1 slot 18 bet 10 lines 99",
                                "garbage", extra.c_str()}) {
        EXPECT_EQ(spin::SpinRecord::decode(damaged), std::nullopt) << damaged;
    }
}

TEST(SpinRecord, TheWagerKeepsWhatTheStopsPayAndTheBookingWhatIsStillOwed) {
    const spin::MachineRules rules = threeReelsOfOne();
    spin::SpinRecord before;
    before.freeSpinsOwed = 1;
    before.bonusPicks = {2};
    // Stop 0: 100 1 200 top to bottom on every reel: line 1 pays 30 (five 1s), five scatters
    // win 4 free spins, line 2 holds five bonus symbols.
    const spin::SpinRecord wager =
        spin::SpinRecord::atWager(rules, {0, 0, 0, 0, 0}, 18, 2, 3, 1, 2.0f, before);
    EXPECT_FALSE(wager.booked);
    EXPECT_EQ(wager.win, 30 * 2 * 2);
    EXPECT_EQ(wager.freeSpinsWon, 4);
    EXPECT_EQ(wager.freeSpinsOwed, 1);
    // The pick count owed from before stays in front; five bonus symbols add 5 - 1 = 4.
    EXPECT_EQ(wager.bonusPicks, (std::vector<int>{2, 4}));

    const spin::SpinRecord booked = wager.afterBooking(1);
    EXPECT_TRUE(booked.booked);
    EXPECT_EQ(booked.win, 0);
    EXPECT_EQ(booked.booster, 0);
    // The 1 owed before plus the 4 just won.
    EXPECT_EQ(booked.freeSpinsOwed, 5);
    EXPECT_TRUE(booked.owesSomething());
    // Two pick counts are owed, so it takes two bonus games to empty the list.
    const spin::SpinRecord done = booked.afterBooking(0).afterBonusGame().afterBonusGame();
    EXPECT_EQ(done.bonusPicks, std::vector<int>{});
}

}  // namespace
