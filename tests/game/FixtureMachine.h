#pragma once
// What the machine-model tests (tests/game/slot) and the slot screen's tests
// (tests/game/slotscreen) share about their fixture machines: both stand in for machine 18, and
// both build columns of 8, 11, 14, 17 and 20 symbols ("ReelLength" 8, three more on each reel after
// the first). Their lines, strips and pays differ and stay with each fixture.

namespace fixturemachine {

inline constexpr int kSlotId = 18;
inline constexpr int kReelLength = 8;
/// The symbols in reel `reel`'s column (0-based reel).
inline constexpr int columnLength(int reel) { return kReelLength + 3 * reel; }

}  // namespace fixturemachine
