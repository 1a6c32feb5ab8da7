#pragma once
// The play choices the player makes on the slot screen and keeps between visits: turbo and the
// autoplay panel's last choices. They live in the key-value store beside the sound switches.

struct PlayChoices {
    /// 0 is "until stopped".
    static constexpr int kUntilStopped = 0;
    static constexpr int kSpinChoices[] = {10, 25, 50, 100, kUntilStopped};
    /// Stop when a single win is at least this many total bets (0: never).
    static constexpr int kWinMultipleChoices[] = {0, 10, 25, 50, 100};

    bool turbo = false;
    int autoplaySpins = 10;
    bool stopOnFeature = true;
    int stopOnWinMultiple = 0;

    /// The stored choices; a stored value that is none of the choices falls back to its default.
    static PlayChoices load();
    /// Stores and flushes them.
    void save() const;
};
