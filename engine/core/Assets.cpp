/*
 * Keeps the names of missing assets in one function-local list, built on first use, which noting,
 * reading and clearing share through missingAssetRecords().
 */
#include "engine/core/Assets.h"

namespace engine {

namespace {
std::vector<std::string>& records() { return missingAssetRecords(); }
}  // namespace

std::vector<std::string>& missingAssetRecords() {
    static std::vector<std::string> names;
    return names;
}

void noteMissingAsset(const std::string& name) { records().push_back(name); }
const std::vector<std::string>& missingAssets() { return records(); }
void clearMissingAssets() { records().clear(); }

}  // namespace engine
