#pragma once
// Settings of the installation: build-time defaults, overridden by the settings file
// "settings.plist" in the data directory, overridden by LUCKBURROW_* environment variables.

#include <string>

namespace engine {

struct Settings {
    std::string saveKey;   ///< 4-character key of the saved-value encoding (LUCKBURROW_SAVE_KEY)
    std::string scoreUrl;  ///< base address of the score service (LUCKBURROW_SCORE_URL)
    std::string scoreKey;  ///< access key of the score service (LUCKBURROW_SCORE_KEY); never logged
    std::string caFile;    ///< CA bundle for TLS, empty for the system's (LUCKBURROW_CA_FILE)
    std::string dataDir;   ///< the player's data directory (LUCKBURROW_DATA_DIR)
    std::string assetRoot;  ///< where the game's assets live (LUCKBURROW_ASSET_ROOT)

    /// Defaults, then the settings file in the data directory, then the environment. A non-empty
    /// dataDir (a host's option) takes the place of the environment's data directory.
    static Settings load(const std::string& dataDir = {});
    /// The process's settings (loaded on first use, or installed by the host; replaceable for
    /// tests). Held by the engine context: its reset forgets them.
    static Settings& current();
    /// Makes settings the process's settings, without loading any.
    static void install(Settings settings);
};

}  // namespace engine
