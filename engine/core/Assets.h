#pragma once
// The record of missing assets: every image, frame or atlas that could not be loaded is noted
// here (besides its log line) so hosts and tests can fail on a missing asset.

#include <string>
#include <vector>

namespace engine {

/// Notes a missing asset (a file or frame name).
void noteMissingAsset(const std::string& name);
/// Every missing asset noted since the last clear, in order (repeats included).
const std::vector<std::string>& missingAssets();
/// The record itself; the engine context clears it.
std::vector<std::string>& missingAssetRecords();
void clearMissingAssets();

}  // namespace engine
