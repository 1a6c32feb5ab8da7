#include "game/spin/Anticipation.h"

#include <algorithm>

namespace spin {

namespace {

/// Whether any reel after `reel` has the symbol on its strip.
bool laterStripHolds(const MachineRules& rules, int reel, int symbol) {
    for (int later = reel + 1; later < kReelCount; ++later) {
        const std::vector<int>& strip = rules.strips[static_cast<size_t>(later)];
        if (std::find(strip.begin(), strip.end(), symbol) != strip.end()) return true;
    }
    return false;
}

int scattersUpTo(const Window window, int reel) {
    int count = 0;
    for (int column = 0; column <= reel; ++column)
        for (int row = 0; row < kRowCount; ++row) count += window[row][column] == kScatterSymbol;
    return count;
}

/// The most bonus symbols one active line holds on reels 0 ... reel.
int bonusOnBestLineUpTo(const Window window, int reel, int activeLines) {
    int best = 0;
    for (int lineId = 1; lineId <= activeLines; ++lineId) {
        int count = 0;
        for (int column = 0; column <= reel; ++column)
            count += window[paylinePosition(lineId, column) - 1][column] == kBonusSymbol;
        best = std::max(best, count);
    }
    return best;
}

}  // namespace

int anticipationStart(const MachineRules& rules, const Stops& stops, int activeLines) {
    Window window;
    rules.window(stops, window);
    const int lines = std::clamp(std::min(activeLines, rules.lines), 0, kMaxLineCount);
    // The last reel has no reel after it to anticipate.
    for (int reel = 0; reel < kReelCount - 1; ++reel) {
        const bool scatters = scattersUpTo(window, reel) >= kAnticipationSymbolCount &&
                              laterStripHolds(rules, reel, kScatterSymbol);
        const bool bonus = bonusOnBestLineUpTo(window, reel, lines) >= kAnticipationSymbolCount &&
                           laterStripHolds(rules, reel, kBonusSymbol);
        if (scatters || bonus) return reel + 1;
    }
    return kNoAnticipation;
}

}  // namespace spin
