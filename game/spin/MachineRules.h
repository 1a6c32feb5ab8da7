#pragma once
// The rules a machine is played by, as typed values: the five strips, the pay table, the line
// count, the bonus game's nine scores and the free spins won with 3, 4 and 5 scatters. Pure: what
// a spin's stops show and pay is decided here, for the game and for the par report alike.

#include <array>
#include <vector>

#include "game/spin/LineEvaluation.h"
#include "game/spin/StopDrawing.h"

namespace spin {

inline constexpr int kBonusCells = 9;

/// The picks of the bonus game won with bonusCount bonus symbols on a line: one fewer.
constexpr int bonusGamePicks(int bonusCount) { return bonusCount - 1; }

using Window = int[kRowCount][kReelCount];

struct MachineRules {
    std::array<std::vector<int>, kReelCount> strips;  ///< symbol ids, top to bottom of the strip
    PayTable payTable;
    int lines = kMaxLineCount;
    std::array<int, kBonusCells> bonusScores{};  ///< "BonusGame" "1" ... "9"
    int freeSpin3 = 0;
    int freeSpin4 = 0;
    int freeSpin5 = 0;

    StripLengths stripLengths() const { return lengthsOf(strips); }
    /// The symbol of strip entry index of a reel, wrapping around the strip.
    int symbolAt(int reel, int index) const;
    /// The window the stops show: row 0 top (strip[a - 1]), row 1 middle (strip[a]), row 2 bottom.
    void window(const Stops& stops, Window out) const;
    /// The kept lines, scatters and bonus line of the stops, on activeLines of the lines.
    SpinOutcome evaluate(const Stops& stops, int activeLines) const;
    int freeSpinsFor(int scatterCount) const {
        return freeSpinsForScatters(scatterCount, freeSpin3, freeSpin4, freeSpin5);
    }
};

}  // namespace spin
