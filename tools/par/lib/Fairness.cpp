/*
 * Plays paid spins in fixed chunks on a worker pool and turns what was drawn and won into the
 * figures and tests of one report. Each chunk asks for its own outcome source by chunk number, so
 * its draws do not depend on the thread that plays it. Whole-number counts go to the worker's
 * tallies, which may be merged in any order; floating sums go to the chunk's record and are added
 * in chunk order. The spins on either side of a chunk boundary are paired after the pool has
 * finished, and then the statistics are computed.
 */
#include "tools/par/lib/Fairness.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Random.h"
#include "game/spin/OutcomeStream.h"
#include "tools/par/lib/PaidSpinPlay.h"
#include "tools/par/lib/Parallel.h"
#include "tools/par/lib/Simulator.h"

namespace par {

namespace {

// Pairs of reels with a < b: five reels give 5 * 4 / 2 = 10. A pair's number is its place in the
// nested a, b loops, so those loops must keep one order wherever pairs are filled or read.
constexpr int kPairs = kReelCount * (kReelCount - 1) / 2;

class GameOutcomeSource final : public OutcomeSource {
  public:
    // Keeps its own copy of the lengths. A null random is passed on to the stream as it is.
    GameOutcomeSource(const spin::StripLengths& lengths,
                      std::shared_ptr<engine::RandomSource> random)
        : lengths_(lengths) {
        stream_.setSource(std::move(random));
    }
    spin::Stops drawStops() override { return stream_.drawStops(lengths_); }
    uint32_t uniform(uint32_t bound) override { return stream_.uniform(bound); }

  private:
    spin::OutcomeStream stream_;
    spin::StripLengths lengths_;
};

// What every worker counts, in whole numbers: added up in any order, the same totals. Each
// worker's on cache lines of its own.
struct alignas(64) Tallies {
    std::array<std::vector<uint64_t>, kReelCount> counts;
    // One flat table per pair: the stop of the first reel picks the row, the stop of the second
    // the column.
    std::array<std::vector<uint64_t>, kPairs> joint;
    // For each reel: the stops added up, their squares, the products of consecutive stops, how
    // many stops were low, and how often low and high alternated.
    std::array<uint64_t, kReelCount> sum{}, square{}, lagged{}, low{}, changes{};
    uint64_t spinsDrawn = 0, hits = 0, freeSpins = 0, bonusGames = 0;
    std::array<uint64_t, kWinSizes> sizes{};
    // Below a total of 0, so a first spin that wins nothing still sets the largest win and its
    // count.
    double largest = -1;  // units of the bet per line
    uint64_t largestSpins = 0;
    // The starting values leave min and max unchanged, so a worker that met no trigger does not
    // disturb the merged first and last spin.
    uint64_t firstFreeSpins = UINT64_MAX, lastFreeSpins = 0;
    uint64_t firstBonus = UINT64_MAX, lastBonus = 0;

