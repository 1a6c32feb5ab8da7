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
#include "game/player/User.h"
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
        // A lobby on screen has loaded the profile.
        Game* game = Game::existingGame();
        if (auto* lobby = game ? dynamic_cast<HomeLayer*>(game->getCurHomeLayer()) : nullptr)
            lobby->updateHourBonusState(nullptr);
    };
    return hooks;
}

void wireScoreService(const std::shared_ptr<engine::HttpClient>& client,
                      const GameSettings& settings) {
    ScoreService::install(ScoreService(client, settings));
}

namespace {

// The score client sends through the host's HTTP client to the installation's service.
void buildScoreService() {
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
    // The host store first: everything after it may read a balance.
    HostStore::initialize(true);
    buildProcessObjects();
}

void buildProcessObjects() {
    // The profile: the game object holding the player's User, read from nothing yet. It is loaded
    // when the first scene asks for it (Game::sharedGame), so no host call comes before that
    // scene; its load reads the configuration's launch mark.
    engine::RefPtr<Game> game = engine::makeRef<Game>(engine::makeRef<User>());
    Game::install(game);
    // The configuration: its first load marks the installation launched (for the next process).
    engine::RefPtr<VantorConfig> config = VantorConfig::load();
    VantorConfig::install(config);
    game->setConfiguration(config);
    // The resources play their sounds by the configuration's switches and volumes.
    ResourcesManager::install(engine::makeRef<ResourcesManager>(config));
    // The score client, then the two that send through it: the prize check (which pays into the
    // profile) and the kept match results.
    buildScoreService();
    const ScoreService& scores = ScoreService::current();
    GameNetworking::install(engine::makeRef<GameNetworking>(game, scores));
    PendingScores::install(engine::makeRef<PendingScores>(scores));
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
