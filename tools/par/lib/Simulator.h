#pragma once
// Monte Carlo play of a machine with the game's own evaluation: paid spins with every line
// active, each followed by the free spins and bonus games it wins.

#include <cstdint>
#include <vector>

#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/PaidSpinPlay.h"

namespace par {

/// xoshiro256** seeded through splitmix64: fast, and the same sequence for the same seed.
class FastRandom {
  public:
    explicit FastRandom(uint64_t seed);
    uint64_t next();
    /// Uniform in [0, bound), without bias (bound > 0).
    uint32_t below(uint32_t bound);

  private:
    uint64_t s_[4]{};
};

class Simulator {
  public:
    Simulator(const MachineMath& machine, uint64_t seed);

    /// One paid spin and everything it wins, in units of the bet per line.
    double playPaidSpin();
    /// One spin's own evaluation (stops drawn, window read, lines evaluated).
    SpinOutcome spinOnce();
    /// The win of a bonus game with the given bonus count, picks drawn at random.
    double playBonusGame(int bonusCount);

    uint64_t freeSpinsPlayed() const { return freeSpinsPlayed_; }
    uint64_t lastPaidSpinFlags() const { return lastFlags_; }
    static constexpr uint64_t kLineHit = PaidSpinPlay::kLineHit,
                              kFreeSpins = PaidSpinPlay::kFreeSpins,
                              kBonusGame = PaidSpinPlay::kBonusGame,
                              kScatters = PaidSpinPlay::kScatters;

  private:
    const MachineMath& machine_;
    FastRandom random_;
    std::array<std::vector<std::array<int, kRowCount>>, kReelCount> columns_;
    uint64_t freeSpinsPlayed_ = 0;
    uint64_t lastFlags_ = 0;
};

struct SimulationReport {
    uint64_t spins = 0;
    double rtp = 0;  ///< per unit of total bet
    double ci99Low = 0;
    double ci99High = 0;
    double sd = 0;
    double hitFrequency = 0;
    double freeSpinsRate = 0;
    double bonusRate = 0;
    uint64_t freeSpinsPlayed = 0;
    double seconds = 0;
    double spinsPerSecond = 0;  ///< paid spins (their free spins included) per second
};

/// Paid spins per chunk of a simulation: each chunk has its own random sequence.
inline constexpr uint64_t kSimulationChunk = 1 << 16;
/// The random seed of one chunk of a run.
uint64_t chunkSeed(uint64_t seed, uint64_t chunk);

/// spins paid spins on up to `threads` threads, in fixed chunks each seeded from seed and its
/// index: the same figures for a seed whatever the number of threads.
SimulationReport simulate(const MachineMath& machine, uint64_t spins, uint64_t seed,
                          unsigned threads = 1);

}  // namespace par
