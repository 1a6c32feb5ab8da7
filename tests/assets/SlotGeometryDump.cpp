// Prints the payline table and the reel window's coordinates as the compiler sees them, one
// "name value..." line each, for check_layout_source.py to compare with what the art tools read.
#include <cstdio>

#include "game/slot/SlotGeometry.h"

int main() {
    std::printf("REEL_X");
    for (int k = 0; k < kReelCount; ++k)
        std::printf(" %d", kFirstReelCentreX + kReelCentrePitch * k);
    std::printf("\nROW_Y");
    for (int y : kRowCentreY) std::printf(" %d", y);
    std::printf("\nICON_CENTRES_Y");
    for (int k = 0; k < kMaxLineCount / 2; ++k)
        std::printf(" %d", kPaylineIconFirstCentreY - kPaylineIconPitch * k);
    for (int line = 0; line < kMaxLineCount; ++line) {
        std::printf("\nPAYLINE_%d", line + 1);
        for (int row : kPaylinePositions[line]) std::printf(" %d", row);
    }
    std::printf("\n");
    return 0;
}
