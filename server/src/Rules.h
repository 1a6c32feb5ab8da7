#pragma once
// The tournament's own rules: the service's UTC day, the prize pool (a floor plus a share of the
// day's bets) and the shares of it the top ranks win. Everything here is plain arithmetic, the
// same for every storage backend.

#include <array>
#include <cstdint>

namespace scores {

namespace rules {

/// The pool's floor, in coins, paid out even on a quiet day.
inline constexpr int64_t kPoolFloor = 20000;
/// The pool's share of the day's total bets, in percent.
inline constexpr int64_t kPoolBetPercent = 10;
/// The share of the pool each rank wins, in percent, rank 1 first; later ranks win nothing.
inline constexpr std::array<int64_t, 10> kRankSharePercent = {25, 15, 12, 10, 8, 7, 6, 6, 6, 5};
/// Rows of the leaderboard reply.
inline constexpr int kTopRows = 50;
/// How long a day's data is kept after the day ends, for late settlement and inspection.
inline constexpr int64_t kDayKeepSeconds = 7 * 24 * 3600;
/// How long past its end a day stays open before it is settled, so that instances whose clocks
/// are a little apart all book a match played before midnight into the same day.
inline constexpr int64_t kSettleGraceSeconds = 60;
/// How long an unclaimed prize waits for its player.
inline constexpr int64_t kPrizeKeepSeconds = 30 * 24 * 3600;

inline constexpr int64_t kSecondsPerDay = 24 * 3600;

// What one tournament match can produce, from the match's own data (its pay table, bet list,
// line count, bonus game and length) and the game's boosters. A report outside these bounds is
// not a match the game played.

/// The largest payout of one line, in bets per line: five wilds.
inline constexpr int64_t kTopLinePay = 2000;
/// The largest booster's multiplier.
inline constexpr int64_t kTopBooster = 10;
/// The bonus game's best possible picks, in bets per line: four picks (five bonus symbols on a
/// line) of the four best scores 100, 50, 40 and 30.
inline constexpr int64_t kTopBonusGamePay = 220;
/// The largest win of one spin per coin of its total bet: one line at a time pays the most per
/// coin, with the largest booster on both the line and the bonus game that may follow.
inline constexpr int64_t kTopWinPerBetCoin = (kTopLinePay + kTopBonusGamePay) * kTopBooster;
/// The largest total bet of one spin: 25 coins a line on 20 lines.
inline constexpr int64_t kTopSpinBet = 25 * 20;
/// The most spins one match can hold: its 180 seconds at the quickest spin (0.3 s), and up to 200
/// free spins still owed at time-up played out after it.
inline constexpr int64_t kTopMatchSpins = 180 * 10 / 3 + 200;
/// The largest total bet of one match.
inline constexpr int64_t kTopMatchBet = kTopSpinBet * kTopMatchSpins;

}  // namespace rules

/// Days since 1970-01-01 UTC of a Unix time.
inline int64_t dayOf(int64_t unixSeconds) {
    int64_t day = unixSeconds / rules::kSecondsPerDay;
    return unixSeconds % rules::kSecondsPerDay < 0 ? day - 1 : day;
}

/// The first day still open at Unix time `now`: every day before it ended at least the grace ago
/// and may be settled.
inline int64_t firstOpenDay(int64_t now) { return dayOf(now - rules::kSettleGraceSeconds); }

/// Seconds left in the UTC day of a Unix time (1 to 86400).
inline int64_t remainingSeconds(int64_t unixSeconds) {
    return (dayOf(unixSeconds) + 1) * rules::kSecondsPerDay - unixSeconds;
}

/// Whether a match with these totals can have been played: no win without a bet, no win beyond
/// what its bets can return, no more bets than the match's time can place.
inline bool possibleMatch(int64_t bet, int64_t win) {
    return bet >= 0 && win >= 0 && bet <= rules::kTopMatchBet &&
           win <= bet * rules::kTopWinPerBetCoin;
}

/// The prize pool for a day with these total bets.
inline int64_t prizePool(int64_t totalBets) {
    return rules::kPoolFloor + totalBets * rules::kPoolBetPercent / 100;
}

/// The prize of a rank (1-based) from a pool; 0 past the paid ranks.
inline int64_t rankPrize(int64_t pool, int64_t rank) {
    if (rank < 1 || rank > static_cast<int64_t>(rules::kRankSharePercent.size())) return 0;
    return pool * rules::kRankSharePercent[static_cast<size_t>(rank - 1)] / 100;
}

}  // namespace scores
