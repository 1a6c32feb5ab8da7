#include "game/context/GameSettings.h"

#include "game/context/GameContext.h"

#ifndef LB_DEFAULT_ASSET_ROOT
#error "the build defines LB_DEFAULT_ASSET_ROOT, the default asset folder"
#endif

namespace {

struct SettingsSlot {
    GameSettings settings = GameSettings::defaults();
};

}  // namespace

GameSettings GameSettings::defaults() {
    GameSettings settings;
    settings.saveKey = "Lb4k";
    settings.scoreUrl = "https://127.0.0.1:8443";
    // A placeholder: a real installation sets its own key in settings.plist or the environment.
    settings.scoreKey = "local-dev-00";
    settings.caFile = "";  // the system's CA bundle
    settings.assetRoot = LB_DEFAULT_ASSET_ROOT;
    return settings;
}

GameSettings& GameSettings::current() { return gameContext().get<SettingsSlot>().settings; }

void GameSettings::install(GameSettings settings) { current() = std::move(settings); }
