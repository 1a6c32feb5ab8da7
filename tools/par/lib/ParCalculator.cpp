#include "tools/par/lib/ParCalculator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "tools/par/lib/MergedStates.h"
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

// How the work is cut. The merged states after a reel live in kPartitions tables chosen by their
// key's hash, each fed its moves in the order of the states they come from, and the last reel's
// sums are kept per fixed chunk of states and added in chunk order: the figures do not depend on
// the number of threads, nor on how many moves are held at once.
constexpr int kPartitionBits = 6;
constexpr size_t kPartitions = size_t{1} << kPartitionBits;
constexpr size_t kStatesPerChunk = 64;              // states one job moves over the next reel
constexpr size_t kStatesPerLastChunk = 1024;        // states one job moves over the last reel
constexpr size_t kMovesPerRound = size_t{1} << 16;  // moves held between the two passes
constexpr size_t kPrefetchMoves = 8;                // how far ahead the merging pass reads
constexpr size_t kRoundsInFlight = 2;               // rounds found or merging at once
// The columns that take a state to the same future move it at once: they are grouped by what
// they show on the state's open lines (each line's outcome for each symbol comes from a table,
// kept for machines of up to kMaxGroupedSymbols symbols), in up to kMaxGroups groups.
constexpr size_t kMaxGroups = 4096;
constexpr size_t kMaxGroupedSymbols = 64;
constexpr double kMaxOutcomeRowBytes = 64e6;
// Group numbers below kMaxGroups are worked out 16 columns at a time.
constexpr size_t kLanes = 16;
using Lanes = uint16_t __attribute__((vector_size(kLanes * sizeof(uint16_t))));
// The last reel's sums, by bonus count (0, 3 … 5) and scatters (0 … 3 a reel).
constexpr int kScatterClasses = kReelCount * kRowCount + 1;
constexpr int kFinalClasses = (kReelCount + 1) * kScatterClasses;

// One distinct column of a reel (the three rows it shows) with the number of stops showing it,
// read along each line.
struct ReelColumn {
    uint32_t weight = 0;
    int scatters = 0;
    std::array<int, kMaxLineCount> symbol{};  // the line's symbol on this reel
    std::array<int, kMaxLineCount> dense{};   // its dense index
};

// Columns of a reel that take one state to the same future: the first of them and their stops.
struct ColumnGroup {
    int column;
    uint32_t weight;
};

// A state moved over a group of columns, found by the first pass and merged by the second: where
// it lands and what it brings there.
struct Move {
    StateKey key;
    uint64_t hash;
    Tally tally;
};

// Where a state lands on a reel: its key (and the key's hash), the pay of the runs that ended,
// and on the last reel the best bonus line's count (0 without one).
struct Landing {
    StateKey key;
    uint64_t hash = 0;
    double pay = 0;
    int bonus = 0;
};

// The merged states after some reels, by partition.
using Level = std::vector<StateList>;

// A slice of one partition's states.
struct Chunk {
    const MergedState* begin;
    const MergedState* end;
};

// One worker's scratch, reused for every job it runs: the hot loops allocate nothing once warm.
// Each on its own cache lines, as workers write their vectors' sizes.
struct alignas(64) Scratch {
    // Groups by number (when the outcomes' product is small) ...
    std::vector<uint32_t> groupWeight = std::vector<uint32_t>(kMaxGroups, 0);
    std::vector<int> groupColumn = std::vector<int>(kMaxGroups, 0);
    std::vector<int> touched;  // the groups met, in order (room for every column)
    // ... or by code, in an open-addressing table of group indexes (-1 empty).
    std::vector<uint64_t> codes;
    std::vector<int> codeGroup;
    std::vector<int> usedSlots;
    std::vector<uint16_t> smallNumbers;  // each column's group number, below kMaxGroups
    std::vector<uint64_t> numbers;       // each column's group number
    std::vector<ColumnGroup> groups;
};

class Enumeration {
  public:
    explicit Enumeration(const MachineMath& machine) : machine_(machine), lines_(machine.lines) {
        indexSymbols();
        buildColumns();
        buildPayCache();
        buildOutcomes();
    }

    SpinMoments run(unsigned threads);

