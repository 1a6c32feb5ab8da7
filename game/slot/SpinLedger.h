#pragma once
// SpinLedger: the commits of a spin in normal play, each one store transaction on the host.
//   takeWager  the bet (0 for a free spin) and the spin's record: its stops and what they pay
//   book       the win and the booster the spin used, with what the spin still owes (free spins,
//              a bonus game); the record goes when nothing is owed
//   payBonus   a bonus game's pay, with the record of what is still owed after it
// settleUnfinishedSpin pays a record left by a process that ended mid-spin, once, at start-up.

#include <cstdint>
#include <optional>

#include "game/spin/SpinRecord.h"

namespace SpinLedger {

/// The key of the record in the host's store.
inline constexpr char kRecordKey[] = "slot-spin";

void takeWager(int64_t totalBet, const spin::SpinRecord& record);
/// booster: the BoosterType used up (0: none).
void book(int64_t coins, int booster, const spin::SpinRecord& owed);
void payBonus(int64_t coins, const spin::SpinRecord& owed);
/// The record kept, when there is a sound one (a damaged one is logged and dropped).
std::optional<spin::SpinRecord> kept();

}  // namespace SpinLedger

/// At start-up, before any scene: a spin the last process left unfinished is paid with its owed
/// free spins and bonus games, once, with one log line. Nothing when there is none.
void settleUnfinishedSpin();
