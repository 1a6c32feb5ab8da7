/*
 * Keeps the installed navigation in a slot of the game context and hands it out by reference. With
 * the slot empty, callers get a fallback that logs each step and returns nullptr from its make
 * methods, so they need not test for a navigation but must test what it makes.
 */
#include "game/ui/Navigation.h"

#include "engine/base/Log.h"
#include "game/context/GameContext.h"

namespace {

// Before the launch has wired the game: each step is skipped and says so.
class NoNavigation final : public Navigation {
  public:
    engine::Scene* makeLobbyScene() override { return skipped<engine::Scene>("the lobby"); }
    void openShop(int) override { skipped<void>("the shop"); }
    void openFreeCoins() override { skipped<void>("the free coins"); }
    engine::Node* makeLeaderboardOverlay(LobbyMenus*) override {
        return skipped<engine::Node>("the leaderboard");
    }
    engine::Node* makeAskUserNameDialog() override {
        return skipped<engine::Node>("the name dialog");
    }
    void uploadMatchFromCurrentSlot() override { skipped<void>("the match upload"); }
    void leaveMachineForLobby() override { skipped<void>("the way home from the machine"); }
    engine::Scene* makeBonusGameScene(int, int, Reelvane*) override {
        return skipped<engine::Scene>("the bonus game");
    }

  private:
    // With T as void the null result is simply discarded by the steps that return nothing.
    template <class T>
    static T* skipped(const char* what) {
        engine::log("navigation: %s is not wired (no launch has installed the navigation)", what);
        return nullptr;
    }
};

struct NavigationSlot {
    std::shared_ptr<Navigation> installed;
};

}  // namespace

Navigation& navigation() {
    std::shared_ptr<Navigation>& installed = gameContext().get<NavigationSlot>().installed;
    if (!installed) {
        static NoNavigation none;
        return none;
    }
    return *installed;
}

void setNavigation(std::shared_ptr<Navigation> navigation) {
    // Installing nullptr brings the fallback back. The slot drops its share of the previous
    // navigation, so references from navigation() should not be kept across this call.
    gameContext().get<NavigationSlot>().installed = std::move(navigation);
}
