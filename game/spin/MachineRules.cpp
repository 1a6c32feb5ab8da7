/*
 * Works out what a set of stops shows and pays: the window is read off the strips around each
 * stop, then handed to the shared line evaluation.
 */
#include "game/spin/MachineRules.h"

namespace spin {

int MachineRules::symbolAt(int reel, int index) const {
    const std::vector<int>& strip = strips[static_cast<size_t>(reel)];
    const int n = static_cast<int>(strip.size());
    if (n == 0) return kNoSymbol;
    // The remainder keeps the sign of index, so n is added: with 20 entries, index -1 gives -1,
    // then 19, the last entry.
    return strip[static_cast<size_t>(((index % n) + n) % n)];
}

void MachineRules::window(const Stops& stops, Window out) const {
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int a = stops[static_cast<size_t>(reel)];
        for (int row = 0; row < kRowCount; ++row) out[row][reel] = symbolAt(reel, a - 1 + row);
    }
}

SpinOutcome MachineRules::evaluate(const Stops& stops, int activeLines) const {
    Window shown;
    window(stops, shown);
    return evaluateSpin(shown, payTable, lines, activeLines);
}

}  // namespace spin
