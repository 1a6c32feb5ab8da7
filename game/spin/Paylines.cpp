/*
 * Maps a payline id and reel to a window position, and copies a line's symbols out of the window.
 */
#include "game/spin/Paylines.h"

int paylinePosition(int lineId, int reel) {
    if (!isValidLineId(lineId) || reel < 0 || reel >= kReelCount) return 0;
    return kPaylinePositions[lineId - 1][reel];
}

bool readLineSymbols(const int window[kRowCount][kReelCount], int lineId, int out[kReelCount]) {
    if (!isValidLineId(lineId)) return false;
    const int* positions = kPaylinePositions[lineId - 1];
    // Positions count from 1 but rows from 0: position 3 reads row 2.
    for (int reel = 0; reel < kReelCount; ++reel) out[reel] = window[positions[reel] - 1][reel];
    return true;
}
