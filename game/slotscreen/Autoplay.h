#pragma once
// Autoplay: presses the spin button for the player a chosen number of times (or until stopped),
// the way the player would, and stops on its own on the conditions the player chose or when it
// should not go on. It decides from what the slot screen shows after each frame (MachineView);
// the slot screen's play aids (PlayAids) feed it and do the pressing.

enum class AutoplayStop {
    None,        ///< never stopped, or running
    Finished,    ///< the chosen number of spins has been played
    Player,      ///< the player tapped the spin button
    Feature,     ///< a spin won free spins or the bonus game ("on any feature")
    BigWin,      ///< a single win reached the chosen multiple of the total bet
    Coins,       ///< the coins do not cover the next spin
    Left,        ///< the player left the machine
    Background,  ///< the application went to the background
    MatchOver,   ///< the tournament match has ended
};

/// The machine as autoplay sees it, after a frame.
struct MachineView {
    bool left = false;       ///< the machine has been left
    bool matchOver = false;  ///< tournament play whose match has ended
    /// A player could press spin now and start a spin: the machine is idle, the spin button
    /// enabled, the slot screen on top with no dialog open over it, no reel turning, no free spin
    /// owed, no win being shown.
    bool readyForPress = false;
    bool coversNextSpin = true;        ///< the coins cover the total bet
    const void* lastResult = nullptr;  ///< identity of the last evaluated spin
    bool lastHadFeature = false;       ///< it had 3 or more scatter or bonus symbols
    double lastWin = 0;                ///< what it paid
    double totalBet = 0;
};

class Autoplay {
  public:
    static constexpr int kUntilStopped = 0;
    /// Seconds a ready machine is left before the next press: after a losing and after a
    /// winning spin, in turbo and not.
    static constexpr float kPauseAfterLoss = 0.6f;
    static constexpr float kPauseAfterWin = 1.0f;
    static constexpr float kTurboPauseAfterLoss = 0.2f;
    static constexpr float kTurboPauseAfterWin = 0.5f;

    /// Starts a run of `spins` presses (kUntilStopped: no limit). The spin shown now is not
    /// judged again.
    void start(int spins, bool stopOnFeature, int stopOnWinMultiple, const void* currentResult);
    void stop(AutoplayStop reason);
    bool isRunning() const { return running_; }
    bool isUntilStopped() const { return spins_ == kUntilStopped; }
    /// Presses still to come (0 when until stopped).
    int spinsLeft() const { return spinsLeft_; }
    AutoplayStop lastStop() const { return lastStop_; }

    /// One frame of dt seconds: true when the spin button is to be pressed now.
    bool step(const MachineView& view, float dt, bool turbo);

  private:
    bool running_ = false;
    int spins_ = 0;
    int spinsLeft_ = 0;
    bool stopOnFeature_ = false;
    int stopOnWinMultiple_ = 0;
    const void* seenResult_ = nullptr;
    bool lastWon_ = false;
    float waited_ = 0;
    AutoplayStop lastStop_ = AutoplayStop::None;
};