  private:
    void indexSymbols();
    void buildColumns();
    void buildPayCache();
    void buildOutcomes();
    double runPay(int dense, int length, int wilds) const {
        return payCache_[(static_cast<size_t>(dense + 1) * (kReelCount + 1) + length) * kWildSlots +
                         wilds];
    }
    // Moves one line's cell over a symbol of reel `reel`; adds the pay of a run that ends.
    uint16_t lineStep(uint16_t cell, int dense, int reel, double* pay) const;
    // The lines of `key` whose cells can change over reel `reel`, as bits.
    uint32_t movingLines(const StateKey& key, int reel) const;
    // Moves a state over one column of reel `reel`; `moving` is movingLines(from, reel).
    void step(const StateKey& from, uint32_t moving, const ReelColumn& column, int reel,
              Landing* to) const;
    // The columns of reel `reel` grouped by the future they give `key`, in the order of their
    // first column, into scratch.groups.
    void groupColumns(const StateKey& key, int reel, Scratch& scratch) const;
    // The merged states after reel `reel` from those after the reel before.
    Level advance(const Level& from, int reel, WorkerPool& pool, std::vector<Scratch>& scratch);
    std::map<std::pair<int, int>, Tally> land(const Level& from, WorkerPool& pool,
                                              std::vector<Scratch>& scratch);
    SpinMoments finish(const std::map<std::pair<int, int>, Tally>& finals) const;

    const MachineMath& machine_;
    int lines_;
    std::vector<int> symbolOfDense_;
    std::array<std::vector<ReelColumn>, kReelCount> columns_;
    std::vector<double> payCache_;
    // A line whose cell is 0 keeps it over reel `reel` (nothing is left to see on it).
    std::array<bool, kReelCount> zeroStays_{};
    // Per reel, for each cell (indexed by cellIndex) the number of its distinct outcomes over the
    // symbols, and for each cell and symbol (cellIndex * symbols + dense) the outcome's number,
    // the cell it leads to and the pay it books; empty for machines with too many symbols.
    int runCodes_ = 0;
    std::array<std::vector<uint8_t>, kReelCount> outcomeCount_;
    std::array<std::vector<uint8_t>, kReelCount> outcomeOf_;
    std::array<std::vector<uint16_t>, kReelCount> nextCell_;
    std::array<std::vector<double>, kReelCount> bookedPay_;
    // Per reel: each cell's pattern (its outcomes' row of symbols, among the distinct ones);
    // for each line and pattern a row of each column's outcome, and a row of each column's
    // scatter class (rows padded to rowWidth_ columns).
    std::array<std::vector<uint16_t>, kReelCount> patternOf_;
    std::array<size_t, kReelCount> patternCount_{};
    std::array<size_t, kReelCount> rowWidth_{};
    std::array<std::vector<uint16_t>, kReelCount> outcomeRows_;
    std::array<std::vector<uint16_t>, kReelCount> scatterRow_;
    std::array<std::vector<uint32_t>, kReelCount> columnWeight_;  // each column's stops
    std::array<int, kReelCount> scatterClasses_{};
    size_t maxColumns_ = 0;  // of any reel
    uint64_t states_ = 0;

    size_t cellIndex(uint16_t cell) const {
        return static_cast<size_t>(cell >> kBonusShift) * runCodes_ + (cell & kRunMask);
    }
    bool grouped() const { return !outcomeCount_[0].empty(); }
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
        std::map<std::array<int, kRowCount>, uint32_t> counts;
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
            columnWeight_[reel].push_back(weight);
        }
        maxColumns_ = std::max(maxColumns_, columns_[reel].size());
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

