#include "tools/par/lib/MachineMath.h"

#include "engine/base/Values.h"
#include "game/spin/MachineFile.h"

namespace par {

namespace {

/// The free spins: the machine's own data holds them; the tournament data does not (tournament
/// play takes them from the machine), so there a missing count reads as 0 and is noted.
int readCount(const engine::Dictionary* data, const char* key, MachineMath* out) {
    const engine::String* text = data->valueForKey(key);
    if (!text) {
        out->warnings.push_back(std::string("\"") + key + "\" missing: read as 0");
        return 0;
    }
    return text->intValue();
}

}  // namespace

// Needs a stop from 0 to n - 1. On a strip of 5, stop 0 shows entries 4, 0, 1 and stop 4 shows
// entries 3, 4, 0.
std::array<int, kRowCount> MachineMath::column(int reel, int stop) const {
    const std::vector<int>& strip = strips[reel];
    int n = static_cast<int>(strip.size());
    int above = stop == 0 ? n - 1 : stop - 1;
    int below = stop == n - 1 ? 0 : stop + 1;
    return {strip[above], strip[stop], strip[below]};
}

bool readMachineMath(const engine::Dictionary* data, MachineMath* out, std::string* error) {
    *out = MachineMath();
    spin::MachineData read;
    // The game's own reader and rules for the reels, the pay table, the bonus scores and "line".
    const std::string fault = spin::readMachine(data, spin::kRulesPart, &read);
    if (!fault.empty()) {
        *error = fault;
        return false;
    }
    out->strips = read.rules.strips;
    out->payTable = read.rules.payTable;
    out->lines = read.rules.lines;
    for (int cell = 0; cell < kBonusCells; ++cell)
        out->bonusScores[static_cast<size_t>(cell)] =
            read.rules.bonusScores[static_cast<size_t>(cell)];
    out->freeSpin3 = readCount(data, "FreeSpin3", out);
    out->freeSpin4 = readCount(data, "FreeSpin4", out);
    out->freeSpin5 = readCount(data, "FreeSpin5", out);
    return true;
}

}  // namespace par
