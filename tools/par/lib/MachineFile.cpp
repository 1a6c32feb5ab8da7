#include "game/spin/MachineFile.h"

#include "engine/base/Values.h"
#include "engine/io/Plist.h"
#include "tools/par/lib/MachineMath.h"

namespace par {

bool loadMachineFile(const std::string& path, MachineMath* out, std::string* error) {
    engine::Dictionary* root = engine::readPlistDictionary(path);
    if (!root) {
        *error = "cannot be read as a property list with a dictionary root";
        return false;
    }
    // The whole file passes the game's check first: the report describes only what the game
    // plays. A machine's own data is also checked for its theme, the tournament's for its bets.
    const engine::Dictionary* data = root->get<engine::Dictionary>("LEVEL");
    unsigned parts = spin::kThemePart | spin::kRulesPart;
    if (!data) {
        data = root->get<engine::Dictionary>("MatchMode");
        parts = spin::kRulesPart | spin::kMatchPart;
    }
    if (!data) {
        *error = "has neither a \"LEVEL\" nor a \"MatchMode\" dictionary";
        return false;
    }
    spin::MachineData checked;
    const std::string fault = spin::readMachine(data, parts, &checked);
    if (!fault.empty()) {
        *error = fault;
        return false;
    }
    return readMachineMath(data, out, error);
}

}  // namespace par
