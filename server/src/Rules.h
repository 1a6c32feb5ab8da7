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
