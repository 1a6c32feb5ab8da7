#include "game/app/Composition.h"

#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/EngineContext.h"
#include "engine/net/HttpClient.h"
#include "game/app/GameNavigation.h"
#include "game/context/GameContext.h"
#include "game/host/HostStore.h"
#include "game/host/HostStoreEvents.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/Game.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/SlotController.h"
#include "game/slot/SpinLedger.h"
#include "game/slotscreen/PlayAids.h"
#include "game/tournament/GameNetworking.h"
#include "game/tournament/MatchSteps.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/ScoreService.h"

namespace composition {

GameApp::Hooks defaultHooks() {
    GameApp::Hooks hooks;
    hooks.settleInterrupted = [] {
        HomeLayer::settlePendingBonus();
        settleUnfinishedSpin();
    };
    hooks.firstScene = [] { return HomeLayer::scene(); };
    // Saving only makes sense once the game object (with the profile) exists.
    hooks.saveProfile = [] {
        if (Game* game = Game::existingGame()) game->save();
    };
    hooks.stopAutoplay = [] { PlayAids::stopEveryAutoplay(AutoplayStop::Background); };
    hooks.askForMatchPrize = [] {
        // A match result still kept goes out again, then the prize check.
        PendingScores::shared()->sendKept();
        GameNetworking::sharedNetworking()->getMatchWinData();
    };
    hooks.catchUpLobbyClock = [] {
        if (auto* lobby = dynamic_cast<HomeLayer*>(Game::sharedGame()->getCurHomeLayer()))
            lobby->updateHourBonusState(nullptr);
    };
    return hooks;
}

void wireScoreService(const std::shared_ptr<engine::HttpClient>& client,
                      const GameSettings& settings) {
    ScoreService::install(ScoreService(client, settings));
}

namespace {

void wireHostScoreService() {
    // The score client sends through the host's HTTP client to the installation's service.
    engine::HttpClient* client = engine::httpClient();
    wireScoreService(client ? client->shared_from_this() : nullptr, GameSettings::current());
}

void wireHandlers() {
    HostStoreEvents::setBalancesChangedHandler([] {
        if (Game* game = Game::existingGame()) game->refreshUserLabel();
    });
    MatchSteps::installHooks();
}

void wireNavigation() {
    // The screens reach each other through the navigation; the machine opens its own screen.
    setNavigation(std::make_shared<GameNavigation>());
    SlotScreenFactory::setDefault(&defaultSlotScreenFactory());
}

}  // namespace

void buildProcess() {
    // The host store first: the first scene and the player's profile read the balances.
    HostStore::initialize(true);
    // The game object with the profile is made by its first user, the first scene (the lobby),
    // after the engine's set-up and the global sheets; the profile's load reads the configuration.
    VantorConfig::install(VantorConfig::load());
    ResourcesManager::install(engine::makeRef<ResourcesManager>());
    GameNetworking::install(engine::makeRef<GameNetworking>());
    wireHostScoreService();
    PendingScores::install(engine::makeRef<PendingScores>());
    wireHandlers();
    wireNavigation();
}

void wireGame() {
    wireHostScoreService();
    wireHandlers();
    wireNavigation();
}

void resetProcess() {
    // The engine first: its scenes leave while the game objects they tell are still there.
    engine::engineContext().reset();
    gameContext().reset();
    engine::AutoreleasePool::current().drain();
}

}  // namespace composition
