/*
 * Turns navigation requests into calls on the concrete screens, so that callers need only the
 * Navigation interface. The make methods hand a scene or node back for the caller to show, while
 * openShop pushes its scene itself.
 */
#include "game/app/GameNavigation.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/bonus/BonusGame.h"
#include "game/lobby/AskUserNameLayer.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/SettingLayer.h"
#include "game/player/Game.h"
#include "game/shop/PurchaseLayer.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/MatchSteps.h"
#include "game/tournament/WaitingLayer.h"

engine::Scene* GameNavigation::makeLobbyScene() { return HomeLayer::scene(); }

void GameNavigation::openShop(int page) {
    // A shop scene that could not be built leaves the running scene as it is.
    if (engine::Scene* shop = PurchaseLayer::scene(page))
        engine::Director::shared().pushScene(shop);
}

void GameNavigation::openFreeCoins() { PurchaseLayer::getTapjoyFreeCoins(); }

engine::Node* GameNavigation::makeLeaderboardOverlay(LobbyMenus* lobby) {
    // The lobby is set before the overlay is handed out, so it is known by the time the caller
    // shows it; a failed create comes back as nullptr.
    WaitingLayer* waiting = WaitingLayer::create(WaitingLayer::kFetchRanking);
    if (waiting) waiting->setHomeLayer(lobby);
    return waiting;
}

engine::Node* GameNavigation::makeAskUserNameDialog() { return AskUserNameLayer::create(); }

void GameNavigation::uploadMatchFromCurrentSlot() { MatchSteps::uploadFromCurrentSlot(); }

void GameNavigation::leaveMachineForLobby() {
    GameLayerUIViewController::leaveForLobby(Game::sharedGame()->getCurSlot());
}

engine::Scene* GameNavigation::makeBonusGameScene(int picks, int bet, Reelvane* slot) {
    return BonusGame::sceneWithBonusCount(picks, bet, slot);
}

// Adapts the general settings dialog to the machine: it gets the slot screen's music and one extra
// switch row, which is given the state on and the callback. The callback is moved into the row, so
// it must not be used here afterwards.
engine::Node* GameNavigation::makeMachineSettingsDialog(const std::string& caption, bool on,
                                                        std::function<void(bool)> changed) {
    SettingLayer* settings = SettingLayer::create();
    if (!settings) return nullptr;
    settings->setScreenMusic(GameLayerUIViewController::kMusic);
    settings->addSwitchRow(caption, on, std::move(changed));
    return settings;
}

engine::Scene* GameNavigation::makeMatchRulesScene() { return MatchModeHelpLayer::scene(); }
