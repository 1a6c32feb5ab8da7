#pragma once
// The four booster kinds in one table, in dialog order (×2, ×3, ×5, ×10): the machine's booster
// type, the notice banner that shows it, the win multiplier, the banner's icon, and the player's
// balance and its use.

#include <iterator>

#include "game/player/User.h"
#include "game/slot/Reelvane.h"
#include "game/slot/SlotController.h"

struct BoosterKind {
    BoosterType type;
    ShowDialogType banner;
    float multiplier;
    const char* bannerIcon;
    int (User::*balance)() const;
    void (User::*consume)(int);
};

inline constexpr BoosterKind kBoosterKinds[] = {
    {BoosterType2x, DialogBooster2x, 2, "DialogBoosterX2@2x.png", &User::getBooster2x,
     &User::consumeBooster2x},
    {BoosterType3x, DialogBooster3x, 3, "DialogBoosterx3@2x.png", &User::getBooster3x,
     &User::consumeBooster3x},
    {BoosterType5x, DialogBooster5x, 5, "DialogBoosterX5@2x.png", &User::getBooster5x,
     &User::consumeBooster5x},
    {BoosterType10x, DialogBooster10x, 10, "DialogBoosterX10@2x.png", &User::getBooster10x,
     &User::consumeBooster10x},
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
