#pragma once
// The record of a spin in flight: what a spin whose wager has been taken still owes the player.
// It is kept with the wager in one commit and replaced with the win in one commit, so that a
// process killed at any moment leaves either the record (paid at the next start, once) or its
// payment, never both and never neither.
//   at the wager:  the stops, the win they pay, the booster they use, the free spins and the
//                  bonus game they win (booked = false)
//   at the booking: only what is still owed, free spins and bonus games (booked = true)
// Free spins owed at a restart are played out on the outcome stream; a bonus game owed is played
// as a player picking at random would (its picks drawn from the outcome stream).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/spin/MachineRules.h"
#include "game/spin/OutcomeStream.h"

namespace spin {

struct SpinRecord {
    int slotId = 0;
    int bet = 0;          ///< bet per line
    int activeLines = 0;  ///< lines 1 ... activeLines pay
    bool booked = false;  ///< the spin's own win is booked; only what it owes is left
    Stops stops{};
    int64_t win = 0;              ///< coins the spin pays, booster included (before booking)
    int booster = 0;              ///< the booster the spin uses up (0: none; before booking)
    int freeSpinsWon = 0;         ///< free spins the spin wins (before booking)
    int freeSpinsOwed = 0;        ///< free spins won earlier and not yet started
    std::vector<int> bonusPicks;  ///< the bonus games owed, by their picks

    /// The record of a spin whose wager is taken: its stops, what they pay on activeLines at bet
    /// with the booster's multiplier (booster 0: none), the free spins and the bonus game they
    /// win; owedBefore is what was owed already (free spins left, bonus games not played).
    static SpinRecord atWager(const MachineRules& rules, const Stops& stops, int slotId, int bet,
                              int activeLines, int booster, int multiplier,
                              const SpinRecord& owedBefore);
    /// What is still owed once the spin's win is booked, with freeSpinsLeft free spins to come
    /// besides the ones this spin won.
    SpinRecord afterBooking(int freeSpinsLeft) const;
    /// What is still owed once the first bonus game owed has paid.
    SpinRecord afterBonusGame() const;

    /// Something is still to be paid or played.
    bool owesSomething() const { return !booked || freeSpinsOwed > 0 || !bonusPicks.empty(); }
    /// One line of text ("spin1 ..."); decode reads it back.
    std::string encode() const;
    /// nullopt for text that is not a record (a damaged store).
    static std::optional<SpinRecord> decode(const std::string& text);
    bool operator==(const SpinRecord&) const = default;
};

/// What paying an unfinished record came to.
struct Settlement {
    int64_t coins = 0;
    int booster = 0;     ///< the booster used up by the spin (0: none)
    int freeSpins = 0;   ///< free spins played out
    int bonusGames = 0;  ///< bonus games played out
};

/// The most free spins one settlement plays (a strip of scatters retriggers for ever).
inline constexpr int kMaxSettledFreeSpins = 10000;

/// Pays a record: its own win when not booked, then its free spins (each drawn from outcomes,
/// paying without a booster, winning more free spins and bonus games as a spin does), then its
/// bonus games (picks distinct cells of the nine scores, times the bet).
Settlement settle(const SpinRecord& record, const MachineRules& rules, OutcomeStream& outcomes);

}  // namespace spin
