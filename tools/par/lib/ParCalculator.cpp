#include "tools/par/lib/ParCalculator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "tools/par/lib/Parallel.h"

namespace par {

namespace {

// Line state after some reels: 0 when its run has ended (its pay is booked), otherwise
// 1 + leading wilds + 6 * (dense index of the run's symbol + 1), index -1 while all are wild. The
// bonus symbols seen on the line sit in the top bits, kept only while they can still reach 3.
constexpr uint16_t kRunMask = 0x0FFF;
constexpr int kBonusShift = 12;
constexpr int kWildSlots = 6;
// The run code must fit its 12 bits: 1 + 5 + 6 * symbols.
constexpr size_t kMaxDistinctSymbols = 600;
// The exact enumeration's jobs: enough to keep many cores busy; fewer would merge more states.
constexpr size_t kExactJobs = 24;

struct StateKey {
    std::array<uint16_t, kMaxLineCount + 1> cells{};  // the lines, then the scatter count
    bool operator==(const StateKey& other) const { return cells == other.cells; }
};

struct StateKeyHash {
    size_t operator()(const StateKey& key) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (uint16_t cell : key.cells) h = (h ^ cell) * 0x100000001B3ull + (h >> 29);
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

// What the combinations merged into one state carry: their count, the sum and sum of squares of
// the pay booked so far, the count with nothing booked, and the largest pay booked with its count.
struct Tally {
    double weight = 0;
    double pay = 0;
    double paySquare = 0;
    double zeroWeight = 0;
    double top = -1;
    double topWeight = 0;

    void add(const Tally& from, double count, double addedPay) {
        weight += from.weight * count;
        pay += (from.pay + addedPay * from.weight) * count;
        paySquare +=
            (from.paySquare + 2 * addedPay * from.pay + addedPay * addedPay * from.weight) * count;
        if (addedPay == 0) zeroWeight += from.zeroWeight * count;
        double candidate = from.top + addedPay;
        double tolerance = 1e-9 * std::max(1.0, std::fabs(candidate));
        if (candidate > top + tolerance) {
            top = candidate;
            topWeight = from.topWeight * count;
        } else if (std::fabs(candidate - top) <= tolerance) {
            topWeight += from.topWeight * count;
        }
    }
};

// One distinct column of a reel (the three rows it shows) with the number of stops showing it,
// read along each line.
struct ReelColumn {
    double weight = 0;
    int scatters = 0;
    std::array<int, kMaxLineCount> symbol{};  // the line's symbol on this reel
    std::array<int, kMaxLineCount> dense{};   // its dense index
};

class Enumeration {
  public:
    explicit Enumeration(const MachineMath& machine) : machine_(machine), lines_(machine.lines) {
        indexSymbols();
        buildColumns();
        buildPayCache();
    }

    SpinMoments run(unsigned threads);

  private:
    void indexSymbols();
    void buildColumns();
    void buildPayCache();
    double runPay(int dense, int length, int wilds) const {
        return payCache_[(static_cast<size_t>(dense + 1) * (kReelCount + 1) + length) * kWildSlots +
                         wilds];
    }
    // Moves a state over one column of reel `reel`; books the pay of the runs that end.
    StateKey step(const StateKey& from, const ReelColumn& column, int reel, double* addedPay,
                  int* bonusCount) const;
    SpinMoments finish(const std::map<std::pair<int, int>, Tally>& finals) const;

