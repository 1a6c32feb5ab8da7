/*
 * Reads a property list, picks the dictionary that describes the machine and hands it to
 * readMachineMath, which checks the contents and supplies any further error text.
 */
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
    const auto* data = root->get<engine::Dictionary>("LEVEL");
    // Tried second, so "LEVEL" wins when both are present.
    if (!data) data = root->get<engine::Dictionary>("MatchMode");
    if (!data) {
        *error = "has neither a \"LEVEL\" nor a \"MatchMode\" dictionary";
        return false;
    }
    return readMachineMath(data, out, error);
}

}  // namespace par
