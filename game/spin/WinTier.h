#pragma once
// How large a booked win is, as a multiple of the spin's total bet (the win ratio r, in single
// precision after the booster), and what that calls for: 3, 6 or 10 flying coins, or the big-win
// banner above 3 total bets; the big-win sound from 2. Pure.
//   spin::WinTier tier = spin::winTier(winCoins, totalBet);

namespace spin {

struct WinTier {
    float ratio = 0;        ///< win ÷ total bet (the win itself without a total bet)
    int coins = 0;          ///< flying coins; 0 for no win or a big win
    bool bigWin = false;    ///< the big-win banner instead of coins
    bool bigSound = false;  ///< "BigWin.wav" rather than "SmallWin.wav"
};

/// The tier of a win of `win` coins on `totalBet`; a win of 0 or less calls for nothing.
constexpr WinTier winTier(float win, int totalBet) {
    WinTier tier;
    if (win <= 0) return tier;
    tier.ratio = totalBet > 0 ? win / static_cast<float>(totalBet) : win;
    tier.bigWin = tier.ratio > 3;
    tier.coins = tier.bigWin ? 0 : tier.ratio <= 0.5f ? 3 : tier.ratio <= 1 ? 6 : 10;
    tier.bigSound = tier.ratio >= 2;
    return tier;
}

}  // namespace spin
