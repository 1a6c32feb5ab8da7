#include "engine/io/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/core/EngineContext.h"
#include "engine/io/FileRead.h"
#include "engine/io/Plist.h"
#include "engine/io/SettingsDefaults.h"

#ifndef LB_DEFAULT_ASSET_ROOT
#error "the build defines LB_DEFAULT_ASSET_ROOT, the default asset folder"
#endif

namespace engine {

namespace {

namespace defaults = settings_defaults;

constexpr size_t kMaxSettingsFileBytes = 1u << 20;

// An environment variable, or nullptr when it is unset or empty.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string homeFolder() {
    if (const char* home = environment("HOME")) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

std::string defaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = environment("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + defaults::kDataFolderName;
    return homeFolder() + "/.local/share/" + defaults::kDataFolderName;
}

bool isValidSaveKey(const std::string& key) {
    if (key.size() != defaults::kSaveKeyLength) return false;
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return true;
}

// The save key from one source; a malformed one is logged (never shown) and the earlier value kept.
void applySaveKey(Settings& settings, const std::string& key, const std::string& source) {
    if (isValidSaveKey(key))
        settings.saveKey = key;
    else
        log("settings: the save key from %s is not %u ASCII characters; ignored", source.c_str(),
            defaults::kSaveKeyLength);
}

struct Field {
    const char* fileKey;
    const char* variable;
    std::string Settings::*member;
};

const Field kFields[] = {
    {"saveKey", "LUCKBURROW_SAVE_KEY", &Settings::saveKey},
    {"scoreUrl", "LUCKBURROW_SCORE_URL", &Settings::scoreUrl},
    {"scoreKey", "LUCKBURROW_SCORE_KEY", &Settings::scoreKey},
    {"caFile", "LUCKBURROW_CA_FILE", &Settings::caFile},
    {"assetRoot", "LUCKBURROW_ASSET_ROOT", &Settings::assetRoot},
};

void apply(Settings& settings, const Field& field, const std::string& value,
           const std::string& source) {
    if (field.member == &Settings::saveKey)
        applySaveKey(settings, value, source);
    else
        settings.*field.member = value;
}

const Field* fieldForFileKey(const std::string& key) {
    for (const Field& field : kFields)
        if (key == field.fileKey) return &field;
    return nullptr;
}

// The settings file is optional: a missing one is silent, a damaged one costs one log line.
void applySettingsFile(Settings& settings, const std::string& path) {
    io_detail::FileReadResult file = io_detail::readWholeFile(path, kMaxSettingsFileBytes);
    if (!file.data) {
        if (!file.missing) log("settings: cannot read %s: %s", path.c_str(), file.reason.c_str());
        return;
    }
    RefPtr<Ref> root = parsePlistData(*file.data, path);
    if (!root) return;
    auto* dict = dynamic_cast<Dictionary*>(root.get());
    if (!dict) {
        log("settings: %s: the root is not a dictionary; ignored", path.c_str());
        return;
    }
    for (const auto& [key, value] : dict->textEntries()) {
        const Field* field = fieldForFileKey(key);
        auto* text = dynamic_cast<String*>(value.get());
        if (!field)
            log("settings: %s: unknown key \"%s\" ignored", path.c_str(), key.c_str());
        else if (!text)
            log("settings: %s: \"%s\" is not a string; ignored", path.c_str(), key.c_str());
        else
            apply(settings, *field, text->text(), path);
    }
}

}  // namespace

Settings Settings::load(const std::string& dataDirOption) {
    Settings settings;
    settings.saveKey = defaults::kSaveKey;
    settings.scoreUrl = defaults::kScoreUrl;
    settings.scoreKey = defaults::kScoreKey;
    settings.caFile = defaults::kCaFile;
    settings.assetRoot = LB_DEFAULT_ASSET_ROOT;
    // The data folder is needed first: it holds the settings file.
    const char* dataDir = environment("LUCKBURROW_DATA_DIR");
    settings.dataDir = !dataDirOption.empty() ? dataDirOption
                       : dataDir              ? dataDir
                                              : defaultDataDir();

    applySettingsFile(settings, settings.dataDir + "/" + defaults::kSettingsFileName);
    for (const Field& field : kFields)
        if (const char* value = environment(field.variable))
            apply(settings, field, value, field.variable);
    return settings;
}

Settings& Settings::current() {
    std::optional<Settings>& settings = engineContext().settings;
    if (!settings) settings = load();
    return *settings;
}

void Settings::install(Settings settings) { engineContext().settings = std::move(settings); }

}  // namespace engine
