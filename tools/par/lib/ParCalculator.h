#pragma once
// The exact par figures of a machine: every stop combination of the five reels is accounted for,
// by a reel-by-reel enumeration that merges the combinations whose future is the same.

#include <cstdint>
#include <string>

#include "tools/par/lib/MachineMath.h"

namespace par {

/// Exact moments of one spin (paid or free: the strips are the same) over all stop combinations,
/// in units of the bet per line. X is the spin's own return (its line wins and its bonus game), N
/// the free spins it wins.
struct SpinMoments {
    double combinations = 0;  ///< stop combinations: the product of the strip lengths
    double meanLine = 0;      ///< E[line wins]
    double meanLineSquare = 0;
    double meanBonus = 0;  ///< E[bonus game win]
    double meanX = 0;
    double meanXSquare = 0;
    double meanXN = 0;
    double meanN = 0;
    double meanNSquare = 0;
    double lineHitProbability = 0;  ///< P(line wins > 0)
    double hitProbability = 0;      ///< P(line wins > 0 or 3+ scatters or a bonus game)
    double freeSpinsProbability = 0;
    double bonusProbability = 0;
    double bothProbability = 0;  ///< 3+ scatters with a bonus game: both are played, bonus first
    double topLinePay = 0;       ///< the largest line win of one spin
    double topLineProbability = 0;
    uint64_t statesVisited = 0;  ///< merged states of the enumeration (a measure of its work)
};

/// Per unit of total bet, paid spins, every line active, no booster.
struct ParReport {
    double rtp = 0;
    double rtpLines = 0;
    double rtpFreeSpins =
        0;                ///< everything the free spins return, retriggers and bonus games included
    double rtpBonus = 0;  ///< bonus games triggered by the paid spin
    double hitFrequency = 0;
    double sd = 0;  ///< standard deviation of a paid spin's total return
    double freeSpinsRate = 0;
    double bonusRate = 0;
    double bothFeaturesRate = 0;
    double topAward = 0;      ///< in total bets
    double topAwardOdds = 0;  ///< one in this many paid spins
    double freeSpinsPerTrigger = 0;
    double freeSpinsPerSpin = 0;  ///< E[N]
    double combinations = 0;
    double seconds = 0;
    SpinMoments moments;
};

/// The exact moments of one spin (strips of at most 600 different symbols; computePar checks),
/// enumerated on up to `threads` threads (each reel's merged states are moved once and merged in
/// a fixed order: the same figures for any number).
SpinMoments computeSpinMoments(const MachineMath& machine, unsigned threads = 1);
/// The bonus game's win given the bonus count: count - 1 distinct picks among the nine scores.
/// Returns E[win] and E[win^2] in units of the bet per line; 0 below 3 bonus symbols.
void bonusGameMoments(const MachineMath& machine, int bonusCount, double* mean, double* meanSquare);
/// The report from the moments. False when a spin wins one free spin or more on average, so free
/// spins would never end (*error says so).
bool reportFromMoments(const MachineMath& machine, const SpinMoments& moments, ParReport* out,
                       std::string* error);
/// computeSpinMoments, reportFromMoments and the time taken.
bool computePar(const MachineMath& machine, ParReport* out, std::string* error,
                unsigned threads = 1);

}  // namespace par
