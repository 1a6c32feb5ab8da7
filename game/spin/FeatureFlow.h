#pragma once
// The rules of what follows a spin: whether a spin may start, the free spins left and how they
// chain, which feature a spin won and in what order the bonus game and free spins are played, and
// when a feature is over. Pure state and decisions: the machine model asks it and carries out the
// answer (sounds, banners, actions, the bonus scene), and says what happened (a spin started, was
// evaluated, the bonus game opened or closed).
//   flow.spinStarted(free);
//   flow.evaluated(scatterCount, bonusCount);  ... flow.spinEnded(matchOver) -> what comes next
// A match that is over (tournament play, its clock run out and its score booked) plays no more
// free spins: every decision takes `matchOver` and drops the free spins still owed.

#include <optional>

#include "game/spin/MachineRules.h"
#include "game/spin/SpinCycle.h"

namespace spin {

/// Why a spin request is refused (None: it may start).
enum class SpinRefusal {
    None,
    Left,            ///< the player has left the machine
    FeatureRunning,  ///< a paid spin while free spins or a feature are played out
    Spinning,        ///< a paid spin while the reels turn
    NotEnoughCoins,  ///< a paid spin the player's coins do not cover (the shop opens)
};

/// The features a spin won, in the order they are played.
enum class SpinFeature {
    None,
    FreeSpins,               ///< 3 or more scatters
    BonusGame,               ///< 3 or more bonus symbols on a played line
    BonusGameThenFreeSpins,  ///< both: the scatters' free spins after the bonus game
};

/// Whether the features include the bonus game.
constexpr bool playsBonusGame(SpinFeature feature) {
    return feature == SpinFeature::BonusGame || feature == SpinFeature::BonusGameThenFreeSpins;
}

/// What the end of a spin (nothing to present, or its presentation over) leads to.
enum class SpinEnd {
    Nothing,          ///< a paid spin whose bonus game is opening: its return decides
    PaidSpinOver,     ///< a paid spin is done (featureOver: the feature it won ends with it)
    NextFreeSpin,     ///< the next free spin follows after a short delay
    LastFreeSpinOver  ///< back to idle (featureOver unless the bonus game is open)
};

/// What the return from the bonus game leads to.
enum class AfterBonusGame {
    Nothing,              ///< no bonus game was open, or the machine has been left
    PresentScatters,      ///< the same spin's scatters now win their free spins
    EndSpin,              ///< the spin that opened it ends now (its scatters no longer play)
    DropFreeSpinsAndEnd,  ///< the free spin on its way is not played: the match is over
    NextFreeSpinWaits,    ///< the next free spin is already on its way
    FeatureOver,          ///< the feature ends (featureOver: one was running)
};

class FeatureFlow {
  public:
    /// Why a spin of that kind may not start in state with the player's coins and the total bet;
    /// SpinRefusal::None when it may. Free spins cost nothing.
    SpinRefusal refusal(SpinState state, bool free, double coins, int totalBet) const;
    /// A spin has started: a free one is taken from those left.
    void spinStarted(bool free);
    /// The spin's evaluation: the features it won (kept until the next evaluation).
    SpinFeature evaluated(int scatterCount, int bonusCount);
    /// The features the last evaluated spin won, its scatters (the free spins they win are
    /// counted when they are presented) and the picks of its bonus game.
    SpinFeature feature() const { return feature_; }
    int scatterCount() const { return scatterCount_; }
    int bonusGamePicks() const { return spin::bonusGamePicks(bonusCount_); }
    /// The spin (or its presentation) has ended: what follows.
    SpinEnd spinEnded(bool matchOver);
    /// Whether the last spinEnded or bonusGameClosed also ended the feature running.
    bool featureOver() const { return featureOver_; }
    /// Free spins won with scatterCount scatters, added to those left; nullopt once the match is
    /// over (none are played then, and those left are dropped).
    std::optional<int> winFreeSpins(int scatterCount, const MachineRules& rules, bool matchOver);
    /// Whether the delayed next free spin starts; false once the match is over (the free spins
    /// left are dropped).
    bool nextFreeSpinStarts(bool matchOver);
    /// The bonus game opened (or could not): whether the spin that opened it ends now. With its
    /// scatters still to play, it ends after the bonus game instead.
    bool bonusGameOpened(bool opened, bool scattersToo, bool matchOver);
    /// The slot scene is visible again after the bonus game.
    AfterBonusGame bonusGameClosed(bool machineLeft, bool matchOver);
    /// The match is over: free spins still owed are dropped.
    void dropFreeSpins() { freeSpinsLeft_ = 0; }
    /// The player left the machine: nothing is played out any more.
    void left();

    /// Free spins won and not yet started.
    int freeSpinsLeft() const { return freeSpinsLeft_; }
    void setFreeSpinsLeft(int count) { freeSpinsLeft_ = count; }
    /// The spin under way (or the last one) is a free spin.
    bool isFreeSpin() const { return free_; }
    /// A paid spin is back at idle as soon as its reels are evaluated (its presentation plays on
    /// with no reel turning); a free spin stays in play until its presentation ends.
    bool idlesOnceEvaluated() const { return !free_; }
    bool isBonusGameOpen() const { return bonusGameOpen_; }
    /// Free spins owed, a feature presented or the bonus game open: no paid spin, and bet, lines
    /// and booster stay as they are.
    bool isFeatureRunning(SpinState state) const;
    /// The controls may be enabled: no reel turns, nothing is played out, the match is not over.
    bool controlsMayBeEnabled(SpinState state, bool matchOver) const;
    /// The free spins of the spin under way are played at the bet that won them: whether the
    /// last evaluation won a feature that is still running.
    bool featureWon() const { return featureWon_; }

  private:
    /// Ends the feature: true when one was running.
    bool endFeature();

    int freeSpinsLeft_ = 0;
    bool free_ = false;
    SpinFeature feature_ = SpinFeature::None;
    int scatterCount_ = 0;
    int bonusCount_ = 0;
    bool featureWon_ = false;          ///< the last spin won free spins or the bonus game
    bool bonusGameOpen_ = false;       ///< the bonus game is open over the machine
    bool scattersAfterBonus_ = false;  ///< the bonus spin's scatters are played after it
    bool featureOver_ = false;         ///< the last end also ended the feature
};

}  // namespace spin
