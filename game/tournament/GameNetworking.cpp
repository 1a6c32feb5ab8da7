#include "game/tournament/GameNetworking.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "game/player/Game.h"
#include "game/player/User.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/ScoreService.h"

GameNetworking* GameNetworking::sharedNetworking() {
    // Never destroyed: a reply may still be on its way when the process ends.
    static GameNetworking* instance = new GameNetworking();
    return instance;
}

void GameNetworking::getMatchWinData() {
    const FormFields fields = ScoreService::standingFields(ScoreService::currentIdentity());
    ScoreService::send(
        ScoreService::kGetWinPath, fields, "score prize",
        [this](const engine::HttpResponse& response) {
            onGetMatchWinHttpRequestCompleted(response);
        },
        this);
}

void GameNetworking::onGetMatchWinHttpRequestCompleted(const engine::HttpResponse& response) {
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