void Enumeration::buildOutcomes() {
    const int symbols = static_cast<int>(symbolOfDense_.size());
    for (int reel = 0; reel < kReelCount; ++reel) {
        bool stays = true;
        for (int dense = 0; dense < symbols; ++dense) {
            double pay = 0;
            stays = stays && lineStep(0, dense, reel, &pay) == 0 && pay == 0;
        }
        zeroStays_[reel] = stays;
    }
    if (static_cast<size_t>(symbols) > kMaxGroupedSymbols) return;
    runCodes_ = 1 + kWildSlots * (symbols + 1);
    const size_t cells = static_cast<size_t>(kReelCount + 1) * runCodes_;
    for (int reel = 0; reel < kReelCount; ++reel) {
        outcomeCount_[reel].assign(cells, 0);
        outcomeOf_[reel].assign(cells * symbols, 0);
        nextCell_[reel].assign(cells * symbols, 0);
        bookedPay_[reel].assign(cells * symbols, 0.0);
        for (int bonus = 0; bonus <= kReelCount; ++bonus) {
            for (int code = 0; code < runCodes_; ++code) {
                const auto cell = static_cast<uint16_t>(code | (bonus << kBonusShift));
                std::vector<std::pair<uint16_t, double>> outcomes;
                for (int dense = 0; dense < symbols; ++dense) {
                    double pay = 0;
                    std::pair<uint16_t, double> outcome{lineStep(cell, dense, reel, &pay), pay};
                    auto found = std::find(outcomes.begin(), outcomes.end(), outcome);
                    if (found == outcomes.end()) found = outcomes.insert(found, outcome);
                    const size_t at = cellIndex(cell) * symbols + dense;
                    outcomeOf_[reel][at] = static_cast<uint8_t>(found - outcomes.begin());
                    nextCell_[reel][at] = outcome.first;
                    bookedPay_[reel][at] = outcome.second;
                }
                outcomeCount_[reel][cellIndex(cell)] = static_cast<uint8_t>(outcomes.size());
            }
        }
        // The cells' outcome tables come in few patterns: each column's outcome for each line
        // and pattern, and its scatter class, in rows padded to whole vectors.
        std::vector<std::vector<uint8_t>> patterns;
        patternOf_[reel].assign(cells, 0);
        for (size_t index = 0; index < cells; ++index) {
            if (outcomeCount_[reel][index] <= 1) continue;
            std::vector<uint8_t> row(outcomeOf_[reel].begin() + index * symbols,
                                     outcomeOf_[reel].begin() + (index + 1) * symbols);
            auto found = std::find(patterns.begin(), patterns.end(), row);
            if (found == patterns.end()) found = patterns.insert(found, row);
            patternOf_[reel][index] = static_cast<uint16_t>(found - patterns.begin());
        }
        const std::vector<ReelColumn>& columns = columns_[reel];
        const size_t width = (columns.size() + kLanes - 1) / kLanes * kLanes;
        rowWidth_[reel] = width;
        patternCount_[reel] = patterns.size();
        if (static_cast<double>(lines_) * patterns.size() * width * sizeof(uint16_t) >
            kMaxOutcomeRowBytes) {
            for (int other = 0; other < kReelCount; ++other) outcomeCount_[other].clear();
            return;
        }
        outcomeRows_[reel].assign(lines_ * patterns.size() * width, 0);
        for (int line = 0; line < lines_; ++line) {
            for (size_t pattern = 0; pattern < patterns.size(); ++pattern) {
                uint16_t* row = &outcomeRows_[reel][(line * patterns.size() + pattern) * width];
                for (size_t c = 0; c < columns.size(); ++c)
                    row[c] = patterns[pattern][columns[c].dense[line]];
            }
        }
        std::vector<int> scatterCounts;
        scatterCounts.reserve(columns.size());
        for (const ReelColumn& column : columns) scatterCounts.push_back(column.scatters);
        std::sort(scatterCounts.begin(), scatterCounts.end());
        scatterCounts.erase(std::unique(scatterCounts.begin(), scatterCounts.end()),
                            scatterCounts.end());
        scatterClasses_[reel] = static_cast<int>(scatterCounts.size());
        scatterRow_[reel].assign(width, 0);
        for (size_t c = 0; c < columns.size(); ++c) {
            scatterRow_[reel][c] = static_cast<uint16_t>(
                std::lower_bound(scatterCounts.begin(), scatterCounts.end(), columns[c].scatters) -
                scatterCounts.begin());
        }
    }
}

