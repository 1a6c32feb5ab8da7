#pragma once
// The build-time defaults of the installation's settings, and the one place they are written
// (the asset root comes from the build files: the source tree's assets folder).

namespace engine::settings_defaults {

inline constexpr char kSaveKey[] = "Lb4k";
inline constexpr char kScoreUrl[] = "https://127.0.0.1:8443";
// A placeholder: a real installation sets its own key in settings.plist or the environment.
inline constexpr char kScoreKey[] = "5c0e5e7a11d0";
// Empty: the system's CA bundle.
inline constexpr char kCaFile[] = "";

/// The folder under $XDG_DATA_HOME (or ~/.local/share) that holds the player's data.
inline constexpr char kDataFolderName[] = "luckburrow";
/// The settings file in the data folder.
inline constexpr char kSettingsFileName[] = "settings.plist";
/// Length of the saved-value key.
inline constexpr unsigned kSaveKeyLength = 4;

}  // namespace engine::settings_defaults
