#include "game/app/GameApp.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/ResourcesManager.h"
#include "game/host/HostStore.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/Game.h"
#include "game/slotscreen/PlayAids.h"
#include "game/tournament/GameNetworking.h"
#include "game/tournament/MatchSteps.h"

namespace {

GameApp::Hooks defaultHooks() {
    GameApp::Hooks hooks;
    hooks.firstScene = [] { return HomeLayer::scene(); };
    hooks.saveProfile = [] {};
    hooks.askForMatchPrize = [] { GameNetworking::sharedNetworking()->getMatchWinData(); };
    hooks.catchUpLobbyClock = [] {
        if (auto* lobby = dynamic_cast<HomeLayer*>(Game::sharedGame()->getCurHomeLayer()))
            lobby->updateHourBonusState(nullptr);
    };
    return hooks;
}

}  // namespace

GameApp::Hooks& GameApp::hooks() {
    static Hooks installed = defaultHooks();
    return installed;
}

void GameApp::resetHooks() { hooks() = defaultHooks(); }

bool GameApp::applicationDidFinishLaunching() {
    // The host store comes first: building the first scene reads the coin balance.
    HostStore::initialize(true);

    // The host has given the director its surface (setFrameSize) before the launch.
    engine::Director& director = engine::Director::shared();
    director.setDesignResolution(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
    director.setDisplayStats(false);
    director.setAnimationInterval(kAnimationInterval);

    ResourcesManager::sharedResourcesManager()->loadGlobalResources();
    // The tournament's result dialog and upload overlay, whatever screen comes first.
    MatchSteps::installHooks();

    engine::Scene* first = hooks().firstScene ? hooks().firstScene() : nullptr;
    if (!first) {
        engine::log("launch: the first scene could not be built");
        return false;
    }
    director.runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::shared().stopAnimation();
    engine::audioEngine().pauseBackgroundMusic();
    engine::audioEngine().pauseAllEffects();
    PlayAids::stopEveryAutoplay(AutoplayStop::Background);
    if (hooks().saveProfile) hooks().saveProfile();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::shared().startAnimation();
    engine::audioEngine().resumeBackgroundMusic();
    engine::audioEngine().resumeAllEffects();
    if (hooks().askForMatchPrize) hooks().askForMatchPrize();
    if (hooks().catchUpLobbyClock) hooks().catchUpLobbyClock();
}
