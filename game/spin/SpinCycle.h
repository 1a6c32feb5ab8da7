#pragma once
// The spin cycle's states as one enum, with the moves between them in one table, and the events
// a spin sends out. The machine model moves the cycle; whoever shows the spin (sounds, the reels'
// sprites, the win presentation, a counter in a test) listens to its events.
//
//   Idle -> Spinning          a wager is taken
//   Spinning -> ShowingResult the last reel stopped with something to show
//   Spinning -> Idle          a paid spin is evaluated; the last free spin had nothing to show
//   Spinning -> Spinning      a free spin with nothing to show, the next one starting
//   ShowingResult -> Spinning the next free spin starts
//   ShowingResult -> Idle     a paid spin's presentation is under way; the last free spin ended
//   any -> Left               the player leaves the machine; nothing leaves Left

#include <cstdint>
#include <functional>
#include <vector>

namespace spin {

/// The values are fixed: the model's public ReelvaneState names the same four.
enum class SpinState : int { Idle = 0, Spinning = 1, ShowingResult = 2, Left = 3 };

/// What a spin sends out, in the order it happens; value says how much where it says anything.
enum class SpinEvent : int {
    SpinStarted,   ///< the wager is taken and the stops drawn (value: 1 for a free spin)
    ReelStopped,   ///< value: the reel, 0 ... 4
    WinBooked,     ///< value: the coins booked (0 for a losing spin)
    FreeSpinsWon,  ///< value: the free spins won
    BonusOpened,   ///< value: the picks of the bonus game
    FeatureEnded,  ///< free spins or a bonus game are over; the controls come back
};

/// Whether the table above allows the move.
bool mayMove(SpinState from, SpinState to);

class SpinCycle {
  public:
    using Listener = std::function<void(SpinEvent event, int64_t value)>;

    SpinState state() const { return state_; }
    /// Moves to a state the table allows and returns true; a move it refuses is a programming
    /// error, logged with both states and ignored.
    bool moveTo(SpinState to);

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void send(SpinEvent event, int64_t value = 0) const;

  private:
    SpinState state_ = SpinState::Idle;
    std::vector<Listener> listeners_;
};

}  // namespace spin
