#include "engine/core/Assets.h"

namespace engine {

namespace {
std::vector<std::string>& records() {
    static std::vector<std::string> missing;
    return missing;
}
}  // namespace

void noteMissingAsset(const std::string& name) { records().push_back(name); }
const std::vector<std::string>& missingAssets() { return records(); }
void clearMissingAssets() { records().clear(); }

}  // namespace engine
