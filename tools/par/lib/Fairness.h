#pragma once
// The fairness run: paid spins drawn through the game's own outcome stream, with the evidence a
// testing lab asks for: per reel the uniformity, serial correlation and runs of the stops drawn
// (every spin's, free spins included, in the order drawn), the independence of every pair of
// reels, and the distribution of wins a player meets.
//   FairnessReport report = runFairness(machine, 1'000'000, gameOutcomes(machine, seed), 8);

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/spin/StopDrawing.h"
#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/Statistics.h"

namespace par {

/// Where a fairness run's outcomes come from: the five stops of each spin and the bonus game's
/// picks. A run makes one for each chunk of spins, each with a random sequence of its own.
class OutcomeSource {
  public:
    virtual ~OutcomeSource() = default;
    virtual spin::Stops drawStops() = 0;
    /// Uniform in [0, bound).
    virtual uint32_t uniform(uint32_t bound) = 0;
};
using OutcomeSources = std::function<std::unique_ptr<OutcomeSource>(uint64_t chunk)>;

/// The game's outcome stream: on the seeded generator a seeded game plays on (seeded from seed
/// and the chunk), or without a seed on the system's generator, as the game plays.
OutcomeSources gameOutcomes(const MachineMath& machine, std::optional<uint64_t> seed);
/// What gameOutcomes draws from, in words.
std::string gameOutcomesName(std::optional<uint64_t> seed);

/// Paid spins per chunk, and per point of the return's convergence.
inline constexpr uint64_t kFairnessChunk = 1 << 14;
inline constexpr uint64_t kConvergenceBlock = 1 << 10;

struct ReelFairness {
    std::vector<uint64_t> counts;  ///< stops drawn, by stop
    TestResult uniformity;         ///< chi-square against equal counts
    double serialR = 0;            ///< lag-1 correlation of consecutive stops
    TestResult serial;
    uint64_t runs = 0;  ///< runs of low (below half the strip) and high stops
    double expectedRuns = 0;
    TestResult runsTest;
};

struct PairFairness {
    int first = 0, second = 0;  ///< reels, 0-based
    TestResult independence;
};

/// Win sizes of a paid spin (its free spins and bonus games included), in total bets.
inline constexpr int kWinSizes = 6;
inline constexpr std::array<const char*, kWinSizes> kWinSizeNames = {
    "none", "under 1x", "1-5x", "5-15x", "15-40x", "40x and over"};
/// The lower bounds of the sizes after "none" (a win of 0 is "none").
inline constexpr std::array<double, kWinSizes> kWinSizeFrom = {0, 0, 1, 5, 15, 40};
int winSizeOf(double totalBets);

struct ConvergencePoint {
    uint64_t spins = 0;
    double rtp = 0;  ///< the return of the first `spins` paid spins
};

struct FairnessReport {
    uint64_t spins = 0;       ///< paid spins
    uint64_t spinsDrawn = 0;  ///< every spin's stops, free spins included
    std::array<ReelFairness, kReelCount> reels;
    std::vector<PairFairness> pairs;  ///< every pair of reels, (1, 2), (1, 3) ... (4, 5)

    double rtp = 0, ci99Low = 0, ci99High = 0;  ///< per unit of total bet
    double sd = 0;                              ///< of a paid spin's return, in total bets
    uint64_t hits = 0, freeSpinTriggers = 0, bonusTriggers = 0;
    std::array<uint64_t, kWinSizes> winSizes{};
    double largestWin = 0;  ///< in total bets
    uint64_t largestWinSpins = 0;
    /// Paid spins from one trigger to the next, on average; 0 below two triggers.
    double meanSpinsBetweenFreeSpins = 0, meanSpinsBetweenBonusGames = 0;
    std::vector<ConvergencePoint> convergence;  ///< after every kConvergenceBlock paid spins

    double seconds = 0;
    double spinsPerSecond = 0;

    /// Every test's p-value: the reels' three each, then the pairs'.
    std::vector<double> pValues() const;
};

/// `spins` paid spins in chunks of kFairnessChunk on up to `threads` threads; the figures depend
/// on the sources alone, not on the number of threads.
FairnessReport runFairness(const MachineMath& machine, uint64_t spins,
                           const OutcomeSources& sources, unsigned threads);

}  // namespace par
