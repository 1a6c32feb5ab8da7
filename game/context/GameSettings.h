#pragma once
// The settings of the installation as the game uses them. The composition root's loader
// (game/app/GameSettingsLoader.h) reads them from the build defaults, the settings file and the
// environment; the host installs them before the launch. Until then they are the build defaults.

#include <string>

struct GameSettings {
    /// Length of the saved-value key.
    static constexpr unsigned kSaveKeyLength = 4;

    std::string saveKey;    ///< key of the saved-value encoding
    std::string scoreUrl;   ///< base address of the score service
    std::string scoreKey;   ///< access key of the score service; never logged
    std::string caFile;     ///< CA bundle for TLS, empty for the system's
    std::string dataDir;    ///< the player's data directory (empty until loaded)
    std::string assetRoot;  ///< where the game's assets live

    /// The build-time defaults, the one place they are written (the asset root comes from the
    /// build files: the source tree's assets folder).
    static GameSettings defaults();
    /// The installed settings (the defaults until a host installs its own); replaceable for tests.
    /// Held by the game context: its reset puts the defaults back.
    static GameSettings& current();
    static void install(GameSettings settings);
};
