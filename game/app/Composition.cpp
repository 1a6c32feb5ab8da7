#include "game/app/Composition.h"

#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/EngineContext.h"
#include "engine/net/HttpClient.h"
#include "game/app/GameNavigation.h"
#include "game/context/GameContext.h"
#include "game/host/HostStoreEvents.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/Game.h"
#include "game/slot/SlotController.h"
#include "game/slotscreen/PlayAids.h"
#include "game/tournament/GameNetworking.h"
#include "game/tournament/MatchSteps.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/ScoreService.h"

namespace composition {

GameApp::Hooks defaultHooks() {
    GameApp::Hooks hooks;
    hooks.settleInterrupted = [] { HomeLayer::settlePendingBonus(); };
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

void wireGame() {
    // The score client sends through the host's HTTP client to the installation's service.
    engine::HttpClient* client = engine::httpClient();
    wireScoreService(client ? client->shared_from_this() : nullptr, GameSettings::current());
    HostStoreEvents::setBalancesChangedHandler([] {
        if (Game* game = Game::existingGame()) game->refreshUserLabel();
    });
    MatchSteps::installHooks();
    // The screens reach each other through the navigation; the machine opens its own screen.
    setNavigation(std::make_shared<GameNavigation>());
    SlotScreenFactory::setDefault(&defaultSlotScreenFactory());
}

void resetProcess() {
    // The engine first: its scenes leave while the game objects they tell are still there.
    engine::engineContext().reset();
    gameContext().reset();
    engine::AutoreleasePool::current().drain();
}

}  // namespace composition
