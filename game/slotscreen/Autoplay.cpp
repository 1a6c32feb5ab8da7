/*
 * Decides, frame by frame, when the spin button is to be pressed. start() arms a run; step() then
 * takes a view of the machine per frame, tests the stop conditions and counts idle time towards
 * the next press. The run ends through stop(), which keeps the first reason, since later calls
 * return early until start() runs again.
 */
#include "game/slotscreen/Autoplay.h"

void Autoplay::start(int spins, bool stopOnFeature, int stopOnWinMultiple,
                     const void* currentResult) {
    running_ = true;
    spins_ = spins > 0 ? spins : kUntilStopped;
    spinsLeft_ = spins_;
    stopOnFeature_ = stopOnFeature;
    stopOnWinMultiple_ = stopOnWinMultiple > 0 ? stopOnWinMultiple : 0;
    seenResult_ = currentResult;
    lastWon_ = false;
    waited_ = 0;
    lastStop_ = AutoplayStop::None;
}

void Autoplay::stop(AutoplayStop reason) {
    if (!running_) return;
    running_ = false;
    spinsLeft_ = 0;
    lastStop_ = reason;
}

bool Autoplay::step(const MachineView& view, float dt, bool turbo) {
    if (!running_) return false;
    if (view.left) {
        stop(AutoplayStop::Left);
        return false;
    }
    if (view.matchOver) {
        stop(AutoplayStop::MatchOver);
        return false;
    }
    if (view.lastResult != seenResult_) {
        // A spin has been evaluated (a free spin too): judge it once.
        seenResult_ = view.lastResult;
        lastWon_ = view.lastWin > 0;
        if (stopOnFeature_ && view.lastHadFeature) {
            stop(AutoplayStop::Feature);
            return false;
        }
        // With a multiple of 10 and a total bet of 50, a win of 500 stops the run and 499 does
        // not.
        if (stopOnWinMultiple_ > 0 && view.totalBet > 0 &&
            view.lastWin >= stopOnWinMultiple_ * view.totalBet) {
            stop(AutoplayStop::BigWin);
            return false;
        }
    }
    if (!view.readyForPress) {
        // A busy frame restarts the pause, so it measures unbroken ready time.
        waited_ = 0;
        return false;
    }
    // Tested only when the machine is ready again, so the last spin plays out first.
    if (!isUntilStopped() && spinsLeft_ == 0) {
        stop(AutoplayStop::Finished);
        return false;
    }
    waited_ += dt;
    const float pause = turbo ? (lastWon_ ? kTurboPauseAfterWin : kTurboPauseAfterLoss)
                              : (lastWon_ ? kPauseAfterWin : kPauseAfterLoss);
    if (waited_ + 1e-4f < pause) return false;  // frame times summed in single precision
    if (!view.coversNextSpin) {
        stop(AutoplayStop::Coins);
        return false;
    }
    waited_ = 0;
    if (!isUntilStopped()) spinsLeft_ -= 1;
    return true;
}
