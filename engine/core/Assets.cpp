/*
 * Keeps the record in the engine context; missingAssets() returns a live reference, which later
 * notes and clears change.
 */
#include "engine/core/Assets.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {
std::vector<std::string>& records() { return engineContext().missingAssets; }
}  // namespace

void noteMissingAsset(const std::string& name) { records().push_back(name); }
const std::vector<std::string>& missingAssets() { return records(); }
void clearMissingAssets() { records().clear(); }

}  // namespace engine
