/*
 * Settles the data directory first, then describes the other settings in one table and lets the
 * engine's layered loader resolve them. The same table serves twice: its definitions go to the
 * loader, and its member pointers carry the resolved values back into the GameSettings.
 */
#include "game/app/GameSettingsLoader.h"

#include <vector>

#include "engine/io/Settings.h"

namespace {

constexpr char kEnvironmentPrefix[] = "LUCKBURROW_";

// Returns an empty string for a usable key, otherwise the end of a sentence saying what is wrong.
// A key of the right length still fails if it holds a tab or an accented letter, since each byte
// must lie between 0x20 and 0x7e.
std::string saveKeyFault(const std::string& key) {
    bool valid = key.size() == GameSettings::kSaveKeyLength;
    for (char c : key)
        valid =
            valid && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7e;
    return valid ? ""
                 : "is not " + std::to_string(GameSettings::kSaveKeyLength) + " ASCII characters";
}

// Pairs a setting with the member it fills, so a new text setting needs only one more row in
// fields().
struct Field {
    engine::SettingDefinition definition;
    std::string GameSettings::*member;
};

std::vector<Field> fields(const GameSettings& defaults) {
    return {
        {{"saveKey", "SAVE_KEY", defaults.saveKey, saveKeyFault, "the save key"},
         &GameSettings::saveKey},
        {{"scoreUrl", "SCORE_URL", defaults.scoreUrl, {}, "the score address"},
         &GameSettings::scoreUrl},
        {{"scoreKey", "SCORE_KEY", defaults.scoreKey, {}, "the score key"},
         &GameSettings::scoreKey},
        {{"caFile", "CA_FILE", defaults.caFile, {}, "the CA file"}, &GameSettings::caFile},
        {{"assetRoot", "ASSET_ROOT", defaults.assetRoot, {}, "the asset root"},
         &GameSettings::assetRoot},
    };
}

}  // namespace

GameSettings loadGameSettings(const std::string& dataDirOption, const std::string& assetRoot) {
    GameSettings settings = GameSettings::defaults();
    // Must happen before fields() is called, because the table copies its defaults from settings
    // at that moment.
    if (!assetRoot.empty()) settings.assetRoot = assetRoot;
    const char* dataDir = engine::environmentValue(std::string(kEnvironmentPrefix) + "DATA_DIR");
    settings.dataDir = !dataDirOption.empty() ? dataDirOption
                       : dataDir              ? dataDir
                                              : engine::defaultDataFolder(kDataFolderName);

    const std::vector<Field> table = fields(settings);
    std::vector<engine::SettingDefinition> definitions;
    definitions.reserve(table.size());
    for (const Field& field : table) definitions.push_back(field.definition);
    const engine::SettingValues values = engine::loadLayeredSettings(
        definitions, settings.dataDir + "/" + kSettingsFileName, kEnvironmentPrefix);
    // at() throws for an absent key, so this relies on the loader returning a value for every
    // definition, defaults included.
    for (const Field& field : table) settings.*field.member = values.at(field.definition.key);
    return settings;
}
