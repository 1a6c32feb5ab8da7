#include "game/tournament/GameNetworking.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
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

void keepClaimId(const std::string& id) {
    engine::KeyValueStore& store = engine::userDefaults();
    store.setString(GameNetworking::kClaimIdKey, id);
    if (!store.flush()) engine::log("score service: the prize claim id could not be written");
}

/// The kept claim id, or a new one, kept before it is sent.
std::string claimIdToSend() {
    std::string id = GameNetworking::keptClaimId();
    if (id.empty()) {
        id = ScoreService::newRequestId();
        keepClaimId(id);
    }
    return id;
}
}  // namespace

void GameNetworking::install(engine::RefPtr<GameNetworking> networking) {
    gameContext().get<NetworkingSlot>().networking = std::move(networking);
}

GameNetworking* GameNetworking::sharedNetworking() {
    // Requests hold this object weakly: after a reset a reply still on its way is dropped.
    engine::RefPtr<GameNetworking>& networking = gameContext().get<NetworkingSlot>().networking;
    if (!networking) {
        engine::programmingError(
            "score service: the prize check was asked for before the composition root built it "
            "(composition::buildProcess, or a test's process fixture); one is made now");
        install(engine::makeRef<GameNetworking>(engine::RefPtr<Game>(Game::sharedGame()),
                                                ScoreService::current()));
    }
    return networking.get();
}

GameNetworking::GameNetworking(engine::RefPtr<Game> game, const ScoreService& service)
    : game_(std::move(game)), service_(&service) {}

GameNetworking::~GameNetworking() = default;

std::string GameNetworking::keptClaimId() {
    std::string id = engine::userDefaults().getString(kClaimIdKey);
    // A kept id the service could not take (a hand-made saved value) is made again.
    return ScoreService::isRequestId(id) ? id : std::string();
}

void GameNetworking::getMatchWinData() {
    // One prize request at a time: returns to the foreground while one is under way ask nothing.
    if (prizeRequestUnderWay_) return;
    const ScoreService& service = *service_;
    const std::string claimId = claimIdToSend();
    const FormFields fields = ScoreService::prizeClaimFields(service.identity(), claimId);
    prizeRequestUnderWay_ = service.send(
        ScoreService::kGetWinPath, fields, "score prize",
        [this, claimId](const engine::HttpResponse& response) {
            onGetMatchWinHttpRequestCompleted(response, claimId);
        },
        this);
}

void GameNetworking::onGetMatchWinHttpRequestCompleted(const engine::HttpResponse& response,
                                                       const std::string& claimId) {
    prizeRequestUnderWay_ = false;
    if (!ScoreService::isReceived(response)) return;  // the claim id is asked for again
    // A second reply for a claim already settled pays nothing again.
    if (claimId != keptClaimId()) return;
    const double prize = ScoreService::readPrizeReply(response.body);
    if (prize > 0) {
        game_->profile()->earnCoins(prize);
        engine::log("score service: a tournament prize of %.0f coins was paid", prize);
    }
    // Settled: the next request asks with a new id for what is still unclaimed.
    keepClaimId({});
    if (prize <= 0) return;

    MatchRewardLayer* reward = MatchRewardLayer::makeWithLayer(prize);
    engine::Scene* scene = engine::Scene::create();
    if (!reward || !scene) return;
    scene->addChild(reward);
    engine::Director::shared().pushScene(scene);
}
