#pragma once
// The one reader of a machine's data file, with one set of rules, for the game's data check, the
// machine model and the par report. A machine is played from its own data dictionary ("LEVEL" of
// "Slot<N>Data.plist") and, in tournament play, from the rules of the tournament data
// ("MatchMode" of "MatchModeData.plist"). Data that fails is not played: the reader names the
// file's first fault (its key's path and the problem) and the caller logs it as one line.
//
// The rules: every required key is present with a usable value (numbers may be integer, real or
// string elements); the five strips hold at least 2 entries each, every entry a symbol id; a
// strip symbol with neither a pay-table entry nor art (when the caller says which symbols have
// art) is refused; every pay-table entry holds the four run lengths, each paying a whole number
// of line bets from 0 to 1000000 (the game books whole coins at any bet, so a fraction of a line
// bet would be paid at some bets and not at others); "ReelLength" is 8 to 200; "line" is 1 to 20;
// the tournament's bet list holds at least three bets of 1 coin or more.

#include <functional>
#include <string>
#include <vector>

#include "game/spin/MachineRules.h"

namespace engine {
class Dictionary;
}

namespace spin {

inline constexpr int kMinReelLength = 8;
/// A bound that keeps a damaged file from building columns of millions of sprites.
inline constexpr int kMaxReelLength = 200;
inline constexpr int kMinStripLength = 2;
inline constexpr int kMinMatchBets = 3;
inline constexpr double kMaxPayout = 1000000;

/// What a machine looks like: its theme prefix, symbol animations and column length.
struct MachineTheme {
    std::string prefix;  ///< "FilePrefix"
    int wildFrame = 0, bonusFrame = 0, scatterFrame = 0;
    float wildFrameTime = 0, bonusFrameTime = 0, scatterFrameTime = 0;
    int reelLength = 0;
};

/// Which symbols a machine has art for; empty: art is not checked.
using SymbolArt = std::function<bool(int symbol)>;

struct MachineData {
    MachineTheme theme;
    MachineRules rules;
    std::vector<int> bets;  ///< the tournament's bet list
    int matchSeconds = 0;   ///< "MatchModeTime"
};

/// The parts of a data dictionary to read (and check).
enum MachineParts : unsigned {
    kThemePart = 1,  ///< FilePrefix, animations, ReelLength and the free spins
    kRulesPart = 2,  ///< REELS, PAYTABLE, BonusGame, line
    kMatchPart = 4,  ///< bet, MatchModeTime
};

/// Reads the parts of data into out. The empty text when all is well; otherwise the first fault
/// as `"KEY/PATH" problem`. With art, a strip symbol without a pay-table entry needs art.
std::string readMachine(const engine::Dictionary* data, unsigned parts, MachineData* out,
                        const SymbolArt& art = {});

}  // namespace spin
