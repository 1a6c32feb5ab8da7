#pragma once
// What a spin books: the kept lines' payouts (units of the bet per line, scatter and bonus lines
// included), times the bet per line, times the booster's multiplier, rounded down to whole coins.
// The one computation of a spin's win: the model books it, the record of a spin in flight keeps
// it, and paying an interrupted spin's free spins uses it again. Pure.
//   spin::SpinWin won = spin::spinWin(outcome.linePay, bet, multiplier);
//   player gets won.coins; spin::winTier(won.pay, totalBet) says how it is shown

#include <cstdint>

namespace spin {

/// The most coins one spin books (far above any machine's pay).
inline constexpr int64_t kMaxSpinCoins = 1'000'000'000'000'000;

struct SpinWin {
    double pay = 0;  ///< payouts × bet × multiplier, before rounding (the win ratio's numerator)
    int64_t coins = 0;  ///< the whole coins booked: pay rounded down, 0 ... kMaxSpinCoins
};

/// The win of a spin whose kept lines pay linePay payout units, at bet coins per line, with the
/// booster's multiplier (1 for none). Payouts are decimals: a sum that falls a hair below a whole
/// coin only because binary fractions cannot hold them (twenty lines of 0.35 at bet 100) books
/// that coin; anything else below a whole coin (2.5 coins) is rounded down.
SpinWin spinWin(double linePay, int bet, int multiplier);

}  // namespace spin
