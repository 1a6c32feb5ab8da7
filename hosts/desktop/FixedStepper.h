#pragma once
// The game loop's clock: real time goes into an accumulator, fixed steps come out. When the
// machine falls behind (a stall, a debugger) at most maxSteps run at once and the rest of the
// time is dropped, so the game slows down instead of spiralling.

#include <algorithm>

class FixedStepper {
  public:
    FixedStepper(double step, int maxSteps) : step_(step), maxSteps_(maxSteps) {}

    /// Adds elapsed seconds and returns how many steps to run now.
    int advance(double elapsed) { return advance(elapsed, maxSteps_); }
    /// The same with another limit (steps that cost next to nothing may all run).
    int advance(double elapsed, int maxSteps) {
        if (!(elapsed > 0) || !(step_ > 0)) return 0;
        accumulated_ += elapsed;
        int steps = static_cast<int>(accumulated_ / step_);
        if (steps > maxSteps) {
            steps = maxSteps;
            accumulated_ = 0;
        } else {
            accumulated_ -= steps * step_;
        }
        return steps;
    }
    /// Forgets the time gathered (after a pause).
    void reset() { accumulated_ = 0; }
    double pending() const { return accumulated_; }

  private:
    double step_;
    int maxSteps_;
    double accumulated_ = 0;
};
