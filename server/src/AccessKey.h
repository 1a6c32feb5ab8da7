#pragma once
// The access key the game sends with every request. It never comes from the command line (which
// shows in ps): from LUCKBURROW_SCORE_KEY, or from the file LUCKBURROW_SCORE_KEY_FILE names (a
// systemd credential), never both. The game's key has 12 characters; a shorter one is refused.

#include <optional>
#include <string>

namespace scores {

inline constexpr char kKeyVariable[] = "LUCKBURROW_SCORE_KEY";
inline constexpr char kKeyFileVariable[] = "LUCKBURROW_SCORE_KEY_FILE";
inline constexpr size_t kMinKeyCharacters = 12;

/// The key from the two values of the environment (null when unset), or nothing with the reason
/// in `error`. A file's trailing line break and spaces are not part of the key.
std::optional<std::string> loadAccessKey(const char* keyVariable, const char* keyFileVariable,
                                         std::string& error);

}  // namespace scores
