/*
 * Plays paid spins at random and reduces their wins to a return, its 99 % interval and event
 * rates. simulate cuts the run into chunks, gives each a Simulator with its own derived seed, and
 * adds up the chunk sums afterwards. A Simulator draws one stop per reel from its FastRandom,
 * looks the window up in columns built at construction, and passes its draws as callbacks to the
 * play functions of PaidSpinPlay.h. Wins stay in units of the bet per line until simulate divides
 * by the line count.
 */
#include "tools/par/lib/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "tools/par/lib/Parallel.h"
#include "tools/par/lib/Statistics.h"

namespace par {

namespace {

// k must be 1 to 63: with k = 0 the right shift would be by the full 64 bits, which is undefined.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

// Four successive splitmix64 outputs fill the state. They come from different counter values and
// so differ, which rules out the all-zero state that xoshiro could never leave, even for seed 0.
FastRandom::FastRandom(uint64_t seed) {
    for (uint64_t& word : s_) {
        uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

uint64_t FastRandom::next() {
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    // The order of these steps matters: s_[1] and s_[0] take in the words just changed above them.
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

uint32_t FastRandom::below(uint32_t bound) {
    // Lemire's multiply-and-reject.
    uint64_t product = (next() >> 32) * bound;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < bound) {
        // This is 2^32 mod bound, the number of low values to reject so that each result is
        // equally likely: for bound 10 it is 6, so low values 0 to 5 are drawn again. The division
        // is skipped whenever low is at least bound.
        uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
        while (low < threshold) {
            product = (next() >> 32) * bound;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

// The machine is held by reference and must outlive the simulator. Reading each stop's column once
// here leaves a spin with look-ups only.
Simulator::Simulator(const MachineMath& machine, uint64_t seed) : machine_(machine), random_(seed) {
    for (int reel = 0; reel < kReelCount; ++reel) {
        int n = static_cast<int>(machine.strips[reel].size());
        for (int stop = 0; stop < n; ++stop) columns_[reel].push_back(machine.column(reel, stop));
    }
}

SpinOutcome Simulator::spinOnce() {
    int window[kRowCount][kReelCount];
    for (int reel = 0; reel < kReelCount; ++reel) {
        const auto& column =
            columns_[reel][random_.below(static_cast<uint32_t>(columns_[reel].size()))];
        window[0][reel] = column[0];
        window[1][reel] = column[1];
        window[2][reel] = column[2];
    }
    return evaluateSpin(window, machine_.payTable, machine_.lines, machine_.lines);
}

double Simulator::playBonusGame(int bonusCount) {
    return par::playBonusGame(machine_, bonusCount,
                              [this](uint32_t bound) { return random_.below(bound); });
}

double Simulator::playPaidSpin() {
    const PaidSpinPlay play = par::playPaidSpin(
        machine_, [this] { return spinOnce(); },
        [this](uint32_t bound) { return random_.below(bound); });
    // The flags are replaced by each paid spin, so read them before the next one; the free spins
    // add up over the simulator's life.
    lastFlags_ = play.flags;
    freeSpinsPlayed_ += play.freeSpinsPlayed;
    return play.total;
}

uint64_t chunkSeed(uint64_t seed, uint64_t chunk) {
    // splitmix64 of the pair: chunks of one run, and runs of nearby seeds, draw unrelated numbers.
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + chunk + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

SimulationReport simulate(const MachineMath& machine, uint64_t spins, uint64_t seed,
                          unsigned threads) {
    SimulationReport report;
    report.spins = spins;
    auto started = std::chrono::steady_clock::now();
    // Fixed chunks, each with its own random sequence and its own sums, merged in chunk order:
    // the figures for a seed do not depend on the number of threads.
    // A chunk's sums are kept in the thread's own registers and written once, each chunk on its
    // own cache line: threads never write to a line another one reads.
    struct alignas(64) Chunk {
        double sum = 0, square = 0;
        uint64_t hits = 0, freeSpins = 0, bonusGames = 0, freeSpinsPlayed = 0;
    };
    // A remainder adds one short chunk: 100000 spins make one of 65536 and one of 34464, and 0
    // spins make none.
    std::vector<Chunk> chunks(spins / kSimulationChunk + (spins % kSimulationChunk != 0));
    parallelFor(chunks.size(), threads, [&](std::size_t index) {
        Simulator simulator(machine, chunkSeed(seed, index));
        const uint64_t begin = index * kSimulationChunk;
        const uint64_t end = std::min(spins, begin + kSimulationChunk);
        Chunk chunk;
        for (uint64_t i = begin; i < end; ++i) {
            double win = simulator.playPaidSpin();
            chunk.sum += win;
            chunk.square += win * win;
            uint64_t flags = simulator.lastPaidSpinFlags();
            // A spin counts as one hit however many of these flags it carries.
            chunk.hits +=
                (flags & (Simulator::kLineHit | Simulator::kScatters | Simulator::kBonusGame)) != 0;
            chunk.freeSpins += (flags & Simulator::kFreeSpins) != 0;
            chunk.bonusGames += (flags & Simulator::kBonusGame) != 0;
        }
        chunk.freeSpinsPlayed = simulator.freeSpinsPlayed();
        chunks[index] = chunk;
    });
    double sum = 0, square = 0;
    uint64_t hits = 0, freeSpins = 0, bonusGames = 0;
    // Floating-point sums depend on the order of adding, so a fixed order is what makes the last
    // digits repeat.
    for (const Chunk& chunk : chunks) {
        sum += chunk.sum;
        square += chunk.square;
        hits += chunk.hits;
        freeSpins += chunk.freeSpins;
        bonusGames += chunk.bonusGames;
        report.freeSpinsPlayed += chunk.freeSpinsPlayed;
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (spins == 0) return report;
    double n = static_cast<double>(spins);
    double lines = machine.lines;
    double mean = sum / n;
    // The sample variance, from the sums alone; a single spin has no spread to estimate and gives
    // 0.
    double variance = spins > 1 ? (square - n * mean * mean) / (n - 1) : 0.0;
    // A mean win of 19 on 20 lines is a return of 0.95 per unit of total bet.
    report.rtp = mean / lines;
    // Rounding can push the variance of nearly equal wins just below zero, and its root would then
    // be NaN.
    report.sd = std::sqrt(std::max(0.0, variance)) / lines;
    double halfWidth = kZ99 * report.sd / std::sqrt(n);
    report.ci99Low = report.rtp - halfWidth;
    report.ci99High = report.rtp + halfWidth;
    report.hitFrequency = hits / n;
    report.freeSpinsRate = freeSpins / n;
    report.bonusRate = bonusGames / n;
    report.spinsPerSecond = report.seconds > 0 ? n / report.seconds : 0.0;
    return report;
}

}  // namespace par
