#include "game/spin/MatchPlay.h"

namespace spin {

void MatchPlay::begin(float seconds) {
    seconds_ = seconds;
    timeUp_ = false;
    ended_ = false;
    winTotal_ = 0;
    betTotal_ = 0;
}

bool MatchPlay::timeRunsOut(bool atRest) {
    timeUp_ = true;
    return atRest;
}

void MatchPlay::end() {
    timeUp_ = false;
    ended_ = true;
}

void MatchPlay::bookSpin(float win, float totalBet) {
    winTotal_ += win;
    betTotal_ += totalBet;
}

bool MatchPlay::addBonusGame(float coins) {
    if (coins <= 0 || ended_) return false;
    winTotal_ += coins;
    return true;
}

}  // namespace spin
