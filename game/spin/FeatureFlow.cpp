/*
 * Decides what follows each spin from the free spins owed and a few flags, and returns an answer
 * for the caller to carry out. A spin passes through refusal, spinStarted and evaluated, then
 * spinEnded picks the next step; while a bonus game is open, the feature's end waits for
 * bonusGameClosed. The order matters because later calls read flags set by earlier ones. Both end
 * calls rewrite featureOver_, so read it before the next one.
 */
#include "game/spin/FeatureFlow.h"

namespace spin {

SpinRefusal FeatureFlow::refusal(SpinState state, bool free, double coins, int totalBet) const {
    if (state == SpinState::Left) return SpinRefusal::Left;
    if (free) return SpinRefusal::None;
    // Owed free spins and a running feature are played out first, at the bet that won them.
    if (isFeatureRunning(state)) return SpinRefusal::FeatureRunning;
    // One spin at a time: a second wager would start before the first one is paid.
    if (state == SpinState::Spinning) return SpinRefusal::Spinning;
    // Coins equal to the total bet are enough: 100 cover a bet of 100, 99 do not.
    if (coins < static_cast<double>(totalBet)) return SpinRefusal::NotEnoughCoins;
    return SpinRefusal::None;
}

void FeatureFlow::spinStarted(bool free) {
    if (free) freeSpinsLeft_ -= 1;
    free_ = free;
}

SpinFeature FeatureFlow::evaluated(int scatterCount, int bonusCount) {
    scatterCount_ = scatterCount;
    bonusCount_ = bonusCount;
    const bool freeSpins = scatterCount >= kFeatureSymbolCount;
    const bool bonus = bonusCount >= kFeatureSymbolCount;
    // Set here but not cleared, so a free spin that wins nothing leaves the running feature on.
    if (freeSpins || bonus) featureWon_ = true;
    if (bonus) {
        feature_ = freeSpins ? SpinFeature::BonusGameThenFreeSpins : SpinFeature::BonusGame;
    } else {
        feature_ = freeSpins ? SpinFeature::FreeSpins : SpinFeature::None;
    }
    return feature_;
}

bool FeatureFlow::endFeature() {
    // The old flag is the answer, so a second call in a row returns false.
    const bool wasRunning = featureWon_;
    featureWon_ = false;
    return wasRunning;
}

SpinEnd FeatureFlow::spinEnded(bool matchOver) {
    featureOver_ = false;
    if (matchOver) freeSpinsLeft_ = 0;
    if (!free_) {
        // A bonus game that is opening ends the feature when it returns.
        if (bonusGameOpen_) return SpinEnd::Nothing;
        featureOver_ = endFeature();
        return SpinEnd::PaidSpinOver;
    }
    if (freeSpinsLeft_ >= 1) return SpinEnd::NextFreeSpin;
    if (!bonusGameOpen_) {
        endFeature();
        // True whatever endFeature returned, even if featureWon_ was already false.
        featureOver_ = true;
    }
    return SpinEnd::LastFreeSpinOver;
}

std::optional<int> FeatureFlow::winFreeSpins(int scatterCount, const MachineRules& rules,
                                             bool matchOver) {
    if (matchOver) {
        freeSpinsLeft_ = 0;
        return std::nullopt;
    }
    const int won = rules.freeSpinsFor(scatterCount);
    // Adds to what is owed, so a win during free spins extends them: 2 left and 10 won make 12.
    freeSpinsLeft_ += won;
    return won;
}

bool FeatureFlow::nextFreeSpinStarts(bool matchOver) {
    if (!matchOver) return true;
    freeSpinsLeft_ = 0;
    return false;
}

bool FeatureFlow::bonusGameOpened(bool opened, bool scattersToo, bool matchOver) {
    bonusGameOpen_ = opened;
    scattersAfterBonus_ = opened && scattersToo && !matchOver;
    return !scattersAfterBonus_;
}

AfterBonusGame FeatureFlow::bonusGameClosed(bool machineLeft, bool matchOver) {
    featureOver_ = false;
    if (!bonusGameOpen_ || machineLeft) return AfterBonusGame::Nothing;
    bonusGameOpen_ = false;
    // Copied before the reset, because the answer below depends on it.
    const bool scatters = scattersAfterBonus_;
    scattersAfterBonus_ = false;
    if (scatters) return matchOver ? AfterBonusGame::EndSpin : AfterBonusGame::PresentScatters;
    if (matchOver && freeSpinsLeft_ > 0) {
        freeSpinsLeft_ = 0;
        return AfterBonusGame::DropFreeSpinsAndEnd;
    }
    if (freeSpinsLeft_ > 0) return AfterBonusGame::NextFreeSpinWaits;
    featureOver_ = endFeature();
    return AfterBonusGame::FeatureOver;
}

void FeatureFlow::left() {
    featureWon_ = false;
    bonusGameOpen_ = false;
    scattersAfterBonus_ = false;
}

// free_ stays true after the last free spin, so the state test keeps an idle machine from counting
// as running.
bool FeatureFlow::isFeatureRunning(SpinState state) const {
    return featureWon_ || bonusGameOpen_ || freeSpinsLeft_ > 0 ||
           (free_ && state != SpinState::Idle && state != SpinState::Left);
}

bool FeatureFlow::controlsMayBeEnabled(SpinState state, bool matchOver) const {
    // Whatever uncovers the slot scene mid-spin finds the controls off until the reels stop.
    return state != SpinState::Left && state != SpinState::Spinning && !isFeatureRunning(state) &&
           !matchOver;
}

}  // namespace spin
