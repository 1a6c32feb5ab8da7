#pragma once
// One paid spin played to its end as the game plays it: its own evaluation, the bonus game it
// starts, and every free spin it wins (retriggers included), whatever the random source.
//   PaidSpinPlay play = playPaidSpin(machine, [&] { return evaluate(draw()); },
//                                    [&](uint32_t bound) { return below(bound); });

#include <cstdint>
#include <utility>

#include "engine/base/Log.h"
#include "tools/par/lib/MachineMath.h"

namespace par {

/// What a paid spin came to, in units of the bet per line.
struct PaidSpinPlay {
    static constexpr uint64_t kLineHit = 1, kFreeSpins = 2, kBonusGame = 4, kScatters = 8;
    double total = 0;              ///< the paid spin's return with its free spins and bonus games
    uint64_t flags = 0;            ///< of the paid spin itself
    uint64_t freeSpinsPlayed = 0;  ///< free spins it led to
    bool hit() const { return (flags & (kLineHit | kScatters | kBonusGame)) != 0; }
};

// A chain of free spins longer than this is cut short: it can only come from data that make free
// spins (almost) never end, which the exact report refuses anyway.
inline constexpr uint64_t kMaxFreeSpinsPerPaidSpin = 10'000'000;

/// The win of a bonus game with the given bonus count: count - 1 of the nine scores, drawn without
/// repetition with below(n), uniform in [0, n).
template <typename Below>
double playBonusGame(const MachineMath& machine, int bonusCount, Below&& below) {
    int picks = bonusCount - 1;
    if (picks > kBonusCells) picks = kBonusCells;
    std::array<double, kBonusCells> cells = machine.bonusScores;
    double win = 0;
    for (int pick = 0; pick < picks; ++pick) {
        const uint32_t chosen = pick + below(static_cast<uint32_t>(kBonusCells - pick));
        std::swap(cells[pick], cells[chosen]);
        win += cells[pick];
    }
    return win;
}

/// spinOnce() plays one spin (stops drawn, window evaluated) and returns its SpinOutcome.
template <typename SpinOnce, typename Below>
PaidSpinPlay playPaidSpin(const MachineMath& machine, SpinOnce&& spinOnce, Below&& below) {
    PaidSpinPlay play;
    uint64_t pending = 0;
    bool paid = true;
    do {
        const SpinOutcome spin = spinOnce();
        play.total += spin.linePay;
        if (spin.startsBonusGame()) play.total += playBonusGame(machine, spin.bonusCount, below);
        if (spin.startsFreeSpins())
            pending += static_cast<uint64_t>(machine.freeSpinsFor(spin.scatterCount));
        if (paid) {
            play.flags = (spin.linePay > 0 ? PaidSpinPlay::kLineHit : 0) |
                         (spin.startsFreeSpins() ? PaidSpinPlay::kFreeSpins : 0) |
                         (spin.startsBonusGame() ? PaidSpinPlay::kBonusGame : 0) |
                         (spin.scatterCount >= kFeatureSymbolCount ? PaidSpinPlay::kScatters : 0);
            paid = false;
        } else {
            --pending;
            ++play.freeSpinsPlayed;
        }
        if (play.freeSpinsPlayed >= kMaxFreeSpinsPerPaidSpin && pending > 0) {
            engine::log("luckburrow-par: a free-spin chain passed %llu spins; cut short",
                        static_cast<unsigned long long>(kMaxFreeSpinsPerPaidSpin));
            pending = 0;
        }
    } while (pending > 0);
    return play;
}

}  // namespace par