    // Sizes the tables from the strips; add() relies on both sides having been built for the same
    // machine.
    explicit Tallies(const MachineMath& machine) {
        int pair = 0;
        for (int a = 0; a < kReelCount; ++a) {
            counts[a].assign(machine.strips[a].size(), 0);
            for (int b = a + 1; b < kReelCount; ++b)
                joint[pair++].assign(machine.strips[a].size() * machine.strips[b].size(), 0);
        }
    }
    void add(const Tallies& other) {
        for (int reel = 0; reel < kReelCount; ++reel) {
            for (size_t i = 0; i < counts[reel].size(); ++i)
                counts[reel][i] += other.counts[reel][i];
            sum[reel] += other.sum[reel];
            square[reel] += other.square[reel];
            lagged[reel] += other.lagged[reel];
            low[reel] += other.low[reel];
            changes[reel] += other.changes[reel];
        }
        for (int pair = 0; pair < kPairs; ++pair)
            for (size_t i = 0; i < joint[pair].size(); ++i) joint[pair][i] += other.joint[pair][i];
        spinsDrawn += other.spinsDrawn;
        hits += other.hits;
        freeSpins += other.freeSpins;
        bonusGames += other.bonusGames;
        for (int size = 0; size < kWinSizes; ++size) sizes[size] += other.sizes[size];
        // The count belongs to the largest win alone: a larger win replaces it, an equal one adds
        // to it. Workers with 2 and 3 spins at the same largest win merge to 5.
        if (other.largest > largest) {
            largest = other.largest;
            largestSpins = other.largestSpins;
        } else if (other.largest == largest) {
            largestSpins += other.largestSpins;
        }
        firstFreeSpins = std::min(firstFreeSpins, other.firstFreeSpins);
        lastFreeSpins = std::max(lastFreeSpins, other.lastFreeSpins);
        firstBonus = std::min(firstBonus, other.firstBonus);
        lastBonus = std::max(lastBonus, other.lastBonus);
    }
};

// A chunk's sums of wins (added in chunk order) and its first and last stops, which join it to
// its neighbours in the serial and runs tests.
struct alignas(64) ChunkRecord {
    double sum = 0, square = 0;
    spin::Stops first{}, last{};
    bool drawn = false;
};

// Average distance between triggers, from the first and last alone because the gaps between add up
// to last - first. Spins 100 to 700 with 4 triggers give 600 / 3 = 200. Below two triggers there
// is no gap, and first may still hold its starting value.
double meanGap(uint64_t first, uint64_t last, uint64_t count) {
    return count >= 2 ? static_cast<double>(last - first) / static_cast<double>(count - 1) : 0.0;
}

}  // namespace

// The returned function holds copies of the lengths and the seed. Each call builds a new source,
// and with a seed a new generator too, so workers can call it at the same time without sharing
// generator state.
OutcomeSources gameOutcomes(const MachineMath& machine, std::optional<uint64_t> seed) {
    const spin::StripLengths lengths = spin::lengthsOf(machine.strips);
    return [lengths, seed](uint64_t chunk) -> std::unique_ptr<OutcomeSource> {
        std::shared_ptr<engine::RandomSource> random;  // none: the system's generator
        if (seed) random = std::make_shared<engine::SeededRandomSource>(chunkSeed(*seed, chunk));
        return std::make_unique<GameOutcomeSource>(lengths, std::move(random));
    };
}

std::string gameOutcomesName(std::optional<uint64_t> seed) {
    return seed ? "the game's outcome stream on its seeded generator, seed " +
                      std::to_string(*seed) + " (one stream per chunk of " +
                      std::to_string(kFairnessChunk) + " paid spins)"
                : "the game's outcome stream on the system's generator (arc4random)";
}

// Lower bounds are inclusive: 0.5 stays at size 1, while exactly 5 passes the bounds 1 and 5 and
// stops before 15, giving size 3. The check on size + 1 keeps the last size open-ended.
int winSizeOf(double totalBets) {
    if (totalBets <= 0) return 0;
    int size = 1;
    while (size + 1 < kWinSizes && totalBets >= kWinSizeFrom[size + 1]) ++size;
    return size;
}

std::vector<double> FairnessReport::pValues() const {
    std::vector<double> values;
    for (const ReelFairness& reel : reels)
        for (const TestResult* test : {&reel.uniformity, &reel.serial, &reel.runsTest})
            values.push_back(test->pValue);
    for (const PairFairness& pair : pairs) values.push_back(pair.independence.pValue);
    return values;
}

FairnessReport runFairness(const MachineMath& machine, uint64_t spins,
                           const OutcomeSources& sources, unsigned threads) {
    const auto started = std::chrono::steady_clock::now();
    // The visible symbols for every stop, looked up once here so that a spin only indexes them.
    // Workers read them without a lock because nothing changes them after this loop.
    std::array<std::vector<std::array<int, kRowCount>>, kReelCount> columns;
    std::array<int, kReelCount> half{}, length{};
    for (int reel = 0; reel < kReelCount; ++reel) {
        length[reel] = static_cast<int>(machine.strips[reel].size());
        // Stops below half count as low. An odd strip has one more high stop than low: length 21
        // gives 10 low and 11 high.
        half[reel] = length[reel] / 2;
        for (int stop = 0; stop < length[reel]; ++stop)
            columns[reel].push_back(machine.column(reel, stop));
    }
    // Rounded up, so a last short chunk is played too: 20,000 spins make 2 chunks, of 16,384 and
    // 3,616. The blocks below round the same way, to 20.
    const uint64_t chunkCount = (spins + kFairnessChunk - 1) / kFairnessChunk;
    std::vector<ChunkRecord> chunks(chunkCount);
    std::vector<double> blocks((spins + kConvergenceBlock - 1) / kConvergenceBlock);
    // At least one worker, even for 0 threads or 0 spins, and no more workers than chunks.
    WorkerPool pool(static_cast<unsigned>(
        std::min<uint64_t>(std::max(1u, threads), std::max<uint64_t>(1, chunkCount))));
    std::vector<Tallies> tallies(pool.workers(), Tallies(machine));

    // A worker number is never in two jobs at once, so the worker's tallies need no lock. Nothing
    // about a chunk may depend on the worker, or the figures would change with the number of
    // threads.
    pool.run(chunkCount, [&](size_t index, unsigned worker) {
        Tallies& t = tallies[worker];
        const std::unique_ptr<OutcomeSource> source = sources(index);
        ChunkRecord record;
        spin::Stops previous{};
        // Draws and counts one spin, paid or free, and returns its evaluation. The stops are
        // tallied here and not in the loop below, so that free spins enter the tests as well.
        auto spinOnce = [&] {
            const spin::Stops stops = source->drawStops();
            int window[kRowCount][kReelCount];
            for (int reel = 0; reel < kReelCount; ++reel) {
                const uint64_t stop = static_cast<uint64_t>(stops[reel]);
                ++t.counts[reel][stop];
                t.sum[reel] += stop;
                t.square[reel] += stop * stop;
                const bool low = stops[reel] < half[reel];
                t.low[reel] += low;
                // The first spin of a chunk has no predecessor here; its pairing with the previous
                // chunk's last spin is added after the pool has finished.
                if (record.drawn) {
                    t.lagged[reel] += stop * static_cast<uint64_t>(previous[reel]);
                    t.changes[reel] += low != (previous[reel] < half[reel]);
                }
                const auto& column = columns[reel][stop];
                window[0][reel] = column[0];
                window[1][reel] = column[1];
                window[2][reel] = column[2];
            }
            // Row times row length plus column: stops 3 and 7, with 22 stops on the second reel,
            // count in cell 3 * 22 + 7 = 73.
            int pair = 0;
            for (int a = 0; a < kReelCount; ++a)
                for (int b = a + 1; b < kReelCount; ++b)
                    ++t.joint[pair++]
                             [static_cast<size_t>(stops[a]) * static_cast<size_t>(length[b]) +
                              static_cast<size_t>(stops[b])];
            if (!record.drawn) record.first = stops;
            record.drawn = true;
            previous = stops;
            ++t.spinsDrawn;
            return evaluateSpin(window, machine.payTable, machine.lines, machine.lines);
        };
        // Bonus picks come from the same source as the stops, so both consume one random sequence
        // in the order of play.
        auto below = [&](uint32_t bound) { return source->uniform(bound); };
        const uint64_t begin = index * kFairnessChunk;
        const uint64_t end = std::min(spins, begin + kFairnessChunk);
        double block = 0;
        // i numbers the paid spin within the whole run, not the chunk, so trigger positions and
        // block numbers need no later shift.
        for (uint64_t i = begin; i < end; ++i) {
            const PaidSpinPlay play = playPaidSpin(machine, spinOnce, below);
            record.sum += play.total;
            record.square += play.total * play.total;
            block += play.total;
            // A chunk holds exactly 16 blocks of 1,024 spins, so no two chunks write the same
            // block and no lock is needed. The test against end also stores the last block of a
            // run that stops partway through it.
            if ((i + 1) % kConvergenceBlock == 0 || i + 1 == end) {
                blocks[i / kConvergenceBlock] = block;
                block = 0;
            }
            t.hits += play.hit();
            ++t.sizes[winSizeOf(play.total / machine.lines)];
            if (play.total > t.largest) {
                t.largest = play.total;
                t.largestSpins = 1;
            } else if (play.total == t.largest) {
                ++t.largestSpins;
            }
            // A paid spin counts once as a trigger, however many spins or games it led to.
            if (play.flags & PaidSpinPlay::kFreeSpins) {
                ++t.freeSpins;
                t.firstFreeSpins = std::min(t.firstFreeSpins, i);
                t.lastFreeSpins = std::max(t.lastFreeSpins, i);
            }
            if (play.flags & PaidSpinPlay::kBonusGame) {
                ++t.bonusGames;
                t.firstBonus = std::min(t.firstBonus, i);
                t.lastBonus = std::max(t.lastBonus, i);
            }
        }
        record.last = previous;
        chunks[index] = record;
    });

    Tallies total(machine);
    for (const Tallies& each : tallies) total.add(each);
    // Consecutive chunks meet where one's last spin is followed by the next one's first.
    double sum = 0, square = 0;
    // Floating addition rounds differently in a different order; going by chunk number gives the
    // same sums for any number of threads.
    for (size_t index = 0; index < chunks.size(); ++index) {
        sum += chunks[index].sum;
        square += chunks[index].square;
        if (index == 0) continue;
        for (int reel = 0; reel < kReelCount; ++reel) {
            const int before = chunks[index - 1].last[reel], after = chunks[index].first[reel];
            // Each chunk of m spins counted m - 1 neighbouring pairs; these joins supply the rest,
            // so n spins end with n - 1 pairs.
            total.lagged[reel] += static_cast<uint64_t>(before) * static_cast<uint64_t>(after);
            total.changes[reel] += (before < half[reel]) != (after < half[reel]);
        }
    }

    FairnessReport report;
    report.spins = spins;
    report.spinsDrawn = total.spinsDrawn;
    for (int reel = 0; reel < kReelCount; ++reel) {
        ReelFairness& r = report.reels[reel];
        r.counts = total.counts[reel];
        r.uniformity = uniformChiSquare(r.counts);
        SerialSums serial;
        serial.n = total.spinsDrawn;
        serial.sum = static_cast<double>(total.sum[reel]);
        serial.square = static_cast<double>(total.square[reel]);
        serial.lagged = static_cast<double>(total.lagged[reel]);
        // With no spins there are no chunks to take the ends of the sequence from.
        if (!chunks.empty()) {
            serial.first = chunks.front().first[reel];
            serial.last = chunks.back().last[reel];
        }
        r.serial = serialCorrelation(serial, &r.serialR);
        // Each change starts a new run, and the first run needs no change: low, low, high, low has
        // 2 changes and 3 runs.
        r.runs = total.spinsDrawn > 0 ? total.changes[reel] + 1 : 0;
        r.runsTest =
            runsTest(total.low[reel], total.spinsDrawn - total.low[reel], r.runs, &r.expectedRuns);
    }
    int pair = 0;
    for (int a = 0; a < kReelCount; ++a)
        for (int b = a + 1; b < kReelCount; ++b)
            report.pairs.push_back(
                {a, b, independenceChiSquare(total.joint[pair++], length[a], length[b])});

    const double lines = machine.lines;
    // Without paid spins the return, deviation and interval keep their zeros and nothing is
    // divided by 0.
    if (spins > 0) {
        const double n = static_cast<double>(spins);
        const double mean = sum / n;
        // Sample variance from the sum and the sum of squares: wins 0, 0 and 3 have mean 1 and
        // give (9 - 3 * 1) / 2 = 3.
        const double variance = spins > 1 ? (square - n * mean * mean) / (n - 1) : 0.0;
        report.rtp = mean / lines;
        // Rounding can leave a variance of almost 0 slightly negative, which the square root must
        // not see. Dividing by the lines turns line bets into total bets.
        report.sd = std::sqrt(std::max(0.0, variance)) / lines;
        const double halfWidth = kZ99 * report.sd / std::sqrt(n);
        report.ci99Low = report.rtp - halfWidth;
        report.ci99High = report.rtp + halfWidth;
    }
    report.hits = total.hits;
    report.freeSpinTriggers = total.freeSpins;
    report.bonusTriggers = total.bonusGames;
    report.winSizes = total.sizes;
    // A run without spins still holds the starting -1, reported as 0.
    report.largestWin = std::max(0.0, total.largest) / lines;
    report.largestWinSpins = total.largestSpins;
    report.meanSpinsBetweenFreeSpins =
        meanGap(total.firstFreeSpins, total.lastFreeSpins, total.freeSpins);
    report.meanSpinsBetweenBonusGames =
        meanGap(total.firstBonus, total.lastBonus, total.bonusGames);
    double running = 0;
    for (size_t block = 0; block < blocks.size(); ++block) {
        running += blocks[block];
        // The last block may be short: for 20,000 spins, block 20 would end at 20,480 and is
        // capped at 20,000.
        const uint64_t played = std::min(spins, (block + 1) * kConvergenceBlock);
        report.convergence.push_back({played, running / (static_cast<double>(played) * lines)});
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report.spinsPerSecond = report.seconds > 0 ? static_cast<double>(spins) / report.seconds : 0;
    return report;
}

}  // namespace par
