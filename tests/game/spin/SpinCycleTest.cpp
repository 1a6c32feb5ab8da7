/*
 * Checks the rules for a spin's states twice: first the bare function that says which state may
 * follow which, then a cycle object that holds a state, refuses a forbidden move and logs it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/spin/SpinCycle.h"

namespace {

using spin::SpinState;

TEST(SpinCycle, TheTableAllowsTheSpinsMovesAndNothingLeavesLeft) {
    constexpr SpinState I = SpinState::Idle, S = SpinState::Spinning, R = SpinState::ShowingResult,
                        L = SpinState::Left;
    struct Move {
        SpinState from, to;
        bool allowed;
    };
    // In these rows a result can follow only spinning, and left accepts no move but the one to
    // itself.
    const Move moves[] = {
        {I, S, true}, {I, R, false}, {I, I, true},  {I, L, true},  {S, R, true},
        {S, I, true}, {S, S, true},  {S, L, true},  {R, S, true},  {R, I, true},
        {R, L, true}, {L, I, false}, {L, S, false}, {L, R, false}, {L, L, true},
    };
    for (const Move& move : moves) {
        EXPECT_EQ(spin::mayMove(move.from, move.to), move.allowed)
            << static_cast<int>(move.from) << " -> " << static_cast<int>(move.to);
    }
}

TEST(SpinCycle, ARefusedMoveIsLoggedAndChangesNothing) {
    std::vector<std::string> lines;
    engine::LogSink previous =
        engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    spin::SpinCycle cycle;
    EXPECT_FALSE(cycle.moveTo(SpinState::ShowingResult));
    EXPECT_EQ(cycle.state(), SpinState::Idle);
    // Fatal, because reading lines[0] below needs an entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "programming error: the spin cycle cannot go from idle to showing the result");
    EXPECT_TRUE(cycle.moveTo(SpinState::Left));
    EXPECT_FALSE(cycle.moveTo(SpinState::Spinning));
    EXPECT_EQ(cycle.state(), SpinState::Left);
    // The test's sink writes to the local vector by reference, so the earlier sink must be back
    // before the test returns.
    engine::setLogSink(std::move(previous));
}

}  // namespace