    const MachineMath& machine_;
    int lines_;
    std::vector<int> symbolOfDense_;
    std::array<std::vector<ReelColumn>, kReelCount> columns_;
    std::vector<double> payCache_;
    uint64_t states_ = 0;
};

void Enumeration::indexSymbols() {
    for (const auto& strip : machine_.strips)
        symbolOfDense_.insert(symbolOfDense_.end(), strip.begin(), strip.end());
    std::sort(symbolOfDense_.begin(), symbolOfDense_.end());
    symbolOfDense_.erase(std::unique(symbolOfDense_.begin(), symbolOfDense_.end()),
                         symbolOfDense_.end());
}

void Enumeration::buildColumns() {
    for (int reel = 0; reel < kReelCount; ++reel) {
        std::map<std::array<int, kRowCount>, double> counts;
        int n = static_cast<int>(machine_.strips[reel].size());
        for (int stop = 0; stop < n; ++stop) counts[machine_.column(reel, stop)] += 1;
        for (const auto& [rows, weight] : counts) {
            ReelColumn column;
            column.weight = weight;
            for (int row : rows) column.scatters += row == kScatterSymbol;
            for (int line = 0; line < lines_; ++line) {
                int symbol = rows[kPaylinePositions[line][reel] - 1];
                column.symbol[line] = symbol;
                column.dense[line] = static_cast<int>(
                    std::lower_bound(symbolOfDense_.begin(), symbolOfDense_.end(), symbol) -
                    symbolOfDense_.begin());
            }
            columns_[reel].push_back(column);
        }
    }
}

void Enumeration::buildPayCache() {
    size_t symbols = symbolOfDense_.size() + 1;
    payCache_.assign(symbols * (kReelCount + 1) * kWildSlots, 0.0);
    for (size_t d = 0; d < symbols; ++d) {
        int symbol = d == 0 ? kNoSymbol : symbolOfDense_[d - 1];
        for (int length = 0; length <= kReelCount; ++length) {
            for (int wilds = 0; wilds < kWildSlots; ++wilds) {
                LineRun run{symbol, length, wilds};
                payCache_[(d * (kReelCount + 1) + length) * kWildSlots + wilds] =
                    payRun(run, machine_.payTable).pay;
            }
        }
    }
}

StateKey Enumeration::step(const StateKey& from, const ReelColumn& column, int reel,
                           double* addedPay, int* bonusCount) const {
    StateKey to;
    const bool last = reel == kReelCount - 1;
    const int reelsLeft = kReelCount - reel - 1;
    double pay = 0;
    int best = 0;
    for (int line = 0; line < lines_; ++line) {
        uint16_t cell = from.cells[line];
        int code = cell & kRunMask;
        int bonus = cell >> kBonusShift;
        int symbol = column.symbol[line];
        int runCode = 0;
        if (code != 0) {
            int wilds = (code - 1) % kWildSlots;
            int dense = (code - 1) / kWildSlots - 1;
            bool alive = true;
            if (symbol == kWildSymbol) {
                if (dense < 0) ++wilds;
            } else if (dense < 0) {
                dense = column.dense[line];
            } else if (dense != column.dense[line]) {
                alive = false;
                pay += runPay(dense, reel, wilds);
            }
            if (alive && last) pay += runPay(dense, kReelCount, wilds);
            if (alive && !last) runCode = 1 + wilds + kWildSlots * (dense + 1);
        }
        bonus += symbol == kBonusSymbol;
        if (bonus + reelsLeft < kFeatureSymbolCount) bonus = 0;
        if (last && bonus >= kFeatureSymbolCount) best = std::max(best, bonus);
        to.cells[line] = static_cast<uint16_t>(runCode | (bonus << kBonusShift));
    }
    to.cells[kMaxLineCount] = static_cast<uint16_t>(from.cells[kMaxLineCount] + column.scatters);
    *addedPay = pay;
    *bonusCount = best;
    return to;
}

SpinMoments Enumeration::run(unsigned threads) {
    using StateMap = std::unordered_map<StateKey, Tally, StateKeyHash>;
    using Finals = std::map<std::pair<int, int>, Tally>;  // (bonus count, scatter count)
    StateKey start;
    for (int line = 0; line < lines_; ++line) start.cells[line] = 1;  // alive, nothing seen yet
    Tally one;
    one.weight = 1;
    one.zeroWeight = 1;
    one.top = 0;
    one.topWeight = 1;

    // The distinct columns of the first reel, in kExactJobs groups of neighbours: each job
    // enumerates the other four reels from its group's columns (merging what it can within the
    // group). The groups are fixed and their results merged in order, so that the figures are the
    // same for any number of threads.
    struct Job {
        Finals finals;
        uint64_t states = 0;
    };
    const std::size_t firstColumns = columns_[0].size();
    std::vector<Job> jobs(std::min(firstColumns, kExactJobs));
    parallelFor(jobs.size(), threads, [&](std::size_t index) {
        Job& job = jobs[index];
        StateMap current;
        const std::size_t begin = firstColumns * index / jobs.size();
        const std::size_t end = firstColumns * (index + 1) / jobs.size();
        for (std::size_t first = begin; first < end; ++first) {
            const ReelColumn& column = columns_[0][first];
            double pay = 0;
            int bonus = 0;
            current[step(start, column, 0, &pay, &bonus)].add(one, column.weight, pay);
        }
        job.states += current.size();
        for (int reel = 1; reel + 1 < kReelCount; ++reel) {
            StateMap next;
            next.reserve(current.size() * 4);
            for (const auto& [key, tally] : current) {
                for (const ReelColumn& column : columns_[reel]) {
                    double pay = 0;
                    int bonus = 0;
                    StateKey to = step(key, column, reel, &pay, &bonus);
                    next[to].add(tally, column.weight, pay);
                }
            }
            job.states += next.size();
            current.swap(next);
        }
        for (const auto& [key, tally] : current) {
            for (const ReelColumn& column : columns_[kReelCount - 1]) {
                double pay = 0;
                int bonus = 0;
                StateKey to = step(key, column, kReelCount - 1, &pay, &bonus);
                job.finals[{bonus, to.cells[kMaxLineCount]}].add(tally, column.weight, pay);
            }
        }
    });

    Finals finals;
    for (const Job& job : jobs) {
        for (const auto& [classKey, tally] : job.finals) finals[classKey].add(tally, 1, 0);
        states_ += job.states;
    }
    return finish(finals);
}

SpinMoments Enumeration::finish(const std::map<std::pair<int, int>, Tally>& finals) const {
    SpinMoments m;
    m.combinations = 1;
    for (const auto& strip : machine_.strips) m.combinations *= static_cast<double>(strip.size());
    m.topLinePay = -1;
    for (const auto& [classKey, t] : finals) {
        auto [bonusCount, scatters] = classKey;
        double bonusMean = 0, bonusSquare = 0;
        bonusGameMoments(machine_, bonusCount, &bonusMean, &bonusSquare);
        bool bonusGame = bonusCount >= kFeatureSymbolCount;
        bool scatterFeature = scatters >= kFeatureSymbolCount;
        double spins = scatterFeature ? machine_.freeSpinsFor(scatters) : 0;

        m.meanLine += t.pay;
        m.meanLineSquare += t.paySquare;
        m.meanBonus += t.weight * bonusMean;
        m.meanX += t.pay + t.weight * bonusMean;
        m.meanXSquare += t.paySquare + 2 * t.pay * bonusMean + t.weight * bonusSquare;
        m.meanXN += spins * (t.pay + t.weight * bonusMean);
        m.meanN += spins * t.weight;
        m.meanNSquare += spins * spins * t.weight;
        m.lineHitProbability += t.weight - t.zeroWeight;
        m.hitProbability += bonusGame || scatterFeature ? t.weight : t.weight - t.zeroWeight;
        if (scatterFeature) m.freeSpinsProbability += t.weight;
        if (bonusGame) m.bonusProbability += t.weight;
        if (scatterFeature && bonusGame) m.bothProbability += t.weight;
        double tolerance = 1e-9 * std::max(1.0, std::fabs(t.top));
        if (t.top > m.topLinePay + tolerance) {
            m.topLinePay = t.top;
            m.topLineProbability = t.topWeight;
        } else if (std::fabs(t.top - m.topLinePay) <= tolerance) {
            m.topLineProbability += t.topWeight;
        }
    }
    double total = m.combinations;
    for (double* value :
         {&m.meanLine, &m.meanLineSquare, &m.meanBonus, &m.meanX, &m.meanXSquare, &m.meanXN,
          &m.meanN, &m.meanNSquare, &m.lineHitProbability, &m.hitProbability,
          &m.freeSpinsProbability, &m.bonusProbability, &m.bothProbability, &m.topLineProbability})
        *value /= total;
    m.statesVisited = states_;
    return m;
}

}  // namespace

void bonusGameMoments(const MachineMath& machine, int bonusCount, double* mean,
                      double* meanSquare) {
    *mean = 0;
    *meanSquare = 0;
    if (bonusCount < kFeatureSymbolCount) return;
    int picks = std::min(bonusCount - 1, kBonusCells);
    double sum = 0, square = 0;
    for (double score : machine.bonusScores) {
        sum += score;
        square += score * score;
    }
    double average = sum / kBonusCells;
    double variance = square / kBonusCells - average * average;
    // Drawing without replacement: the finite-population correction of the sum's variance.
    double sumVariance = picks * variance * (kBonusCells - picks) / (kBonusCells - 1);
    *mean = picks * average;
    *meanSquare = sumVariance + *mean * *mean;
}

SpinMoments computeSpinMoments(const MachineMath& machine, unsigned threads) {
    return Enumeration(machine).run(threads);
}

bool reportFromMoments(const MachineMath& machine, const SpinMoments& m, ParReport* out,
                       std::string* error) {
    *out = ParReport();
    out->moments = m;
    if (m.meanN >= 1.0) {
        *error = "a spin wins " + std::to_string(m.meanN) +
                 " free spins on average: free spins would never end";
        return false;
    }
    const double lines = machine.lines;
    const double keep = 1.0 - m.meanN;
    // A spin's total return T = X + the returns of the N free spins it wins, each distributed as T.
    double mean = m.meanX / keep;
    double meanSquare =
        (m.meanXSquare + 2 * mean * m.meanXN + mean * mean * (m.meanNSquare - m.meanN)) / keep;
    out->rtp = mean / lines;
    out->rtpLines = m.meanLine / lines;
    out->rtpBonus = m.meanBonus / lines;
    out->rtpFreeSpins = m.meanN * mean / lines;
    out->sd = std::sqrt(std::max(0.0, meanSquare - mean * mean)) / lines;
    out->hitFrequency = m.hitProbability;
    out->freeSpinsRate = m.freeSpinsProbability;
    out->bonusRate = m.bonusProbability;
    out->bothFeaturesRate = m.bothProbability;
    out->topAward = m.topLinePay / lines;
    out->topAwardOdds = m.topLineProbability > 0 ? 1.0 / m.topLineProbability : 0.0;
    out->freeSpinsPerSpin = m.meanN;
    out->freeSpinsPerTrigger = m.freeSpinsProbability > 0 ? m.meanN / m.freeSpinsProbability : 0.0;
    out->combinations = m.combinations;
    return true;
}

bool computePar(const MachineMath& machine, ParReport* out, std::string* error, unsigned threads) {
    auto started = std::chrono::steady_clock::now();
    std::vector<int> distinct;
    for (const auto& strip : machine.strips)
        distinct.insert(distinct.end(), strip.begin(), strip.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() > kMaxDistinctSymbols) {
        *error = "the strips hold " + std::to_string(distinct.size()) +
                 " different symbols; at most " + std::to_string(kMaxDistinctSymbols) +
                 " are supported";
        return false;
    }
    SpinMoments moments = computeSpinMoments(machine, threads);
    bool ok = reportFromMoments(machine, moments, out, error);
    out->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return ok;
}

}  // namespace par
