#include "game/tournament/GameNetworking.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "game/context/GameContext.h"
#include "game/player/Game.h"
#include "game/player/User.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/ScoreService.h"

namespace {
struct NetworkingSlot {
    engine::RefPtr<GameNetworking> networking;
};
}  // namespace

GameNetworking* GameNetworking::sharedNetworking() {
    // Requests hold this object weakly: after a reset a reply still on its way is dropped.
    engine::RefPtr<GameNetworking>& networking = gameContext().get<NetworkingSlot>().networking;
    if (!networking) networking = engine::makeRef<GameNetworking>();
    return networking.get();
}

void GameNetworking::getMatchWinData() {
    // One prize request at a time: returns to the foreground while one is under way ask nothing.
    if (prizeRequestUnderWay_) return;
    const ScoreService& service = ScoreService::current();
    const FormFields fields = ScoreService::standingFields(service.identity());
    prizeRequestUnderWay_ = service.send(
        ScoreService::kGetWinPath, fields, "score prize",
        [this](const engine::HttpResponse& response) {
            onGetMatchWinHttpRequestCompleted(response);
        },
        this);
}

void GameNetworking::onGetMatchWinHttpRequestCompleted(const engine::HttpResponse& response) {
    prizeRequestUnderWay_ = false;
    if (!ScoreService::isReceived(response)) return;
    const double prize = ScoreService::readPrizeReply(response.body);
    if (prize <= 0) return;

    Game::sharedGame()->getUser()->earnCoins(prize);
    engine::log("score service: a tournament prize of %.0f coins was paid", prize);

    MatchRewardLayer* reward = MatchRewardLayer::makeWithLayer(prize);
    engine::Scene* scene = engine::Scene::create();
    if (!reward || !scene) return;
    scene->addChild(reward);
    engine::Director::shared().pushScene(scene);
}