uint16_t Enumeration::lineStep(uint16_t cell, int dense, int reel, double* pay) const {
    const bool last = reel == kReelCount - 1;
    const int reelsLeft = kReelCount - reel - 1;
    const int symbol = symbolOfDense_[dense];
    int code = cell & kRunMask;
    int bonus = cell >> kBonusShift;
    int runCode = 0;
    if (code != 0) {
        int wilds = (code - 1) % kWildSlots;
        int run = (code - 1) / kWildSlots - 1;
        bool alive = true;
        if (symbol == kWildSymbol) {
            if (run < 0) ++wilds;
        } else if (run < 0) {
            run = dense;
        } else if (run != dense) {
            alive = false;
            *pay += runPay(run, reel, wilds);
        }
        if (alive && last) *pay += runPay(run, kReelCount, wilds);
        if (alive && !last) runCode = 1 + wilds + kWildSlots * (run + 1);
    }
    bonus += symbol == kBonusSymbol;
    if (bonus + reelsLeft < kFeatureSymbolCount) bonus = 0;
    return static_cast<uint16_t>(runCode | (bonus << kBonusShift));
}

uint32_t Enumeration::movingLines(const StateKey& key, int reel) const {
    const bool skipZero = zeroStays_[reel];
    uint32_t moving = 0;
    for (int line = 0; line < lines_; ++line)
        moving |= static_cast<uint32_t>(key.cells[line] != 0 || !skipZero) << line;
    return moving;
}

void Enumeration::step(const StateKey& from, uint32_t moving, const ReelColumn& column, int reel,
                       Landing* to) const {
    to->key = StateKey();
    double pay = 0;
    int best = 0;
    uint64_t hash = 0;
    const size_t symbols = symbolOfDense_.size();
    const uint16_t* nextCell = grouped() ? nextCell_[reel].data() : nullptr;
    const double* bookedPay = grouped() ? bookedPay_[reel].data() : nullptr;
    for (; moving != 0; moving &= moving - 1) {
        const int line = __builtin_ctz(moving);
        const uint16_t cell = from.cells[line];
        uint16_t moved;
        if (nextCell) {
            const size_t at = cellIndex(cell) * symbols + column.dense[line];
            moved = nextCell[at];
            pay += bookedPay[at];
        } else {
            moved = lineStep(cell, column.dense[line], reel, &pay);
        }
        best = std::max(best, moved >> kBonusShift);
        to->key.cells[line] = moved;
        hash += cellHashTerm(line, moved);
    }
    const auto scatters =
        static_cast<uint16_t>(from.cells[StateKey::kScatterCell] + column.scatters);
    to->key.cells[StateKey::kScatterCell] = scatters;
    to->hash = finishHash(hash + cellHashTerm(StateKey::kScatterCell, scatters));
    to->pay = pay;
    // On the last reel a line keeps its bonus count only when it reached 3.
    to->bonus = reel == kReelCount - 1 ? best : 0;
}

