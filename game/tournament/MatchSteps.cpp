/*
 * Connects the slot model to the tournament screens in both directions. The hooks let the slot
 * code keep results and create tournament nodes without naming those classes, while the other
 * functions act on whichever machine is open at the moment of the call. The machine is looked up
 * afresh each time, so no pointer to it is stored here.
 */
#include "game/tournament/MatchSteps.h"

#include "engine/base/Log.h"
#include "game/player/Game.h"
#include "game/slot/GameLayer.h"
#include "game/slot/MatchHooks.h"
#include "game/slot/Reelvane.h"
#include "game/tournament/MatchStartCard.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/WaitingLayer.h"
#include "game/ui/Navigation.h"

namespace {

// Null when no machine is open, so callers have to check before use.
GameLayer* currentSlotLayer() {
    Reelvane* slot = Game::sharedGame()->getCurSlot();
    return slot ? slot->getLayer() : nullptr;
}

}  // namespace

void MatchSteps::installHooks() {
    MatchHooks& hooks = matchHooks();
    hooks.keepMatchResult = [](double bet, double win) { PendingScores::keep(bet, win); };
    hooks.makeMatchWinLayer = [](GameLayer* layer, double win) -> engine::Node* {
        return MatchWinLayer::makeWithLayer(layer, win);
    };
    // A card still waiting under this name is removed first, so starting another match does not
    // stack two of them.
    hooks.showMatchStartCard = [](GameLayer* layer) {
        if (engine::Node* old = layer->getChildByName(MatchStartCard::kName))
            old->removeFromParent();
        if (MatchStartCard* card = MatchStartCard::create(layer))
            layer->addChild(card, MatchStartCard::kZOrder);
    };
    hooks.makeUploadOverlay = [](GameLayer*) -> engine::Node* {
        return WaitingLayer::create(WaitingLayer::kUploadThenFetch);
    };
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

void MatchSteps::leaveMachineForLobby() { navigation().leaveMachineForLobby(); }
