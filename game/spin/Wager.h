#pragma once
// What taking a spin's wager does to the player: a paid spin costs its total bet in coins, a free
// spin costs nothing, and both earn the total bet as experience. Pure: the model carries it out.
//   spin::Wager wager = spin::wagerFor(free, totalBet);
//   player pays wager.coins, gains wager.experience

#include <cstdint>

namespace spin {

struct Wager {
    int64_t coins = 0;       ///< coins taken
    int64_t experience = 0;  ///< experience added
};

/// The wager of a spin (free or paid) at totalBet coins; a negative total bet takes nothing.
constexpr Wager wagerFor(bool free, int totalBet) {
    const int64_t bet = totalBet > 0 ? totalBet : 0;
    return {free ? 0 : bet, bet};
}

}  // namespace spin