void Enumeration::groupColumns(const StateKey& key, int reel, Scratch& scratch) const {
    const std::vector<ReelColumn>& columns = columns_[reel];
    scratch.groups.clear();
    const auto everyColumn = [&] {
        for (size_t c = 0; c < columns.size(); ++c)
            scratch.groups.push_back({static_cast<int>(c), columns[c].weight});
    };
    if (!grouped()) return everyColumn();
    // A column's group is the number whose digits are its scatter class and, for each line with
    // more than one outcome, its outcome on the line.
    const size_t width = rowWidth_[reel];
    const uint16_t* rows[kMaxLineCount];
    uint64_t radix[kMaxLineCount];
    int open = 0;
    uint64_t product = static_cast<uint64_t>(scatterClasses_[reel]);
    for (int line = 0; line < lines_; ++line) {
        const uint16_t cell = key.cells[line];
        if (cell == 0 && zeroStays_[reel]) continue;
        const size_t index = cellIndex(cell);
        const uint64_t count = outcomeCount_[reel][index];
        if (count <= 1) continue;
        if (__builtin_mul_overflow(product, count, &product)) return everyColumn();
        rows[open] =
            &outcomeRows_[reel][(line * patternCount_[reel] + patternOf_[reel][index]) * width];
        radix[open] = count;
        ++open;
    }
    const uint16_t* scatterRow = scatterRow_[reel].data();
    std::vector<uint64_t>& numbers = scratch.numbers;
    std::vector<uint16_t>& smallNumbers = scratch.smallNumbers;
    if (product <= kMaxGroups) {
        smallNumbers.resize(width);
        for (size_t c = 0; c < width; c += kLanes) {
            Lanes number, outcome;
            std::memcpy(&number, scatterRow + c, sizeof number);
            for (int i = 0; i < open; ++i) {
                std::memcpy(&outcome, rows[i] + c, sizeof outcome);
                number = number * static_cast<uint16_t>(radix[i]) + outcome;
            }
            std::memcpy(smallNumbers.data() + c, &number, sizeof number);
        }
    } else {
        numbers.resize(width);
        for (size_t c = 0; c < columns.size(); ++c) {
            uint64_t number = scatterRow[c];
            for (int i = 0; i < open; ++i) number = number * radix[i] + rows[i][c];
            numbers[c] = number;
        }
    }
    const uint32_t* weight = columnWeight_[reel].data();
    if (product <= kMaxGroups) {
        // Without branches: a group is new when its weight is still 0.
        uint32_t* groupWeight = scratch.groupWeight.data();
        int* groupColumn = scratch.groupColumn.data();
        int* touched = scratch.touched.data();
        size_t count = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const uint16_t group = smallNumbers[c];
            const uint32_t before = groupWeight[group];
            groupColumn[group] = before == 0 ? static_cast<int>(c) : groupColumn[group];
            touched[count] = group;
            count += before == 0;
            groupWeight[group] = before + weight[c];
        }
        scratch.groups.resize(count);
        for (size_t i = 0; i < count; ++i) {
            scratch.groups[i] = {groupColumn[touched[i]], groupWeight[touched[i]]};
            groupWeight[touched[i]] = 0;
        }
        return;
    }
    // Too many numbers for an array: the groups met are found by their number in a small table
    // (at least twice as many slots as columns).
    size_t slots = 64;
    while (slots < 2 * columns.size()) slots *= 2;
    if (scratch.codeGroup.size() < slots) {
        scratch.codes.assign(slots, 0);
        scratch.codeGroup.assign(slots, -1);
    }
    const int shift = 64 - __builtin_ctzll(slots);
    for (size_t c = 0; c < columns.size(); ++c) {
        const uint64_t group = numbers[c];
        size_t slot = (group * 0x9E3779B97F4A7C15ull) >> shift;
        while (scratch.codeGroup[slot] >= 0 && scratch.codes[slot] != group)
            slot = (slot + 1) & (slots - 1);
        if (scratch.codeGroup[slot] < 0) {
            scratch.codes[slot] = group;
            scratch.codeGroup[slot] = static_cast<int>(scratch.groups.size());
            scratch.usedSlots.push_back(static_cast<int>(slot));
            scratch.groups.push_back({static_cast<int>(c), 0});
        }
        scratch.groups[scratch.codeGroup[slot]].weight += weight[c];
    }
    for (int slot : scratch.usedSlots) scratch.codeGroup[slot] = -1;
    scratch.usedSlots.clear();
}

