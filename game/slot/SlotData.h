#pragma once
// SlotData: the checks a machine's data passes before the machine is opened. A machine is played
// from its own data dictionary ("LEVEL" of "Slot<N>Data.plist") and, in tournament play, from the
// rules of the tournament data ("MatchMode" of "MatchModeData.plist"). Data that fails is not
// played: one log line names the file and the key of the first fault.
//
// What is checked: every required key is present with a usable value; the five strips hold at
// least 2 entries each, every entry a known symbol id (the wild 0, the bonus 100, the scatter 200
// or a symbol of the pay table); every pay table entry holds the four run lengths; "ReelLength"
// is 8 to kMaxReelLength; "line" is 1 to 20; the tournament's bet list holds at least three
// positive bets. Numbers may be written as integer, real or string elements.

#include <string>

namespace engine {
class Dictionary;
}

class SlotData {
  public:
    static constexpr int kMinReelLength = 8;
    /// A bound that keeps a damaged file from building columns of millions of sprites.
    static constexpr int kMaxReelLength = 200;
    static constexpr int kMinStripLength = 2;
    static constexpr int kMinMatchBets = 3;
    static constexpr char kMatchFileName[] = "MatchModeData.plist";

    /// "Slot<N>_iPhoneRetina3.5/Slot<N>Data.plist".
    static std::string machineFileName(int slotId);

    /// The machine's own keys (theme, animations, free spins, column length); with rules also the
    /// reels, pay table, bonus scores and line count it is played with in normal play.
    static bool checkMachine(const engine::Dictionary* machine, const std::string& file,
                             bool withRules);
    /// The tournament's rules: reels, pay table, bonus scores, line count, bet list and match
    /// length.
    static bool checkMatch(const engine::Dictionary* match, const std::string& file);
};
