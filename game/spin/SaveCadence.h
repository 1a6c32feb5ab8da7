#pragma once
// How often the spins save the player's profile: every fifth spin started, paid or free, at its
// booking. Pure: the caller saves.
//   cadence.spinStarted();  ...  if (cadence.saveDue()) save();

namespace spin {

class SaveCadence {
  public:
    static constexpr int kSpinsBetweenSaves = 5;

    void spinStarted() { spins_ += 1; }
    /// Whether the booking saves; counting starts again when it does.
    bool saveDue() {
        if (spins_ < kSpinsBetweenSaves) return false;
        spins_ = 0;
        return true;
    }
    /// Spins started since the last save.
    int spinsSinceSave() const { return spins_; }
    void reset() { spins_ = 0; }

  private:
    int spins_ = 0;
};

}  // namespace spin
