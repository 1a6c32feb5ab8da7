#pragma once
// The game's navigation between its screens (see game/ui/Navigation.h); the composition root
// installs it at launch.

#include "game/ui/Navigation.h"

class GameNavigation final : public Navigation {
  public:
    engine::Scene* makeLobbyScene() override;
    void openShop(int page) override;
    void openFreeCoins() override;
    engine::Node* makeLeaderboardOverlay(LobbyMenus* lobby) override;
    engine::Node* makeAskUserNameDialog() override;
    void uploadMatchFromCurrentSlot() override;
    void leaveMachineForLobby() override;
    engine::Scene* makeBonusGameScene(int picks, int bet, Reelvane* slot) override;
};
