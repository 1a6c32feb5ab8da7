#pragma once
// The XML property lists the game reads, written with an XML writer so that every name is
// escaped as it must be.

#include <cstdint>
#include <string>

#include "server/src/Store.h"

namespace scores {

/// The leaderboard reply: "RankData" with "UserData", "RemainTime", "PrizePool", "RankingList".
std::string rankReply(const Board& board, int64_t remainTime);
/// The public leaderboard of GET /api/board: {"remainTime", "pool", "rows": [{"rank", "name",
/// "score", "prize"}]}, best first.
std::string boardJson(const Board& board, int64_t remainTime);
/// The prize reply: "UserData" with "UserBonus", or an empty "UserData" when there is no prize.
std::string prizeReply(int64_t prize);

}  // namespace scores
