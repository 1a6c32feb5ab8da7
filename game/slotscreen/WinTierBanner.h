#pragma once
// The win tiers: the big win from just above 3 total bets, MEGA from 15 and EPIC from 40. Each has
// a banner of its own (AnimationBigWin) and the two above the big win a sound of their own.

enum class WinTier { None, Big, Mega, Epic };

/// The tier of a win of `ratio` total bets: Big above 3 (the big-win banner's own rule), Mega from
/// 15, Epic from 40.
WinTier winTierOf(float ratio);
/// The tier's own sound; nullptr for Big (the big win's sound plays already) and None.
const char* winTierSound(WinTier tier);
