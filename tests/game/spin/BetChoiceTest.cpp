// The lines and bet buttons' steps, the tournament's bet, and how often spins save the profile.

#include <gtest/gtest.h>

#include "game/spin/BetChoice.h"
#include "game/spin/SaveCadence.h"

namespace {

TEST(BetChoice, LinesAndBetsStepAndWrap) {
    // 20 lines: 1, 2, ..., 20, 1.
    int lines = 20;
    for (int press = 1; press < 20; ++press) lines = spin::nextLineCount(lines, 20);
    EXPECT_EQ(lines, 19);
    EXPECT_EQ(spin::nextLineCount(20, 20), 1);
    EXPECT_EQ(spin::nextLineCount(1, 20), 2);
    EXPECT_EQ(spin::nextLineCount(9, 9), 1);
    // Seven bets: the last wraps to the first.
    EXPECT_EQ(spin::nextBetIndex(0, 7), 1);
    EXPECT_EQ(spin::nextBetIndex(6, 7), 0);
    EXPECT_EQ(spin::maxBetIndex(7), 6);
}

TEST(BetChoice, TournamentPlayStartsPastTheMiddleOfItsBets) {
    struct Case {
        int count;
        int index;
    };
    for (const Case& c : {Case{7, 4}, Case{4, 3}, Case{3, 2}, Case{5, 3}})
        EXPECT_EQ(spin::matchBetIndex(c.count), c.index) << c.count << " bets";
}

TEST(SaveCadence, EveryFifthSpinStartedSaves) {
    spin::SaveCadence cadence;
    int saves = 0;
    for (int spin = 1; spin <= 12; ++spin) {
        cadence.spinStarted();
        if (cadence.saveDue()) {
            ++saves;
            EXPECT_TRUE(spin == 5 || spin == 10) << spin;
        }
    }
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(cadence.spinsSinceSave(), 2);
}

}  // namespace
