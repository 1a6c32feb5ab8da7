#pragma once
// The player's line and bet choices as the machine's buttons step through them: lines 1 ... n are
// played, the bet is an entry of the machine's bet list. Pure.

namespace spin {

/// The line count after one more press of the lines button: active + 1, and 1 after all lines.
constexpr int nextLineCount(int active, int lines) { return active < lines ? active + 1 : 1; }

/// The bet index after one more press of the bet button, of `count` bets, wrapping to the first.
constexpr int nextBetIndex(int index, int count) { return index + 1 < count ? index + 1 : 0; }

/// The highest bet's index of `count` bets (0 without any).
constexpr int maxBetIndex(int count) { return count > 0 ? count - 1 : 0; }

/// The bet index tournament play starts at: the entry after the middle of its list.
constexpr int matchBetIndex(int count) { return count / 2 + 1; }

}  // namespace spin
