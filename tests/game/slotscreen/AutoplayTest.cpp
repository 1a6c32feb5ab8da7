// Autoplay's decisions, frame by frame, from what the machine shows.
#include <gtest/gtest.h>

#include "game/slotscreen/Autoplay.h"

namespace {

// Times in seconds turn into frame counts through this step: 0.6 s is 36 frames, 1 s is 60.
constexpr float kFrame = 1.0f / 60;

// A machine waiting for a press with no win, feature or stop reason set. With the total bet of
// 100, a win multiple of 10 is reached at 1,000 coins.
MachineView ready(const void* result = nullptr) {
    MachineView view;
    view.readyForPress = true;
    view.lastResult = result;
    view.totalBet = 100;
    return view;
}

/// Frames until the first press, or -1 within 10 s.
int framesToPress(Autoplay& autoplay, const MachineView& view, bool turbo = false) {
    // Frames count from 1, and a press is noticed before the running state is looked at. A stop
    // and a timeout both give -1, so callers tell them apart through isRunning or lastStop.
    for (int frame = 1; frame <= 600; ++frame) {
        if (autoplay.step(view, kFrame, turbo)) return frame;
        if (!autoplay.isRunning()) return -1;
    }
    return -1;
}

TEST(AutoplayTest, StopConditions) {
    // Only the addresses matter. The run starts with a on show, so a view carrying b counts as a
    // new result to judge.
    const int a = 0, b = 0;  // two spin results
    struct Case {
        const char* what{};
        bool stopOnFeature{};
        int winMultiple{};
        MachineView view;
        AutoplayStop expected{};
    };
    // Starts from a plain loss and changes one thing, so a case differs from "a loss goes on" only
    // in what it names and in the options chosen.
    auto with = [&](auto change) {
        MachineView view = ready(&b);
        change(view);
        return view;
    };
    // The win limit is inclusive: at 10 times the total bet of 100, a win of 1,000 stops and 999
    // does not. A multiple of 0 turns the limit off, even for a win of 1e9.
    const Case cases[] = {
        {"a loss goes on", true, 10, ready(&b), AutoplayStop::None},
        {"a feature, stop on feature", true, 0,
         with([](MachineView& v) { v.lastHadFeature = true; }), AutoplayStop::Feature},
        {"a feature, not chosen", false, 0, with([](MachineView& v) { v.lastHadFeature = true; }),
         AutoplayStop::None},
        {"a win of exactly 10 total bets", false, 10,
         with([](MachineView& v) { v.lastWin = 1000; }), AutoplayStop::BigWin},
        {"a win just under", false, 10, with([](MachineView& v) { v.lastWin = 999; }),
         AutoplayStop::None},
        {"a win with no multiple chosen", false, 0, with([](MachineView& v) { v.lastWin = 1e9; }),
         AutoplayStop::None},
        {"coins short of the next spin", false, 0,
         with([](MachineView& v) { v.coversNextSpin = false; }), AutoplayStop::Coins},
        {"the machine left", false, 0, with([](MachineView& v) { v.left = true; }),
         AutoplayStop::Left},
        {"the match over", false, 0, with([](MachineView& v) { v.matchOver = true; }),
         AutoplayStop::MatchOver},
    };
    for (const Case& c : cases) {
        Autoplay autoplay;
        autoplay.start(10, c.stopOnFeature, c.winMultiple, &a);
        // The return value is not needed: this runs until either a press or a stop, and the
        // expectations tell which it was.
        framesToPress(autoplay, c.view);
        EXPECT_EQ(autoplay.lastStop(), c.expected) << c.what;
        EXPECT_EQ(autoplay.isRunning(), c.expected == AutoplayStop::None) << c.what;
    }
}

TEST(AutoplayTest, TheSpinShownAtTheStartIsNotJudged) {
    const int shown = 0;
    Autoplay autoplay;
    autoplay.start(10, true, 0, &shown);
    // The view carries the address given to start, so its feature belongs to a spin made before
    // autoplay and must not stop it, although stopping on features is chosen.
    MachineView view = ready(&shown);
    view.lastHadFeature = true;
    EXPECT_GT(framesToPress(autoplay, view), 0);
    EXPECT_TRUE(autoplay.isRunning());
}

TEST(AutoplayTest, PausesAfterLossesAndWinsAndCountsDown) {
    // Three separate objects, so that each view passed below shows a different result.
    const int first = 0, second = 0, third = 0;
    Autoplay autoplay;
    autoplay.start(2, false, 0, &first);
    EXPECT_EQ(framesToPress(autoplay, ready(&first)), 36) << "0.6 s";
    EXPECT_EQ(autoplay.spinsLeft(), 1);
    MachineView won = ready(&second);
    won.lastWin = 50;
    EXPECT_EQ(framesToPress(autoplay, won), 60) << "1 s to see a small win";
    EXPECT_EQ(autoplay.spinsLeft(), 0);
    // Both spins are used up, so a third result brings no press, and the run ends as Finished
    // rather than when the count reached 0.
    EXPECT_EQ(framesToPress(autoplay, ready(&third), true), -1);
    EXPECT_EQ(autoplay.lastStop(), AutoplayStop::Finished);
}

TEST(AutoplayTest, WaitsWhileTheMachineIsBusyAndTurboIsQuicker) {
    const int shown = 0;
    Autoplay autoplay;
    autoplay.start(Autoplay::kUntilStopped, false, 0, &shown);
    MachineView busy = ready(&shown);
    busy.readyForPress = false;
    // Ten seconds of a busy machine give no press. The 12 frames counted next show that this wait
    // is not credited to the pause: it still runs its full 0.2 s once the machine is ready.
    for (int i = 0; i < 600; ++i) ASSERT_FALSE(autoplay.step(busy, kFrame, false));
    EXPECT_EQ(framesToPress(autoplay, ready(&shown), true), 12) << "0.2 s in turbo";
    const int won = 0;
    MachineView winning = ready(&won);
    winning.lastWin = 50;
    EXPECT_EQ(framesToPress(autoplay, winning, true), 30) << "0.5 s after a win in turbo";
    // Two presses have been made, yet a run without a spin limit neither turns into a counted one
    // nor ends.
    EXPECT_TRUE(autoplay.isUntilStopped());
    EXPECT_TRUE(autoplay.isRunning());
}

}  // namespace
