#pragma once
// The rules of a tournament match on the machine: its clock's length, the totals its booked spins
// and bonus games add to its score, and when it ends. When the clock runs out the match ends at
// once if the machine is at rest, otherwise once the running spin, or the feature it belongs to,
// is over; after that nothing more counts. Pure: the machine model runs the clock and shows the
// result.
//   match.begin(seconds);  match.bookSpin(win, totalBet);  if (match.timeRunsOut(atRest)) ...

namespace spin {

class MatchPlay {
  public:
    /// A match of `seconds` begins (again): nothing booked, the clock not run out.
    void begin(float seconds);
    float seconds() const { return seconds_; }

    /// The clock has run out: true when the match ends now (the machine at rest, nothing played
    /// out); otherwise it ends after the running spin or feature (endsNow).
    bool timeRunsOut(bool atRest);
    /// Whether the match ends now that a spin is booked or a feature is over.
    bool endsNow(bool featureRunning) const { return timeUp_ && !featureRunning; }
    /// The match ends: its totals are its score.
    void end();

    /// A booked spin adds its win and its total bet.
    void bookSpin(float win, float totalBet);
    /// A bonus game's coins add to the win; false (nothing added) once the match has ended or for
    /// no coins.
    bool addBonusGame(float coins);

    /// The clock has run out and the match waits for the running spin.
    bool isTimeUp() const { return timeUp_; }
    /// The clock has run out, or the match has ended and waits for a replay.
    bool isOver() const { return timeUp_ || ended_; }
    bool hasEnded() const { return ended_; }
    float winTotal() const { return winTotal_; }
    float betTotal() const { return betTotal_; }

  private:
    float seconds_ = 0;
    bool timeUp_ = false;
    bool ended_ = false;
    float winTotal_ = 0;
    float betTotal_ = 0;
};

}  // namespace spin