std::vector<Chunk> chunksOf(const Level& level, size_t size) {
    std::vector<Chunk> chunks;
    for (const StateList& part : level) {
        for (size_t block = 0; block < part.blocks(); ++block) {
            const MergedState* states = part.block(block);
            const size_t count = part.blockSize(block);
            for (size_t begin = 0; begin < count; begin += size)
                chunks.push_back({states + begin, states + std::min(count, begin + size)});
        }
    }
    return chunks;
}
Level Enumeration::advance(const Level& from, int reel, WorkerPool& pool,
                           std::vector<Scratch>& scratch) {
    const std::vector<ReelColumn>& columns = columns_[reel];
    const std::vector<Chunk> chunks = chunksOf(from, kStatesPerChunk);
    std::vector<StateTable> tables(kPartitions);
    // The moves of a round of chunks are found (in parallel by chunk), then merged (in parallel
    // by partition, each partition its rounds in order and each round's chunks in order, so the
    // tables do not depend on the threads). Round 0, sized by the columns, is found first; its
    // moves per state size the other rounds to about kMovesPerRound moves. Those flow through
    // kRoundsInFlight slots with no barrier between rounds: a thread merges a partition whose next
    // round is found, or else finds the next chunk while its round has a slot, so a thread held up
    // on a busy machine holds up only the jobs that wait for its own.
    struct Round {
        // Its chunks: atomic, as a thread may look at a slot while the thread that merged its
        // round last sets it up for the next (the claims that follow see the new values).
        std::atomic<size_t> first{0}, count{0};
        std::vector<std::array<std::vector<Move>, kPartitions>> moves;
        std::atomic<size_t> round{0};   // the round the slot holds
        std::atomic<size_t> found{0};   // its chunks found
        std::atomic<size_t> merged{0};  // its partitions merged
    };
    if (chunks.empty()) return Level(kPartitions);
    const auto find = [&](Round& round, size_t index, unsigned worker) {
        std::array<std::vector<Move>, kPartitions>& out = round.moves[index];
        for (std::vector<Move>& list : out) list.clear();
        Landing landing;
        const Chunk& chunk = chunks[round.first.load() + index];
        for (const MergedState* state = chunk.begin; state != chunk.end; ++state) {
            const uint32_t moving = movingLines(state->key, reel);
            groupColumns(state->key, reel, scratch[worker]);
            for (const ColumnGroup& group : scratch[worker].groups) {
                step(state->key, moving, columns[group.column], reel, &landing);
                out[landing.hash >> (64 - kPartitionBits)].push_back(
                    {landing.key, landing.hash,
                     Tally::moved(state->tally, group.weight, landing.pay)});
            }
        }
    };
    const auto merge = [&](const Round& round, size_t partition) {
        // The table's memory is far and each move goes somewhere else in it: its slots and
        // states are asked for some moves ahead.
        StateTable& table = tables[partition];
        const size_t count = round.count.load();
        for (size_t index = 0; index < count; ++index) {
            const std::vector<Move>& list = round.moves[index][partition];
            for (size_t i = 0; i < list.size(); ++i) {
                if (i + 2 * kPrefetchMoves < list.size())
                    table.prefetchSlot(list[i + 2 * kPrefetchMoves].hash);
                if (i + kPrefetchMoves < list.size())
                    table.prefetchState(list[i + kPrefetchMoves].hash);
                table.at(list[i].key, list[i].hash).merge(list[i].tally);
            }
        }
    };

    std::array<Round, kRoundsInFlight> slots;
    const size_t firstCount = std::min(
        chunks.size(),
        std::max<size_t>(pool.workers(), kMovesPerRound / columns.size() / kStatesPerChunk));
    const auto setUp = [&](size_t round, size_t first, size_t count) {
        Round& slot = slots[round % kRoundsInFlight];
        slot.first.store(first);
        slot.count.store(count);
        if (slot.moves.size() < count) slot.moves.resize(count);
        slot.found.store(0);
        slot.merged.store(0);
        slot.round.store(round);
    };
    setUp(0, 0, firstCount);
    pool.run(firstCount, [&](size_t index, unsigned worker) { find(slots[0], index, worker); });
    slots[0].found.store(firstCount);
    size_t stateCount = 0, moveCount = 0;
    for (size_t index = 0; index < firstCount; ++index) {
        stateCount += static_cast<size_t>(chunks[index].end - chunks[index].begin);
        for (const std::vector<Move>& list : slots[0].moves[index]) moveCount += list.size();
    }
    const double movesPerState = std::max(1.0, static_cast<double>(moveCount) / stateCount);
    const size_t perRound = std::max<size_t>(
        pool.workers(), static_cast<size_t>(kMovesPerRound / movesPerState / kStatesPerChunk));
    const size_t rounds = 1 + (chunks.size() - firstCount + perRound - 1) / perRound;
    const auto firstOf = [&](size_t round) {
        return round == 0 ? 0 : std::min(chunks.size(), firstCount + (round - 1) * perRound);
    };
    const auto setUpRound = [&](size_t round) {
        setUp(round, firstOf(round), firstOf(round + 1) - firstOf(round));
    };
    for (size_t round = 1; round < std::min(rounds, kRoundsInFlight); ++round) setUpRound(round);

    std::atomic<size_t> nextChunk{firstCount};
    std::atomic<size_t> roundsMerged{0};
    std::array<std::atomic<size_t>, kPartitions> nextMerge{};  // each partition's next round
    std::array<std::atomic<bool>, kPartitions> merging{};      // a thread merges it now
    const auto mergeOne = [&](unsigned worker) {
        for (size_t i = 0; i < kPartitions; ++i) {
            const size_t partition = (i + worker * kPartitions / pool.workers()) % kPartitions;
            const size_t round = nextMerge[partition].load();
            if (round >= rounds) continue;
            Round& slot = slots[round % kRoundsInFlight];
            if (slot.round.load() != round || slot.found.load() != slot.count) continue;
            bool idle = false;
            if (!merging[partition].compare_exchange_strong(idle, true)) continue;
            if (nextMerge[partition].load() != round) {  // merged while this looked
                merging[partition].store(false);
                continue;
            }
            merge(slot, partition);
            if (slot.merged.fetch_add(1) + 1 == kPartitions) {
                // No job reads the slot's moves any more: it takes the round kRoundsInFlight on.
                if (round + kRoundsInFlight < rounds) setUpRound(round + kRoundsInFlight);
                roundsMerged.fetch_add(1);
            }
            nextMerge[partition].store(round + 1);
            merging[partition].store(false);
            return true;
        }
        return false;
    };
    const auto findOne = [&](unsigned worker) {
        size_t chunk = nextChunk.load();
        while (chunk < chunks.size()) {
            const size_t round = chunk < firstCount ? 0 : 1 + (chunk - firstCount) / perRound;
            Round& slot = slots[round % kRoundsInFlight];
            if (slot.round.load() != round) return false;  // the slot's round is still merging
            if (nextChunk.compare_exchange_weak(chunk, chunk + 1)) {
                find(slot, chunk - slot.first.load(), worker);
                slot.found.fetch_add(1);
                return true;
            }
        }
        return false;
    };
    pool.run(pool.workers(), [&](size_t, unsigned worker) {
        while (roundsMerged.load() < rounds)
            if (!mergeOne(worker) && !findOne(worker)) std::this_thread::yield();
    });
    Level next(kPartitions);
    for (size_t partition = 0; partition < kPartitions; ++partition) {
        next[partition] = tables[partition].release();
        states_ += next[partition].size();
    }
    return next;
}

