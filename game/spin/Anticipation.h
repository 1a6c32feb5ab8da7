#pragma once
// Reel anticipation: when two scatters have landed, or two bonus symbols on one active line, the
// reels still turning might complete the feature, and the presenter lets them spin longer. The
// rule reads only the reels that have already stopped and the strips of those still to come, so
// it tells the player nothing about what the drawn stops will show; it changes no outcome.
//   int from = spin::anticipationStart(rules, stops, activeLines);  // kNoAnticipation: none

#include "game/spin/MachineRules.h"

namespace spin {

/// Scatters anywhere, or bonus symbols on one active line, that make the later reels anticipate.
inline constexpr int kAnticipationSymbolCount = kFeatureSymbolCount - 1;
/// anticipationStart's answer when no reel anticipates.
inline constexpr int kNoAnticipation = kReelCount;

/// The first reel (0 ... 4) that spins on in anticipation: the one after the first reel by which
/// two scatters have landed in the window, or two bonus symbols on one of lines 1 ... activeLines,
/// provided the strip of a later reel holds that symbol (otherwise the feature cannot come and
/// nothing is anticipated). Every reel from it to the last anticipates. kNoAnticipation when none
/// does.
int anticipationStart(const MachineRules& rules, const Stops& stops, int activeLines);

}  // namespace spin
