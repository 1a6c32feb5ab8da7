#pragma once
// The game's settings from their three layers: the build defaults, "settings.plist" in the data
// directory, and the LUCKBURROW_* environment variables (LUCKBURROW_SAVE_KEY, _SCORE_URL,
// _SCORE_KEY, _CA_FILE, _DATA_DIR, _ASSET_ROOT). The data directory comes first, since it holds
// the settings file: a host's option, else LUCKBURROW_DATA_DIR, else $XDG_DATA_HOME/luckburrow.

#include <string>

#include "game/context/GameSettings.h"

/// The folder under $XDG_DATA_HOME (or ~/.local/share) that holds the player's data.
inline constexpr char kDataFolderName[] = "luckburrow";
/// The settings file in the data folder.
inline constexpr char kSettingsFileName[] = "settings.plist";

/// The settings; a non-empty dataDir (a host's option) takes the place of LUCKBURROW_DATA_DIR, and
/// a non-empty assetRoot (where an installed host found its assets) that of the build's default,
/// below the settings file and the environment.
GameSettings loadGameSettings(const std::string& dataDir = {}, const std::string& assetRoot = {});
