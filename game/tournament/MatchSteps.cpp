#include "game/tournament/MatchSteps.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "game/app/ResourcesManager.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/Game.h"
#include "game/slot/GameLayer.h"
#include "game/slot/MatchHooks.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/WaitingLayer.h"

namespace {

constexpr float kBackHomeSeconds = 0.6f;

GameLayer* currentSlotLayer() {
    Reelvane* slot = Game::sharedGame()->getCurSlot();
    return slot ? slot->getLayer() : nullptr;
}

}  // namespace

void MatchSteps::installHooks() {
    MatchHooks& hooks = matchHooks();
    hooks.makeMatchWinLayer = [](GameLayer* layer, float win) -> engine::Node* {
        return MatchWinLayer::makeWithLayer(layer, win);
    };
    hooks.makeUploadOverlay = [](GameLayer*) -> engine::Node* {
        return WaitingLayer::create(WaitingLayer::kUploadThenFetch);
    };
}

MatchSteps::MatchResult MatchSteps::lastMatchResult() {
    User* user = Game::sharedGame()->getUser();
    return {user->getMatchModeBetCoins(), user->getMatchModeWinCoins()};
}

bool MatchSteps::isMatchWaitingForUpload() {
    return Game::sharedGame()->getIsNeedUploadMatchScore();
}

void MatchSteps::uploadFromCurrentSlot() {
    if (GameLayer* layer = currentSlotLayer()) {
        layer->uploadMatchModeScore();
    } else {
        engine::log("tournament: no machine is open, the match was not uploaded");
    }
}

void MatchSteps::replayCurrentMatch() {
    if (Reelvane* slot = Game::sharedGame()->getCurSlot()) slot->matchModeReplay();
}

void MatchSteps::leaveMachineForLobby() {
    GameLayer* layer = currentSlotLayer();
    if (auto* controls =
            layer ? dynamic_cast<GameLayerUIViewController*>(layer->getUIController()) : nullptr) {
        controls->homeButton(nullptr);
        return;
    }
    // Other controls (a stand-in screen): the same steps as the slot screen's home button.
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    if (Reelvane* slot = Game::sharedGame()->getCurSlot()) slot->slotExit();
    Game::sharedGame()->setCurSlot(nullptr);
    engine::Director::shared().replaceScene(
        engine::TransitionFadeTR::create(kBackHomeSeconds, HomeLayer::scene()));
    HostStore::easyJavaCall(HostAction::kSingleSlotBackHome);
}
