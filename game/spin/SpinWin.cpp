#include "game/spin/SpinWin.h"

#include <cmath>

namespace spin {

namespace {

// Far below any real fraction of a payout (payouts have a few decimals), far above what the
// binary sum of twenty of them can be off by.
constexpr double kRelativeSlack = 1e-9;

}  // namespace

SpinWin spinWin(double linePay, int bet, int multiplier) {
    SpinWin won;
    // In double precision: a float holds whole coins only up to 2^24 and drops some of a large
    // bet's win with a booster.
    won.pay = linePay * static_cast<double>(bet) * static_cast<double>(multiplier);
    if (!(won.pay > 0)) {
        won.pay = 0;
        return won;
    }
    const double whole = std::floor(won.pay + won.pay * kRelativeSlack);
    if (whole >= static_cast<double>(kMaxSpinCoins)) {
        won.coins = kMaxSpinCoins;
    } else {
        won.coins = static_cast<int64_t>(whole);
    }
    return won;
}

}  // namespace spin
