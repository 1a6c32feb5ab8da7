/*
 * Maps a win ratio to its tier and a tier to its sound.
 */
#include "game/slotscreen/WinTierBanner.h"

WinTier winTierOf(float ratio) {
    // Highest threshold first: a ratio of 40 would also pass the later tests.
    if (ratio >= 40) return WinTier::Epic;
    if (ratio >= 15) return WinTier::Mega;
    if (ratio > 3) return WinTier::Big;
    return WinTier::None;
}

const char* winTierSound(WinTier tier) {
    switch (tier) {
        case WinTier::Mega:
            return "MegaWin.wav";
        case WinTier::Epic:
            return "EpicWin.wav";
        default:
            return nullptr;
    }
}
