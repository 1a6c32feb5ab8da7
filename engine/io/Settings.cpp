/*
 * Builds a map of settings from three layers, each written over the one before: defaults, a plist
 * file, then environment variables. Values from the file and the environment pass through one
 * check, and a refused value leaves the earlier one standing. Defaults go in first and unchecked,
 * so each defined key has a value whatever the later layers hold. The user's data folder is also
 * worked out here, from the environment or the account database.
 */
#include "engine/io/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/io/FileRead.h"
#include "engine/io/Plist.h"

namespace engine {

namespace {

constexpr size_t kMaxSettingsFileBytes = 1u << 20;

std::string homeFolder() {
    if (const char* home = environmentValue("HOME")) return home;
    // getpwuid() returns storage that a later call may overwrite; the returned string is a copy.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// A value from one source; one its check refuses is logged (never shown) and the earlier one kept.
void apply(SettingValues& values, const SettingDefinition& definition, const std::string& value,
           const std::string& source) {
    if (definition.check) {
        // An empty reason means the value is accepted; a definition without a check accepts any
        // text.
        if (std::string reason = definition.check(value); !reason.empty()) {
            log("settings: %s from %s %s; ignored", definition.label.c_str(), source.c_str(),
                reason.c_str());
            return;
        }
    }
    values[definition.key] = value;
}

const SettingDefinition* definitionForKey(const std::vector<SettingDefinition>& definitions,
                                          const std::string& key) {
    // With duplicate keys, the first definition wins.
    for (const SettingDefinition& definition : definitions)
        if (key == definition.key) return &definition;
    return nullptr;
}

// The settings file is optional: a missing one is silent, a damaged one costs one log line.
void applySettingsFile(SettingValues& values, const std::vector<SettingDefinition>& definitions,
                       const std::string& path) {
    io_detail::FileReadResult file = io_detail::readWholeFile(path, kMaxSettingsFileBytes);
    if (!file.data) {
        if (!file.missing) log("settings: cannot read %s: %s", path.c_str(), file.reason.c_str());
        return;
    }
    RefPtr<Ref> root = parsePlistData(*file.data, path);
    // parsePlistData() has already logged the reason.
    if (!root) return;
    auto* dict = dynamic_cast<Dictionary*>(root.get());
    if (!dict) {
        log("settings: %s: the root is not a dictionary; ignored", path.c_str());
        return;
    }
    for (const auto& [key, value] : dict->textEntries()) {
        const SettingDefinition* definition = definitionForKey(definitions, key);
        auto* text = dynamic_cast<String*>(value.get());
        if (!definition)
            log("settings: %s: unknown key \"%s\" ignored", path.c_str(), key.c_str());
        else if (!text)
            log("settings: %s: \"%s\" is not a string; ignored", path.c_str(), key.c_str());
        else
            apply(values, *definition, text->text(), path);
    }
}

}  // namespace

const char* environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // The pointer leads into the process environment, so copy the text before anything changes
    // that variable.
    return value && *value ? value : nullptr;
}

std::string defaultDataFolder(const std::string& name) {
    // A relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = environmentValue("XDG_DATA_HOME");
    // With XDG_DATA_HOME=/data and the name game, this gives /data/game.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + name;
    return homeFolder() + "/.local/share/" + name;
}

SettingValues loadLayeredSettings(const std::vector<SettingDefinition>& definitions,
                                  const std::string& filePath,
                                  const std::string& environmentPrefix) {
    SettingValues values;
    // This must run before the other layers, or the defaults would overwrite them.
    for (const SettingDefinition& definition : definitions)
        values[definition.key] = definition.fallback;
    applySettingsFile(values, definitions, filePath);
    for (const SettingDefinition& definition : definitions) {
        // The full name is looked up and also serves as the source in a log line: APP_ and KEY
        // give APP_KEY.
        const std::string variable = environmentPrefix + definition.variable;
        if (const char* value = environmentValue(variable))
            apply(values, definition, value, variable);
    }
    return values;
}

}  // namespace engine
