#pragma once
// Usage: the pure payline evaluation, shared by the machine model and the par report.
//   PayTable table = PayTable::fromDictionary(payTableDictionary);
//   LineOutcome line = evaluateLine(fiveSymbols, table);      // one payline, reel 1 first
//   SpinOutcome spin = evaluateSpin(window, table, lines, activeLines);  // window[row][reel]
//   spin.linePay, spin.kept[0 .. keptCount - 1], spin.startsBonusGame(), spin.startsFreeSpins()
// Nothing here touches engine objects or keeps state.

#include "game/spin/PayTable.h"
#include "game/spin/Paylines.h"

inline constexpr int kWildSymbol = 0;
inline constexpr int kBonusSymbol = 100;
inline constexpr int kScatterSymbol = 200;
inline constexpr int kNoSymbol = -1;
/// Bonus symbols on one active line, or scatters anywhere, that start a feature.
inline constexpr int kFeatureSymbolCount = 3;

/// The kind of a line's result; the values are fixed.
enum lineResultType : int {
    LineResultNormal = 0,   ///< a run of a symbol (or of wilds) from reel 1
    LineResultBonus = 1,    ///< 3 or more bonus symbols on the line
    LineResultScatter = 2,  ///< 3 or more scatter symbols on the line
};

/// The run of a line from reel 1: its symbol (kNoSymbol while all five are wild), its length and
/// the number of wilds before its first other symbol.
struct LineRun {
    int symbol = kNoSymbol;
    int length = 1;
    int leadingWilds = 0;
};

/// What a run pays: the paying symbol (0 when the wilds' own payout won, kNoSymbol for no run),
/// its count and the payout in units of the bet per line.
struct RunPay {
    int symbol = kNoSymbol;
    int count = 1;
    double pay = 0.0;
};

struct LineOutcome {
    lineResultType type = LineResultNormal;
    int symbolId = kNoSymbol;
    int symbolCount = 1;
    double winCoins = 0.0;  ///< payout in units of the bet per line
};

/// The run of five symbols: a wild continues any run; the first symbol that neither matches nor is
/// wild ends it.
LineRun findRun(const int symbols[kReelCount]);

/// The payout of a run. Two to four leading wilds compete with the symbol's run: the wilds' own
/// payout wins only when it is strictly larger. Five wilds pay the wild's five-of-a-kind. A run
/// shorter than two is symbol kNoSymbol, count 1, payout 0.
RunPay payRun(const LineRun& run, const PayTable& table);

/// One payline's result: the run's payout; 3 or more bonus symbols anywhere on the line make it a
/// bonus line, else 3 or more scatters a scatter line, either keeping the run's payout.
LineOutcome evaluateLine(const int symbols[kReelCount], const PayTable& table);

/// A line result the spin keeps: a payout, or a bonus line, on an active line.
inline bool isKeptLine(const LineOutcome& outcome) {
    return outcome.winCoins != 0.0 ||
           (outcome.type == LineResultBonus && outcome.symbolCount >= kFeatureSymbolCount);
}

/// A kept line: its id and result. Plain data, so that a spin's outcome costs nothing to create.
struct KeptLine {
    int lineId;
    lineResultType type;
    int symbolId;
    int symbolCount;
    double winCoins;
    LineOutcome outcome() const { return {type, symbolId, symbolCount, winCoins}; }
};

struct SpinOutcome {
    double linePay = 0.0;  ///< sum of the kept lines' payouts, units of the bet per line
    int scatterCount = 0;  ///< scatters anywhere in the window
    int bonusCount = 0;    ///< bonus symbols on the best kept bonus line, 0 without one
    int bonusLineId = -1;  ///< the best bonus line (the lowest id on equal counts), -1 without one
    int keptCount = 0;
    /// Entries 0 ... keptCount - 1, in line id order; the rest are not set.
    KeptLine kept[kMaxLineCount]{};

    bool startsBonusGame() const { return bonusCount >= kFeatureSymbolCount; }
    /// Three scatters anywhere always win free spins; with the bonus game on the same spin they
    /// are played after it.
    bool startsFreeSpins() const { return scatterCount >= kFeatureSymbolCount; }
    /// Something to present: a kept line, or the scatters of free spins; otherwise the spin ends
    /// as soon as it is booked.
    bool hasResultToShow() const { return keptCount > 0 || startsFreeSpins(); }
};

/// The kept results of a spin, as the spin cycle keeps them: of the window's lines 1 ... lineCount
/// (row 0 top), those of lines 1 ... activeLines that pay or are bonus lines, each as evaluateLine
/// gives it. Lines that certainly give nothing are skipped without changing the result.
SpinOutcome evaluateSpin(const int window[kRowCount][kReelCount], const PayTable& table,
                         int lineCount, int activeLines);

/// Free spins won with a number of scatters: the machine's counts for 3, 4 and 5, otherwise the
/// count itself.
inline int freeSpinsForScatters(int scatterCount, int freeSpin3, int freeSpin4, int freeSpin5) {
    switch (scatterCount) {
        case 3:
            return freeSpin3;
        case 4:
            return freeSpin4;
        case 5:
            return freeSpin5;
        default:
            return scatterCount;
    }
}