std::map<std::pair<int, int>, Tally> Enumeration::land(const Level& from, WorkerPool& pool,
                                                       std::vector<Scratch>& scratch) {
    constexpr int reel = kReelCount - 1;
    const std::vector<ReelColumn>& columns = columns_[reel];
    const std::vector<Chunk> chunks = chunksOf(from, kStatesPerLastChunk);
    std::vector<std::array<Tally, kFinalClasses>> sums(chunks.size());
    pool.run(chunks.size(), [&](size_t index, unsigned worker) {
        std::array<Tally, kFinalClasses>& out = sums[index];
        Landing landing;
        for (const MergedState* state = chunks[index].begin; state != chunks[index].end; ++state) {
            const uint32_t moving = movingLines(state->key, reel);
            groupColumns(state->key, reel, scratch[worker]);
            for (const ColumnGroup& group : scratch[worker].groups) {
                step(state->key, moving, columns[group.column], reel, &landing);
                out[landing.bonus * kScatterClasses + landing.key.cells[StateKey::kScatterCell]]
                    .add(state->tally, group.weight, landing.pay);
            }
        }
    });
    std::map<std::pair<int, int>, Tally> finals;  // (bonus count, scatter count)
    for (const std::array<Tally, kFinalClasses>& chunk : sums) {
        for (int bonus = 0; bonus <= kReelCount; ++bonus) {
            for (int scatters = 0; scatters < kScatterClasses; ++scatters) {
                const Tally& tally = chunk[bonus * kScatterClasses + scatters];
                if (tally.weight > 0) finals[{bonus, scatters}].add(tally, 1, 0);
            }
        }
    }
    return finals;
}

SpinMoments Enumeration::run(unsigned threads) {
    MergedState start;
    for (int line = 0; line < lines_; ++line) start.key.cells[line] = 1;  // alive, nothing seen
    start.tally.weight = 1;
    start.tally.zeroWeight = 1;
    start.tally.top = 0;
    start.tally.topWeight = 1;

    // Reel by reel, every merged state moves over the next reel's columns (grouped by the future
    // they give it); the last reel's outcomes are summed by bonus count and scatters.
    WorkerPool pool(threads);
    std::vector<Scratch> scratch(pool.workers());
    for (Scratch& each : scratch) {
        each.touched.resize(maxColumns_);
        each.groups.reserve(maxColumns_);
    }
    Level level(1);
    level[0].push_back(start);
    for (int reel = 0; reel + 1 < kReelCount; ++reel) level = advance(level, reel, pool, scratch);
    return finish(land(level, pool, scratch));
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
