#pragma once
// The four booster kinds in one table, in dialog order (×2, ×3, ×5, ×10): the machine's booster
// type, the notice banner that shows it, its multiplier, the banner's icon, and the player's
// balance and its use. What a booster multiplies and when it is used up are the spin engine's rules
// (game/spin/Booster.h).

#include <iterator>

#include "game/player/User.h"
#include "game/slot/Reelvane.h"
#include "game/slot/SlotController.h"
#include "game/spin/Booster.h"

struct BoosterKind {
    BoosterType type;
    ShowDialogType banner;
    int multiplier;  ///< spin::boosterMultiplier of the type
    const char* bannerIcon;
    int (User::*balance)() const;
    void (User::*consume)(int);
};

inline constexpr BoosterKind kBoosterKinds[] = {
    {BoosterType2x, DialogBooster2x, spin::boosterMultiplier(BoosterType2x),
     "DialogBoosterX2@2x.png", &User::getBooster2x, &User::consumeBooster2x},
    {BoosterType3x, DialogBooster3x, spin::boosterMultiplier(BoosterType3x),
     "DialogBoosterx3@2x.png", &User::getBooster3x, &User::consumeBooster3x},
    {BoosterType5x, DialogBooster5x, spin::boosterMultiplier(BoosterType5x),
     "DialogBoosterX5@2x.png", &User::getBooster5x, &User::consumeBooster5x},
    {BoosterType10x, DialogBooster10x, spin::boosterMultiplier(BoosterType10x),
     "DialogBoosterX10@2x.png", &User::getBooster10x, &User::consumeBooster10x},
};
inline constexpr int kBoosterKindCount = static_cast<int>(std::size(kBoosterKinds));

/// The kind at a dialog index (0 ×2 ... 3 ×10), or nullptr.
constexpr const BoosterKind* boosterKindAt(int index) {
    return index >= 0 && index < kBoosterKindCount ? &kBoosterKinds[index] : nullptr;
}
/// The kind of a machine's booster type, or nullptr (BoosterTypeNone, or a value outside them).
constexpr const BoosterKind* boosterKindOf(BoosterType type) {
    for (const BoosterKind& kind : kBoosterKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}
/// The kind a notice banner shows, or nullptr (the free-spin and dream-time banners).
constexpr const BoosterKind* boosterKindOf(ShowDialogType banner) {
    for (const BoosterKind& kind : kBoosterKinds)
        if (kind.banner == banner) return &kind;
    return nullptr;
}
