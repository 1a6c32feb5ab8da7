/*
 * Keeps a tournament match's totals and clock flags; end() leaves the totals in place to be read
 * as the score, and begin() zeroes them.
 */
#include "game/spin/MatchPlay.h"

namespace spin {

void MatchPlay::begin(float seconds) {
    seconds_ = seconds;
    clockStarted_ = false;
    timeUp_ = false;
    ended_ = false;
    winTotal_ = 0;
    betTotal_ = 0;
}

bool MatchPlay::spinStarts() {
    if (clockStarted_) return false;
    clockStarted_ = true;
    return true;
}

bool MatchPlay::timeRunsOut(bool atRest) {
    timeUp_ = true;
    return atRest;
}

void MatchPlay::end() {
    timeUp_ = false;
    ended_ = true;
}

MatchCount MatchPlay::bookSpin(int64_t win, int64_t totalBet) {
    winTotal_ += win;
    betTotal_ += totalBet;
    return {win, totalBet};
}

MatchCount MatchPlay::addBonusGame(int64_t coins) {
    // Coins still count after the clock has run out, because ended_ is set by end(), not by
    // timeRunsOut().
    if (coins <= 0 || ended_) return {};
    winTotal_ += coins;
    return {coins, 0};
}

}  // namespace spin
