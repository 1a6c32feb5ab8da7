// A tournament match's rules: its totals, and when it ends after its clock runs out.

#include <gtest/gtest.h>

#include "game/spin/MatchPlay.h"

namespace {

// The argument of timeRunsOut says whether the machine is at rest, and its result whether the
// match ends at once. Otherwise the caller asks endsNow later, passing whether a feature still
// runs.
TEST(MatchPlay, TimeUpEndsTheMatchAtRestOrAfterTheRunningSpinAndFeature) {
    spin::MatchPlay match;
    match.begin(30);
    EXPECT_EQ(match.seconds(), 30);
    EXPECT_FALSE(match.isOver());
    EXPECT_FALSE(match.endsNow(false)) << "the clock still runs";

    EXPECT_TRUE(match.timeRunsOut(true)) << "at rest: now";
    match.end();
    EXPECT_TRUE(match.isOver());
    // Ending clears the time-up state, yet the match stays over: isOver covers both the wait for
    // the last spin and the time after the end.
    EXPECT_FALSE(match.isTimeUp());

    match.begin(30);
    EXPECT_FALSE(match.timeRunsOut(false)) << "a spin runs";
    EXPECT_TRUE(match.isOver());
    EXPECT_FALSE(match.endsNow(true)) << "its free spins or bonus game are still played out";
    EXPECT_TRUE(match.endsNow(false)) << "the spin is booked, or its feature over";
}

// spinStarts gives true for the first spin after begin, which is the caller's signal to start the
// clock; a later true would start it again in mid-match.
TEST(MatchPlay, TheFirstSpinOfEachMatchStartsTheClock) {
    spin::MatchPlay match;
    match.begin(30);
    EXPECT_FALSE(match.clockStarted());
    EXPECT_TRUE(match.spinStarts()) << "the first spin";
    EXPECT_TRUE(match.clockStarted());
    EXPECT_FALSE(match.spinStarts()) << "the second: the clock runs already";
    match.begin(30);  // a replay
    EXPECT_FALSE(match.clockStarted());
    EXPECT_TRUE(match.spinStarts());
}

TEST(MatchPlay, BookedSpinsAndBonusGamesMakeTheScoreAndCountTowardsTheLifetimeTotals) {
    // Each step: what it adds, what the lifetime totals get from it, and the score after it.
    struct Step {
        const char* what = "";
        enum { Spin, Bonus, TimeUp, End } kind = Spin;
        int64_t win = 0;
        int64_t bet = 0;
        // Left at its zero default for steps that must add nothing to the lifetime totals.
        spin::MatchCount counted;
        int64_t winTotal = 0;
        int64_t betTotal = 0;
    };
    const Step steps[] = {
        {"a winning spin", Step::Spin, 32, 16, {32, 16}, 32, 16},
        {"a losing spin still counts its bet", Step::Spin, 0, 16, {0, 16}, 32, 32},
        {"a bonus game adds its pay, no bet", Step::Bonus, 50, 0, {50, 0}, 82, 32},
        {"a bonus game that paid nothing", Step::Bonus, 0, 0, {}, 82, 32},
        {"time is up", Step::TimeUp, 0, 0, {}, 82, 32},
        {"the last spin's bonus game still counts", Step::Bonus, 10, 0, {10, 0}, 92, 32},
        {"the match ends", Step::End, 0, 0, {}, 92, 32},
        {"a bonus game after the end counts nowhere", Step::Bonus, 10, 0, {}, 92, 32},
    };
    spin::MatchPlay match;
    match.begin(30);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Made anew for each step, so TimeUp and End, which book nothing, compare as zeros instead
        // of repeating the previous step's count.
        spin::MatchCount counted;
        switch (step.kind) {
            case Step::Spin:
                counted = match.bookSpin(step.win, step.bet);
                break;
            case Step::Bonus:
                counted = match.addBonusGame(step.win);
                break;
            case Step::TimeUp:
                // Passing false means a spin still runs, so the match waits and the bonus game in
                // the next step is still counted.
                match.timeRunsOut(false);
                break;
            case Step::End:
                match.end();
                break;
        }
        EXPECT_EQ(counted.win, step.counted.win);
        EXPECT_EQ(counted.bet, step.counted.bet);
        EXPECT_EQ(match.winTotal(), step.winTotal);
        EXPECT_EQ(match.betTotal(), step.betTotal);
    }

    match.begin(30);  // a replay
    EXPECT_EQ(match.winTotal(), 0);
    EXPECT_EQ(match.betTotal(), 0);
    EXPECT_FALSE(match.isOver());
}

TEST(MatchPlay, ALargeScoreKeepsEveryCoin) {
    // Past 2^24 a float total would lose the odd coin of each booking.
    spin::MatchPlay match;
    match.begin(30);
    // 2^24 is 16,777,216. A float cannot hold the next whole number, so adding 1 would round back
    // and the four single coins would vanish.
    const int64_t big = int64_t{1} << 24;
    match.bookSpin(big, 1);
    for (int i = 0; i < 3; ++i) match.bookSpin(1, 1);
    match.addBonusGame(1);
    EXPECT_EQ(match.winTotal(), big + 4);
    // The four booked spins bet 1 each; the bonus game raises the score but not the bets.
    EXPECT_EQ(match.betTotal(), 4);
}

}  // namespace
