/*
 * Picks the one configured source of the access key, reads it and checks its length, so that the
 * server starts with a usable key or an explained refusal. An empty variable counts as unset. Only
 * a key read from a file is trimmed at its end; one from the environment is taken as it stands.
 */
#include "server/src/AccessKey.h"

#include <fstream>

namespace scores {

namespace {

// A key file bigger than this is not a key.
constexpr std::streamsize kMaxKeyFileBytes = 4096;

std::optional<std::string> readKeyFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the access key file " + path + " (" + kKeyFileVariable + ")";
        return std::nullopt;
    }
    // One byte more than the limit is asked for, so a full read reveals a file that is too big.
    // The check comes before trimming: 4,096 characters plus a line break are refused.
    std::string text(static_cast<size_t>(kMaxKeyFileBytes) + 1, '\0');
    file.read(text.data(), kMaxKeyFileBytes + 1);
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > static_cast<size_t>(kMaxKeyFileBytes)) {
        error = "the access key file " + path + " is too big to be a key";
        return std::nullopt;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t'))
        text.pop_back();
    return text;
}

}  // namespace

std::optional<std::string> loadAccessKey(const char* keyVariable, const char* keyFileVariable,
                                         std::string& error) {
    bool fromVariable = keyVariable && *keyVariable;
    bool fromFile = keyFileVariable && *keyFileVariable;
    if (fromVariable && fromFile) {
        error = std::string("refusing to start: both ") + kKeyVariable + " and " +
                kKeyFileVariable + " are set; set one";
        return std::nullopt;
    }
    if (!fromVariable && !fromFile) {
        error = std::string("refusing to start: set the access key in ") + kKeyVariable +
                " or name its file in " + kKeyFileVariable;
        return std::nullopt;
    }
    std::optional<std::string> key =
        fromVariable ? std::string(keyVariable) : readKeyFile(keyFileVariable, error);
    // readKeyFile has already put its reason in `error`.
    if (!key) return std::nullopt;
    if (key->size() < kMinKeyCharacters) {
        error = "refusing to start: the access key has " + std::to_string(key->size()) +
                " characters, fewer than the game's " + std::to_string(kMinKeyCharacters);
        return std::nullopt;
    }
    return key;
}

}  // namespace scores
