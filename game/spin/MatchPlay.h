#pragma once
// The rules of a tournament match on the machine: its clock's length, when the clock starts, the
// totals its booked spins and bonus games add to its score, and when it ends. The clock starts
// with the match's first spin. When it runs out the match ends at once if the machine is at rest,
// otherwise once the running spin, or the feature it belongs to, is over; after that nothing more
// counts. Totals are whole coins. Pure: the machine model runs the clock, adds what counted to
// the player's lifetime match totals and shows the result.
//   match.begin(seconds);  if (match.spinStarts()) clock.run();
//   spin::MatchCount counted = match.bookSpin(win, totalBet);  if (match.timeRunsOut(atRest)) ...

#include <cstdint>

namespace spin {

/// What a booked spin or bonus game added to the match's score: the same goes into the player's
/// lifetime match totals. Nothing once the match has ended.
struct MatchCount {
    int64_t win = 0;
    int64_t bet = 0;
};

class MatchPlay {
  public:
    /// A match of `seconds` begins (again): nothing booked, the clock neither started nor run out.
    void begin(float seconds);
    float seconds() const { return seconds_; }

    /// A spin of the match starts: true for the first, whose start starts the clock.
    bool spinStarts();
    /// The clock has been started (by the first spin, or set so).
    bool clockStarted() const { return clockStarted_; }
    void setClockStarted(bool started) { clockStarted_ = started; }

    /// The clock has run out: true when the match ends now (the machine at rest, nothing played
    /// out); otherwise it ends after the running spin or feature (endsNow).
    bool timeRunsOut(bool atRest);
    /// Whether the match ends now that a spin is booked or a feature is over.
    bool endsNow(bool featureRunning) const { return timeUp_ && !featureRunning; }
    /// The match ends: its totals are its score.
    void end();

    /// A booked spin adds its win and its total bet.
    MatchCount bookSpin(int64_t win, int64_t totalBet);
    /// A bonus game's coins add to the win; nothing is added once the match has ended, nor for no
    /// coins.
    MatchCount addBonusGame(int64_t coins);

    /// The clock has run out and the match waits for the running spin.
    bool isTimeUp() const { return timeUp_; }
    /// The clock has run out, or the match has ended and waits for a replay.
    bool isOver() const { return timeUp_ || ended_; }
    bool hasEnded() const { return ended_; }
    int64_t winTotal() const { return winTotal_; }
    int64_t betTotal() const { return betTotal_; }

  private:
    float seconds_ = 0;
    bool clockStarted_ = false;
    bool timeUp_ = false;
    bool ended_ = false;
    int64_t winTotal_ = 0;
    int64_t betTotal_ = 0;
};

}  // namespace spin
