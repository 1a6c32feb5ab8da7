#pragma once
// SlotData: the game's check of a machine's data before the machine is opened, on the spin
// engine's one reader (game/spin/MachineFile.h holds the rules). Data that fails is not played:
// one log line names the file and the key of the first fault.

#include <string>

#include "game/spin/MachineFile.h"

namespace engine {
class Dictionary;
}

class SlotData {
  public:
    static constexpr int kMinReelLength = spin::kMinReelLength;
    static constexpr int kMaxReelLength = spin::kMaxReelLength;
    static constexpr int kMinStripLength = spin::kMinStripLength;
    static constexpr int kMinMatchBets = spin::kMinMatchBets;
    static constexpr char kMatchFileName[] = "MatchModeData.plist";

    /// "Slot<N>_iPhoneRetina3.5/Slot<N>Data.plist".
    static std::string machineFileName(int slotId);

    /// The machine's own keys (theme, animations, free spins, column length); with rules also the
    /// reels, pay table, bonus scores and line count it is played with in normal play. What was
    /// read goes to out when given; with art, strip symbols without a pay entry need art.
    static bool checkMachine(const engine::Dictionary* machine, const std::string& file,
                             bool withRules, spin::MachineData* out = nullptr,
                             const spin::SymbolArt& art = {});
    /// The tournament's rules: reels, pay table, bonus scores, line count, bet list and match
    /// length (into out's rules, bets and match length when given).
    static bool checkMatch(const engine::Dictionary* match, const std::string& file,
                           spin::MachineData* out = nullptr, const spin::SymbolArt& art = {});
};
