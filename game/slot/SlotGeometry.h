#pragma once
// Where the reel window and the payline icons stand in the 960 x 640 design space (origin
// bottom-left). This header and Paylines.h are the one source of these numbers: the art tools and
// the asset check read them through tools/assetgen/lb_source.py, so keep each value a plain
// integer literal.

#include "game/spin/Paylines.h"

inline constexpr int kFirstReelCentreX = 157;
inline constexpr int kReelCentrePitch = 162;
/// Centre y of the top, middle and bottom row.
inline constexpr int kRowCentreY[kRowCount] = {490, 350, 210};
/// Centre y of the highest payline number icon on each side, and the step down to the next.
inline constexpr int kPaylineIconFirstCentreY = 540;
inline constexpr int kPaylineIconPitch = 42;
