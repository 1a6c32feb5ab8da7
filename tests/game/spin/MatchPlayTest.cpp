// A tournament match's rules: its totals, and when it ends after its clock runs out.

#include <gtest/gtest.h>

#include "game/spin/MatchPlay.h"

namespace {

TEST(MatchPlay, TimeUpEndsTheMatchAtRestOrAfterTheRunningSpinAndFeature) {
    spin::MatchPlay match;
    match.begin(30);
    EXPECT_EQ(match.seconds(), 30);
    EXPECT_FALSE(match.isOver());
    EXPECT_FALSE(match.endsNow(false)) << "the clock still runs";

    EXPECT_TRUE(match.timeRunsOut(true)) << "at rest: now";
    match.end();
    EXPECT_TRUE(match.isOver());
    EXPECT_FALSE(match.isTimeUp());

    match.begin(30);
    EXPECT_FALSE(match.timeRunsOut(false)) << "a spin runs";
    EXPECT_TRUE(match.isOver());
    EXPECT_FALSE(match.endsNow(true)) << "its free spins or bonus game are still played out";
    EXPECT_TRUE(match.endsNow(false)) << "the spin is booked, or its feature over";
}

TEST(MatchPlay, BookedSpinsAndBonusGamesMakeTheScoreUntilTheMatchEnds) {
    spin::MatchPlay match;
    match.begin(30);
    match.bookSpin(32, 16);
    match.bookSpin(0, 16);
    EXPECT_TRUE(match.addBonusGame(50));
    EXPECT_FALSE(match.addBonusGame(0));
    EXPECT_EQ(match.winTotal(), 82);
    EXPECT_EQ(match.betTotal(), 32);
    match.timeRunsOut(false);
    EXPECT_TRUE(match.addBonusGame(10)) << "the bonus game of the last spin still counts";
    match.end();
    EXPECT_FALSE(match.addBonusGame(10)) << "not once the match has ended";
    EXPECT_EQ(match.winTotal(), 92);

    match.begin(30);  // a replay
    EXPECT_EQ(match.winTotal(), 0);
    EXPECT_EQ(match.betTotal(), 0);
    EXPECT_FALSE(match.isOver());
}

}  // namespace
