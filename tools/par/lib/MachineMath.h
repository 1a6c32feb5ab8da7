#pragma once
// The numbers of a machine that decide its return: strips, pay table, line count, bonus scores and
// free spins, read from a machine data dictionary ("LEVEL" of a slot data file, "MatchMode" of the
// tournament file).

#include <array>
#include <string>
#include <vector>

#include "game/spin/LineEvaluation.h"
#include "game/spin/MachineRules.h"

namespace engine {
class Dictionary;
}

namespace par {

inline constexpr int kBonusCells = spin::kBonusCells;

struct MachineMath {
    std::array<std::vector<int>, kReelCount> strips;  ///< symbol ids, top to bottom of the strip
    PayTable payTable;
    int lines = kMaxLineCount;
    std::array<double, kBonusCells> bonusScores{};  ///< "BonusGame" "1" ... "9"
    int freeSpin3 = 0;
    int freeSpin4 = 0;
    int freeSpin5 = 0;
    std::vector<std::string> warnings;  ///< what was missing and read as 0

    /// The three symbols a reel shows when it rests on stop a: strip[a - 1], strip[a], strip[a + 1]
    /// top to bottom, wrapping around the strip.
    std::array<int, kRowCount> column(int reel, int stop) const;
    int freeSpinsFor(int scatterCount) const {
        return freeSpinsForScatters(scatterCount, freeSpin3, freeSpin4, freeSpin5);
    }
};

/// Reads a machine data dictionary with the game's reader and rules (game/spin/MachineFile.h).
/// False, with the offending key in *error, when its reels, pay table, bonus scores or "line"
/// break them. Missing free-spin counts read as 0 and are noted in warnings.
bool readMachineMath(const engine::Dictionary* data, MachineMath* out, std::string* error);

/// Loads a slot data file (root "LEVEL") or the tournament data file (root "MatchMode"); the
/// whole file passes the game's check of its kind first.
bool loadMachineFile(const std::string& path, MachineMath* out, std::string* error);

}  // namespace par
