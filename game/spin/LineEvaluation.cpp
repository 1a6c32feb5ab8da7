#include "game/spin/LineEvaluation.h"

namespace {

// Bit k set when symbol k of the line is `value`.
inline unsigned symbolMask(const int symbols[kReelCount], int value) {
    return static_cast<unsigned>(symbols[0] == value) |
           static_cast<unsigned>(symbols[1] == value) << 1 |
           static_cast<unsigned>(symbols[2] == value) << 2 |
           static_cast<unsigned>(symbols[3] == value) << 3 |
           static_cast<unsigned>(symbols[4] == value) << 4;
}

// The run as masks rather than a loop: spins evaluate millions of lines, and the loop's branches
// cannot be predicted.
inline LineRun findRunOf(const int symbols[kReelCount]) {
    unsigned wilds = symbolMask(symbols, kWildSymbol);
    int leading = __builtin_ctz(~wilds);  // 0 ... 5
    if (leading == kReelCount) return {kNoSymbol, kReelCount, kReelCount};
    int symbol = symbols[leading];
    unsigned continuing = wilds | symbolMask(symbols, symbol);
    return {symbol, __builtin_ctz(~continuing), leading};
}

inline RunPay payRunOf(const LineRun& run, const PayTable& table) {
    if (run.symbol == kNoSymbol) {
        // Five wilds: the wild's own five-of-a-kind.
        return {kWildSymbol, kReelCount, table.pay(kWildSymbol, kReelCount)};
    }
    // Runs of 0 and 1 read 0 from the table, so a run shorter than two pays nothing.
    double symbolPay = table.pay(run.symbol, run.length);
    double wildPay = table.pay(kWildSymbol, run.leadingWilds);
    bool wildsWin = run.leadingWilds >= 2 && symbolPay < wildPay;
    bool noRun = run.length < PayTable::kMinRun;
    RunPay paid;
    paid.symbol = wildsWin ? kWildSymbol : noRun ? kNoSymbol : run.symbol;
    paid.count = wildsWin ? run.leadingWilds : noRun ? 1 : run.length;
    paid.pay = wildsWin ? wildPay : symbolPay;
    return paid;
}

inline LineOutcome evaluateLineOf(const int symbols[kReelCount], const PayTable& table) {
    RunPay paid = payRunOf(findRunOf(symbols), table);
    LineOutcome outcome{LineResultNormal, paid.symbol, paid.count, paid.pay};
    int bonus = 0;
    int scatter = 0;
    for (int reel = 0; reel < kReelCount; ++reel) {
        bonus += symbols[reel] == kBonusSymbol;
        scatter += symbols[reel] == kScatterSymbol;
    }
    if (bonus >= kFeatureSymbolCount) {
        outcome.type = LineResultBonus;
        outcome.symbolId = kBonusSymbol;
        outcome.symbolCount = bonus;
    } else if (scatter >= kFeatureSymbolCount) {
        outcome.type = LineResultScatter;
        outcome.symbolId = kScatterSymbol;
        outcome.symbolCount = scatter;
    }
    return outcome;
}

// The lines whose reel 1 and reel 2 positions are (row on reel 1, row on reel 2), as bits of line
// id - 1.
struct LeadPairs {
    unsigned lines[kRowCount][kRowCount] = {};
    constexpr LeadPairs() {
        for (int line = 0; line < kMaxLineCount; ++line)
            lines[kPaylinePositions[line][0] - 1][kPaylinePositions[line][1] - 1] |= 1u << line;
    }
};
constexpr LeadPairs kLeadPairs;

// Each line's window row (0 top) on each reel.
struct LineRows {
    int rows[kMaxLineCount][kReelCount] = {};
    constexpr LineRows() {
        for (int line = 0; line < kMaxLineCount; ++line)
            for (int reel = 0; reel < kReelCount; ++reel)
                rows[line][reel] = kPaylinePositions[line][reel] - 1;
    }
};
constexpr LineRows kLineRows;

inline unsigned continuesRun(int first, int second) {
    return static_cast<unsigned>(first == second) | static_cast<unsigned>(first == kWildSymbol) |
           static_cast<unsigned>(second == kWildSymbol);
}

}  // namespace

LineRun findRun(const int symbols[kReelCount]) { return findRunOf(symbols); }

RunPay payRun(const LineRun& run, const PayTable& table) { return payRunOf(run, table); }

LineOutcome evaluateLine(const int symbols[kReelCount], const PayTable& table) {
    return evaluateLineOf(symbols, table);
}

SpinOutcome evaluateSpin(const int window[kRowCount][kReelCount], const PayTable& table,
                         int lineCount, int activeLines) {
    SpinOutcome spin;
    int bonusSymbols = 0;
    for (int row = 0; row < kRowCount; ++row) {
        for (int reel = 0; reel < kReelCount; ++reel) {
            spin.scatterCount += window[row][reel] == kScatterSymbol;
            bonusSymbols += window[row][reel] == kBonusSymbol;
        }
    }

    int last = lineCount < activeLines ? lineCount : activeLines;
    if (last > kMaxLineCount) last = kMaxLineCount;
    if (last < 1) return spin;
    // Only a line whose first two symbols start a run can pay, and only with three bonus symbols in
    // the window can a line be a bonus line; every other line's result is certainly not kept, so
    // it is not evaluated. (The model evaluates every line; the kept results are the same.)
    unsigned candidates = 0;
    if (bonusSymbols >= kFeatureSymbolCount) {
        candidates = ~0u;
    } else {
        for (int first = 0; first < kRowCount; ++first)
            for (int second = 0; second < kRowCount; ++second)
                candidates |= kLeadPairs.lines[first][second] &
                              -continuesRun(window[first][0], window[second][1]);
    }
    candidates &= (1u << last) - 1;

    while (candidates) {
        int line = __builtin_ctz(candidates);
        candidates &= candidates - 1;
        const int* rows = kLineRows.rows[line];
        const int symbols[kReelCount] = {window[rows[0]][0], window[rows[1]][1], window[rows[2]][2],
                                         window[rows[3]][3], window[rows[4]][4]};
        LineOutcome outcome = evaluateLineOf(symbols, table);
        if (!isKeptLine(outcome)) continue;
        spin.kept[spin.keptCount++] = {line + 1, outcome.type, outcome.symbolId,
                                       outcome.symbolCount, outcome.winCoins};
        spin.linePay += outcome.winCoins;
        if (outcome.type == LineResultBonus && outcome.symbolCount > spin.bonusCount) {
            spin.bonusCount = outcome.symbolCount;
            spin.bonusLineId = line + 1;
        }
    }
    return spin;
}
