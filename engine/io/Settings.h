#pragma once
// Layered settings: each named value has a build-time default, may be set in a settings file (a
// plist dictionary of strings), and is overridden by an environment variable (a prefix and the
// value's own name). A missing file is silent; a damaged one, an unknown key, a value that is not
// text or one its check refuses costs one log line naming the file or variable, never the value.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct SettingDefinition {
    std::string key;       ///< the key in the settings file
    std::string variable;  ///< the environment variable's name after the prefix
    std::string fallback;  ///< the build-time default
    /// Empty when a value is acceptable, else why not ("is not 4 ASCII characters"); none: any.
    std::function<std::string(const std::string& value)> check;
    std::string label;  ///< how a log line names the value ("the save key")
};

/// The values by key.
using SettingValues = std::map<std::string, std::string>;

/// Defaults, then the settings file at filePath, then the environment (environmentPrefix + each
/// definition's variable); an empty environment variable counts as unset.
SettingValues loadLayeredSettings(const std::vector<SettingDefinition>& definitions,
                                  const std::string& filePath,
                                  const std::string& environmentPrefix);

/// An environment variable, or nullptr when it is unset or empty.
const char* environmentValue(const std::string& name);

/// The platform's folder for an application's data: $XDG_DATA_HOME/name (an absolute
/// XDG_DATA_HOME only), else ~/.local/share/name.
std::string defaultDataFolder(const std::string& name);

}  // namespace engine
