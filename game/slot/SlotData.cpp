/*
 * Turns away machine or match data that cannot be played: both public checks log and refuse a null
 * dictionary, then hand the rest to one shared check, which has the reader look at just the parts
 * asked for and logs the fault it names.
 */
#include "game/slot/SlotData.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace {

bool check(const engine::Dictionary* data, const std::string& file, unsigned parts,
           spin::MachineData* out, const spin::SymbolArt& art) {
    spin::MachineData read;
    // The reader gets a real object either way; without out, the values land in a local and are
    // dropped. An empty fault text means the data passed.
    const std::string fault = spin::readMachine(data, parts, out ? out : &read, art);
    if (fault.empty()) return true;
    engine::log("slot data: \"%s\": %s; the machine is not opened", file.c_str(), fault.c_str());
    return false;
}

void missing(const std::string& file, const char* key, const char* what) {
    engine::log(
        "slot data: \"%s\": \"%s\" is missing: the file is absent, damaged or has no %s; "
        "the machine is not opened",
        file.c_str(), key, what);
}

}  // namespace

// Id 7 gives "Slot7_iPhoneRetina3.5/Slot7Data.plist"; two ints of any size fit the buffer.
std::string SlotData::machineFileName(int slotId) {
    char path[96];
    std::snprintf(path, sizeof path, "Slot%d_iPhoneRetina3.5/Slot%dData.plist", slotId, slotId);
    return path;
}

bool SlotData::checkMachine(const engine::Dictionary* machine, const std::string& file,
                            bool withRules, spin::MachineData* out, const spin::SymbolArt& art) {
    if (!machine) {
        missing(file, "LEVEL", "machine");
        return false;
    }
    return check(machine, file, spin::kThemePart | (withRules ? spin::kRulesPart : 0u), out, art);
}

bool SlotData::checkMatch(const engine::Dictionary* match, const std::string& file,
                          spin::MachineData* out, const spin::SymbolArt& art) {
    if (!match) {
        missing(file, "MatchMode", "match data");
        return false;
    }
    return check(match, file, spin::kRulesPart | spin::kMatchPart, out, art);
}
